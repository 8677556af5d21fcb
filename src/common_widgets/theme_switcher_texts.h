/*
 * Holds each text as a pair, Vietnamese first and English second.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the theme switcher.
namespace brix::theme_switcher_texts {

// %1 takes the theme's name, or the `loading` text when there is none. Both languages need the
// marker for arg() to fill.
inline constexpr TextPair switchTheme{"Đổi giao diện (%1)", "Switch Theme (%1)"};
inline constexpr TextPair loading{"Đang tải...", "Loading..."};
inline constexpr TextPair loadingJsonThemes{"Đang tải giao diện JSON...", "Loading JSON themes..."};
inline constexpr TextPair noJsonThemes{"Không có giao diện JSON", "No JSON themes found"};
// Here and in darkThemes %1 is the number of themes in the group.
inline constexpr TextPair lightThemes{"Giao diện sáng (%1)", "Light Themes (%1)"};
inline constexpr TextPair darkThemes{"Giao diện tối (%1)", "Dark Themes (%1)"};
inline constexpr TextPair themeSettings{"Cài đặt giao diện", "Theme Settings"};

}  // namespace brix::theme_switcher_texts
