/*
 * Holds the theme settings page's texts as compile-time pairs, Vietnamese first and English
 * second. Being inline constexpr, they can be included from several source files without duplicate
 * definitions. Swapping the two strings of a pair would still compile but show the wrong language,
 * so the order needs care when a text is added.
 */
#pragma once

#include "localization/app_localizations.h"

// The texts of the theme settings page.
namespace brix::theme_settings_texts {

inline constexpr TextPair title{"Cài đặt giao diện", "Theme Settings"};
inline constexpr TextPair systemTheme{"Giao diện hệ thống", "System Theme"};
// The caption speaks of the device settings, while the subtitle of followSystem below speaks of
// system brightness; they are separate texts and are edited separately.
inline constexpr TextPair systemThemeCaption{"Tự động chuyển giữa giao diện sáng và tối theo cài đặt của thiết bị.",
                                             "Automatically switch between light and dark themes based on your device settings."};
inline constexpr TextPair followSystem{"Theo giao diện hệ thống", "Follow System Theme"};
inline constexpr TextPair followSystemSubtitle{"Tự động theo độ sáng của hệ thống",
                                               "Automatically adapt to system brightness"};
inline constexpr TextPair availableThemes{"Các giao diện", "Available Themes"};
inline constexpr TextPair availableThemesCaption{"Chọn giao diện bạn thích. Bạn có thể đổi bất cứ lúc nào.",
                                                 "Choose your preferred theme. You can switch anytime."};
inline constexpr TextPair lightThemes{"Giao diện sáng", "Light Themes"};
inline constexpr TextPair darkThemes{"Giao diện tối", "Dark Themes"};
inline constexpr TextPair preview{"Xem trước giao diện", "Theme Preview"};
inline constexpr TextPair previewCaption{"Xem trước giao diện đã chọn.", "Preview how your selected theme looks."};
inline constexpr TextPair sampleContent{"Nội dung mẫu", "Sample Content"};
// The English half is two adjacent literals that the compiler joins into one string. The space
// before the first closing quote keeps "applied" and "according" apart.
inline constexpr TextPair sampleText{
    "Chữ sẽ hiện như thế này với giao diện đã chọn. Màu sắc, khoảng cách và kiểu chữ đều theo giao diện bạn chọn.",
    "This is how text will appear in your selected theme. Colors, spacing, and typography are all applied "
    "according to your theme choice."};
inline constexpr TextPair primary{"Màu chính", "Primary"};
inline constexpr TextPair secondary{"Màu phụ", "Secondary"};
inline constexpr TextPair demo{"Minh hoạ giao diện", "Theme Demo"};
inline constexpr TextPair demoCaption{"Xem giao diện với màu sắc, kiểu chữ, khoảng cách và các thành phần.",
                                      "See how your theme looks with colors, typography, spacing, and components."};
// The colon is part of the text in both languages, so code that shows it need not add one.
inline constexpr TextPair colors{"Màu sắc:", "Colors:"};
inline constexpr TextPair surface{"Bề mặt", "Surface"};
inline constexpr TextPair background{"Nền", "Background"};
inline constexpr TextPair error{"Lỗi", "Error"};
inline constexpr TextPair success{"Thành công", "Success"};
inline constexpr TextPair warning{"Cảnh báo", "Warning"};
inline constexpr TextPair info{"Thông tin", "Info"};
inline constexpr TextPair typography{"Kiểu chữ:", "Typography:"};
inline constexpr TextPair displayLarge{"Tiêu đề lớn", "Display Large"};
inline constexpr TextPair headlineMedium{"Tiêu đề vừa", "Headline Medium"};
// The text is its own specimen: the name of the style, a dash, then a few words of sample. The two
// body styles below follow the same pattern.
inline constexpr TextPair bodyLarge{"Chữ lớn - Đây là chữ nội dung", "Body Large - This is body text"};
inline constexpr TextPair bodyMedium{"Chữ vừa - Chữ nội dung thường", "Body Medium - Regular body text"};
inline constexpr TextPair bodySmall{"Chữ nhỏ - Chữ chú thích", "Body Small - Caption text"};
// Unlike the other headings with a colon, this one ends in a space in both languages, so a value
// can be appended directly. Trimming it would make the two run together.
inline constexpr TextPair spacing{"Khoảng cách: ", "Spacing: "};
inline constexpr TextPair primaryButton{"Nút chính", "Primary Button"};
inline constexpr TextPair outlinedButton{"Nút viền", "Outlined Button"};
inline constexpr TextPair textButton{"Nút chữ", "Text Button"};
inline constexpr TextPair actions{"Thao tác giao diện", "Theme Actions"};
inline constexpr TextPair resetToDefault{"Khôi phục mặc định", "Reset to Default"};
// Names the light theme as the result of a reset, whereas the dialog text below says only
// "default". If the default theme changes, this is the text that becomes untrue.
inline constexpr TextPair resetToDefaultSubtitle{"Đưa giao diện về giao diện sáng", "Reset theme to light theme"};
inline constexpr TextPair getRecommendation{"Gợi ý giao diện", "Get Recommendation"};
inline constexpr TextPair getRecommendationSubtitle{"Gợi ý giao diện theo thời gian trong ngày",
                                                    "Get theme recommendation based on time"};
inline constexpr TextPair resetDialogTitle{"Khôi phục giao diện", "Reset Theme"};
// Each language is one whole literal here, with the Vietnamese first; the question and its
// consequence stay together in a single string.
inline constexpr TextPair resetDialogText{
    "Bạn có chắc chắn muốn đưa giao diện về mặc định? Lựa chọn giao diện hiện tại sẽ thay đổi.",
    "Are you sure you want to reset the theme to default? This will change your current theme selection."};
// Separate from the constant of the same name in tax_texts: each lives in its own namespace, so
// changing one leaves the other as it is.
inline constexpr TextPair cancel{"Hủy", "Cancel"};
inline constexpr TextPair reset{"Khôi phục", "Reset"};
inline constexpr TextPair themeResetDone{"Đã khôi phục giao diện mặc định", "Theme reset to default"};
// %1 is the place marker of QString::arg, to be replaced by the theme's name. Both languages must
// keep it, or the name would be lost in one of them.
inline constexpr TextPair recommendationApplied{"Đã áp dụng giao diện gợi ý: %1", "Applied recommended theme: %1"};

}  // namespace brix::theme_settings_texts
