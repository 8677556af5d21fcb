/*
 * Drives the customer screens against a fake signed-in back office: the hub and split layout, the
 * customer detail with its history tabs, the edit form, and the group list and form. Most tests
 * open a router window at a location, wait for widgets by object name, click or type, then check
 * the shown text, the router's location or the requests the server recorded. A few call the form
 * rules, the PUT body builder and the offline copy update directly. Loads finish asynchronously,
 * so a QTRY wait has to come before anything read from a loaded screen.
 */
#include "common_widgets/load_failure.h"
#include "core/offline/document_store.h"
#include "core/offline/offline_module.h"
#include "features/customers/presentation/providers/customer_history_providers.h"
#include "features/customers/presentation/providers/customer_invoice_opener.h"
#include "features/customers/presentation/screens/customer_category_form_screen.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/screens/customer_edit_screen.h"
#include "features/customers/presentation/screens/customers_screens.h"
#include "features/customers/presentation/shared/customers_viewport.h"
#include "ids_sharing.h"
#include "json_golden.h"
#include "json_text.h"
#include "platform/time/fake_clock.h"
#include "signed_in_back_office.h"
#include "test_registry.h"
#include "typing.h"

#include "customers_router_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace brix;
using brix::testing::CustomersRouterWindow;
using brix::testing::SignedInBackOffice;
using brix::testing::clickAndType;
using brix::testing::parseJson;
using brix::testing::settleCustomersFrame;

