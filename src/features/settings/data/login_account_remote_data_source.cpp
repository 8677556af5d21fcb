/*
 * Reads and saves the signed-in user's own record over the back office API, and changes the
 * password. loadProfile first asks getMe who is signed in, then getUser for that id, and keeps the
 * whole record; saveProfile merges the edits into that record with buildLoginAccountPayload and
 * hands the result to updateUser. Each request takes its client from the registry by account key,
 * awaits the reply and then judges the body. A reply that is refused or has the wrong shape ends
 * in an exception, so a normal return means success.
 */
#include "features/settings/data/login_account_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"

namespace brix {

namespace {

// Only the JSON boolean true counts; 1 and "true" give false. The type test comes first because
// get<bool> throws on a value of another type.
bool replyFlagTrue(const Json& value)
{
    return value.is_boolean() && value.get<bool>();
}

// The reply's "message" as text, else the fallback.
QString replyMessageOr(const Json& body, const char* fallback)
{
    const Json& message = record_json::member(body, "message");
    return message.is_null() ? QString::fromLatin1(fallback) : record_json::valueText(message);
}

// The id is encoded as one path segment, so a slash in it cannot become another path level.
QString userPath(const QString& userId)
{
    return QStringLiteral("/api/user/") + encodePathSegment(userId);
}

// Failures by kind, for the screens to word: an answer of another shape could not be read,
// a "success" other than true is a refusal (with the back office's words, else `code`).
[[noreturn]] void throwUnreadable()
{
    throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
}

[[noreturn]] void throwRefusal(const Json& body, const char* code)
{
    throw ServerException(replyMessageOr(body, code));
}

// An answer that is not a "success": true: a "success": false, or one that says why in
// words, is a refusal; one without the flag and without words could not be read.
[[noreturn]] void throwNotAccepted(const Json& body, const char* code)
{
    const Json& success = record_json::member(body, "success");
    // {"success":false} and {"message":"Locked"} are refusals; {} and {"success":1} without a
    // message are unreadable.
    if ((success.is_boolean() && !success.get<bool>()) || !record_json::member(body, "message").is_null())
        throwRefusal(body, code);
    throwUnreadable();
}

}  // namespace

LoginAccountRemoteDataSource::LoginAccountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QCoro::Task<Json> LoginAccountRemoteDataSource::getMe(QString accountKey)
{
    auto client = m_registry->clientFor(accountKey);
    auto request = client->get(QStringLiteral("/api/auth/me"));
    const HttpResponse response = co_await request;
    const Json& body = response.data;
    if (!body.is_object())
        throwUnreadable();
    // A bare user record carries no flag; a "success" other than true is a refusal.
    if (const Json& success = record_json::member(body, "success"); !success.is_null() && !replyFlagTrue(success))
        throwNotAccepted(body, "get_me_failed");
    // Two shapes are accepted: {"success":true,"data":{"user_id":7}} yields the inner object,
    // while {"user_id":7} yields the body itself.
    const Json& data = record_json::member(body, "data");
    co_return data.is_object() ? data : body;
}

QCoro::Task<Json> LoginAccountRemoteDataSource::getUser(QString accountKey, QString userId,
                                                        std::optional<qint64> storeId)
{
    auto client = m_registry->clientFor(accountKey);
    // Without a store the query stays an empty object, so no locationId is sent.
    Json query = Json::object();
    if (storeId)
        query["locationId"] = *storeId;
    auto request = client->get(userPath(userId), std::move(query));
    const HttpResponse response = co_await request;
    const Json& body = response.data;
    if (!body.is_object())
        throwUnreadable();
    // Stricter than getMe: the flag must be present and true, and the record must sit under
    // "data", so a bare user record is rejected here.
    if (!replyFlagTrue(record_json::member(body, "success")))
        throwNotAccepted(body, "get_user_failed");
    const Json& data = record_json::member(body, "data");
    if (!data.is_object())
        throwUnreadable();
    co_return data;
}

// The store id goes into the query whatever the payload holds. A text from writeRefusal becomes
// the exception's message.
QCoro::Task<> LoginAccountRemoteDataSource::updateUser(QString accountKey, QString userId, Json payload,
                                                       qint64 storeId)
{
    auto client = m_registry->clientFor(accountKey);
    Json query = Json::object();
    query["locationId"] = storeId;
    auto request = client->put(userPath(userId), HttpBody(std::move(payload)), std::move(query));
    const HttpResponse response = co_await request;
    // A "data" whose own "success" is false refuses the save as the reply's would.
    WriteRefusalForms forms;
    forms.dataRefuses = true;
    if (const std::optional<QString> refused = writeRefusal(response, QStringLiteral("update_user_failed"), forms))
        throw ServerException(*refused);
}

QCoro::Task<LoginAccountProfile> LoginAccountRemoteDataSource::loadProfile(QString accountKey,
                                                                           std::optional<qint64> storeId)
{
    auto meRequest = getMe(accountKey);
    const Json me = co_await meRequest;
    QString userId;
    // The first non-null key wins, so {"user_id":7,"id":9} gives "7", and a null user_id falls
    // back to id. If no text comes out, the load stops before getUser could ask for an empty id.
    for (const char* key : {"user_id", "id"}) {
        const Json& value = record_json::member(me, key);
        if (!value.is_null()) {
            userId = record_json::valueText(value);
            break;
        }
    }
    if (userId.isEmpty())
        throwUnreadable();
    auto userRequest = getUser(accountKey, userId, storeId);
    Json record = co_await userRequest;
    LoginAccountProfile profile;
    profile.userId = userId;
    profile.fullName = record_json::memberText(record, "user_full_name");
    profile.phone = record_json::memberText(record, "contact_phone");
    profile.email = record_json::memberText(record, "email");
    // Moved last, because the reads above still need the record.
    profile.record = std::move(record);
    co_return profile;
}

// The store id travels twice, inside the payload and as updateUser's query. The profile has to
// carry the record loadProfile put in it: a field missing from that record is missing from the
// save as well, unless the payload builder sets it.
QCoro::Task<> LoginAccountRemoteDataSource::saveProfile(QString accountKey, LoginAccountProfile profile,
                                                        LoginAccountEdits edits, qint64 storeId,
                                                        std::optional<qint64> accountId)
{
    const Json payload = buildLoginAccountPayload(profile.record, edits, storeId, accountId);
    auto update = updateUser(accountKey, profile.userId, payload, storeId);
    co_await update;
}

// The three passwords are sent as given, without trimming, because a space may be part of one.
// Unlike in updateUser, dataRefuses is not switched on for this reply.
QCoro::Task<> LoginAccountRemoteDataSource::updatePassword(QString accountKey, QString currentPassword,
                                                           QString newPassword, QString confirmation)
{
    auto client = m_registry->clientFor(accountKey);
    Json body = Json::object();
    body["old_password"] = currentPassword.toStdString();
    body["password"] = newPassword.toStdString();
    body["confirm_password"] = confirmation.toStdString();
    auto request = client->post(QStringLiteral("/api/auth/update-password"), HttpBody(std::move(body)));
    const HttpResponse response = co_await request;
    if (const std::optional<QString> refused = writeRefusal(response, QStringLiteral("update_password_failed")))
        throw ServerException(*refused);
}

const Provider<std::shared_ptr<LoginAccountRemoteDataSource>> loginAccountRemoteDataSourceProvider{
    QStringLiteral("loginAccountRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<LoginAccountRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

// Records and bare ids may be mixed, and an id keeps its JSON type and its place:
// [{"role_id":5},"7",{"role_id":null},true] becomes [5,"7"]. Duplicates are kept.
Json roleIdsOf(const Json& roles)
{
    Json ids = Json::array();
    if (!roles.is_array())
        return ids;
    for (const Json& role : roles) {
        if (role.is_object()) {
            const Json& id = record_json::member(role, "role_id");
            if (!id.is_null())
                ids.push_back(id);
        } else if (role.is_number() || role.is_string()) {
            ids.push_back(role);
        }
    }
    return ids;
}

Json buildLoginAccountPayload(const Json& record, const LoginAccountEdits& edits,
                              std::optional<qint64> locationId, std::optional<qint64> accountId)
{
    // A record that is not an object is replaced by an empty one, because assigning by key to a
    // list or a text would throw.
    Json payload = record.is_object() ? record : Json::object();
    payload["user_full_name"] = edits.fullName.toStdString();
    payload["contact_phone"] = edits.phone.toStdString();
    // Written together with contact_phone, so that the sign-in name and the phone do not drift
    // apart.
    payload["user_name"] = edits.phone.toStdString();
    payload["email"] = edits.email.toStdString();
    if (locationId) {
        payload["locationId"] = *locationId;
        // The two keys can differ: locationId is the store passed in, location_id the one in the
        // record. With store 9 and a record holding location_id 3, the body carries locationId 9
        // and location_id 3; a record without its own gets 9 for both.
        const Json& own = record_json::member(record, "location_id");
        payload["location_id"] = own.is_null() ? Json(*locationId) : own;
    }
    if (accountId)
        payload["accountId"] = *accountId;
    // The test keeps a record without roles as it is: indexing the missing key would insert null,
    // and roleIdsOf would turn that into an empty list to be saved.
    if (payload.contains("roles"))
        payload["roles"] = roleIdsOf(payload["roles"]);
    return payload;
}

}  // namespace brix
