/*
 * Tests choosing, saving and restoring a theme through ThemeController. Each test builds a
 * ThemeFixture with preferences, a clock and a filled registry, gets a controller from it, and in
 * most cases calls initialize before changing anything. The number of changed signals and the
 * loading flag during them are part of the checked behaviour, because listeners redraw on them.
 * Failures of the store, unknown ids and missing themes must leave a usable theme.
 */
#include "core/theme/controller/theme_controller.h"
#include "core/theme/theme_recipe.h"
#include "core/theme/theme_registry.h"
#include "test_registry.h"
#include "theme_test_support.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace brix;
using testing::ThemeFixture;

namespace {

// The tests read and write this key directly in the preferences, so it has to match the key the
// data source uses.
const QString kThemeKey = QStringLiteral("selected_theme");

// Keeps the order of the configs, so that a comparison also checks the registry order.
QStringList themeIds(const QList<AppThemeConfig>& configs)
{
    QStringList ids;
    for (const auto& c : configs)
        ids << c.id();
    return ids;
}

}  // namespace

class ThemeControllerTest : public QObject {
    Q_OBJECT
private slots:
    void initialLoad_data()
    {
        QTest::addColumn<std::optional<QString>>("saved");
        QTest::addColumn<QString>("current");
        // Only an exact id of a registered theme is restored. A different letter case or the id of
        // a theme that is no longer registered ends as light.
        QTest::newRow("nothing saved") << std::optional<QString>() << "light";
        QTest::newRow("saved built-in") << std::optional<QString>("high_contrast") << "high_contrast";
        QTest::newRow("other letter case") << std::optional<QString>("HIGH_CONTRAST") << "light";
        QTest::newRow("removed json theme") << std::optional<QString>("aurora_modern") << "light";
    }
    void initialLoad()
    {
        QFETCH(std::optional<QString>, saved);
        QFETCH(QString, current);
        ThemeFixture f;
        if (saved)
            f.prefs->setString(kThemeKey, *saved);
        auto controller = f.makeController();
        // Before initialize the id already reads light but there is no config yet, so callers must
        // not dereference currentThemeConfig this early.
        QCOMPARE(controller->currentThemeId(), QStringLiteral("light"));
        QVERIFY(!controller->currentThemeConfig());
        QSignalSpy spy(controller.get(), &ThemeController::changed);
        controller->initialize();
        // The load signals once, at its end, unlike a change of theme.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(controller->currentThemeId(), current);
        QCOMPARE(controller->currentThemeConfig()->id(), current);
        QVERIFY(!controller->isLoading());
        // Loading never writes: a stale value stays until the next change.
        QCOMPARE(f.prefs->getString(kThemeKey), saved);
    }

