/*
 * Turns what the user types into a sign-in, and its outcome into calls on the page. The text is
 * split into a name and an environment, the validators give the form its messages, and signIn()
 * sends the request, saves or clears the remembered credentials, invalidates the providers that
 * depend on the account and picks the next page. Because signIn() can outlive the page and the
 * container, it copies what it needs before its first suspension and checks that each is still
 * there before using it again.
 */
#include "features/authentication/presentation/controllers/login_controller.h"

#include "common_widgets/load_failure.h"

#include "core/account/session_providers.h"
#include "core/diagnostics/crash_log.h"
#include "common_widgets/error_handler_service.h"
#include "core/exceptions/app_exception.h"
#include "core/storage/storage_providers.h"
#include "features/authentication/domain/services/auth_service.h"
#include "features/home/presentation/providers/home_config_provider.h"
#include "features/home/presentation/providers/overview_controller_provider.h"
#include "features/initialization/presentation/providers/locations_provider.h"
#include "sales/state/providers/pos_session_cache.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace brix {

AuthenticationDeviceType AuthenticationViewport::fromSize(const QSize& size)
{
    if (size.width() >= 1200)
        return AuthenticationDeviceType::desktop;
    // The shorter side decides here, so a wide but low window is no tablet: 1000x450 gives 450 and
    // ends as mobile, while 800x600 gives 600 and is a tablet.
    if (std::min(size.width(), size.height()) >= 500)
        return AuthenticationDeviceType::tablet;
    return AuthenticationDeviceType::mobile;
}

ParsedAccount parseAccountAndEnvironment(const QString& input)
{
    const QString trimmed = input.trimmed();
    const qsizetype dot = trimmed.lastIndexOf(QLatin1Char('.'));
    // The last dot splits, and text is required on both sides of it: "a.b.test" has it at index 3
    // and gives "a.b" and "test", while ".test" and "shop." stay whole. Without a dot the index is
    // -1, which fails the same test.
    if (dot > 0 && dot < trimmed.size() - 1) {
        const QString suffix = trimmed.mid(dot + 1).toLower();
        if (suffix == QStringLiteral("test") || suffix == QStringLiteral("pro"))
            return {trimmed.left(dot), suffix};
    }
    return {trimmed, QStringLiteral("pro")};
}

std::optional<TextPair> validateLoginUserName(const QString& input)
{
    if (input.isEmpty())
        return TextPair{"Trường này là bắt buộc", "This field is required"};
    // The length is tested on the parsed name, so "a.test" is refused: its name is "a". Input made
    // only of spaces passes the check above and is caught here as an empty name.
    const QString name = parseAccountAndEnvironment(input).userName;
    if (name.isEmpty())
        return TextPair::same("Tài khoản không hợp lệ");
    if (name.size() < 2)
        return TextPair::same("Tài khoản tối thiểu 2 ký tự");
    return std::nullopt;
}

std::optional<TextPair> validateLoginPassword(const QString& password)
{
    if (password.isEmpty())
        return TextPair{"Trường này là bắt buộc", "This field is required"};
    if (password.size() < 6)
        return TextPair{"Mật khẩu phải có ít nhất 6 ký tự", "Password must be at least 6 characters"};
    return std::nullopt;
}

QString loginFailureText(const std::exception_ptr& error)
{
    // A refused sign-in is about the credentials, not an ended session.
    if (loadFailureKind(error) == LoadFailureKind::sessionEnded) {
        return AppLocalizations::of()(TextPair{"Chưa xác thực. Vui lòng đăng nhập lại.", "Unauthorized. Please login again."});
    }
    return describeActionFailure(error, QStringLiteral("LoginController"));
}

LoginController::LoginController(ProviderContainer& container, std::optional<QString> mode, LoginView& view,
                                 QObject* parent)
    : QObject(parent), m_container(container), m_mode(std::move(mode)), m_view(view)
{
}

