/*
 * Checks that order replies are read alike when fields come as numbers or texts, as null or not at
 * all, and in snake or camel case, by parsing each row's JSON text and comparing the values read.
 */
#include "sales/data/sales_order_replies.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

class SalesOrderRepliesTest : public QObject {
    Q_OBJECT

private slots:
    void anOrdersPlace_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QString>("tableId");
        QTest::addColumn<QString>("tableName");
        QTest::newRow("numbers") << R"({"order_id":12,"table_id":3,"table_name":"Bàn 3"})" << "12" << "3" << "Bàn 3";
        // Ids are taken as they came: the spaces of " 3 " are kept.
        QTest::newRow("texts") << R"({"order_id":"12","table_id":" 3 ","table_name":""})" << "12" << " 3 " << "";
        // A null and a missing key both read as empty text; table_name is not in this order at
        // all.
        QTest::newRow("nulls") << R"({"order_id":null,"table_id":null})" << "" << "" << "";
        QTest::newRow("a row of the open orders") << R"({"order_id":5,"order_code":"DH5","table_id":"7"})" << "5" << "7"
                                                  << "";
    }
    void anOrdersPlace()
    {
        QFETCH(QString, order);
        QFETCH(QString, orderId);
        QFETCH(QString, tableId);
        QFETCH(QString, tableName);
        const PosServerOrderPlace place = readPosServerOrderPlace(Json::parse(order.toStdString()));
        QCOMPARE(place.orderId, orderId);
        QCOMPARE(place.tableId, tableId);
        QCOMPARE(place.tableName, tableName);
    }

    void theDiscountPercent_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<double>("percent");
        // Percents are written as doubles, since QTest stops on a cell whose type is not its
        // column's.
        QTest::newRow("snake case") << R"({"reduction_percent":10})" << 10.0;
        QTest::newRow("camel case") << R"({"reductionPercent":"7.5"})" << 7.5;
        // A null in snake case does not count as 0: the camel case 4 is taken.
        QTest::newRow("snake case first") << R"({"reduction_percent":null,"reductionPercent":4})" << 4.0;
        QTest::newRow("none") << R"({})" << 0.0;
    }
    void theDiscountPercent()
    {
        QFETCH(QString, order);
        QFETCH(double, percent);
        QCOMPARE(readPosServerOrderReductionPercent(Json::parse(order.toStdString())), percent);
    }
};

BRIX_TEST_CLASS(SalesOrderRepliesTest)
#include "sales_order_replies_test.moc"
