/*
 * Maps the built-in theme members to their text ids and back, with id() as the single source that
 * both lookups compare against.
 */
#include "core/theme/app_theme_id.h"

namespace brix::app_theme_id {

QString id(AppThemeId member)
{
    switch (member) {
    case AppThemeId::light:
        return QStringLiteral("light");
    case AppThemeId::dark:
        return QStringLiteral("dark");
    case AppThemeId::blue:
        return QStringLiteral("blue");
    case AppThemeId::highContrast:
        return QStringLiteral("high_contrast");
    case AppThemeId::brandA:
        return QStringLiteral("brand_a");
    case AppThemeId::brandB:
        return QStringLiteral("brand_b");
    }
    // Reached only by a value outside the enum, since each member returns above.
    return QStringLiteral("light");
}

QString toString(AppThemeId member)
{
    // Indexed by the member's numeric value, so the order has to follow the enum declaration.
    static const char* const names[] = {"light", "dark", "blue", "highContrast", "brandA", "brandB"};
    return QStringLiteral("AppThemeId.") + QLatin1String(names[static_cast<int>(member)]);
}

AppThemeId fromString(const QString& text)
{
    for (AppThemeId member : all) {
        // Exact match: "high_contrast" is found, while "highContrast" falls through to light.
        if (id(member) == text)
            return member;
    }
    return AppThemeId::light;
}

bool isBuiltInId(const QString& text)
{
    for (AppThemeId member : all) {
        if (id(member) == text)
            return true;
    }
    return false;
}

}  // namespace brix::app_theme_id