QCoro::Task<std::optional<std::pair<QString, QString>>> LoginController::loadRememberedCredentials()
{
    if (isAddMode())
        co_return std::nullopt;
    try {
        auto storage = m_container.read(accountStorageProvider);
        auto request = storage->getRememberedLoginCredentials();
        const auto remembered = co_await request;
        if (!remembered)
            co_return std::nullopt;
        co_return std::pair{remembered->username, remembered->password};
    } catch (...) {
        // A failed read ends in the same empty result as nothing stored, so the caller handles one
        // case.
        CrashLog::recordError(std::current_exception(), QStringLiteral("login: load remembered credentials"));
    }
    co_return std::nullopt;
}

QCoro::Task<> LoginController::signIn(QString userNameInput, QString password)
{
    if (m_loading)
        co_return;
    // The page owns this object and may go while a request is pending. After the first co_await,
    // members are read only once self has been checked; the container is reached through the local
    // reference, not through this.
    QPointer<LoginController> self(this);
    ProviderContainer& container = m_container;
    const ContainerLiveness alive = container.liveness();
    const bool addMode = isAddMode();
    // Set before the view is told, because the page reads isLoading() when it redraws. Nothing
    // suspends between the test above and this line, so a second call cannot slip in.
    m_loading = true;
    m_view.setLoading(true);
    try {
        const ParsedAccount parsed = parseAccountAndEnvironment(userNameInput);
        auto service = container.read(authServiceProvider);
        auto manager = container.read(sessionManagerProvider);
        auto storage = container.read(accountStorageProvider);
        auto login = service->login(QStringLiteral("app.") + parsed.env, password, parsed.userName);
        const LoginResult result = co_await login;
        const auto session = manager->currentSession();
        const bool hasStore = session && session->config.locationId.has_value();

        // Add mode leaves the remembered credentials alone: they belong to the sign-in
        // of this device, not to an account added on the side.
        if (!addMode) {
            // With the page gone the flag can no longer be read, and the credentials are saved,
            // which matches the flag's initial value.
            const bool remember = self ? m_remember : true;
            if (remember) {
                // The whole typed text is saved, suffix included, so "lan.test" filled in again
                // still selects "test".
                auto save = storage->saveRememberedLoginCredentials(userNameInput.trimmed(), password);
                co_await save;
            } else {
                auto clear = storage->clearRememberedLoginCredentials();
                co_await clear;
            }
        }

        // The signed-in account is stored; the application may have closed meanwhile.
        if (!alive)
            co_return;
        // Done before the page check: these providers belong to the container and must be
        // refreshed even if the page has closed.
        container.invalidate(activeAccountProvider);
        container.invalidate(allAccountsProvider);
        container.invalidate(homeConfigProvider);
        container.invalidate(sessionManagerProvider);
        invalidatePosSessionCache(container);

        if (!self)
            co_return;
        const AppLocalizations& t = AppLocalizations::of();
        if (addMode) {
            m_view.showSnackBar(t({"Thêm tài khoản thành công!", "Account added successfully!"}) + QStringLiteral(": ")
                                    + result.account.name,
                                successColor());
            // The state is reset before closing, since closing may destroy the page and this
            // controller; nothing may touch a member after that call.
            m_loading = false;
            m_view.setLoading(false);
            m_view.closeWithResult(true);
            co_return;
        }
        m_view.showSnackBar(t({"Đăng nhập thành công!", "Login successful!"}) + QStringLiteral(" ")
                                + result.account.name,
                            successColor());
        // A staff user without a store also takes the last branch, because both other routes need
        // a location in the session.
        if (result.isStaff && hasStore) {
            m_view.goAfterFrame(QStringLiteral("/table-pos"));
        } else if (hasStore) {
            container.invalidate(overviewControllerProvider);
            m_view.goAfterFrame(QStringLiteral("/home"));
        } else {
            container.invalidate(locationsProvider);
            m_view.goAfterFrame(QStringLiteral("/initialization"));
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qDebug().noquote() << "Error details:" << exceptionText(error);
        if (self)
            m_view.showSnackBar(loginFailureText(error), ErrorHandlerService::snackBarColor());
    }
    // Reached after a failure and after a requested navigation, which only happens later, so the
    // page is still there to be reset. Add mode has already done this itself.
    if (self) {
        m_loading = false;
        m_view.setLoading(false);
    }
}

}  // namespace brix
