/*
 * Checks the rules that decide what the phone layout shows, as plain functions from values to
 * values, without a window or a back office. The small builders at the top make tables, order
 * lines and products with just the fields the rules read. Most rules are tried as tables of rows,
 * where a _data slot lists inputs with the expected texts or indexes and the slot of the same name
 * feeds them in. Expected texts are the ones the cashier reads, so changing a wording in the rules
 * means changing it here too.
 */
#include "features/pos/presentation/table_pos/phone/table_pos_phone_rules.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

PosTable phoneRulesTable(const QString& id, const QString& name, int position)
{
    PosTable table;
    table.tableId = id;
    table.tableName = name;
    table.position = position;
    return table;
}

// One code serves as both product id and product code, so a search hit by code cannot be told from
// one by id with these lines.
PosOrderItem phoneRulesLine(const QString& name, const QString& code, const QString& unit, double price, double quantity,
                            double discount = 0)
{
    PosOrderItem line;
    line.productId = code;
    line.productName = name;
    line.productCode = code;
    line.unitName = unit;
    line.price = price;
    line.quantity = quantity;
    line.discount = discount;
    return line;
}

// Makes one unit for each price, so the list's length decides which price label is expected; an
// empty list gives a product without units.
PosProduct phoneRulesProduct(const QString& name, const QString& code, QList<double> prices)
{
    PosProduct product;
    product.productId = code;
    product.productCode = code;
    product.productName = name;
    for (double price : prices) {
        PosProductUnit unit;
        unit.price = price;
        product.units.append(unit);
    }
    return product;
}

// Two areas: "Tầng trệt" with Bàn 1, Bàn 10, Bàn 2 and "Sân vườn" with Bàn 11; "Lầu 1" empty.
QList<PosArea> phoneRulesAreas()
{
    return {{QStringLiteral("1"), QStringLiteral("Tầng trệt"), 1},
            {QStringLiteral("2"), QStringLiteral("Sân vườn"), 2},
            {QStringLiteral("3"), QStringLiteral("Lầu 1"), 3}};
}

// Keyed by the area ids of phoneRulesAreas(). The first value of an entry says whether the area is
// still loading. Area 1's tables stand at positions 3, 1, 2, so a result left in the given order
// would not match.
QHash<QString, TablePosPhoneAreaTables> phoneRulesTables()
{
    QHash<QString, TablePosPhoneAreaTables> tables;
    tables.insert(QStringLiteral("1"),
                  {false,
                   {phoneRulesTable(QStringLiteral("t10"), QStringLiteral("Bàn 10"), 3),
                    phoneRulesTable(QStringLiteral("t1"), QStringLiteral("Bàn 1"), 1),
                    phoneRulesTable(QStringLiteral("t2"), QStringLiteral("Bàn 2"), 2)}});
    tables.insert(QStringLiteral("2"), {false, {phoneRulesTable(QStringLiteral("t11"), QStringLiteral("Bàn 11"), 1)}});
    tables.insert(QStringLiteral("3"), {false, {}});
    return tables;
}

// Flattens the view to "area/table" strings, so one comparison covers which tables are shown,
// under which area and in what order.
QStringList phoneRulesNames(const TablePosPhoneTablesView& view)
{
    QStringList names;
    for (const auto& section : view.sections) {
        for (const PosTable& table : section.tables)
            names << section.area.areaName + QLatin1Char('/') + table.tableName;
    }
    return names;
}

}  // namespace

class TablePosPhoneRulesTest : public QObject {
    Q_OBJECT
private slots:
    void orderTitle_data()
    {
        QTest::addColumn<bool>("withTables");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no table") << true << false << QString() << QString() << 0 << QStringLiteral("Chưa chọn bàn [0]");
        // The title is the table, a dash and the area, then the number of lines in brackets.
        QTest::newRow("table and area") << true << false << QStringLiteral("Bàn 1") << QStringLiteral("Tầng trệt") << 3
                                        << QStringLiteral("Bàn 1 — Tầng trệt [3]");
        // An empty area name drops the dash as well, so no loose separator is left before the
        // count.
        QTest::newRow("table without area name") << true << false << QStringLiteral("Bàn 1") << QString() << 2
                                                 << QStringLiteral("Bàn 1 [2]");
        QTest::newRow("product only") << false << false << QString() << QString() << 4 << QStringLiteral("Đơn hàng [4]");
        // Editing is set together with withTables off, and the editing title is expected instead
        // of "Đơn hàng".
        QTest::newRow("editing invoice") << false << true << QString() << QString() << 1
                                         << QStringLiteral("Sửa hóa đơn [1]");
    }
    void orderTitle()
    {
        QFETCH(bool, withTables);
        QFETCH(bool, editing);
        QFETCH(QString, table);
        QFETCH(QString, area);
        QFETCH(int, lines);
        TablePosPhoneOrderInputs inputs;
        inputs.withTables = withTables;
        inputs.editingInvoice = editing;
        // An empty name in the row means that no table was chosen, so inputs.table is left unset
        // rather than set to a table without a name.
        if (!table.isEmpty())
            inputs.table = phoneRulesTable(QStringLiteral("t"), table, 0);
        inputs.areaName = area;
        inputs.lineCount = lines;
        QTEST(tablePosPhoneOrderTitle(inputs), "expected");
    }

