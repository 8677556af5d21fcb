/*
 * Tests how a theme is read and put into force. AppThemeData wraps a ThemeData and answers with
 * colours, styles, gaps and decorations, falling back to defaults where tokens are absent.
 * ActiveTheme pushes one theme into the global QApplication state, meaning palette, font and style
 * sheet, and signals the change. The last test checks the colour helpers of QtThemeStyle.
 */
#include "core/theme/active_theme.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/theme/theme_registry.h"
#include "test_registry.h"
#include "theme_test_support.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace brix;

class ThemeAccessTest : public QObject {
    Q_OBJECT
private slots:
    void defaultsWithoutTokens()
    {
        // Both inputs lack token extensions: one is a null pointer, the other a theme built
        // without any. Both get the light colours, so even darkTheme() answers with primary
        // 0xFF0055FF here.
        for (const auto& data : {std::shared_ptr<const ThemeData>(), AppTheme::darkTheme()}) {
            const AppThemeData theme(data);
            QCOMPARE(theme.colors().primary, argb(0xFF0055FF));
            QCOMPARE(theme.colors().surface, argb(0xFFFFFBFE));
            QCOMPARE(*theme.bodyStyle().fontSize, 14.0);
            // The default type scale has no colour, so this one is filled in from the fallback
            // colours.
            QCOMPARE(*theme.bodyStyle().color, argb(0xFF1C1B1F));
            QCOMPARE(*theme.bodyStyle().letterSpacing, 0.25);
            QCOMPARE(*theme.captionStyle().fontSize, 12.0);
            QCOMPARE(*theme.captionStyle().color, argb(0xFF49454F));
            QCOMPARE(*theme.titleStyle().fontSize, 22.0);
            QCOMPARE(*theme.labelStyle().fontWeight, 500);
            // A gap is a square of the spacing value, so it separates items in a row as well as in
            // a column: 16 becomes 16 x 16.
            QCOMPARE(theme.mediumGap(), QSizeF(16, 16));
            QCOMPARE(theme.largeGap(), QSizeF(24, 24));
            QCOMPARE(theme.largePadding(), EdgeInsets::all(24));
            QCOMPARE(theme.cardDecoration().borderRadius, CornerRadius::circular(8));
            QCOMPARE(theme.cardDecoration().color, argb(0xFFFFFBFE));
            // The generic card decoration uses the level 2 shadows, while AppCardTheme::fromTokens
            // uses level 1; the two are not interchangeable.
            QCOMPARE(theme.cardDecoration().boxShadow, AppElevation::level2Shadow());
            QCOMPARE(theme.elevation().level5, 12.0);
        }
    }

    void builtInThemesColourTheStyles()
    {
        // The fixture has to exist before the lookups, because it fills the registry and the
        // results are dereferenced at once.
        testing::ThemeFixture f;
        const AppThemeData dark(ThemeRegistry::getThemeByStringId(QStringLiteral("dark"))->themeData());
        QCOMPARE(*dark.bodyStyle().color, argb(0xFFE6E1E5));
        QCOMPARE(*dark.captionStyle().color, argb(0xFFCAC4D0));
        const AppThemeData contrast(ThemeRegistry::getThemeByStringId(QStringLiteral("high_contrast"))->themeData());
        QCOMPARE(*contrast.bodyStyle().color, argb(0xFF000000));
        // Colours without a type scale: the default scale in the theme's colour.
        ThemeData onlyColors;
        // One extension only: each token kind falls back on its own, so a missing type scale does
        // not discard the colours that are there.
        onlyColors.extensions = {AppColors::dark()};
        const AppThemeData partial(std::make_shared<const ThemeData>(onlyColors));
        QCOMPARE(*partial.bodyStyle().fontSize, 14.0);
        QCOMPARE(*partial.bodyStyle().color, argb(0xFFE6E1E5));
    }

    void applyingAThemeRestylesTheApplication()
    {
        testing::ThemeFixture f;
        const auto dark = ThemeRegistry::getThemeByStringId(QStringLiteral("dark"))->themeData();
        // ActiveTheme is a process-wide singleton, so the spy is attached before the first apply
        // and counts from there.
        QSignalSpy spy(&ActiveTheme::instance(), &ActiveTheme::changed);
        ActiveTheme::instance().apply(dark);
        // Applying the theme that is already in force must not signal again, which spares the
        // widgets a needless restyle.
        ActiveTheme::instance().apply(dark);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(AppThemeData::current().colors(), AppColors::dark());
        QCOMPARE(QApplication::palette().color(QPalette::Window), AppColors::dark().background);
        QCOMPARE(qApp->styleSheet(), dark->styleSheet);
        QVERIFY(dark->styleSheet.contains(QStringLiteral("QPushButton[variant=\"danger\"]")));
        // The application font takes the body size in pixels, the same 14 that bodyStyle reports.
        QCOMPARE(QApplication::font().pixelSize(), 14);
        // Null is a valid argument: it returns to the light defaults and clears the style sheet.
        // It also keeps the dark sheet from lingering in the application for tests that run later.
        ActiveTheme::instance().apply(nullptr);
        QCOMPARE(AppThemeData::current().colors(), AppColors::light());
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    void overlaysCompose()
    {
        QCOMPARE(QtThemeStyle::over(argb(0xFFFFFFFF), withOpacity(argb(0xFF000000), 0.5)).red(), 127);  // alpha 128 of 255 leaves 127
        // An overlay with alpha 0 leaves the base as it was, although its colour channels are
        // white.
        QCOMPARE(QtThemeStyle::over(argb(0xFF102030), argb(0x00FFFFFF)), argb(0xFF102030));
        // The style sheet text gives alpha as an integer from 0 to 255, so 0x80 is written as 128
        // and not as 0.5.
        QCOMPARE(QtThemeStyle::css(argb(0x80010203)), QStringLiteral("rgba(1, 2, 3, 128)"));
    }
};

BRIX_TEST_CLASS(ThemeAccessTest)
#include "theme_access_test.moc"
