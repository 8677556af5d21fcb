#pragma once

#include "core/model/account_config.h"
#include "core/network/api_client_registry.h"
#include "features/settings/data/staff_user_record.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <set>

namespace brix {

class LoginAccountRemoteDataSource;

// One page of the store's users: the server's total and the users in its order.
struct StaffUserSearchResult {
    qint64 count = 0;
    QList<StaffUser> items;

    bool operator==(const StaffUserSearchResult&) const = default;
};

// The users of the current store (its staff and its owner) on the back office, sent with
// the account's client. Users are read into StaffUser, each with its whole record. Reply-level
// failures are StateErrors carrying the server's message or a fixed code text; failures
// of the request itself (HTTP status, time-out, connection, no session) reach the caller
// unchanged.
class StaffUsersRemoteDataSource {
public:
    explicit StaffUsersRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);
    ~StaffUsersRemoteDataSource();

    // POST "/api/user/search": the first 200 users matching the text. Never fails because
    // of the reply body (an unusable one gives no users).
    QCoro::Task<StaffUserSearchResult> searchUsers(QString accountKey, qint64 accountId, qint64 storeId,
                                                   QString searchText);
    // GET "/api/user/<userId>" ("locationId" only when a store is given): "data" read.
    QCoro::Task<StaffUser> getUser(QString accountKey, QString userId, std::optional<qint64> storeId);
    // GET "/api/auth/me" (the reply's "data" object, else the reply): the signed-in user.
    QCoro::Task<StaffUser> getSignedInUser(QString accountKey);
    // POST "/api/user" with the body as given; done only when the back office acknowledged
    // it (ensureWriteAcknowledged): a refusal is a StateError, any other answer unreadable.
    QCoro::Task<> createUser(QString accountKey, Json body);
    // PUT "/api/user/<userId>?locationId=<storeId>" with the body as given.
    QCoro::Task<> updateUser(QString accountKey, QString userId, Json body, qint64 storeId);
    // DELETE "/api/user/<userId>?locationId=<storeId>"; acknowledged as createUser.
    QCoro::Task<> deleteUser(QString accountKey, QString userId, qint64 storeId);

    // The search body: "params" (empty "filter", first page of 200, the text, the ids) and
    // the ids again beside it.
    static Json searchBody(qint64 accountId, qint64 storeId, const QString& searchText);
    // The users of a search reply: "data" as a list (count: the reply's "count", else the
    // list's size) or as an object holding a "data" list (count: its "count", else the
    // reply's, else the list's size); rows that are not objects are dropped. Anything else,
    // or "success": false, gives no users and a count of 0.
    static StaffUserSearchResult readSearchReply(const Json& body);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
    // Reading and writing one user follow the sign-in account's rules exactly.
    std::unique_ptr<LoginAccountRemoteDataSource> m_users;
};

// A new data source around the registry whenever the registry changes.
extern const Provider<std::shared_ptr<StaffUsersRemoteDataSource>> staffUsersRemoteDataSourceProvider;

// A whole number from a JSON value: integers as they are, other numbers truncated toward
// zero, anything else read from its text form; none when absent or unreadable.
std::optional<qint64> staffCoerceInt(const Json& value);

// What the staff pages show of a failure, in the shop's words: the back office's own
// reason for a refusal, else the kind of the failure.
QString staffFailureText(const std::exception_ptr& error);

// ---- Request bodies of the staff pages

struct StaffNewInput {
    QString fullName;
    QString phone;
    QString email;
    QString password;  // as typed
};

struct StaffEditInput {
    QString fullName;
    QString phone;
    QString email;
};

// The update body: the loaded record with the edits, the stores and the roles set.
Json buildStaffUpdateBody(const Json& record, const StaffEditInput& input, const AccountConfig& config,
                          const std::set<qint64>& roles);

// The role ids as the back office takes them: whole numbers, ascending.
Json staffRoleIdsJson(const std::set<qint64>& roles);

// The creation body of a valid form for the session's store.
Json buildStaffCreateBody(const AccountConfig& config, const StaffNewInput& input, const std::set<qint64>& roles);

}  // namespace brix
