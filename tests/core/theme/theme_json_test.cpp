/*
 * Tests loading themes from JSON files into the registry. A theme manager finds the files in an
 * asset bundle, the loader parses each into an AppThemeConfig, and the result is registered after
 * the built-in themes or in place of one with the same id. Broken files are logged and skipped,
 * while absent or unusable values fall back to token defaults. The last test loads the shipped
 * themes and measures whether their text colours are readable.
 */
#include "core/theme/app_theme_data.h"
#include "core/theme/json/theme_manager.h"
#include "core/theme/theme_registry.h"
#include "task_wait.h"
#include "test_registry.h"
#include "theme_test_support.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace brix;
using testing::MemoryAssetBundle;

namespace {

// Builds the smallest valid theme text. The extra part is put inside the braces, so it has to
// begin with a comma: definition("x", ", \"isDark\": true") adds a third member. Both arguments go
// in with one arg call, so a percent sign followed by a digit in extra is not replaced.
QString definition(const QString& id, const QString& extra = {})
{
    return QStringLiteral("{\"id\": \"%1\", \"displayName\": \"Theme %1\"%2}").arg(id, extra);
}

// Parses one theme text without any files, so the bundle can stay empty. The result is empty when
// the text is rejected, and callers check that before they dereference it.
std::optional<AppThemeConfig> load(const QString& json)
{
    ThemeJsonLoaderImpl loader(std::make_shared<MemoryAssetBundle>());
    return brix::testing::wait(loader.loadThemeFromJson(json));
}

// Relies on the six built-in themes taking the first places. A file that replaces a built-in theme
// keeps that place and therefore does not appear in this list.
QStringList registeredAfterBuiltIns()
{
    QStringList ids;
    const auto all = ThemeRegistry::getAllThemes();
    for (qsizetype i = 6; i < all.size(); ++i)
        ids << all[i].id();
    return ids;
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear and then weighted by how
// bright it looks. Black gives 0 and white gives 1, since the three weights add up to 1.
double wcagLuminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Puts the lighter colour on top, so the order of the arguments does not matter. The 0.05 keeps
// the division valid for black: white against black gives 1.05 / 0.05 = 21.
double wcagContrast(const QColor& a, const QColor& b)
{
    const double la = wcagLuminance(a);
    const double lb = wcagLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class ThemeJsonTest : public QObject {
    Q_OBJECT
private slots:
    void discoveryKeepsSortedThemeFiles()
    {
        testing::ThemeFixture f;
        auto assets = std::make_shared<MemoryAssetBundle>();
        // Every file has valid content, including those that must be left out, so a missing theme
        // can only be the work of the path filter.
        assets->files = {{"assets/themes/b.json", definition("b")},
                         {"assets/themes/a.json", definition("a")},
                         {"assets/themes/previews/p.json", definition("p")},
                         {"assets/themes/notes.txt", definition("t")},
                         {"assets/other/o.json", definition("o")},
                         {"assets/themes/sub/c.json", definition("c")}};
        assets->listing = {"assets/themes/b.json", "assets/themes/a.json", "assets/themes/previews/p.json",
                           "assets/themes/notes.txt", "assets/other/o.json", "assets/themes/sub/c.json"};
        auto manager = createThemeManager(assets);
        // The listing is unsorted on purpose. What remains is sorted by path and includes
        // subfolders, but not the previews folder, other file types or files outside
        // assets/themes.
        QCOMPARE(manager->discoverThemeFiles(),
                 (QStringList{"assets/themes/a.json", "assets/themes/b.json", "assets/themes/sub/c.json"}));
        brix::testing::wait(manager->initialize());
        // Themes are registered in the order of discovery, so the sorted paths also decide the
        // order of the theme list.
        QCOMPARE(registeredAfterBuiltIns(), (QStringList{"a", "b", "c"}));
    }

    void withoutListedThemesTheFourFallbackFilesLoad_data()
    {
        QTest::addColumn<bool>("listable");
        // The two rows differ in whether the bundle can list its files at all; a listing without
        // any theme has to lead to the same fallback as no listing.
        QTest::newRow("no theme listed") << true;
        QTest::newRow("no listing") << false;
    }
    void withoutListedThemesTheFourFallbackFilesLoad()
    {
        QFETCH(bool, listable);
        testing::ThemeFixture f;
        auto assets = std::make_shared<MemoryAssetBundle>();
        assets->listable = listable;
        assets->listing = {"assets/.env.example"};
        // Two of the four fallback files exist and two do not. The unlisted file shows that the
        // fallback tries fixed names and does not search the folder.
        assets->files = {{"assets/themes/aurora_modern_theme.json", definition("aurora")},
                         {"assets/themes/cosmic_purple_dark_theme.json", definition("cosmic_dark", ", \"isDark\": true")},
                         {"assets/themes/unlisted.json", definition("unlisted")}};
        // Each absent fallback file is reported, and the test fails if either message is not
        // logged. One failure must not stop the files after it.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error loading theme from asset: .*aurora_modern_dark"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error loading theme from asset: .*cosmic_purple_theme"));
        brix::testing::wait(createThemeManager(assets)->initialize());
        QCOMPARE(registeredAfterBuiltIns(), (QStringList{"aurora", "cosmic_dark"}));
    }

    void laterFilesOfTheSameIdWin()
    {
        testing::ThemeFixture f;
        auto assets = std::make_shared<MemoryAssetBundle>();
        assets->files = {{"assets/themes/1.json", "{\"id\": \"same\", \"displayName\": \"First\"}"},
                         {"assets/themes/2.json", "{\"id\": \"same\", \"displayName\": \"Second\"}"},
                         {"assets/themes/3.json", "{\"id\": \"light\", \"displayName\": \"My Light\"}"}};
        brix::testing::wait(createThemeManager(assets)->initialize());
        // Two files share an id, yet the registry has one entry, holding the content of the later
        // path.
        QCOMPARE(registeredAfterBuiltIns(), QStringList{"same"});
        QCOMPARE(ThemeRegistry::getThemeByStringId(QStringLiteral("same"))->displayName(), QStringLiteral("Second"));
        // Replacing a built-in theme keeps its position, so the new light is still first in the
        // list.
        QCOMPARE(ThemeRegistry::getAllThemes().first().displayName(), QStringLiteral("My Light"));
    }

    void malformedFilesAreSkipped_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("no displayName") << "{\"id\": \"x\"}"
                                        << "^Error building theme from JSON: Exception: Theme must have id and displayName$";
        QTest::newRow("null displayName") << "{\"id\": \"x\", \"displayName\": null}"
                                          << "^Error building theme from JSON: Exception: Theme must have id";
        // Types are strict: the text "true" is not taken as a boolean, nor "16" as a number
        // further down. One wrong type rejects the whole file rather than just that value.
        QTest::newRow("isDark as text") << definition("x", ", \"isDark\": \"true\"")
                                        << "^Error building theme from JSON: type error: \"isDark\"";
        QTest::newRow("spacing as list") << definition("x", ", \"spacing\": [1, 2]")
                                         << "^Error building theme from JSON: type error: \"spacing\"";
        // The message names the path to the value, spacing.md, so the author of a file can find
        // the mistake.
        QTest::newRow("md as text") << definition("x", ", \"spacing\": {\"md\": \"16\"}")
                                    << "^Error building theme from JSON: type error: \"spacing.md\"";
        QTest::newRow("typography as text") << definition("x", ", \"typography\": \"big\"")
                                            << "^Error building theme from JSON: type error: \"typography\"";
        QTest::newRow("button height as text") << definition("x", ", \"components\": {\"button\": {\"smallHeight\": \"1\"}}")
                                               << "^Error building theme from JSON: type error";
        // This is valid JSON, but a theme must be an object, so it is reported as a parsing error
        // and never reaches the building step.
        QTest::newRow("top-level array") << "[1, 2]" << "^Error parsing theme JSON: ";
        QTest::newRow("not json") << "{id:" << "^Error parsing theme JSON: ";
    }
    void malformedFilesAreSkipped()
    {
        QFETCH(QString, json);
        QFETCH(QString, message);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(message));
        QVERIFY(!load(json));
    }

    void colourTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<quint32>("expected");
        // Each of the three digits is doubled, a -> AA, and the result is opaque. The # is
        // optional, and blanks around the text are removed.
        QTest::newRow("three digits") << "\"#abc\"" << 0xFFAABBCCu;
        QTest::newRow("three digits without #") << "\"1a2\"" << 0xFF11AA22u;
        QTest::newRow("six digits with blanks") << "\"  #12AbEf \"" << 0xFF12ABEFu;
        // With eight digits the first pair is the alpha, so 80 means about half transparent.
        QTest::newRow("eight digits") << "\"#80112233\"" << 0x80112233u;
        // Four digits, a number in place of text and a doubled # are not colours. The file still
        // loads and primary keeps its light default 0xFF0055FF.
        QTest::newRow("four digits") << "\"#abcd\"" << 0xFF0055FFu;
        QTest::newRow("number") << "255" << 0xFF0055FFu;
        QTest::newRow("two hashes") << "\"##abc\"" << 0xFF0055FFu;
    }
    void colourTexts()
    {
        QFETCH(QString, value);
        QFETCH(quint32, expected);
        const auto config = load(definition("c", QStringLiteral(", \"colors\": {\"primary\": %1}").arg(value)));
        // Must come before the arrow below, which would otherwise use an empty optional.
        QVERIFY(config);
        QCOMPARE(config->themeData()->extension<AppColors>()->primary, argb(expected));
    }

