// A paid order never comes back payable: the cashier pays, leaves the sheet and the selling
// screen before the back office answers, the sale is stored and the account's worker
// deletes the order; opened again, the table is free and nothing is sold twice. An order
// the back office shows again after its deletion is refused in words, never "paid" again
// without a request.

#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "payment_test_support.h"
#include "selling_screen_walk.h"
#include "test_registry.h"
#include "typing.h"
#include "../table_pos_screen_support.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::PaymentFixture;
using brix::testing::shownPaymentSheet;
using brix::testing::walkWaitFor;

class PaidOrderComesBackTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<TablePosScreen> screen;
    // Every message any selling screen of the test said, in order.
    QStringList said;

    template <class T = QWidget>
    T* part(const char* name) const
    {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }

    void openScreen()
    {
        screen = brix::testing::openSellingScreen(*f.office.container, f.clock.get(), f.clock.get());
        QVERIFY(screen);
        auto* panel = screen->findChild<OrderSummaryPanel*>(QStringLiteral("orderSummaryPanel"));
        QVERIFY(panel);
        panel->payment()->setDependencies(f.dependencies());
        panel->payment()->setPrintHooks(nullptr);
        connect(panel->payment(), &OrderPanelPayment::messageShown, this,
                [this](TablePosMessageKind, const QString& text, bool) { said << text; });
    }

    void closeScreen()
    {
        screen.reset();
        brix::testing::settle();
    }

    void chooseTable(const QString& name)
    {
        QVERIFY(brix::testing::chooseTableOn(*screen, name));
    }

    void addProductByCode(const QString& code)
    {
        QVERIFY2(brix::testing::addProductByCodeOn(*screen, code), qPrintable(code));
    }

    // "Bàn 101" with one coffee, saved on the back office with its code.
    void openOrderOfOneCoffee()
    {
        openScreen();
        chooseTable(QStringLiteral("Bàn 101"));
        addProductByCode(QStringLiteral("CF03"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return screen->controller().orderCode().has_value(); }));
    }

    // Presses pay and "Tiền mặt" in the sheet, then leaves the sheet with Esc and the selling
    // screen before the back office answers.
    void payAndLeaveBeforeTheAnswer()
    {
        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() != nullptr; }));
        UnifiedPaymentSheet* sheet = shownPaymentSheet();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QVERIFY(walkWaitFor([&] { return !f.invoicePosts().isEmpty(); }));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));
        closeScreen();
    }

    QString reference;

    // The sale is stored and the worker, with no selling screen, deletes the paid order.
    void answerAndDelete(const QString& orderId)
    {
        QVERIFY(walkWaitFor([&] { return f.storedWithReference(reference) == 1; }));
        QVERIFY(walkWaitFor([&] {
            const auto unsent = f.offline->outboxStore()->unsent(PaymentFixture::kKey);
            return unsent.empty();
        }));
        f.clock->advance(SaleWorker::kCheckInterval);
        QVERIFY(walkWaitFor([&] { return !f.serverHasOrder(orderId); }));
        f.settleWorker();
        QVERIFY(!f.worker->isBusy());
    }

    // What the cashier sees of the table and its order, opened again.
    void expectFreeTable(const QString& paidId)
    {
        QVERIFY(screen->controller().orderItems().isEmpty());
        QVERIFY(screen->controller().orderId() != std::optional<QString>(paidId));
        QVERIFY(!part("orderSummaryPayButton")->isEnabled());
    }

private slots:
    void init()
    {
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
        said.clear();
        // The back office answers the sale after 2 s; the client waits far longer.
        f.timeouts = BrixApiTimeouts{std::chrono::seconds(20), std::chrono::seconds(20), std::chrono::seconds(20)};
        QVERIFY(f.start());
    }
    void cleanup()
    {
        f.timeouts = PaymentFixture().timeouts;
        if (auto* sheet = shownPaymentSheet())
            delete sheet;
        closeScreen();
        f.stop();
        brix::testing::applyTablePosTheme(QString());
    }

    // Paid, left before the answer, stored and deleted with no screen open: opened again,
    // the table is free, the paid lines are gone and nothing can be paid twice.
    void paidOrderLeftBeforeItsAnswerIsNotPayableAgain()
    {
        openOrderOfOneCoffee();
        if (QTest::currentTestFailed())
            return;
        const QString paidId = *screen->controller().orderId();
        reference = *screen->controller().orderCode();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(2000));
        payAndLeaveBeforeTheAnswer();
        if (QTest::currentTestFailed())
            return;
        answerAndDelete(paidId);
        if (QTest::currentTestFailed())
            return;

        said.clear();
        openScreen();
        chooseTable(QStringLiteral("Bàn 101"));
        if (QTest::currentTestFailed())
            return;
        brix::testing::settle();
        expectFreeTable(paidId);
        // Enter on the screen opens no payment: there is nothing to pay.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QTest::keyClick(screen.get(), Qt::Key_Return);
        brix::testing::settle();
        QVERIFY(!shownPaymentSheet());
        QVERIFY2(std::none_of(said.cbegin(), said.cend(),
                              [](const QString& text) { return text.contains(QStringLiteral("thành công")); }),
                 qPrintable(said.join('|')));
        QCOMPARE(f.invoicePosts().size(), 1);
        QCOMPARE(f.storedWithReference(reference), 1);
    }

    // The back office shows the paid order open again after it said it was deleted: its
    // lines load with the table, but paying it is refused in words, with no request.
    void orderShownAgainAfterItsDeletionIsRefusedAsPaid()
    {
        openOrderOfOneCoffee();
        if (QTest::currentTestFailed())
            return;
        const QString paidId = *screen->controller().orderId();
        reference = *screen->controller().orderCode();
        const Json kept = *f.office.server->store().find("orders", "order_id", Json(paidId.toStdString()));
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(2000));
        payAndLeaveBeforeTheAnswer();
        if (QTest::currentTestFailed())
            return;
        answerAndDelete(paidId);
        if (QTest::currentTestFailed())
            return;
        f.office.server->store().collection("orders").push_back(kept);
        said.clear();

        openScreen();
        chooseTable(QStringLiteral("Bàn 101"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return screen->controller().orderId() == std::optional<QString>(paidId); }));
        brix::testing::settle();
        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        brix::testing::settle();
        if (UnifiedPaymentSheet* sheet = shownPaymentSheet()) {
            QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
            brix::testing::settle();
        }
        QVERIFY2(std::none_of(said.cbegin(), said.cend(),
                              [](const QString& text) { return text.contains(QStringLiteral("thành công")); }),
                 qPrintable(said.join('|')));
        auto* state = part<QLabel>("orderSummaryPaidState");
        QVERIFY(walkWaitFor([&] { return state->isVisible(); }));
        QVERIFY2(state->text().contains(QStringLiteral("đã thanh toán")) || state->text().contains(QStringLiteral("Đã thanh toán")),
                 qPrintable(state->text()));
        QCOMPARE(f.invoicePosts().size(), 1);
        QCOMPARE(f.storedWithReference(reference), 1);
    }
};

BRIX_TEST_CLASS(PaidOrderComesBackTest)
#include "paid_order_comes_back_test.moc"
