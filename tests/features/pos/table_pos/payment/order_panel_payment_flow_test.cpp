#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_order_sheet.h"
#include "platform/async/detach.h"
#include "payment_test_support.h"
#include "test_registry.h"
#include "../table_pos_screen_support.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::PaymentFixture;

// The order panel's "Thanh toán" opens the sheet; paying in it records the sale, frees the
// table, closes the sheet and shows the receipt preview over the selling screen.
class OrderPanelPaymentFlowTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<QWidget> window;
    OrderSummaryPanel* panel = nullptr;

    void showPanel(QSize size)
    {
        window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        panel = new OrderSummaryPanel(*f.controller, window.get());
        panel->payment()->setDependencies(f.dependencies());
        panel->setPrintHooks(&f.hooks);
        row->addWidget(panel);
        window->resize(size);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        brix::testing::settle();
    }
    UnifiedPaymentSheet* openSheet() const
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* sheet = qobject_cast<UnifiedPaymentSheet*>(top); sheet && sheet->isVisible())
                return sheet;
        }
        return nullptr;
    }
    QStringList screenMessages() const
    {
        QStringList texts;
        for (SnackBar* bar : window->findChildren<SnackBar*>(QStringLiteral("paymentMessage")))
            texts << bar->text();
        return texts;
    }

