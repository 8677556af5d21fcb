#pragma once

#include "core/theme/tokens/theme_values.h"

#include <QColor>

#include <optional>

namespace brix {

// The colour tokens of a theme. `divider` and `scaffoldBackground` have no reader; they are
// carried through copies and interpolation only.
struct AppColors {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor background;
    QColor onBackground;
    QColor success;
    QColor onSuccess;
    QColor warning;
    QColor onWarning;
    QColor error;
    QColor onError;
    QColor info;
    QColor onInfo;
    QColor textPrimary;
    QColor textSecondary;
    QColor textDisabled;
    QColor border;
    QColor borderVariant;
    QColor divider;
    QColor scaffoldBackground;

    static const AppColors& light();
    static const AppColors& dark();

    // Every colour but `divider` and `scaffoldBackground` may be replaced.
    struct Changes {
        std::optional<QColor> primary{}, onPrimary{}, primaryContainer{}, onPrimaryContainer{}, secondary{},
            onSecondary{}, secondaryContainer{}, onSecondaryContainer{}, surface{}, onSurface{}, surfaceVariant{},
            onSurfaceVariant{}, background{}, onBackground{}, success{}, onSuccess{}, warning{}, onWarning{},
            error{}, onError{}, info{}, onInfo{}, textPrimary{}, textSecondary{}, textDisabled{}, border{},
            borderVariant{};
    };
    AppColors copyWith(const Changes& changes) const;

    // Absent `other`: this record unchanged.
    AppColors lerp(const AppColors* other, double t) const;

    bool operator==(const AppColors&) const = default;
};

}  // namespace brix
