/*
 * Maps a language code to a supported locale, and a locale to the name shown for it.
 */
#include "localization/app_locales.h"

namespace brix {

Locale AppLocales::fromCode(const QString& languageCode)
{
    for (const Locale& locale : supportedLocales()) {
        // The match is exact and case-sensitive: "EN" or "en_US" falls through to Vietnamese.
        if (locale.languageCode == languageCode)
            return locale;
    }
    return vietnamese();
}

QString AppLocales::getLocaleName(const Locale& locale)
{
    if (locale.languageCode == QStringLiteral("en"))
        return QStringLiteral("English");
    if (locale.languageCode == QStringLiteral("vi"))
        return QStringLiteral("Tiếng Việt");
    return locale.languageCode.toUpper();
}

}  // namespace brix
