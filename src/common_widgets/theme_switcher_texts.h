#pragma once

#include "localization/app_localizations.h"

// The theme switcher speaks English in both languages.
namespace brix::theme_switcher_texts {

inline constexpr TextPair switchTheme = TextPair::same("Switch Theme (%1)");
inline constexpr TextPair loading = TextPair::same("Loading...");
inline constexpr TextPair loadingJsonThemes = TextPair::same("Loading JSON themes...");
inline constexpr TextPair noJsonThemes = TextPair::same("No JSON themes found");
inline constexpr TextPair lightThemes = TextPair::same("Light Themes (%1)");
inline constexpr TextPair darkThemes = TextPair::same("Dark Themes (%1)");
inline constexpr TextPair themeSettings = TextPair::same("Theme Settings");

}  // namespace brix::theme_switcher_texts
