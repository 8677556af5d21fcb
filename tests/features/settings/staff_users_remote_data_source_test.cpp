/*
 * Runs the staff data source against a fake back office and checks three things: the requests it
 * sends, the staff and counts it reads from replies, and the text a person sees when a call fails.
 * Each test works on a new signed-in office and takes its source from that office's container, so
 * stored users and planned failures do not carry over. A failure has to be planned on the server
 * before the call; the test then waits for the task and looks at the last request or at the store.
 * The table-driven tests share their checks and differ only in their rows.
 */
#include "common_widgets/load_failure.h"
#include "core/exceptions/app_exception.h"
#include "features/settings/data/staff_users_remote_data_source.h"
#include "json_text.h"
#include "platform/network/http_error.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::parseJson;
using brix::testing::SignedInBackOffice;

namespace {

// The session is looked up by this key, so it has to be one that signIn() leaves signed in;
// otherFailureTexts() shows what a key without a session gives.
const QString kStaffOwnerKey = QStringLiteral("1");

// The temporary byte array lives until the end of the whole expression, so the pointer stays valid
// while parseJson() runs. Do not split it into a stored pointer and a later call.
Json staffJson(const QString& text)
{
    return parseJson(text.toUtf8().constData());
}

// A user without a name adds an empty string, so the list keeps one entry per item and a missing
// name shows up in a comparison instead of shortening the list.
QStringList staffNamesOf(const StaffUserSearchResult& result)
{
    QStringList names;
    for (const StaffUser& user : result.items)
        names << user.fullName.value_or(QString());
    return names;
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of a
// table. The office is therefore the only state, and no row sees the requests or changes of
// another.
class StaffUsersRemoteDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedInBackOffice> office;

    // Goes through the container, so the source is wired to the same fake server the test
    // inspects. Usable only between init() and cleanup(), because it dereferences the office.
    std::shared_ptr<StaffUsersRemoteDataSource> source()
    {
        return office->container->read(staffUsersRemoteDataSourceProvider);
    }

    // The failure text of a call, or "" when it succeeded.
    template <class Call>
    QString failureOf(Call call)
    {
        // Only what the call throws before it returns is seen, so the callable has to wait for its
        // task itself.
        try {
            call();
        } catch (...) {
            // The exception has to be described inside the handler: std::current_exception() is
            // null once the handler is left.
            return describeActionFailure(std::current_exception(), QStringLiteral("StaffUsers"));
        }
        return QString();
    }

private slots:
    void init()
    {
        // The office has to exist before anyone can sign in to it, and replacing it here gives
        // each row an empty plan of failures.
        office = std::make_unique<SignedInBackOffice>();
        office->signIn();
    }
    // Qt also runs this after a failed check, so an office never outlives its test.
    void cleanup() { office.reset(); }

    void theSearchSendsTheFirstPageOfTwoHundred()
    {
        // The arguments are the session key, the account 1001, the store 1 and the search text.
        const StaffUserSearchResult result =
            testing::wait(source()->searchUsers(kStaffOwnerKey, 1001, 1, QStringLiteral("nhung")));
        const auto request = office->server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, QStringLiteral("/api/user/search"));
        // Account and store are expected twice, once inside "params" and once beside it, and the
        // empty filter is sent rather than left out.
        QCOMPARE(request.jsonBody(),
                 staffJson(R"({"params":{"filter":{},"paging":{"pageNumber":1,"pageSize":200},"searchText":"nhung",)"
                           R"("accountId":1001,"locationId":1},"accountId":1001,"locationId":1})"));
        // The lower-case "nhung" finds the capitalised name, and it is the only match among the
        // store's six staff.
        QCOMPARE(staffNamesOf(result), QStringList{QStringLiteral("Phạm Thị Hồng Nhung")});
        QCOMPARE(result.count, qint64(1));
    }

