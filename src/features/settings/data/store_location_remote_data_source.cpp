/*
 * Fetches one store's record from the back office and turns a reply without a usable record into a
 * StateError. getLocation sends the request and judges the body; extractMessage finds the server's
 * own words for a refusal, and a fixed code text stands in when there are none.
 */
#include "features/settings/data/store_location_remote_data_source.h"

#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"

namespace brix {

namespace {

// A blank text counts as no text, so the caller can fall back to its next source instead of
// showing an empty message.
std::optional<QString> nonEmptyTrimmedText(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    const QString text = record_json::valueText(value).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

StoreLocationRemoteDataSource::StoreLocationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

std::optional<QString> StoreLocationRemoteDataSource::extractMessage(const Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    const Json& errors = record_json::member(reply, "errors");
    if (errors.is_object() && !errors.empty()) {
        // Only the first entry, in the object's iteration order, is looked at. {"errors": {"name":
        // [" Too long ", "Taken"]}} gives "Too long"; if that first text is blank, the search goes
        // on to "message", not to "Taken".
        const Json& first = errors.begin().value();
        if (first.is_array() && !first.empty()) {
            if (auto message = nonEmptyTrimmedText(first.front()))
                return message;
        } else if (auto message = nonEmptyTrimmedText(first)) {
            return message;
        }
    }
    return nonEmptyTrimmedText(record_json::member(reply, "message"));
}

QCoro::Task<Json> StoreLocationRemoteDataSource::getLocation(QString accountKey, qint64 storeId)
{
    auto client = m_registry->clientFor(accountKey);
    auto request = client->get(QStringLiteral("/api/location/") + QString::number(storeId));
    const HttpResponse response = co_await request;
    const Json& body = response.data;
    if (!body.is_object())
        throw StateError(QStringLiteral("Invalid location response"));
    const Json& success = record_json::member(body, "success");
    // A 1 or the text "true" does not count as success. The flag is tested before "data", so a
    // refusal without data reports the server's message rather than "Invalid location data".
    if (success.is_boolean() && success.get<bool>()) {
        const Json& data = record_json::member(body, "data");
        if (!data.is_object())
            throw StateError(QStringLiteral("Invalid location data"));
        co_return data;
    }
    throw StateError(extractMessage(body).value_or(QStringLiteral("get_location_failed")));
}

const Provider<std::shared_ptr<StoreLocationRemoteDataSource>> storeLocationRemoteDataSourceProvider{
    QStringLiteral("storeLocationRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<StoreLocationRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

}  // namespace brix