    void nonHexColourTextIsReported()
    {
        // Six characters have the right length but are not hex digits. This is logged, primary
        // falls back to its default, and the other colours of the same file are still read.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Error parsing color #zzzzzz: .*"));
        const auto config = load(definition("c", ", \"colors\": {\"primary\": \"#zzzzzz\", \"secondary\": \"#010203\"}"));
        QVERIFY(config);
        QCOMPARE(config->themeData()->extension<AppColors>()->primary, argb(0xFF0055FF));
        QCOMPARE(config->themeData()->extension<AppColors>()->secondary, argb(0xFF010203));
    }

    void darkFileWithEmptyColours()
    {
        const auto config = load(definition("night", ", \"isDark\": true, \"colors\": {}"));
        QVERIFY(config);
        const ThemeData& theme = *config->themeData();
        QVERIFY(config->isDark());
        QCOMPARE(theme.brightness, Brightness::dark);
        // Missing colours are taken from the dark set because isDark is true; the light set would
        // give dark text on a dark theme.
        QCOMPARE(*theme.extension<AppColors>(), AppColors::dark());
        // The scheme is seeded with the primary colour of the dark set, so the default colours and
        // the scheme belong together.
        QCOMPARE(theme.colorScheme, ColorScheme::fromSeed(argb(0xFF4FC3F7), Brightness::dark));
        QCOMPARE(theme.appBarTheme->backgroundColor, argb(0xFF1C1B1F));
        QCOMPARE(theme.appBarTheme->foregroundColor, argb(0xFFE6E1E5));
        QCOMPARE(*theme.iconColor, argb(0xFFE6E1E5));
        QCOMPARE(theme.extensions.size(), size_t(10));
    }

