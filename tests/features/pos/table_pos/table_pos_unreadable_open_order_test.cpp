/*
 * Drives the table screen against a scripted fake back office and checks what becomes of a table
 * whose open order cannot be read. The fixture supplies the screen and the server; the tests click
 * tiles and type free-entry lines, then look at three things: the tile's model roles, the
 * controller's order and the requests the server has recorded. The request counts carry the main
 * proof, since a POST to "/api/order" creates an order while a PUT to "/api/order/:id" extends
 * one. Answers arrive through the event loop, so a state is awaited with tablePosWaitFor before
 * counts are compared.
 */
#include "common_widgets/snack_bar.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "table_pos_screen_fixture.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::tablePosRowNamed;
using brix::testing::tablePosWaitFor;

// A busy table whose open order the back office answers with something that is no order
// is never taken for a free one: it reads "Chưa rõ", and what the cashier adds meanwhile
// starts no second order; once the order can be read, the lines join it.
class TablePosUnreadableOpenOrderTest : public QObject, private brix::testing::TablePosScreenFixture {
    Q_OBJECT

    int requestCount(const char* method, const char* path) const
    {
        // Callers pass the route pattern, such as "/api/order/:id", rather than a path with a real
        // id. The count runs over the whole test, so a check for new requests needs a count taken
        // beforehand.
        return office.server->requests(QString::fromLatin1(method), QString::fromLatin1(path)).size();
    }
    QModelIndex tile(const QString& name) const
    {
        // The row is looked up by name on each call and the index is never kept. A polling lambda
        // that calls this therefore reads the current model, where a stored QModelIndex could go
        // stale after a reset.
        QAbstractItemModel* model = tableGrid(QStringLiteral("1"))->model();
        return model->index(tablePosRowNamed(model, name), 0);
    }
    // A free-entry line from the products toolbar, typed in as a cashier does.
    void addFreeEntryLine(const QString& name, const QString& price)
    {
        // A QVERIFY that fails in here returns from this helper only; the calling test is marked
        // as failed but runs on. The helper also does not wait for the new line to reach the
        // order, so callers wait for its effect themselves.
        auto* button = screen->findChild<QAbstractButton*>(QStringLiteral("optionalProductButton"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QDialog* dialog = nullptr;
        // The dialog is searched for by name and must be visible, because one closed by an earlier
        // call may still be a child of the screen. Until a visible one turns up, the pointer stays
        // null and the wait goes on.
        QVERIFY(tablePosWaitFor([&] {
            for (QDialog* shown : screen->findChildren<QDialog*>(QStringLiteral("tablePosOptionalProductDialog")))
                dialog = shown->isVisible() ? shown : dialog;
            return dialog != nullptr;
        }));
        QVERIFY(brix::testing::clickAndType(dialog->findChild<QLineEdit*>(QStringLiteral("optionalProductName")), name));
        auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("optionalProductAmount"));
        QVERIFY(brix::testing::clickAndType(amount, price));
        // Return in the amount field submits the dialog, so the name has to be typed before this
        // point.
        QTest::keyClick(amount, Qt::Key_Return);
    }

private slots:
    // Qt Test runs init() and cleanup() around each data row as well as each test function, so
    // scripted failures and orders do not carry over from one row to the next.
    void init() { begin(); }
    void cleanup() { end(); }

    void aBusyTableIsNeverShownFree_data()
    {
        QTest::addColumn<QString>("scripted");  // "get": the order, "search": the table's open orders
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("order refused") << "get" << QByteArray(R"({"success": false})");
        QTest::newRow("order an empty object") << "get" << QByteArray("{}");
        QTest::newRow("order data a text") << "get" << QByteArray(R"({"success": true, "data": "x"})");
        // From here on the rows script the search. This one says that there is an open order but
        // gives no id to load it by, so the table is busy with an order out of reach.
        QTest::newRow("open order row without order_id")
            << "search" << QByteArray(R"({"success": true, "count": 1, "data": [{"table_id": 2, "amount": 85000}]})");
        QTest::newRow("open orders with a success that is a text")
            << "search" << QByteArray(R"({"success": "false", "data": []})");
        QTest::newRow("open order row null") << "search" << QByteArray(R"({"success": true, "data": [null]})");
        // A count of 3 with no rows contradicts itself. The empty list must not be read as "no
        // open order", which would make the table look free.
        QTest::newRow("open orders short of their count")
            << "search" << QByteArray(R"({"success": true, "count": 3, "data": []})");
        QTest::newRow("open order of another table")
            << "search" << QByteArray(R"({"success": true, "count": 1, "data": [{"order_id": 2, "table_id": 5}]})");
    }
    void aBusyTableIsNeverShownFree()
    {
        QFETCH(QString, scripted);
        QFETCH(QByteArray, body);
        const bool get = scripted == QLatin1String("get");
        // Only one of the two requests is scripted. In a "get" row the search still answers
        // normally and reading the order found fails; in a "search" row the failure comes one step
        // earlier. Always keeps the answer in force for the repeated load further down, until
        // clearFailures().
        office.server->fail(get ? QStringLiteral("GET") : QStringLiteral("POST"),
                            get ? QStringLiteral("/api/order/:id") : QStringLiteral("/api/order/search-pending"),
                            Failure::body(Json::parse(body.toStdString())), FakeBackOffice::Always);
        openScreen({1366, 800});
        chooseTable(QStringLiteral("Bàn 102"));  // holds order 1
        QVERIFY(tablePosWaitFor([&] {
            auto* bar = screen->findChild<SnackBar*>(QStringLiteral("tablePosMessage"));
            return bar && bar->text().startsWith(QStringLiteral("Không tải được đơn đang mở của bàn này"));
        }));
        QVERIFY(tablePosWaitFor([&] { return tile(QStringLiteral("Bàn 102")).data(TablePosTablesModel::UnknownRole).toBool(); }));
        QVERIFY(tile(QStringLiteral("Bàn 102")).data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", Chưa rõ")));
        QVERIFY(screen->controller().orderItems().isEmpty());

