// A table's new order is created once on the back office. A create whose answer never came
// may have made the order: the table's open order is unknown until read, and the next save,
// the payment's save and the next press read it before anything is created again. The lines
// join the order found (those the create carried are not added twice); with none found, one
// create goes; while the table cannot be read, none.

#include "load_failure_cases.h"
#include "platform/async/detach.h"
#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::PaymentFixture;
using brix::testing::paymentLine;
using brix::testing::payInBackground;
using brix::testing::wait;

class OrderCreatedOnceTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<OrderPanelPayment> payment;
    std::unique_ptr<QSignalSpy> messages;

    static inline const QString kTable = QStringLiteral("1");
    // Far beyond the client's time-outs: the answer is held on the test's clock, which never
    // gets there.
    static constexpr int kHeldMs = 10 * 60 * 1000;
    // The client's own time-out ends a held create in real time; far more than it needs.
    static constexpr int kAnswerMarginMs = 60000;

    void makePayment()
    {
        payment = std::make_unique<OrderPanelPayment>(*f.controller, [this] { return f.totals(); }, f.dependencies());
        payment->setPrintHooks(&f.hooks);
        messages = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::messageShown);
    }
    QString lastMessage() const { return messages->isEmpty() ? QString() : messages->last().at(1).toString(); }

    static PosOrderItem firstLine() { return paymentLine(QStringLiteral("101"), QStringLiteral("Cà phê sữa đá"), 50000); }
    static PosOrderItem secondLine() { return paymentLine(QStringLiteral("102"), QStringLiteral("Trà đào cam sả"), 45000); }

    // Pays 200.000 đ cash with the test's clock standing still: the payment's deadline cannot
    // pass, so what the back office and the client do ends it. How it ended, or none.
    std::optional<bool> payWithTheClockStill()
    {
        auto paid = std::make_shared<std::optional<bool>>();
        async::detach(payInBackground(payment.get(), paid));
        return QTest::qWaitFor([&] { return paid->has_value(); }, kAnswerMarginMs) ? *paid : std::nullopt;
    }

    // The order traffic of the table since it was chosen: "create", "read" (its open order)
    // and "update", in the order the back office received them.
    QStringList orderTraffic() const
    {
        QStringList traffic;
        for (const brix::testing::RecordedRequest& request : f.office.server->requests()) {
            if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/order"))
                traffic << QStringLiteral("create");
            else if (request.method == QLatin1String("PUT") && request.route == QLatin1String("/api/order/:id"))
                traffic << QStringLiteral("update");
            else if (request.path == QLatin1String("/api/order/search-pending")
                     && request.jsonBody()["params"]["filter"]["table_id"]["equal"] == Json(kTable.toStdString()))
                traffic << QStringLiteral("read");
        }
        return traffic;
    }

    // The table's open orders on the back office.
    QList<Json> openOrdersOfTable() const
    {
        QList<Json> orders;
        for (const Json& order : f.office.server->store().collection("orders")) {
            if (order["ref_transaction_code"].is_null()
                && brix::testing::FakeDataStore::keyText(order["table_id"]) == kTable.toStdString())
                orders << order;
        }
        return orders;
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        // The selling screen's client gives up on a held answer as the outbox's does.
        QVERIFY(f.start(true, {brix::testing::apiClientsWithTimeouts(f.timeouts)}));
        f.answerOnTheClock();
    }
    void cleanup()
    {
        payment.reset();
        messages.reset();
        f.stop();
        f.hooks = {};
        f.feedback = {};
    }

    void aNewOrderIsCreatedOnce_data()
    {
        QTest::addColumn<QString>("after");    // what comes after the create without an answer
        QTest::addColumn<QString>("created");  // what the back office did with that create
        const QStringList afters{QStringLiteral("next save"), QStringLiteral("payment's save"),
                                 QStringLiteral("next press")};
        for (const QString& after : afters) {
            for (const char* created : {"order made", "nothing made", "order made, table unreadable"}) {
                const QByteArray row = after.toUtf8() + ", " + created;
                QTest::newRow(row.constData()) << after << QString::fromLatin1(created);
            }
        }
    }
    void aNewOrderIsCreatedOnce()
    {
        QFETCH(QString, after);
        QFETCH(QString, created);
        const bool made = created != QLatin1String("nothing made");
        const bool unreadable = created.endsWith(QLatin1String("table unreadable"));
        const bool paying = after != QLatin1String("next save");
        // A paid order stays on the back office, so that what it holds can be counted.
        f.refuseOrderDeletions();
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{kTable, QStringLiteral("Bàn 1"), 1}));
        brix::testing::settle();
        f.office.server->clearRequests();

        // The create of the table's first line gets no answer: held after storing the order,
        // or held without storing anything.
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order"),
                              made ? Failure::delay(kHeldMs)
                                   : Failure::status(503, QStringLiteral("Bảo trì")).withDelay(kHeldMs));
        const auto readFails = [&] {
            if (unreadable)
                f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"),
                                      Failure::status(503, QStringLiteral("Bảo trì")), FakeBackOffice::Always);
        };
        std::optional<bool> paid;
        qsizetype toldBeforePress = 0;
        if (after == QLatin1String("payment's save")) {
            // Pay is pressed while the create is on its way: the payment waits for the save.
            makePayment();
            async::detach(f.controller->handleProductAdded(firstLine()));
            QVERIFY(f.controller->isSavingOrder());
            readFails();
            toldBeforePress = f.feedback.shown.size();
            paid = payWithTheClockStill();
            QVERIFY(paid.has_value());
        } else {
            wait(f.controller->handleProductAdded(firstLine()));
            brix::testing::settle();
            QCOMPARE(orderTraffic(), QStringList{QStringLiteral("create")});
            QVERIFY(!f.controller->orderId());
            QVERIFY(f.controller->isOpenOrderUnknown(kTable));
            readFails();
            if (after == QLatin1String("next save")) {
                wait(f.controller->handleProductAdded(secondLine()));
            } else {
                makePayment();
                toldBeforePress = f.feedback.shown.size();
                paid = payWithTheClockStill();
                QVERIFY(paid.has_value());
            }
        }
        QTRY_VERIFY(!f.controller->isSavingOrder());
        brix::testing::settle();

        // One create reached the back office before the table's open order was read; a
        // second one only after the read found none.
        const QStringList expected = unreadable ? QStringList{QStringLiteral("create"), QStringLiteral("read")}
                                     : made     ? QStringList{QStringLiteral("create"), QStringLiteral("read"),
                                                          QStringLiteral("update")}
                                                : QStringList{QStringLiteral("create"), QStringLiteral("read"),
                                                          QStringLiteral("create")};
        QCOMPARE(orderTraffic(), expected);
        const QList<Json> orders = openOrdersOfTable();
        QCOMPARE(orders.size(), 1);
        QCOMPARE(f.controller->isOpenOrderUnknown(kTable), unreadable);

        // The order holds each line once.
        const Json& details = orders.first()["details"];
        const int lines = unreadable || paying ? 1 : 2;
        QCOMPARE(int(details.size()), lines);
        for (const Json& line : details)
            QCOMPARE(line["quantity"], Json(1.0));

        if (!paying) {
            QCOMPARE(f.controller->orderId().has_value(), !unreadable);
            if (unreadable) {
                QCOMPARE(f.feedback.texts().last(), QStringLiteral("Không tải được đơn đang mở của bàn này. Đơn chưa được "
                                                                   "lưu lên hệ thống cho đến khi tải lại được."));
            } else {
                QCOMPARE(QString::fromStdString(brix::testing::FakeDataStore::keyText(orders.first()["order_id"])),
                         *f.controller->orderId());
                QCOMPARE(f.controller->orderItems().size(), 2);
            }
            return;
        }
        // The payment said what counts, and nothing else was said meanwhile.
        QCOMPARE(f.feedback.shown.size(), toldBeforePress);
        QCOMPARE(*paid, !unreadable);
        if (unreadable) {
            QCOMPARE(lastMessage(), QStringLiteral("Không lưu được đơn hàng. Vui lòng thử lại trước khi thanh toán."));
            QVERIFY(f.invoicePosts().isEmpty());
            return;
        }
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công"));
        QCOMPARE(f.invoicePosts().size(), 1);
        QCOMPARE(f.invoicePosts().first().jsonBody()["amount"], Json(50000.0));
    }
};

BRIX_TEST_CLASS(OrderCreatedOnceTest)
#include "order_created_once_test.moc"