    void sectionsAndDefaults()
    {
        // Each section is given only in part. Zeros are real values and must not be mistaken for
        // missing ones, while unknown keys, at the top level or inside typography, are accepted
        // without effect.
        const auto config = load(definition(
            "s", ", \"spacing\": {\"md\": 20, \"sm\": 0}, \"radius\": {\"md\": 0}, \"elevation\": {\"level1\": 2.5},\n                   \"typography\": {\"anything\": [1]}, \"components\": {\"button\": {\"mediumHeight\": 44},\n                   \"appBar\": {\"backgroundColor\": \"#102030\", \"height\": 64, \"elevation\": 2}},\n                   \"colors\": {\"surface\": \"#FAFAFA\"}, \"unknown\": 1"));
        QVERIFY(config);
        QCOMPARE(config->description(), QString());
        const ThemeData& theme = *config->themeData();
        const AppButtonTokens buttons = *theme.extension<AppButtonTokens>();
        QCOMPARE(buttons.smallHeight, 32.0);
        // Only the medium height was given; the small and large heights around it keep their
        // defaults 32 and 48.
        QCOMPARE(buttons.mediumHeight, 44.0);
        QCOMPARE(buttons.largeHeight, 48.0);
        QCOMPARE(buttons.borderRadius, 8.0);
        QCOMPARE(*theme.extension<AppInputTokens>(), AppInputTokens{});
        QCOMPARE(*theme.extension<AppTypography>(), AppTypography::defaults());
        QCOMPARE(theme.extension<AppElevation>()->level1, 2.5);
        QCOMPARE(theme.appBarTheme->backgroundColor, argb(0xFF102030));
        // The bar has its own background but no foreground in the file, so the foreground comes
        // from the theme's colours.
        QCOMPARE(theme.appBarTheme->foregroundColor, argb(0xFF1C1B1F));
        QCOMPARE(*theme.appBarTheme->toolbarHeight, 64.0);
        QCOMPARE(theme.appBarTheme->elevation, 2.0);

        // Reads the same values through the accessor widgets use, which shows that they travel
        // from JSON through the extensions to gaps, padding and card decoration.
        const AppThemeData access(config->themeData());
        QCOMPARE(access.mediumGap(), QSizeF(20, 20));
        // A spacing of 0 gives an empty gap and not the default 8.
        QCOMPARE(access.smallGap(), QSizeF(0, 0));
        QCOMPARE(access.mediumPadding(), EdgeInsets::all(20));
        QCOMPARE(access.cardDecoration().borderRadius, CornerRadius::circular(0));
        QCOMPARE(access.cardDecoration().color, argb(0xFFFAFAFA));
    }

