/*
 * Feeds JSON rows to tableOpenOrderId for table "2" and reduces each outcome to one text that the
 * data table can state. An empty id reads as "none", and an exception that isUnreadableReply
 * recognises reads as "unknown".
 */
#include "sales/data/open_order_rows.h"
#include "core/network/remote_error_mapper.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

// The open order of one table among the rows its search answered: the table is free only
// when no row is there; a row that cannot be its open order leaves it unknown.
class OpenOrderRowsTest : public QObject {
    Q_OBJECT

private slots:
    void theOpenOrderOfATable_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("passOver");
        QTest::addColumn<QString>("expected");  // the order id, "none", or "unknown"
        QTest::newRow("no row") << "[]" << QStringList() << "none";
        QTest::newRow("a row of the table") << R"([{"order_id": 7, "table_id": 2}])" << QStringList() << "7";
        QTest::newRow("table id as text") << R"([{"order_id": "7", "table_id": " 2 "}])" << QStringList() << "7";
        // A missing table_id is no contradiction: the row is taken to belong to the table asked
        // for.
        QTest::newRow("a row without its table") << R"([{"order_id": 7}])" << QStringList() << "7";
        QTest::newRow("a paid order passed over")
            << R"([{"order_id": 7, "table_id": 2}, {"order_id": 8, "table_id": 2}])" << QStringList{"7"} << "8";
        QTest::newRow("only a paid order") << R"([{"order_id": 7, "table_id": 2}])" << QStringList{"7"} << "none";
        QTest::newRow("a row of another table") << R"([{"order_id": 7, "table_id": 5}])" << QStringList() << "unknown";
        // Passing over order 7 does not excuse its row: table 5 contradicts the search for table
        // 2, so the answer stays unknown instead of becoming "none".
        QTest::newRow("another table's paid order")
            << R"([{"order_id": 7, "table_id": 5}])" << QStringList{"7"} << "unknown";
        QTest::newRow("a row without order id") << R"([{"table_id": 2}])" << QStringList() << "unknown";
        QTest::newRow("an empty order id") << R"([{"order_id": "", "table_id": 2}])" << QStringList() << "unknown";
    }
    void theOpenOrderOfATable()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, passOver);
        QFETCH(QString, expected);
        QList<Json> list;
        // Parsing stands outside the try block, so a malformed fixture cannot pass for an
        // "unknown" outcome.
        for (const Json& row : Json::parse(rows.toStdString()))
            list.append(row);
        QString outcome;
        try {
            const QString found = tableOpenOrderId(list, QStringLiteral("2"), passOver);
            outcome = found.isEmpty() ? QStringLiteral("none") : found;
        } catch (...) {
            // An exception of another kind becomes "other", which no row expects, so the
            // comparison fails.
            outcome = isUnreadableReply(std::current_exception()) ? QStringLiteral("unknown") : QStringLiteral("other");
        }
        QCOMPARE(outcome, expected);
    }
};

BRIX_TEST_CLASS(OpenOrderRowsTest)
#include "open_order_rows_test.moc"
