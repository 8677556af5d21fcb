/*
 * Drives the customer directory from JSON row to screen: how a row is read and named, what the
 * search provider sends and how it fails, and how the list and create screens behave when clicked
 * and typed into. Data tests call the row functions directly or read the provider from a signed-in
 * container. Most screen tests open the list in a router window against a fake back office and
 * move a fake clock to let the delayed search run. The office is declared before any window, so
 * the container outlives the screens that use it. Where requests are counted, the server's log is
 * cleared first.
 */
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/customers/presentation/screens/customer_list_screen.h"
#include "features/customers/presentation/widgets/customer_directory_list_body.h"
#include "json_text.h"
#include "localization/app_localizations.h"
#include "platform/routing/router.h"
#include "platform/time/fake_clock.h"
#include "load_failure_cases.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"
#include "router_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace brix;
using brix::testing::SignedInBackOffice;
using brix::testing::clickAndType;
using brix::testing::clickInto;
using brix::testing::parseJson;
using brix::testing::typeKey;
using brix::testing::typeText;

namespace {

// Lets queued work run until the screens are quiet. Work done in one round can queue more, such as
// an answer that rebuilds a widget, so several rounds are made.
void settleCustomerDirectory()
{
    for (int i = 0; i < 6; ++i) {
        brix::testing::settle();
        // deleteLater() only queues an event, and plain event processing can leave it waiting, so
        // it is sent explicitly. Without it, replaced screens could still be found as children.
        // The null receiver means all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The clock the list's search waits on; made before the window's screens, gone after them.
struct CustomerListClock {
    FakeClock clock;
};

// A window with the customer list page on a router that records where it was sent.
struct CustomerListWindow : CustomerListClock, brix::testing::RouterWindow {
    // Base classes are built in the order they are listed, so the clock is ready before
    // RouterWindow can call a route builder. The container is held by reference and must outlive
    // the window.
    CustomerListWindow(ProviderContainer& container, const QSize& size = QSize(1024, 768))
        : RouterWindow({RouteDef{QStringLiteral("/customers/all"),
                                 [&container, this](const RouterState& s) -> QWidget* {
                                     // The builder captures this, and the clock it uses belongs to
                                     // a base that is already built, so it may run while this
                                     // constructor is still under way.
                                     return new CustomerListScreen(container, s.router, true, clock);
                                 },
                                 {},
                                 {RouteDef{QStringLiteral(":customerId"), [](const RouterState& s) -> QWidget* {
                                               // A plain label with the id from the path is enough
                                               // to check where the list navigates, without
                                               // building a detail page and its requests.
                                               auto* label = new QLabel(s.pathParameter(QStringLiteral("customerId")));
                                               label->setObjectName(QStringLiteral("detailPage"));
                                               return label;
                                           }}}}},
                       QStringLiteral("/customers/all"), size)
    {
        settleCustomerDirectory();
    }

    // Finds visible children only, so the tests read a null result as "not shown".
    template <class T = QWidget>
    T* find(const QString& name)
    {
        return brix::testing::visibleChild<T>(window, name);
    }

    // Reads the names from the model, in row order, so rows scrolled out of view count too. A list
    // that is not visible gives the same empty result as one without rows, so tests first wait for
    // the list itself or compare with names they expect.
    QStringList shownNames()
    {
        QStringList names;
        auto* list = find<QListView>(QStringLiteral("customerDirectoryList"));
        if (!list)
            return names;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            names << list->model()->index(i, 0).data().toString();
        return names;
    }
};

}  // namespace

class CustomerDirectoryTest : public QObject {
    Q_OBJECT
private slots:
    // A row without a name is a walk-in customer in the list's own language.
    void aNamelessRowIsAWalkInCustomer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("vi") << "vi" << "Khách lẻ";
        QTest::newRow("en") << "en" << "Walk-in customer";
    }
    void aNamelessRowIsAWalkInCustomer()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        AppLocalizations::activate({language, {}});
        CustomerDirectoryModel model;
        model.setRows({CustomerDirectoryRow::fromJson(parseJson(R"({"customer_id": 1})")),
                       CustomerDirectoryRow::fromJson(parseJson(R"({"customer_id": 2, "customer_full_name": "Chị Lan"})"))},
                      std::nullopt);
        const QString nameless = model.data(model.index(0), Qt::DisplayRole).toString();
        const QString named = model.data(model.index(1), Qt::DisplayRole).toString();
        // The language is set for the whole process. Both texts are read first and Vietnamese is
        // restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave English on for the tests that follow.
        AppLocalizations::activate({QStringLiteral("vi"), {}});
        QCOMPARE(nameless, shown);
        QCOMPARE(named, QStringLiteral("Chị Lan"));
    }

