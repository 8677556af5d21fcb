// Every dialog and sheet that loads from the back office, opened over the whole application
// while the back office fails those loads in each way: the dialog says the kind of failure,
// never an empty list or developer words in its place.

#include "back_office_tour_support.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"
#include "features/products/presentation/product_forms/product_create_screen.h"
#include "features/products/presentation/product_forms/product_edit_screen.h"
#include "features/products/presentation/screens/product_menu_image_import_screen.h"
#include "features/sales_history/presentation/screens/invoice_detail_screen.h"
#include "features/settings/presentation/menu_config/store_menu_slot_grid.h"
#include "features/settings/presentation/printers/label_print_product_picker.h"
#include "features/toppings_discounts/presentation/widgets/topping_applied_product_picker.h"
#include "platform/async/detach.h"
#include "sales/providers/repository_providers.h"
#include "sales/state/providers/pos_table_providers.h"
#include "test_registry.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace brix;
namespace tour = brix::testing::tour;

namespace {

using namespace std::chrono_literals;

// A photo of a menu, as the import is handed it.
PickedMenuImage menuPhoto()
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return PickedMenuImage{QString(), QStringLiteral("menu.png"), QStringLiteral("image/png"), png};
}

// What the dialogs open with, read from the back office before it fails.
struct DialogRecords {
    ProductDto product;
};

struct TourDialog {
    const char* name;
    const char* objectName;  // the dialog's, found under the window to close it
    std::function<QCoro::Task<>(tour::TourApp&, const DialogRecords&)> open;
    // What it shows instead of the kind's short text with "Thử lại", when it has its own.
    QString ownFailureText = {};
    // A form: its empty fields show their defaults ("0" for a price) beside the failure.
    bool form = false;
};

// Every dialog and sheet that loads from the back office when it opens. The dialogs a screen
// opens after loading for them are on the screens' tour.
const std::vector<TourDialog>& tourDialogs()
{
    static const std::vector<TourDialog> dialogs{
        {"product creation", "productCreateScreen",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showProductCreateScreen(run.app.get(), *run.office->container,
                                                       std::make_shared<tour::NoFileDialog>()));
         },
         {},
         true},
        {"product edit", "productEditScreen",
         [](tour::TourApp& run, const DialogRecords& records) {
             return tour::awaitShown(showProductEditScreen(run.app.get(), *run.office->container, records.product,
                                                     std::make_shared<tour::NoFileDialog>()));
         }},
        {"menu photo import", "menuImportScreen",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showProductMenuImageImportScreen(run.app.get(), *run.office->container, {menuPhoto()}));
         }},
        {"customer creation", "customerCreateScreen",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showCustomerCreateScreen(run.app.get(), *run.office->container, [] {}));
         }},
        {"invoice detail", "invoiceDetailScreen",
         [](tour::TourApp& run, const DialogRecords&) {
             return sales_history::showInvoiceDetailScreen(run.app.get(), *run.office->container, run.app->router(),
                                                           QStringLiteral("1"), 1, QStringLiteral("1"));
         }},
        {"label print product picker", "labelProductPicker",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showLabelPrintProductPicker(run.app.get(), *run.office->container, {}));
         }},
        {"topping applied product picker", "toppingProductPicker",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showToppingAppliedProductPicker(run.app.get(), *run.office->container, {}));
         }},
        {"selling customer picker", "tablePosCustomerPickerDialog",
         [](tour::TourApp& run, const DialogRecords&) {
             return tour::awaitShown(showTablePosCustomerPicker(run.app.get(), std::nullopt,
                                                          tablePosCustomerDirectory(*run.office->container)));
         }},
    };
    return dialogs;
}

// The shown widget of that object name in the application's windows, or null.
QWidget* shownDialog(const char* objectName)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == QLatin1String(objectName))
            return top;
        for (QWidget* w : top->findChildren<QWidget*>(QString::fromLatin1(objectName)))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

