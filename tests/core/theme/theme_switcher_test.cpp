/*
 * Tests the theme menu at two levels. The model cases turn the entries into strings and compare
 * the whole menu at once. The widget cases click rows in the menu of a ThemeSwitcher, then read
 * the outcome from the controller held by the same ProviderContainer, from the widget's name and
 * tooltip, and from a counter that the settings callback raises.
 */
#include "common_widgets/theme_switcher.h"
#include "common_widgets/theme_switcher_model.h"
#include "core/theme/theme_recipe.h"
#include "core/theme/theme_registry.h"
#include "test_registry.h"
#include "theme_test_support.h"

#include <QMenu>
#include <QTest>
#include <QWidgetAction>

using namespace brix;
using testing::ThemeFixture;

namespace {

// The display name is derived from the id, so "night" becomes "night theme" in menu texts and
// tooltips.
AppThemeConfig namedTheme(const QString& id, bool dark)
{
    return AppThemeConfig(id, id + QStringLiteral(" theme"), QString(),
                          ThemeRecipe::finish(ThemeRecipe::assemble({}, dark ? Brightness::dark : Brightness::light)),
                          dark);
}

// "kind:value:text" per entry, for one readable comparison.
QStringList describe(const QList<ThemeMenuEntry>& entries)
{
    // Indexed by the numeric value of e.kind, so the order here must follow the enumerators of
    // that kind. A kind added there needs a name at the same position, or lines get the wrong
    // label or the index runs past the end.
    static const char* kinds[] = {"loading", "empty", "heading", "theme", "divider", "settings"};
    QStringList lines;
    for (const auto& e : entries) {
        QString line = QString::fromLatin1(kinds[static_cast<int>(e.kind)]) + u':' + e.value + u':' + e.text;
        // The suffix appears in none of the expected menus: the current id passed in is "light", a
        // built-in, and built-ins get no row of their own.
        if (e.isCurrent)
            line += QStringLiteral(":current");
        lines << line;
    }
    return lines;
}

}  // namespace

class ThemeSwitcherTest : public QObject {
    Q_OBJECT
private slots:
    void menuEntries_data()
    {
        QTest::addColumn<QStringList>("json");  // "id" light, "id*" dark
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QStringList>("menu");
        const QString tail1 = QStringLiteral("divider::");
        const QString tail2 = QStringLiteral("settings:settings:Cài đặt giao diện");
        // Built-ins alone count as having no JSON theme, so the placeholder is shown even though
        // the list passed in is not empty.
        QTest::newRow("built-ins only") << QStringList() << false
                                        << QStringList{"empty:empty:Không có giao diện JSON", tail1, tail2};
        // While loading, the loading line takes the place of the empty one.
        QTest::newRow("built-ins only, loading")
            << QStringList() << true << QStringList{"loading:loading:Đang tải giao diện JSON...", tail1, tail2};
        QTest::newRow("dark only") << QStringList{"night*"} << false
                                   << QStringList{"heading::Giao diện tối (1)", "theme:night:night theme", tail1, tail2};
        // Light themes come first and each group keeps its input order: "sun" and "day" stay in
        // sequence although "night" stands between them. The loading flag adds no line once there
        // are themes to show.
        QTest::newRow("both, loading")
            << QStringList{"sun", "night*", "day"} << true
            << QStringList{"heading::Giao diện sáng (2)", "theme:sun:sun theme", "theme:day:day theme", tail1,
                           "heading::Giao diện tối (1)", "theme:night:night theme", tail1, tail2};
    }
    void menuEntries()
    {
        QFETCH(QStringList, json);
        QFETCH(bool, loading);
        QFETCH(QStringList, menu);
        ThemeFixture f;
        QList<AppThemeConfig> themes = ThemeRegistry::getAllThemes();
        // Taken by value because the marker is stripped from it: "night*" gives dark = true and
        // the id "night".
        for (QString id : json) {
            const bool dark = id.endsWith(u'*');
            id.remove(u'*');
            themes << namedTheme(id, dark);
        }
        // The extra themes were added to a local copy of the list only; the model works from its
        // arguments, so they need not be registered.
        QCOMPARE(describe(ThemeSwitcherModel::menuEntries(themes, QStringLiteral("light"), loading)), menu);
    }

