/*
 * Checks the change password page from the typed fields to the password the back office accepts
 * afterwards. Each case reaches the page through the account page, which gives a successful save a
 * place to return to, then types into the fields or presses their buttons. The fake server either
 * answers by itself or gives the answer that a case scripted with fail() before saving. The
 * outcome is read from the snack text, the router's location, the recorded requests and the
 * server's own store.
 */
#include "account_settings_fixture.h"
#include "features/settings/presentation/controllers/change_password_controller.h"
#include "json_text.h"
#include "test_registry.h"

#include <QLineEdit>
#include <QToolButton>

using namespace brix;
using brix::testing::AccountPagesHost;
using brix::testing::Failure;
using brix::testing::parseJson;

namespace {

// On the password page, pushed from the sign-in account page.
void openPasswordPage(AccountPagesHost& host)
{
    host.open(QStringLiteral("/home/settings/login-account"));
    // The form has to be visible before its button can be clicked, hence the wait. A failing Qt
    // Test macro leaves only this helper, not the test slot that called it.
    QTRY_VERIFY(host.find(QStringLiteral("loginAccountForm"))->isVisible());
    host.click(QStringLiteral("loginAccountChangePasswordButton"));
    QTRY_VERIFY(host.find(QStringLiteral("changePasswordScreen")));
}

// Passes the three texts on unchanged, so blanks at the ends reach the fields and can be tested.
void fillPasswords(AccountPagesHost& host, const QString& current, const QString& next, const QString& confirmation)
{
    host.type(QStringLiteral("currentPasswordField"), current);
    host.type(QStringLiteral("newPasswordField"), next);
    host.type(QStringLiteral("confirmPasswordField"), confirmation);
}

}  // namespace