    void orderMenu_data()
    {
        QTest::addColumn<bool>("withTables");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("table");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("orderId");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("labels");
        const QStringList withMerge{QStringLiteral("Ghi chú đơn"), QStringLiteral("Chuyển bàn"), QStringLiteral("Gộp bàn"),
                                    QStringLiteral("Phụ thu"), QStringLiteral("Hủy đơn")};
        // Index 2 is "Gộp bàn"; the other entries keep their order.
        QStringList withoutMerge = withMerge;
        withoutMerge.removeAt(2);
        // The menu is disabled but its entries are still listed, so the label check holds for this
        // row too.
        QTest::newRow("no table: disabled") << true << false << false << 0 << false << false << withoutMerge;
        QTest::newRow("empty order: no merge") << true << false << true << 0 << false << true << withoutMerge;
        QTest::newRow("lines: merge") << true << false << true << 2 << false << true << withMerge;
        // No lines are held here, yet the order exists on the server, and that is enough to offer
        // the merge.
        QTest::newRow("server order only: merge") << true << false << true << 0 << true << true << withMerge;
        const QStringList productOnly{QStringLiteral("Ghi chú đơn"), QStringLiteral("Phụ thu"), QStringLiteral("Hủy đơn")};
        // Without tables it is the lines that enable the menu: none here, one in the next row.
        QTest::newRow("product only, empty") << false << false << false << 0 << false << false << productOnly;
        QTest::newRow("product only, lines") << false << false << false << 1 << false << true << productOnly;
        // An edited invoice enables its menu even with 0 lines, and gets its own shorter wording
        // plus the tax entry.
        QTest::newRow("editing invoice")
            << false << true << false << 0 << false << true
            << QStringList{QStringLiteral("Ghi chú"), QStringLiteral("Phụ thu"), QStringLiteral("Thuế"), QStringLiteral("Hủy")};
    }
    void orderMenu()
    {
        QFETCH(bool, withTables);
        QFETCH(bool, editing);
        QFETCH(bool, table);
        QFETCH(int, lines);
        QFETCH(bool, orderId);
        QFETCH(QStringList, labels);
        TablePosPhoneOrderInputs inputs;
        inputs.withTables = withTables;
        inputs.editingInvoice = editing;
        if (table)
            inputs.table = phoneRulesTable(QStringLiteral("t"), QStringLiteral("Bàn 1"), 0);
        inputs.lineCount = lines;
        inputs.hasOrderId = orderId;
        QTEST(tablePosPhoneOrderMenuEnabled(inputs), "enabled");
        const auto items = tablePosPhoneOrderMenu(inputs);
        QStringList shown;
        for (const auto& item : items)
            shown << item.label;
        QCOMPARE(shown, labels);
        // The last entry is the destructive one, in the error colour.
        QVERIFY(items.last().destructive);
        // Together with the check on the last entry this proves that no earlier entry is marked
        // destructive.
        QCOMPARE(std::count_if(items.begin(), items.end(), [](const auto& item) { return item.destructive; }), 1);
    }

