/*
 * Drives the theme settings page through clicks on named widgets and checks what follows in the
 * theme controller, the stored preference, the page's labels and the snack bar. A fixture made
 * anew in each test holds the container, the theme binding and the page, and supplies the clock
 * and the system's dark setting, so time and system theme are under the test's control. Its tap
 * and settle helpers run pending events before they return, which lets checks follow directly.
 * Some tests also change the static theme registry, after the page has been built. The last test
 * renders whole pages to image files and looks for clipped labels.
 */
#include "common_widgets/snack_bar.h"
#include "core/theme/app_theme_binding.h"
#include "core/theme/json/theme_manager.h"
#include "core/theme/theme_recipe.h"
#include "core/theme/theme_registry.h"
#include "features/settings/presentation/screens/theme_settings_page.h"
#include "features/settings/presentation/widgets/theme_option_tile.h"
#include "task_wait.h"
#include "test_registry.h"
#include "theme_test_support.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace brix;

namespace {

// Member order matters: the binding and the page are built on the container, and destruction runs
// in reverse, so the page goes first and the container last of the three. The page's callback
// holds this fixture's address, so a fixture must stay where it was made.
struct PageFixture : testing::ThemeFixture {
    ProviderContainer container{overrides()};
    std::unique_ptr<AppThemeBinding> binding = std::make_unique<AppThemeBinding>(container);
    bool systemDark = false;
    std::unique_ptr<ThemeSettingsPage> page;

    explicit PageFixture(int width = 800, int height = 900)
    {
        // The callback reads systemDark when it is called, so a test may change the flag after the
        // page exists. The clock passed here is the one that tests advance to let the snack bar
        // expire.
        page = std::make_unique<ThemeSettingsPage>(container, nullptr, [this] { return systemDark; }, clock);
        page->resize(width, height);
        page->show();
        settle();
    }

    std::shared_ptr<ThemeController> themes() { return container.read(appThemeControllerProvider); }

    // Gives null both when no child has the name and when the child is of another type, so asking
    // for a QLabel also checks the type.
    template <class T = QWidget>
    T* find(const QString& name)
    {
        return page->findChild<T*>(name);
    }

    // processEvents alone leaves deleteLater objects alive when no event loop is running, so
    // deferred deletes are sent explicitly. Several rounds are run because handling one event can
    // post another; without this, lookups could still find widgets that are about to go.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void tap(const QString& name)
    {
        QWidget* w = find(name);
        QVERIFY2(w, qPrintable(name));
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle();
    }

    // Finds the dialog whether shown or hidden, so callers check visibility themselves, and null
    // means it has been deleted.
    QDialog* resetDialog() { return page->findChild<QDialog*>(QStringLiteral("resetThemeDialog")); }

    // No bar and a bar without text both read as empty, which is how the tests express that
    // nothing is announced.
    QString snackText()
    {
        auto* bar = page->findChild<SnackBar*>();
        return bar ? bar->text() : QString();
    }
};

// Themes made here differ in id and description only, since the recipe is assembled from an empty
// set for the light brightness.
AppThemeConfig describedTheme(const QString& id, const QString& description)
{
    return AppThemeConfig(id, id, description, ThemeRecipe::finish(ThemeRecipe::assemble({}, Brightness::light)));
}

}  // namespace

class ThemeSettingsPageTest : public QObject {
    Q_OBJECT
private slots:
    void listsEveryThemeAndMarksTheCurrentOne()
    {
        PageFixture f;
        for (const QString id : {"light", "blue", "high_contrast", "brand_a", "brand_b", "dark"})
            QVERIFY2(f.find(QStringLiteral("themeOption_") + id), qPrintable(id));
        // Nothing has been chosen yet, so light is the theme in force at the start.
        QVERIFY(f.find<ThemeOptionTile>(QStringLiteral("themeOption_light"))->isSelected());
        QVERIFY(!f.find<ThemeOptionTile>(QStringLiteral("themeOption_dark"))->isSelected());
        QCOMPARE(f.find<QLabel>(QStringLiteral("themeSettingsTitle"))->text(), QStringLiteral("Cài đặt giao diện"));
        QVERIFY(f.find(QStringLiteral("lightThemesLabel")));
        QVERIFY(f.find(QStringLiteral("darkThemesLabel")));
        QVERIFY(!f.find(QStringLiteral("themesLoadingIndicator")));
        QCOMPARE(f.find<QLabel>(QStringLiteral("colorSwatchHex_Primary"))->text(), QStringLiteral("#0055FF"));
        QCOMPARE(f.find<QLabel>(QStringLiteral("colorSwatchHex_Warning"))->text(), QStringLiteral("#ED6C02"));
    }