// Esc on the dialog, as a person leaves it.
bool leave(const char* objectName)
{
    for (int i = 0; i < 3; ++i) {
        QWidget* dialog = shownDialog(objectName);
        if (!dialog)
            return true;
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && dialog->isAncestorOf(focused) ? focused : dialog, Qt::Key_Escape);
        testing::settle();
        if (auto* box = qobject_cast<QDialog*>(shownDialog(objectName)); box && i == 2)
            box->reject();
    }
    testing::settle();
    return !shownDialog(objectName);
}

using tour::shownWidget;

// The visible button of that text in the application's windows, or null.
QAbstractButton* visibleButton(const QString& text)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text() == text)
                return button;
    }
    return nullptr;
}

bool clickOn(QWidget* widget, QPoint at = {})
{
    if (!widget)
        return false;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    testing::settle();
    return true;
}

// A click on the row of a list shown under `holder` (a view of that name, or one inside it),
// once the list has it.
bool clickListRow(const QString& holder, int row = 0)
{
    QAbstractItemView* view = nullptr;
    const auto listed = [&] {
        view = shownWidget<QAbstractItemView>(holder);
        if (!view)
            if (QWidget* parent = shownWidget(holder))
                for (QAbstractItemView* inner : parent->findChildren<QAbstractItemView*>())
                    if (inner->isVisible())
                        view = inner;
        return view && view->model() && view->model()->rowCount() > row;
    };
    if (!QTest::qWaitFor(listed, 15000))
        return false;
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    return clickOn(view->viewport(), view->visualRect(index).center());
}

bool windowSays(const QString& part)
{
    const QStringList texts = tour::windowTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.contains(part); });
}

// An invoice of the demo shop opened from the sales history, loaded.
bool invoiceOpened(tour::TourApp& run)
{
    async::detach(sales_history::showInvoiceDetailScreen(run.app.get(), *run.office->container, run.app->router(),
                                                         QStringLiteral("1"), 1, QStringLiteral("1")),
                  QStringLiteral("dialog tour"));
    return QTest::qWaitFor([] { auto* edit = shownWidget(QStringLiteral("invoiceDetailEdit")); return edit && edit->isEnabled(); },
                           15000);
}

// The favourite menus page with a menu chosen, its slots taking taps.
bool favouriteMenusShown(tour::TourApp& run)
{
    run.go(QStringLiteral("/home/settings/store-setup/menu-config"));
    return QTest::qWaitFor([] { auto* grid = shownWidget(QStringLiteral("storeMenuGrid")); return grid && grid->isEnabled(); },
                           15000);
}

// A tap on the favourite menu's first slot (filled or "+", either opens the picker), again
// until the picker's products are asked for: the slots take taps once the menu's items came.
bool tapSlot(tour::TourApp& run)
{
    const auto asked = [&run] {
        return run.office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos")).size();
    };
    const qsizetype before = asked();
    return QTest::qWaitFor([&] {
        auto* grid = qobject_cast<StoreMenuSlotGrid*>(shownWidget(QStringLiteral("storeMenuGrid")));
        if (!grid)
            return false;
        clickOn(grid->viewport(), grid->slotRect(0).center());
        return QTest::qWaitFor([&] { return asked() > before; }, 1000);
    }, 15000);
}

// The selling screen with a table of the first area chosen, its products shown.
bool sellingWithATable(tour::TourApp& run)
{
    run.go(QStringLiteral("/table-pos"));
    // The tables tab, clicked until its first area's tables show.
    const bool tables = QTest::qWaitFor([] {
        if (shownWidget(QStringLiteral("areaTablesView_1")))
            return true;
        if (auto* tabs = shownWidget<QTabBar>(QStringLiteral("mainTabs")); tabs && tabs->count() > 0)
            clickOn(tabs, tabs->tabRect(0).center());
        return false;
    }, 15000);
    if (!tables || !clickListRow(QStringLiteral("areaTablesView_1")))
        return false;
    return QTest::qWaitFor([] {
        QWidget* grid = shownWidget(QStringLiteral("productsGrid"));
        if (!grid)
            return false;
        for (QAbstractItemView* view : grid->findChildren<QAbstractItemView*>())
            if (view->isVisible() && view->model() && view->model()->rowCount() > 0)
                return true;
        return false;
    }, 15000);
}

