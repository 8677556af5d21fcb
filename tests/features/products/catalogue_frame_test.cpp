/*
 * Checks the frame around the catalogue pages, from single widgets up to whole screens. The
 * earlier tests build a frame, a scaffold or a wrapped form directly and measure geometry,
 * visibility and focus; the last two run the real screens in a CatalogueRouterWindow over a
 * signed-in back office and follow the router's location. Layout and deferred deletion happen in
 * the event loop, so settleCatalogueFrame() stands between a change and the reads that depend on
 * it. Screens that may need longer after a click are polled with QTRY_VERIFY.
 */
#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/catalogue/catalogue_page_frame.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/theme_registry.h"
#include "features/products/presentation/screens/products_screens.h"
#include "features/products/presentation/shared/products_viewport.h"
#include "features/products/presentation/shared/widgets/products_page_shell.h"
#include "platform/routing/router.h"
#include "signed_in_back_office.h"
#include "test_registry.h"
#include "typing.h"

#include "catalogue_router_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace brix;
using brix::testing::CatalogueRouterWindow;
using brix::testing::SignedInBackOffice;
using brix::testing::settleCatalogueFrame;

class CatalogueFrameTest : public QObject {
    Q_OBJECT
private slots:
    void deviceClassBySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("device");
        // A width of 1200 is enough for desktop whatever the height, even 300. Below that the
        // shorter side decides: 1199 x 500 is still a tablet, 1199 x 499 a phone, and 900 x 500
        // shows that the limit of 500 holds for the height just as for the width.
        QTest::newRow("1200 x 800 desktop") << QSize(1200, 800) << int(ProductsDeviceType::desktop);
        QTest::newRow("1200 x 300 desktop") << QSize(1200, 300) << int(ProductsDeviceType::desktop);
        QTest::newRow("1199 x 500 tablet") << QSize(1199, 500) << int(ProductsDeviceType::tablet);
        QTest::newRow("1199 x 499 phone") << QSize(1199, 499) << int(ProductsDeviceType::mobile);
        QTest::newRow("400 x 900 phone") << QSize(400, 900) << int(ProductsDeviceType::mobile);
        QTest::newRow("turned to a 500 side: tablet") << QSize(900, 500) << int(ProductsDeviceType::tablet);
    }
    void deviceClassBySize()
    {
        QFETCH(QSize, size);
        QFETCH(int, device);
        QCOMPARE(int(ProductsViewport::fromSize(size)), device);
        QWidget window;
        window.resize(size);
        // The child keeps a small default size of its own, so of() can give the desktop and tablet
        // classes only by measuring the window around it. The window need not be shown for that.
        auto* child = new QWidget(&window);
        QCOMPARE(int(ProductsViewport::of(child)), device);
    }

    void pageFrameCentresItsContent_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("content");
        // The left edge is half of what the content leaves over: (1600 - 1124) / 2 = 238, (1200 -
        // 1124) / 2 = 38 and (1024 - 920) / 2 = 52. The narrow tablet keeps 20 on each side, 800 -
        // 2 * 20 = 760, and the phone uses its full width. The height is passed through in each
        // row.
        QTest::newRow("wide desktop") << QSize(1600, 800) << QRect(238, 0, 1124, 800);
        QTest::newRow("desktop under the cap") << QSize(1200, 800) << QRect(38, 0, 1124, 800);
        QTest::newRow("tablet") << QSize(1024, 768) << QRect(52, 0, 920, 768);
        QTest::newRow("narrow tablet") << QSize(800, 600) << QRect(20, 0, 760, 600);
        QTest::newRow("phone") << QSize(400, 860) << QRect(0, 0, 400, 860);
    }
    void pageFrameCentresItsContent()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, content);
        auto* child = new QWidget;
        ProductsPageFrame frame(child);
        frame.resize(size);
        frame.show();
        settleCatalogueFrame();
        // geometry() is relative to the child's parent, so the expected x is the margin inside the
        // frame and does not depend on where the window lies on the desktop.
        QCOMPARE(child->geometry(), content);
    }

    void pageShell_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("withBack");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QSize desktop(1366, 800), phone(400, 860);
        // A hint made only of spaces counts as no hint, so the search field stays hidden. At
        // desktop width the add action is the button with text, not the icon.
        QTest::newRow("blank hint, no search") << desktop << "Topping" << "   " << true
            << QStringList{"catalogueBackButton", "catalogueTitle", "catalogueAddButton"}
            << QStringList{"catalogueSearchField", "catalogueAddIconButton"};
        // The empty title hides its label, and the back button is hidden because the test sets no
        // onBack.
        QTest::newRow("no back") << desktop << "" << "Tìm" << false
            << QStringList{"catalogueAddButton", "catalogueSearchField"}
            << QStringList{"catalogueBackButton", "catalogueTitle", "catalogueAddIconButton"};
        // The title is given with spaces around it; the test expects the label to read "Khách
        // hàng" without them.
        QTest::newRow("phone: the add action is an icon") << phone << "  Khách hàng " << "Tìm" << true
            << QStringList{"catalogueBackButton", "catalogueTitle", "catalogueAddIconButton", "catalogueSearchField"}
            << QStringList{"catalogueAddButton"};
    }
    void pageShell()
    {
        QFETCH(QSize, size);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        QFETCH(bool, withBack);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        int backs = 0;
        int adds = 0;
        CataloguePageScaffold::Config config;
        config.title = title;
        config.searchHint = hint;
        config.addLabel = QStringLiteral("Thêm sản phẩm");
        // Whether onBack is set decides if the back button shows, so it is assigned only in the
        // rows that expect the button.
        if (withBack)
            config.onBack = [&] { ++backs; };
        config.onAdd = [&] { ++adds; };
        ProductsCatalogPageScaffold shell(config);
        shell.resize(size);
        shell.show();
        settleCatalogueFrame();
        for (const QString& name : shown)
            QVERIFY2(shell.findChild<QWidget*>(name)->isVisible(), qPrintable(name));
        // Hidden parts are still children of the shell and are merely not visible. The check calls
        // isVisible() on what findChild returns, so a scaffold that left them out altogether would
        // need a different test.
        for (const QString& name : hidden)
            QVERIFY2(!shell.findChild<QWidget*>(name)->isVisible(), qPrintable(name));

        // The data uses widths of 1366 and 400 only, so comparing with 500 is enough to tell the
        // phone row from the desktop rows.
        auto* add = shell.findChild<QAbstractButton*>(size.width() < 500 ? "catalogueAddIconButton" : "catalogueAddButton");
        if (size.width() < 500) {
            // The icon has no text, so the label moves to the tooltip, where it still says what
            // the button does.
            QCOMPARE(add->toolTip(), QStringLiteral("Thêm sản phẩm"));
            QVERIFY(add->text().isEmpty());
            QCOMPARE(shell.findChild<QLabel*>("catalogueTitle")->text(), QStringLiteral("Khách hàng"));
        } else {
            QCOMPARE(add->text(), QStringLiteral("Thêm sản phẩm"));
            // The add button keeps to the right end of the header.
            QWidget* header = add->parentWidget();
            // QRect::right() is the last pixel inside the rectangle, left + width - 1. In a header
            // 1000 wide, a button flush with the right end therefore has its right() at 999.
            QCOMPARE(add->geometry().right(), header->width() - 1);
        }
        // The counters show that one click runs its callback exactly once, and that the callback
        // belongs to the button that is visible at this size.
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(adds, 1);
        if (withBack) {
            QTest::mouseClick(shell.findChild<QAbstractButton*>("catalogueBackButton"), Qt::LeftButton);
            QCOMPARE(backs, 1);
        }
    }

    void tappingTheBodyDismissesTheKeyboard()
    {
        auto* body = new QPushButton(QStringLiteral("row"));
        int taps = 0;
        connect(body, &QPushButton::clicked, this, [&] { ++taps; });
        CataloguePageScaffold::Config config;
        config.body = body;
        config.searchHint = QStringLiteral("Tìm");
        config.onAdd = [] {};
        config.addLabel = QStringLiteral("Thêm");
        ProductsCatalogPageScaffold shell(config);
        shell.resize(800, 600);
        shell.show();
        shell.activateWindow();
        // hasFocus() is true only in the active window. Without this wait the focus checks could
        // fail for reasons that have nothing to do with the scaffold.
        QVERIFY(QTest::qWaitForWindowActive(&shell));
        settleCatalogueFrame();
        QVERIFY(brix::testing::clickInto(shell.searchField()));
        QVERIFY(shell.searchField()->hasFocus());
        // One click has to do two things: take the focus from the search field and still reach the
        // button underneath. A wrapper that swallowed the press would leave taps at 0.
        QTest::mouseClick(body, Qt::LeftButton);
        QVERIFY(!shell.searchField()->hasFocus());
        QCOMPARE(taps, 1);
    }

    // Inside the "tap outside closes the keyboard" wrapper a click into a field still gives
    // it the focus; a press on anything else takes the focus from the field.
    void aClickIntoAWrappedFieldKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("line edit") << "line";
        QTest::newRow("multi-line text") << "text";
        QTest::newRow("spin box") << "spin";
    }
    void aClickIntoAWrappedFieldKeepsTheFocus()
    {
        QFETCH(QString, field);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* body = new QWidget(&window);
        auto* fields = new QVBoxLayout(body);
        auto* line = new QLineEdit(body);
        auto* text = new QPlainTextEdit(body);
        auto* spin = new QSpinBox(body);
        auto* label = new QLabel(QStringLiteral("Tên khách hàng"), body);
        // The fields and the label share one wrapped body, so a click into a field and a click
        // beside it both pass through the same wrapper.
        for (QWidget* w : std::initializer_list<QWidget*>{line, text, spin, label})
            fields->addWidget(w);
        column->addWidget(wrapCatalogueTapToDismissKeyboard(body));
        window.resize(600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* target = field == QLatin1String("line") ? static_cast<QWidget*>(line)
                          : field == QLatin1String("text") ? static_cast<QWidget*>(text)
                                                           : static_cast<QWidget*>(spin);
        // "12" suits all three fields, as it lies within a spin box's default range of 0 to 99.
        // Typed text that arrives complete shows that the field kept the focus after the click.
        QVERIFY(brix::testing::clickAndType(target, QStringLiteral("12")));
        const QString typed = field == QLatin1String("line") ? line->text()
                              : field == QLatin1String("text") ? text->toPlainText()
                                                               : spin->text();
        QCOMPARE(typed, QStringLiteral("12"));
        // The click goes to the native window at the label's position, not straight to the label,
        // so Qt picks the receiving widget just as it does for a real press. The label's centre is
        // mapped to window coordinates for that.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, label->mapTo(&window, label->rect().center()));
        QVERIFY(!target->hasFocus());
        // A compound field can hold the focus in an inner widget, so the target's own hasFocus()
        // is not enough: the focus must not sit in one of its children either. No focus widget at
        // all is a pass.
        QVERIFY(!QApplication::focusWidget() || !target->isAncestorOf(QApplication::focusWidget()));
    }

    void pageTextStaysLegibleOnTheGreyInDarkThemes()
    {
        ThemeRegistry::initialize();
        for (const QString id : {"light", "dark"}) {
            const auto config = ThemeRegistry::getThemeByStringId(id);
            QVERIFY(config);
            const AppColors colors = AppThemeData(config->themeData()).colors();
            // The page background is one constant for both themes while the theme's colours
            // change, so a dark theme's light text could vanish on it. The ink functions take the
            // background and the theme's colours, and both results must reach a contrast of 4.5.
            QVERIFY2(contrastRatio(catalogueInkOn(kCataloguePageBackground, colors), kCataloguePageBackground) >= 4.5,
                     qPrintable(id));
            QVERIFY2(contrastRatio(catalogueSecondaryInkOn(kCataloguePageBackground, colors), kCataloguePageBackground) >= 4.5,
                     qPrintable(id));
        }
    }

    void theDeviceClassPicksTheScreenOnEveryResize()
    {
        SignedInBackOffice office;
        office.signIn();
        // 1024 x 768 lies below the desktop width, so "/products" shows the hub with its heading
        // and no split layout.
        CatalogueRouterWindow w(*office.container, QSize(1024, 768), QStringLiteral("/products"));
        QVERIFY(w.visible("productsMenuScreen"));
        QVERIFY(w.visible("catalogueHubHeading"));
        QVERIFY(!w.visible("desktopProductsSplitLayout"));

        // Past 1200: the split layout with the all-products section and the list.
        w.resize(QSize(1366, 800));
        // Only the window grows here; nothing navigates. The screen at "/products" has to swap its
        // own content, and the list opens on the section with all products.
        auto* split = w.visible<DesktopProductsSplitLayout>("desktopProductsSplitLayout");
        QVERIFY(split);
        QCOMPARE(split->section(), DesktopProductsSection::all);
        QVERIFY(w.visible("productsMenuAll")->property("selected").toBool());
        QVERIFY(!w.visible("productsMenuToppings")->property("selected").toBool());
        auto* list = w.visible<ProductListScreen>("productListScreen");
        // The list stands beside the menu instead of being pushed over it, so there is nothing to
        // go back to. After the push further down the same screen type does show the button.
        QVERIFY(list && !list->showsBackButton());
        QVERIFY(!w.visible("productsMenuScreen"));

        // Back below: the hub again, at "/products"; a phone has no heading.
        w.resize(QSize(400, 860));
        QVERIFY(w.visible("productsMenuScreen"));
        QVERIFY(!w.visible("catalogueHubHeading"));
        QVERIFY(!w.visible("desktopProductsSplitLayout"));
        // Resizing back and forth must leave the router where it was, otherwise a window drag
        // would change the location.
        QCOMPARE(w.router->location(), QStringLiteral("/products"));

        // A hub row pushes its list; back returns to the hub.
        QTest::mouseClick(w.visible<QAbstractButton>("productsHubAll"), Qt::LeftButton);
        settleCatalogueFrame();
        QTRY_VERIFY(w.visible("productListScreen"));
        QCOMPARE(w.router->location(), QStringLiteral("/products/all"));
        QVERIFY(w.visible<ProductListScreen>("productListScreen")->showsBackButton());
        QTest::mouseClick(w.visible<QAbstractButton>("catalogueBackButton"), Qt::LeftButton);
        settleCatalogueFrame();
        QTRY_VERIFY(w.visible("productsMenuScreen"));
        QCOMPARE(w.router->location(), QStringLiteral("/products"));
    }

    void sideMenuTilesReplaceTheLocation()
    {
        SignedInBackOffice office;
        office.signIn();
        CatalogueRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/products/all"));
        QTest::mouseClick(w.visible<QAbstractButton>("productsMenuToppings"), Qt::LeftButton);
        settleCatalogueFrame();
        QTRY_VERIFY(w.visible("toppingsPage"));
        // A push would leave "/products/all" underneath, and a back step would then walk through
        // each tile clicked before.
        QVERIFY(!w.router->canPop());  // replaced, no history entry
        w.router->go(QStringLiteral("/products/all"));
        settleCatalogueFrame();
        // The tile of the section already showing is clicked: the location stays the same and
        // again no history entry may appear.
        QTest::mouseClick(w.visible<QAbstractButton>("productsMenuAll"), Qt::LeftButton);
        settleCatalogueFrame();
        QTRY_VERIFY(w.visible("productListScreen"));
        QCOMPARE(w.router->location(), QStringLiteral("/products/all"));
        QVERIFY(!w.router->canPop());
    }
};

// Registers the class with the test runner; moc's output follows because the class is declared in
// this .cpp file.
BRIX_TEST_CLASS(CatalogueFrameTest)
#include "catalogue_frame_test.moc"
