/*
 * Checks how flat unpaid orders become a tree of areas and tables, and how the totals of the
 * report are worked out. Orders are parsed from JSON, converted to rows and grouped with the help
 * of a catalogue, which supplies names and the area of a table when an order lacks them. Most
 * grouping tests compare one text rendering of the whole tree, so keys, counts, sums and order are
 * checked together. Others cover the fallback from server totals to sums over the orders, and the
 * lifetime of the catalogue's shared names.
 */
#include "sales/domain/models/sales_order_results.h"
#include "features/reports/domain/unpaid_order_hierarchy.h"
#include "json_text.h"
#include "test_registry.h"

#include <QStringList>
#include <QThreadPool>
#include <QTest>

#include <memory>

using namespace brix;
using brix::testing::parseJson;
using brix::testing::parseJsonRows;

namespace {

// Store 1 of the demo: two areas, a few tables.
UnpaidOrderCatalog unpaidTreeCatalog()
{
    // Three lists: area names, table names, and the area each table belongs to. Table 6 has an
    // empty name on purpose, so that a known id without a usable name can be tested.
    return UnpaidOrderCatalog({{"1", "Tầng trệt"}, {"2", "Sân vườn"}},
                              {{"2", "Bàn 102"}, {"3", "Bàn 103"}, {"5", "Bàn 201"}, {"6", ""}},
                              {{"2", "1"}, {"3", "1"}, {"5", "2"}, {"6", "2"}});
}

// "area [key] count amount: table [key] count amount (order ids) | table ..." per area.
QString unpaidTreeText(const QList<UnpaidAreaNode>& areas)
{
    QStringList lines;
    for (const UnpaidAreaNode& area : areas) {
        QStringList tables;
        for (const UnpaidTableNode& table : area.tables) {
            QStringList ids;
            for (const UnpaidOrderRow& order : table.orders)
                ids << order.orderId;
            // The first arg call fills %1 and %2 together, and each later one fills the lowest
            // marker left, so the chain must follow the order of the markers. Missing order ids
            // still add an empty entry: two of them print as "(,)".
            tables << QStringLiteral("%1 [%2] %3 %4 (%5)").arg(table.name, table.tableId).arg(table.orderCount).arg(table.amount).arg(ids.join(QLatin1Char(',')));
        }
        lines << QStringLiteral("%1 [%2] %3 %4: %5").arg(area.name, area.areaId).arg(area.orderCount).arg(area.amount).arg(tables.join(QStringLiteral(" | ")));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

class UnpaidOrderHierarchyTest : public QObject {
    Q_OBJECT

private slots:
    void groupsByAreaAndTable()
    {
        const QList<Json> orders = parseJsonRows(R"([
            {"order_id": 1, "table_id": 2, "table_name": "Bàn 102", "area_id": 1, "area_name": "Tầng trệt", "amount": 65000},
            {"order_id": 2, "table_id": 5, "area_id": 2, "amount": "74000"},
            {"order_id": 3, "table_id": 3, "amount": "abc"},
            {"order_id": 4, "table_id": 2, "area_id": 1, "amount": 10000}])");
        // Order 3 names no area and reaches area 1 through its table. That area has 65000 + 10000
        // + 0 = 75000 over 3 orders, because "abc" counts as 0 but the order itself still counts.
        QCOMPARE(unpaidTreeText(buildUnpaidOrderHierarchy(toUnpaidOrderRows(orders), unpaidTreeCatalog())),
                 QStringLiteral("Sân vườn [2] 1 74000: Bàn 201 [5] 1 74000 (2)\n"
                                "Tầng trệt [1] 3 75000: Bàn 102 [2] 2 75000 (1,4) | Bàn 103 [3] 1 0 (3)"));
    }

    void fallbackNames()
    {
        const QList<Json> orders = parseJsonRows(R"([
            {"order_id": 7, "amount": 1000},
            {"order_id": 8, "area_id": 2, "amount": 2000},
            {"order_id": 9, "area_id": 2, "amount": 3000},
            {"order_id": 10, "area_id": " 9 ", "table_id": "44", "amount": 4000},
            {"table_id": 6, "amount": 5000},
            {"amount": 6000},
            {"amount": 7000}])");
        // Orders without a table get one keyed by their order id, so 8 and 9 stay apart. Those
        // without an id share "no-table-null", here 6000 + 7000 = 13000. The order at table 6
        // joins area 2 through the catalogue, and the id " 9 " is trimmed. "Khu vực 9" precedes
        // "Khác" because u has a lower code unit than á.
        QCOMPARE(unpaidTreeText(buildUnpaidOrderHierarchy(toUnpaidOrderRows(orders), unpaidTreeCatalog())),
                 QStringLiteral("Khu vực 9 [9] 1 4000: Bàn 44 [44] 1 4000 (10)\n"
                                "Khác [other] 3 14000: Không có bàn [no-table-7] 1 1000 (7) | Không có bàn [no-table-null] 2 13000 (,)\n"
                                "Sân vườn [2] 3 10000: Bàn 6 [6] 1 5000 () | Không có bàn [no-table-8] 1 2000 (8) | Không có bàn [no-table-9] 1 3000 (9)"));
    }

    void blankOrderIdKeysATableOfItsOwn()
    {
        const QList<Json> orders = parseJsonRows(R"([{"order_id": "", "amount": 1000}, {"order_id": null, "amount": 2000}])");
        // An empty id and a null one both read as empty text, yet must give different keys. The
        // row's hasOrderId flag keeps them apart.
        QCOMPARE(unpaidTreeText(buildUnpaidOrderHierarchy(toUnpaidOrderRows(orders), UnpaidOrderCatalog())),
                 QStringLiteral("Khác [other] 2 3000: Không có bàn [no-table-] 1 1000 () | Không có bàn [no-table-null] 1 2000 ()"));
    }

    void englishOtherLabel()
    {
        const QList<Json> orders = parseJsonRows(R"([{"order_id": 7, "amount": 1000}])");
        // The third argument changes just the label of the fallback area. Its key stays "other",
        // and the table fallback keeps its own text.
        const QList<UnpaidAreaNode> areas = buildUnpaidOrderHierarchy(toUnpaidOrderRows(orders), UnpaidOrderCatalog(), QStringLiteral("Other"));
        QCOMPARE(areas.size(), 1);
        QCOMPARE(areas.first().areaId, QStringLiteral("other"));
        QCOMPARE(areas.first().name, QStringLiteral("Other"));
        QCOMPARE(areas.first().tables.first().name, QStringLiteral("Không có bàn"));
    }

    void lastNamedOrderNamesTheArea()
    {
        const QList<Json> orders = parseJsonRows(R"([
            {"order_id": 1, "area_id": 2, "area_name": "Sân", "table_id": 5, "amount": 1},
            {"order_id": 2, "area_id": 2, "area_name": " Sân vườn mới ", "table_id": 5, "table_name": "Bàn VIP", "amount": 1}])");
        const QList<UnpaidAreaNode> areas = buildUnpaidOrderHierarchy(toUnpaidOrderRows(orders), unpaidTreeCatalog());
        // The later name, trimmed, replaces both the earlier "Sân" and the catalogue's "Sân vườn".
        // For the table, the first order sends no name, so "Bàn VIP" replaces the catalogue's "Bàn
        // 201".
        QCOMPARE(areas.first().name, QStringLiteral("Sân vườn mới"));
        QCOMPARE(areas.first().tables.first().name, QStringLiteral("Bàn VIP"));
    }

