/*
 * Supplies the built-in light and dark themes and the stored choice between them. The themes are
 * assembled in code from one seed colour and completed by ThemeRecipe. The choice travels from the
 * preferences through ThemeNotifier to currentThemeProvider, which turns loading and failure into
 * light, and on to themeProvider for readers that need a plain value.
 */
#include "core/theme/app_theme.h"

#include "core/storage/storage_providers.h"
#include "core/theme/theme_recipe.h"

#include <stdexcept>

namespace brix {

namespace {

const QColor kFallbackSeed = argb(0xFF3699FF);

std::shared_ptr<const ThemeData> fallbackTheme(Brightness brightness)
{
    const bool dark = brightness == Brightness::dark;
    ThemeData theme;
    theme.brightness = brightness;
    theme.colorScheme = ColorScheme::fromSeed(kFallbackSeed, brightness);
    theme.primaryColor = kFallbackSeed;
    theme.scaffoldBackgroundColor = dark ? argb(0xFF151521) : argb(0xFFF5F8FA);
    theme.fontFamily = AppTypography::fontFamily;

    // Captures the theme by reference and reads its onSurface colour, so the colour scheme must be
    // set before the first call.
    auto style = [&](double size, int weight, double letterSpacing) {
        TextStyle s;
        s.fontFamily = AppTypography::fontFamily;
        s.fontSize = size;
        s.fontWeight = weight;
        s.letterSpacing = letterSpacing;
        s.color = theme.colorScheme.onSurface;
        return s;
    };
    theme.textTheme = AppTypography{style(57, 400, -0.25), style(45, 400, 0),  style(36, 400, 0),
                                    style(32, 400, 0),     style(28, 400, 0),  style(24, 400, 0),
                                    style(22, 400, 0),     style(16, 500, 0.15), style(14, 500, 0.1),
                                    style(16, 400, 0.5),   style(14, 400, 0.25), style(12, 400, 0.4),
                                    style(14, 500, 0.1),   style(12, 500, 0.5), style(11, 500, 0.5)};

    AppBarThemeData appBar;
    appBar.elevation = 0;
    appBar.centerTitle = false;
    appBar.backgroundColor = dark ? argb(0xFF1E1E1E) : argb(0xFFFFFFFF);
    appBar.foregroundColor = dark ? argb(0xFFFFFFFF) : argb(0xFF000000);
    // Copies a style out of the text theme, which therefore has to be filled in first. The copy
    // takes the app bar's foreground colour in place of onSurface.
    appBar.titleTextStyle = theme.textTheme->titleLarge.withColor(appBar.foregroundColor);
    appBar.iconColor = appBar.foregroundColor;
    appBar.actionsIconColor = appBar.foregroundColor;
    theme.appBarTheme = appBar;

    CardThemeData card;
    card.elevation = 2;
    card.cornerRadius = 12;
    // Only the dark theme sets a card colour here; the light one leaves the field at its default
    // until finish().
    if (dark)
        card.color = argb(0xFF2C2C2C);
    theme.cardTheme = card;

    InputDecorationThemeData input;
    input.cornerRadius = 8;
    input.contentPadding = EdgeInsets::symmetric(16, 12);
    input.filled = false;
    theme.inputDecorationTheme = input;
    // The recipe takes the theme over, so every field has to be set before this call.
    return ThemeRecipe::finish(std::move(theme));
}

}  // namespace

std::shared_ptr<const ThemeData> AppTheme::lightTheme()
{
    // Built on the first call and shared from then on. Callers get the same pointer each time,
    // which lets ActiveTheme::apply() recognise a theme that is already active.
    static const auto theme = fallbackTheme(Brightness::light);
    return theme;
}

std::shared_ptr<const ThemeData> AppTheme::darkTheme()
{
    static const auto theme = fallbackTheme(Brightness::dark);
    return theme;
}

QCoro::Task<AppTheme> ThemeNotifier::build(Ref& ref)
{
    const auto prefs = ref.read(sharedPreferencesProvider);
    const std::optional<qint64> index = prefs->getInt(modeKey);
    if (!index)
        co_return AppTheme{ThemeMode::light};
    // The check has to precede the cast, which would turn any number into a ThemeMode without
    // complaint. 0 is system, 1 light and 2 dark, so reordering the enum would change the meaning
    // of stored values. A stored 3 throws, and currentThemeProvider then answers light.
    if (*index < 0 || *index > 2)
        throw std::out_of_range("app_theme_mode " + std::to_string(*index) + " is not a theme mode");
    co_return AppTheme{static_cast<ThemeMode>(*index)};
}

const AsyncNotifierProvider<ThemeNotifier> themeNotifierProvider =
    AsyncNotifierProvider<ThemeNotifier>::autoDispose(QStringLiteral("themeNotifierProvider"));

const Provider<AppTheme> currentThemeProvider =
    Provider<AppTheme>::autoDispose(QStringLiteral("currentThemeProvider"), [](Ref& ref) {
        const AsyncValue<AppTheme> value = ref.watch(themeNotifierProvider);
        // A value that is present still does not count while a load is running or an error is set.
        if (value.hasValue() && !value.isLoading() && !value.hasError())
            return value.value();
        return AppTheme{ThemeMode::light};
    });

const Provider<AppTheme> themeProvider{QStringLiteral("themeProvider"),
                                       [](Ref& ref) { return ref.watch(currentThemeProvider); }};

}  // namespace brix
