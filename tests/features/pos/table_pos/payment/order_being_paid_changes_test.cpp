// Nothing changes the order being paid unseen: while its sale waits for the back office,
// every command that would change its lines, discounts, note or customer, cancel it, move it,
// merge it, or move another order onto its table is refused in words and sends nothing.

#include "payment_test_support.h"
#include "platform/async/detach.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::PaymentFixture;

namespace {

// Compared as a whole entry of the feedback list, not as a substring, so any change to the wording
// shown to the cashier has to be made here too.
const QString kBeingPaidChangeRefusal =
    QStringLiteral("Đơn hàng này đang được thanh toán, chưa thể thay đổi. Vui lòng chờ kết quả thanh toán.");

}  // namespace

// Each data row runs one command in the window between the sale's request reaching the back office
// and its answer, then releases the answer and checks that the payment still succeeds.
class OrderBeingPaidChangesTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    // Built anew for each row on the fixture's controller and hooks, so it has to be gone before
    // the fixture stops.
    std::unique_ptr<OrderPanelPayment> payment;

    // Every request that writes a sales order.
    int orderWrites() const
    {
        // Searches are left out because the open-order lookup is a POST under the same path
        // prefix; counting it would make a mere read look like a change. The total covers the
        // server's whole request log, so it only means something against an earlier count.
        int count = 0;
        for (const brix::testing::RecordedRequest& request : f.office.server->requests()) {
            if (request.path.startsWith(QLatin1String("/api/order")) && !request.path.contains(QLatin1String("search"))
                && request.method != QLatin1String("GET"))
                ++count;
        }
        return count;
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        // Far longer than the 20-second hold below, so the client does not give up before the held
        // answer comes.
        f.timeouts = BrixApiTimeouts{std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::minutes(20)};
        QVERIFY(f.start());
        f.answerOnTheClock();
    }
    void cleanup()
    {
        // A failed check can end a row with its answer still held. Moving the clock well past 20
        // seconds lets the detached payment finish while the object it uses still exists. The
        // clock is missing if the fixture did not start.
        if (f.clock)
            f.clock->advance(std::chrono::minutes(3));
        brix::testing::settle();
        payment.reset();
        f.stop();
        // The fixture outlives the row, so hooks, messages and dialog answers that a refused
        // command never used would otherwise carry over into the next one.
        f.hooks = {};
        f.feedback = {};
        f.dialogs.cancelAnswers.clear();
        f.dialogs.editAnswers.clear();
        f.dialogs.mergeAnswers.clear();
    }

    void everyChangeOfTheOrderBeingPaidIsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("said");
        // The row's name is also the command the test dispatches on, so a new name here needs its
        // own branch there.
        for (const char* command : {"add a line", "change a quantity", "remove a line", "edit a line", "customer",
                                    "invoice discount", "menu discount", "surcharge", "note", "cancel", "transfer",
                                    "merge"})
            QTest::newRow(command) << QString::fromLatin1(command) << kBeingPaidChangeRefusal;
        QTest::newRow("another order moved onto its table")
            << QStringLiteral("move onto") << QStringLiteral("Bàn 1 đang được thanh toán. Vui lòng chờ kết quả thanh toán.");
    }
    void everyChangeOfTheOrderBeingPaidIsRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, said);
        f.takeOrder();
        const TablePosOrderState paidOrder = f.controller->order();
        payment = std::make_unique<OrderPanelPayment>(*f.controller, [this] { return f.totals(); }, f.dependencies());
        payment->setPrintHooks(&f.hooks);
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(20000));
        // Shared because the detached payment may outlast this function when a check fails. Empty
        // means no outcome yet; otherwise it holds whether the sale was paid.
        auto paid = std::make_shared<std::optional<bool>>();
        async::detach(brix::testing::payInBackground(payment.get(), paid));
        // Once the sale's request has arrived, the order is certainly being paid; a command run
        // earlier could slip in before that.
        QTRY_COMPARE(f.invoicePosts().size(), 1);

        TablePosScreenController& pos = *f.controller;
        const PosTable otherTable{QStringLiteral("4"), QStringLiteral("Bàn 104"), 4};
        if (command == QLatin1String("move onto")) {
            // Another table's order, taken before the payment's answer.
            brix::testing::wait(pos.handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), otherTable));
            brix::testing::wait(pos.handleProductAdded(brix::testing::paymentLine(QStringLiteral("107"), QStringLiteral("Bạc xỉu"), 29000)));
            brix::testing::settle();
            QVERIFY(pos.orderId().has_value());
        }
        // Counted after the other table's order was saved, so that its own create is not taken for
        // a write by the refused command.
        const int writes = orderWrites();
        f.feedback.shown.clear();
        const PosOrderItem line = brix::testing::paymentLine(QStringLiteral("107"), QStringLiteral("Bạc xỉu"), 29000);
        if (command == QLatin1String("add a line"))
            brix::testing::wait(pos.handleProductAdded(line));
        else if (command == QLatin1String("change a quantity"))
            brix::testing::wait(pos.changeOrderItemQuantity(1, 1));
        else if (command == QLatin1String("remove a line"))
            brix::testing::wait(pos.removeOrderItemAt(1));
        else if (command == QLatin1String("edit a line")) {
            f.dialogs.editAnswers.push_back(OrderItemEditResult{std::nullopt, true});
            brix::testing::wait(pos.editOrderItemAt(1));
        } else if (command == QLatin1String("customer"))
            pos.setSelectedCustomer(PosCustomer{QStringLiteral("7"), QStringLiteral("Chị Bình"), QStringLiteral("0901")});
        else if (command == QLatin1String("invoice discount"))
            pos.setInvoiceDiscount(20000, 0);
        else if (command == QLatin1String("menu discount"))
            pos.applyMenuDiscount(PosDiscount{QStringLiteral("d1"), QStringLiteral("Giờ vàng"), 10, QStringLiteral("PERCENT")});
        else if (command == QLatin1String("surcharge"))
            pos.applyOrderSurcharge(10000, 0);
        else if (command == QLatin1String("note"))
            brix::testing::wait(pos.setOrderNote(QStringLiteral("Mang về")));
        else if (command == QLatin1String("cancel")) {
            f.dialogs.cancelAnswers.push_back(true);
            brix::testing::wait(pos.cancelCurrentOrder());
        } else if (command == QLatin1String("transfer"))
            brix::testing::wait(pos.transferOrderToTable(QStringLiteral("1"), QStringLiteral("Tầng trệt"), otherTable));
        else if (command == QLatin1String("merge")) {
            f.dialogs.mergeAnswers.push_back(QStringList{QStringLiteral("1")});
            brix::testing::wait(pos.showMergeTablesDialog());
        } else if (command == QLatin1String("move onto"))
            brix::testing::wait(pos.transferOrderToTable(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                                          PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        // Lets any write the command started reach the server before the count is compared.
        brix::testing::settle();

        QVERIFY2(f.feedback.texts().contains(said), qPrintable(f.feedback.texts().join('|')));
        QCOMPARE(orderWrites(), writes);
        // Here the screen shows the other table's order, so a refused move leaves that table
        // selected and there is no paid order on screen to compare.
        if (command == QLatin1String("move onto")) {
            QCOMPARE(pos.selectedTable()->tableId, otherTable.tableId);
        } else {
            QCOMPARE(pos.order(), paidOrder);
            QCOMPARE(pos.selectedTable()->tableId, QStringLiteral("1"));
        }

        // The answer: paid as pressed.
        f.clock->advance(std::chrono::seconds(20));
        QTRY_VERIFY(paid->has_value());
        // The refused command must not have disturbed the sale either.
        QVERIFY(**paid);
    }
};

BRIX_TEST_CLASS(OrderBeingPaidChangesTest)
#include "order_being_paid_changes_test.moc"
