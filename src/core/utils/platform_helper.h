#pragma once

#include <QString>

namespace brix {

class PlatformHelper {
public:
    // Display name of the operating system: "Windows", "macOS", "Linux", ...
    static QString platformName();
};

}  // namespace brix
