/*
 * Checks the plain data side of sign-in without a server or a window: JSON replies go in as text,
 * and records, split account names, form messages and failure sentences come out. A reply is first
 * unwrapped by AuthRemoteDataSource and then read by the DTO classes, so the tests cover both
 * steps and the point where they meet. Most checks are tables, with a _data slot filling the rows
 * that the slot of the same name reads. The active language is the one piece of shared state
 * changed here, and the test that changes it puts Vietnamese back.
 */
#include "features/authentication/data/datasources/auth_remote_data_source.h"
#include "features/authentication/data/models/auth_dtos.h"
#include "features/authentication/presentation/controllers/login_controller.h"
#include "core/exceptions/app_exception.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// toStdString() gives UTF-8, so Vietnamese text in the rows reaches the JSON reader intact.
Json parse(const QString& text)
{
    return Json::parse(text.toStdString());
}

// Gives the text of the exception that UserDto::fromJson throws, or an empty string when the
// record reads well. The rows look for a non-empty word in it, so a record that wrongly reads
// fails the check.
QString readFailure(const Json& json)
{
    try {
        UserDto::fromJson(json);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

// Qt Test runs the private slots and calls a slot once per row when a slot with the same name plus
// _data exists. Since Q_OBJECT stands in a .cpp file, the .moc file has to be included after the
// class.
class AuthRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void rolesReader_data()
    {
        QTest::addColumn<QString>("roles");
        QTest::addColumn<QStringList>("expected");
        // Four entries give three roles: text is taken as it is, an object gives its role_code,
        // the empty role_name is dropped, and the number 7 becomes "7".
        QTest::newRow("mixed list") << R"(["QLCH", {"role_code": "NVBH"}, {"role_name": ""}, 7])"
                                    << QStringList{"QLCH", "NVBH", "7"};
        // A null role_code does not end the search: the second object still gives "3" from its
        // role_id.
        QTest::newRow("name then id") << R"([{"role_name": "Thu ngân"}, {"role_code": null, "role_id": 3}])"
                                      << QStringList{"Thu ngân", "3"};
        // An object outside a list counts as a list of one.
        QTest::newRow("single object") << R"({"role_id": 3})" << QStringList{"3"};
        QTest::newRow("empty object") << R"({})" << QStringList{};
        // Text is a role inside a list, as in the first row, but on its own it gives no roles and
        // no error.
        QTest::newRow("bare string") << R"("QLCH")" << QStringList{};
        QTest::newRow("null") << R"(null)" << QStringList{};
    }
    void rolesReader()
    {
        QFETCH(QString, roles);
        QFETCH(QStringList, expected);
        QCOMPARE(userDtoRolesFromJson(parse(roles)), expected);
    }

    void userRecord()
    {
        // The number 42 becomes the text id "42", the fraction of 12.9 is cut off to give 12, and
        // a null email reads as no value.
        const UserDto user = UserDto::fromJson(parse(
            R"({"user_id": 42, "user_full_name": "Trần Thu", "user_type": "2", "location_id": 12.9, "account_id": 1001, "email": null, "roles": ["QLCH"]})"));
        QCOMPARE(user.id, QStringLiteral("42"));
        QCOMPARE(user.locationId, std::optional<qint64>(12));
        QCOMPARE(user.accountId, std::optional<qint64>(1001));
        QCOMPARE(user.mail, std::nullopt);
        QVERIFY(user.isStaff());
        // Writing the record and reading it back must give an equal record. The comparison starts
        // from the values already read, so the store id goes round as 12, not 12.9.
        QCOMPARE(UserDto::fromJson(user.toJson()), user);
    }

    void userRecordFailures_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no id") << R"({"user_full_name": "A"})" << "user_id is required";
        // A null id must fail with the same words as an absent one.
        QTest::newRow("null id") << R"({"user_id": null, "user_full_name": "A"})" << "user_id is required";
        QTest::newRow("no name") << R"({"user_id": 1})" << "user_full_name";
        // Numbers in text form are not converted for the store id: "12" fails, while userRecord()
        // shows that 12.9 is accepted.
        QTest::newRow("store id as text") << R"({"user_id": 1, "user_full_name": "A", "location_id": "12"})"
                                          << "location_id";
        // The opposite case: a number is refused where text belongs, although user_id itself may
        // be a number.
        QTest::newRow("number for a text") << R"({"user_id": 1, "user_full_name": "A", "contact_phone": 90})"
                                           << "contact_phone";
    }
    void userRecordFailures()
    {
        QFETCH(QString, json);
        QFETCH(QString, failure);
        // The message only has to contain the expected words, such as the field name, so the rest
        // of its wording may change. On a failure the real message is printed.
        QVERIFY2(readFailure(parse(json)).contains(failure), qPrintable(readFailure(parse(json))));
    }

    void meReplyUnwrapping_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("userId");
        // Both wrappers are taken off: the outer data, then the inner data, which holds user 5.
        QTest::newRow("twice") << R"({"success": true, "data": {"data": {"user_id": 5, "user_full_name": "A"}}})"
                               << "5";
        // The top level already has a user_id, so its data field belongs to the record and must
        // not be opened; the answer is 6 and not 9.
        QTest::newRow("record with data object")
            << R"({"user_id": 6, "user_full_name": "B", "data": {"user_id": 9, "user_full_name": "C"}})" << "6";
        // Two data levels are opened and reach user 7. That level also has success and data, yet
        // unwrapping stops there, so 8 is not reached.
        QTest::newRow("never a third time")
            << R"({"success": true, "data": {"success": true, "data": {"success": true, "user_id": 7, "user_full_name": "D", "data": {"user_id": 8}}}})"
            << "7";
    }
    void meReplyUnwrapping()
    {
        QFETCH(QString, body);
        QFETCH(QString, userId);
        QCOMPARE(UserDto::fromJson(AuthRemoteDataSource::normalizeMeResponse(parse(body))).id, userId);
    }

    void loginReply()
    {
        // The token fields sit under data, so this covers the unwrapping too; 86400.7 seconds is
        // cut to 86400.
        const AuthResponseDto auth = AuthRemoteDataSource::readLoginResponse(
            parse(R"({"success": true, "data": {"token": "t", "token_type": "Bearer", "expires_in": 86400.7}})"));
        QCOMPARE(auth.expiresIn, qint64(86400));
        // A try block is used because the message matters as well as the type. QFAIL is reached
        // when the call returns without throwing.
        try {
            AuthRemoteDataSource::readLoginResponse(parse(R"({"data": [1]})"));
            QFAIL("a list was read as the sign-in reply");
        } catch (const ServerException& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid response format: expected Map, got List"));
        }
        // This body has no expires_in. The failure expected is std::invalid_argument, whereas the
        // list above gives a ServerException.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 AuthRemoteDataSource::readLoginResponse(parse(R"({"token": "t", "token_type": "B"})")));
    }

    void accountAndEnvironment_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("env");
        // The suffix is matched without regard to case and comes back in lower case.
        QTest::newRow("test suffix any case") << "ha.TEST" << "ha" << "test";
        // Outer blanks go first, then the text is split at its last dot, so the dot inside
        // "thu.ngan" stays in the name.
        QTest::newRow("pro suffix") << " thu.ngan.pro " << "thu.ngan" << "pro";
        // Nothing follows the last dot, so there is no suffix: the whole text, dot included, is
        // the name and the environment falls back to "pro".
        QTest::newRow("final dot") << "ha.test." << "ha.test." << "pro";
        // An unknown suffix is part of the name, so "hang" is not cut off.
        QTest::newRow("other suffix") << "ban.hang" << "ban.hang" << "pro";
        // Splitting here would leave an empty name, so the text stays whole. The "pro" in the
        // result is the fallback.
        QTest::newRow("dot first") << ".pro" << ".pro" << "pro";
    }
    void accountAndEnvironment()
    {
        QFETCH(QString, input);
        QFETCH(QString, name);
        QFETCH(QString, env);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(parseAccountAndEnvironment(input), (ParsedAccount{name, env}));
    }

    void formChecks_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("userMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::newRow("both empty") << "" << "" << "Trường này là bắt buộc" << "Trường này là bắt buộc";
        // Blanks count as input, so the message is "invalid" and not "required". The password has
        // exactly the 6 characters needed.
        QTest::newRow("blanks only") << "   " << "123456" << "Tài khoản không hợp lệ" << "";
        // The length is taken after the environment suffix is removed: "a.test" leaves "a", one
        // short of 2. The password is one short of 6.
        QTest::newRow("one character") << "a.test" << "12345" << "Tài khoản tối thiểu 2 ký tự"
                                       << "Mật khẩu phải có ít nhất 6 ký tự";
        // Five blanks and a digit make 6 characters, which passes because a password is not
        // trimmed. "ha" sits at the lower limit of 2.
        QTest::newRow("valid, password untrimmed") << "ha" << "     1" << "" << "";
    }
    void formChecks()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, userMessage);
        QFETCH(QString, passwordMessage);
        const auto u = validateLoginUserName(user);
        const auto p = validateLoginPassword(password);
        // A check that passes returns no message, which is turned into an empty string to match
        // the empty cells of the table.
        QCOMPARE(u ? QString::fromUtf8(u->vi) : QString(), userMessage);
        QCOMPARE(p ? QString::fromUtf8(p->vi) : QString(), passwordMessage);
    }

    // A failed sign-in says its kind in the active language, or the back office's reason.
    void failureSentences_data()
    {
        // An exception_ptr keeps the thrown class, so one column can hold different exception
        // types.
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("en");
        QTest::newRow("unauthorized") << std::make_exception_ptr(UnauthorizedException(QStringLiteral("Unauthorized access")))
                                      << "Chưa xác thực. Vui lòng đăng nhập lại." << "Unauthorized. Please login again.";
        QTest::newRow("no connection") << std::make_exception_ptr(NetworkException(QStringLiteral("No internet connection")))
                                       << "Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại."
                                       << "No connection to the server. Check the network and try again.";
        QTest::newRow("time-out") << std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout")))
                                  << "Máy chủ không trả lời kịp. Vui lòng thử lại."
                                  << "The server did not answer in time. Please try again.";
        // With status 500 the English server text is hidden behind a general sentence; the next
        // row, without a status, shows its reason unchanged in both languages.
        QTest::newRow("500") << std::make_exception_ptr(ServerException(QStringLiteral("Internal Server Error"), 500))
                             << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."
                             << "The server refused the request. Please try again later.";
        QTest::newRow("refused with a reason")
            << std::make_exception_ptr(ServerException(QStringLiteral("Tài khoản đã bị khoá"))) << "Tài khoản đã bị khoá"
            << "Tài khoản đã bị khoá";
        QTest::newRow("unreadable") << std::make_exception_ptr(StateError(QStringLiteral("Invalid user response")))
                                    << "Không đọc được dữ liệu máy chủ trả về." << "The server's answer could not be read.";
    }
    void failureSentences()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, vi);
        QFETCH(QString, en);
        QCOMPARE(loginFailureText(error), vi);
        // The language is global. The English text is taken first and Vietnamese restored before
        // the comparison, because a failing QCOMPARE leaves the function at once and would leave
        // English on for later tests.
        AppLocalizations::activate(Locale{QStringLiteral("en"), {}});
        const QString english = loginFailureText(error);
        AppLocalizations::activate(Locale{QStringLiteral("vi"), {}});
        QCOMPARE(english, en);
    }

    // The width limit is exact: 1199 is still a tablet and 1200 a desktop. The last size has a
    // tablet's width, but its height of 480 makes it a mobile.
    void deviceClasses()
    {
        QCOMPARE(AuthenticationViewport::fromSize({1199, 800}), AuthenticationDeviceType::tablet);
        QCOMPARE(AuthenticationViewport::fromSize({1200, 800}), AuthenticationDeviceType::desktop);
        QCOMPARE(AuthenticationViewport::fromSize({1100, 480}), AuthenticationDeviceType::mobile);
    }
};

BRIX_TEST_CLASS(AuthRecordsTest)
#include "auth_records_test.moc"
