#pragma once

#include "localization/app_localizations.h"

// The theme settings page speaks English in both languages.
namespace brix::theme_settings_texts {

inline constexpr TextPair title = TextPair::same("Theme Settings");
inline constexpr TextPair systemTheme = TextPair::same("System Theme");
inline constexpr TextPair systemThemeCaption =
    TextPair::same("Automatically switch between light and dark themes based on your device settings.");
inline constexpr TextPair followSystem = TextPair::same("Follow System Theme");
inline constexpr TextPair followSystemSubtitle = TextPair::same("Automatically adapt to system brightness");
inline constexpr TextPair availableThemes = TextPair::same("Available Themes");
inline constexpr TextPair availableThemesCaption = TextPair::same("Choose your preferred theme. You can switch anytime.");
inline constexpr TextPair lightThemes = TextPair::same("Light Themes");
inline constexpr TextPair darkThemes = TextPair::same("Dark Themes");
inline constexpr TextPair preview = TextPair::same("Theme Preview");
inline constexpr TextPair previewCaption = TextPair::same("Preview how your selected theme looks.");
inline constexpr TextPair sampleContent = TextPair::same("Sample Content");
inline constexpr TextPair sampleText = TextPair::same(
    "This is how text will appear in your selected theme. Colors, spacing, and typography are all applied "
    "according to your theme choice.");
inline constexpr TextPair primary = TextPair::same("Primary");
inline constexpr TextPair secondary = TextPair::same("Secondary");
inline constexpr TextPair demo = TextPair::same("Theme Demo");
inline constexpr TextPair demoCaption =
    TextPair::same("See how your theme looks with colors, typography, spacing, and components.");
inline constexpr TextPair colors = TextPair::same("Colors:");
inline constexpr TextPair surface = TextPair::same("Surface");
inline constexpr TextPair background = TextPair::same("Background");
inline constexpr TextPair error = TextPair::same("Error");
inline constexpr TextPair success = TextPair::same("Success");
inline constexpr TextPair warning = TextPair::same("Warning");
inline constexpr TextPair info = TextPair::same("Info");
inline constexpr TextPair typography = TextPair::same("Typography:");
inline constexpr TextPair displayLarge = TextPair::same("Display Large");
inline constexpr TextPair headlineMedium = TextPair::same("Headline Medium");
inline constexpr TextPair bodyLarge = TextPair::same("Body Large - This is body text");
inline constexpr TextPair bodyMedium = TextPair::same("Body Medium - Regular body text");
inline constexpr TextPair bodySmall = TextPair::same("Body Small - Caption text");
inline constexpr TextPair spacing = TextPair::same("Spacing: ");
inline constexpr TextPair primaryButton = TextPair::same("Primary Button");
inline constexpr TextPair outlinedButton = TextPair::same("Outlined Button");
inline constexpr TextPair textButton = TextPair::same("Text Button");
inline constexpr TextPair actions = TextPair::same("Theme Actions");
inline constexpr TextPair resetToDefault = TextPair::same("Reset to Default");
inline constexpr TextPair resetToDefaultSubtitle = TextPair::same("Reset theme to light theme");
inline constexpr TextPair getRecommendation = TextPair::same("Get Recommendation");
inline constexpr TextPair getRecommendationSubtitle = TextPair::same("Get theme recommendation based on time");
inline constexpr TextPair resetDialogTitle = TextPair::same("Reset Theme");
inline constexpr TextPair resetDialogText = TextPair::same(
    "Are you sure you want to reset the theme to default? This will change your current theme selection.");
inline constexpr TextPair cancel = TextPair::same("Cancel");
inline constexpr TextPair reset = TextPair::same("Reset");
inline constexpr TextPair themeResetDone = TextPair::same("Theme reset to default");
inline constexpr TextPair recommendationApplied = TextPair::same("Applied recommended theme: %1");

}  // namespace brix::theme_settings_texts
