#pragma once

#include "core/theme/theme_data.h"

#include <QSizeF>

#include <memory>

namespace brix {

struct BoxDecoration {
    QColor color;
    CornerRadius borderRadius;
    ShadowList boxShadow;
    bool operator==(const BoxDecoration&) const = default;
};

// How screens reach the design tokens of a theme: each token getter reads the theme's
// extension of that kind, or the default record when the theme carries none (fallback
// themes carry none). Derived getters are computed afresh on every call.
class AppThemeData {
public:
    explicit AppThemeData(std::shared_ptr<const ThemeData> theme = nullptr) : m_theme(std::move(theme)) {}

    // The tokens of the theme the application is drawn with (ActiveTheme).
    static AppThemeData current();

    AppColors colors() const;
    AppTypography typo() const;
    AppSpacing spacing() const;
    AppRadius radius() const;
    AppElevation elevation() const;

    TextStyle bodyStyle() const { return typo().bodyMedium.withColor(colors().textPrimary); }
    TextStyle titleStyle() const { return typo().titleLarge.withColor(colors().textPrimary); }
    TextStyle captionStyle() const { return typo().bodySmall.withColor(colors().textSecondary); }
    TextStyle labelStyle() const { return typo().labelLarge.withColor(colors().textPrimary); }

    // Square empty boxes.
    QSizeF smallGap() const { return {spacing().sm, spacing().sm}; }
    QSizeF mediumGap() const { return {spacing().md, spacing().md}; }
    QSizeF largeGap() const { return {spacing().lg, spacing().lg}; }

    EdgeInsets mediumPadding() const { return EdgeInsets::all(spacing().md); }
    EdgeInsets largePadding() const { return EdgeInsets::all(spacing().lg); }

    // Surface fill, `md` corners, the level-2 shadows; no border.
    BoxDecoration cardDecoration() const
    {
        return {colors().surface, radius().mdRadius(), AppElevation::level2Shadow()};
    }

    // The theme itself (nothing under no theme) and its colour roles.
    const ThemeData* themeData() const { return m_theme.get(); }
    const std::shared_ptr<const ThemeData>& sharedThemeData() const { return m_theme; }
    ColorScheme colorScheme() const;

private:
    template <class T>
    T token(const T& fallback) const
    {
        if (m_theme) {
            if (const T* found = m_theme->extension<T>())
                return *found;
        }
        return fallback;
    }

    std::shared_ptr<const ThemeData> m_theme;
};

}  // namespace brix
