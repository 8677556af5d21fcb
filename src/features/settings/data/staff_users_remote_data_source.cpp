/*
 * Searches, reads, creates, updates and deletes a store's staff users on the back office, and
 * builds the bodies for it. Search, create and delete send their own requests through the
 * registry's client for the account; reading one user, reading the signed-in user and updating go
 * through a LoginAccountRemoteDataSource on the same registry, so both pages judge those replies
 * alike. Replies become StaffUser values through readStaffUser. For an edit, the record kept in
 * such a value goes into buildStaffUpdateBody, whose result is what updateUser sends.
 */
#include "features/settings/data/staff_users_remote_data_source.h"

#include "common_widgets/load_failure.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "features/settings/data/login_account_remote_data_source.h"
#include "platform/network/http_error.h"

namespace brix {

namespace {

// Only an explicit false is a refusal here; a missing flag, or one that is not a boolean, is not.
bool staffReplyRefused(const Json& body)
{
    const Json& success = record_json::member(body, "success");
    return success.is_boolean() && !success.get<bool>();
}

// Needed for deletion only, since reading and updating a user build their path in the login
// account source.
QString staffUserPath(const QString& userId)
{
    return QStringLiteral("/api/user/") + encodePathSegment(userId);
}

}  // namespace

// The registry is copied into m_registry and then moved into m_users. Members are initialised in
// the order of their declaration, so m_registry must stay declared before m_users, or it would be
// copied from an emptied pointer.
StaffUsersRemoteDataSource::StaffUsersRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(registry), m_users(std::make_unique<LoginAccountRemoteDataSource>(std::move(registry)))
{
}

// Defaulted here, where LoginAccountRemoteDataSource is a complete type, as the unique_ptr needs
// to delete it.
StaffUsersRemoteDataSource::~StaffUsersRemoteDataSource() = default;

// The account and store ids are written both inside "params" and beside it. One page of 200 rows
// is requested, and searchUsers asks for no further page.
Json StaffUsersRemoteDataSource::searchBody(qint64 accountId, qint64 storeId, const QString& searchText)
{
    Json params = Json::object();
    params["filter"] = Json::object();
    params["paging"] = Json{{"pageNumber", 1}, {"pageSize", 200}};
    params["searchText"] = searchText.toStdString();
    params["accountId"] = accountId;
    params["locationId"] = storeId;
    Json body = Json::object();
    body["params"] = std::move(params);
    body["accountId"] = accountId;
    body["locationId"] = storeId;
    return body;
}

// Accepts a list directly under "data" or one level deeper, as in
// {"data":{"data":[...],"count":3}}. A refused reply gives an empty result and no error, so a
// caller that must tell a refusal from an empty store has to check beforehand, as searchUsers
// does.
StaffUserSearchResult StaffUsersRemoteDataSource::readSearchReply(const Json& body)
{
    StaffUserSearchResult result;
    if (!body.is_object() || staffReplyRefused(body))
        return result;
    const Json& payload = record_json::member(body, "data");
    const Json* rows = nullptr;
    std::optional<qint64> count;
    if (payload.is_array()) {
        rows = &payload;
        count = staffCoerceInt(record_json::member(body, "count"));
    } else if (const Json& inner = record_json::member(payload, "data"); inner.is_array()) {
        rows = &inner;
        count = staffCoerceInt(record_json::member(payload, "count"));
        // The count beside the nested list has priority; the outer one serves only when that is
        // missing or not a number.
        if (!count)
            count = staffCoerceInt(record_json::member(body, "count"));
    } else {
        return result;
    }
    // Without a usable count the length of the list stands in, including rows that are skipped
    // below: [{"user_id":1},5] counts 2 but yields one item.
    result.count = count.value_or(qint64(rows->size()));
    for (const Json& row : *rows)
        if (row.is_object())
            result.items.append(readStaffUser(row));
    return result;
}

QCoro::Task<StaffUserSearchResult> StaffUsersRemoteDataSource::searchUsers(QString accountKey, qint64 accountId,
                                                                           qint64 storeId, QString searchText)
{
    auto client = m_registry->clientFor(accountKey);
    auto request = client->post(QStringLiteral("/api/user/search"), HttpBody(searchBody(accountId, storeId, searchText)));
    const HttpResponse response = co_await request;
    // The staff list shows what this returns: a refusal or an unreadable answer is a failure
    // there, never a store without staff.
    if (!response.data.is_object())
        throw ServerException(QStringLiteral("Invalid response format"));
    // Has to come before readSearchReply, which would turn a refusal into an empty list.
    ensureReplySucceeded(response);
    co_return readSearchReply(response.data);
}

// The login account source throws on a refused or unreadable reply, so readStaffUser gets an
// object.
QCoro::Task<StaffUser> StaffUsersRemoteDataSource::getUser(QString accountKey, QString userId,
                                                           std::optional<qint64> storeId)
{
    auto reading = m_users->getUser(std::move(accountKey), std::move(userId), storeId);
    co_return readStaffUser(co_await reading);
}

QCoro::Task<StaffUser> StaffUsersRemoteDataSource::getSignedInUser(QString accountKey)
{
    auto asking = m_users->getMe(std::move(accountKey));
    co_return readStaffUser(co_await asking);
}

QCoro::Task<> StaffUsersRemoteDataSource::createUser(QString accountKey, Json body)
{
    auto client = m_registry->clientFor(accountKey);
    auto request = client->post(QStringLiteral("/api/user"), HttpBody(std::move(body)));
    const HttpResponse response = co_await request;
    if (const std::optional<QString> refused = writeRefusal(response, QStringLiteral("create_user_failed")))
        throw StateError(*refused);
}

// Goes through the shared source, so a "data" whose own "success" is false also fails the update.
QCoro::Task<> StaffUsersRemoteDataSource::updateUser(QString accountKey, QString userId, Json body, qint64 storeId)
{
    auto writing = m_users->updateUser(std::move(accountKey), std::move(userId), std::move(body), storeId);
    co_await writing;
}

// The store goes into the query, as this request carries no body.
QCoro::Task<> StaffUsersRemoteDataSource::deleteUser(QString accountKey, QString userId, qint64 storeId)
{
    auto client = m_registry->clientFor(accountKey);
    Json query = Json::object();
    query["locationId"] = storeId;
    auto request = client->deleteResource(staffUserPath(userId), std::move(query));
    const HttpResponse response = co_await request;
    if (const std::optional<QString> refused = writeRefusal(response, QStringLiteral("delete_user_failed")))
        throw StateError(*refused);
}

// The registry is watched, so a change of it leads to a new data source instead of one holding the
// old registry.
const Provider<std::shared_ptr<StaffUsersRemoteDataSource>> staffUsersRemoteDataSourceProvider{
    QStringLiteral("staffUsersRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<StaffUsersRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

// None means unreadable and stays distinct from 0. The text " 12 " gives 12, while "12.5" and
// "abc" give none.
std::optional<qint64> staffCoerceInt(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number())
        return record_json::truncatedInt(value);
    bool ok = false;
    const qint64 number = record_json::valueText(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString staffFailureText(const std::exception_ptr& error)
{
    return describeActionFailure(error, QStringLiteral("StaffUsers"));
}

// The set makes the ids unique and ascending: 5 and 2 become [2,5]. Starting from an array makes
// an empty set [] instead of null.
Json staffRoleIdsJson(const std::set<qint64>& roles)
{
    Json ids = Json::array();
    for (const qint64 id : roles)
        ids.push_back(id);
    return ids;
}

Json buildStaffCreateBody(const AccountConfig& config, const StaffNewInput& input, const std::set<qint64>& roles)
{
    const qint64 accountId = config.accountId.value_or(0);
    QString accountNo = config.accountNo.value_or(QString()).trimmed();
    // A blank account number falls back to the account id as text: id 42 with number "  " sends
    // "42", and with both missing "0" is sent.
    if (accountNo.isEmpty())
        accountNo = QString::number(accountId);
    const std::string phone = input.phone.trimmed().toStdString();
    Json body = Json::object();
    body["locationId"] = config.locationId.value_or(0);
    body["accountId"] = accountId;
    body["accountNo"] = accountNo.toStdString();
    // StaffUser::isOwner looks for "1", so a user created here is not an owner.
    body["user_type"] = "2";
    body["user_full_name"] = input.fullName.trimmed().toStdString();
    body["contact_phone"] = phone;
    body["user_name"] = phone;
    // The password is the one input left untrimmed, because a space may belong to it.
    body["user_password"] = input.password.toStdString();
    body["email"] = input.email.trimmed().toStdString();
    body["disp_status"] = "1";
    body["roles"] = staffRoleIdsJson(roles);
    body["address"] = "";
    body["description"] = "";
    body["idCard"] = "";
    return body;
}

// Fields without an input go back as they were loaded, since the body starts as a copy of the
// record. The roles do not: the given set replaces the record's list, and an empty set sends an
// empty list.
Json buildStaffUpdateBody(const Json& record, const StaffEditInput& input, const AccountConfig& config,
                          const std::set<qint64>& roles)
{
    Json body = record.is_object() ? record : Json::object();
    const std::string phone = input.phone.trimmed().toStdString();
    body["user_full_name"] = input.fullName.trimmed().toStdString();
    body["contact_phone"] = phone;
    body["user_name"] = phone;
    body["email"] = input.email.trimmed().toStdString();
    // Without a session store this is null, and locationId is still sent, as null.
    const Json sessionStore = config.locationId ? Json(*config.locationId) : Json();
    body["locationId"] = sessionStore;
    // The user's own store is kept when the session is in another one: session store 9 and a
    // record with location_id 3 send locationId 9 and location_id 3.
    const Json& ownStore = record_json::member(record, "location_id");
    body["location_id"] = ownStore.is_null() ? sessionStore : ownStore;
    // With no account id in the session, an accountId already in the record stays untouched.
    if (config.accountId)
        body["accountId"] = *config.accountId;
    body["roles"] = staffRoleIdsJson(roles);
    return body;
}

}  // namespace brix