    // "stored" is the tab index the controller keeps, "shown" the one the navigation bar can
    // display. With tables there are four tabs; without them the tables tab is gone and three are
    // left, so the same number names a different pane: 0 is the tables in one case and the
    // products in the other.
    void navigation_data()
    {
        QTest::addColumn<bool>("withTables");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("pane");
        QTest::addColumn<bool>("pay");
        QTest::newRow("tables tab") << true << 0 << 0 << int(TablePosPhonePane::Tables) << true;
        QTest::newRow("products tab") << true << 1 << 1 << int(TablePosPhonePane::Products) << true;
        // Calculator and orders hide the pay button; the tables and products panes show it.
        QTest::newRow("calculator") << true << 2 << 2 << int(TablePosPhonePane::Calculator) << false;
        QTest::newRow("orders") << true << 3 << 3 << int(TablePosPhonePane::Orders) << false;
        QTest::newRow("product only: products") << false << 0 << 0 << int(TablePosPhonePane::Products) << true;
        QTest::newRow("product only: orders") << false << 2 << 2 << int(TablePosPhonePane::Orders) << false;
        // An index of 3 kept from the layout with tables is past the end of three tabs. It is cut
        // down to 2, which is the orders pane again.
        QTest::newRow("product only: 3 left from tables") << false << 3 << 2 << int(TablePosPhonePane::Orders) << false;
    }
    void navigation()
    {
        QFETCH(bool, withTables);
        QFETCH(int, stored);
        QFETCH(int, shown);
        // The first two calls take the stored index and correct it themselves, while the pay
        // button rule is given the corrected one.
        QCOMPARE(tablePosPhoneShownIndex(withTables, stored), shown);
        QTEST(int(tablePosPhonePaneAt(withTables, stored)), "pane");
        QTEST(tablePosPhonePayButtonShown(withTables, shown), "pay");
        QCOMPARE(tablePosPhoneNavItems(withTables).size(), withTables ? 4 : 3);
    }

    void payButtonAndTotal()
    {
        // A line discount larger than the line counts the line as 0.
        const QList<PosOrderItem> lines{phoneRulesLine(QStringLiteral("Trà sữa"), QStringLiteral("TS"), {}, 30000, 1.5),
                                        phoneRulesLine(QStringLiteral("Bánh"), QStringLiteral("B"), {}, 10000, 1, 50000)};
        // 30000 × 1.5 gives 45000. The second line would be 10000 − 50000 = −40000 and is counted
        // as 0, so the total is 45000 and not 5000.
        QCOMPARE(tablePosPhoneOrderTotal(lines), 45000.0);
        // The amount is grouped with dots and has no currency sign; the flag switches to the
        // invoice wording.
        QCOMPARE(tablePosPhonePayButtonText(false, 45000), QStringLiteral("THANH TOÁN 45.000"));
        QCOMPARE(tablePosPhonePayButtonText(true, 1250000), QStringLiteral("SỬA HÓA ĐƠN 1.250.000"));
    }

    void activeFilter_data()
    {
        QTest::addColumn<bool>("tableManagement");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("area");
        QTest::addColumn<bool>("favourite");
        QTest::addColumn<bool>("active");
        QTest::newRow("tables tab, area set") << true << 0 << true << false << true;
        // The tables tab looks at the area filter alone, so a favourite filter kept from the
        // products tab does not light the button here.
        QTest::newRow("tables tab, only favourite set") << true << 0 << false << true << false;
        QTest::newRow("products tab, favourite set") << true << 1 << false << true << true;
        // The other way round on the products tab: the area filter is ignored there.
        QTest::newRow("products tab, only area set") << true << 1 << true << false << false;
        // The orders tab has nothing to filter, so even both filters together leave it inactive.
        QTest::newRow("orders tab") << true << 3 << true << true << false;
        // Without tables the favourite filter counts at index 2 as well, and the area filter does
        // not count, as the last row shows.
        QTest::newRow("no tables, favourite") << false << 2 << false << true << true;
        QTest::newRow("no tables, none") << false << 0 << true << false << false;
    }
    void activeFilter()
    {
        QFETCH(bool, tableManagement);
        QFETCH(int, index);
        QFETCH(bool, area);
        QFETCH(bool, favourite);
        QTEST(tablePosPhoneHasActiveFilter(tableManagement, index, area, favourite), "active");
    }