    void tappingAThemeChangesIt()
    {
        PageFixture f;
        f.tap(QStringLiteral("themeOption_dark"));
        QCOMPARE(f.themes()->currentThemeId(), QStringLiteral("dark"));
        // The choice is written to the preferences at once, without a separate save step.
        QCOMPARE(f.prefs->getString(QStringLiteral("selected_theme")), std::optional<QString>(QStringLiteral("dark")));
        QVERIFY(f.find<ThemeOptionTile>(QStringLiteral("themeOption_dark"))->isSelected());
        QCOMPARE(f.find<QLabel>(QStringLiteral("colorSwatchHex_Primary"))->text(), QStringLiteral("#4FC3F7"));
    }

    void followingTheSystemDisablesTheOptions()
    {
        PageFixture f;
        // Set before the switch is tapped, because turning it on asks for the system's setting and
        // applies dark straight away.
        f.systemDark = true;
        f.tap(QStringLiteral("followSystemSwitch"));
        QVERIFY(f.page->controller().followSystem());
        QVERIFY(f.find<QAbstractButton>(QStringLiteral("followSystemSwitch"))->isChecked());
        QCOMPARE(f.themes()->currentThemeId(), QStringLiteral("dark"));
        // While the system is followed, a tap on an option must leave the current theme alone.
        f.tap(QStringLiteral("themeOption_blue"));
        QCOMPARE(f.themes()->currentThemeId(), QStringLiteral("dark"));
        // The actions still work.
        f.setLocalTime(9, 0);
        // 09:00 lies in the daytime span, so light is applied although the system is dark and
        // still being followed.
        f.tap(QStringLiteral("recommendThemeTile"));
        QCOMPARE(f.themes()->currentThemeId(), QStringLiteral("light"));
        // Turning it off only clears the flag.
        f.tap(QStringLiteral("followSystemTile"));
        QVERIFY(!f.page->controller().followSystem());
        QCOMPARE(f.themes()->currentThemeId(), QStringLiteral("light"));
        f.tap(QStringLiteral("themeOption_blue"));
        QCOMPARE(f.themes()->currentThemeId(), QStringLiteral("blue"));
    }

    void followingADarkSystemWithoutADarkTheme()
    {
        PageFixture f;
        // Starts from brand_a so that ending on light is a real change and not just the initial
        // state.
        f.tap(QStringLiteral("themeOption_brand_a"));
        ThemeRegistry::resetForTesting();
        // The built-in list still contains dark after the reset; leaving it out here creates a
        // registry without a dark theme, for which light is the fallback.
        for (const auto& config : ThemeRegistry::builtInThemes())
            if (config.id() != QStringLiteral("dark"))
                ThemeRegistry::registerTheme(config);
        f.systemDark = true;
        f.page->controller().setFollowSystem(true);
        QCOMPARE(f.themes()->currentThemeId(), QStringLiteral("light"));
    }

