/*
 * Tests how tokens are put together into component themes and complete ThemeData objects. Button,
 * card and input themes are derived from colours, spacing and radii; each registered theme then
 * carries tokens and component themes as a list of extensions in a fixed order. The plain fallback
 * themes of AppTheme carry none of these. The last test follows a stored theme mode from the
 * preferences through a provider container.
 */
#include "core/storage/storage_providers.h"
#include "core/theme/app_theme.h"
#include "core/theme/components/app_button_theme.h"
#include "core/theme/components/app_card_theme.h"
#include "core/theme/components/app_input_theme.h"
#include "core/theme/theme_registry.h"
#include "task_wait.h"
#include "test_registry.h"
#include "theme_test_support.h"

#include <QTest>

using namespace brix;

// Test columns are passed through Qt's meta-type system. The macro has to stand outside any
// namespace and before the code that uses the types in addColumn and QFETCH.
Q_DECLARE_METATYPE(brix::ThemeMode)
Q_DECLARE_METATYPE(brix::AppSpacing)
Q_DECLARE_METATYPE(brix::AppRadius)

class ThemeAssemblyTest : public QObject {
    Q_OBJECT
private slots:
    void buttonThemeFromLightColors()
    {
        // The states of a button are one base colour at different opacities: pressed is 0.16,
        // focus 0.12, the hover of an outline button 0.04, and disabled text 0.38 of the text
        // colour on surfaces.
        const AppButtonTheme theme = AppButtonTheme::fromColors(AppColors::light());
        QCOMPARE(theme.primaryButton.backgroundColor, argb(0xFF0055FF));
        QCOMPARE(theme.primaryButton.pressedColor, withOpacity(argb(0xFF0055FF), 0.16));
        QCOMPARE(theme.primaryButton.disabledForegroundColor, withOpacity(argb(0xFF1C1B1F), 0.38));
        // Only the alpha is checked for invisible parts, so the colour channels behind a fully
        // transparent value are left open.
        QCOMPARE(theme.outlineButton.backgroundColor.alpha(), 0);
        QCOMPARE(theme.outlineButton.borderColor, argb(0xFF79747E));
        QCOMPARE(theme.outlineButton.hoverColor, withOpacity(argb(0xFF0055FF), 0.04));
        QCOMPARE(theme.textButton.borderColor.alpha(), 0);
        QCOMPARE(theme.dangerButton.foregroundColor, argb(0xFFFFFFFF));
        QCOMPARE(theme.warningButton.focusColor, withOpacity(argb(0xFFED6C02), 0.12));
    }

    void cardThemeFromTokens_data()
    {
        QTest::addColumn<AppSpacing>("spacing");
        QTest::addColumn<AppRadius>("radius");
        QTest::addColumn<double>("corner");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("compact");
        // With the defaults the corner is the md radius 8, the content padding the md spacing 16
        // and the compact padding the sm spacing 8.
        QTest::newRow("defaults") << AppSpacing{} << AppRadius{} << 8.0 << 16.0 << 8.0;
        // Every value that counts differs from its default: sm spacing 12 gives the compact
        // padding, md spacing 20 the content padding and md radius 14 the corner. A card that
        // ignored its arguments would fail here.
        QTest::newRow("roomy") << AppSpacing{4, 12, 20, 24, 32, 48} << AppRadius{0, 4, 14, 12, 16, 9999} << 14.0
                               << 20.0 << 12.0;
    }
    void cardThemeFromTokens()
    {
        QFETCH(AppSpacing, spacing);
        QFETCH(AppRadius, radius);
        QFETCH(double, corner);
        QFETCH(double, content);
        QFETCH(double, compact);
        const AppCardTheme card = AppCardTheme::fromTokens(AppColors::dark(), AppElevation{}, spacing, radius);
        QCOMPARE(card.cornerRadius, corner);
        // The border width is the same in both rows, as it does not come from the tokens that
        // vary.
        QCOMPARE(card.borderWidth, 1.0);
        QCOMPARE(card.contentPadding, EdgeInsets::all(content));
        QCOMPARE(card.compactPadding, EdgeInsets::all(compact));
        QCOMPARE(card.backgroundColor, AppColors::dark().surface);
        QCOMPARE(card.borderColor, AppColors::dark().borderVariant);
        QCOMPARE(card.shadows, AppElevation::level1Shadow());
    }

    void inputThemeFromColors()
    {
        const AppInputTheme input = AppInputTheme::fromColors(AppColors::light());
        // The fill, hint and selection colours are token colours at 0.04, 0.60 and 0.40 opacity,
        // while the focused border is the primary colour undiluted.
        QCOMPARE(input.fillColor, withOpacity(argb(0xFFE7E0EC), 0.04));
        QCOMPARE(input.hintColor, withOpacity(argb(0xFF49454F), 0.60));
        QCOMPARE(input.selectionColor, withOpacity(argb(0xFF0055FF), 0.40));
        QCOMPARE(input.focusedBorderColor, argb(0xFF0055FF));
        const AppInputTheme dark = AppInputTheme::fromColors(AppColors::dark());
        // At factor 1 the whole record must equal the target, which catches a field left out of
        // lerp.
        QCOMPARE(input.lerp(&dark, 1), dark);
    }

