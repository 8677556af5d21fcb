/*
 * Checks the login account page from its two pure functions, the payload builder and the form
 * check, up to the whole page against a fake server. The page first asks "/api/auth/me" who the
 * user is, then reads that user's record. A save sends the record back with the edits and reads it
 * again. The page cases set up failures on the server, act on widgets by object name, and then
 * look at the snack bar, the fields and the recorded requests. Replies arrive later, so their
 * effects are polled with the QTRY macros.
 */
#include "account_settings_fixture.h"
#include "features/settings/data/login_account_remote_data_source.h"
#include "features/settings/presentation/controllers/login_account_controller.h"
#include "json_text.h"
#include "test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace brix;
using brix::testing::AccountPagesHost;
using brix::testing::Failure;
using brix::testing::parseJson;

class LoginAccountScreenTest : public QObject {
    Q_OBJECT

private slots:
    void thePayloadSendsTheRecordBackWithTheEdits_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        // A null "location_id" is filled with the store passed in, 3. Roles shrink to plain ids:
        // the record with role_id 1 gives 1, 7 and "8" stay with their types, and the entries with
        // no id, a null id or a boolean are dropped.
        QTest::newRow("no own store, role records")
            << "{\"user_id\":1,\"location_id\":null,\"gender\":\"1\",\"roles\":[{\"role_id\":1,\"role_code\":\"QLCH\"},"
               "{\"role_code\":\"X\"},{\"role_id\":null},7,\"8\",true]}"
            << "{\"user_id\":1,\"location_id\":3,\"gender\":\"1\",\"roles\":[1,7,\"8\"],\"user_full_name\":\"Lan\","
               "\"contact_phone\":\"+8490\",\"user_name\":\"+8490\",\"email\":\"\",\"locationId\":3,\"accountId\":1001}";
        // The record's own "location_id" of 1 is kept, while "locationId" carries the store passed
        // in, 3. Roles that are not a list become an empty list.
        QTest::newRow("own store kept, roles not a list")
            << "{\"user_id\":2,\"location_id\":1,\"roles\":\"QLCH\"}"
            << "{\"user_id\":2,\"location_id\":1,\"roles\":[],\"user_full_name\":\"Lan\",\"contact_phone\":\"+8490\","
               "\"user_name\":\"+8490\",\"email\":\"\",\"locationId\":3,\"accountId\":1001}";
        // A record without roles gets no "roles" key at all, whereas a missing "location_id" is
        // added.
        QTest::newRow("no roles") << "{\"user_id\":2}"
                                  << "{\"user_id\":2,\"user_full_name\":\"Lan\",\"contact_phone\":\"+8490\","
                                     "\"user_name\":\"+8490\",\"email\":\"\",\"locationId\":3,\"location_id\":3,"
                                     "\"accountId\":1001}";
    }
    void thePayloadSendsTheRecordBackWithTheEdits()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        // The typed phone goes into both "contact_phone" and "user_name", so changing it also
        // changes the user name. The empty third value is sent as an empty e-mail, not left out. 3
        // is the store and 1001 the account.
        const Json payload = buildLoginAccountPayload(parseJson(record.toUtf8().constData()), {QStringLiteral("Lan"), QStringLiteral("+8490"), {}},
                                                      3, 1001);
        QCOMPARE(payload, parseJson(expected.toUtf8().constData()));
    }

    void theFormIsCheckedInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        const QString phoneMessage = QStringLiteral("Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)");
        // All three fields are wrong here; the name is checked first and its message is the one
        // reported.
        QTest::newRow("blank name first") << "  " << "abc" << "x" << "Vui lòng nhập họ tên";
        QTest::newRow("empty phone") << "Lan" << " " << "" << phoneMessage;
        QTest::newRow("blank inside") << "Lan" << "090 123" << "" << phoneMessage;
        // A plus is accepted as the first character only, so "+84901" passes and "09+123" does
        // not.
        QTest::newRow("plus later") << "Lan" << "09+123" << "" << phoneMessage;
        QTest::newRow("letters") << "Lan" << "09a" << "" << phoneMessage;
        QTest::newRow("e-mail without at") << "Lan" << "+84901" << "lan.demo.vn" << "Vui lòng nhập email hợp lệ";
        // The e-mail is optional, and blanks around the phone are no error, unlike the blank
        // inside "090 123".
        QTest::newRow("valid, empty e-mail") << "Lan" << " +84901 " << "" << "";
        QTest::newRow("valid") << "Lan" << "0901" << "lan@demo.vn" << "";
    }
    void theFormIsCheckedInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QString, message);
        const auto problem = validateLoginAccountForm(name, phone, email);
        // An empty message in a row stands for a form without a problem.
        QCOMPARE(problem ? AppLocalizations::of()(*problem) : QString(), message);
    }

    void loadsTheRecordAndSavesTheEdits()
    {
        AccountPagesHost host;
        host.open(QStringLiteral("/home/settings/login-account"));
        // The form may not exist while the record loads, so it is looked up before its visibility
        // is asked.
        QTRY_VERIFY(host.find(QStringLiteral("loginAccountForm")) && host.find(QStringLiteral("loginAccountForm"))->isVisible());
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("loginAccountNameField"))->text(), QStringLiteral("Nguyễn Minh Chủ"));
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("loginAccountPhoneField"))->text(), QStringLiteral("0901000001"));
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("loginAccountEmailField"))->text(), QStringLiteral("owner@demo.vn"));
        const auto reads = host.requests(QStringLiteral("GET"), QStringLiteral("/api/user/1"));
        QCOMPARE(reads.size(), 1);
        // The store goes along as a query value on the read, and the save below does the same.
        QCOMPARE(reads.first().queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));

        // Typed with blanks at both ends; the body further down must hold the trimmed name.
        host.type(QStringLiteral("loginAccountNameField"), QStringLiteral(" Nguyễn Minh Chủ Quán "));
        host.type(QStringLiteral("loginAccountPhoneField"), QStringLiteral("+84901000009"));
        // Clearing the field has to reach the server as an empty string, or the old e-mail would
        // stay.
        host.type(QStringLiteral("loginAccountEmailField"), QString());
        host.click(QStringLiteral("loginAccountSaveButton"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đã lưu thông tin tài khoản"));
        const auto writes = host.requests(QStringLiteral("PUT"), QStringLiteral("/api/user/1"));
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.first().queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        const Json& body = writes.first().jsonBody();
        QCOMPARE(body.value("user_full_name", Json()), Json("Nguyễn Minh Chủ Quán"));
        QCOMPARE(body.value("user_name", Json()), Json("+84901000009"));
        QCOMPARE(body.value("contact_phone", Json()), Json("+84901000009"));
        QCOMPARE(body.value("email", Json()), Json(""));
        // The record's role (the store manager's id) goes back as a plain id.
        QCOMPARE(body.value("roles", Json()), parseJson("[5]"));
        QCOMPARE(body.value("location_id", Json()), Json(1));
        QCOMPARE(body.value("locationId", Json()), Json(1));
        QCOMPARE(body.value("accountId", Json()), Json(1001));
        // The address is not among the fields typed here. Finding it in the body shows that values
        // the form leaves alone are sent back and not lost.
        QCOMPARE(body.value("address", Json()), Json("12 Lê Lợi, Quận 1, TP.HCM"));
        // Loaded again after the save.
        QTRY_COMPARE(host.requests(QStringLiteral("GET"), QStringLiteral("/api/user/1")).size(), 2);
        // The button is enabled again once the save and the read after it are over, so the field
        // below is read in its settled state.
        QTRY_VERIFY(host.find(QStringLiteral("loginAccountSaveButton"))->isEnabled());
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("loginAccountPhoneField"))->text(), QStringLiteral("+84901000009"));
    }

    void anInvalidFormOrAMissingStoreSendsNothing()
    {
        // The host is built without a store, which the save needs but the read does not.
        AccountPagesHost host(std::nullopt);
        host.open(QStringLiteral("/home/settings/login-account"));
        QTRY_VERIFY(host.find(QStringLiteral("loginAccountForm"))->isVisible());
        // Without a store the record is read without "locationId".
        QVERIFY(!host.requests(QStringLiteral("GET"), QStringLiteral("/api/user/1")).first().queryItems.contains(
            QStringLiteral("locationId")));
        // The form check comes before the store check: with a bad phone the phone message appears,
        // and after it is corrected the missing store stops the save.
        host.type(QStringLiteral("loginAccountPhoneField"), QStringLiteral("0901 000001"));
        host.click(QStringLiteral("loginAccountSaveButton"));
        QCOMPARE(host.snackText(), QStringLiteral("Số điện thoại không hợp lệ (chỉ số, bắt đầu bằng số hoặc +)"));
        host.type(QStringLiteral("loginAccountPhoneField"), QStringLiteral("0901000001"));
        host.click(QStringLiteral("loginAccountSaveButton"));
        // Compared at once and without polling, as no reply is awaited. The message has no reason
        // after it, unlike a refusal by the server.
        QCOMPARE(host.snackText(), QStringLiteral("Không lưu được"));
        // Counts both presses: neither of them reached the server.
        QCOMPARE(host.requests(QStringLiteral("PUT"), QStringLiteral("/api/user/1")).size(), 0);
    }

    void saveFailuresKeepTheTypedFields_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        // Status 200 and an outer "success" of true are not enough. A false "success" inside
        // "data" is a refusal as well, and its message is shown.
        QTest::newRow("refused inside data")
            << "{\"success\":true,\"data\":{\"success\":false,\"message\":\"Số điện thoại đã được dùng\"}}" << 200
            << "Không lưu được: Số điện thoại đã được dùng";
        // A refusal without a message gets a general sentence in its place.
        QTest::newRow("refused") << "{\"success\":false}" << 200
                                 << "Không lưu được: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        // For status 422 the server's own message is used, so the user learns which field was
        // refused.
        QTest::newRow("status with message") << "{\"success\":false,\"message\":\"Email không hợp lệ\"}" << 422
                                             << "Không lưu được: Email không hợp lệ";
        // Valid JSON of the wrong shape, a list, is reported as an unreadable reply and not taken
        // for success.
        QTest::newRow("not an object") << "[1]" << 200 << "Không lưu được: Không đọc được dữ liệu máy chủ trả về.";
    }
    void saveFailuresKeepTheTypedFields()
    {
        QFETCH(QString, reply);
        QFETCH(int, status);
        QFETCH(QString, snack);
        AccountPagesHost host;
        host.open(QStringLiteral("/home/settings/login-account"));
        QTRY_VERIFY(host.find(QStringLiteral("loginAccountForm"))->isVisible());
        // Set after the page has loaded and for PUT alone, so the first read is not touched.
        host.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/user/1"), Failure::body(parseJson(reply.toUtf8().constData()), status));
        host.type(QStringLiteral("loginAccountNameField"), QStringLiteral("Chủ quán"));
        host.click(QStringLiteral("loginAccountSaveButton"));
        QTRY_COMPARE(host.snackText(), snack);
        QVERIFY(host.find(QStringLiteral("loginAccountSaveButton"))->isEnabled());
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("loginAccountNameField"))->text(), QStringLiteral("Chủ quán"));
        // Still one read: a failed save does not load the record again, which would overwrite the
        // typed name.
        QCOMPARE(host.requests(QStringLiteral("GET"), QStringLiteral("/api/user/1")).size(), 1);
    }

    void loadFailuresShowTheErrorAndRetry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // A successful reply without a user id cannot lead to a record, so it counts as
        // unreadable.
        QTest::newRow("me without an id") << "/api/auth/me" << "{\"success\":true,\"data\":{\"name\":\"x\"}}" << 200
                                          << "Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("me refused") << "/api/auth/me" << "{\"success\":false,\"message\":\"Không có quyền\"}" << 200
                                    << "Không có quyền";
        QTest::newRow("me refused without words") << "/api/auth/me" << "{\"success\":false,\"data\":null}" << 200
                                                  << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("user refused") << "/api/user/1" << "{\"success\":false,\"message\":\"Không có quyền\"}" << 200
                                      << "Không có quyền";
        // For status 500 the server's text "Lỗi máy chủ" is replaced by the general sentence,
        // while a refusal with status 200 shows its own words.
        QTest::newRow("server error") << "/api/user/1" << "{\"success\":false,\"message\":\"Lỗi máy chủ\"}" << 500
                                      << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
    }
    void loadFailuresShowTheErrorAndRetry()
    {
        QFETCH(QString, path);
        QFETCH(QString, reply);
        QFETCH(int, status);
        QFETCH(QString, message);
        AccountPagesHost host;
        // The failure must be in place before the page opens, because opening starts the load.
        host.office.server->fail(QStringLiteral("GET"), path, Failure::body(parseJson(reply.toUtf8().constData()), status));
        host.open(QStringLiteral("/home/settings/login-account"));
        QTRY_VERIFY(host.find(QStringLiteral("loginAccountError"))->isVisible());
        QCOMPARE(host.find<QLabel>(QStringLiteral("loginAccountErrorTitle"))->text(),
                 QStringLiteral("Không tải được thông tin tài khoản"));
        QCOMPARE(host.find<QLabel>(QStringLiteral("loginAccountErrorText"))->text(), message);
        // The retry runs the load again and reaches the form, for a failure in either of the two
        // reads.
        host.click(QStringLiteral("loginAccountRetryButton"));
        QTRY_VERIFY(host.find(QStringLiteral("loginAccountForm"))->isVisible());
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("loginAccountNameField"))->text(), QStringLiteral("Nguyễn Minh Chủ"));
    }

    void aUserIdIsOneEncodedPathSegment()
    {
        AccountPagesHost host;
        // The id holds a slash, dots and a question mark. Put into the path as it is, it would
        // point at user 2 and start a query.
        host.office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/auth/me"),
                                 Failure::body(parseJson("{\"user_id\":\"1/../2?x=1\"}")));
        host.open(QStringLiteral("/home/settings/login-account"));
        QTRY_VERIFY(host.find(QStringLiteral("loginAccountError"))->isVisible());
        // The record is read after the "me" reply, so it is the last request the server saw.
        const testing::RecordedRequest userRead = host.office.server->lastRequest();
        // The raw path is compared because decoding would hide the difference: "/" must arrive as
        // %2F, "?" as %3F and "=" as %3D. Just the start is checked, as a query may follow.
        QVERIFY2(userRead.rawPath.startsWith("/api/user/1%2F..%2F2%3Fx%3D1"), userRead.rawPath.constData());
    }

    void theChangePasswordRowOpensItsPage()
    {
        AccountPagesHost host;
        host.open(QStringLiteral("/home/settings/login-account"));
        QTRY_VERIFY(host.find(QStringLiteral("loginAccountForm"))->isVisible());
        QCOMPARE(host.find<QPushButton>(QStringLiteral("loginAccountChangePasswordButton"))->text(), QStringLiteral("Đổi mật khẩu"));
        host.click(QStringLiteral("loginAccountChangePasswordButton"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/login-account/change-password"));
        // Going back returns to the account page and not to the settings list above it.
        host.click(QStringLiteral("changePasswordBackButton"));
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/login-account"));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the .moc include after this line is
// needed for its slots to be found.
BRIX_TEST_CLASS(LoginAccountScreenTest)

#include "login_account_screen_test.moc"
