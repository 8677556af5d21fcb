// A waiting payment holds up its own order only: while table A's sale waits for the back
// office, the cashier pays table B; A's order takes no change until its outcome; and A's
// receipt, with automatic printing off, is offered on the panel instead of opening over B.
// Everything through the selling screen's window, the back office's answers held on the
// test's clock.

#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "features/pos/presentation/table_pos/printing/paid_invoice_preview_dialog.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "selling_screen_walk.h"
#include "test_registry.h"
#include "typing.h"
#include "../table_pos_screen_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace brix;
using brix::testing::Failure;
using brix::testing::PaymentFixture;
using brix::testing::shownPaymentSheet;
using brix::testing::walkWaitFor;

namespace {

const QString kRefusal = QStringLiteral("Sản phẩm đã ngừng kinh doanh");
const QString kChangeRefused = QStringLiteral("Đơn hàng này đang được thanh toán, chưa thể thay đổi.");

PaidInvoicePreviewDialog* shownPreview()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<PaidInvoicePreviewDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Presses where `target` is seen on the screen: whatever covers it (a dialog over its window)
// takes the press, as it would a person's.
bool clickWhereSeen(QWidget* target)
{
    const QPoint global = target->mapToGlobal(target->rect().center());
    QWidget* hit = QApplication::widgetAt(global);
    if (!hit)
        return false;
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(global));
    return true;
}

}  // namespace

class OrderBeingPaidTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<TablePosScreen> screen;
    // What the payment said, in order.
    QStringList said;

    template <class T = QWidget>
    T* part(const char* name) const
    {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    OrderSummaryPanel* panel() const { return part<OrderSummaryPanel>("orderSummaryPanel"); }
    // The selling screen's own messages showing now.
    QStringList screenMessages() const
    {
        QStringList texts;
        for (SnackBar* bar : screen->findChildren<SnackBar*>(QStringLiteral("tablePosMessage")))
            texts << bar->text();
        return texts;
    }
    int orderWrites() const
    {
        return f.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).size()
               + f.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/:id")).size();
    }

    void openScreen()
    {
        screen = brix::testing::openSellingScreen(*f.office.container, f.clock.get(), f.clock.get());
        QVERIFY(screen);
        QVERIFY(panel());
        panel()->payment()->setDependencies(f.dependencies());
        connect(panel()->payment(), &OrderPanelPayment::messageShown, this,
                [this](TablePosMessageKind, const QString& text, bool) { said << text; });
    }

    // `table` chosen on the floor with one `code` on its order, saved on the back office.
    void takeOrderAt(const QString& table, const QString& code)
    {
        QVERIFY(brix::testing::chooseTableOn(*screen, table));
        QVERIFY2(brix::testing::addProductByCodeOn(*screen, code), qPrintable(code));
        QVERIFY(walkWaitFor([&] { return screen->controller().orderCode().has_value(); }));
        QVERIFY(walkWaitFor([&] { return !screen->controller().isSavingOrder(); }));
    }

    // Pay, "Tiền mặt" in the sheet; `leave`: Esc while the back office holds its answer.
    void payCash(bool leave)
    {
        const qsizetype posts = f.invoicePosts().size();
        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() != nullptr; }));
        UnifiedPaymentSheet* sheet = shownPaymentSheet();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QVERIFY(walkWaitFor([&] { return f.invoicePosts().size() == posts + 1; }));
        if (leave) {
            QTest::keyClick(sheet, Qt::Key_Escape);
            QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));
        }
    }

    // The paid-state line of the panel, empty when hidden.
    QString paidState() const
    {
        auto* state = part<QLabel>("orderSummaryPaidState");
        return state && state->isVisible() ? state->text() : QString();
    }

    void setReceiptSwitches(bool enabled, bool autoPrint)
    {
        const auto storage = f.office.container->read(invoicePrintSettingsStorageProvider);
        InvoicePrintSettingsSnapshot::Changes changes;
        changes.invoicePrintEnabled = enabled;
        changes.autoPrintOnPayment = autoPrint;
        storage->save(PaymentFixture::kKey, storage->load(PaymentFixture::kKey).copyWith(changes));
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
        said.clear();
        // Only the held answers and the payment's deadline end a wait, on the test's clock.
        f.timeouts = BrixApiTimeouts{std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::minutes(20)};
        QVERIFY(f.start());
        f.answerOnTheClock();
        // Neither a preview nor a print unless a test asks for one.
        setReceiptSwitches(false, false);
    }
    void cleanup()
    {
        // A held answer comes before the till goes.
        if (f.clock)
            f.clock->advance(std::chrono::minutes(3));
        brix::testing::settle();
        if (auto* sheet = shownPaymentSheet())
            delete sheet;
        if (auto* preview = shownPreview())
            delete preview;
        screen.reset();
        brix::testing::settle();
        f.stop();
        brix::testing::applyTablePosTheme(QString());
    }

    // Table A's sale waits for its answer; the cashier goes to table B, which says nothing of
    // a payment, pays it, and is told of it; A's sale ends when its answer comes. Each sale
    // is stored once.
    void anotherTableIsPaidWhileOnePaymentWaits()
    {
        openScreen();
        takeOrderAt(QStringLiteral("Bàn 101"), QStringLiteral("ST01"));
        if (QTest::currentTestFailed())
            return;
        const QString referenceA = *screen->controller().orderCode();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(30000));
        payCash(true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(paidState(), QStringLiteral("Đang thanh toán…"));

        takeOrderAt(QStringLiteral("Bàn 104"), QStringLiteral("NS01"));
        if (QTest::currentTestFailed())
            return;
        const QString referenceB = *screen->controller().orderCode();
        brix::testing::saveTablePosGrab(screen->grab(), QStringLiteral("another-table-while-one-payment-waits"));
        QCOMPARE(paidState(), QString());
        said.clear();
        payCash(false);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return f.storedWithReference(referenceB) == 1; }));
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));
        QVERIFY2(said.contains(QStringLiteral("Thanh toán tiền mặt thành công")), qPrintable(said.join('|')));
        QVERIFY2(std::none_of(said.cbegin(), said.cend(),
                              [](const QString& text) { return text.contains(QStringLiteral("đang được thanh toán")); }),
                 qPrintable(said.join('|')));
        QVERIFY(screen->controller().orderItems().isEmpty());
        const QString done = QStringLiteral("Thanh toán tiền mặt thành công");
        QCOMPARE(said.count(done), 1);

        // A's answer comes: its sale ends as well.
        f.clock->advance(std::chrono::seconds(30));
        QVERIFY(walkWaitFor([&] { return said.count(done) == 2; }));
        brix::testing::settle();
        QCOMPARE(f.invoicePosts().size(), 2);
        QCOMPARE(f.storedWithReference(referenceA), 1);
        QCOMPARE(f.storedWithReference(referenceB), 1);
    }

    // While A's sale waits, a line added to A is refused in words and nothing reaches the
    // back office; after the outcome the line is taken: on a new order once A is paid, on A's
    // own order once the sale was refused.
    void aLineAddedToTheOrderBeingPaidWaitsForItsOutcome_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("paid") << false;
        QTest::newRow("refused") << true;
    }
    void aLineAddedToTheOrderBeingPaidWaitsForItsOutcome()
    {
        QFETCH(bool, refused);
        openScreen();
        takeOrderAt(QStringLiteral("Bàn 101"), QStringLiteral("ST01"));
        if (QTest::currentTestFailed())
            return;
        const QString paidId = *screen->controller().orderId();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              refused ? Failure::status(422, kRefusal).withDelay(20000) : Failure::delay(20000));
        payCash(true);
        if (QTest::currentTestFailed())
            return;
        const int writes = orderWrites();

        auto* search = part<QLineEdit>("productSearchField");
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("CF03")));
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(walkWaitFor([&] {
            const QStringList shown = screenMessages();
            return std::any_of(shown.cbegin(), shown.cend(),
                               [](const QString& text) { return text.startsWith(kChangeRefused); });
        }));
        brix::testing::settle();
        QCOMPARE(brix::testing::orderUnits(*screen), 1.0);
        QCOMPARE(orderWrites(), writes);
        brix::testing::saveTablePosGrab(screen->grab(), QStringLiteral("line-refused-while-being-paid"));

        f.clock->advance(std::chrono::seconds(20));
        QVERIFY(walkWaitFor([&] { return !said.isEmpty() && said.last().contains(refused ? kRefusal : QStringLiteral("thành công")); }));
        brix::testing::settle();
        QCOMPARE(paidState(), QString());
        if (refused) {
            QCOMPARE(brix::testing::orderUnits(*screen), 1.0);
        } else {
            QVERIFY(screen->controller().orderItems().isEmpty());
        }
        QVERIFY(brix::testing::addProductByCodeOn(*screen, QStringLiteral("CF03")));
        QVERIFY(walkWaitFor([&] { return screen->controller().orderId().has_value() && !screen->controller().isSavingOrder(); }));
        QVERIFY(orderWrites() > writes);
        if (refused) {
            // The same order, with both lines, on the back office too.
            QCOMPARE(screen->controller().orderId(), std::optional<QString>(paidId));
            QCOMPARE(screen->controller().orderItems().size(), qsizetype(2));
        } else {
            QVERIFY(screen->controller().orderId() != std::optional<QString>(paidId));
            QCOMPARE(screen->controller().orderItems().size(), qsizetype(1));
            QCOMPARE(screen->controller().orderItems().first().productName, QStringLiteral("Bạc xỉu"));
        }
    }

    // Automatic printing off: A's receipt, ready after the cashier went on to B, opens no
    // dialog over B; the panel offers it. What is clicked and typed on B adds B's product,
    // and the offer is reached with Tab and opens A's receipt.
    void aReceiptLeftBehindIsOfferedWithoutTakingTheNextTable()
    {
        setReceiptSwitches(true, false);
        openScreen();
        takeOrderAt(QStringLiteral("Bàn 101"), QStringLiteral("ST01"));
        if (QTest::currentTestFailed())
            return;
        const QString referenceA = *screen->controller().orderCode();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(20000));
        payCash(true);
        if (QTest::currentTestFailed())
            return;
        takeOrderAt(QStringLiteral("Bàn 104"), QStringLiteral("NS01"));
        if (QTest::currentTestFailed())
            return;

        f.clock->advance(std::chrono::seconds(20));
        QVERIFY(walkWaitFor([&] { return said.contains(QStringLiteral("Thanh toán tiền mặt thành công")); }));
        QCOMPARE(f.storedWithReference(referenceA), 1);
        // A's receipt is ready, somewhere.
        auto* offer = part("orderSummaryReceiptOffer");
        QVERIFY(walkWaitFor([&] { return (offer && offer->isVisible()) || shownPreview() != nullptr; }));
        brix::testing::settle();
        brix::testing::saveTablePosGrab(screen->grab(), QStringLiteral("receipt-left-behind-offered"));

        // B goes on as if nothing happened: the search is clicked where it is seen, the code
        // typed, Enter.
        QVERIFY(clickWhereSeen(part("productSearchField")));
        brix::testing::typeKey(Qt::Key_A, Qt::ControlModifier);
        brix::testing::typeText(QStringLiteral("NS01"));
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(walkWaitFor([&] { return brix::testing::orderUnits(*screen) == 2.0; }));
        QCOMPARE(screen->controller().selectedTable()->tableName, QStringLiteral("Bàn 104"));
        QVERIFY(!shownPreview());
        QVERIFY(offer && offer->isVisible());
        QCOMPARE(part<QLabel>("orderSummaryReceiptOfferText")->text(), QStringLiteral("Hoá đơn của Bàn 101 đã sẵn sàng."));

        auto* open = part<QPushButton>("orderSummaryReceiptOfferOpen");
        QVERIFY(brix::testing::tabInto(open));
        brix::testing::typeKey(Qt::Key_Space);
        QVERIFY(walkWaitFor([] { return shownPreview() != nullptr; }));
        QVERIFY(!offer->isVisible());
        QTest::keyClick(shownPreview(), Qt::Key_Escape);
        QVERIFY(walkWaitFor([] { return shownPreview() == nullptr; }));
        QCOMPARE(brix::testing::orderUnits(*screen), 2.0);
    }
};

BRIX_TEST_CLASS(OrderBeingPaidTest)
#include "order_being_paid_test.moc"
