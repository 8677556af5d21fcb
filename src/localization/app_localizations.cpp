/*
 * Picks the active localisation through one process-wide pointer that moves between two static
 * objects, one per language. Both objects last until the program exits, so a reference from of()
 * stays valid after activate() chose the other. Only the language code decides: "vi_VN" gets the
 * same object as "vi".
 */
#include "localization/app_localizations.h"

#include <stdexcept>

namespace brix {

namespace {

const AppLocalizations*& active()
{
    static const AppLocalizations* current = &lookupAppLocalizations({QStringLiteral("vi"), {}});
    return current;
}

}  // namespace

const AppLocalizations& lookupAppLocalizations(const Locale& locale)
{
    static const AppLocalizationsVi vi;
    static const AppLocalizationsEn en;
    if (locale.languageCode == QStringLiteral("en"))
        return en;
    if (locale.languageCode == QStringLiteral("vi"))
        return vi;
    throw std::invalid_argument("AppLocalizations.delegate failed to load unsupported locale \"" +
                                locale.toString().toStdString() +
                                "\". This is likely an issue with the localizations generation tool.");
}

const AppLocalizations& AppLocalizations::of()
{
    return *active();
}

void AppLocalizations::activate(const Locale& locale)
{
    // An unsupported locale throws before the assignment, so the active localisation stays as it
    // was.
    active() = &lookupAppLocalizations(locale);
}

bool AppLocalizations::isSupported(const Locale& locale)
{
    return locale.languageCode == QStringLiteral("en") || locale.languageCode == QStringLiteral("vi");
}

}  // namespace brix
