/*
 * Carries a sign-in from typed credentials to an active, checked session. login splits the typed
 * domain from its environment, and signIn fetches the token and the user, stores the account,
 * saves its settings and makes its session the current one. Staff are then taken straight into
 * their assigned store through the start-up sequence, while owners end up with no store chosen.
 * Nothing is stored until both requests have succeeded; a failure during the later set-up removes
 * the account only if this sign-in added it, and is then passed on to the caller.
 */
#include "features/authentication/domain/services/auth_service.h"

#include "core/account/session_providers.h"
#include "core/constants/api_constants.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/storage/account_storage.h"

#include <QDateTime>
#include <QDebug>

namespace brix {

namespace {

Json rolesJson(const QStringList& roles)
{
    Json out = Json::array();
    for (const QString& role : roles)
        out.push_back(role.toStdString());
    return out;
}

}  // namespace

AuthService::AuthService(std::shared_ptr<SessionManager> sessionManager, DataSourceFor dataSourceFor,
                         std::shared_ptr<InitializationRemoteDataSource> initialization, StoreStartupServices startup)
    : m_sessionManager(std::move(sessionManager)),
      m_dataSourceFor(std::move(dataSourceFor)),
      m_initialization(std::move(initialization)),
      m_startup(std::move(startup))
{
}

QCoro::Task<LoginResult> AuthService::login(QString domainAndEnv, QString password, QString userName)
{
    const QString trimmed = domainAndEnv.trimmed();
    QString domain = trimmed;
    QString env = QStringLiteral("production");
    // "shop.test" gives domain "shop" and environment "test", while "shop" alone means production.
    // Pieces after the second are ignored.
    if (trimmed.contains(QLatin1Char('.'))) {
        const QStringList pieces = trimmed.split(QLatin1Char('.'));
        domain = pieces.value(0);
        env = pieces.value(1);
    }
    auto run = signIn(domain, env, std::move(password), std::move(userName));
    co_return co_await run;
}

QCoro::Task<LoginResult> AuthService::signIn(QString domain, QString env, QString password, QString userName)
{
    // Local copies keep these services alive across the suspensions below, and the clean-up at the
    // end still needs both.
    auto manager = m_sessionManager;
    auto sync = m_startup.sync;
    auto remote = m_dataSourceFor(env);

    // Only the user name is trimmed; blanks in a password can be part of it.
    LoginRequestDto request{userName.trimmed(), password, domain};
    auto loginRequest = remote->login(request);
    const AuthResponseDto auth = co_await loginRequest;
    auto meRequest = remote->getMe(auth.token);
    const UserDto user = co_await meRequest;

    const bool staff = user.isStaff();
    // Checked before anything is written, so an employee without a store leaves no account behind.
    if (staff && !user.locationId)
        throw PlainException(QStringLiteral("Nhân viên chưa được gán cửa hàng (location_id)"));

    UserAccount account;
    account.id = user.id;
    account.mail = user.mail.value_or(QString());
    account.name = user.name;
    account.roles = rolesJson(user.roles);
    account.token = auth.token;
    // The reply carries a single token, so it fills both places, here and in the calls below.
    account.refreshToken = auth.token;
    account.lastActive = QDateTime::currentDateTime();
    // Stored as inactive; setActiveAccount follows only after the settings and the session have
    // been saved.
    account.isActive = false;

    auto existsRequest = manager->accountExists(user.id);
    // This answer decides twice: whether to update or add now, and whether a later failure may
    // remove the account. It must therefore be read before the account is added.
    const bool exists = co_await existsRequest;
    if (exists) {
        auto tokens = manager->updateAccountTokens(user.id, auth.token, auth.token);
        co_await tokens;
        auto info = manager->updateAccountInfo(account);
        co_await info;
    } else {
        auto add = manager->addAccount(account);
        co_await add;
    }

    // From here on the account is stored: a failure must not leave it signed in.
    std::exception_ptr failure;
    // A coroutine cannot await inside a catch handler, so the failure is kept in a variable and
    // the clean-up runs after the block.
    try {
        auto domainEnv = manager->saveAccountDomainEnv(user.id, domain, env);
        co_await domainEnv;
        AccountConfigUpdate userValues;
        userValues.userType = user.userType;
        userValues.accountIdValue = user.accountId;
        userValues.accountNo = user.accountNo;
        auto saveUser = manager->saveAccountConfig(user.id, userValues);
        co_await saveUser;
        if (!staff) {
            if (user.accountId) {
                auto ids = manager->saveAccountIdAndLocationId(user.id, *user.accountId);
                co_await ids;
            }
            // An owner chooses the store again at every sign-in.
            auto clear = manager->clearAccountLocationData(user.id);
            co_await clear;
        }

        AccountConfig config;
        config.id = user.id;
        config.domain = domain;
        config.userName = userName;
        config.fullName = user.name;
        config.orderFullname = user.name;
        config.baseUrl = ApiConstants::getBaseUrl(env);
        config.env = env;
        config.accountId = user.accountId;
        config.accountNo = user.accountNo;
        // Owners start without a store even if their user record names one; for staff it is known
        // to be set, as checked above.
        config.locationId = staff ? user.locationId : std::nullopt;
        config.userType = user.userType;
        auto setSession = manager->setSessionAsync(AccountSession(config, auth.token, auth.token));
        co_await setSession;
        auto setActive = manager->setActiveAccount(user.id);
        co_await setActive;
        auto init = manager->initialize();
        co_await init;

        if (staff) {
            // Runs after initialize, so the staff store is set up on a session that is already in
            // place.
            auto bootstrap = bootstrapStaffLocation(user.id, *user.locationId, user);
            co_await bootstrap;
        } else if (const auto current = manager->currentSession(); current && current->config.locationId) {
            // After initialize an owner's session may still carry a store. The session is replaced
            // by a copy without the location, its name, the location list and the system
            // parameters, keeping both tokens.
            AccountConfig storeless = current->config;
            storeless.locationId.reset();
            storeless.locationName.reset();
            storeless.locations.reset();
            storeless.systemParameters.reset();
            auto replace = manager->setSessionAsync(AccountSession(storeless, current->token, current->refreshToken));
            co_await replace;
        }

        // Read again after all steps, because each of them may have changed the session. A session
        // of another account counts as a failure too.
        const auto current = manager->currentSession();
        if (!current || current->config.id != user.id)
            throw PlainException(QStringLiteral("Session not available after login"));
        // Both sides are optionals, so a session without any location also counts as a mismatch.
        if (staff && current->config.locationId != user.locationId)
            throw PlainException(QStringLiteral("Failed to initialize staff location after login"));
        qDebug().noquote() << "AuthService: signed in account" << user.id << (staff ? "(staff)" : "(owner)");
        co_return LoginResult{account, staff};
    } catch (...) {
        failure = std::current_exception();
    }

    // An account signed in on this device before stays; only one this sign-in added goes,
    // with the synchronisation its store start-up began.
    if (!exists) {
        // The inner try keeps a failed removal from hiding the error that caused it; that one is
        // only logged.
        try {
            auto remove = manager->removeAccount(user.id);
            co_await remove;
        } catch (...) {
            qDebug().noquote() << "AuthService: could not remove the half-signed-in account" << user.id;
        }
        // Done even when the removal failed, so that no synchronisation goes on for an account
        // whose sign-in did not complete.
        if (sync)
            sync->stopForAccount(user.id);
    }
    // The caller gets the original exception with its type, whatever happened during the clean-up.
    std::rethrow_exception(failure);
}

QCoro::Task<> AuthService::bootstrapStaffLocation(QString accountKey, qint64 locationId, UserDto user)
{
    // Held here: the service may be rebuilt while the locations come.
    const StoreStartupServices startupServices = m_startup;
    auto locationsRequest = m_initialization->getMyLocations(accountKey);
    const std::vector<LocationDto> fetched = co_await locationsRequest;
    std::vector<Location> locations;
    locations.reserve(fetched.size());
    for (const LocationDto& dto : fetched)
        locations.push_back(dto.toLocation());

    // A stand-by store with the assigned id and the user's name, kept if the fetched list lacks
    // that id. With stores 3 and 7 fetched, an employee of 7 gets the fetched record, while one of
    // 9 gets this one.
    Location chosen;
    chosen.locationId = locationId;
    chosen.locationName = user.name;
    for (const Location& location : locations) {
        if (location.locationId == locationId) {
            chosen = location;
            break;
        }
    }
    // The start-up sequence thus gets at least one store. A list that is merely missing the
    // assigned store is passed on as fetched.
    if (locations.empty())
        locations.push_back(chosen);

    // chosen is a copy of its own, so moving the list away does not affect it.
    auto startup = runStoreStartupSequence(startupServices, accountKey, std::move(locations), chosen);
    co_await startup;
}

const Provider<std::shared_ptr<AuthService>> authServiceProvider{
    QStringLiteral("authServiceProvider"), [](Ref& ref) {
        // Session-less clients hold no state, so one per sign-in is as good as a cached one.
        auto dataSourceFor = [](const QString& env) {
            return std::make_shared<AuthRemoteDataSource>(
                std::make_shared<BrixApi>(std::nullopt, env, SessionExpiredCallback{}));
        };
        return std::make_shared<AuthService>(ref.watch(sessionManagerProvider), dataSourceFor,
                                             ref.watch(initializationRemoteDataSourceProvider),
                                             StoreStartupServices::readFrom(ref));
    }};

}  // namespace brix