    // The lists are compared entry by entry, so the order counts too. The first name, the owner,
    // is expected in both stores; the others belong to one store each.
    void theStoreListsItsStaffAndTheOwner_data()
    {
        QTest::addColumn<qint64>("store");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Lê Lợi") << qint64(1)
                                << QStringList{"Nguyễn Minh Chủ", "Trần Thị Thu Ngân", "Võ Thành Đạt",
                                               "Phạm Thị Hồng Nhung", "Lê Văn Kho", "Đỗ Ngọc Ánh"};
        QTest::newRow("Võ Văn Tần") << qint64(2) << QStringList{"Nguyễn Minh Chủ", "Hoàng Gia Bảo", "Bùi Thị Mai"};
    }
    void theStoreListsItsStaffAndTheOwner()
    {
        QFETCH(qint64, store);
        QFETCH(QStringList, names);
        const StaffUserSearchResult result = testing::wait(source()->searchUsers(kStaffOwnerKey, 1001, store, {}));
        QCOMPARE(staffNamesOf(result), names);
        // With fewer than 200 staff the total equals the number of rows: 6 for the first store and
        // 3 for the second.
        QCOMPARE(result.count, qint64(names.size()));
        // No password ever leaves the back office.
        for (const StaffUser& user : result.items)
            QVERIFY(!user.record.contains("password"));
    }

    // The store starts with the six staff listed in the table above. Adding 205 makes 211, so the
    // reply carries 200 rows and a total of 211, and the source has to keep the two apart.
    void onlyTheFirstTwoHundredUsersCome()
    {
        // Has to be a reference: a copy would leave the server's own store unchanged.
        Json& users = office->server->store().collection("users");
        // The ids run from 1000 to 1204, away from the low ids the other tests use. Account 1001
        // and location 1 are what make the search below find these users.
        for (int i = 0; i < 205; ++i)
            users.push_back(Json{{"user_id", 1000 + i}, {"user_type", "2"}, {"account_id", 1001}, {"location_id", 1},
                                 {"user_full_name", QStringLiteral("Nhân viên %1").arg(i).toStdString()}});
        const StaffUserSearchResult result = testing::wait(source()->searchUsers(kStaffOwnerKey, 1001, 1, {}));
        QCOMPARE(result.items.size(), 200);
        QCOMPARE(result.count, qint64(211));
        // Exactly one search was sent, so the source does not go on to fetch the remaining 11.
        QCOMPARE(office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/user/search")).size(), 1);
    }

    // The rows fix where the total comes from. A count beside the nested list wins over the outer
    // one ("12" over 3), then the outer count is used, then the number of rows. Fractions are cut,
    // so 7.9 gives 7.
    void searchRepliesAreRead_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("items");
        QTest::newRow("list with count") << R"({"success":true,"data":[{"user_id":1},{"user_id":2}],"count":40})"
                                         << qint64(40) << 2;
        QTest::newRow("list without count") << R"({"data":[{"user_id":1}]})" << qint64(1) << 1;
        QTest::newRow("nested list, text count") << R"({"data":{"data":[{"user_id":1}],"count":"12"},"count":3})"
                                                 << qint64(12) << 1;
        QTest::newRow("nested list, outer count") << R"({"data":{"data":[{"user_id":1}]},"count":7.9})" << qint64(7)
                                                  << 1;
        QTest::newRow("nested list, no count") << R"({"data":{"data":[{"user_id":1},{"user_id":2}]}})" << qint64(2)
                                               << 2;
        QTest::newRow("rows of other kinds dropped") << R"({"data":[{"user_id":1},3,"x"],"count":9})" << qint64(9)
                                                     << 1;
        // Without a count the total is taken before the foreign rows are dropped: three entries
        // give 3, though only one is a user.
        QTest::newRow("rows of other kinds, no count") << R"({"data":[{"user_id":1},3,"x"]})" << qint64(3) << 1;
        // A refusal empties the result even though the reply carries a row and a count of 1.
        QTest::newRow("success false") << R"({"success":false,"data":[{"user_id":1}],"count":1})" << qint64(0) << 0;
        QTest::newRow("no usable data") << R"({"success":true,"data":{"rows":[]}})" << qint64(0) << 0;
        // An object with numbered keys is not taken for a list, and its count of 1 is ignored with
        // it.
        QTest::newRow("list as an object") << R"({"success":true,"data":{"0":{"user_id":1}},"count":1})" << qint64(0) << 0;
        QTest::newRow("not an object") << R"([{"user_id":1}])" << qint64(0) << 0;
    }
    void searchRepliesAreRead()
    {
        QFETCH(QString, body);
        QFETCH(qint64, count);
        QFETCH(int, items);
        // Called directly, the reader reports a refused or misshapen reply as an empty result with
        // a count of 0 and does not throw. The network path below is stricter.
        const StaffUserSearchResult direct = StaffUsersRemoteDataSource::readSearchReply(staffJson(body));
        QCOMPARE(direct.count, count);
        QCOMPARE(int(direct.items.size()), items);
        // The same through the network, where a refusal, a body that is no object or staff
        // that are no list is a failure: the staff list must not read an outage or an answer
        // of another shape as a shop without staff.
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/user/search"), Failure::body(staffJson(body)));
        // outcome() keeps the failure as a value, so one call serves both the rows that fail and
        // those that succeed.
        const auto sent = testing::outcome(source()->searchUsers(kStaffOwnerKey, 1001, 1, {}));
        // The branch below goes by row name. Renaming one of these four rows in the table without
        // changing it here would send the row to the success checks, where it fails.
        const QByteArray tag(QTest::currentDataTag());
        if (tag == "success false" || tag == "not an object" || tag == "no usable data" || tag == "list as an object") {
            QVERIFY(!sent.succeeded());
            return;
        }
        QVERIFY(sent.succeeded());
        // Comparing whole results shows that searchUsers() reads a reply just as the direct reader
        // does.
        QCOMPARE(*sent.value, direct);
    }