        // A line added meanwhile: the save asks for the table's open order again, no create.
        const int loadsBefore = requestCount("POST", "/api/order/search-pending");
        addFreeEntryLine(QStringLiteral("Bánh flan"), QStringLiteral("15.000"));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == 1; }));
        QVERIFY(tablePosWaitFor([&] { return requestCount("POST", "/api/order/search-pending") > loadsBefore; }));
        // A count of zero proves nothing while a request may still be on its way, so pending work
        // is settled before the check that no order was created.
        brix::testing::settle();
        QCOMPARE(requestCount("POST", "/api/order"), 0);
        QVERIFY(!screen->controller().orderId().has_value());
        QVERIFY(tile(QStringLiteral("Bàn 102")).data(TablePosTablesModel::UnknownRole).toBool());

        // The back office answers again: the lines join order 1.
        office.server->clearFailures();
        // The second line sets off the next save, which can now read order 1. Its id is adopted
        // and the lines go out with a PUT, so the count of creating POSTs is still 0 at the end.
        addFreeEntryLine(QStringLiteral("Bánh mì"), QStringLiteral("20.000"));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId() == std::optional<QString>(QStringLiteral("1")); }));
        QVERIFY(tablePosWaitFor([&] { return requestCount("PUT", "/api/order/:id") > 0; }));
        QCOMPARE(requestCount("POST", "/api/order"), 0);
        QVERIFY(tablePosWaitFor([&] { return !tile(QStringLiteral("Bàn 102")).data(TablePosTablesModel::UnknownRole).toBool(); }));
    }

    // The new order of a free table is sent and the back office fails after storing it: the
    // table reads "Chưa rõ", and the next line reads its open order and joins it, sent once.
    void aNewOrderWithoutAnAnswerIsReadBeforeAnother()
    {
        openScreen({1366, 800});
        chooseTable(QStringLiteral("Bàn 101"));
        // The server handles the request first and answers 502 afterwards: the order exists there,
        // yet the screen gets neither its id nor a confirmation.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order"), Failure::statusAfterHandling(502));
        addFreeEntryLine(QStringLiteral("Bánh flan"), QStringLiteral("15.000"));
        QVERIFY(tablePosWaitFor([&] { return tile(QStringLiteral("Bàn 101")).data(TablePosTablesModel::UnknownRole).toBool(); }));
        QVERIFY(tile(QStringLiteral("Bàn 101")).data(Qt::AccessibleTextRole).toString().endsWith(QStringLiteral(", Chưa rõ")));
        QVERIFY(!screen->controller().orderId().has_value());

        const int loadsBefore = requestCount("POST", "/api/order/search-pending");
        addFreeEntryLine(QStringLiteral("Bánh mì"), QStringLiteral("20.000"));
        QVERIFY(tablePosWaitFor([&] { return requestCount("PUT", "/api/order/:id") > 0; }));
        QVERIFY(requestCount("POST", "/api/order/search-pending") > loadsBefore);
        // The single POST is the one that was answered with 502. A count of 2 would mean that the
        // second line had started another order for the same table.
        QCOMPARE(requestCount("POST", "/api/order"), 1);
        QVERIFY(screen->controller().orderId().has_value());
        // The flan is both in the stored order and among the screen's own lines, so joining must
        // not count it twice. Sent again, it would show as a third line or as a quantity of 2.
        QCOMPARE(screen->controller().orderItems().size(), 2);
        for (const PosOrderItem& line : screen->controller().orderItems())
            QCOMPARE(line.quantity, 1.0);
        QVERIFY(tablePosWaitFor([&] { return !tile(QStringLiteral("Bàn 101")).data(TablePosTablesModel::UnknownRole).toBool(); }));
    }
};

// The .moc include has to stay below the class: Q_OBJECT in a .cpp file needs moc's output
// compiled where the class definition is already known.
BRIX_TEST_CLASS(TablePosUnreadableOpenOrderTest)
#include "table_pos_unreadable_open_order_test.moc"