// A dialog opened on its screen as a person opens it, its own loads failing alone.
struct OpenedDialog {
    const char* name;
    const char* objectName;  // the dialog's (or the screen's that says the failure)
    QList<QPair<QString, QString>> failing;  // method and route of its loads
    std::function<bool(tour::TourApp&)> reach;  // the screen it opens on, loaded
    std::function<bool(tour::TourApp&)> open;   // the click that opens it
    // What it shows instead of the kind's short text with "Thử lại", when it has its own.
    std::function<QString(int kind)> ownFailureText;
    // Once the back office heals: what a person does to load again, and what then shows.
    std::function<bool(tour::TourApp&)> again;
    std::function<bool()> loaded;
    bool onPage = false;  // said on its screen, the dialog not opened
    // Where its screen says the same words for its own load: the dialog's own saying.
    std::function<bool()> saidInside = {};
};

bool pressRetry(tour::TourApp&)
{
    return clickOn(visibleButton(QStringLiteral("Thử lại")));
}

// "Thử lại" where the picker says its failure, or else the slot tapped again.
bool retryOrTapSlot(tour::TourApp& run)
{
    if (QAbstractButton* retry = visibleButton(QStringLiteral("Thử lại")))
        return clickOn(retry);
    return tapSlot(run);
}

// What the tour of the dialogs opened on their screens finds and leaves for now.
const std::vector<tour::KnownFault>& openedDialogFaults()
{
    static const std::vector<tour::KnownFault> faults{};
    return faults;
}