    // Light is suggested from 07:00 up to but not including 18:00, dark otherwise. Each limit is
    // tested one minute before and exactly on it.
    void recommendation_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("name");
        QTest::newRow("06:59") << 6 << 59 << "dark" << "Dark";
        QTest::newRow("07:00") << 7 << 0 << "light" << "Light";
        QTest::newRow("17:59") << 17 << 59 << "light" << "Light";
        QTest::newRow("18:00") << 18 << 0 << "dark" << "Dark";
    }
    void recommendation()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, theme);
        QFETCH(QString, name);
        PageFixture f;
        // Blue is neither of the possible suggestions, so both outcomes show as a change.
        f.tap(QStringLiteral("themeOption_blue"));
        f.setLocalTime(hour, minute);
        f.tap(QStringLiteral("recommendThemeTile"));
        QCOMPARE(f.themes()->currentThemeId(), theme);
        // The message carries the display name, "Dark", and not the id "dark".
        QCOMPARE(f.snackText(), QStringLiteral("Đã áp dụng giao diện gợi ý: ") + name);
    }

    void resetDialog_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("resets");
        QTest::newRow("cancel") << "resetThemeCancelButton" << false;
        QTest::newRow("dismiss") << "" << false;
        QTest::newRow("reset") << "resetThemeConfirmButton" << true;
    }
    void resetDialog()
    {
        QFETCH(QString, answer);
        QFETCH(bool, resets);
        PageFixture f;
        // A theme other than the default makes a reset distinguishable from a cancel: light
        // against brand_b.
        f.tap(QStringLiteral("themeOption_brand_b"));
        f.tap(QStringLiteral("resetThemeTile"));
        QDialog* dialog = f.resetDialog();
        QVERIFY(dialog && dialog->isVisible());
        if (answer.isEmpty())
            dialog->reject();  // Escape or a click outside
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(answer), Qt::LeftButton);
        f.settle();
        // Polls because the dialog may be deleted some time after it closes.
        QTRY_VERIFY(!f.resetDialog());
        QCOMPARE(f.themes()->currentThemeId(), resets ? QStringLiteral("light") : QStringLiteral("brand_b"));
        // A reset removes the stored key instead of writing "light" into it; cancelling or
        // dismissing leaves the saved brand_b.
        QCOMPARE(f.prefs->containsKey(QStringLiteral("selected_theme")), !resets);
        QCOMPARE(f.snackText(), resets ? QStringLiteral("Đã khôi phục giao diện mặc định") : QString());
        if (resets) {
            // The snack bar goes after four seconds.
            f.clock.advance(SnackBar::displayDuration);
            f.settle();
            QCOMPARE(f.snackText(), QString());
        }
    }

    void descriptionLineOnlyWhenGiven()
    {
        PageFixture f;
        ThemeRegistry::registerTheme(describedTheme(QStringLiteral("plain"), QString()));
        ThemeRegistry::registerTheme(describedTheme(QStringLiteral("told"), QStringLiteral("Has a line")));
        f.tap(QStringLiteral("themeOption_blue"));  // any change rebuilds the lists
        // The theme itself is listed, so the missing label checked next is due to its empty
        // description alone.
        QVERIFY(f.find(QStringLiteral("themeOption_plain")));
        QVERIFY(!f.find(QStringLiteral("themeOptionDescription_plain")));
        QCOMPARE(f.find<QLabel>(QStringLiteral("themeOptionDescription_told"))->text(), QStringLiteral("Has a line"));
    }

    void themeNames()
    {
        PageFixture f;
        auto& controller = f.page->controller();
        QCOMPARE(controller.themeName(QStringLiteral("high_contrast")), QStringLiteral("High Contrast"));
        // An unknown id gets the name of the light theme rather than an empty text.
        QCOMPARE(controller.themeName(QStringLiteral("unknown")), QStringLiteral("Light"));
        ThemeRegistry::resetForTesting();
        ThemeRegistry::registerTheme(ThemeRegistry::builtInThemes().first());
        // Only one theme is registered now, yet brand_b still has its name: a built-in theme's
        // name does not depend on its registration.
        QCOMPARE(controller.themeName(QStringLiteral("brand_b")), QStringLiteral("Brand B"));
        QCOMPARE(controller.themeName(QStringLiteral("light")), QStringLiteral("Light"));
    }

    void backArrowAsksToClose()
    {
        PageFixture f;
        int closes = 0;
        // Counts emissions, so a click that asked twice to close would fail as well as one that
        // never did.
        connect(f.page.get(), &ThemeSettingsPage::closeRequested, this, [&] { ++closes; });
        f.tap(QStringLiteral("themeSettingsBackButton"));
        QCOMPARE(closes, 1);
    }

    // Saves the page in a light and a dark theme at phone, tablet and desktop sizes, for people
    // to look at (build/<preset>/tests/screenshots).
    void screenshots_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("width");
        // Four themes at three widths give twelve rows, named like "dark-390".
        for (const QString theme : {"light", "dark", "cosmic_purple_dark", "aurora_modern"})
            for (int width : {390, 800, 1280})
                QTest::addRow("%s-%d", qPrintable(theme), width) << theme << width;
    }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(int, width);
        PageFixture f(width, 800);
        // Loading must be finished before changeTheme, because the rows use themes beyond the
        // built-in ones the first test lists.
        brix::testing::wait(createThemeManager(std::make_shared<DirectoryAssetBundle>(QStringLiteral(":/shipped")))
                                ->initialize());
        f.themes()->changeTheme(theme);
        f.settle();
        // Without this check an image could carry one theme's name and show another.
        QCOMPARE(f.themes()->currentThemeId(), theme);
        auto* scroll = f.find<QScrollArea>(QStringLiteral("themeSettingsScroll"));
        QWidget* content = scroll->widget();
        // The whole page: the scroll area as tall as its content.
        const int height = std::max(content->sizeHint().height(), content->heightForWidth(width));
        // heightForWidth gives -1 when the content's height does not depend on its width, and the
        // larger value then falls back to the size hint. With a hint of 1400 and 1650 for the
        // width, the page becomes 1706 high.
        f.page->resize(width, height + 56);
        f.settle();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        const QString file = QStringLiteral("%1/theme_settings_%2_%3.png").arg(dir, theme).arg(width);
        QVERIFY(f.page->grab().save(file));
        // Nothing may be cut off at the right edge: every label fits its width.
        for (QLabel* label : content->findChildren<QLabel*>()) {
            // Hidden labels take no room, wrapping ones grow downwards, and picture labels have no
            // text to cut, so none of these is measured.
            if (!label->isVisible() || label->wordWrap() || label->pixmap().isNull() == false)
                continue;
            // One pixel of tolerance: on a label 200 wide, a text needing 201 passes and one
            // needing 202 fails.
            QVERIFY2(label->sizeHint().width() <= label->width() + 1,
                     qPrintable(label->objectName() + QStringLiteral(" clipped at width ") + QString::number(width)));
        }
    }
};

BRIX_TEST_CLASS(ThemeSettingsPageTest)
#include "theme_settings_page_test.moc"
