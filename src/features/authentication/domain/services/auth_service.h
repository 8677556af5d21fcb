#pragma once

#include "core/account/session_manager.h"
#include "core/model/user_account.h"
#include "features/authentication/data/datasources/auth_remote_data_source.h"
#include "features/initialization/domain/services/location_initialization_service.h"
#include "platform/state/state.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace brix {

struct LoginResult {
    UserAccount account;  // as stored
    bool isStaff = false;
};

// Signs a user in: the two sign-in requests, the stored account and its configuration,
// the active session and, for a staff user, the user's store with its start-up sequence.
// A sign-in that fails after the account was stored removes that account again, so a
// failed sign-in never leaves a half-signed-in account behind.
class AuthService {
public:
    using DataSourceFor = std::function<std::shared_ptr<AuthRemoteDataSource>(const QString& env)>;

    AuthService(std::shared_ptr<SessionManager> sessionManager, DataSourceFor dataSourceFor,
                std::shared_ptr<InitializationRemoteDataSource> initialization, StoreStartupServices startup);

    // `domainAndEnv` is "<domain>.<env>" ("app.test") or a domain alone (environment
    // "production"); the password is sent as typed, the user name trimmed.
    QCoro::Task<LoginResult> login(QString domainAndEnv, QString password, QString userName);

private:
    QCoro::Task<LoginResult> signIn(QString domain, QString env, QString password, QString userName);
    QCoro::Task<> bootstrapStaffLocation(QString accountKey, qint64 locationId, UserDto user);

    std::shared_ptr<SessionManager> m_sessionManager;
    DataSourceFor m_dataSourceFor;
    std::shared_ptr<InitializationRemoteDataSource> m_initialization;
    StoreStartupServices m_startup;
};

extern const Provider<std::shared_ptr<AuthService>> authServiceProvider;

}  // namespace brix
