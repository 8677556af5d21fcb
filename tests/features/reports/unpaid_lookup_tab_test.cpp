/*
 * Checks the flat, searchable list of unpaid orders: the order and texts of its rows, the filter,
 * the empty state and the opening of orders. A fixture puts the tab and its search field together,
 * fills the tab with four orders parsed from JSON and records the rows that get opened. The tests
 * type or click in the widgets and then read the result from the tab's model, where sorting and
 * filtering already show. The last test calls the model's text functions directly to compare the
 * two row styles.
 */
#include "core/theme/active_theme.h"
#include "features/reports/presentation/unpaid_orders/unpaid_lookup_list.h"
#include "json_text.h"
#include "test_registry.h"
#include "typing.h"

#include <QLabel>
#include <QListView>
#include <QTest>

using namespace brix;
using brix::testing::parseJson;

namespace {

// The third order has no id, no code and an unreadable amount; the fourth has an id but neither
// code nor date. They cover the fallback texts and the place of undated rows.
QList<UnpaidOrderRow> unpaidLookupOrders()
{
    QList<UnpaidOrderRow> rows;
    for (const Json& row : parseJson(R"([
        {"order_id": 1, "order_code": "DH000001", "table_name": "Bàn 102", "area_id": 1, "table_id": 2,
         "customer_name": "Khách lẻ", "amount": 65000, "order_date": "2026-12-14 09:15:00"},
        {"order_id": 2, "order_code": "DH000002", "order_name": "Mang về", "customer_name": "Trần Thị Mai",
         "amount": "74000", "order_date": "2026-12-14 10:05:00"},
        {"order_code": null, "amount": "abc"},
        {"order_id": 9, "table_name": "Bàn 201", "amount": 12000}])"))
        rows.append(toUnpaidOrderRow(row));
    return rows;
}

struct UnpaidLookupWindow {
    QWidget window;
    // Declared before the tab because members are initialised in declaration order and the tab's
    // constructor receives this field.
    QLineEdit* search = new QLineEdit;
    ReportUnpaidLookupTab* tab;
    QList<UnpaidOrderRow> opened;

    UnpaidLookupWindow() : tab(new ReportUnpaidLookupTab(search, &window))
    {
        search->setObjectName(QStringLiteral("unpaidReportLookupSearch"));
        // The callback captures this. That pointer stays valid because the QWidget member makes
        // the struct impossible to copy or move.
        tab->setOnOpenRow([this](const UnpaidOrderRow& row) { opened.append(row); });
        tab->setOrders(unpaidLookupOrders());
        window.resize(420, 600);
        tab->resize(420, 600);
        window.show();
    }
    QListView* list() { return window.findChild<QListView*>(QStringLiteral("unpaidReportLookupList")); }
    // Titles in the model's current order, so both the sorting and the active query affect the
    // result.
    QStringList titles()
    {
        QStringList shown;
        for (int row = 0; row < tab->model()->rowCount(); ++row)
            shown << tab->model()->index(row, 0).data().toString();
        return shown;
    }
};

}  // namespace

class UnpaidLookupTabTest : public QObject {
    Q_OBJECT

private slots:
    void rowsNewestFirstWithTheirTexts()
    {
        UnpaidLookupWindow w;
        // 10:05 comes before 09:15, and the two undated orders follow in the order they were sent.
        // Without a code the title is "Đơn " plus the id, which leaves a bare "Đơn " when there is
        // no id either.
        QCOMPARE(w.titles(), (QStringList{"DH000002", "DH000001", "Đơn ", "Đơn 9"}));
        UnpaidLookupModel* model = w.tab->model();
        QCOMPARE(model->index(0, 0).data(UnpaidLookupModel::SubtitleRole).toString(), QStringLiteral("Mang về"));
        QCOMPARE(model->index(1, 0).data(UnpaidLookupModel::SubtitleRole).toString(), QStringLiteral("Bàn 102"));
        QCOMPARE(model->index(2, 0).data(UnpaidLookupModel::SubtitleRole).toString(), QString());
        QCOMPARE(model->index(0, 0).data(UnpaidLookupModel::AmountRole).toString(), QStringLiteral("74.000"));
        // The amount "abc" cannot be read as a number and is shown as 0.
        QCOMPARE(model->index(2, 0).data(UnpaidLookupModel::AmountRole).toString(), QStringLiteral("0"));
        QCOMPARE(model->index(0, 0).data(UnpaidLookupModel::TimeRole).toString(), QStringLiteral("10:05"));
        QCOMPARE(model->index(3, 0).data(UnpaidLookupModel::TimeRole).toString(), QString());
        QVERIFY(!model->index(2, 0).data(UnpaidLookupModel::OpenableRole).toBool());
    }

