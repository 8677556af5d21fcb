/*
 * Drives the real sign-in page through mouse and keyboard against a fake back office, then checks
 * where the router ends up and what the device has stored. Each test builds an office first and
 * then a page host that borrows the office's container, so the host has to go before the
 * container. Input starts a sign-in that finishes later; tests therefore poll for the new location
 * or for the end of loading before they read storage. An owner is led to the store choice, staff
 * go straight to the table page, and a page opened to add an account hands its result back to the
 * page beneath it.
 */
#include "common_widgets/snack_bar.h"
#include "core/network/brix_api.h"
#include "core/storage/storage_providers.h"
#include "features/authentication/domain/services/auth_service.h"
#include "features/authentication/presentation/screens/adaptive_login_screen.h"
#include "core/locale/localization_notifier.h"
#include "platform/routing/router.h"
#include "sign_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignInBackOffice;

namespace {

// The tests look at the router's location alone once the sign-in page is left, so the destination
// pages can be empty.
QWidget* blankPage(const RouterState&)
{
    return new QWidget;
}

// The sign-in page on "/login" with the pages it leads to.
struct LoginHost {
    // Borrowed, so the container must outlive the host. It is declared above the router because
    // the page builder uses it, and members are initialised in the order of declaration.
    ProviderContainer& container;
    Router router;
    // The route's page builder captures this, so a host must stay where it was built; the test
    // that needs to destroy one early holds it through a pointer.
    explicit LoginHost(ProviderContainer& c, const QString& start = QStringLiteral("/login"))
        : container(c),
          router({RouteDef{QStringLiteral("/login"),
                           [this](const RouterState& state) -> QWidget* {
                               // The mode comes from the address, so "/login?mode=add" opens the
                               // same page for adding an account.
                               return new AdaptiveLoginScreen(container, state.queryParameter(QStringLiteral("mode")),
                                                              state.router);
                           }},
                  RouteDef{QStringLiteral("/initialization"), blankPage},
                  RouteDef{QStringLiteral("/table-pos"), blankPage}, RouteDef{QStringLiteral("/home"), blankPage}},
                 RouterOptions{start})
    {
        // 1280 is above the width of 1200 at which the desktop layout begins.
        router.widget()->resize(1280, 800);
        // The page has to be shown and the events settled, because screen() looks for a visible
        // page.
        router.widget()->show();
        testing::settle();
    }
    // Takes the first sign-in screen that is visible, passing over hidden ones. It gives null once
    // the page has been left.
    LoginScreen* screen() const
    {
        for (auto* s : router.widget()->findChildren<LoginScreen*>())
            if (s->isVisible())
                return s;
        return nullptr;
    }
    // Looks a widget up by its object name inside the visible screen, so it needs the sign-in page
    // to be showing. A name or type that does not match gives null.
    template <class W>
    W* find(const QString& name) const
    {
        return screen()->findChild<W*>(name);
    }
    // Types as a person does: a click into each field through the window, then the keys.
    void fill(const QString& user, const QString& password)
    {
        QVERIFY(brix::testing::clickAndType(find<QLineEdit>(QStringLiteral("loginUserNameField")), user));
        QVERIFY(brix::testing::clickAndType(find<QLineEdit>(QStringLiteral("loginPasswordField")), password));
    }
    // Gives an empty string both when no bar is shown and when the sign-in page is gone, so it can
    // be called at any time.
    QString snackText() const
    {
        auto* bar = screen() ? screen()->findChild<SnackBar*>() : nullptr;
        return bar ? bar->text() : QString();
    }
    // Also false when the page has gone, so waiting for loading to end does not by itself show
    // that the page is still there. The failure test checks the location as well.
    bool loading() const { return screen() && screen()->controller().isLoading(); }
};

}  // namespace

class LoginScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Each failure says its kind, never one sentence for all, and nothing is stored.
    void failuresSayTheirKindAndStoreNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("wrong password") << "password" << "Chưa xác thực. Vui lòng đăng nhập lại.";
        QTest::newRow("server down") << "down" << "Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.";
        QTest::newRow("time-out") << "timeout" << "Máy chủ không trả lời kịp. Vui lòng thử lại.";
    }
    void failuresSayTheirKindAndStoreNothing()
    {
        QFETCH(QString, failure);
        QFETCH(QString, sentence);
        // Short time-outs, so the time-out case ends quickly.
        SignInBackOffice office({authServiceProvider.overrideWith([](Ref& ref) {
            // Builds the data source for the environment it is asked for. Just the time-outs are
            // special; the other parts of the service are read from the container.
            auto dataSourceFor = [](const QString& env) {
                // Both limits are 1.5 seconds, half of the 3-second delay set on the fake in the
                // time-out case, so the client gives up before an answer comes.
                BrixApiTimeouts timeouts{std::chrono::milliseconds(1500), std::chrono::milliseconds(1500)};
                return std::make_shared<AuthRemoteDataSource>(
                    std::make_shared<BrixApi>(std::nullopt, env, SessionExpiredCallback{}, timeouts));
            };
            return std::make_shared<AuthService>(ref.watch(sessionManagerProvider), dataSourceFor,
                                                 ref.watch(initializationRemoteDataSourceProvider),
                                                 StoreStartupServices::readFrom(ref));
        })});
        LoginHost host(*office.container);
        QString password = SignInBackOffice::kDemoPassword;
        // Three causes: the wrong password has 12 characters, so it passes the form's minimum of 6
        // and is refused by the server; closing the server leaves nothing to connect to; the
        // remaining case delays every answer.
        if (failure == QStringLiteral("password"))
            password = QStringLiteral("sai-mat-khau");
        else if (failure == QStringLiteral("down"))
            office.server->close();
        else
            office.server->fail(Failure::delay(3000), testing::FakeBackOffice::Always);
        host.fill(SignInBackOffice::kOwner, password);
        QTest::mouseClick(host.find<QPushButton>(QStringLiteral("loginSubmitButton")), Qt::LeftButton);
        // Checked without polling: loading must begin within the click itself. The button is
        // disabled at the same time, so a second click cannot send the sign-in again.
        QVERIFY(host.loading());
        QVERIFY(!host.find<QPushButton>(QStringLiteral("loginSubmitButton"))->isEnabled());
        // The time-out case waits out the client's limit first.
        QTRY_VERIFY_WITH_TIMEOUT(!host.loading(), 15000);
        // Reaches the user through the snack bar, so this covers the whole path from the network
        // error to the sentence on the page.
        QCOMPARE(host.snackText(), sentence);
        QCOMPARE(host.router.location(), QStringLiteral("/login"));
        QCOMPARE(office.storedAccounts().size(), std::size_t(0));
        // The check box was left as it was, and even so a failed sign-in must not remember what
        // was typed.
        QCOMPARE(testing::wait(office.container->read(accountStorageProvider)->getRememberedLoginCredentials()),
                 std::nullopt);
        office.server->clearFailures();
    }

    void anInvalidFormSendsNothing()
    {
        SignInBackOffice office;
        LoginHost host(*office.container);
        // The name has the 2 characters needed and the password is one short of 6, so just the
        // password label may appear.
        host.fill(QStringLiteral("ha"), QStringLiteral("12345"));
        QTest::keyClick(host.find<QLineEdit>(QStringLiteral("loginPasswordField")), Qt::Key_Return);
        auto* passwordError = host.find<QLabel>(QStringLiteral("loginPasswordError"));
        QVERIFY(passwordError->isVisible());
        QCOMPARE(passwordError->text(), QStringLiteral("Mật khẩu phải có ít nhất 6 ký tự"));
        QVERIFY(!host.find<QLabel>(QStringLiteral("loginUserNameError"))->isVisible());
        // The form is checked before anything goes out, so the fake has received no request at
        // all.
        QCOMPARE(office.server->requestCount(), 0);
    }

    void anOwnerSignsInWithTheKeyboardAndGoesToTheStoreChoice()
    {
        SignInBackOffice office;
        LoginHost host(*office.container);
        auto* user = host.find<QLineEdit>(QStringLiteral("loginUserNameField"));
        QVERIFY(brix::testing::clickAndType(user, SignInBackOffice::kOwner));
        // Return in the name field moves on to the password and does not submit.
        brix::testing::typeKey(Qt::Key_Return);
        auto* password = host.find<QLineEdit>(QStringLiteral("loginPasswordField"));
        // The screen's own focusWidget() is asked, not the application's, since it names the
        // focused child even when the window is not active.
        QCOMPARE(host.screen()->focusWidget(), password);
        brix::testing::typeText(SignInBackOffice::kDemoPassword);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Showing the password changes the echo mode alone; the Return that follows must still
        // submit the same text.
        QTest::mouseClick(host.find<QToolButton>(QStringLiteral("loginPasswordVisibilityButton")), Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QTest::keyClick(password, Qt::Key_Return);
        // An owner has no store after signing in, so the page leads to the store choice.
        QTRY_COMPARE(host.router.location(), QStringLiteral("/initialization"));
        QCOMPARE(office.storedAccounts().size(), std::size_t(1));
        // The check box was not touched in this test, so remembering is on by default.
        const auto remembered =
            testing::wait(office.container->read(accountStorageProvider)->getRememberedLoginCredentials());
        QCOMPARE(remembered->username, SignInBackOffice::kOwner);
        QCOMPARE(remembered->password, SignInBackOffice::kDemoPassword);
    }

    // Tab leads to "Đăng nhập"; Enter there signs in as a click does.
    void enterOnTheFocusedSignInButtonSignsIn_data()
    {
        QTest::addColumn<int>("key");
        // Qt reports the main Return key and the keypad Enter as two different keys, and the
        // button has to accept both.
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }
    void enterOnTheFocusedSignInButtonSignsIn()
    {
        QFETCH(int, key);
        SignInBackOffice office;
        LoginHost host(*office.container);
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // window is activated and waited for before any key is sent.
        QWidget* window = host.router.widget()->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Sends the keys to whichever widget really has the focus, after checking that the click
        // gave it to the field.
        const auto typeInto = [&](const QString& name, const QString& text) {
            auto* field = host.find<QLineEdit>(name);
            QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
            QCOMPARE(QApplication::focusWidget(), field);
            QTest::keyClicks(QApplication::focusWidget(), text);
        };
        typeInto(QStringLiteral("loginUserNameField"), SignInBackOffice::kOwner);
        typeInto(QStringLiteral("loginPasswordField"), SignInBackOffice::kDemoPassword);
        auto* submit = host.find<QPushButton>(QStringLiteral("loginSubmitButton"));
        // Presses Tab until the button is reached, so the test does not depend on how many widgets
        // lie between. The limit of 8 ends the loop if the button is not in the tab order, and the
        // comparison after it then fails.
        for (int i = 0; i < 8 && QApplication::focusWidget() != submit; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), submit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_COMPARE(host.router.location(), QStringLiteral("/initialization"));
        QCOMPARE(office.storedAccounts().size(), std::size_t(1));
    }

    void rememberedCredentialsAreFilledInAndCanBeForgotten()
    {
        SignInBackOffice office;
        auto storage = office.container->read(accountStorageProvider);
        // Saved before the host is built, because the page fills its fields from storage when it
        // opens.
        testing::wait(storage->saveRememberedLoginCredentials(QStringLiteral("staff@demo.vn"), QStringLiteral("demo123")));
        LoginHost host(*office.container);
        auto* user = host.find<QLineEdit>(QStringLiteral("loginUserNameField"));
        // The stored values arrive after the page is shown, so the name is polled; the password is
        // then compared at once.
        QTRY_COMPARE(user->text(), QStringLiteral("staff@demo.vn"));
        // The name has 13 characters, so position 13 puts the cursor at its end, ready for more
        // typing.
        QCOMPARE(user->cursorPosition(), 13);
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("loginPasswordField"))->text(), QStringLiteral("demo123"));
        auto* remember = host.find<QCheckBox>(QStringLiteral("loginRememberCheckBox"));
        QVERIFY(remember->isChecked());
        // Clears the tick. After the sign-in succeeds, the pair saved at the start of the test
        // must be gone from storage.
        QTest::mouseClick(remember, Qt::LeftButton);
        QTest::mouseClick(host.find<QPushButton>(QStringLiteral("loginSubmitButton")), Qt::LeftButton);
        // Staff already have a store, so they skip the store choice an owner gets.
        QTRY_COMPARE(host.router.location(), QStringLiteral("/table-pos"));
        QCOMPARE(testing::wait(storage->getRememberedLoginCredentials()), std::nullopt);
    }

    // The application closes (the page and the container) as the back office gets the
    // sign-in: the answer still signs the account in and remembers it for the next start,
    // and touches nothing of the page or the container.
    void closingAsTheSignInReachesTheBackOffice()
    {
        SignInBackOffice office;
        // Held through a pointer so that the host can be destroyed while the test is still
        // running.
        auto host = std::make_unique<LoginHost>(*office.container);
        host->fill(SignInBackOffice::kOwner, SignInBackOffice::kDemoPassword);
        // The server serves as the connection's context because it outlives the page and the
        // container that the handler destroys.
        QObject::connect(office.server.get(), &testing::FakeBackOffice::requestReceived, office.server.get(),
                         [&](const testing::RecordedRequest& request) {
                             if (request.path != QStringLiteral("/api/auth/login"))
                                 return;
                             // The host goes first, as it holds a reference to the container. From
                             // here on the running sign-in has neither.
                             host.reset();
                             office.container.reset();
                         });
        QTest::mouseClick(host->find<QPushButton>(QStringLiteral("loginSubmitButton")), Qt::LeftButton);
        // Runs the event loop until the sign-in has reached the server and the handler has closed
        // everything.
        QTRY_VERIFY(!office.container);
        // The next start reads what this sign-in stored.
        ProviderContainer restarted({sharedPreferencesProvider.overrideWithValue(office.preferences),
                                     secureStorageProvider.overrideWithValue(office.secureStore)});
        // Reads the storage anew at each call, which is what allows QTRY_VERIFY to poll it. The
        // new container shares the office's preferences and secure store, so it sees what the old
        // sign-in writes.
        const auto remembered = [&] {
            return testing::wait(restarted.read(accountStorageProvider)->getRememberedLoginCredentials());
        };
        QTRY_VERIFY(remembered().has_value());
        QCOMPARE(remembered()->username, SignInBackOffice::kOwner);
        // Gives late work of the old sign-in a chance to run, so that a use of the destroyed page
        // or container would show up here.
        testing::settle();
        QCOMPARE(testing::wait(restarted.read(accountStorageProvider)->getAllAccounts()).size(), std::size_t(1));
    }

    // Adding an account must not replace what this device remembers for its own sign-in.
    void addModeLeavesTheRememberedCredentialsAlone()
    {
        SignInBackOffice office;
        auto storage = office.container->read(accountStorageProvider);
        // Remembers the staff account, while the test adds the owner, so an overwritten name is
        // easy to tell apart at the end.
        testing::wait(storage->saveRememberedLoginCredentials(QStringLiteral("staff@demo.vn"), QStringLiteral("demo123")));
        LoginHost host(*office.container, QStringLiteral("/home"));
        // Pushed on top of "/home" and not replacing it. The returned task finishes when the page
        // closes, so it is kept and waited for below.
        auto pushed = host.router.push(QStringLiteral("/login?mode=add"));
        testing::settle();
        QVERIFY(!host.find<QCheckBox>(QStringLiteral("loginRememberCheckBox"))->isVisible());
        QCOMPARE(host.find<QLabel>(QStringLiteral("loginTitle"))->text(), QStringLiteral("Thêm tài khoản"));
        // Nothing remembered is filled in.
        QCOMPARE(host.find<QLineEdit>(QStringLiteral("loginUserNameField"))->text(), QString());
        host.fill(SignInBackOffice::kOwner, SignInBackOffice::kDemoPassword);
        QTest::mouseClick(host.find<QPushButton>(QStringLiteral("loginSubmitButton")), Qt::LeftButton);
        // The page must close with a bool, true for an account added; any_cast throws if the
        // result has another type. The location then shows that the page beneath is back.
        const std::any result = testing::wait(std::move(pushed));
        QCOMPARE(std::any_cast<bool>(result), true);
        QCOMPARE(host.router.location(), QStringLiteral("/home"));
        const auto remembered = testing::wait(storage->getRememberedLoginCredentials());
        QCOMPARE(remembered->username, QStringLiteral("staff@demo.vn"));
    }

    void thePageOpensInVietnameseAndFollowsTheSelector()
    {
        SignInBackOffice office;
        // English is chosen before the page opens. If Vietnamese were already active, the check
        // below would pass without the page doing anything.
        testing::wait(office.container->notifier(localizationNotifierProvider)->changeLocale(AppLocales::english()));
        LoginHost host(*office.container);
        QTRY_COMPARE(office.container->read(currentLocaleProvider).languageCode, QStringLiteral("vi"));
        QTRY_COMPARE(host.find<QLabel>(QStringLiteral("loginPasswordLabel"))->text(), QStringLiteral("Mật khẩu"));
        // Triggers the menu action directly, so the menu does not have to be opened. The label
        // then changes on the page already shown.
        host.find<QAction>(QStringLiteral("loginLanguage_en"))->trigger();
        QTRY_COMPARE(host.find<QLabel>(QStringLiteral("loginPasswordLabel"))->text(), QStringLiteral("Password"));
        QCOMPARE(host.find<QToolButton>(QStringLiteral("loginLanguageSelector"))->text(), QStringLiteral("English"));
    }
};

BRIX_TEST_CLASS(LoginScreenTest)
#include "login_screen_test.moc"
