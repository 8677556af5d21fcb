/*
 * Reads and writes the back office's store list and store settings. Each request coroutine gets
 * the account's client, awaits the reply and hands its body to a reader that checks the shape
 * before converting it. The request and the reading share one try block, so failures of both pass
 * through throwRemoteError with the operation's name. getStoreParameters and getSellVatPercent
 * build on these calls and add their own step on top.
 */
#include "sales/store/initialization_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/json_type_name.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "sales/store/store_sell_vat.h"

namespace brix {

namespace {

// The operation text ends in ": " at the callers, as it is meant to stand before a reason.
RemoteErrorOptions errorOptions(const char* operation)
{
    RemoteErrorOptions options;
    options.operation = QString::fromLatin1(operation);
    options.replyMessage = serverMessage;
    return options;
}

[[noreturn]] void throwInvalidFormat(const char* expected, const Json& value, const Json& body)
{
    throw ServerException(QStringLiteral("Invalid response format: expected %1, got %2. Response: %3")
                              .arg(QString::fromLatin1(expected), jsonTypeName(value), jsonTextForm(body)));
}

// The reason a refused reply gives: its "message", else its "error", else `fallback`.
[[noreturn]] void throwRefusal(const Json& body, const char* fallback)
{
    // A null counts as absent: {"message": null, "error": "No access"} throws "No access". A
    // reason that is not a string is still given, in its text form.
    for (const char* key : {"message", "error"}) {
        const Json& value = record_json::member(body, key);
        if (!value.is_null())
            throw ServerException(jsonTextForm(value));
    }
    throw ServerException(QString::fromLatin1(fallback));
}

// A refused reply carries its reason; reading it as data would store the refusal.
void ensureNotRefused(const Json& body, const char* fallback)
{
    // A bare list has no place for a refusal, so it passes on to the caller's own shape check.
    if (!body.is_object())
        return;
    const Json& success = record_json::member(body, "success");
    // No "success" at all is accepted, as is true. Whatever else stands there refuses the reply,
    // including false, null, 1 and the text "true"; contains() is what tells an absent key from a
    // null one.
    if (!body.contains("success") || (success.is_boolean() && success.get<bool>()))
        return;
    throwRefusal(body, fallback);
}

Json locationQuery(qint64 locationId)
{
    return Json{{"locationId", locationId}};
}

// The configuration read is lenient (a bare map, a map as it stands), so what it gives is
// checked before it stands for the store's settings: an envelope that came without its
// "data" reads as a map of "success" and "message", and a list keyed by position as records
// filed under names that are not theirs. Either is an unreadable answer, never defaults.
void ensureStoreParameters(const SystemParameters& parameters)
{
    // An empty map passes, as a store may have no parameters set. The loop ends at the first entry
    // that fails.
    bool readable = parameters.is_object();
    if (readable) {
        for (auto it = parameters.begin(); it != parameters.end() && readable; ++it) {
            // Just a boolean gives the envelope away, so {"success": true, "message": "ok"} is
            // refused while a parameter record filed under "success" goes on to the next test.
            if (it.key() == "success" && it->is_boolean())
                readable = false;
            else if (it->is_object() && it->contains("param_name"))
                readable = (*it)["param_name"] == Json(it.key());
        }
    }
    if (!readable)
        throw ServerException(QStringLiteral("Invalid response format: the store configuration holds no parameters"));
}

}  // namespace

InitializationRemoteDataSource::InitializationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

std::vector<LocationDto> InitializationRemoteDataSource::readLocations(const Json& body)
{
    ensureNotRefused(body, "Failed to get locations");
    // Takes both {"data": [...]} and a bare [...]. An object without "data" stands for itself and
    // then fails the list check below.
    const Json& list = body.is_object() && body.contains("data") ? body["data"] : body;
    if (!list.is_array())
        throwInvalidFormat("List", list, list);
    std::vector<LocationDto> out;
    out.reserve(list.size());
    for (const Json& element : list) {
        // One element of the wrong kind fails the whole list, rather than leaving a store out
        // unnoticed.
        if (!element.is_object())
            throw std::invalid_argument("A store must be an object, got " + jsonTypeName(element).toStdString());
        out.push_back(LocationDto::fromJson(element));
    }
    return out;
}

SystemParameters InitializationRemoteDataSource::readConfig(const Json& body)
{
    // Comes before the refusal check, which lets anything but an object through.
    if (!body.is_object())
        throwInvalidFormat("Map", body, body);
    ensureNotRefused(body, "Failed to get config");
    // Without "data" the body itself is taken as the map of settings, which is how an envelope's
    // own fields can end up among them; ensureStoreParameters catches that for callers who need
    // real settings.
    const Json& data = body.contains("data") ? body["data"] : body;
    if (!data.is_array() && !data.is_object()) {
        throw ServerException(QStringLiteral("Invalid response format: expected List or Map in data field, got %1. Response: %2")
                                  .arg(jsonTypeName(data), jsonTextForm(body)));
    }
    return systemParametersFromData(data).value_or(Json::object());
}

std::optional<Json> InitializationRemoteDataSource::readConfigByParamName(const Json& body)
{
    if (!body.is_object())
        throwInvalidFormat("Map", body, body);
    // Unlike in the other readers, a refusal is no error here: "success": false gives none, as
    // does a "data" that is absent, null or a list. A caller cannot tell these cases apart.
    const Json& success = record_json::member(body, "success");
    if (success.is_boolean() && !success.get<bool>())
        return std::nullopt;
    const Json& data = record_json::member(body, "data");
    if (data.is_object())
        return data;
    return std::nullopt;
}

void InitializationRemoteDataSource::checkUpdateReply(const HttpResponse& response)
{
    // Only the back office's acknowledgement counts as saved; anything else (a proxy page,
    // an empty body, a bare {}) would otherwise report unsaved settings as saved.
    ensureWriteAcknowledged(response, QStringLiteral("Failed to update config"));
}

QCoro::Task<std::vector<LocationDto>> InitializationRemoteDataSource::getMyLocations(QString accountKey)
{
    // The client look-up and the reader stand inside the try as well, so an unreadable body, even
    // one reported as std::invalid_argument, takes the same way out as a failed request.
    try {
        auto client = m_registry->clientFor(accountKey);
        auto request = client->get(QStringLiteral("/api/auth/my-locations"));
        const HttpResponse response = co_await request;
        co_return readLocations(response.data);
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions("Failed to get locations: "));
    }
}

