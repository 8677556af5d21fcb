#pragma once

// What the menu configuration screen's widgets share; for them only.

#include "core/theme/app_theme_data.h"
#include "localization/app_localizations.h"

#include <QColor>

namespace brix {

inline constexpr TextPair kStoreMenuCancel{"Hủy", "Cancel"};

// How long a press is held before it drags.
inline constexpr int kStoreMenuHoldMs = 500;

inline AppColors storeMenuColors() { return AppThemeData::current().colors(); }

inline QColor storeMenuMix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

}  // namespace brix
