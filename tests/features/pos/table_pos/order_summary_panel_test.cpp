/*
 * Runs the order summary panel in a real window against a fake back office and checks what a
 * cashier would read and click. A test goes through the same steps: the session is signed in and
 * the controller made, showPanel builds the panel and waits for its first VAT answer, addLines
 * fills the order, then labels, rows and totals are compared. The controller, office, window and
 * panel are shared through the fixture, so session values, server failures and the tables setting
 * have to be in place before showPanel. The amounts expected across the tests come from the same
 * two order lines.
 */
#include "core/account/session_providers.h"
#include "sales/providers/sales_data_providers.h"
#include "features/pos/presentation/table_pos/order_summary_lines_view.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "json_text.h"
#include "load_failure_cases.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_screen_support.h"
#include "table_pos_test_support.h"
#include "test_registry.h"
#include "typing.h"
#include "order_panel_fixture.h"
#include "pos_order_lines.h"

#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

// The same path is used to count requests and to make them fail, so both act on the panel's own
// VAT call.
const char* const kPanelVatPath = "/api/config/by-param-name/SP_SELL_VAT_VALUE";

// The quantity is a double because a line can hold a fraction, such as the 1.5 in addLines.
PosOrderItem panelLine(const QString& id, const QString& name, double price, double quantity = 1)
{
    return brix::testing::numberedOrderLine(id, name, QStringLiteral("Lớn"), price, quantity);
}

using brix::testing::tablePosSpinUntil;

}  // namespace

// QObject has to stay the first base, as moc requires with multiple inheritance.
class OrderSummaryPanelTest : public QObject, private brix::testing::OrderPanelFixture {
    Q_OBJECT

    template <class T = QWidget>
    T* find(const char* name) const
    {
        // Searches the whole tree below the panel, hidden widgets included, and gives null when
        // the name or the type does not match. The panel must exist already.
        return panel->findChild<T*>(QString::fromLatin1(name));
    }
    // A missing label gives a text with its name, so the comparison fails readably instead of
    // dereferencing null.
    QString text(const char* name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }
    // Counts the requests that were answered with a failure too, not just the successful ones.
    int vatRequests() const { return office.server->requests(QStringLiteral("GET"), QString::fromLatin1(kPanelVatPath)).size(); }

    // Call it before showPanel: the percent saved here is what the panel falls back on when its
    // refresh fails. A second call replaces the parameters that start() saved.
    void signIn(const char* systemParameters)
    {
        AccountConfigUpdate values;
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        values.systemParameters = brix::testing::parseJson(systemParameters);
        chooseStore(values);
    }

