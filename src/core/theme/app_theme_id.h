#pragma once

#include <QString>

#include <array>

namespace brix {

// The built-in themes. A theme is known everywhere by its text id; the six ids here also
// tell the built-in themes from the JSON ones.
enum class AppThemeId { light, dark, blue, highContrast, brandA, brandB };

namespace app_theme_id {

inline constexpr std::array<AppThemeId, 6> all = {AppThemeId::light,        AppThemeId::dark,
                                                  AppThemeId::blue,         AppThemeId::highContrast,
                                                  AppThemeId::brandA,       AppThemeId::brandB};

// "light", "dark", "blue", "high_contrast", "brand_a", "brand_b".
QString id(AppThemeId member);
// "AppThemeId.highContrast".
QString toString(AppThemeId member);
// The first member whose id equals `text` exactly; `light` when none does.
AppThemeId fromString(const QString& text);
// Whether `text` is one of the six built-in ids.
bool isBuiltInId(const QString& text);

}  // namespace app_theme_id

}  // namespace brix
