/*
 * Exercises the theme registry through its static functions. Each test body first builds a
 * ThemeFixture, then reads the registry back with ids() or looks up single themes. Together the
 * tests pin down three rules: the list keeps registration order, a repeated id replaces its entry
 * where it stands, and ids match exactly. The last test looks inside the built-in themes at their
 * colours.
 */
#include "core/theme/theme_recipe.h"
#include "core/theme/theme_registry.h"
#include "test_registry.h"
#include "theme_test_support.h"

#include <QTest>

using namespace brix;

namespace {

// Keeps the registry's own order, so comparing the result checks positions as well as membership.
QStringList ids()
{
    QStringList list;
    for (const auto& config : ThemeRegistry::getAllThemes())
        list << config.id();
    return list;
}

// The display name is the id in upper case, so a theme registered as "dark" shows "DARK" and can
// be told apart from the built-in "Dark".
AppThemeConfig jsonTheme(const QString& id, bool dark = false)
{
    return AppThemeConfig(id, id.toUpper(), QString(),
                          ThemeRecipe::finish(ThemeRecipe::assemble({}, dark ? Brightness::dark : Brightness::light)),
                          dark);
}

const QStringList builtIns{"light", "dark", "blue", "high_contrast", "brand_a", "brand_b"};

}  // namespace

class ThemeRegistryTest : public QObject {
    Q_OBJECT
private slots:
    void initializeRegistersTheSixBuiltInsInOrder()
    {
        testing::ThemeFixture f;
        QCOMPARE(ids(), builtIns);
        QStringList dark;
        for (const auto& config : ThemeRegistry::getAllThemes())
            if (config.isDark())
                dark << config.id();
        // Only "dark" reports itself as dark; "high_contrast" counts as a light theme.
        QCOMPARE(dark, QStringList{"dark"});
        QVERIFY(ThemeRegistry::hasThemeByStringId(QStringLiteral("brand_b")));
        QCOMPARE(ThemeRegistry::getThemeByStringId(QStringLiteral("blue"))->displayName(), QStringLiteral("Blue Ocean"));
        QCOMPARE(ThemeRegistry::getThemeByStringId(QStringLiteral("brand_a"))->description(),
                 QStringLiteral("Energetic pink brand theme"));
    }

    void jsonThemesFollowAndReplaceInPlace()
    {
        testing::ThemeFixture f;
        ThemeRegistry::registerTheme(jsonTheme(QStringLiteral("ocean")));
        // This id is already taken by a built-in, so it takes over the second slot, while "ocean"
        // and "night" are appended: 6 + 2 = 8 entries.
        ThemeRegistry::registerTheme(jsonTheme(QStringLiteral("dark"), true));
        ThemeRegistry::registerTheme(jsonTheme(QStringLiteral("night"), true));
        QCOMPARE(ids(), (QStringList{"light", "dark", "blue", "high_contrast", "brand_a", "brand_b", "ocean", "night"}));
        QCOMPARE(ThemeRegistry::getThemeByStringId(QStringLiteral("dark"))->displayName(), QStringLiteral("DARK"));
        QVERIFY(ThemeRegistry::hasTheme(AppThemeId::dark));
        // A second initialize puts the built-in config back in its place.
        ThemeRegistry::initialize();
        QCOMPARE(ThemeRegistry::getThemeByStringId(QStringLiteral("dark"))->displayName(), QStringLiteral("Dark"));
        // Still 8, because initializing again restores the built-ins without dropping "ocean" and
        // "night".
        QCOMPARE(ids().size(), 8);
        // The list is a copy.
        auto list = ThemeRegistry::getAllThemes();
        list.clear();
        QCOMPARE(ids().size(), 8);
    }

    void lookupIsExact_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("upper case") << "DARK";
        QTest::newRow("trailing blank") << "dark ";
        QTest::newRow("empty") << "";
    }
    void lookupIsExact()
    {
        QFETCH(QString, id);
        testing::ThemeFixture f;
        QVERIFY(!ThemeRegistry::getThemeByStringId(id));
        QVERIFY(!ThemeRegistry::hasThemeByStringId(id));
        // Once the very same text is registered it is found, even the empty one, so the misses
        // above come from exact matching without trimming or case folding.
        ThemeRegistry::registerTheme(jsonTheme(id));
        QCOMPARE(ThemeRegistry::getThemeByStringId(id)->id(), id);
    }

    void builtInColourSets()
    {
        testing::ThemeFixture f;
        auto colorsOf = [](const char* id) {
            return *ThemeRegistry::getThemeByStringId(QString::fromLatin1(id))->themeData()->extension<AppColors>();
        };
        const AppColors contrast = colorsOf("high_contrast");
        // Starts from the light palette and changes six colours; comparing whole AppColors values
        // then also covers the fields not set here.
        AppColors expected = AppColors::light();
        expected.primary = argb(0xFF000000);
        expected.onPrimary = argb(0xFFFFFFFF);
        expected.surface = argb(0xFFFFFFFF);
        expected.onSurface = argb(0xFF000000);
        expected.textPrimary = argb(0xFF000000);
        expected.border = argb(0xFF000000);
        QCOMPARE(contrast, expected);
        // Not among the six overrides, so this is the value inherited from the light palette.
        QCOMPARE(contrast.onSurfaceVariant, argb(0xFF49454F));
        const AppColors blue = colorsOf("blue");
        QCOMPARE(blue.primary, argb(0xFF1565C0));
        QCOMPARE(blue.primaryContainer, argb(0xFFBBDEFB));
        QCOMPARE(blue.secondary, AppColors::light().secondary);
        QCOMPARE(colorsOf("brand_b").primaryContainer, argb(0xFFC8E6C9));
        QCOMPARE(colorsOf("dark"), AppColors::dark());
        // The colour roles grow from each theme's own primary.
        const auto blueTheme = ThemeRegistry::getThemeByStringId(QStringLiteral("blue"))->themeData();
        // The seed is the same value as blue.primary above.
        QCOMPARE(blueTheme->colorScheme, ColorScheme::fromSeed(argb(0xFF1565C0), Brightness::light));
    }
};

BRIX_TEST_CLASS(ThemeRegistryTest)
#include "theme_registry_test.moc"
