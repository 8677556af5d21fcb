#pragma once

#include <QString>

namespace brix {

class ApiConstants {
public:
    // Used when the environment has no URL for the asked name.
    static QString defaultBaseUrl();

    // Value of "API_URL_<NAME>" in the environment ("pro", any case, stands for
    // "production"), else defaultBaseUrl().
    static QString getBaseUrl(const QString& environmentName);
};

}  // namespace brix
