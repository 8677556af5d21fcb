#pragma once

#include "core/theme/theme_data.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

enum class ThemeMode { system, light, dark };

// The fallback theme pair and its stored mode, used while no theme configuration is current.
// The fallback themes carry no token extensions.
struct AppTheme {
    ThemeMode themeMode = ThemeMode::light;

    static std::shared_ptr<const ThemeData> lightTheme();
    static std::shared_ptr<const ThemeData> darkTheme();

    bool operator==(const AppTheme&) const = default;
};

// Loads the stored mode: the integer preference "app_theme_mode", an index into system,
// light, dark. Nothing stored: light; an index out of range fails the load. Read only.
class ThemeNotifier : public AsyncNotifier<AppTheme> {
public:
    static inline const QString modeKey = QStringLiteral("app_theme_mode");

    QCoro::Task<AppTheme> build(Ref& ref) override;
};

extern const AsyncNotifierProvider<ThemeNotifier> themeNotifierProvider;
// The notifier's theme; light while it loads or when it failed.
extern const Provider<AppTheme> currentThemeProvider;
extern const Provider<AppTheme> themeProvider;

}  // namespace brix