    // The filter × search matrix of the tables pane and its four empty texts.
    void tablesFilterAndSearch_data()
    {
        QTest::addColumn<QString>("areaFilter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QString>("emptyText");
        // By position Bàn 2 comes before Bàn 10; sorting the names as text would put Bàn 10 first.
        QTest::newRow("all areas, by position")
            << QString() << QString()
            << QStringList{QStringLiteral("Tầng trệt/Bàn 1"), QStringLiteral("Tầng trệt/Bàn 2"),
                           QStringLiteral("Tầng trệt/Bàn 10"), QStringLiteral("Sân vườn/Bàn 11")}
            << QString();
        // The search ignores accents and case and matches inside the name, so "ban 1" finds Bàn 1,
        // Bàn 10 and Bàn 11 but not Bàn 2.
        QTest::newRow("ban 1 in every area, folded")
            << QString() << QStringLiteral("ban 1")
            << QStringList{QStringLiteral("Tầng trệt/Bàn 1"), QStringLiteral("Tầng trệt/Bàn 10"),
                           QStringLiteral("Sân vườn/Bàn 11")}
            << QString();
        // The text matches the area's name and not "Bàn 11", yet the table stays: a matching area
        // keeps its tables.
        QTest::newRow("area name keeps all its tables")
            << QString() << QStringLiteral("san vuon") << QStringList{QStringLiteral("Sân vườn/Bàn 11")} << QString();
        QTest::newRow("filter on one area") << QStringLiteral("2") << QString()
                                            << QStringList{QStringLiteral("Sân vườn/Bàn 11")} << QString();
        // The next three rows tell the empty texts apart: a search alone, a filter alone, then
        // both together. The fourth text, without either, is checked in tablesWithoutAny.
        QTest::newRow("no filter, no match") << QString() << QStringLiteral("zz") << QStringList{}
                                             << QStringLiteral("Không có bàn khớp tìm kiếm.");
        QTest::newRow("filter on an empty area") << QStringLiteral("3") << QString() << QStringList{}
                                                 << QStringLiteral("Không có bàn trong khu vực đã chọn.");
        QTest::newRow("filter and search") << QStringLiteral("3") << QStringLiteral("ban") << QStringList{}
                                           << QStringLiteral("Không có bàn khớp bộ lọc.");
    }
    void tablesFilterAndSearch()
    {
        QFETCH(QString, areaFilter);
        QFETCH(QString, search);
        // An empty cell means no filter. Passing an empty string as an area id would be a filter
        // that no area here matches.
        const std::optional<QString> filter = areaFilter.isEmpty() ? std::nullopt : std::optional<QString>(areaFilter);
        const TablePosPhoneTablesView view = tablePosPhoneTables(phoneRulesAreas(), phoneRulesTables(), filter, search);
        QTEST(phoneRulesNames(view), "tables");
        QTEST(view.emptyText, "emptyText");
        QVERIFY(!view.loading);
    }

    void tablesWithoutAny()
    {
        const TablePosPhoneTablesView none = tablePosPhoneTables({}, {}, std::nullopt, QString());
        QCOMPARE(none.emptyText, QStringLiteral("Không có bàn."));
        // While an area loads and nothing else is shown: the progress indicator, no text.
        QHash<QString, TablePosPhoneAreaTables> loading;
        // Area 1 is still loading while area 2 has loaded and is empty, so there is nothing to
        // show yet and also no ground to say there are no tables.
        loading.insert(QStringLiteral("1"), {true, {}});
        loading.insert(QStringLiteral("2"), {false, {}});
        const TablePosPhoneTablesView view =
            tablePosPhoneTables(phoneRulesAreas().mid(0, 2), loading, std::nullopt, QString());
        QVERIFY(view.loading);
        QVERIFY(view.emptyText.isEmpty());
        // A loaded area shows even while another loads.
        loading.insert(QStringLiteral("2"), {false, {phoneRulesTable(QStringLiteral("t11"), QStringLiteral("Bàn 11"), 1)}});
        const TablePosPhoneTablesView partly =
            tablePosPhoneTables(phoneRulesAreas().mid(0, 2), loading, std::nullopt, QString());
        // The loading area gets no section of its own, and with one table on show the progress
        // indicator is no longer asked for.
        QCOMPARE(partly.sections.size(), 1);
        QVERIFY(!partly.loading);
    }

    void productPriceLabel_data()
    {
        QTest::addColumn<QList<double>>("prices");
        QTest::addColumn<QString>("label");
        // No price gives a dash, one price is written out, and from two on the label gives their
        // number: 25000 and 30000 become "2 giá".
        QTest::newRow("none") << QList<double>{} << QStringLiteral("—");
        QTest::newRow("one") << QList<double>{25000} << QStringLiteral("25.000");
        QTest::newRow("two") << QList<double>{25000, 30000} << QStringLiteral("2 giá");
    }
    void productPriceLabel()
    {
        QFETCH(QList<double>, prices);
        QTEST(tablePosPhoneProductPriceLabel(phoneRulesProduct(QStringLiteral("Trà"), QStringLiteral("T"), prices)),
              "label");
    }

    void favouriteProductsSortedAndFiltered()
    {
        const QList<PosProduct> menu{phoneRulesProduct(QStringLiteral("trà đá"), QStringLiteral("TD"), {5000}),
                                     phoneRulesProduct(QStringLiteral("Trà sữa"), QStringLiteral("TS"), {30000}),
                                     phoneRulesProduct(QStringLiteral("Bạc xỉu"), QStringLiteral("CF03"), {29000})};
        QStringList names;
        for (const PosProduct& product : tablePosPhoneFavouriteProducts(menu, QString()))
            names << product.productName;
        // Plain text order: upper case before lower case.
        QCOMPARE(names, (QStringList{QStringLiteral("Bạc xỉu"), QStringLiteral("Trà sữa"), QStringLiteral("trà đá")}));
        names.clear();
        // The blanks around the text are trimmed and the accents ignored, so "tra" keeps both teas
        // and drops "Bạc xỉu", still in sorted order.
        for (const PosProduct& product : tablePosPhoneFavouriteProducts(menu, QStringLiteral(" tra ")))
            names << product.productName;
        QCOMPARE(names, (QStringList{QStringLiteral("Trà sữa"), QStringLiteral("trà đá")}));
        // The product code is searched too, without regard to case: "cf03" finds CF03.
        QCOMPARE(tablePosPhoneFavouriteProducts(menu, QStringLiteral("cf03")).size(), 1);
    }

    void productsEmptyTexts()
    {
        // The first argument says a category filter is set, the second that there is search text;
        // the text names whichever of the two left the list empty.
        QCOMPARE(tablePosPhoneProductsEmptyText(false, false), QStringLiteral("Chưa có sản phẩm để bán."));
        QCOMPARE(tablePosPhoneProductsEmptyText(false, true), QStringLiteral("Không tìm thấy sản phẩm phù hợp."));
        QCOMPARE(tablePosPhoneProductsEmptyText(true, false), QStringLiteral("Không có món trong danh mục đã chọn."));
        QCOMPARE(tablePosPhoneProductsEmptyText(true, true), QStringLiteral("Không có món khớp bộ lọc."));
    }

    // A filtered list passes the full list's indexes.
    void visibleLinesKeepFullIndexes_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("visible");
        // A search of blanks counts as no search.
        QTest::newRow("blank") << QStringLiteral("  ") << QList<int>{0, 1, 2, 3};
        QTest::newRow("name, folded") << QStringLiteral("tra") << QList<int>{1, 2, 3};
        QTest::newRow("code") << QStringLiteral("cf03") << QList<int>{0};
        QTest::newRow("none") << QStringLiteral("pizza") << QList<int>{};
    }
    void visibleLinesKeepFullIndexes()
    {
        QFETCH(QString, search);
        const QList<PosOrderItem> lines{
            phoneRulesLine(QStringLiteral("Bạc xỉu"), QStringLiteral("CF03"), {}, 29000, 1),
            phoneRulesLine(QStringLiteral("Trà sữa"), QStringLiteral("TS01"), QStringLiteral("Size L"), 35000, 1),
            phoneRulesLine(QStringLiteral("Bánh flan"), QStringLiteral("TRA9"), {}, 15000, 1),
            phoneRulesLine(QStringLiteral("Nước cam"), QStringLiteral("NC"), QStringLiteral("Trà"), 20000, 1)};
        QTEST(tablePosPhoneVisibleLines(lines, search), "visible");
    }