const std::vector<OpenedDialog>& openedDialogs()
{
    static const std::vector<OpenedDialog> dialogs{
        {"favourite menu item picker, its products", "menuItemPicker",
         {{QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos")}},
         favouriteMenusShown, tapSlot, {}, retryOrTapSlot,
         [] { return shownWidget(QStringLiteral("menuItemPicker")) && windowSays(QStringLiteral("Bạc xỉu")); },
         true},
        {"favourite menu item picker, its discounts", "menuItemPicker",
         {{QStringLiteral("GET"), QStringLiteral("/api/discount/active")}},
         [](tour::TourApp& run) {
             run.office->container->invalidate(posDiscountsProvider);
             return favouriteMenusShown(run);
         },
         tapSlot, {}, retryOrTapSlot,
         [] { return shownWidget(QStringLiteral("menuItemPicker")) != nullptr; },
         true},
        {"selling product detail, its discounts", "productDetailDialog",
         {{QStringLiteral("GET"), QStringLiteral("/api/discount/active")}},
         sellingWithATable,
         [](tour::TourApp& run) {
             // Not read yet, as on a selling screen opened while the back office was away.
             run.office->container->invalidate(posDiscountsProvider);
             return clickListRow(QStringLiteral("productsGrid"));
         },
         {}, [](tour::TourApp&) { return clickOn(shownWidget(QStringLiteral("productDetailDiscountRetry"))); },
         [] { return shownWidget(QStringLiteral("productDetailDialog")) && !shownWidget(QStringLiteral("productDetailDiscountRetry"))
                  && !shownWidget(QStringLiteral("productDetailDiscountProgress")); },
         false,
         [] { return shownWidget(QStringLiteral("productDetailDiscountRetry")) != nullptr; }},
        {"menu photo import, its units", "menuImportScreen",
         {{QStringLiteral("POST"), QStringLiteral("/api/catalog/product-unit/search")}},
         [](tour::TourApp& run) { return run.app->router()->location() == tour::kQuietPage; },
         [](tour::TourApp& run) {
             async::detach(tour::awaitShown(showProductMenuImageImportScreen(run.app.get(), *run.office->container,
                                                                             {menuPhoto()})),
                           QStringLiteral("dialog tour"));
             return QTest::qWaitFor([] { return shownWidget(QStringLiteral("menuImportScreen")) != nullptr; }, 5000);
         },
         {}, [](tour::TourApp&) { return clickOn(shownWidget(QStringLiteral("menuImportUnitsRetry"))); },
         [] {
             auto* screen = qobject_cast<ProductMenuImageImportScreen*>(shownWidget(QStringLiteral("menuImportScreen")));
             return screen && !screen->controller().loadingUnits() && !screen->controller().unitsError()
                    && !screen->controller().units().isEmpty();
         }},
        {"invoice detail from a customer", "invoiceDetailScreen",
         {{QStringLiteral("GET"), QStringLiteral("/api/invoice/:id")}},
         [](tour::TourApp& run) {
             run.go(QStringLiteral("/customers/all/KH001"));
             QTabBar* tabs = nullptr;
             if (!QTest::qWaitFor([&] { return (tabs = shownWidget<QTabBar>(QStringLiteral("customerDetailTabs"))); }, 15000))
                 return false;
             clickOn(tabs, tabs->tabRect(1).center());
             QAbstractItemView* rows = nullptr;
             return QTest::qWaitFor([&] {
                 rows = shownWidget<QAbstractItemView>(QStringLiteral("customerInvoicesTableRows"));
                 return rows && rows->model() && rows->model()->rowCount() > 0;
             }, 15000);
         },
         [](tour::TourApp&) { return clickListRow(QStringLiteral("customerInvoicesTableRows")); },
         {}, pressRetry,
         [] { auto* edit = shownWidget(QStringLiteral("invoiceDetailEdit")); return edit && edit->isEnabled(); }},
        {"invoice detail from a report's lookup", "invoiceDetailScreen",
         {{QStringLiteral("GET"), QStringLiteral("/api/invoice/:id")}},
         [](tour::TourApp& run) {
             // A year of payments, its lookup tab: the invoices of the year, by day.
             run.go(QStringLiteral("/reports/payment-methods?from=2026-01-01&to=2026-12-31"));
             QTabBar* tabs = nullptr;
             if (!QTest::qWaitFor([&] { return (tabs = shownWidget<QTabBar>(QStringLiteral("reportTabs"))) && tabs->count() > 1; },
                                  15000))
                 return false;
             clickOn(tabs, tabs->tabRect(1).center());
             return QTest::qWaitFor([] {
                 auto* rows = shownWidget<QAbstractItemView>(QStringLiteral("reportLookupList"));
                 return rows && rows->model() && rows->model()->rowCount() > 1;
             }, 15000);
         },
         // The first row is the day's heading; the invoices follow it.
         [](tour::TourApp&) { return clickListRow(QStringLiteral("reportLookupList"), 1); },
         {}, pressRetry,
         [] { auto* edit = shownWidget(QStringLiteral("invoiceDetailEdit")); return edit && edit->isEnabled(); }},
        {"invoice edit loaded into the selling screen", "tablePosScreen",
         {{QStringLiteral("GET"), QStringLiteral("/api/invoice/:id")}},
         invoiceOpened,
         [](tour::TourApp&) { return clickOn(shownWidget(QStringLiteral("invoiceDetailEdit"))); },
         [](int) { return QStringLiteral("Không thể mở hóa đơn để sửa."); },
         [](tour::TourApp& run) {
             return invoiceOpened(run) && clickOn(shownWidget(QStringLiteral("invoiceDetailEdit")));
         },
         [] { return shownWidget(QStringLiteral("orderSummaryEditSaveButton")) != nullptr; },
         true},
    };
    return dialogs;
}

}  // namespace

class BackOfficeDialogTourTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tour::TourApp> m_failing;
    int m_failingKind = -1;
    DialogRecords m_records;
    std::unique_ptr<tour::TourApp> m_healthy;
    int m_healthyKind = -1;

    static std::chrono::milliseconds clientTimeoutFor(int failure)
    {
        return failure == tour::kTimeOutCase ? tour::kTourTimeout : tour::kGenerousTimeout;
    }

    // Shared by the rows of one kind: signed in, synchronised, the records the dialogs open
    // with read, then every request failing that way.
    tour::TourApp* failingApp(int failure)
    {
        if (m_failingKind == failure)
            return m_failing.get();
        m_failing.reset();
        m_failingKind = -1;
        auto run = std::make_unique<tour::TourApp>(true, tour::kGenerousTimeout);
        if (!run->startSynchronised(tour::kGenerousTimeout))
            return nullptr;
        const auto products = run->office->container->read(productRemoteDataSourceProvider);
        const auto found =
            testing::wait(products->searchProductsCatalog(QStringLiteral("1"), 1001, 1, QStringLiteral("Bạc xỉu")));
        if (found.isEmpty())
            return nullptr;
        m_records.product = found.first();
        if (clientTimeoutFor(failure) != run->timeout) {
            run->timeout = clientTimeoutFor(failure);
            run->office->container->invalidate(apiClientRegistryProvider);
            testing::settle();
        }
        if (tour::isShapeKind(failure))
            run->stopSynchronisation();
        run->office->server->fail(tour::tourFailure(failure, run->timeout, true), testing::FakeBackOffice::Always);
        m_failing = std::move(run);
        m_failingKind = failure;
        return m_failing.get();
    }

    // Shared by the rows of one kind: signed in, synchronised, the back office answering;
    // each row fails only its dialog's loads.
    tour::TourApp* healthyApp(int failure)
    {
        if (m_healthyKind == failure)
            return m_healthy.get();
        m_failing.reset();
        m_failingKind = -1;
        m_healthy.reset();
        m_healthyKind = -1;
        auto run = std::make_unique<tour::TourApp>(true, tour::kGenerousTimeout);
        if (!run->startSynchronised(clientTimeoutFor(failure)))
            return nullptr;
        if (tour::isShapeKind(failure))
            run->stopSynchronisation();
        m_healthy = std::move(run);
        m_healthyKind = failure;
        return m_healthy.get();
    }

private slots:
    void cleanupTestCase()
    {
        m_failing.reset();
        m_healthy.reset();
    }

    // Each dialog, every request failing in each way, says the failure as a failure.
    void everyDialogSaysAFailedLoad_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("failure");
        for (int f = 0; f < tour::kTourKindCount; ++f)
            for (int d = 0; d < int(tourDialogs().size()); ++d)
                QTest::newRow(qPrintable(tour::tourKindName(f) + QStringLiteral(": ") +
                                         QString::fromLatin1(tourDialogs()[d].name)))
                    << d << f;
    }
    void everyDialogSaysAFailedLoad()
    {
        QFETCH(int, dialog);
        QFETCH(int, failure);
        const TourDialog& stop = tourDialogs()[dialog];
        tour::TourApp* run = failingApp(failure);
        QVERIFY(run);
        run->go(tour::kQuietPage);
        tour::reshapedAnswers() = 0;
        async::detach(stop.open(*run, m_records), QStringLiteral("dialog tour"));
        QVERIFY2(QTest::qWaitFor([&] { return shownDialog(stop.objectName) != nullptr; }, 5000), "it does not open");

        const auto shown = [&] {
            return tour::brokenRules(tour::windowTexts(), failure, stop.ownFailureText, stop.form).isEmpty();
        };
        // An answer of another shape reaches only a screen whose answers hold a list of records
        // (or a record holding lists).
        if (tour::isShapeKind(failure) && !QTest::qWaitFor(shown, 1500) && tour::reshapedAnswers() == 0) {
            QVERIFY2(leave(stop.objectName), "Esc does not close it");
            QSKIP("its answers hold no list of records");
        }
        const auto late = (failure == tour::kTimeOutCase ? run->timeout * 3 : 0ms) + 15s;
        (void)QTest::qWaitFor(shown, int(late.count()));
        QTest::qWait(100);
        const QStringList texts = tour::windowTexts();
        const QStringList broken = tour::brokenRules(texts, failure, stop.ownFailureText, stop.form);
        const bool left = leave(stop.objectName);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; ")) + QStringLiteral("\n  shown: ") +
                                              texts.join(QStringLiteral(" | "))));
        QVERIFY2(left, "Esc does not close it");
    }

    // Each dialog opened on its screen by a click, only its own loads failing in each way,
    // says the failure; once the back office heals, a person loads it again.
    void everyDialogOpenedOnItsScreenSaysItsFailedLoad_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("failure");
        for (int f = 0; f < tour::kTourKindCount; ++f)
            for (int d = 0; d < int(openedDialogs().size()); ++d)
                QTest::newRow(qPrintable(tour::tourKindName(f) + QStringLiteral(": ") +
                                         QString::fromLatin1(openedDialogs()[d].name)))
                    << d << f;
    }
    void everyDialogOpenedOnItsScreenSaysItsFailedLoad()
    {
        QFETCH(int, dialog);
        QFETCH(int, failure);
        const OpenedDialog& stop = openedDialogs()[dialog];
        m_failing.reset();
        m_failingKind = -1;
        tour::TourApp* run = healthyApp(failure);
        QVERIFY(run);
        auto& server = *run->office->server;
        server.clearFailures();
        run->go(tour::kQuietPage);
        const auto failLoads = [&] {
            for (const auto& [method, route] : stop.failing)
                server.fail(method, route, tour::tourFailure(failure, run->timeout, true), testing::FakeBackOffice::Always);
        };
        QVERIFY2(stop.reach(*run), "its screen does not load");
        tour::reshapedAnswers() = 0;
        failLoads();
        QVERIFY2(stop.open(*run), "it cannot be opened");
        const QString own = stop.ownFailureText ? stop.ownFailureText(failure) : QString();
        const auto shown = [&] {
            return (stop.onPage || shownDialog(stop.objectName)) && (!stop.saidInside || stop.saidInside()) &&
                   tour::brokenRules(tour::windowTexts(), failure, own, true).isEmpty();
        };
        const auto late = (failure == tour::kTimeOutCase ? run->timeout * 3 : 0ms) + 15s;
        if (tour::isShapeKind(failure) && !QTest::qWaitFor(shown, 3000) && tour::reshapedAnswers() == 0) {
            server.clearFailures();
            if (!stop.onPage)
                leave(stop.objectName);
            run->go(tour::kQuietPage);
            QSKIP("its answers hold no list of records");
        }
        const tour::KnownFault* known = tour::knownFault(openedDialogFaults(), QString::fromLatin1(stop.name), failure);
        (void)QTest::qWaitFor(shown, known ? 5000 : int(late.count()));
        QTest::qWait(100);
        const QStringList texts = tour::windowTexts();
        QStringList broken = tour::brokenRules(texts, failure, own, true);
        if (stop.saidInside && !stop.saidInside())
            broken << QStringLiteral("the dialog itself says nothing");
        server.clearFailures();
        const bool again =
            broken.isEmpty() && stop.again(*run) && QTest::qWaitFor(stop.loaded, known ? 5000 : 15000);
        const QStringList after = tour::windowTexts();

        for (const char* dialog : {"menuItemPicker", "productDetailDialog", "invoiceDetailScreen", "menuImportScreen"})
            leave(dialog);
        run->go(tour::kQuietPage);
        if (known)
            QEXPECT_FAIL("", known->why, Continue);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; ")) + QStringLiteral("\n  shown: ") +
                                              texts.join(QStringLiteral(" | "))));
        if (known)
            QEXPECT_FAIL("", known->why, Continue);
        QVERIFY2(again, qPrintable(QStringLiteral("it does not load once the back office heals\n  shown: ") +
                                   after.join(QStringLiteral(" | "))));
    }
};

BRIX_TEST_CLASS(BackOfficeDialogTourTest)
#include "back_office_dialog_tour_test.moc"