class ChangePasswordScreenTest : public QObject {
    Q_OBJECT

private slots:
    void theDeviceChecksLengthThenEquality_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("snack");
        // Breaks both rules at once: five characters, and unlike its confirmation. The length
        // message shows which check comes first. The next row has exactly six characters, passes
        // the length check and fails on equality.
        QTest::newRow("five, also different") << "12345" << "99999" << "Mật khẩu mới cần ít nhất 6 ký tự";
        QTest::newRow("different") << "123456" << "123457" << "Mật khẩu mới không khớp";
        // The two differ only by the blank at the end. If the page trimmed before comparing, they
        // would be equal and the request would go out.
        QTest::newRow("trailing blank") << "123456 " << "123456" << "Mật khẩu mới không khớp";
    }
    void theDeviceChecksLengthThenEquality()
    {
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(QString, snack);
        AccountPagesHost host;
        openPasswordPage(host);
        fillPasswords(host, QStringLiteral("demo123"), next, confirmation);
        host.click(QStringLiteral("changePasswordSaveButton"));
        // Compared without waiting, because these checks run on the device and answer within the
        // click.
        QCOMPARE(host.snackText(), snack);
        // No request may leave the device, so the server never sees a password that was turned
        // down here.
        QCOMPARE(host.requests(QStringLiteral("POST"), QStringLiteral("/api/auth/update-password")).size(), 0);
        QVERIFY(host.find(QStringLiteral("changePasswordScreen")));
    }

    void aChangeIsSentAsTypedAndClosesThePage()
    {
        AccountPagesHost host;
        openPasswordPage(host);
        // Stored before the change, so that the check at the end can tell an untouched entry from
        // a rewritten one.
        testing::wait(host.office.secureStore->write(QStringLiteral("remembered_login_password"), QStringLiteral("demo123")));
        // Exactly six characters; the current one sent untrimmed.
        fillPasswords(host, QStringLiteral("demo123"), QStringLiteral("cafe88"), QStringLiteral("cafe88"));
        host.click(QStringLiteral("changePasswordSaveButton"));
        // The page closes only after the server's answer has come in, so the location is polled.
        QTRY_COMPARE(host.router->location(), QStringLiteral("/home/settings/login-account"));
        QCOMPARE(host.snackText(), QStringLiteral("Đã đổi mật khẩu"));
        const auto sent = host.requests(QStringLiteral("POST"), QStringLiteral("/api/auth/update-password"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().jsonBody(),
                 parseJson("{\"old_password\":\"demo123\",\"password\":\"cafe88\",\"confirm_password\":\"cafe88\"}"));
        // Asks the fake's store instead of trusting the message: the new password has to work for
        // signing in.
        QVERIFY(host.office.server->store().authenticate(QStringLiteral("owner@demo.vn"), QStringLiteral("cafe88")));
        // The session and the remembered credentials stay as they were.
        QVERIFY(host.office.manager()->currentSession().has_value());
        QCOMPARE(testing::wait(host.office.secureStore->read(QStringLiteral("remembered_login_password"))),
                 std::optional<QString>(QStringLiteral("demo123")));
    }

    void failuresKeepThePageAndTheTexts_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("scripted");  // empty: the fake answers itself
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        // Nothing is scripted here. The fake finds that the current password is wrong and refuses
        // with status 200, so the page has to read the body and cannot go by the status.
        QTest::newRow("wrong current password")
            << "sai-mat-khau" << "" << 200 << "Không đổi được mật khẩu: Mật khẩu hiện tại không đúng";
        // "success": false is a clear refusal, and without a message it gets a general text. The
        // rows further down that lack "success" get the text for an unreadable answer instead.
        QTest::newRow("refused without message")
            << "demo123" << "{\"success\":false}" << 200 << "Không đổi được mật khẩu: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        // The server's own message is shown behind the fixed prefix, also when the status is an
        // error such as 429.
        QTest::newRow("status with message") << "demo123" << "{\"message\":\"Quá nhiều lần thử\"}" << 429
                                             << "Không đổi được mật khẩu: Quá nhiều lần thử";
        // A proxy's page, or any answer but the back office's "success": true, is no
        // confirmation.
        QTest::newRow("not JSON") << "demo123" << "html" << 200
                                  << "Không đổi được mật khẩu: Không đọc được dữ liệu máy chủ trả về.";
        // Neither a refusal nor a confirmation: whether the password changed is not known.
        QTest::newRow("object without success")
            << "demo123" << "{\"data\":null}" << 200 << "Không đổi được mật khẩu: Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("empty object")
            << "demo123" << "{}" << 200 << "Không đổi được mật khẩu: Không đọc được dữ liệu máy chủ trả về.";
    }
    void failuresKeepThePageAndTheTexts()
    {
        QFETCH(QString, current);
        QFETCH(QString, scripted);
        QFETCH(int, status);
        QFETCH(QString, snack);
        AccountPagesHost host;
        openPasswordPage(host);
        const QString path = QStringLiteral("/api/auth/update-password");
        // "html" is only a marker in the table and is swapped for a small HTML page sent as text.
        // Another non-empty value is parsed as JSON, and an empty one leaves the fake to answer.
        if (scripted == QStringLiteral("html"))
            host.office.server->fail(QStringLiteral("POST"), path,
                                     Failure::text(QStringLiteral("<html><body>Gateway</body></html>"), status));
        else if (!scripted.isEmpty())
            host.office.server->fail(QStringLiteral("POST"), path, Failure::body(parseJson(scripted.toUtf8().constData()), status));
        // Eight equal characters pass the checks on the device, so the server's answer alone
        // decides the outcome.
        fillPasswords(host, current, QStringLiteral("matkhau1"), QStringLiteral("matkhau1"));
        host.click(QStringLiteral("changePasswordSaveButton"));
        QTRY_COMPARE(host.snackText(), snack);
        QCOMPARE(host.router->location(), QStringLiteral("/home/settings/login-account/change-password"));
        // Saving must be possible again and the typed text still there, so the user can retry
        // without filling in the page anew.
        QVERIFY(host.find(QStringLiteral("changePasswordSaveButton"))->isEnabled());
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("newPasswordField"))->text(), QStringLiteral("matkhau1"));
        // The old password still signs in after each of these answers, so none of them changed the
        // fake's store.
        QVERIFY(host.office.server->store().authenticate(QStringLiteral("owner@demo.vn"), QStringLiteral("demo123")));
    }

    void eachEyeRevealsItsOwnRow()
    {
        AccountPagesHost host;
        openPasswordPage(host);
        const QStringList rows{QStringLiteral("currentPassword"), QStringLiteral("newPassword"),
                               QStringLiteral("confirmPassword")};
        // A row's name is the common stem of its field and its eye button: "newPassword" gives
        // newPasswordField and newPasswordEye. All three start hidden.
        for (const QString& row : rows)
            QCOMPARE(host.find<QLineEdit>(row + QStringLiteral("Field"))->echoMode(), QLineEdit::Password);
        host.click(QStringLiteral("newPasswordEye"));
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("newPasswordField"))->echoMode(), QLineEdit::Normal);
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("currentPasswordField"))->echoMode(), QLineEdit::Password);
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("confirmPasswordField"))->echoMode(), QLineEdit::Password);
        // The eye is a toggle, so a second click hides the text again.
        host.click(QStringLiteral("newPasswordEye"));
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("newPasswordField"))->echoMode(), QLineEdit::Password);
    }
};

BRIX_TEST_CLASS(ChangePasswordScreenTest)

#include "change_password_screen_test.moc"