    // The panel at the right of a window of this size, shown, its first VAT refresh done.
    void showPanel(QSize size, bool waitForVat = true)
    {
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("orderSummaryTestWindow"));
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addStretch(1);
        // The window is the parent and owns the panel, so the pointer is good only as long as this
        // window lives.
        panel = new OrderSummaryPanel(*controller, window.get());
        row->addWidget(panel);
        // Attached before the window is shown and before events are processed, so an answer
        // arriving in either step is counted.
        QSignalSpy refreshed(panel, &OrderSummaryPanel::sellVatRefreshed);
        window->resize(size);
        window->show();
        if (waitForVat)
            QVERIFY(tablePosSpinUntil([&] { return refreshed.count() > 0; }));
        // Lets pending layout and updates finish, since tests read geometry and visibility right
        // after this returns.
        brix::testing::settle();
    }

    // Puts two lines on table 1, with a subtotal of 177.500 and 167.500 after the line discount.
    // Every expected amount in this class builds on these numbers, so a changed price or quantity
    // changes them all.
    void addLines()
    {
        run(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                            PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        // The topping is charged per unit: (50.000 + 5.000) x 2 = 110.000.
        PosOrderItem first = panelLine(QStringLiteral("101"), QStringLiteral("Cà phê sữa đá"), 50000, 2);
        first.toppings = {{QStringLiteral("o1"), QStringLiteral("Thêm"), QStringLiteral("Trân châu"), 5000, 1}};
        // Taken once for the whole line, not per unit: the order's discount shows 10.000 although
        // the quantity is 2.
        first.discount = 10000;
        first.description = QStringLiteral("Ít đường, nhiều đá");
        run(controller->handleProductAdded(first));
        run(controller->handleProductAdded(
            panelLine(QStringLiteral("102"), QStringLiteral("Trà đào cam sả"), 45000, 1.5)));
        brix::testing::settle();
    }

    // The order matters: the office must run before a session can be saved, and the session is
    // saved before the controller is made. Overrides can be given only here, so a test needing
    // others has to start again.
    void start(std::vector<Override> overrides = {})
    {
        QVERIFY(office.start(std::move(overrides)));
        signIn("{\"SP_SELL_VAT_OPTION\": \"1\", \"SP_SELL_VAT_VALUE\": \"10\"}");
        makeController();
    }

private slots:
    void init() { start(); }
    void cleanup() { closePanel(); }

    // The session holds 10 and the server answers 8, so the percent shown tells which source won.
    void vatIsReadFromTheSessionThenOnceFromTheBackOffice()
    {
        showPanel({1366, 800});
        // The session says 10 %, the store's record on the back office 8 %.
        QCOMPARE(panel->sellVatPercent(), 8.0);
        const auto requests = office.server->requests(QStringLiteral("GET"), QString::fromLatin1(kPanelVatPath));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        // Rebuilds of the same store ask no more.
        addLines();
        brix::testing::settle();
        QCOMPARE(vatRequests(), 1);
        // 110.000 + 67.500 - 10.000 = 167.500, VAT 8 % = 13.400.
        QCOMPARE(text("orderSummaryTaxValue"), QStringLiteral("13.400đ"));
        QCOMPARE(text("orderSummaryGrandTotalValue"), QStringLiteral("180.900đ"));
        QCOMPARE(panel->totals().grandTotal, 180900.0);
    }

    // The status column is used only when refused is false; in the second row successFalse()
    // decides the answer.
    void failedVatRefreshKeepsTheSessionPercent_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("refused");
        QTest::newRow("server error") << 500 << false;
        QTest::newRow("success false") << 200 << true;
    }
    void failedVatRefreshKeepsTheSessionPercent()
    {
        QFETCH(int, status);
        QFETCH(bool, refused);
        office.server->fail(QStringLiteral("GET"), QString::fromLatin1(kPanelVatPath),
                            refused ? brix::testing::Failure::successFalse() : brix::testing::Failure::status(status));
        showPanel({1366, 800});
        // Even after a failure the panel has asked only once by now, and the session's 10 stays in
        // use.
        QCOMPARE(vatRequests(), 1);
        QCOMPARE(panel->sellVatPercent(), 10.0);
    }

    // A refresh that failed leaves the session's percent in use and says so over the totals,
    // with "Thử lại"; "success": false is the back office's "no such parameter", no failure.
    void failedVatRefreshIsSaidWithRetry_data() { brix::testing::addLoadFailureRows(); }
    void failedVatRefreshIsSaidWithRetry()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        // This case needs API clients with a short timeout, and those can be set only at start.
        // The office that init() opened is closed first, which leaves one start for the cleanup
        // that follows the test.
        if (failure == 4) {
            cleanup();
            start({brix::testing::shortTimeoutApiClients()});
        }
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        office.server->fail(QStringLiteral("GET"), QString::fromLatin1(kPanelVatPath), failing.failure, failing.times);
        showPanel({1366, 800});
        addLines();
        QCOMPARE(panel->sellVatPercent(), 10.0);
        // 167.500 at the session's 10 %.
        QCOMPARE(text("orderSummaryTaxValue"), QStringLiteral("16.750đ"));
        auto* strip = find("orderSummaryVatFailure");
        // The refused answer keeps the session's percent like the others but shows no strip, so
        // there is nothing to retry and the row ends here.
        if (failure == 1) {
            QVERIFY(!strip->isVisible());
            return;
        }
        QVERIFY(strip->isVisible());
        QCOMPARE(text("orderSummaryVatFailureTitle"),
                 QStringLiteral("Không tải được thuế VAT, đang dùng mức đã lưu."));
        QCOMPARE(text("orderSummaryVatFailureMessage"), message);
        brix::testing::saveTablePosGrab(window->grab(), QStringLiteral("panel-vat-failure-%1").arg(failure));

        // Has to come before the click, or the retry could meet the same failure again.
        office.server->clearFailures();
        // Counted relative to now, so the check does not depend on how many requests the failure
        // itself caused.
        const int asked = vatRequests();
        // A new spy starts at zero and does not see the first refresh, so the wait below ends only
        // on the retry's answer.
        QSignalSpy refreshed(panel, &OrderSummaryPanel::sellVatRefreshed);
        auto* retry = find<QPushButton>("orderSummaryVatFailureRetry");
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QVERIFY(tablePosSpinUntil([&] { return refreshed.count() > 0; }));
        QCOMPARE(vatRequests(), asked + 1);
        QVERIFY(!strip->isVisible());
        QCOMPARE(panel->sellVatPercent(), 8.0);
        QCOMPARE(text("orderSummaryTaxValue"), QStringLiteral("13.400đ"));
    }

    // The option wins over the percent: with 10 saved but the option at 0 the tax is 0 and the
    // grand total equals the 167.500 net. showPanel still waits for a refresh, so one is made with
    // VAT off as well.
    void storeWithoutVatShowsNoTax()
    {
        signIn("{\"SP_SELL_VAT_OPTION\": \"0\", \"SP_SELL_VAT_VALUE\": \"10\"}");
        showPanel({1366, 800});
        addLines();
        QCOMPARE(text("orderSummaryTaxValue"), QStringLiteral("0đ"));
        QCOMPARE(text("orderSummaryGrandTotalValue"), QStringLiteral("167.500đ"));
    }

    // The discount and tax rows stay visible at zero, while net, surcharge and note appear only
    // when they have something to show. isVisible() is true only inside a shown window, which is
    // why showPanel comes first.
    void emptyOrder()
    {
        showPanel({1366, 800});
        QCOMPARE(text("orderSummaryTableLabel"), QStringLiteral("Chưa chọn bàn"));
        QVERIFY(find("orderSummaryEmptyState")->isVisible());
        QVERIFY(!find("orderSummaryLines")->isVisible());
        QCOMPARE(text("orderSummaryDiscountValue"), QStringLiteral("0đ"));
        QCOMPARE(text("orderSummaryTaxValue"), QStringLiteral("0đ"));
        QVERIFY(find("orderSummaryDiscountRow")->isVisible());
        QVERIFY(find("orderSummaryTaxRow")->isVisible());
        QVERIFY(!find("orderSummaryNetRow")->isVisible());
        QVERIFY(!find("orderSummarySurchargeRow")->isVisible());
        QVERIFY(!find("orderSummaryNote")->isVisible());
        QVERIFY(!find("orderSummaryPayButton")->isEnabled());
        // Without a table and lines the order actions have nothing to act on.
        QVERIFY(!find("orderSummaryActionsButton")->isEnabled());
        QCOMPARE(text("orderSummaryGrandTotalValue"), QStringLiteral("0đ"));
    }

    void rowsOfAnOrder()
    {
        showPanel({1366, 800});
        addLines();
        // The second argument is the percent, as the label's 7.5% shows; setInvoiceDiscount below
        // takes its amount in the first.
        controller->applyOrderSurcharge(0, 7.5);
        run(controller->setOrderNote(QStringLiteral("Giao trước 10 giờ")));
        brix::testing::settle();
        QCOMPARE(text("orderSummaryTableLabel"), QStringLiteral("Bàn 1 - Tầng trệt"));
        QVERIFY(!find("orderSummaryEmptyState")->isVisible());
        auto* lines = find<OrderSummaryLinesView>("orderSummaryLines");
        QCOMPARE(lines->model()->rowCount(), 2);
        QCOMPARE(lines->model()->index(1, 0).data().toString(), QStringLiteral("Trà đào cam sả x1,5 67.500đ"));
        QCOMPARE(text("orderSummarySubtotalValue"), QStringLiteral("177.500đ"));
        QCOMPARE(text("orderSummaryDiscountValue"), QStringLiteral("-10.000đ"));
        QVERIFY(find("orderSummaryNetRow")->isVisible());
        QCOMPARE(text("orderSummaryNetValue"), QStringLiteral("167.500đ"));
        QCOMPARE(text("orderSummarySurchargeLabel"), QStringLiteral("Phụ thu (7.5%)"));
        // 7.5 % of 177.500 = 13.312,5, shown rounded; the grand total is rounded once.
        QCOMPARE(text("orderSummarySurchargeValue"), QStringLiteral("13.313đ"));
        QCOMPARE(text("orderSummaryNote"), QStringLiteral("Ghi chú: Giao trước 10 giờ"));
        // 167.500 + 13.400 + 13.312,5 = 194.212,5, and std::round takes the half up to 194.213.
        QCOMPARE(panel->totals().grandTotal, std::round(167500 + 13400 + 13312.5));
        QCOMPARE(text("orderSummaryGrandTotalValue"), QStringLiteral("194.213đ"));
        QVERIFY(find("orderSummaryPayButton")->isEnabled());

        // An invoice discount: "Sau giảm" is what is left after it, and the tax follows.
        controller->setInvoiceDiscount(16750, 0);
        brix::testing::settle();
        QCOMPARE(text("orderSummaryDiscountValue"), QStringLiteral("-26.750đ"));
        QCOMPARE(text("orderSummaryNetValue"), QStringLiteral("150.750đ"));
        QCOMPARE(text("orderSummaryTaxValue"), QStringLiteral("12.060đ"));
        QCOMPARE(text("orderSummaryGrandTotalValue"), QStringLiteral("176.123đ"));
    }

    // On the desktop size the lines and totals sit outside the scroll area, which is hidden; on
    // the tablet size both move into it and scroll as one.
    void widthAndInsetPerDeviceClass_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("inset");
        QTest::addColumn<bool>("scrollsTogether");
        QTest::newRow("desktop") << QSize(1366, 800) << 420 << 18 << false;
        QTest::newRow("tablet") << QSize(1024, 768) << 327 << 16 << true;
    }
    void widthAndInsetPerDeviceClass()
    {
        // This local hides the fixture's window member, hence this->window further down.
        QFETCH(QSize, window);
        QFETCH(int, width);
        QFETCH(int, inset);
        QFETCH(bool, scrollsTogether);
        showPanel(window);
        addLines();
        QCOMPARE(panel->width(), width);
        QCOMPARE(find("orderSummaryTableLabel")->x(), inset);
        QCOMPARE(find("orderSummaryTotals")->layout()->contentsMargins().left(), inset);
        auto* scroll = find<QScrollArea>("orderSummaryScroll");
        QCOMPARE(scroll->isVisible(), scrollsTogether);
        QCOMPARE(scroll->widget()->isAncestorOf(find("orderSummaryTotals")), scrollsTogether);
        QCOMPARE(scroll->widget()->isAncestorOf(find("orderSummaryLines")), scrollsTogether);
        // The list shows every row: as tall as its rows on tablets.
        auto* lines = find<OrderSummaryLinesView>("orderSummaryLines");
        if (scrollsTogether)
            QCOMPARE(lines->height(), lines->sizeHintForRow(0) + lines->sizeHintForRow(1));
        // Resizing the window re-picks the class.
        this->window->resize(scrollsTogether ? QSize(1366, 800) : QSize(1024, 768));
        // The same panel object must move its lines and totals between the two layouts, in either
        // direction depending on the row.
        brix::testing::settle();
        QCOMPARE(scroll->isVisible(), !scrollsTogether);
        QCOMPARE(panel->width(), scrollsTogether ? 420 : 327);
    }

    void linesAreEditedAndRemovedByMouseAndKeyboard()
    {
        showPanel({1366, 800});
        addLines();
        auto* lines = find<OrderSummaryLinesView>("orderSummaryLines");
        // The remove button of the first row.
        const QRect row = lines->visualRect(lines->model()->index(0, 0));
        // Item views get their mouse events on the viewport, and visualRect gives viewport
        // coordinates, so the click is sent there.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->removeButtonRect(row).center());
        QVERIFY(tablePosSpinUntil([&] { return controller->orderItems().size() == 1; }));
        QCOMPARE(controller->orderItems().first().productId, QStringLiteral("102"));
        // Said once the order's save went through.
        QVERIFY(tablePosSpinUntil([&] { return feedback.texts().contains(QStringLiteral("Đã xóa món khỏi đơn hàng.")); }));
        // The controller's list changes before the view is known to have caught up, so events are
        // settled before the model is read.
        brix::testing::settle();
        QCOMPARE(lines->model()->rowCount(), 1);
        // A tap elsewhere in the row opens the line's dialog (no catalogue product here).
        const QRect only = lines->visualRect(lines->model()->index(0, 0));
        // The row's rectangle is fetched again because the remaining line moved up. The offset
        // from the left edge keeps the click off the remove button.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, only.topLeft() + QPoint(30, 12));
        QVERIFY(tablePosSpinUntil([&] { return dialogs.lineDialogs == 1; }));
        // The keyboard: Space edits, Delete removes.
        QVERIFY(brix::testing::tabInto(lines));
        QVERIFY(brix::testing::arrowTo(lines, 0));
        brix::testing::typeKey(Qt::Key_Space);
        // The count runs on from the mouse click, so 2 means that Space opened exactly one more
        // dialog.
        QVERIFY(tablePosSpinUntil([&] { return dialogs.lineDialogs == 2; }));
        // The list must hold the focus again after the dialog, or the Delete key below would go
        // elsewhere.
        QVERIFY(lines->hasFocus());
        brix::testing::typeKey(Qt::Key_Delete);
        QVERIFY(tablePosSpinUntil([&] { return controller->orderItems().isEmpty(); }));
        brix::testing::settle();
        QVERIFY(find("orderSummaryEmptyState")->isVisible());
    }

    void withoutTablesTheCustomerSitsAtTheRight()
    {
        // Set before the panel is built, so it is laid out without tables from the beginning.
        tablesOn = false;
        showPanel({1366, 800});
        QVERIFY(!find("orderSummaryTableLabel")->isVisible());
        QCOMPARE(find<QPushButton>("orderSummaryCustomerButton")->text(), QStringLiteral("Khách lẻ"));
        const QWidget* customer = find("orderSummaryCustomerButton");
        QVERIFY(customer->x() > panel->width() / 2);
    }

    void looks_data() { brix::testing::addTablePosLooksRows(); }
    // Saves a picture of the empty and of the filled panel for each size and theme. Only the
    // clipped label check can fail on looks; the pictures are not compared with anything here.
    void looks()
    {
        QFETCH(QSize, window);
        QFETCH(QString, theme);
        // Applied before the panel is built, so its first picture is already in this theme.
        brix::testing::applyTablePosTheme(theme);
        showPanel(window);
        brix::testing::saveTablePosGrab(this->window->grab(),
                                        QStringLiteral("panel-empty-%1x%2-%3").arg(window.width()).arg(window.height()).arg(theme));
        addLines();
        controller->applyOrderSurcharge(0, 7.5);
        run(controller->setOrderNote(QStringLiteral("Giao trước 10 giờ, khách quen")));
        brix::testing::settle();
        // Compared with an empty list rather than tested for emptiness, so a failure reports a
        // difference between the lists.
        QCOMPARE(brix::testing::clippedTablePosLabels(panel), QStringList());
        brix::testing::saveTablePosGrab(this->window->grab(),
                                        QStringLiteral("panel-%1x%2-%3").arg(window.width()).arg(window.height()).arg(theme));
    }
};

BRIX_TEST_CLASS(OrderSummaryPanelTest)
#include "order_summary_panel_test.moc"
