#pragma once

#include "localization/locale.h"

#include <QList>

namespace brix {

class AppLocales {
public:
    static Locale english() { return {QStringLiteral("en"), {}}; }
    static Locale vietnamese() { return {QStringLiteral("vi"), {}}; }
    // English, then Vietnamese.
    static QList<Locale> supportedLocales() { return {english(), vietnamese()}; }

    // The first supported locale of that language; Vietnamese for any other code.
    static Locale fromCode(const QString& languageCode);
    // "English", "Tiếng Việt", else the language code in capitals.
    static QString getLocaleName(const Locale& locale);
};

}  // namespace brix
