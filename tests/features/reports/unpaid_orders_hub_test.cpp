/*
 * Drives the unpaid orders hub in a window over a fake back office, by mouse and by keyboard: its
 * report tab with figures and an area list, its lookup tab, its refresh button and its failures.
 * Set-up that the first load must meet comes before the UnpaidHubWindow, whose constructor pushes
 * the screen. The orders are one load and the areas and tables are others, so the figures can
 * stand while the list below them fails. What the hub shares with the selling screen, the stored
 * orders and the order to open, is read from office.container.
 */
#include "core/theme/active_theme.h"
#include "core/storage/storage_providers.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "sales/state/providers/pos_hand_over.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/reports/presentation/unpaid_orders/unpaid_lookup_list.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_hierarchy_list.h"
#include "features/reports/presentation/unpaid_orders/unpaid_orders_hub_screen.h"
#include "load_failure_cases.h"
#include "unpaid_orders_fixture.h"
#include "localization/app_locales.h"
#include "core/locale/localization_notifier.h"
#include "platform/routing/router.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace brix;
using brix::testing::Failure;
using brix::testing::settle;
using brix::testing::UnpaidHubWindow;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

const QString kUnpaidHubSearchPath = QStringLiteral("/api/order/search-pending");

// The display text of the rows from top to bottom. A null view gives an empty list, so a missing
// view shows up as a failed comparison and not as a crash.
QStringList unpaidHubRows(QListView* view)
{
    QStringList rows;
    for (int row = 0; view && row < view->model()->rowCount(); ++row)
        rows << view->model()->index(row, 0).data().toString();
    return rows;
}

}  // namespace

class UnpaidOrdersHubTest : public QObject, private brix::testing::UnpaidOrdersFixture {
    Q_OBJECT

private slots:
    // Tests below compare the number of searches from the start, down to none at all, so each one
    // needs an office of its own.
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void reportTabShowsFiguresAndTheAreaList()
    {
        office.chooseStore();
        UnpaidHubWindow w(*office.container);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubReportTab")));
        // DH000001 (65000, tax 4815) and DH000002 ("74000", tax "5481.48").
        QCOMPARE(w.text(QStringLiteral("unpaidHubSubtotalValue")), QStringLiteral("139.000"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubOrdersValue")), QStringLiteral("2"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubAverageValue")), QStringLiteral("69.500"));
        // The two taxes add up to 10296.48, and 139000 - 10296.48 = 128703.52, shown rounded.
        QCOMPARE(w.text(QStringLiteral("unpaidHubTotalValue")), QStringLiteral("128.704"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubTaxValue")), QStringLiteral("10.296"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubGrandTotalValue")), QStringLiteral("139.000"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubHeading")), QStringLiteral("KHU VỰC - BÀN"));
        // A second wait, because the list also needs the areas and their tables, which can arrive
        // after the figures.
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubHierarchyView")));
        auto* view = w.visible<QListView>(QStringLiteral("unpaidHubHierarchyView"));
        // Each area is followed by its table and that table's order, so row 2 is the first order.
        QCOMPARE(unpaidHubRows(view), (QStringList{"Sân vườn", "Bàn 201", "74.000", "Tầng trệt", "Bàn 102", "65.000"}));
        QCOMPARE(searches(), 1);
        // The hub's load also fills the store that the selling screen reads.
        QVERIFY(office.container->read(pendingOrdersStoreProvider).has_value());

        // An order opens on the selling screen, on top of the hub.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
        QTRY_COMPARE(w.router->location(), QStringLiteral("/table-pos"));
        const std::optional<PendingOpenOrder> pending = office.container->read(pendingOpenOrderProvider);
        QVERIFY(pending);
        QCOMPARE(pending->orderId, QStringLiteral("2"));
        QCOMPARE(pending->orderCode, QStringLiteral("DH000002"));
        QCOMPARE(pending->tableId, QStringLiteral("5"));
        QCOMPARE(pending->areaId, QStringLiteral("2"));
        // An order opened from the area list goes without its table's name; one opened from the
        // lookup tab, in the next test, carries it.
        QCOMPARE(pending->tableName, std::nullopt);
        w.router->pop();
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidOrdersHub")));
    }

