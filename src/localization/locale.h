#pragma once

#include <QLocale>
#include <QString>

namespace brix {

// A language code and an optional country code. Compared whole: "vi" and "vi_VN" differ.
struct Locale {
    QString languageCode;
    QString countryCode;

    // "vi", "vi_VN".
    QString toString() const { return countryCode.isEmpty() ? languageCode : languageCode + u'_' + countryCode; }
    QLocale toQLocale() const { return QLocale(toString()); }

    bool operator==(const Locale&) const = default;
};

}  // namespace brix