    void lineLabels()
    {
        // The unit's outer blanks are trimmed and the decimal sign is a comma, so 1.5 of " Size L
        // " reads "Size L x 1,5".
        PosOrderItem line = phoneRulesLine(QStringLiteral("Trà sữa"), QStringLiteral("TS"), QStringLiteral(" Size L "), 1, 1.5);
        QCOMPARE(tablePosPhoneUnitQuantityLabel(line), QStringLiteral("Size L x 1,5"));
        // A unit of blanks is left out together with the space before the "x".
        line.unitName = QStringLiteral("  ");
        line.quantity = 2.25;
        QCOMPARE(tablePosPhoneUnitQuantityLabel(line), QStringLiteral("x 2,25"));
        QVERIFY(tablePosPhoneToppingsText(line).isEmpty());
        // The amount is written from 2 upwards: the first topping gets "x2", the second, taken
        // once, gets none. The extra price of 5000 is not part of the text.
        line.toppings = {{QStringLiteral("o1"), QStringLiteral("Thêm topping"), QStringLiteral("Trân châu"), 5000, 2},
                         {QStringLiteral("o2"), QStringLiteral("Độ ngọt"), QStringLiteral("50%"), 0, 1}};
        QCOMPARE(tablePosPhoneToppingsText(line), QStringLiteral("Thêm topping: Trân châu x2, Độ ngọt: 50%"));
    }
};

BRIX_TEST_CLASS(TablePosPhoneRulesTest)

#include "table_pos_phone_rules_test.moc"
