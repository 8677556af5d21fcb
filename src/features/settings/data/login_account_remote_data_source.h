#pragma once

#include "core/network/api_client_registry.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace brix {

// The body of a save: a copy of the loaded record with the edited fields, the store ids
// and the roles as their ids. Every other field is sent back as it came.
struct LoginAccountEdits {
    QString fullName;  // trimmed
    QString phone;     // trimmed; also the sign-in name
    QString email;     // trimmed, may be empty
};
Json buildLoginAccountPayload(const Json& record, const LoginAccountEdits& edits,
                              std::optional<qint64> locationId, std::optional<qint64> accountId);

// What the sign-in account page shows and saves of the signed-in user.
struct LoginAccountProfile {
    QString userId;
    Json record;       // the whole record, sent back with the edits
    QString fullName;  // "user_full_name"
    QString phone;     // "contact_phone"
    QString email;     // "email"
};

// The signed-in user's own record and password on the back office, sent with the
// account's client. Reply-level failures are StateErrors carrying the quoted text or the
// server's message; failures of the request itself (HTTP status, time-out, connection, no
// session) reach the caller unchanged.
class LoginAccountRemoteDataSource {
public:
    explicit LoginAccountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // GET "/api/auth/me": the reply's "data" object, else the reply itself.
    // StateError "Invalid /auth/me response" for a body that is not an object.
    QCoro::Task<Json> getMe(QString accountKey);
    // GET "/api/user/<userId>" (with "locationId" when a store is given): a copy of "data".
    QCoro::Task<Json> getUser(QString accountKey, QString userId, std::optional<qint64> storeId);
    // PUT "/api/user/<userId>?locationId=<storeId>" with the payload. Done only when the back
    // office acknowledged it (ensureWriteAcknowledged): a refusal (of the reply, or of its
    // "data") fails with its message, else "update_user_failed"; any other answer is the
    // unreadable answer.
    QCoro::Task<> updateUser(QString accountKey, QString userId, Json payload, qint64 storeId);
    // The signed-in user's id from getMe ("user_id", else "id"), then their record from
    // getUser; StateError "missing_user_id" when the first reply names no user.
    QCoro::Task<LoginAccountProfile> loadProfile(QString accountKey, std::optional<qint64> storeId);
    // updateUser with the profile's record and the edits (buildLoginAccountPayload).
    QCoro::Task<> saveProfile(QString accountKey, LoginAccountProfile profile, LoginAccountEdits edits, qint64 storeId,
                              std::optional<qint64> accountId);
    // POST "/api/auth/update-password". Done only when the back office acknowledged it
    // (ensureWriteAcknowledged): a refusal fails with the reply's message, else
    // "update_password_failed"; any other answer (a proxy's HTML page, a bare {}) is the
    // unreadable answer.
    QCoro::Task<> updatePassword(QString accountKey, QString currentPassword, QString newPassword,
                                 QString confirmation);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

// A new data source around the registry whenever the registry changes.
extern const Provider<std::shared_ptr<LoginAccountRemoteDataSource>> loginAccountRemoteDataSourceProvider;

// What the account pages show of a failure, in the shop's words: the back office's own
// reason for a refusal, else the kind of the failure.
QString loginAccountFailureMessage(const std::exception_ptr& error);

// The role ids the back office takes back: a record's non-null "role_id", a number or a
// text as it is; anything else is left out; not a list gives an empty list.
Json roleIdsOf(const Json& roles);


}  // namespace brix