private slots:
    void init()
    {
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
        QVERIFY(f.start());
    }
    void cleanup()
    {
        if (auto* sheet = openSheet())
            delete sheet;
        window.reset();
        panel = nullptr;
        f.stop();
        f.hooks = {};
    }

    void payByMouse()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const QString reference = *f.controller->orderCode();
        showPanel(QSize(1366, 800));
        QSignalSpy completed(panel, &OrderSummaryPanel::paymentCompleted);
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPayButton")), Qt::LeftButton);
        QTRY_VERIFY(openSheet());
        UnifiedPaymentSheet* sheet = openSheet();
        QCOMPARE(sheet->total(), PaymentFixture::kGrandTotal);
        QVERIFY(!sheet->isPhoneSheet());
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentQuickAmount_1")), Qt::LeftButton);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);

        QTRY_VERIFY(!openSheet());
        QCOMPARE(f.storedWithReference(reference), 1);
        QCOMPARE(f.invoicePosts().first().jsonBody()["changeAmount"], Json(2500.0));
        // Deleted by the account's worker, asked to look right after the sale.
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QVERIFY(f.controller->orderItems().isEmpty());
        QTRY_COMPARE(f.hooks.shown.size(), 1);
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(screenMessages(), QStringList({"Thanh toán tiền mặt thành công"}));
    }

    // Enter on the panel's screen opens the sheet; Enter again pays the proposed total, and
    // a second Enter while the payment runs sends nothing more.
    void payByKeyboardOnce()
    {
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        showPanel(QSize(1366, 800));
        panel->openPayment();
        QTRY_VERIFY(openSheet());
        UnifiedPaymentSheet* sheet = openSheet();
        QTRY_VERIFY(sheet->findChild<QLineEdit*>(QStringLiteral("paymentCashField"))->hasFocus());
        QWidget* field = QApplication::focusWidget();
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(sheet, Qt::Key_Enter);
        QTRY_VERIFY(!openSheet());
        QCOMPARE(f.invoicePosts().size(), 1);
        QCOMPARE(f.storedWithReference(reference), 1);
        QCOMPARE(f.invoicePosts().first().jsonBody()["cashAmount"], Json(PaymentFixture::kGrandTotal));
    }

    // The invoice's answer trickles in: the cashier leaves the sheet with Esc at once, and
    // at the request's deadline the sale counts as an answer lost on the way: queued, told
    // over the selling screen, the table freed, and sent again under its key, so that the
    // back office holds it once.
    void leaveWhileTheAnswerTrickles()
    {
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              brix::testing::Failure::trickle(100));
        showPanel(QSize(1366, 800));
        QSignalSpy completed(panel, &OrderSummaryPanel::paymentCompleted);
        panel->openPayment();
        QTRY_VERIFY(openSheet());
        UnifiedPaymentSheet* sheet = openSheet();
        QTRY_VERIFY(sheet->findChild<QLineEdit*>(QStringLiteral("paymentCashField"))->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(f.invoicePosts().size(), 1);
        QVERIFY(sheet->isPayInFlight());
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!openSheet());
        QCOMPARE(completed.count(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 10000);
        QCOMPARE(screenMessages(), QStringList({"Thanh toán tiền mặt thành công (đang chờ đồng bộ)"}));
        QVERIFY(f.controller->orderItems().isEmpty());
        QTRY_COMPARE(f.hooks.shown.size(), 1);

        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
        f.clock->advance(std::chrono::minutes(10));
        brix::testing::wait(f.sync->pushOnly(PaymentFixture::kKey));
        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
        QVERIFY(f.unsentOnDisk().empty());
        QCOMPARE(f.storedWithReference(reference), 1);
        const auto posts = f.invoicePosts();
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.last().header(QStringLiteral("Idempotency-Key")),
                 posts.first().header(QStringLiteral("Idempotency-Key")));
    }

    // On a phone the order panel sits in the order sheet: the payment sheet is the bottom
    // sheet, and a payment closes the order sheet once the receipt preview was shown.
    void phonePaysFromTheOrderSheet()
    {
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QPointer<TablePosPhoneOrderSheet> orderSheet = new TablePosPhoneOrderSheet(*f.controller, window.get());
        orderSheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(orderSheet));
        orderSheet->panel()->payment()->setDependencies(f.dependencies());
        orderSheet->panel()->setPrintHooks(&f.hooks);
        orderSheet->panel()->openPayment();
        QTRY_VERIFY(openSheet());
        QVERIFY(openSheet()->isPhoneSheet());
        QCOMPARE(openSheet()->card()->width(), 390);
        QTRY_VERIFY(openSheet()->findChild<QLineEdit*>(QStringLiteral("paymentCashField"))->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!openSheet());
        QTRY_VERIFY(!orderSheet || !orderSheet->isVisible());
        // The receipt preview was shown before the order sheet closed.
        QCOMPARE(f.hooks.shown.size(), 1);
        QCOMPARE(f.storedWithReference(reference), 1);
        QVERIFY(f.controller->orderItems().isEmpty());
        QCOMPARE(screenMessages(), QStringList({"Thanh toán tiền mặt thành công"}));
        delete orderSheet.data();
    }

    // A receipt printer that holds the paid receipt holds neither the outcome nor the phone's
    // order sheet: the sheet closes with the outcome, the receipt goes on printing from its
    // panel, and the printer's failure is said over the selling screen afterwards.
    void phoneOrderSheetClosesBeforeAHeldReceipt()
    {
        f.takeOrder();
        f.hooks.holdReceipt = std::make_shared<bool>(true);
        f.hooks.failAutoPrint = true;
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        async::detach(showTablePosPhoneOrderSheet(window.get(), *f.controller));
        QPointer<TablePosPhoneOrderSheet> orderSheet;
        QTRY_VERIFY((orderSheet = window->findChild<TablePosPhoneOrderSheet*>()) && orderSheet->isVisible());
        orderSheet->panel()->payment()->setDependencies(f.dependencies());
        orderSheet->panel()->setPrintHooks(&f.hooks);
        orderSheet->panel()->openPayment();
        QTRY_VERIFY(openSheet());
        QTRY_VERIFY(openSheet()->findChild<QLineEdit*>(QStringLiteral("paymentCashField"))->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QTRY_VERIFY(!openSheet());
        QTRY_VERIFY(orderSheet && !orderSheet->isVisible());
        QCOMPARE(screenMessages(), QStringList({"Thanh toán tiền mặt thành công"}));
        QVERIFY(f.hooks.calls.contains(QStringLiteral("autoPrint")));
        brix::testing::settle();
        // Closed, the sheet keeps its panel until the receipt is through.
        QVERIFY(orderSheet);

        *f.hooks.holdReceipt = false;
        QTRY_COMPARE(screenMessages().last(), QStringLiteral("Thanh toán tiền mặt thành công\nKhông in được hoá đơn."));
        QTRY_VERIFY(!orderSheet);
    }

    // A refused sale is said over the sheet in the back office's words and stays said
    // while the cashier decides; paying again takes it away.
    void refusalStaysOnTheSheetUntilTheCashierActs()
    {
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              brix::testing::Failure::status(422, QStringLiteral("Thiếu mã cửa hàng")), 1);
        showPanel(QSize(1366, 800));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPayButton")), Qt::LeftButton);
        QTRY_VERIFY(openSheet());
        UnifiedPaymentSheet* sheet = openSheet();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentQuickAmount_1")), Qt::LeftButton);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        const auto said = [&] {
            QStringList texts;
            for (SnackBar* bar : sheet->findChildren<SnackBar*>(QStringLiteral("paymentMessage")))
                if (bar->isVisible())
                    texts << bar->text();
            return texts;
        };
        QTRY_COMPARE(said(), QStringList{QStringLiteral("Không lưu được hoá đơn: Thiếu mã cửa hàng")});
        // Longer than a passing message stays.
        QTest::qWait(int(SnackBar::displayDuration.count()) + 500);
        QCOMPARE(said(), QStringList{QStringLiteral("Không lưu được hoá đơn: Thiếu mã cửa hàng")});
        QVERIFY(openSheet());
        QCOMPARE(f.storedWithReference(reference), 0);

        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QTRY_VERIFY(!openSheet());
        QCOMPARE(f.storedWithReference(reference), 1);
    }

    // A "success" that is not a boolean is no answer of the back office: nobody knows
    // whether the invoice was stored, so the sale is queued as after a lost answer, the
    // sheet closes, and the sale goes again under its key until it is stored once.
    void successThatIsNoBooleanLeavesTheSaleQueued_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("text false with words")
            << QByteArray(R"({"success": "false", "message": "Cửa hàng đã hết hạn sử dụng"})");
        QTest::newRow("text false alone") << QByteArray(R"({"success": "false"})");
        QTest::newRow("zero") << QByteArray(R"({"success": 0, "data": null})");
        QTest::newRow("null") << QByteArray(R"({"success": null, "message": null})");
        QTest::newRow("text true") << QByteArray(R"({"success": "true", "data": {}})");
        QTest::newRow("list") << QByteArray(R"({"success": [], "message": ""})");
        QTest::newRow("developer words")
            << QByteArray(R"({"success": 0, "message": "TypeError: Cannot read properties of undefined"})");
    }
    void successThatIsNoBooleanLeavesTheSaleQueued()
    {
        QFETCH(QByteArray, body);
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              brix::testing::Failure{brix::testing::FakeReply::raw(body, "application/json", 200)}, 1);
        showPanel(QSize(1366, 800));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPayButton")), Qt::LeftButton);
        QTRY_VERIFY(openSheet());
        UnifiedPaymentSheet* sheet = openSheet();
        QTRY_VERIFY(sheet->findChild<QLineEdit*>(QStringLiteral("paymentCashField"))->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QTRY_VERIFY(!openSheet());
        QCOMPARE(screenMessages(), QStringList({"Thanh toán tiền mặt thành công (đang chờ đồng bộ)"}));
        QVERIFY(f.controller->orderItems().isEmpty());

        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
        f.clock->advance(std::chrono::minutes(10));
        brix::testing::wait(f.sync->pushOnly(PaymentFixture::kKey));
        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
        QVERIFY(f.unsentOnDisk().empty());
        QCOMPARE(f.storedWithReference(reference), 1);
        const auto posts = f.invoicePosts();
        QVERIFY(posts.size() >= 2);
        for (const auto& post : posts)
            QCOMPARE(post.header(QStringLiteral("Idempotency-Key")), posts.first().header(QStringLiteral("Idempotency-Key")));
    }

    void emptyOrderOpensNothing()
    {
        showPanel(QSize(1366, 800));
        panel->openPayment();
        brix::testing::settle();
        QVERIFY(!openSheet());
    }
};

BRIX_TEST_CLASS(OrderPanelPaymentFlowTest)
#include "order_panel_payment_flow_test.moc"
