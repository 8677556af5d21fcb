/*
 * Reads and updates one store's record and uploads its logo, using the HTTP client the registry
 * gives for the account. Each request finds its client, awaits the reply and then judges the body,
 * since a reply can arrive and still report a failure. Reading demands a strict success flag,
 * while both writes go through writeRefusal with the same set of refusal forms. Messages for
 * failed replies are picked by extractMessage in both cases and thrown as StateError.
 */
#include "sales/store/store_location_remote_data_source.h"

#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"
#include "core/network/remote_error_mapper.h"
#include "platform/network/http_body.h"

#include <QMimeDatabase>

namespace brix {

namespace {

// Blank counts as none, so a caller can move on to its next source of words: " " gives none, " Bad
// phone " gives "Bad phone".
std::optional<QString> nonEmptyTrimmedText(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    const QString text = record_json::valueText(value).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The store's writes are refused in more words than "success": false: a failure flag in
// "success" (or, for the logo, in "data"), or in the "success" of a "data" object.
WriteRefusalForms locationWriteForms(bool treatFalsyDataAsFailure)
{
    WriteRefusalForms forms;
    forms.lenientFlags = true;
    // True for the logo upload and false for updateLocation, which expects a record in "data" and
    // not a flag.
    forms.dataFlagRefuses = treatFalsyDataAsFailure;
    forms.dataRefuses = true;
    forms.replyWordsForData = true;
    // extractMessage is static, so its address is a plain function pointer that needs no data
    // source object.
    forms.words = &StoreLocationRemoteDataSource::extractMessage;
    return forms;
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
        // {"errors": {"phone": ["Too short", "Digits only"]}, "message": "Invalid"} gives "Too
        // short". "First" means first in the Json object's own iteration order.
        const Json& first = errors.begin().value();
        if (first.is_array() && !first.empty()) {
            if (auto message = nonEmptyTrimmedText(first.front()))
                return message;
        } else if (auto message = nonEmptyTrimmedText(first)) {
            return message;
        }
    }
    // Also reached when the first error's text is blank; later errors are not tried. {"errors":
    // {"a": [" "], "b": ["Bad"]}, "message": "Invalid"} gives "Invalid".
    return nonEmptyTrimmedText(record_json::member(reply, "message"));
}

std::optional<QString> StoreLocationRemoteDataSource::refusalCode(const Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    const Json& message = record_json::member(reply, "message");
    // Unlike extractMessage, this ignores "errors" and does not convert other kinds of value. An
    // empty text is still returned as a code, not as none.
    if (!message.is_string())
        return std::nullopt;
    return record_json::valueText(message);
}

QCoro::Task<StoreLocationRecord> StoreLocationRemoteDataSource::getLocationRecord(QString accountKey, qint64 storeId)
{
    auto reading = getLocation(std::move(accountKey), storeId);
    // Whatever getLocation throws comes out of this co_await, so no partly filled record is
    // returned.
    co_return readStoreLocationRecord(co_await reading);
}

QCoro::Task<Json> StoreLocationRemoteDataSource::getLocation(QString accountKey, qint64 storeId)
{
    // The registry member is used before the co_await; everything after it works on the
    // coroutine's own locals.
    auto client = m_registry->clientFor(accountKey);
    auto request = client->get(QStringLiteral("/api/location/") + QString::number(storeId));
    const HttpResponse response = co_await request;
    const Json& body = response.data;
    if (!body.is_object())
        throw StateError(QStringLiteral("Invalid location response"));
    const Json& success = record_json::member(body, "success");
    // The type is checked first because get<bool>() throws on a value that is not a boolean. A
    // "success" of 1 or "true" therefore ends in the failure below.
    if (success.is_boolean() && success.get<bool>()) {
        const Json& data = record_json::member(body, "data");
        if (!data.is_object())
            throw StateError(QStringLiteral("Invalid location data"));
        co_return data;
    }
    throw StateError(extractMessage(body).value_or(QStringLiteral("get_location_failed")));
}

std::optional<QString> StoreLocationRemoteDataSource::locationApiFailureMessage(const Json& reply,
                                                                                const QString& fallback,
                                                                                bool treatFalsyDataAsFailure)
{
    // writeRefusal judges a whole response, so the bare reply is wrapped as a status 200 and the
    // outcome rests on the body, under the same forms the real writes use.
    HttpResponse response;
    response.statusCode = 200;
    response.data = reply;
    try {
        return writeRefusal(response, fallback, locationWriteForms(treatFalsyDataAsFailure));
    } catch (const ServerException&) {
        // Neither acknowledged nor refused: no failure by this rule.
        return std::nullopt;
    }
}

QCoro::Task<std::optional<Json>> StoreLocationRemoteDataSource::updateLocation(QString accountKey, qint64 storeId,
                                                                               Json payload)
{
    auto client = m_registry->clientFor(accountKey);
    auto request = client->put(QStringLiteral("/api/location/") + QString::number(storeId), std::move(payload));
    const HttpResponse response = co_await request;
    // The refusal is checked before "data" is read. A ServerException from writeRefusal is not
    // caught here, while locationApiFailureMessage turns it into none.
    if (auto failure = writeRefusal(response, QStringLiteral("update_location_failed"), locationWriteForms(false)))
        throw StateError(*failure);
    const Json& data = record_json::member(response.data, "data");
    if (data.is_object())
        co_return std::optional<Json>(data);
    // Still a successful update. storeLocationSkippedFields accepts this none and answers with an
    // empty list.
    co_return std::optional<Json>();
}

QCoro::Task<> StoreLocationRemoteDataSource::uploadLogoFromBytes(QString accountKey, qint64 storeId, QByteArray bytes,
                                                                 QString fileName)
{
    auto client = m_registry->clientFor(accountKey);
    MultipartFile file;
    file.field = QStringLiteral("image");
    file.fileName = fileName;
    file.content = std::move(bytes);
    // Only the name is looked at, never the bytes: "logo.png" gives "image/png", and an unknown
    // extension gives "application/octet-stream". The name is still needed here, so it is copied
    // into the file above while the bytes are moved.
    file.contentType = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
    MultipartForm form;
    form.addFile(std::move(file));
    auto request = client->post(QStringLiteral("/api/location/update-image/") + QString::number(storeId),
                                std::move(form));
    const HttpResponse response = co_await request;
    // {"success": true, "data": false} is a failure here; with no message in the reply, the error
    // says "upload_logo_failed".
    if (auto failure = writeRefusal(response, QStringLiteral("upload_logo_failed"), locationWriteForms(true)))
        throw StateError(*failure);
}

const Provider<std::shared_ptr<StoreLocationRemoteDataSource>> storeLocationRemoteDataSourceProvider{
    QStringLiteral("storeLocationRemoteDataSourceProvider"), [](Ref& ref) {
        // A holder of an earlier pointer keeps that data source together with the registry it was
        // built with.
        return std::make_shared<StoreLocationRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

}  // namespace brix