    void everyRegisteredThemeCarriesTenExtensionsInOrder()
    {
        testing::ThemeFixture f;
        for (const AppThemeConfig& config : ThemeRegistry::getAllThemes()) {
            const auto& ext = config.themeData()->extensions;
            // The size check comes first for a reason: QCOMPARE leaves the function on failure, so
            // the indexed reads up to ext[9] below stay in range.
            QCOMPARE(ext.size(), size_t(10));
            // Tokens take places 0 to 6 and the component themes derived from them 7 to 9. Adding
            // or moving an extension means changing the count and these indexes together.
            QVERIFY(std::holds_alternative<AppColors>(ext[0]));
            QVERIFY(std::holds_alternative<AppTypography>(ext[1]));
            QVERIFY(std::holds_alternative<AppSpacing>(ext[2]));
            QVERIFY(std::holds_alternative<AppRadius>(ext[3]));
            QVERIFY(std::holds_alternative<AppElevation>(ext[4]));
            QVERIFY(std::holds_alternative<AppButtonTokens>(ext[5]));
            QVERIFY(std::holds_alternative<AppInputTokens>(ext[6]));
            QVERIFY(std::holds_alternative<AppButtonTheme>(ext[7]));
            QVERIFY(std::holds_alternative<AppCardTheme>(ext[8]));
            QVERIFY(std::holds_alternative<AppInputTheme>(ext[9]));
            QVERIFY(!config.themeData()->pageTransitions);
            QVERIFY(!config.themeData()->styleSheet.isEmpty());
        }
        const auto dark = ThemeRegistry::getThemeByStringId(QStringLiteral("dark"));
        QCOMPARE(*dark->themeData()->extension<AppColors>(), AppColors::dark());
        QCOMPARE(dark->themeData()->brightness, Brightness::dark);
    }

    void extensionLerpNeedsTheSameKind()
    {
        const ThemeExtension colors = AppColors::light();
        const ThemeExtension spacing = AppSpacing{};
        // ThemeExtension is a variant, and two different kinds have no middle: colours blended
        // with spacing come back as the left value unchanged.
        QCOMPARE(std::get<AppColors>(lerpExtension(colors, &spacing, 0.5)), AppColors::light());
        const ThemeExtension dark = AppColors::dark();
        QCOMPARE(std::get<AppColors>(lerpExtension(colors, &dark, 1)), AppColors::dark());
    }

    void fallbackThemesCarryNoTokens()
    {
        const auto light = AppTheme::lightTheme();
        const auto dark = AppTheme::darkTheme();
        // Without extensions, AppThemeData answers for these themes with its own defaults, so they
        // work as a base when no registered theme is in use.
        QVERIFY(light->extensions.empty());
        // The fallback scaffold colour is its own value; the light token set has 0xFFF4F5F6
        // instead.
        QCOMPARE(*light->scaffoldBackgroundColor, argb(0xFFF5F8FA));
        QCOMPARE(*dark->scaffoldBackgroundColor, argb(0xFF151521));
        QCOMPARE(dark->appBarTheme->backgroundColor, argb(0xFF1E1E1E));
        QCOMPARE(*dark->cardTheme->color, argb(0xFF2C2C2C));
        QCOMPARE(light->cardTheme->cornerRadius, 12.0);
        QCOMPARE(light->textTheme->bodyLarge.letterSpacing, std::optional<double>(0.5));
        // Text colours come from the scheme, so this check compares the two rather than repeating
        // a literal.
        QCOMPARE(*light->textTheme->bodyMedium.color, light->colorScheme.onSurface);
        // The Qt palette has to agree with the scaffold colour, as widgets painted from the
        // palette sit on the same window.
        QCOMPARE(light->palette.color(QPalette::Window), argb(0xFFF5F8FA));
    }

    void storedThemeMode_data()
    {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<ThemeMode>("mode");
        // The mode is stored as an integer, with 0 for system and 2 for dark. A missing value and
        // numbers outside the enum, such as 7 and -1, must all end as light and not as an invalid
        // enum value.
        QTest::newRow("absent") << std::optional<qint64>() << ThemeMode::light;
        QTest::newRow("system") << std::optional<qint64>(0) << ThemeMode::system;
        QTest::newRow("dark") << std::optional<qint64>(2) << ThemeMode::dark;
        QTest::newRow("out of range") << std::optional<qint64>(7) << ThemeMode::light;
        QTest::newRow("negative") << std::optional<qint64>(-1) << ThemeMode::light;
    }
    void storedThemeMode()
    {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(ThemeMode, mode);
        auto prefs = std::make_shared<PreferencesStore>();
        // The absent row leaves the key unset, which is a different case from storing 0, the value
        // for system.
        if (stored)
            prefs->setInt(QStringLiteral("app_theme_mode"), *stored);
        // The store is filled before the container exists, so the provider's first look at the
        // preferences already finds the value.
        ProviderContainer container({sharedPreferencesProvider.overrideWithValue(prefs)});
        auto sub = container.listen(themeProvider, [](const auto&, const auto&) {});
        // QTRY_COMPARE keeps the event loop running until the mode matches or time runs out, so a
        // mode that is loaded later is still accepted.
        QTRY_COMPARE(container.read(themeProvider).themeMode, mode);
        // For rows that expect light the wait above can succeed at once. One more turn of the
        // event loop followed by the same check catches a late update that would replace the right
        // mode.
        QTest::qWait(0);
        QCOMPARE(container.read(themeProvider).themeMode, mode);
    }
};

BRIX_TEST_CLASS(ThemeAssemblyTest)
#include "theme_assembly_test.moc"
