#pragma once

#include <QString>

namespace brix {

class ApiConstants {
public:
    // Largest reply body read from the back office. The largest a real store asks for, a
    // busy store's year of invoices, is about 37 MB; 64 MiB leaves room for that with
    // margin while keeping a hostile or broken reply from taking gigabytes (decoded JSON
    // takes several times its text).
    static constexpr qint64 maxResponseBytes = 64 * 1024 * 1024;
    // Longest text kept from a reply, in UTF-8 bytes. Names, notes, codes and addresses
    // are far shorter and a token is a few kilobytes; a text of megabytes only freezes
    // the labels and lists that show it.
    static constexpr qsizetype maxReplyTextBytes = 16 * 1024;

    // Used when the environment has no URL for the asked name.
    static QString defaultBaseUrl();

    // Value of "API_URL_<NAME>" in the environment ("pro", any case, stands for
    // "production"), else defaultBaseUrl().
    static QString getBaseUrl(const QString& environmentName);
};

}  // namespace brix