    void getUserSendsTheStoreOnlyWhenGiven()
    {
        // User 3 is asked for first with a store and then without one, so the two requests differ
        // only in the query.
        const StaffUser user = testing::wait(source()->getUser(kStaffOwnerKey, QStringLiteral("3"), 1));
        QCOMPARE(user.fullName, std::optional<QString>(QStringLiteral("Võ Thành Đạt")));
        // The untouched record has to hold the same name as the field read from it.
        QCOMPARE(user.record.value("user_full_name", std::string()), std::string("Võ Thành Đạt"));
        QCOMPARE(office->server->lastRequest().queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        testing::wait(source()->getUser(kStaffOwnerKey, QStringLiteral("3"), std::nullopt));
        QCOMPARE(office->server->lastRequest().path, QStringLiteral("/api/user/3"));
        // Without a store the query is empty altogether; not even a "locationId" without a value
        // is sent.
        QVERIFY(office->server->lastRequest().rawQuery.isEmpty());
    }

    // What the staff pages say for each answer: the back office's own words when it gave a
    // reason, else the kind (a "success": false is a refusal); its codes never reach a person.
    void replyFailuresOfEachCall_data()
    {
        // "call" picks the operation, while "method" has to be the one that operation sends, or
        // the planned reply would not match. An empty "failure" means that the call succeeds.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("reply");  // a JSON body, or any other text
        QTest::addColumn<QString>("failure");
        // A reply without "success" fails in either case; its message is shown when there is one,
        // and the next row, without a message, gives the unreadable-reply text.
        QTest::newRow("get: no success, message") << "get" << "GET" << R"({"message":"Không thấy","data":{}})"
                                                  << "Không thấy";
        QTest::newRow("get: no success") << "get" << "GET" << R"({"data":{}})" << "Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("get: data not an object") << "get" << "GET" << R"({"success":true,"data":[]})"
                                                 << "Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("get: not an object") << "get" << "GET" << R"([1])" << "Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("create: no success") << "create" << "POST" << R"({"data":null})" << "Không đọc được dữ liệu máy chủ trả về.";
        // "success": true is enough for a create; the null data does not matter.
        QTest::newRow("create: done") << "create" << "POST" << R"({"success":true,"data":null})" << "";
        QTest::newRow("create: not an object") << "create" << "POST" << "OK" << "Không đọc được dữ liệu máy chủ trả về.";
        // The text expected here is that of the kind, not "Trùng". The same goes for "Khóa" in the
        // update row below, while the delete row does show "Không được".
        QTest::newRow("create: refused") << "create" << "POST" << R"({"success":false,"message":"Trùng"})"
                                         << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("create: refused, no message") << "create" << "POST" << R"({"success":false})"
                                                     << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("update: not an object") << "update" << "PUT" << "OK" << "Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("update: no success") << "update" << "PUT" << R"({"data":{}})" << "Không đọc được dữ liệu máy chủ trả về.";
        // An update also looks one level down: the outer "success" is true, but a false one inside
        // "data" still makes it a refusal. Data of another shape, such as [1] below, is accepted.
        QTest::newRow("update: inner refusal") << "update" << "PUT"
                                               << R"({"success":true,"data":{"success":false,"message":"Khóa"}})"
                                               << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("update: inner refusal, no message")
            << "update" << "PUT" << R"({"success":true,"data":{"success":false}})" << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("update: other data") << "update" << "PUT" << R"({"success":true,"data":[1]})" << "";
        QTest::newRow("delete: no success") << "delete" << "DELETE" << R"({})" << "Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("delete: done") << "delete" << "DELETE" << R"({"success":true})" << "";
        QTest::newRow("delete: not an object") << "delete" << "DELETE" << "done" << "Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("delete: refused") << "delete" << "DELETE" << R"({"success":false,"message":"Không được"})"
                                         << "Không được";
        QTest::newRow("delete: refused, no message") << "delete" << "DELETE" << R"({"success":false})"
                                                     << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
    }
    void replyFailuresOfEachCall()
    {
        QFETCH(QString, call);
        QFETCH(QString, method);
        QFETCH(QString, reply);
        QFETCH(QString, failure);
        // Has to match the path the call will use, since the failure is planned per method and
        // path: a create goes to the collection, the other calls to user 4.
        const QString path = call == QStringLiteral("create") ? QStringLiteral("/api/user") : QStringLiteral("/api/user/4");
        // Replies such as "OK" and "done" do not parse, and are then sent as plain text instead of
        // a JSON body.
        const std::optional<Json> json = tryParseJson(reply);
        office->server->fail(method, path, json ? Failure::body(*json) : Failure::text(reply));
        const QString text = failureOf([&] {
            auto data = source();
            // A call name other than these three falls through to the delete, so a new operation
            // in the table needs its own branch here.
            if (call == QStringLiteral("get"))
                testing::wait(data->getUser(kStaffOwnerKey, QStringLiteral("4"), 1));
            else if (call == QStringLiteral("create"))
                testing::wait(data->createUser(kStaffOwnerKey, Json{{"user_name", "0909"}}));
            else if (call == QStringLiteral("update"))
                testing::wait(data->updateUser(kStaffOwnerKey, QStringLiteral("4"), Json{{"user_full_name", "A"}}, 1));
            else
                testing::wait(data->deleteUser(kStaffOwnerKey, QStringLiteral("4"), 1));
        });
        QCOMPARE(text, failure);
        // Shows that the call reached the server, and that no request with another method followed
        // it.
        QCOMPARE(office->server->lastRequest().method, method);
    }

    void writesSendTheBodyAsGivenAndTheStoreAsQuery()
    {
        // Only three fields, with a role list and a store among them, so a field added or dropped
        // on the way would show in the body comparison.
        const Json body{{"user_full_name", "Phạm Hồng Nhung"}, {"roles", Json::array({8})}, {"location_id", 1}};
        testing::wait(source()->updateUser(kStaffOwnerKey, QStringLiteral("4"), body, 1));
        auto request = office->server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        QCOMPARE(request.path, QStringLiteral("/api/user/4"));
        QCOMPARE(request.queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        QCOMPARE(request.jsonBody(), body);
        testing::wait(source()->deleteUser(kStaffOwnerKey, QStringLiteral("4"), 1));
        request = office->server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("DELETE"));
        QCOMPARE(request.queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        // The store travels in the query alone; a delete has no body.
        QVERIFY(request.body.isEmpty());
        // The fake server really removed the user, so the request was one its delete route
        // accepts.
        QVERIFY(!office->server->store().find("users", "user_id", 4));
    }

    // If the id went into the path unescaped, "4/../1?x=1" could resolve to user 1 with a query,
    // and the wrong person would be deleted.
    void anIdCannotReshapeThePath()
    {
        // No such route: a 404 that removed nobody.
        QVERIFY(!failureOf([&] { testing::wait(source()->deleteUser(kStaffOwnerKey, QStringLiteral("4/../1?x=1"), 1)); })
                     .isEmpty());
        // User 1, whom a resolved ".." would have reached, is still in the store.
        QVERIFY(office->server->store().find("users", "user_id", 1));
        const auto request = office->server->lastRequest();
        // The "?" is still part of the path, so it was sent as text and did not start a query.
        QCOMPARE(request.path, QStringLiteral("/api/user/4/../1?x=1"));
        QVERIFY(!request.queryItems.contains(QStringLiteral("x")));
    }

    // What the staff pages show is the back office's own reason for a refusal, else the kind:
    // never a piece of the reply or the transport's text.
    void failureTexts_data()
    {
        // The status decides as well as the reply: a message given with 400 is shown, one given
        // with 500 is not. A message that is a number or null counts as no reason.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("text");
        const QString refused = QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        QTest::newRow("refused with a reason") << 400 << R"({"success":false,"message":"Nhân viên đang có ca làm"})"
                                               << "Nhân viên đang có ca làm";
        QTest::newRow("server error with a message") << 500 << R"({"success":false,"message":"Máy chủ bận"})" << refused;
        QTest::newRow("numeric message") << 400 << R"({"message":42})" << refused;
        QTest::newRow("null message") << 404 << R"({"message":null})" << refused;
        QTest::newRow("no object") << 502 << "Bad Gateway" << refused;
    }
    void failureTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, reply);
        QFETCH(QString, text);
        const std::optional<Json> json = tryParseJson(reply);
        office->server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/user/4"),
                             json ? Failure::body(*json, status) : Failure::text(reply, status));
        // Kept outside the try block so that the checks run after it. It stays null if the delete
        // succeeds, and QVERIFY(error) then fails the test.
        std::exception_ptr error;
        try {
            testing::wait(source()->deleteUser(kStaffOwnerKey, QStringLiteral("4"), 1));
        } catch (...) {
            error = std::current_exception();
        }
        QVERIFY(error);
        QCOMPARE(describeActionFailure(error, QStringLiteral("StaffUsers")), text);
    }

    void otherFailureTexts()
    {
        // These two failures are built by hand, without a request. Their own texts, "Invalid user
        // data" and "Hỏng", must not appear; only the type decides what is shown.
        QCOMPARE(describeActionFailure(std::make_exception_ptr(StateError(QStringLiteral("Invalid user data"))), QStringLiteral("StaffUsers")),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        QCOMPARE(describeActionFailure(std::make_exception_ptr(ServerException(QStringLiteral("Hỏng"))), QStringLiteral("StaffUsers")),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        // Without a session for the key the sign-in has ended.
        const QString text = failureOf([&] { testing::wait(source()->deleteUser(QStringLiteral("9"), {}, 1)); });
        QCOMPARE(text, QStringLiteral("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại."));
    }

    // Each value is JSON text, so the escaped quotes make a JSON string. Numbers are cut toward
    // zero (-7.9 gives -7, not -8). Strings have to be whole numbers once blanks are trimmed, so
    // "3.5" gives nothing, and true is not read as 1.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("number");  // "" for none
        QTest::newRow("integer") << "12" << "12";
        QTest::newRow("fraction") << "-7.9" << "-7";
        QTest::newRow("text") << "\"12\"" << "12";
        QTest::newRow("text with blanks") << "\" 5 \"" << "5";
        QTest::newRow("fraction text") << "\"3.5\"" << "";
        QTest::newRow("word") << "\"abc\"" << "";
        QTest::newRow("null") << "null" << "";
        QTest::newRow("truth") << "true" << "";
    }
    void wholeNumbers()
    {
        QFETCH(QString, value);
        QFETCH(QString, number);
        const std::optional<qint64> read = staffCoerceInt(staffJson(value));
        // Comparing as text keeps "no number" apart from zero, which would read "0".
        QCOMPARE(read ? QString::number(*read) : QString(), number);
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
BRIX_TEST_CLASS(StaffUsersRemoteDataSourceTest)

#include "staff_users_remote_data_source_test.moc"