    void searchFiltersAtEveryKeystroke()
    {
        UnpaidLookupWindow w;
        // Matches the customer "Trần Thị Mai" in spite of the capitals, although the customer is
        // in neither the title nor the subtitle of that row.
        QVERIFY(brix::testing::clickAndType(w.search, QStringLiteral("MAI")));
        QCOMPARE(w.titles(), QStringList{"DH000002"});
        // The typed text replaces the former query, and a query of blanks alone filters nothing.
        QVERIFY(brix::testing::clickAndType(w.search, QStringLiteral("   ")));
        QCOMPARE(w.titles().size(), 4);
        // The unaccented "ban" finds no row, although two orders have tables called "Bàn".
        QVERIFY(brix::testing::clickAndType(w.search, QStringLiteral("ban")));
        QVERIFY(w.titles().isEmpty());
        auto* empty = w.window.findChild<QLabel*>(QStringLiteral("unpaidReportLookupEmpty"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("Không có đơn chưa thanh toán"));
        // The query survives new orders.
        w.tab->setOrders(unpaidLookupOrders());
        QVERIFY(w.titles().isEmpty());
        QCOMPARE(w.search->text(), QStringLiteral("ban"));
    }

    void emptyListShowsTheEmptyText()
    {
        UnpaidLookupWindow w;
        // Replaces the four orders the fixture has set.
        w.tab->setOrders({});
        QVERIFY(w.window.findChild<QLabel*>(QStringLiteral("unpaidReportLookupEmpty"))->isVisible());
        QVERIFY(!w.list()->isVisible());
    }

    void clickAndEnterOpenRowsWithAnId()
    {
        UnpaidLookupWindow w;
        QListView* list = w.list();
        // visualRect gives viewport coordinates, so the click must go to the viewport and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(w.tab->model()->index(1, 0)).center());
        QCOMPARE(w.opened.size(), 1);
        QCOMPARE(w.opened.first().orderCode, QStringLiteral("DH000001"));
        // Without an order id nothing happens.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(w.tab->model()->index(2, 0)).center());
        QCOMPARE(w.opened.size(), 1);
        QVERIFY(brix::testing::tabInto(list));
        // Row 3 is order 9. It has no code, but its id is enough to open it.
        QVERIFY(brix::testing::arrowTo(list, 3));
        brix::testing::typeKey(Qt::Key_Return);
        QCOMPARE(w.opened.size(), 2);
        QCOMPARE(w.opened.last().orderId, QStringLiteral("9"));
    }

    void hubRowsShowTheAmountAsTitle()
    {
        const UnpaidOrderRow row = toUnpaidOrderRow(
            parseJson(R"({"order_code": "DH000002", "order_name": "Mang về", "table_name": "Bàn 201", "amount": "74000"})"));
        QCOMPARE(UnpaidLookupModel::titleOf(row, UnpaidLookupStyle::hub), QStringLiteral("74.000"));
        // The hub title is taken by the amount, so the code moves to the first subtitle line, with
        // order name and table below it.
        QCOMPARE(UnpaidLookupModel::subtitleOf(row, UnpaidLookupStyle::hub), QStringLiteral("DH000002\nMang về · Bàn 201"));
        // With no code, name or table the subtitle is empty, without a stray line break or dot.
        QCOMPARE(UnpaidLookupModel::subtitleOf(toUnpaidOrderRow(parseJson(R"({"amount": 1})")), UnpaidLookupStyle::hub), QString());
        // The report style leaves the code out here, as the report tab shows it in the title.
        QCOMPARE(UnpaidLookupModel::subtitleOf(row, UnpaidLookupStyle::report), QStringLiteral("Mang về · Bàn 201"));
    }
};

BRIX_TEST_CLASS(UnpaidLookupTabTest)
#include "unpaid_lookup_tab_test.moc"