QCoro::Task<SystemParameters> InitializationRemoteDataSource::getConfig(QString accountKey, qint64 locationId)
{
    try {
        auto client = m_registry->clientFor(accountKey);
        auto request = client->get(QStringLiteral("/api/config"), locationQuery(locationId));
        const HttpResponse response = co_await request;
        co_return readConfig(response.data);
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions("Failed to get config: "));
    }
}

QCoro::Task<SystemParameters> InitializationRemoteDataSource::getStoreParameters(QString accountKey, qint64 locationId)
{
    // getConfig already maps its own failures, so no second try is needed; the check below throws
    // a ServerException itself.
    auto reading = getConfig(std::move(accountKey), locationId);
    SystemParameters parameters = co_await reading;
    ensureStoreParameters(parameters);
    co_return parameters;
}

QCoro::Task<std::optional<Json>> InitializationRemoteDataSource::getConfigByParamName(QString accountKey,
                                                                                    qint64 locationId,
                                                                                    QString paramName)
{
    try {
        auto client = m_registry->clientFor(accountKey);
        // The name is encoded as one path segment, so a slash or a question mark in it cannot
        // change which address is asked.
        auto request = client->get(QStringLiteral("/api/config/by-param-name/") + encodePathSegment(paramName),
                                   locationQuery(locationId));
        const HttpResponse response = co_await request;
        co_return readConfigByParamName(response.data);
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions("Failed to get config by param name: "));
    }
}

QCoro::Task<std::optional<double>> InitializationRemoteDataSource::getSellVatPercent(QString accountKey,
                                                                                  qint64 locationId)
{
    auto request = getConfigByParamName(accountKey, locationId, QString::fromLatin1(store_sell_vat::kParameterName));
    // A missing record reaches the VAT reader as none, which alone decides what that means; a
    // failed request throws before it.
    co_return store_sell_vat::fromParameterRecord(co_await request);
}

QCoro::Task<> InitializationRemoteDataSource::updateConfigs(QString accountKey, Json configs, qint64 locationId)
{
    try {
        auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        // The store id travels in the body here, not in the query as for the reads.
        body["locationId"] = locationId;
        body["configs"] = std::move(configs);
        auto request = client->put(QStringLiteral("/api/config"), HttpBody(std::move(body)));
        const HttpResponse response = co_await request;
        // Gets the whole response, not just its data, and must stay inside the try so that an
        // unacknowledged write is reported like a failed one.
        checkUpdateReply(response);
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions("Failed to update config: "));
    }
}

const Provider<std::shared_ptr<InitializationRemoteDataSource>> initializationRemoteDataSourceProvider{
    QStringLiteral("initializationRemoteDataSourceProvider"), [](Ref& ref) {
        // Watched, so a new client registry gives a new data source; whoever still holds the old
        // one keeps it and its registry alive until done.
        return std::make_shared<InitializationRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

}  // namespace brix