    void namesSortByCodeUnits()
    {
        const QList<Json> orders = parseJsonRows(R"([
            {"order_id": 1, "area_id": "a", "area_name": "bếp", "table_id": "t2", "table_name": "Bàn 2"},
            {"order_id": 2, "area_id": "a", "area_name": "bếp", "table_id": "t10", "table_name": "Bàn 10"},
            {"order_id": 3, "area_id": "b", "area_name": "Bếp", "table_id": "t3", "table_name": "bàn 1"},
            {"order_id": 4, "area_id": "b", "area_name": "Bếp", "table_id": "t4", "table_name": "Bàn 9"}])");
        // Capitals have lower code units than small letters, so "Bếp" precedes "bếp" and "Bàn 9"
        // precedes "bàn 1". Digits are compared one by one, which puts "Bàn 10" before "Bàn 2".
        const QList<UnpaidAreaNode> areas = buildUnpaidOrderHierarchy(toUnpaidOrderRows(orders), UnpaidOrderCatalog());
        QCOMPARE(areas.at(0).name, QStringLiteral("Bếp"));
        QCOMPARE(areas.at(1).name, QStringLiteral("bếp"));
        QCOMPARE(areas.at(0).tables.at(0).name, QStringLiteral("Bàn 9"));
        QCOMPARE(areas.at(0).tables.at(1).name, QStringLiteral("bàn 1"));
        QCOMPARE(areas.at(1).tables.at(0).name, QStringLiteral("Bàn 10"));
        QCOMPARE(areas.at(1).tables.at(1).name, QStringLiteral("Bàn 2"));
    }

    void emptyListHasNoAreas()
    {
        QVERIFY(buildUnpaidOrderHierarchy({}, unpaidTreeCatalog()).isEmpty());
    }

    void reportSubTotalsFromThePendingSearch()
    {
        PendingOrdersSearchResult pending;
        // The amounts add up to 75001, one more than the server's 75000, so the expected totals
        // show which of the two was used. The reductions give 5000 + 2500 = 7500, with the text
        // amount parsed too.
        pending.orders = parseJsonRows(R"([{"amount": 30000, "reduction_amount": 5000}, {"amount": 45000, "reduction_amount": "2500"},
                                            {"amount": 1}])");
        pending.count = 0;
        pending.subTotalAmount = 75000;
        pending.subTotalTaxAmount = 80000;
        const ReportApiResult report = buildUnpaidOrdersReportFromPending(pending);
        // A count of 0 gives way to the number of orders, 3. The product amount would be 75000 -
        // 80000 = -5000 and is held at 0.
        QCOMPARE(report.subTotals, parseJson(R"({"invoice_count": 3, "product_amount": 0.0, "reduction_amount": 7500.0,
            "tax_amount": 80000.0, "final_amount": 75000.0, "amount": 75000.0, "total_amount": 75000.0})"));
        QVERIFY(report.chartByDay.isEmpty());
        QVERIFY(report.chartByHour.isEmpty());
        pending.count = 12;
        pending.subTotalTaxAmount = 5000;
        const UnpaidReportTotals totals =
            computeUnpaidReportTotals(toUnpaidOrderRows(pending.orders), buildUnpaidOrdersReportFromPending(pending).subTotals);
        // Now the product amount is 75000 - 5000 = 70000. The server's count of 12 wins over the
        // three orders listed, and the average is 75000 / 12 = 6250.
        QCOMPARE(totals, (UnpaidReportTotals{70000, 7500, 5000, 75000, 12, 6250}));
    }

    void serverSubTotalZeroFallsBackToTheOrders()
    {
        PendingOrdersSearchResult pending;
        pending.orders = parseJsonRows(R"([{"amount": 30000}, {"amount": "45000"}])");
        const UnpaidReportTotals totals =
            computeUnpaidReportTotals(toUnpaidOrderRows(pending.orders), buildUnpaidOrdersReportFromPending(pending).subTotals);
        // With no server totals set, the sum comes from the orders: 30000 + 45000 = 75000, and
        // 75000 / 2 = 37500 on average.
        QCOMPARE(totals, (UnpaidReportTotals{75000, 0, 0, 75000, 2, 37500}));
        // No orders and no count must give the default totals, not an average divided by zero.
        QCOMPARE(computeUnpaidReportTotals({}, buildUnpaidOrdersReportFromPending({}).subTotals), UnpaidReportTotals{});
    }

    // A catalogue of thousands of names, freed by whichever copy goes last (on a worker when
    // large), keeps its names for the copies still held, and is freed once.
    void aLargeCatalogueIsReadUntilItsLastCopyGoes()
    {
        UnpaidOrderCatalog::NameMap areas;
        UnpaidOrderCatalog::NameMap tables;
        UnpaidOrderCatalog::NameMap tableAreas;
        // The keys arrive in numeric order, which is not their order as text ("10" sorts before
        // "2"), so the lookups below must not rely on input sorted as text.
        for (int i = 1; i <= 3000; ++i) {
            areas.emplace_back(QString::number(i), QStringLiteral("Khu %1").arg(i));
            tables.emplace_back(QString::number(i), QStringLiteral("Bàn %1").arg(i));
            tableAreas.emplace_back(QString::number(i), QString::number(i));
        }
        // Held by a pointer so that reset can end the life of the first catalogue while its copy
        // is still in use.
        auto first = std::make_unique<UnpaidOrderCatalog>(std::move(areas), std::move(tables), std::move(tableAreas));
        const UnpaidOrderCatalog kept = *first;
        first.reset();
        QCOMPARE(kept.areaName(QStringLiteral("2999")), QStringLiteral("Khu 2999"));
        QCOMPARE(kept.tableName(QStringLiteral("3000")), QStringLiteral("Bàn 3000"));
        QString name;
        {
            const UnpaidOrderCatalog last = kept;
            // The name is kept outside the block to check that the text outlives the copy it was
            // read from.
            name = last.tableName(QStringLiteral("1"));
        }
        // Waits for work on the global pool, so that any release done there has finished before
        // the remaining names are read.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(name, QStringLiteral("Bàn 1"));
        QCOMPARE(kept.tableAreaId(QStringLiteral("1500")), QStringLiteral("1500"));
    }

    void names_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("table");
        QTest::newRow("sent names win") << R"({"area_id": 1, "area_name": " Lầu ", "table_id": 2, "table_name": " VIP "})" << "Lầu" << "VIP";
        QTest::newRow("catalogue by ids") << R"({"area_id": 1, "table_id": 2})" << "Tầng trệt" << "Bàn 102";
        // The order has no area id; the catalogue leads from table 5 to area 2 and so to its name.
        QTest::newRow("area through the table") << R"({"table_id": 5})" << "Sân vườn" << "Bàn 201";
        QTest::newRow("unknown ids") << R"({"area_id": 9, "table_id": 44})" << "Khu vực 9" << "Bàn 44";
        // An empty catalogue name counts as none, so the name is made from the id, as for an
        // unknown table.
        QTest::newRow("empty catalogue name") << R"({"area_id": 2, "table_id": 6})" << "Sân vườn" << "Bàn 6";
        QTest::newRow("nothing") << R"({})" << "Ngoài" << "Không có bàn";
        QTest::newRow("blank ids") << R"({"area_id": " ", "table_id": ""})" << "Ngoài" << "Không có bàn";
    }
    void names()
    {
        QFETCH(QString, order);
        QFETCH(QString, area);
        QFETCH(QString, table);
        const UnpaidOrderRow row = toUnpaidOrderRow(parseJson(order.toUtf8().constData()));
        // "Ngoài" differs from the default label "Khác", which shows that the fallback is taken
        // from the argument.
        QCOMPARE(resolveUnpaidAreaName(row, unpaidTreeCatalog(), QStringLiteral("Ngoài")), area);
        QCOMPARE(resolveUnpaidTableName(row, unpaidTreeCatalog()), table);
    }
};

BRIX_TEST_CLASS(UnpaidOrderHierarchyTest)
#include "unpaid_order_hierarchy_test.moc"