    void shippedThemesLoadAndAreReadable()
    {
        testing::ThemeFixture f;
        // The path starts with a colon, so the files come from the Qt resources built into the
        // test program and not from the disk.
        auto assets = std::make_shared<DirectoryAssetBundle>(QStringLiteral(":/shipped"));
        brix::testing::wait(createThemeManager(assets)->initialize());
        // Each dark theme comes before its light partner because files are sorted by path: after
        // "aurora_modern_", the d of "dark" sorts ahead of the t of "theme".
        QCOMPARE(registeredAfterBuiltIns(),
                 (QStringList{"aurora_modern_dark", "aurora_modern", "cosmic_purple_dark", "cosmic_purple"}));
        for (const auto& config : ThemeRegistry::getAllThemes()) {
            const AppColors c = *config.themeData()->extension<AppColors>();
            // Each pair is a background and the colour drawn on it. A new token that text is
            // placed on has to be added here to be measured.
            const QList<std::pair<QColor, QColor>> pairs = {
                {c.primary, c.onPrimary},       {c.primaryContainer, c.onPrimaryContainer},
                {c.secondary, c.onSecondary},   {c.secondaryContainer, c.onSecondaryContainer},
                {c.surface, c.onSurface},       {c.surfaceVariant, c.onSurfaceVariant},
                {c.background, c.onBackground}, {c.error, c.onError},
                {c.success, c.onSuccess},       {c.warning, c.onWarning},
                {c.info, c.onInfo},             {c.surface, c.textPrimary},
                {c.surface, c.textSecondary},   {c.background, c.textPrimary}};
            // The continue also skips the two checks after the contrast loop, so those apply to
            // the JSON themes only.
            if (app_theme_id::isBuiltInId(config.id()))
                continue;  // the built-in colour sets are given as they are
            for (const auto& [back, front] : pairs)
                QVERIFY2(wcagContrast(back, front) >= 4.5,
                         qPrintable(config.id() + QStringLiteral(": ") + back.name() + QStringLiteral(" / ") + front.name()));
            // The dark flag is held by both the config and its theme data. The controller groups
            // themes by configs, so a mismatch would list a theme in the wrong group.
            QCOMPARE(config.themeData()->isDark(), config.isDark());
            QVERIFY(!config.description().isEmpty());
        }
    }
};

BRIX_TEST_CLASS(ThemeJsonTest)
#include "theme_json_test.moc"