    void initialLoadFailsOnlyWithoutLight()
    {
        ThemeFixture f;
        // Empties the registry the fixture has just filled, so even the last resort, light, cannot
        // be found.
        ThemeRegistry::resetForTesting();
        auto controller = f.makeController();
        QSignalSpy spy(controller.get(), &ThemeController::changed);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, controller->initialize());
        // The exception must not skip the ending: the signal still goes out and the loading flag
        // is down, so listeners do not wait for ever.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!controller->isLoading());
    }

    void changeTheme()
    {
        ThemeFixture f;
        auto controller = f.makeController();
        controller->initialize();
        QSignalSpy spy(controller.get(), &ThemeController::changed);
        QList<bool> loadingSeen;
        // The spy counts signals but cannot tell the state at the time, so this slot samples
        // isLoading during each emission.
        connect(controller.get(), &ThemeController::changed, this,
                [&] { loadingSeen << controller->isLoading(); });

        controller->changeTheme(QStringLiteral("dark"));
        // Three signals: loading starts, the new theme is in place while loading is still on, and
        // loading ends.
        QCOMPARE(spy.count(), 3);
        QCOMPARE(loadingSeen, (QList<bool>{true, true, false}));
        QCOMPARE(controller->currentThemeId(), QStringLiteral("dark"));
        QCOMPARE(f.prefs->getString(kThemeKey), std::optional<QString>(QStringLiteral("dark")));

        controller->changeTheme(QStringLiteral("dark"));
        // Choosing the current theme again is no change, so the count stays at 3.
        QCOMPARE(spy.count(), 3);

        controller->changeTheme(QStringLiteral("no_such_theme"));
        // An unknown id only starts and ends loading, 3 + 2 = 5. The middle signal is missing
        // because no theme was switched, and both the current theme and the saved id stay dark.
        QCOMPARE(spy.count(), 5);
        QCOMPARE(controller->currentThemeId(), QStringLiteral("dark"));
        QCOMPARE(controller->currentThemeConfig()->id(), QStringLiteral("dark"));
        QCOMPARE(f.prefs->getString(kThemeKey), std::optional<QString>(QStringLiteral("dark")));
    }

    void resetToDefault()
    {
        ThemeFixture f;
        f.prefs->setString(kThemeKey, QStringLiteral("blue"));
        auto controller = f.makeController();
        controller->initialize();
        controller->resetToDefault();
        QCOMPARE(controller->currentThemeId(), QStringLiteral("light"));
        // Reset removes the key rather than storing light, so the preferences look as if no choice
        // had been made.
        QVERIFY(!f.prefs->containsKey(kThemeKey));
        QSignalSpy spy(controller.get(), &ThemeController::changed);
        controller->resetToDefault();  // runs even when light is current
        QCOMPARE(spy.count(), 3);
    }

    void applySystemTheme()
    {
        ThemeFixture f;
        auto controller = f.makeController();
        controller->initialize();
        controller->applySystemTheme(true);
        QCOMPARE(controller->currentThemeId(), QStringLiteral("dark"));
        controller->applySystemTheme(false);
        QCOMPARE(controller->currentThemeId(), QStringLiteral("light"));
    }

    void recommendation_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("theme");
        // Light is recommended from 07:00 up to but not including 18:00. The rows sit on both
        // sides of each limit, and 00:30 covers the hours after midnight.
        QTest::newRow("06:59") << 6 << 59 << "dark";
        QTest::newRow("07:00") << 7 << 0 << "light";
        QTest::newRow("17:59") << 17 << 59 << "light";
        QTest::newRow("18:00") << 18 << 0 << "dark";
        QTest::newRow("00:30") << 0 << 30 << "dark";
    }
    void recommendation()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, theme);
        ThemeFixture f;
        // The time comes from the fixture's clock, so the result does not depend on when the tests
        // run. The recommendation also works without initialize.
        f.setLocalTime(hour, minute);
        auto controller = f.makeController();
        QCOMPARE(controller->getRecommendedTheme(), theme);
    }

    void withoutDarkThemeEverythingFallsToLight()
    {
        ThemeFixture f;
        ThemeRegistry::resetForTesting();
        // Registers the built-in themes again without dark; the registry must be emptied first, as
        // the fixture has already added them all.
        for (const auto& config : ThemeRegistry::builtInThemes())
            if (config.id() != QStringLiteral("dark"))
                ThemeRegistry::registerTheme(config);
        // At 22:00 the answer would be dark, so getting light shows the fallback at work.
        f.setLocalTime(22, 0);
        auto controller = f.makeController();
        controller->initialize();
        QCOMPARE(controller->getRecommendedTheme(), QStringLiteral("light"));
        // Moves away from light first; otherwise the check below would pass even if
        // applySystemTheme did nothing.
        controller->changeTheme(QStringLiteral("blue"));
        controller->applySystemTheme(true);
        QCOMPARE(controller->currentThemeId(), QStringLiteral("light"));
    }

    void groupsFollowRegistryOrder()
    {
        ThemeFixture f;
        auto controller = f.makeController();
        QCOMPARE(themeIds(controller->getDarkThemes()), QStringList{"dark"});
        // Grouping follows each config's dark flag, so high_contrast counts as light. One dark and
        // five light themes make up the six.
        QCOMPARE(themeIds(controller->getLightThemes()),
                 (QStringList{"light", "blue", "high_contrast", "brand_a", "brand_b"}));
        QCOMPARE(controller->availableThemes().size(), 6);
    }

    void failedSaveStillChangesTheTheme()
    {
        // Builds the chain by hand, with the data source owned by the repository, that by the
        // service and that by the controller, so that every access to the store throws.
        ThemeFixture f;
        auto source = std::make_unique<ThemeLocalDataSourceImpl>(
            []() -> std::shared_ptr<PreferencesStore> { throw std::runtime_error("store gone"); });
        auto controller = std::make_unique<ThemeController>(
            std::make_unique<ThemeService>(std::make_unique<ThemeRepositoryImpl>(std::move(source)), f.clock));
        controller->initialize();
        QCOMPARE(controller->currentThemeId(), QStringLiteral("light"));
        // ignoreMessage has to come before the call that logs. It also acts as a check, since the
        // test fails if the announced message never appears.
        QTest::ignoreMessage(QtDebugMsg, "Failed to save theme preference: store gone");
        controller->changeTheme(QStringLiteral("dark"));
        // The theme in memory changes although saving failed; the choice is merely not kept for
        // the next start.
        QCOMPARE(controller->currentThemeId(), QStringLiteral("dark"));
        QTest::ignoreMessage(QtDebugMsg, "Failed to clear theme preference: store gone");
        controller->resetToDefault();
        QCOMPARE(controller->currentThemeId(), QStringLiteral("light"));
    }

    void providerFollowsTheController()
    {
        ThemeFixture f;
        // Saved before the container is built, because the provider hands out a controller that
        // has already loaded its theme.
        f.prefs->setString(kThemeKey, QStringLiteral("brand_a"));
        ProviderContainer container(f.overrides());
        int notified = 0;
        auto sub = container.listen(appThemeControllerProvider, [&](const auto&, const auto&) { ++notified; });
        auto controller = container.read(appThemeControllerProvider);
        QCOMPARE(controller->currentThemeId(), QStringLiteral("brand_a"));
        controller->changeTheme(QStringLiteral("dark"));
        // The provider passes on each changed signal of the controller, so one change of theme
        // gives three notifications. The initial load is not among them.
        QCOMPARE(notified, 3);
        // A notification must not rebuild the controller: a later read gives the same object, with
        // its state.
        QCOMPARE(container.read(appThemeControllerProvider), controller);
    }
};

BRIX_TEST_CLASS(ThemeControllerTest)
#include "theme_controller_test.moc"