// Qt Test feeds a slot from the slot of the same name ending in _data, one run per row. The tests
// that need a back office build their own, so requests, failures and store changes do not carry
// over from one to the next.
class CustomerScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The rows sit on both sides of each boundary: width 1200 is desktop and 1199 is not, and
    // below that a height of 500 gives tablet while 499 gives mobile. The 400 x 900 row shows that
    // a tall but narrow window is mobile too.
    void deviceClass_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("device");
        QTest::newRow("1200 wide") << QSize(1200, 800) << int(CustomersDeviceType::desktop);
        QTest::newRow("1199 x 500") << QSize(1199, 500) << int(CustomersDeviceType::tablet);
        QTest::newRow("1199 x 499") << QSize(1199, 499) << int(CustomersDeviceType::mobile);
        QTest::newRow("400 x 900") << QSize(400, 900) << int(CustomersDeviceType::mobile);
    }
    void deviceClass()
    {
        QFETCH(QSize, size);
        QFETCH(int, device);
        QCOMPARE(int(CustomersViewport::fromSize(size)), device);
    }

    // The same "/customers" location shows the list on a desktop window and the menu on narrower
    // ones, while the longer locations name their screen whatever the size.
    void hubAndSplitLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("shown");
        QTest::newRow("desktop /customers: split with the list") << QSize(1366, 800) << "/customers" << "customerListScreen";
        QTest::newRow("desktop groups") << QSize(1366, 800) << "/customers/groups" << "customerGroupsScreen";
        QTest::newRow("tablet hub") << QSize(1024, 768) << "/customers" << "customersMenuScreen";
        QTest::newRow("phone hub") << QSize(400, 860) << "/customers" << "customersMenuScreen";
        QTest::newRow("tablet list") << QSize(1024, 768) << "/customers/all" << "customerListScreen";
    }
    void hubAndSplitLayout()
    {
        QFETCH(QSize, size);
        QFETCH(QString, start);
        QFETCH(QString, shown);
        SignedInBackOffice office;
        office.signIn();
        CustomersRouterWindow w(*office.container, size, start);
        QTRY_VERIFY(w.visible(shown));
        // Repeats the 1200 boundary checked in deviceClass, so a change to that boundary has to be
        // made here as well.
        const bool desktop = size.width() >= 1200;
        QCOMPARE(w.visible(QStringLiteral("desktopCustomersSplitLayout")) != nullptr, desktop);
        // Pages opened beside the desktop menu have no back button, while on narrower windows they
        // need one to return to the hub. The hub itself is left out of this check.
        if (shown != QStringLiteral("customersMenuScreen"))
            QCOMPARE(w.visible(QStringLiteral("catalogueBackButton")) != nullptr, !desktop);
    }

    // Follows one window through both kinds of navigation. A hub row on a tablet pushes its page
    // over the hub, while a menu tile on a desktop replaces the page, which canPop() tells apart.
    void hubRowsPushAndMenuTilesReplace()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomersRouterWindow w(*office.container, QSize(1024, 768), QStringLiteral("/customers"));
        QTRY_VERIFY(w.visible(QStringLiteral("customersHubGroups")));
        QTest::mouseClick(w.visible(QStringLiteral("customersHubGroups")), Qt::LeftButton);
        settleCustomersFrame();
        QTRY_COMPARE(w.router->location(), QStringLiteral("/customers/groups"));
        QVERIFY(w.router->canPop());
        // Widening the open window past 1200 brings in the split layout, whose menu holds the tile
        // clicked next; the tile is not there to find before the resize.
        w.resize(QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("customersMenuAll")));
        QTest::mouseClick(w.visible(QStringLiteral("customersMenuAll")), Qt::LeftButton);
        settleCustomersFrame();
        QTRY_COMPARE(w.router->location(), QStringLiteral("/customers/all"));
        // The groups page was pushed above, so a tile that pushed as well would leave something to
        // pop here.
        QVERIFY(!w.router->canPop());
    }

    // Checks the seeded customer KH002 from header to tabs, then leaves through the edit button.
    // The name and the statistics are waited for separately because they need not arrive together.
    void detailShowsTheCustomer()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomersRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/customers/all/KH002"));
        QTRY_VERIFY(w.visible(QStringLiteral("customerDetailName")));
        QTRY_COMPARE(w.visible<QLabel>(QStringLiteral("customerStatCount"))->text(), QStringLiteral("3"));
        // The label's text starts with the upper-case "PHẠM", so the name as stored is compared
        // through the tooltip instead.
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerDetailName"))->toolTip(), QStringLiteral("Phạm Thị Bình"));
        QVERIFY(w.visible<QLabel>(QStringLiteral("customerDetailName"))->text().startsWith(QStringLiteral("PHẠM")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerDetailGroup"))->text(), QStringLiteral("Thành viên Vàng"));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerDetailPhone"))->text(), QStringLiteral("0912000002"));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerDetailEmail"))->text(), QStringLiteral("—"));
        QVERIFY(w.visible(QStringLiteral("customerDetailEdit")));
        // The total is shown with dots between the thousands, so 235000 reads "235.000".
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerStatTotal"))->text(), QStringLiteral("235.000"));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerStatLast"))->text(), QStringLiteral("14/12/2026 08:05:00"));

        // Tab 1 holds the invoices and tab 2 the products. The tables are looked up only after
        // their tab is chosen, since w.visible() is asked for what is on screen.
        QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("customerDetailTabs")), 1));
        settleCustomersFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("customerInvoicesTable")));
        auto* rows = w.visible<QListView>(QStringLiteral("customerInvoicesTableRows"));
        QCOMPARE(rows->model()->rowCount(), 3);
        // A row's display text starts with its running number, followed by the date to the minute
        // and the invoice code. The statistics above show the same moment with seconds.
        QVERIFY(rows->model()->index(0, 0).data().toString().startsWith(QStringLiteral("1 14/12/2026 08:05 HD000002")));
        // Three invoices fit on one page, so there is no page bar;
        // invoiceRowsOpenTheInvoiceAndPagesMove adds enough of them to bring it up.
        QVERIFY(!w.visible(QStringLiteral("customerInvoicesPagination")));

        QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("customerDetailTabs")), 2));
        settleCustomersFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("customerProductsTable")));

        QTest::mouseClick(w.visible(QStringLiteral("customerDetailEdit")), Qt::LeftButton);
        settleCustomersFrame();
        QTRY_COMPARE(w.router->location(), QStringLiteral("/customers/all/KH002/edit"));
    }

    // The first row has no record to show and expects the error page. The second has a record but
    // signs in to store 2, and expects the page without its edit button.
    void detailWithoutRecordOrOfAnotherStore_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("store");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("unknown customer") << "KH999" << qint64(1) << false;
        QTest::newRow("another store: no edit") << "KH001" << qint64(2) << true;
    }
    void detailWithoutRecordOrOfAnotherStore()
    {
        QFETCH(QString, id);
        QFETCH(qint64, store);
        QFETCH(bool, loaded);
        SignedInBackOffice office;
        office.signIn(store);
        CustomersRouterWindow w(*office.container, QSize(1024, 768), QStringLiteral("/customers/all/") + id);
        // The error page has its own widgets, so this row ends here; the name waited for below
        // would never appear for it.
        if (!loaded) {
            QTRY_VERIFY(w.visible(QStringLiteral("customerDetailError")));
            QCOMPARE(w.visible<QLabel>(QStringLiteral("customerDetailError"))->text(),
                     QStringLiteral("Không tải được thông tin khách hàng."));
            QVERIFY(w.visible(QStringLiteral("customerDetailErrorBack")));
            return;
        }
        QTRY_VERIFY(w.visible(QStringLiteral("customerDetailName")));
        // Checked only after the name has appeared, because the button is also absent while the
        // record is still loading.
        QVERIFY(!w.visible(QStringLiteral("customerDetailEdit")));
    }

    // A customer record that could not be loaded shows the failure; "Thử lại" loads it again.
    void aFailedCustomerRecordShowsTheFailureWithRetry()
    {
        SignedInBackOffice office;
        office.signIn();
        // Always keeps the 500 in place for repeated requests too, so the page cannot recover by
        // itself before clearFailures() is called.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/customer/KH002"), brix::testing::Failure::status(500),
                            brix::testing::FakeBackOffice::Always);
        CustomersRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/customers/all/KH002"));
        QTRY_VERIFY(w.visible(QStringLiteral("customerDetailFailureRetry")));
        QVERIFY(!w.visible(QStringLiteral("customerDetailName")));
        // The failure has to be lifted before the click, or the retry would meet the same 500
        // again.
        office.server->clearFailures();
        QTest::mouseClick(w.visible(QStringLiteral("customerDetailFailureRetry")), Qt::LeftButton);
        settleCustomersFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("customerDetailName")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerDetailName"))->toolTip(), QStringLiteral("Phạm Thị Bình"));
        QVERIFY(w.visible(QStringLiteral("customerDetailGroup")));
    }

    // A failed history load is a failure with "Thử lại", never "Không có hóa đơn".
    void aFailedHistoryShowsTheFailureWithRetry()
    {
        SignedInBackOffice office;
        office.signIn();
        // Only the invoices request is refused. The customer record still loads, so the tabs are
        // there to click and the failure shows inside the invoices tab alone.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/customer/KH002/invoices"),
                            brix::testing::Failure::status(500), brix::testing::FakeBackOffice::Always);
        CustomersRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/customers/all/KH002"));
        QTRY_VERIFY(w.visible(QStringLiteral("customerDetailTabs")));
        QTest::mouseClick(w.visible<QTabBar>(QStringLiteral("customerDetailTabs")), Qt::LeftButton, {},
                          w.visible<QTabBar>(QStringLiteral("customerDetailTabs"))->tabRect(1).center());
        settleCustomersFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("customerInvoicesFailureMessage")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerInvoicesFailureMessage"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerInvoicesFailureTitle"))->text(),
                 QStringLiteral("Không tải được lịch sử mua hàng"));
        // The message for an empty history has a widget of its own, and it must stay away when the
        // load failed.
        QVERIFY(!w.visible(QStringLiteral("customerInvoicesMessage")));
        office.server->clearFailures();
        auto* retry = w.visible<QAbstractButton>(QStringLiteral("customerInvoicesFailureRetry"));
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        settleCustomersFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("customerInvoicesTable")));
        QCOMPARE(w.visible<QListView>(QStringLiteral("customerInvoicesTableRows"))->model()->rowCount(), 3);
    }

    // The statistics read the purchase history: its load failing, or answering without its
    // rows, is said with "Thử lại" there, never a "—" that reads as nothing bought.
    void aFailedHistorySaysSoInTheStatistics_data()
    {
        QTest::addColumn<bool>("refused");  // else the answer comes without its rows
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << true << QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        QTest::newRow("rows missing") << false << loadFailureMessage(LoadFailureKind::unreadable);
    }
    void aFailedHistorySaysSoInTheStatistics()
    {
        QFETCH(bool, refused);
        QFETCH(QString, message);
        SignedInBackOffice office;
        office.signIn();
        // Starts as a refusal with status 500. For the other row it is replaced by a default
        // failure that only takes "data" out of the answer's body, so the request is answered but
        // its rows cannot be read, and the message differs accordingly.
        brix::testing::Failure failure = brix::testing::Failure::status(500);
        if (!refused) {
            failure = {};
            failure.reshape = [](Json& body) { body.erase("data"); };
        }
        // The failing request is "invoice-details", not the "invoices" one behind the invoices
        // tab. That is why the count checked below can still be 3 while the favourite product
        // cannot be told.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/customer/KH002/invoice-details"), failure,
                            brix::testing::FakeBackOffice::Always);
        CustomersRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/customers/all/KH002"));
        QTRY_VERIFY(w.visible(QStringLiteral("customerStatsFailureMessage")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerStatsFailureMessage"))->text(), message);
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerStatsFailureTitle"))->text(),
                 QStringLiteral("Không tải được lịch sử mua hàng"));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerStatProduct"))->text(),
                 QStringLiteral("Không tải được sản phẩm hay mua"));
        // What did load still shows.
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerStatCount"))->text(), QStringLiteral("3"));
        office.server->clearFailures();
        auto* retry = w.visible<QAbstractButton>(QStringLiteral("customerStatsFailureRetry"));
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        settleCustomersFrame();
        // Waits for the whole failure block to go before reading the product, so the label is not
        // read while it still holds the failure text.
        QTRY_VERIFY(!w.visible(QStringLiteral("customerStatsFailure")));
        const QString product = w.visible<QLabel>(QStringLiteral("customerStatProduct"))->text();
        // Both wrong outcomes are excluded: the dash that reads as nothing bought, and the failure
        // text left behind from the first load.
        QVERIFY2(product != QStringLiteral("—") && !product.startsWith(QStringLiteral("Không tải được")), qPrintable(product));
    }

    // Gives KH002 enough invoices for three pages, goes to the last one and then refreshes. With
    // 50 rows to a page, 120 invoices split into 50, 50 and 20, so page 3 holds 20 rows and starts
    // at number 101.
    void invoiceRowsOpenTheInvoiceAndPagesMove()
    {
        SignedInBackOffice office;
        office.signIn();
        // 120 invoices of one customer.
        Json& invoices = office.server->store().collection("invoices");
        // Taken as a copy, not a reference: push_back in the loop can move the array's elements.
        // Copying a stored invoice keeps the fields that tie it to the customer, and only the id,
        // code and date change.
        const Json model = invoices[1];
        // KH002 has 3 invoices already, as detailShowsTheCustomer checks, so 117 more make 120.
        for (int i = 0; i < 117; ++i) {
            Json invoice = model;
            invoice["invoice_id"] = 1000 + i;
            // Pads the counter to five digits to give codes of equal length: i = 7 gives
            // "HD900007".
            invoice["invoice_code"] = QStringLiteral("HD9%1").arg(i, 5, 10, QLatin1Char('0')).toStdString();
            invoice["invoice_date"] = "2026-01-01 10:00:00";
            invoices.push_back(invoice);
        }
        CustomersRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/customers/all/KH002"));
        QTRY_VERIFY(w.visible(QStringLiteral("customerDetailTabs")));
        auto* screen = w.window.findChild<CustomerDetailScreen*>();
        screen->selectTab(1);
        settleCustomersFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("customerInvoicesPagination")));
        // On page 1 there is nothing before it, so the button to the first page is disabled, while
        // the button for page 3 shows that the total was counted as three pages.
        QVERIFY(!w.visible<QAbstractButton>(QStringLiteral("customerInvoicesPaginationFirst"))->isEnabled());
        QVERIFY(w.visible(QStringLiteral("customerInvoicesPaginationPage3")));
        QTest::mouseClick(w.visible(QStringLiteral("customerInvoicesPaginationLast")), Qt::LeftButton);
        settleCustomersFrame();
        QTRY_COMPARE(screen->invoicesPage(), 3);
        QTRY_VERIFY(w.visible(QStringLiteral("customerInvoicesTable")));
        auto* rows = w.visible<QListView>(QStringLiteral("customerInvoicesTableRows"));
        // The page number changes before its rows need to have arrived, so the row count is waited
        // for separately.
        QTRY_COMPARE(rows->model()->rowCount(), 20);
        QVERIFY(rows->model()->index(0, 0).data().toString().startsWith(QStringLiteral("101 ")));
        // Refreshing from page 3 goes back to page 1. The page is compared without a wait, so the
        // reset has to be done by the time the frame has settled, not when the new answer arrives.
        screen->refresh();
        settleCustomersFrame();
        QCOMPARE(screen->invoicesPage(), 1);
    }

    // Takes KH003 through two refused saves and one accepted one, entered from the detail page so
    // that a successful save has a page to return to. The refusals are read from the snack
    // message, and the accepted save from the PUT request and the reloaded detail.
    void editFillsSavesAndReturns()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomersRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/customers/all/KH003"));
        QTRY_VERIFY(w.visible(QStringLiteral("customerDetailEdit")));
        QTest::mouseClick(w.visible(QStringLiteral("customerDetailEdit")), Qt::LeftButton);
        settleCustomersFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("customerEditName")));
        // The field is visible before the record has filled it, so its text is waited for. Typing
        // any earlier could be overwritten by the load.
        QTRY_COMPARE(w.visible<QLineEdit>(QStringLiteral("customerEditName"))->text(), QStringLiteral("Đỗ Quang Huy"));
        // Only "mobile" is stored: it fills both phone fields, which may not be equal.
        QCOMPARE(w.visible<QLineEdit>(QStringLiteral("customerEditPhone"))->text(), QStringLiteral("0912000003"));
        QCOMPARE(w.visible<QLineEdit>(QStringLiteral("customerEditMobile"))->text(), QStringLiteral("0912000003"));
        auto* save = w.visible<QAbstractButton>(QStringLiteral("customerEditSave"));
        // Saving the untouched form is refused, because the single stored number now stands in
        // both phone fields.
        QTest::mouseClick(save, Qt::LeftButton);
        settleCustomersFrame();
        QCOMPARE(w.snack(), QStringLiteral("Số di động không được trùng số điện thoại chính"));
        QVERIFY(clickAndType(w.visible<QLineEdit>(QStringLiteral("customerEditCode")), QString()));
        // Emptying the main phone ends its clash with the mobile number, so the missing code is
        // what the next save reports.
        QVERIFY(clickAndType(w.visible<QLineEdit>(QStringLiteral("customerEditPhone")), QString()));
        QTest::mouseClick(save, Qt::LeftButton);
        settleCustomersFrame();
        QCOMPARE(w.snack(), QStringLiteral("Vui lòng nhập mã khách hàng"));
        // Typing the old code back keeps the customer's identity, and the new phone differs from
        // the mobile number, so neither earlier refusal applies.
        QVERIFY(clickAndType(w.visible<QLineEdit>(QStringLiteral("customerEditCode")), QStringLiteral("KH003")));
        QVERIFY(clickAndType(w.visible<QLineEdit>(QStringLiteral("customerEditPhone")), QStringLiteral("0987000111")));
        QVERIFY(clickAndType(w.visible<QLineEdit>(QStringLiteral("customerEditName")), QStringLiteral("Đỗ Quang Huy Anh")));
        // Clears the log after the refused saves and the page loads, so the count below covers
        // only the save that follows.
        office.server->clearRequests();
        QTest::mouseClick(save, Qt::LeftButton);
        settleCustomersFrame();
        QTRY_COMPARE(w.router->location(), QStringLiteral("/customers/all/KH003"));
        const auto puts = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/customer/KH003"));
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts[0].rawPath, QByteArray("/api/customer/KH003?locationId=1"));
        // The one phone field is sent twice, as "contact_phone" and as "phone", while "mobile"
        // keeps the stored number. Fields the form does not show, such as "customer_type" and
        // "disp_status", have to be in the body as well.
        QCOMPARE(puts[0].jsonBody(), parseJson(R"({"account_id": "1001", "location_id": 1, "customer_full_name": "Đỗ Quang Huy Anh",
            "customer_code": "KH003", "contact_phone": "0987000111", "phone": "0987000111", "mobile": "0912000003",
            "email": "huy.do@example.vn", "address": "", "description": "", "customer_type": 1, "customer_category_id": "1",
            "state_id": null, "district_id": null, "disp_status": "1", "is_default": "0", "loan_limit": 0, "birthday": null})"));
        QTRY_VERIFY(w.visible<QLabel>(QStringLiteral("customerDetailName")));
        // The detail reloads after the save: its name may be gone for a moment.
        QTRY_COMPARE(w.visible<QLabel>(QStringLiteral("customerDetailName"))
                         ? w.visible<QLabel>(QStringLiteral("customerDetailName"))->toolTip()
                         : QString(),
                     QStringLiteral("Đỗ Quang Huy Anh"));
    }

    // Each row pairs a stored record with the part of the PUT body that the form does not fill in.
    // The rows differ in which stored fields are missing, blank or held as another type.
    void putBodyKeepsStoredFields_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");  // the keys after "description"
        // The text type "2" becomes the number 2, a blank state becomes null, and the birthday is
        // cut to its date part. A district of 0 stays 0 and does not become null. Stored keys such
        // as "channel_type" follow at the end.
        QTest::newRow("text type, date-time birthday, blank state") << R"({"customer_type": "2", "customer_category_id": null,
            "state_id": "  ", "district_id": 0, "birthday": "1990-02-03 00:00:00", "channel_type": "1", "is_lead": "0"})"
            << R"({"customer_type": 2, "customer_category_id": null, "state_id": null, "district_id": 0, "disp_status": "1",
            "is_default": "0", "loan_limit": 0, "birthday": "1990-02-03", "channel_type": "1", "is_lead": "0"})";
        // With nothing stored the defaults show: type 1, status "1", not default, loan limit 0 and
        // null for the rest. An empty birthday counts as none.
        QTest::newRow("nothing stored") << R"({"birthday": ""})"
            << R"({"customer_type": 1, "customer_category_id": null, "state_id": null, "district_id": null, "disp_status": "1",
            "is_default": "0", "loan_limit": 0, "birthday": null})";
        // A birthday shorter than a date is passed on as it is, and a loan limit stored as text
        // stays text. The numbers in "is_default" and "disp_status" turn into text, unlike
        // "customer_type", which is sent as a number.
        QTest::newRow("short birthday, loan limit kept") << R"({"birthday": "1990", "loan_limit": "500", "is_default": 1,
            "disp_status": 1, "level_depth": 2})"
            << R"({"customer_type": 1, "customer_category_id": null, "state_id": null, "district_id": null, "disp_status": "1",
            "is_default": "1", "loan_limit": "500", "birthday": "1990", "level_depth": 2})";
    }
    // Builds the body from a stored record and a form input without any screen or server, then
    // compares the account id and the keys that come after "description".
    void putBodyKeepsStoredFields()
    {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        AccountConfig config;
        config.id = QStringLiteral("u7");
        config.locationId = 3;
        CustomerEditInput input{QStringLiteral("An"), QStringLiteral("C1"), QStringLiteral("0901"), QString(),
                                QString(), QString(), QString()};
        Json body = customerEditPutBody(parseJson(raw.toUtf8().constData()), input, config);
        QCOMPARE(body["account_id"], Json("u7"));
        Json tail = Json::object();
        // The flag is set after the copy step, so "description" itself stays out of the tail. This
        // relies on Json keeping its keys in insertion order; sorted keys would put
        // "customer_type" before "description" and out of the tail.
        bool after = false;
        for (const auto& [key, value] : body.items()) {
            if (after)
                tail[key] = value;
            if (key == "description")
                after = true;
        }
        // Comparing the dumped text also checks the order of the keys and the type of each value,
        // so 2 and "2" count as different.
        QCOMPARE(tail.dump(), parseJson(expected.toUtf8().constData()).dump());
    }

    // The two rows differ only in whether the stored copy has a "name" key. The edit has to update
    // that key where it exists and must not add it where it does not.
    void offlineCopyFollowsTheEdit_data()
    {
        QTest::addColumn<bool>("withName");
        QTest::addColumn<QString>("golden");  // the offline copy after the edit
        // Both expected copies share these fields. The first puts the new name after them and the
        // second only wraps them in braces.
        const QString fields = QStringLiteral(R"("customer_full_name": "Mới", "email": null, "customer_code": "C",
            "contact_phone": "1", "phone": "1", "mobile": null, "address": "", "description": "")");
        QTest::newRow("with a name field") << true << QStringLiteral(R"({%1, "name": "Mới"})").arg(fields);
        QTest::newRow("without one") << false << QStringLiteral("{%1}").arg(fields);
    }
    // Applies an edit to a stored offline copy and checks both what changed and what did not. The
    // first call comes before the module is opened and must simply do nothing.
    void offlineCopyFollowsTheEdit()
    {
        QFETCH(bool, withName);
        QFETCH(QString, golden);
        QTemporaryDir dir;
        // Makes QStandardPaths return its test locations, which keeps files placed through it
        // apart from the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        OfflineModule module;
        refreshOfflineCustomer(module, QStringLiteral("KH1"), parseJson(R"({"customer_full_name": "Mới"})"));  // closed: nothing
        // The process id in the account name gives test programs running at the same time a
        // database each.
        module.openForAccount(QStringLiteral("customers-test-") + QString::number(QCoreApplication::applicationPid()));
        OfflineDocument document;
        document.id = QStringLiteral("KH1");
        document.entity = QStringLiteral("customer");
        // The old email is there to be removed: the edit carries null for it, and null has to
        // overwrite the stored address, not be skipped as a missing value.
        document.data = withName ? parseJson(R"({"customer_full_name": "Cũ", "name": "Cũ", "email": "x@y.vn"})")
                                 : parseJson(R"({"customer_full_name": "Cũ", "email": "x@y.vn"})");
        document.meta.accountId = QStringLiteral("1");
        // Stored as synced so that the comparison below can show the update leaves it that way. A
        // copy that follows an edit is not itself a change waiting to be sent.
        document.sync.state = SyncState::synced;
        module.documentStore()->upsert(document);
        refreshOfflineCustomer(module, QStringLiteral("KH1"), parseJson(R"({"customer_full_name": "Mới", "customer_code": "C",
            "contact_phone": "1", "phone": "1", "mobile": null, "email": null, "address": "", "description": ""})"));
        const OfflineDocument stored = *module.documentStore()->get(QStringLiteral("customer"), QStringLiteral("KH1"));
        QCOMPARE(brix::testing::goldenDifference(stored.data, parseJson(golden.toUtf8().constData())), QString());
        QCOMPARE(stored.data["customer_full_name"], Json("Mới"));
        QCOMPARE(stored.data["email"], Json(nullptr));
        QCOMPARE(stored.data.contains("name"), withName);
        if (withName)
            QCOMPARE(stored.data["name"], Json("Mới"));
        QCOMPARE(stored.sync, document.sync);
        QCOMPARE(stored.meta, document.meta);
        // Removes the database made under this process's account name, since no later run would
        // use that name again.
        module.deleteDatabase(*module.currentAccountId());
    }

    // Reads the group list, adds a group below group 4 and checks the request that creates it. A
    // blank name is tried first to show that the form refuses it.
    void groupsListAndForm()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomersRouterWindow w(*office.container, QSize(1024, 768), QStringLiteral("/customers/groups"));
        QTRY_VERIFY(w.visible(QStringLiteral("customerGroupsList")));
        auto* list = w.visible<QListView>(QStringLiteral("customerGroupsList"));
        QStringList names;
        // Joins each row's text with its Qt::UserRole + 1 value, so one comparison covers the
        // order, the names and that value.
        for (int i = 0; i < list->model()->rowCount(); ++i)
            names << list->model()->index(i, 0).data().toString() + QLatin1Char('/')
                         + list->model()->index(i, 0).data(Qt::UserRole + 1).toString();
        QCOMPARE(names, (QStringList{"Khách doanh nghiệp/0", "Khách thân thiết/0", "Thành viên Bạc/1", "Thành viên Vàng/1",
                                     "Khách thường/0"}));
        QTest::mouseClick(w.visible(QStringLiteral("catalogueAddButton")), Qt::LeftButton);
        settleCustomersFrame();
        QTRY_VERIFY(w.visible(QStringLiteral("customerCategoryFormName")));
        QCOMPARE(w.router->location(), QStringLiteral("/customers/groups/new"));
        auto* save = w.visible<QAbstractButton>(QStringLiteral("customerCategoryFormSave"));
        // Three spaces count as no name, so the name has to be trimmed before it is checked.
        QVERIFY(clickAndType(w.visible<QLineEdit>(QStringLiteral("customerCategoryFormName")), QStringLiteral("   ")));
        QTest::mouseClick(save, Qt::LeftButton);
        settleCustomersFrame();
        QCOMPARE(w.snack(), QStringLiteral("Vui lòng nhập tên nhóm"));
        QVERIFY(clickAndType(w.visible<QLineEdit>(QStringLiteral("customerCategoryFormName")), QStringLiteral("Thành viên Kim cương")));
        auto* parent = w.visible<QComboBox>(QStringLiteral("customerCategoryFormParent"));
        // findData() gives -1 until the groups have been loaded into the box. Asking for more than
        // 0 also makes sure that choosing group 4 moves away from the first entry.
        QTRY_VERIFY(parent->findData(QStringLiteral("4")) > 0);
        QVERIFY(brix::testing::chooseInCombo(parent, parent->itemText(parent->findData(QStringLiteral("4")))));
        office.server->clearRequests();
        QTest::mouseClick(save, Qt::LeftButton);
        settleCustomersFrame();
        QTRY_COMPARE(w.router->location(), QStringLiteral("/customers/groups"));
        const auto posts = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/customer-category"));
        QCOMPARE(posts.size(), 1);
        // The parent's id is text in the box but goes out as the number 4. The new group is one
        // level deeper than its parent, and its path is the parent's own path "2" with the
        // parent's id 4 added, giving "2,4". The empty description is sent as null.
        QCOMPARE(posts[0].jsonBody(), parseJson(R"({"parent_id": 4, "category_name": "Thành viên Kim cương", "description": null,
            "level_depth": 2, "tree_path": "2,4", "location_id": 1, "account_id": "1001"})"));
        // The list reloads after the save: it may be hidden for a moment.
        QTRY_COMPARE(w.visible<QListView>(QStringLiteral("customerGroupsList"))
                         ? w.visible<QListView>(QStringLiteral("customerGroupsList"))->model()->rowCount()
                         : -1,
                     6);
    }

    // A list answer in which two customers, or two groups, share an id is unreadable: the
    // list says so with "Thử lại" and shows neither, so that no row opens the other's page;
    // "Thử lại" on a sound answer shows them again and each opens its own.
    void recordsSharingAnIdAreSaidUnreadable_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("idKey");
        QTest::addColumn<QString>("nameKey");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("taker");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("opened");
        // In both rows "opened" is the page of the taker, the record named second to sharingAnId.
        // Opening the owner's page instead would show that the two are still mixed up.
        QTest::newRow("customers") << "/customers/all" << "/api/customer/search" << "customer_id"
                                   << "customer_full_name" << "Lê Văn An" << "Phạm Thị Bình" << "customerDirectoryList"
                                   << "customerDirectoryFailure" << "/customers/all/KH002";
        QTest::newRow("customer groups") << "/customers/groups" << "/api/customer-category/search"
                                         << "customer_category_id" << "category_name" << "Khách thân thiết"
                                         << "Khách doanh nghiệp" << "customerGroupsList" << "customerGroupsFailure"
                                         << "/customers/groups/5/edit";
    }
    // Runs the same steps for customers and for groups: load the answer with the shared id, see
    // the failure in place of the list, retry on a sound answer and open the taker's row.
    void recordsSharingAnIdAreSaidUnreadable()
    {
        QFETCH(QString, location);
        QFETCH(QString, search);
        QFETCH(QString, idKey);
        QFETCH(QString, nameKey);
        QFETCH(QString, owner);
        QFETCH(QString, taker);
        QFETCH(QString, list);
        QFETCH(QString, failure);
        QFETCH(QString, opened);
        SignedInBackOffice office;
        office.signIn();
        office.server->fail(QStringLiteral("POST"), search,
                            brix::testing::sharingAnId(idKey.toUtf8().constData(), nameKey.toUtf8().constData(), owner,
                                                       taker),
                            brix::testing::FakeBackOffice::Always);
        CustomersRouterWindow w(*office.container, QSize(1024, 768), location);
        QTRY_VERIFY(w.visible(failure));
        // The failure's message and button are named after the block itself with "Message" or
        // "Retry" added, so the one column is enough to find all three.
        QCOMPARE(w.visible<QLabel>(failure + QStringLiteral("Message"))->text(),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        QVERIFY(!w.visible(list));
        auto* retry = w.visible<QAbstractButton>(failure + QStringLiteral("Retry"));
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Thử lại"));

        // From here the server answers normally, so the retry has to load the list anew; rows kept
        // from the first answer would still share an id.
        office.server->clearFailures();
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(w.visible<QListView>(list));
        auto* rows = w.visible<QListView>(list);
        // Gives the first row whose text contains the name, or -1 when there is none. It reads the
        // model at each call, so it can be repeated while the rows are still arriving.
        const auto rowOf = [rows](const QString& name) {
            for (int i = 0; i < rows->model()->rowCount(); ++i) {
                if (rows->model()->index(i, 0).data().toString().contains(name))
                    return i;
            }
            return -1;
        };
        QTRY_VERIFY(rowOf(taker) >= 0);
        QVERIFY(rowOf(owner) >= 0);
        const QModelIndex index = rows->model()->index(rowOf(taker), 0);
        // The row has to be scrolled into view before its rectangle is taken, or the click could
        // land outside the visible area. visualRect() is in viewport coordinates, so the click
        // goes to the viewport and not to the list.
        rows->scrollTo(index);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(index).center());
        settleCustomersFrame();
        QTRY_COMPARE(w.router->location(), opened);
    }

    // Filters the groups in one screen, destroys it at the end of the inner block and opens
    // another on the same container. The second one must show all five groups again, so the search
    // text must not outlive its screen.
    void groupsSearchAndReopenUnfiltered()
    {
        SignedInBackOffice office;
        office.signIn();
        // Declared outside the block because both screens are given this clock, so it has to
        // outlive each of them.
        FakeClock clock;
        {
            CustomerGroupsScreen screen(*office.container, nullptr, true, clock);
            screen.resize(1024, 768);
            screen.show();
            settleCustomersFrame();
            auto* list = screen.findChild<QListView*>(QStringLiteral("customerGroupsList"));
            QTRY_COMPARE(list->model()->rowCount(), 5);
            // Forgets the request that loaded the list, so the one counted below is the search for
            // the typed text.
            office.server->clearRequests();
            QVERIFY(clickAndType(screen.findChild<QLineEdit*>(QStringLiteral("catalogueSearchField")), QStringLiteral("kha")));
            // The search waits for a pause in typing, measured on the fake clock, so the test
            // moves that clock on by 350 ms and does not sleep. The three letters typed then lead
            // to a single request.
            clock.advance(std::chrono::milliseconds(350));
            settleCustomersFrame();
            // The plain letters "kha" find the three groups whose names start with "Khách", so the
            // accent does not matter to the search.
            QTRY_COMPARE(list->model()->rowCount(), 3);
            const auto searches = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/customer-category/search"));
            QCOMPARE(searches.size(), 1);
            QCOMPARE(searches[0].jsonBody()["params"]["searchText"], Json("kha"));
        }
        CustomerGroupsScreen again(*office.container, nullptr, true, clock);
        again.resize(1024, 768);
        again.show();
        settleCustomersFrame();
        QTRY_COMPARE(again.findChild<QListView*>(QStringLiteral("customerGroupsList"))->model()->rowCount(), 5);
    }

    // Opens three windows on one container: group 2, whose name can be changed, group 1, whose
    // name is read-only, and a new group whose parent comes from the location.
    void editingTheDefaultGroupKeepsItsName()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomersRouterWindow w(*office.container, QSize(1024, 768), QStringLiteral("/customers/groups/2/edit"));
        QTRY_VERIFY(w.visible(QStringLiteral("customerCategoryFormName")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("customerCategoryFormTitle"))->text(), QStringLiteral("Sửa nhóm khách hàng"));
        auto* parent = w.visible<QComboBox>(QStringLiteral("customerCategoryFormParent"));
        // Waits for the groups to be loaded into the box; with it still empty, the two searches
        // below would give -1 whatever the rule.
        QTRY_VERIFY(parent->count() > 1);
        // Neither the group nor the groups below it can be its parent.
        QCOMPARE(parent->findData(QStringLiteral("2")), -1);
        QCOMPARE(parent->findData(QStringLiteral("3")), -1);
        QVERIFY(!w.visible<QLineEdit>(QStringLiteral("customerCategoryFormName"))->isReadOnly());

        CustomersRouterWindow d(*office.container, QSize(1024, 768), QStringLiteral("/customers/groups/1/edit"));
        QTRY_VERIFY(d.visible(QStringLiteral("customerCategoryFormName")));
        // The field can appear before the group has been loaded, so the read-only state is waited
        // for and not read at once.
        QTRY_VERIFY(d.visible<QLineEdit>(QStringLiteral("customerCategoryFormName"))->isReadOnly());

        // The parent named by "parentId" can be selected only once the groups are in the box,
        // hence the wait on the current entry and not just on the box.
        CustomersRouterWindow n(*office.container, QSize(1024, 768), QStringLiteral("/customers/groups/new?parentId=2"));
        QTRY_VERIFY(n.visible(QStringLiteral("customerCategoryFormParent")));
        QTRY_COMPARE(n.visible<QComboBox>(QStringLiteral("customerCategoryFormParent"))->currentData().toString(),
                     QStringLiteral("2"));
    }

    // The page is closed while its save still waits on the back office, maybe the whole
    // application with it (its container); the late answer must find nothing of either.
    void closingWhileASaveWaits_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("seeded");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("heldMethod");
        QTest::addColumn<QString>("heldPath");
        QTest::addColumn<bool>("heldIsTheWrite");
        QTest::addColumn<bool>("applicationCloses");
        // Here the held request is the load of the groups, not the save. The form is saved while
        // that load is still open, so no write is counted for this row.
        QTest::newRow("new group, groups still loading")
            << QStringLiteral("/customers/groups/new") << QString()
            << QStringList{QStringLiteral("customerCategoryFormName=Nhóm mới")} << QStringLiteral("customerCategoryFormSave")
            << QStringLiteral("POST") << QStringLiteral("/api/customer-category/search") << false << false;
        // Both edit rows hold back the PUT itself and differ only in whether the container goes as
        // well as the window.
        for (const bool closes : {false, true}) {
            QTest::newRow(closes ? "customer edit, update in flight, application closed" : "customer edit, update in flight")
                << QStringLiteral("/customers/all/KH003/edit") << QStringLiteral("customerEditName")
                << QStringList{QStringLiteral("customerEditPhone=0987000111")} << QStringLiteral("customerEditSave")
                << QStringLiteral("PUT") << QStringLiteral("/api/customer/KH003") << true << closes;
        }
    }
    // Holds one answer back for 800 ms, clicks save, destroys the window and perhaps the
    // container, then stays long enough for the answer to arrive. Code that still reached for the
    // closed screen would run into trouble during that wait.
    void closingWhileASaveWaits()
    {
        QFETCH(QString, location);
        QFETCH(QString, seeded);
        QFETCH(QStringList, edits);
        QFETCH(QString, save);
        QFETCH(QString, heldMethod);
        QFETCH(QString, heldPath);
        QFETCH(bool, heldIsTheWrite);
        QFETCH(bool, applicationCloses);
        SignedInBackOffice office;
        office.signIn();
        office.server->fail(heldMethod, heldPath, testing::Failure::delay(800), testing::FakeBackOffice::Always);
        auto w = std::make_unique<CustomersRouterWindow>(*office.container, QSize(1024, 768), location);
        QTRY_VERIFY(w->visible(save));
        // Rows that edit a stored record wait until its data is in the form, since a load
        // finishing later could overwrite the typed text. The new group has nothing to wait for.
        if (!seeded.isEmpty()) {
            // Looks the field up at each try and accepts a missing one, because the form may not
            // be showing yet.
            const auto filled = [&] {
                const QLineEdit* field = w->visible<QLineEdit>(seeded);
                return field && !field->text().isEmpty();
            };
            QTRY_VERIFY(filled());
        }
        for (const QString& edit : edits) {
            // Splits at the first equals sign: "customerEditPhone=0987000111" gives the field's
            // name and the text to type, and the text may itself contain further equals signs.
            const qsizetype split = edit.indexOf(QLatin1Char('='));
            QVERIFY2(clickAndType(w->visible<QLineEdit>(edit.left(split)), edit.mid(split + 1)), qPrintable(edit));
        }
        // Drops the requests made while the page loaded, so that the write can be counted from
        // zero.
        office.server->clearRequests();
        QTest::mouseClick(w->visible<QAbstractButton>(save), Qt::LeftButton);
        settleCustomersFrame();
        // The screen closes while the back office holds the write's answer back.
        if (heldIsTheWrite)
            QTRY_COMPARE(office.server->requests(heldMethod, heldPath).size(), 1);
        // The window goes first because it was built on the container, which may only be destroyed
        // once nothing on screen uses it.
        w.reset();
        if (applicationCloses)
            office.container.reset();
        settleCustomersFrame();
        // Outlasts the 800 ms delay with the event loop running, so the late answer is delivered
        // while the test is still there to notice its effects.
        QTest::qWait(1200);
        settleCustomersFrame();
        // Still exactly one write: closing the page neither repeats the save nor sends it a second
        // time.
        if (heldIsTheWrite)
            QCOMPARE(office.server->requests(heldMethod, heldPath).size(), 1);
    }

    // Checks the three form helpers directly on hand-made rows: the parent id as it is sent, the
    // depth of the new group and its path. The rows are a top group 12, a group 30 below it with
    // its depth stored as text, and one with an unreadable depth.
    void groupFormPureRules()
    {
        QList<Json> rows;
        for (const Json& row : parseJson(R"([{"customer_category_id": 12, "level_depth": 0, "tree_path": ""},
            {"customer_category_id": 30, "level_depth": "1", "tree_path": "12"}, {"customer_category_id": "x", "level_depth": "?"}])"))
            rows.append(row);
        // An id made of digits is trimmed and sent as a number, so " 12 " becomes 12, and anything
        // else stays text, as "a1" does.
        QCOMPARE(customerCategoryParentIdForApi(QStringLiteral("0")), Json(0));
        QCOMPARE(customerCategoryParentIdForApi(QStringLiteral(" 12 ")), Json(12));
        QCOMPARE(customerCategoryParentIdForApi(QStringLiteral("a1")), Json("a1"));
        // "0" stands for no parent and gives depth 0. Otherwise the depth is the parent's plus
        // one: 12 has 0 and gives 1, and 30 has the text "1" and gives 2. The unreadable "?"
        // counts as 0 and gives 1, and a parent not among the rows gives 0.
        QCOMPARE(customerCategoryLevelDepth(QStringLiteral("0"), rows), 0);
        QCOMPARE(customerCategoryLevelDepth(QStringLiteral("12"), rows), 1);
        QCOMPARE(customerCategoryLevelDepth(QStringLiteral("30"), rows), 2);
        QCOMPARE(customerCategoryLevelDepth(QStringLiteral("x"), rows), 1);
        QCOMPARE(customerCategoryLevelDepth(QStringLiteral("99"), rows), 0);
        // The path lists the ancestors from the top down, ending with the parent. Without a parent
        // it is empty; 12 has no path of its own and gives "12", and 30 has "12" and gives
        // "12,30".
        QCOMPARE(customerCategoryTreePath(QStringLiteral("0"), rows), QString());
        QCOMPARE(customerCategoryTreePath(QStringLiteral("12"), rows), QStringLiteral("12"));
        QCOMPARE(customerCategoryTreePath(QStringLiteral("30"), rows), QStringLiteral("12,30"));
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the class is defined.
BRIX_TEST_CLASS(CustomerScreensTest)
#include "customer_screens_test.moc"