    void rowFromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("empty name") << R"({"customer_id": "KH1", "customer_full_name": ""})" << "KH1" << "Khách lẻ" << "" << "";
        QTest::newRow("missing name") << R"({"customer_id": "KH1"})" << "KH1" << "Khách lẻ" << "" << "";
        // Only an empty or missing name gets the walk-in text. Two blanks count as a name and are
        // neither trimmed nor replaced.
        QTest::newRow("blank name kept") << R"({"customer_id": "KH1", "customer_full_name": "  "})" << "KH1" << "  " << "" << "";
        QTest::newRow("numeric id") << R"({"customer_id": 15, "customer_full_name": "An"})" << "15" << "An" << "" << "";
        // The phone is the first field that is not null. An empty contact_phone is a value, so the
        // mobile 912 is not looked at.
        QTest::newRow("empty contact phone wins") << R"({"customer_id": 1, "contact_phone": "", "mobile": 912})" << "1"
                                                  << "Khách lẻ" << "" << "";
        // Null, unlike an empty text, is passed over, and the number 912 is turned into text.
        QTest::newRow("null contact phone: mobile") << R"({"customer_id": 1, "contact_phone": null, "mobile": 912})" << "1"
                                                    << "Khách lẻ" << "912" << "912";
        QTest::newRow("phone and e-mail") << R"({"customer_id": 1, "phone": "0901", "email": "a@b.vn"})" << "1"
                                          << "Khách lẻ" << "0901" << "0901 * a@b.vn";
        // The phone field keeps its blank as sent, but blank parts are left out of the subtitle,
        // so no lone separator appears.
        QTest::newRow("blanks give no subtitle") << R"({"customer_id": 1, "phone": " ", "email": "  "})" << "1"
                                                 << "Khách lẻ" << " " << "";
        QTest::newRow("e-mail only") << R"({"customer_id": 1, "email": "a@b.vn"})" << "1" << "Khách lẻ" << "" << "a@b.vn";
    }
    void rowFromJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(QString, shownName);
        QFETCH(QString, phone);
        QFETCH(QString, subtitle);
        const CustomerDirectoryRow row = CustomerDirectoryRow::fromJson(parseJson(json.toUtf8().constData()));
        QCOMPARE(row.customerId, id);
        // The row keeps no text of its own for a missing name; the caller passes it in, which lets
        // the model follow the current language.
        QCOMPARE(row.displayName(QStringLiteral("Khách lẻ")), shownName);
        QCOMPARE(row.phone, phone);
        QCOMPARE(row.contactSubtitle(), subtitle);
    }

    void rowsOfAnAnswerDropThoseWithoutId()
    {
        // Of the four entries, 5 is no object and the third has no id, so A and B remain, in their
        // order.
        const auto rows = customerDirectoryRowsFrom(parseJson(R"({"data": [{"customer_id": "A"}, 5, {"customer_full_name": "x"}, {"customer_id": "B"}]})"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].customerId, QStringLiteral("B"));
        // On its own this reader gives no rows for an answer of the wrong shape. The search
        // provider has to report the same two shapes as failures, which failuresAreHeldAsFailures
        // checks.
        QVERIFY(customerDirectoryRowsFrom(parseJson(R"({"data": {"customer_id": "A"}})")).isEmpty());
        QVERIFY(customerDirectoryRowsFrom(parseJson(R"([{"customer_id": "A"}])")).isEmpty());
    }

    void searchSendsTheDirectoryRequest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        // Without a text the searchText field is left out altogether, not sent as an empty string.
        QTest::newRow("all") << "" << R"({"params": {"filter": {"disp_status": {"equal": "1"}}, "paging": {"pageNumber": 1,
            "pageSize": 100}, "sort": {"customer_full_name": "asc"}}, "accountId": 1001, "locationId": 1})";
        QTest::newRow("a text") << "Lê" << R"({"params": {"filter": {"disp_status": {"equal": "1"}}, "paging": {"pageNumber": 1,
            "pageSize": 100}, "sort": {"customer_full_name": "asc"}, "searchText": "Lê"}, "accountId": 1001, "locationId": 1})";
    }
    void searchSendsTheDirectoryRequest()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        SignedInBackOffice office;
        office.signIn();
        const auto rows = brix::testing::wait(office.container->readFuture(customerDirectorySearchProvider(text)));
        const auto request = office.server->lastRequest();
        QCOMPARE(request.rawPath, QByteArray("/api/customer/search?locationId=1"));
        QCOMPARE(request.jsonBody(), parseJson(body.toUtf8().constData()));
        // The loop below would pass on an empty list without checking anything, so rows are
        // required first.
        QVERIFY(!rows.isEmpty());
        for (const CustomerDirectoryRow& row : rows)
            QVERIFY(!row.customerId.isEmpty());
    }

    // A failed search is held as the provider's failure: an empty list would read as a shop
    // without customers and invite a duplicate.
    void failuresAreHeldAsFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("500") << 0;
        QTest::newRow("not an object") << 1;
        QTest::newRow("data not a list") << 2;
        QTest::newRow("success false") << 3;
    }
    void failuresAreHeldAsFailures()
    {
        // Kind 0 fails by HTTP status. Kinds 1 and 2 answer with JSON of the wrong shape, and kind
        // 3 is a refusal by the success flag.
        QFETCH(int, kind);
        SignedInBackOffice office;
        office.signIn();
        if (kind == 0)
            office.server->fail(brix::testing::Failure::status(500));
        else if (kind == 1)
            office.server->fail(brix::testing::Failure::body(parseJson("[1]")));
        else if (kind == 2)
            office.server->fail(brix::testing::Failure::body(parseJson(R"({"data": {"customer_id": 1}})")));
        else
            office.server->fail(brix::testing::Failure::successFalse());
        // The outcome helper keeps the error instead of throwing it, so the test can look at it.
        const auto outcome = brix::testing::outcome(office.container->readFuture(customerDirectorySearchProvider(QString())));
        QVERIFY(!outcome.succeeded());
        QVERIFY(outcome.failure);
    }

    void noStoreSendsNothing()
    {
        SignedInBackOffice office;
        office.signIn();
        auto manager = office.container->read(sessionManagerProvider);
        // The session is copied, its location removed and the copy set back, which leaves a
        // signed-in user without a store.
        AccountSession session = *manager->currentSession();
        session.config.locationId.reset();
        manager->setSession(session);
        // Signing in may have sent requests of its own, so the log is cleared to count only what
        // the search sends.
        office.server->clearRequests();
        // Having no store is not a failure: wait would throw on one, and here it returns an empty
        // list.
        QVERIFY(brix::testing::wait(office.container->readFuture(customerDirectorySearchProvider(QString()))).isEmpty());
        QCOMPARE(office.server->requestCount(), 0);
    }

    void listSearchesAfterTheLastKeyAndOpensTheDetail()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomerListWindow w(*office.container);
        QTRY_VERIFY(w.find(QStringLiteral("customerDirectoryList")));
        // Đỗ stands before Khách lẻ, so this is not plain code point order, where Đ would come
        // after all ASCII letters.
        QCOMPARE(w.shownNames(), (QStringList{"Đỗ Quang Huy", "Khách lẻ", "Lê Văn An", "Phạm Thị Bình"}));
        office.server->clearRequests();
        auto* search = w.find<QLineEdit>(QStringLiteral("catalogueSearchField"));
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral(" 000001 ")));
        // The search waits 350 ms after the last key. At 349 ms nothing may have been sent; the
        // single millisecond further down completes the wait. The fake clock makes this exact and
        // costs no real time.
        w.clock.advance(std::chrono::milliseconds(349));
        settleCustomerDirectory();
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/customer/search")).size(), 0);
        w.clock.advance(std::chrono::milliseconds(1));
        settleCustomerDirectory();
        QTRY_COMPARE(w.shownNames(), QStringList{"Lê Văn An"});
        const auto searches = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/customer/search"));
        // One request for the whole typed text shows that the keystrokes were gathered into a
        // single search, and the next check shows that the blanks around 000001 were trimmed.
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches[0].jsonBody()["params"]["searchText"], Json("000001"));

        auto* list = w.find<QListView>(QStringLiteral("customerDirectoryList"));
        // The row is opened by keyboard alone: Tab into the list, arrow to row 0, then Return.
        QVERIFY(brix::testing::tabInto(list));
        QVERIFY(brix::testing::arrowTo(list, 0));
        brix::testing::typeKey(Qt::Key_Return);
        settleCustomerDirectory();
        QTRY_VERIFY(w.find<QLabel>(QStringLiteral("detailPage")));
        // The id from the chosen row becomes the last part of the path and fills :customerId in
        // the nested route.
        QCOMPARE(w.router->location(), QStringLiteral("/customers/all/KH001"));
    }

    // A failed load shows its kind with "Thử lại", never "Không có khách hàng", which would
    // invite a duplicate; "Thử lại" clicked as a person does loads the directory again.
    void aFailedLoadShowsTheFailureWithRetry_data() { brix::testing::addLoadFailureRows(); }
    void aFailedLoadShowsTheFailureWithRetry()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        // Short client timeouts let a failure that has to time out end quickly.
        SignedInBackOffice office({brix::testing::shortTimeoutApiClients()});
        office.signIn();
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        // Set before the window is made, because the list starts loading as soon as it is shown.
        // Only the customer search is affected, for the number of times the case asks for.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/customer/search"), failing.failure, failing.times);
        CustomerListWindow w(*office.container);
        QTRY_VERIFY(w.find<QLabel>(QStringLiteral("customerDirectoryFailureMessage")));
        QCOMPARE(w.find<QLabel>(QStringLiteral("customerDirectoryFailureMessage"))->text(), message);
        QCOMPARE(w.find<QLabel>(QStringLiteral("customerDirectoryFailureTitle"))->text(),
                 QStringLiteral("Không tải được danh sách khách hàng"));
        // The label for an empty directory must be absent while the failure is shown.
        QVERIFY(!w.find<QLabel>(QStringLiteral("customerDirectoryMessage")));
        // Failures still waiting to be served are dropped, so the retry gets the server's normal
        // answer.
        office.server->clearFailures();
        auto* retry = w.find<QAbstractButton>(QStringLiteral("customerDirectoryFailureRetry"));
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QTRY_COMPARE(w.shownNames(), (QStringList{"Đỗ Quang Huy", "Khách lẻ", "Lê Văn An", "Phạm Thị Bình"}));
    }

    void blanksSearchLikeNothingAndMatchesShowTheEmptyText()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomerListWindow w(*office.container);
        QTRY_VERIFY(w.find(QStringLiteral("customerDirectoryList")));
        auto* search = w.find<QLineEdit>(QStringLiteral("catalogueSearchField"));
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("nobody")));
        w.clock.advance(std::chrono::milliseconds(350));
        settleCustomerDirectory();
        QTRY_VERIFY(w.find<QLabel>(QStringLiteral("customerDirectoryMessage")));
        QCOMPARE(w.find<QLabel>(QStringLiteral("customerDirectoryMessage"))->text(), QStringLiteral("Không có khách hàng"));
        // clickAndType replaces what the field held. Had the blanks been added after "nobody", the
        // search would still find nothing instead of the four customers expected below.
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("   ")));
        w.clock.advance(std::chrono::milliseconds(350));
        settleCustomerDirectory();
        QTRY_COMPARE(w.shownNames().size(), 4);
    }

    void createChecksInOrderAndSavesThenReloads()
    {
        SignedInBackOffice office;
        office.signIn();
        CustomerListWindow w(*office.container);
        QTRY_VERIFY(w.find(QStringLiteral("customerDirectoryList")));
        QTest::mouseClick(w.find<QAbstractButton>(QStringLiteral("catalogueAddButton")), Qt::LeftButton);
        settleCustomerDirectory();
        QTRY_VERIFY(w.find(QStringLiteral("customerCreateScreen")));
        // The group box appears only when the groups have arrived, and saving needs a chosen
        // group, so the test waits for it before going on.
        QTRY_VERIFY(w.find<QComboBox>(QStringLiteral("customerCreateGroup")));
        auto* screen = w.find<CustomerCreateScreen>(QStringLiteral("customerCreateScreen"));
        QCOMPARE(w.find<QLabel>(QStringLiteral("customerCreateTitle"))->text(), QStringLiteral("Thêm khách hàng"));
        // Gives the text of the last visible label that sits directly in a snack bar, or an empty
        // string if there is none. The bar is recognised by its class name through Qt's
        // meta-object, namespace included.
        const auto snack = [&] {
            const auto bars = w.window.findChildren<QLabel*>();
            QString last;
            for (QLabel* label : bars) {
                if (label->isVisible() && label->parentWidget() && label->parentWidget()->inherits("brix::SnackBar"))
                    last = label->text();
            }
            return last;
        };
        auto* save = w.find<QAbstractButton>(QStringLiteral("customerCreateSave"));
        // The form is still empty, so several checks would fail; the name is the one reported
        // first. Once it is filled in, the same click reports the phone.
        QTest::mouseClick(save, Qt::LeftButton);
        settleCustomerDirectory();
        QCOMPARE(snack(), QStringLiteral("Vui lòng nhập tên khách hàng"));
        QVERIFY(clickAndType(w.find<QLineEdit>(QStringLiteral("customerCreateName")), QStringLiteral("Vũ Minh Khôi")));
        QTest::mouseClick(save, Qt::LeftButton);
        settleCustomerDirectory();
        QCOMPARE(snack(), QStringLiteral("Vui lòng nhập số điện thoại"));
        auto* code = w.find<QLineEdit>(QStringLiteral("customerCreateCode"));
        QVERIFY(clickInto(w.find<QLineEdit>(QStringLiteral("customerCreatePhone"))));
        // The code follows the phone on every keystroke while the user has not typed one.
        for (const QString& typed : {QStringLiteral("0"), QStringLiteral("0987"), QStringLiteral("0987654321")}) {
            // Types only the part that is still missing: "0" into the empty field, then "987"
            // after one character, then "654321" after four.
            typeText(typed.mid(w.find<QLineEdit>(QStringLiteral("customerCreatePhone"))->text().size()));
            QCOMPARE(code->text(), typed);
        }
        // The same number as the phone must be refused. The field is emptied afterwards, and an
        // empty mobile is sent as null.
        QVERIFY(clickAndType(w.find<QLineEdit>(QStringLiteral("customerCreateMobile")), QStringLiteral("0987654321")));
        QTest::mouseClick(save, Qt::LeftButton);
        settleCustomerDirectory();
        QCOMPARE(snack(), QStringLiteral("Số di động không được trùng số điện thoại chính"));
        QVERIFY(clickAndType(w.find<QLineEdit>(QStringLiteral("customerCreateMobile")), QString()));
        QVERIFY(clickAndType(code, QStringLiteral("KH-VMK")));
        // A code of the user's own stays when the phone changes afterwards.
        QVERIFY(clickInto(w.find<QLineEdit>(QStringLiteral("customerCreatePhone"))));
        // Backspace removes the final 1 and typing puts it back. The phone has been edited twice,
        // yet ends as 0987654321, the number expected in the saved body.
        typeKey(Qt::Key_End);
        typeKey(Qt::Key_Backspace);
        typeText(QStringLiteral("1"));
        QCOMPARE(code->text(), QStringLiteral("KH-VMK"));
        auto* type = w.find<QComboBox>(QStringLiteral("customerCreateType"));
        // The second entry of the type box is sent as customer_type "2".
        QVERIFY(brix::testing::chooseInCombo(type, type->itemText(1)));
        // The default group is chosen once the groups arrive.
        QCOMPARE(screen->chosenGroupId().value_or(QString()), QStringLiteral("1"));
        office.server->clearRequests();
        QTest::mouseClick(save, Qt::LeftButton);
        settleCustomerDirectory();
        // The create screen closes by itself only after a successful save.
        QTRY_VERIFY(!w.find(QStringLiteral("customerCreateScreen")));
        const auto posts = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/customer"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].rawPath, QByteArray("/api/customer?locationId=1"));
        // The whole body is compared, including what the user never touched. The phone is sent
        // under two names, as is the location. An empty mobile or e-mail becomes null, but an
        // empty address or description stays an empty text.
        QCOMPARE(posts[0].jsonBody(), parseJson(R"({"channel_type": "1", "locationId": 1, "location_id": 1, "account_id": "1001",
            "customer_type": "2", "customer_full_name": "Vũ Minh Khôi", "contact_phone": "0987654321", "phone": "0987654321",
            "customer_code": "KH-VMK", "mobile": null, "email": null, "customer_category_id": "1", "address": "",
            "description": "", "state_id": null, "district_id": null, "birthday": null, "disp_status": "1",
            "is_default": "0", "is_lead": "0", "loan_limit": 0, "is_close_partner": "0"})"));
        // The new customer shows up without any action on the list, so saving has made the
        // directory load again.
        QTRY_VERIFY(w.shownNames().contains(QStringLiteral("Vũ Minh Khôi")));
    }

    void createWithoutGroupsOrWithFailedGroups_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");
        QTest::newRow("groups failed") << true << "Đang tải nhóm khách hàng, vui lòng thử lại";
        QTest::newRow("no groups") << false << "Không có khách hàng";
    }
    void createWithoutGroupsOrWithFailedGroups()
    {
        QFETCH(bool, failed);
        QFETCH(QString, message);
        SignedInBackOffice office;
        office.signIn();
        // Five failures are lined up, so a repeated load would fail as well. In the other case the
        // request succeeds, but the store holds no groups.
        if (failed)
            office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/customer-category/search"),
                                brix::testing::Failure::status(500), 5);
        else
            office.server->store().setCollection("customer_categories", Json::array());
        // The window is declared after the office, so it goes first and takes the screen, its
        // child, along while the container still exists.
        QWidget window;
        window.resize(800, 700);
        window.show();
        auto* screen = new CustomerCreateScreen(&window, *office.container, [] {});
        screen->open();
        settleCustomerDirectory();
        if (failed) {
            // The failure's kind under the section's title, with "Thử lại": never "no groups".
            QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("customerCreateGroupFailure"))->isVisible());
            QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("customerCreateGroupFailureTitle"))->text(),
                     QStringLiteral("Không tải được nhóm khách hàng"));
            QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("customerCreateGroupFailureMessage"))->text(),
                     QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
            QVERIFY(screen->findChild<QAbstractButton*>(QStringLiteral("customerCreateGroupFailureRetry"))->isVisible());
            // Plain findChild also returns hidden widgets, so visibility is asked for separately
            // here, unlike with the find helper of the list window.
            QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("customerCreateGroupMessage"))->isVisible());
        } else {
            QTRY_VERIFY(screen->findChild<QLabel*>(QStringLiteral("customerCreateGroupMessage"))->isVisible());
            QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("customerCreateGroupMessage"))->text(),
                     QStringLiteral("Không có nhóm khách hàng"));
        }
        auto* save = screen->findChild<QAbstractButton*>(QStringLiteral("customerCreateSave"));
        // The button stays enabled in both cases; the missing group is caught only when saving.
        QVERIFY(save->isEnabled());
        // A name and a phone are given so that those two checks pass and the missing group is what
        // stops the save.
        QVERIFY(brix::testing::clickAndType(screen->findChild<QLineEdit*>(QStringLiteral("customerCreateName")),
                                            QStringLiteral("An")));
        QVERIFY(brix::testing::clickAndType(screen->findChild<QLineEdit*>(QStringLiteral("customerCreatePhone")),
                                            QStringLiteral("0901")));
        office.server->clearRequests();
        // The save is called directly and waited for. After a mere click, a count of zero could
        // also mean that the request had not gone out yet.
        brix::testing::wait(screen->save());
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/customer")).size(), 0);
        Q_UNUSED(message);
    }
};

BRIX_TEST_CLASS(CustomerDirectoryTest)
#include "customer_directory_test.moc"