    void tooltipAndKey()
    {
        ThemeFixture f;
        // No theme yet gives the loading text instead of a name.
        QCOMPARE(ThemeSwitcherModel::tooltip(std::nullopt), QStringLiteral("Đổi giao diện (Đang tải...)"));
        QCOMPARE(ThemeSwitcherModel::tooltip(ThemeRegistry::getThemeByStringId(QStringLiteral("blue"))),
                 QStringLiteral("Đổi giao diện (Blue Ocean)"));
    }

    void choosingFromTheMenu()
    {
        ThemeFixture f;
        ThemeRegistry::registerTheme(namedTheme(QStringLiteral("sun"), false));
        ThemeRegistry::registerTheme(namedTheme(QStringLiteral("night"), true));
        ProviderContainer container(f.overrides());
        int settingsOpened = 0;
        ThemeSwitcher switcher(container, [&] { ++settingsOpened; });
        switcher.show();
        QCOMPARE(switcher.objectName(), QStringLiteral("theme_switcher_light"));
        QCOMPARE(switcher.toolTip(), QStringLiteral("Đổi giao diện (Light)"));

        // Opens the menu anew for each choice and finds the row by its object name, which is
        // "themeMenuItem_" plus the theme id for theme rows. The click lands in the middle of the
        // row, as no position is given.
        auto pick = [&](const QString& name) {
            QMenu* menu = switcher.openMenu();
            auto* action = menu->findChild<QWidgetAction*>(name);
            QVERIFY2(action, qPrintable(name));
            QWidget* row = action->defaultWidget();
            QVERIFY(row->height() == 48);
            QTest::mouseClick(row, Qt::LeftButton);
        };
        pick(QStringLiteral("themeMenuItem_night"));
        auto controller = container.read(appThemeControllerProvider);
        QCOMPARE(controller->currentThemeId(), QStringLiteral("night"));
        // The controller has already changed at this point, but the widget may follow later, so
        // this check keeps running the event loop until the name matches or the wait times out.
        QTRY_COMPARE(switcher.objectName(), QStringLiteral("theme_switcher_night"));
        QCOMPARE(switcher.toolTip(), QStringLiteral("Đổi giao diện (night theme)"));

        pick(QStringLiteral("themeMenuSettings"));
        // The settings row runs the callback once and leaves the chosen theme alone.
        QCOMPARE(settingsOpened, 1);
        QCOMPARE(controller->currentThemeId(), QStringLiteral("night"));

        // The current theme again: nothing is saved or announced.
        f.prefs->remove(QStringLiteral("selected_theme"));
        pick(QStringLiteral("themeMenuItem_night"));
        // The key was removed just before the click, so finding it again would mean that choosing
        // the current theme had written it.
        QVERIFY(!f.prefs->containsKey(QStringLiteral("selected_theme")));
    }

    void disabledEntriesDoNothing()
    {
        ThemeFixture f;
        ProviderContainer container(f.overrides());
        int settingsOpened = 0;
        ThemeSwitcher switcher(container, [&] { ++settingsOpened; });
        // No JSON theme was registered in this test, so the menu holds the "empty" placeholder.
        QMenu* menu = switcher.openMenu();
        auto* empty = menu->findChild<QWidgetAction*>(QStringLiteral("themeMenuEmpty"));
        QVERIFY(empty && !empty->isEnabled());
        QTest::mouseClick(empty->defaultWidget(), Qt::LeftButton);
        // A second model with its own callback, raising the same counter, so the single check on
        // settingsOpened below covers both the click and the direct calls.
        ThemeSwitcherModel model(container.read(appThemeControllerProvider), [&] { ++settingsOpened; });
        // Passes the placeholder values straight to select(), which must treat them neither as a
        // theme id nor as the settings entry.
        model.select(ThemeSwitcherModel::loadingValue);
        model.select(ThemeSwitcherModel::emptyValue);
        QCOMPARE(settingsOpened, 0);
        QCOMPARE(container.read(appThemeControllerProvider)->currentThemeId(), QStringLiteral("light"));
    }
};

BRIX_TEST_CLASS(ThemeSwitcherTest)
#include "theme_switcher_test.moc"