    void lookupTabSearchesAndOpens()
    {
        office.chooseStore();
        UnpaidHubWindow w(*office.container);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubReportTab")));
        auto* tabs = w.visible<QTabBar>(QStringLiteral("unpaidHubTabs"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Báo cáo"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Tra cứu"));
        // The tabs are switched by keyboard here: focus goes to the tab bar first, then the arrow
        // key moves to the lookup.
        QVERIFY(brix::testing::tabInto(tabs));
        brix::testing::typeKey(Qt::Key_Right);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubLookupTab")));
        auto* list = w.visible<QListView>(QStringLiteral("unpaidHubLookupList"));
        // The row text is the amount. The order code and the table are in SubtitleRole, on two
        // lines.
        QCOMPARE(unpaidHubRows(list), (QStringList{"74.000", "65.000"}));
        QCOMPARE(list->model()->index(0, 0).data(UnpaidLookupModel::SubtitleRole).toString(), QStringLiteral("DH000002\nBàn 201"));
        auto* search = w.visible<QLineEdit>(QStringLiteral("unpaidHubLookupSearch"));
        QCOMPARE(search->placeholderText(), QStringLiteral("Tìm kiếm"));
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("zzz")));
        QCOMPARE(w.text(QStringLiteral("unpaidHubLookupEmpty")), QStringLiteral("Không tìm thấy kết quả"));
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("KH")));  // "Khách lẻ"
        // The new text has replaced "zzz". The query matches part of the customer's name, whatever
        // the case, and leaves one order.
        QCOMPARE(unpaidHubRows(list), QStringList{"65.000"});
        // The query survives a switch of tabs.
        QVERIFY(brix::testing::tabInto(tabs));
        brix::testing::typeKey(Qt::Key_Left);
        brix::testing::typeKey(Qt::Key_Right);
        // Read through the same pointer as before, so the field itself has to outlive the switch,
        // not just its text.
        QCOMPARE(search->text(), QStringLiteral("KH"));
        // The order is opened without the mouse. Row 0 is a row of the filtered list, hence order
        // 1 and not the 74.000 one.
        QVERIFY(brix::testing::tabInto(list));
        QVERIFY(brix::testing::arrowTo(list, 0));
        brix::testing::typeKey(Qt::Key_Return);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/table-pos"));
        const std::optional<PendingOpenOrder> pending = office.container->read(pendingOpenOrderProvider);
        QVERIFY(pending);
        QCOMPARE(pending->orderId, QStringLiteral("1"));
        QCOMPARE(pending->tableName, std::optional(QStringLiteral("Bàn 102")));
        QCOMPARE(pending->areaId, QStringLiteral("1"));
    }

    // An order paid on this device that the back office has not deleted yet (its deletion
    // failed, or waits for its invoice) is no unpaid order: neither tab offers it, and the
    // figures go without it.
    void anOrderPaidHereIsNotOffered()
    {
        office.chooseStore();
        // The entry has to exist before the hub loads, as the first figures are already expected
        // without the order. The back office still holds both.
        PaidOrderLedger(office.container->read(sharedPreferencesProvider))
            .remember(SignedInOwnerBackOffice::kAccountKey, SignedInOwnerBackOffice::kLocationId, QStringLiteral("2"));
        UnpaidHubWindow w(*office.container);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubReportTab")));
        // DH000001 alone: 65000, tax 4815.
        QCOMPARE(w.text(QStringLiteral("unpaidHubSubtotalValue")), QStringLiteral("65.000"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubOrdersValue")), QStringLiteral("1"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubAverageValue")), QStringLiteral("65.000"));
        // 65000 - 4815 = 60185.
        QCOMPARE(w.text(QStringLiteral("unpaidHubTotalValue")), QStringLiteral("60.185"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubTaxValue")), QStringLiteral("4.815"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubGrandTotalValue")), QStringLiteral("65.000"));
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubHierarchyView")));
        auto* view = w.visible<QListView>(QStringLiteral("unpaidHubHierarchyView"));
        // The area whose one order was paid is not listed at all, not even as an empty heading.
        QCOMPARE(unpaidHubRows(view), (QStringList{"Tầng trệt", "Bàn 102", "65.000"}));
        // The store the selling screen reads holds no paid order either.
        const std::optional<PendingOrdersSearchResult> stored = office.container->read(pendingOrdersStoreProvider);
        QVERIFY(stored);
        // The order is taken out of the list and also out of the count, so the two still agree.
        QCOMPARE(stored->orders.size(), 1);
        QCOMPARE(stored->count, 1);

        auto* tabs = w.visible<QTabBar>(QStringLiteral("unpaidHubTabs"));
        QVERIFY(brix::testing::tabInto(tabs));
        brix::testing::typeKey(Qt::Key_Right);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubLookupTab")));
        auto* list = w.visible<QListView>(QStringLiteral("unpaidHubLookupList"));
        QCOMPARE(unpaidHubRows(list), QStringList{"65.000"});
        auto* search = w.visible<QLineEdit>(QStringLiteral("unpaidHubLookupSearch"));
        QVERIFY(brix::testing::clickInto(search));
        brix::testing::typeText(QStringLiteral("DH000002"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubLookupEmpty")), QStringLiteral("Không tìm thấy kết quả"));

        // Deleted at last: the ledger forgets it, and a refresh lists what the back office holds.
        PaidOrderLedger(office.container->read(sharedPreferencesProvider))
            .forget(SignedInOwnerBackOffice::kAccountKey, QStringLiteral("2"));
        QVERIFY(brix::testing::tabInto(tabs));
        brix::testing::typeKey(Qt::Key_Left);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubReportTab")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("unpaidHubRefreshButton")), Qt::LeftButton);
        // Polls because the reload takes time: until it is done the label may still say "1", or
        // text() may give "<hidden>".
        QTRY_COMPARE(w.text(QStringLiteral("unpaidHubOrdersValue")), QStringLiteral("2"));
    }

    void refreshReloadsAndEmptiesTheStore()
    {
        office.chooseStore();
        UnpaidHubWindow w(*office.container);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubReportTab")));
        // Stands in for an open selling screen: the subscription is held to the end of the test,
        // so the busy tables are in use when the refresh comes.
        const ProviderSubscription busyTables =
            office.container->listen(posPendingTablesProvider, [](const auto&, const auto&) {});
        wait(office.container->readFuture(posPendingTablesProvider));
        // One search by the hub and one by the busy tables.
        QCOMPARE(searches(), 2);
        // Two requests will follow the click, and both must fail. A failure armed for one request
        // would let the other through.
        office.server->fail(QStringLiteral("POST"), kUnpaidHubSearchPath, Failure::status(500, QStringLiteral("Lỗi máy chủ")),
                            testing::FakeBackOffice::Always);
        auto* refresh = w.visible<QAbstractButton>(QStringLiteral("unpaidHubRefreshButton"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Làm mới danh sách"));
        QTest::mouseClick(refresh, Qt::LeftButton);
        // Compared without a wait: the click itself empties the store, before the back office has
        // answered, so old orders are not offered meanwhile.
        QCOMPARE(office.container->read(pendingOrdersStoreProvider), std::nullopt);
        QTRY_COMPARE(w.text(QStringLiteral("unpaidHubErrorMessage")), QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        // The selling screen's busy tables are asked again too.
        QTRY_COMPARE(searches(), 4);
        // The failure takes the place of the tab's content alone. Tabs and button stay, and the
        // button is the way to try again.
        QVERIFY(w.visible(QStringLiteral("unpaidHubTabs")));
        QVERIFY(w.visible(QStringLiteral("unpaidHubRefreshButton")));
        office.server->clearFailures();
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubReportTab")));
        QCOMPARE(w.text(QStringLiteral("unpaidHubOrdersValue")), QStringLiteral("2"));
    }

    // Areas or tables that fail to load are an outage, not a store without them: the report
    // tab says the kind of failure with "Thử lại", which asks the back office again.
    void failedAreasOrTablesShowTheFailureWithRetry_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        // The tables are asked for by area, so the second path has a placeholder for the area's
        // id. Both paths are combined with each failure case.
        const std::pair<const char*, const char*> loads[] = {{"POST", "/api/area/search"}, {"GET", "/api/area/:id/tables"}};
        for (const auto& [method, path] : loads) {
            for (int failure = 0; failure < brix::testing::kLoadFailureCaseCount; ++failure)
                QTest::newRow(qPrintable(QString::fromLatin1(path) + QStringLiteral(", ") + brix::testing::loadFailureCaseName(failure)))
                    << QString::fromLatin1(method) << QString::fromLatin1(path) << failure
                    << brix::testing::loadFailureCaseMessage(failure);
        }
    }
    void failedAreasOrTablesShowTheFailureWithRetry()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, failure);
        QFETCH(QString, message);
        // This number is a place in the list of load_failure_cases.h and has to follow if cases
        // are moved there. The restart comes before chooseStore() and fail(), which act on the
        // running office.
        if (failure == 4)
            restartWithShortTimeouts();
        office.chooseStore();
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        office.server->fail(method, path, failing.failure, failing.times);
        UnpaidHubWindow w(*office.container);
        // Waits up to 15 seconds in place of the macro's default of 5, which leaves room for the
        // slower cases.
        QTRY_VERIFY_WITH_TIMEOUT(w.visible(QStringLiteral("unpaidHubCatalogFailure")), 15000);
        QCOMPARE(w.text(QStringLiteral("unpaidHubCatalogFailureTitle")), QStringLiteral("Không tải được danh sách khu vực và bàn"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubCatalogFailureMessage")), message);
        // The list is gone entirely, so orders are not shown under areas or tables without names.
        QVERIFY(!w.visible(QStringLiteral("unpaidHubHierarchy")));
        // The figures of the orders, which did load, stay.
        QCOMPARE(w.text(QStringLiteral("unpaidHubOrdersValue")), QStringLiteral("2"));

        office.server->clearFailures();
        // Taken before the click, so that the check after it proves a new request and not a list
        // built from what was there.
        const qsizetype asked = office.server->requests(method, path).size();
        auto* retry = w.visible<QAbstractButton>(QStringLiteral("unpaidHubCatalogFailureRetry"));
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubHierarchyView")));
        QVERIFY(office.server->requests(method, path).size() > asked);
        QVERIFY(!w.visible(QStringLiteral("unpaidHubCatalogFailure")));
        QCOMPARE(unpaidHubRows(w.visible<QListView>(QStringLiteral("unpaidHubHierarchyView"))),
                 (QStringList{"Sân vườn", "Bàn 201", "74.000", "Tầng trệt", "Bàn 102", "65.000"}));
    }

    void englishTexts()
    {
        office.chooseStore();
        // The change of language is waited for before the hub is built, so its texts are English
        // from the start.
        wait(office.container->notifier(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        UnpaidHubWindow w(*office.container);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidHubReportTab")));
        auto* tabs = w.visible<QTabBar>(QStringLiteral("unpaidHubTabs"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Report"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Search"));
        QCOMPARE(w.text(QStringLiteral("unpaidHubHeading")), QStringLiteral("AREA — TABLES"));
        QCOMPARE(w.visible<QAbstractButton>(QStringLiteral("unpaidHubRefreshButton"))->toolTip(), QStringLiteral("Refresh list"));
    }

    void noStoreShowsTheSessionMessage()
    {
        UnpaidHubWindow w(*office.container);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidOrdersNoSession")));
        QCOMPARE(w.text(QStringLiteral("unpaidOrdersNoSession")), QStringLiteral("Không thể tải thông tin phiên làm việc"));
        // Gives a load the chance to start before the count is taken; without this, 0 could just
        // mean too early.
        settle();
        QCOMPARE(searches(), 0);
    }

    void escapeGoesBack()
    {
        office.chooseStore();
        UnpaidHubWindow w(*office.container);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidOrdersHub")));
        // The key is sent to the hub's own widget. "/home" is the page the hub was pushed over, so
        // going back ends there.
        QTest::keyClick(w.visible(QStringLiteral("unpaidOrdersHub")), Qt::Key_Escape);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/home"));
    }
};

// As the class is declared in this .cpp, its .moc is included after it.
BRIX_TEST_CLASS(UnpaidOrdersHubTest)
#include "unpaid_orders_hub_test.moc"
