/*
 * Turns sync requests into HTTP calls on the bound account's client, and their outcomes into
 * result values. Sending an outbox event picks method, path and body from its operation. Pulling
 * asks for one page and hands the body to readPullPage, which accepts several envelope shapes. The
 * online check races a request against a timer through a shared probe. Each of the three looks its
 * client up inside a try block, so a missing account or registry also ends as a result, and an
 * account must be set before a call can succeed.
 */
#include "core/sync/sync_api.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/brix_api.h"
#include "core/network/remote_error_mapper.h"
#include "platform/async/detach.h"
#include "platform/network/http_error.h"
#include "platform/time/timer_factory.h"

#include <QDateTime>
#include <QDebug>
#include <QTimeZone>

#include <QUrl>

#include <algorithm>
#include <coroutine>

namespace brix {

SyncApiResponse SyncApiResponse::ok(Json data, std::optional<int> statusCode)
{
    SyncApiResponse response;
    response.success = true;
    response.statusCode = statusCode;
    response.data = std::move(data);
    return response;
}

SyncApiResponse SyncApiResponse::error(QString errorCode, QString errorMessage,
                                       std::optional<int> statusCode)
{
    // success keeps its default of false, and the status may be none: ErrorClassifier::classify
    // reads a missing status as retryable, so whether one is passed here matters to the retry.
    SyncApiResponse response;
    response.statusCode = statusCode;
    response.errorCode = std::move(errorCode);
    response.errorMessage = std::move(errorMessage);
    return response;
}

PullPageResponse PullPageResponse::ok(bool hasMore, std::vector<Json> records)
{
    PullPageResponse response;
    response.success = true;
    response.hasMore = hasMore;
    response.records = std::move(records);
    return response;
}

PullPageResponse PullPageResponse::error(QString message)
{
    PullPageResponse response;
    response.errorMessage = std::move(message);
    return response;
}

namespace {

// A member as text: strings as they are, other values in JSON form; null or absent is none.
std::optional<QString> memberText(const Json& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    // A numeric code 42 becomes "42", so callers need not care whether the server sends codes and
    // ids as numbers or text.
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

std::optional<QString> firstMemberText(const Json& object, const char* first, const char* second)
{
    if (auto text = memberText(object, first))
        return text;
    return memberText(object, second);
}

QString failureKindCode(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::ConnectTimeout: return QStringLiteral("CONNECTIONTIMEOUT");
    case HttpErrorKind::ReceiveTimeout: return QStringLiteral("RECEIVETIMEOUT");
    case HttpErrorKind::ConnectionError: return QStringLiteral("CONNECTIONERROR");
    case HttpErrorKind::Cancelled: return QStringLiteral("CANCEL");
    case HttpErrorKind::BadResponse: return QStringLiteral("BADRESPONSE");
    case HttpErrorKind::ResponseTooLarge: return QStringLiteral("RESPONSETOOLARGE");
    // Leaves the switch for the return below it, which also covers a value outside the enum.
    case HttpErrorKind::Unknown: break;
    }
    return QStringLiteral("UNKNOWN");
}

const Json& replyBody(const HttpError& error)
{
    // Static, so that the returned reference stays valid when the error carries no response; a
    // null value then reads as having no members.
    static const Json none;
    return error.response() ? error.response()->data : none;
}

QString errorMessageOf(const HttpError& error)
{
    // The server's own words come first, then the transport's message, then a fixed text, so a
    // failed call does not end with an empty message.
    if (auto text = firstMemberText(replyBody(error), "message", "error"))
        return *text;
    if (!error.message().isEmpty())
        return error.message();
    return QStringLiteral("Unknown error");
}

QString typeName(const Json& value)
{
    return QString::fromLatin1(value.type_name());
}

// The records of a "data" list, moved out of it; an item that is not an object is dropped.
std::vector<Json> objectItems(Json& list)
{
    std::vector<Json> records;
    records.reserve(list.size());
    for (auto& item : list) {
        if (item.is_object())
            records.push_back(std::move(item));
        else
            qDebug() << "BrixSyncApi: Unexpected item type in data array:" << typeName(item);
    }
    return records;
}

std::optional<qint64> countOf(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find("count");
    // A count sent as text, such as "1200", is treated as absent, and the page-size rule in
    // readPullPage then decides alone.
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<qint64>();
}

bool allObjects(const Json& list)
{
    // True for an empty list, so an empty page inside a string or a nested object is accepted as a
    // page.
    return std::all_of(list.begin(), list.end(), [](const Json& item) { return item.is_object(); });
}

// The state shared by the timer, the request and the waiting coroutine of one isOnline call. Each
// holds it by shared pointer, because the request may finish long after isOnline has returned.
struct OnlineProbe {
    bool done = false;
    bool online = false;
    std::coroutine_handle<> waiter;

    void finish(bool value)
    {
        // The first result wins. A reply that comes after the time limit, or a timer that fires
        // after the reply, changes nothing and cannot resume the waiter a second time.
        if (done)
            return;
        done = true;
        online = value;
        // The handle is cleared before it is resumed, since the resumed coroutine may run to its
        // end inside this call. It is empty when the result came before anyone waited.
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

struct OnlineProbeAwaiter {
    std::shared_ptr<OnlineProbe> probe;
    // Skips the suspension when the check finished before the await began; finish() has then
    // already run with no waiter, and nothing would ever resume the coroutine.
    bool await_ready() const noexcept { return probe->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { probe->waiter = handle; }
    bool await_resume() const noexcept { return probe->online; }
};

// Runs on after the time limit: the request is not cancelled, it ends under the client's
// own time-outs and its answer is then ignored.
QCoro::Task<> checkServer(std::shared_ptr<BrixApi> client, std::shared_ptr<OnlineProbe> probe)
{
    try {
        auto request = client->get(QStringLiteral("/api/auth/me"));
        const HttpResponse reply = co_await request;
        probe->finish(reply.isSuccess());
    } catch (const std::exception& e) {
        if (!probe->done)
            qDebug().noquote() << "BrixSyncApi: Offline -" << e.what();
        // Must be reached on failure too, so that the waiter learns of it at once instead of at
        // the time limit. After a time-out it does nothing.
        probe->finish(false);
    }
}

}  // namespace

BrixSyncApi::BrixSyncApi(std::shared_ptr<ApiClientRegistry> registry, TimerFactory& timers)
    : m_registry(std::move(registry)), m_timers(timers)
{
}

void BrixSyncApi::setClientRegistry(std::shared_ptr<ApiClientRegistry> registry)
{
    // Calls already under way hold their own pointer to their client and go on with it; only later
    // lookups see the new registry.
    m_registry = std::move(registry);
}

std::shared_ptr<BrixApi> BrixSyncApi::client() const
{
    // Throws rather than returning null, so callers have to look the client up where a StateError
    // is caught and turned into a failed result.
    if (!m_accountId)
        throw StateError(QStringLiteral("No account set for sync operations"));
    if (!m_registry)
        throw StateError(QStringLiteral("No active session for account ") + *m_accountId);
    return m_registry->clientFor(*m_accountId);
}

QString BrixSyncApi::entityPath(const QString& entity)
{
    return QStringLiteral("/api/") + entity;
}

QString BrixSyncApi::sinceText(qint64 epochSeconds)
{
    // The text carries no zone mark, so the conversion to UTC has to happen here: 86400 gives
    // "1970-01-02 00:00:00" on a till in any time zone.
    return QDateTime::fromSecsSinceEpoch(epochSeconds, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QCoro::Task<SyncApiResponse> BrixSyncApi::sendOutbox(OutboxEvent event)
{
    const QString opName = outboxOpName(event.op);
    qDebug().noquote() << "BrixSyncApi: Sending" << opName << event.entity + QLatin1Char('/') + event.entityId;
    try {
        auto api = client();
        QString endpoint = entityPath(event.entity);
        // A create posts to the collection; an update or removal addresses one record. The id is
        // percent-encoded so that it stays a single path segment: "a/b" on product gives
        // "/api/product/a%2Fb".
        if (event.op != OutboxOp::create)
            endpoint += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(event.entityId));

        Json query = Json::object();
        // An invoice's location also goes into the query string, as text, under one key whichever
        // spelling the payload uses. The body is left as it is.
        if (event.entity == QLatin1String("invoice") && event.payload && event.payload->is_object()) {
            if (auto location = firstMemberText(*event.payload, "locationId", "location_id"))
                query["locationId"] = toStd(*location);
        }

        // The key lets the server recognise a resend of a change it already stored (a reply
        // lost to a time-out, or the network layer's own resend).
        HttpCallOptions options;
        if (!event.idempotencyKey.isEmpty())
            options.headers.set(QStringLiteral("Idempotency-Key"), event.idempotencyKey);

        const Json body = event.payload.value_or(Json::object());
        // Create is the default: POST with the payload, or with an empty object when there is
        // none. An update only changes the method, while a removal also drops the body.
        HttpMethod method = HttpMethod::Post;
        HttpBody requestBody{body};
        if (event.op == OutboxOp::update) {
            method = HttpMethod::Put;
        } else if (event.op == OutboxOp::remove) {
            method = HttpMethod::Delete;
            requestBody = HttpBody{};
        }
        auto request = api->http().request(method, endpoint, requestBody, query, options);
        HttpResponse reply = co_await request;

        Json& data = reply.data;
        // A reply can arrive without an exception and still be a refusal. Its status is kept,
        // because a failure with a 2xx status is dead to ErrorClassifier::classify, where one
        // without a status would be retried.
        if (const std::optional<QString> refusal = writeRefusal(reply, QStringLiteral("Unknown error"))) {
            co_return SyncApiResponse::error(
                firstMemberText(data, "code", "error_code").value_or(QStringLiteral("UNKNOWN_ERROR")), *refusal,
                reply.statusCode);
        }
        qDebug().noquote() << "BrixSyncApi: Success" << reply.statusCode;
        // Handed on, not copied: a large answer would be copied (and freed) on the loop.
        co_return SyncApiResponse::ok(data.is_object() ? std::move(data) : Json{{"result", std::move(data)}},
                                      reply.statusCode);
    } catch (const HttpError& error) {
        qDebug().noquote() << "BrixSyncApi:" << httpErrorKindName(error.kind())
                           << error.statusCode().value_or(0) << "-" << error.message();
        // The code comes from the server's body when it has one, otherwise from the kind of
        // transport failure, for example "RECEIVETIMEOUT".
        co_return SyncApiResponse::error(
            firstMemberText(replyBody(error), "code", "error_code").value_or(failureKindCode(error.kind())),
            errorMessageOf(error), error.statusCode());
    } catch (const std::exception& e) {
        if (isUnreadableReply(std::current_exception())) {
            // A proxy's or captive portal's page, or a body nobody can read: whether the
            // write was stored is unknown, so it is answered without a status and stays
            // queued, to be sent again under its key.
            qDebug().noquote() << "BrixSyncApi: unreadable answer to" << opName << event.entity;
            co_return SyncApiResponse::error(QStringLiteral("UNREADABLE_RESPONSE"),
                                             QString::fromLatin1(kUnreadableReplyMessage), std::nullopt);
        }
        qDebug().noquote() << "BrixSyncApi: Error -" << exceptionText(e);
        // A StateError from client() ends here as well. Without a status it classifies as
        // retryable, so a missing session does not condemn the event.
        co_return SyncApiResponse::error(QStringLiteral("UNKNOWN_ERROR"), exceptionText(e), std::nullopt);
    }
}

// Takes the body by value so that records can be moved out of it instead of copied. The list may
// be "data" itself, JSON text inside "data", or a "data" list nested in it.
PullPageResponse BrixSyncApi::readPullPage(Json body, const QString& entity, int page)
{
    qDebug().noquote() << "BrixSyncApi: Raw response type:" << typeName(body);
    std::vector<Json> records;
    std::optional<qint64> count;
    if (!body.is_object()) {
        qDebug().noquote() << "BrixSyncApi: Unexpected response format for" << entity + QStringLiteral(":")
                           << toQString(body.dump()).left(500) << "(type:" << typeName(body) + QLatin1Char(')');
    } else {
        // A named null value, so that data can be a reference in both cases and the list is not
        // copied.
        Json none;
        Json& data = body.contains("data") ? body["data"] : none;
        qDebug().noquote() << "BrixSyncApi: data field type:" << typeName(data);
        // A missing "success" is accepted, but a present one must be the boolean true: false, null
        // or the text "true" fails the page.
        if (body.contains("success") && body["success"] != Json(true)) {
            const QString message = memberText(body, "message").value_or(QStringLiteral("Unknown error"));
            qDebug().noquote() << "BrixSyncApi: API returned error:" << message;
            return PullPageResponse::error(message);
        }
        count = countOf(body);
        if (data.is_array()) {
            records = objectItems(data);
        } else if (data.is_string()) {
            const QString text = toQString(data.get<std::string>());
            qDebug().noquote() << "BrixSyncApi: data field is String (likely error):" << text.left(500);
            const QString trimmed = text.trimmed();
            // Text that does not open like JSON is taken as the server's error message and handed
            // on as it is.
            if (!trimmed.startsWith(QLatin1Char('{')) && !trimmed.startsWith(QLatin1Char('[')))
                return PullPageResponse::error(text);
            auto decoded = tryParseJson(text);
            const bool decodedList = decoded && decoded->is_array();
            const bool nestedList = decoded && decoded->is_object() && decoded->contains("data")
                                    && (*decoded)["data"].is_array();
            // Stricter than the plain list above, which drops stray items: here one item that is
            // not an object fails the whole page, with the raw text as its message.
            if (!decoded || (decodedList && !allObjects(*decoded))
                || (nestedList && !allObjects((*decoded)["data"]))) {
                qDebug().noquote() << "BrixSyncApi: Failed to parse data string as JSON";
                return PullPageResponse::error(text);
            }
            if (decodedList)
                records = objectItems(*decoded);
            else if (nestedList)
                records = objectItems((*decoded)["data"]);
            if (decoded->is_object() && decoded->contains("data") && countOf(*decoded))
                count = countOf(*decoded);
        } else if (data.is_object()) {
            if (data.contains("data") && data["data"].is_array() && allObjects(data["data"]))
                records = objectItems(data["data"]);
            // A count beside the nested list replaces the one from the outer envelope.
            if (auto inner = countOf(data))
                count = inner;
        } else {
            qDebug().noquote() << "BrixSyncApi: Unknown data field type:" << typeName(data);
        }
    }
    const auto n = qint64(records.size());
    bool hasMore = false;
    // With a count of 1200, page 2 has more (1000 < 1200) and page 3 has not (1500). Without a
    // count a full page of 500 suggests another, so an exact multiple costs one extra, empty page.
    // More than 500 records end the paging.
    if (n <= SyncApi::pageSize)
        hasMore = count ? qint64(page) * SyncApi::pageSize < *count : n == SyncApi::pageSize;
    qDebug().noquote() << "BrixSyncApi: Pulled" << n << "records for" << entity << "(hasMore:" << hasMore
                       << ", total:" << count.value_or(0) << ", page:" << page << ")";
    return PullPageResponse::ok(hasMore, std::move(records));
}

QCoro::Task<PullPageResponse> BrixSyncApi::pullUpdatedSince(QString entity, qint64 since, int page, int)
{
    qDebug().noquote() << "BrixSyncApi: Pulling" << entity << "(since:" << since << ", page:" << page
                       << ", limit:" << pageSize << ")";
    try {
        auto api = client();
        Json params = {{"paging", {{"pageSize", pageSize}, {"pageNumber", page}}}};
        // At 0 the filter is left out altogether, which asks for every record.
        if (since > 0)
            params["filter"] = {{"upd_dttm", {{"greaterThan", toStd(sinceText(since))}}}};
        HttpResponse reply;
        // Customers are searched by POST with the parameters in the body; other entities get the
        // same parameters in the query of a GET.
        if (entity == QLatin1String("customer")) {
            auto request = api->post(QStringLiteral("/api/customer/search"), HttpBody{Json{{"params", params}}});
            reply = co_await request;
        } else {
            auto request = api->get(entityPath(entity), Json{{"params", params}});
            reply = co_await request;
        }
        co_return readPullPage(std::move(reply.data), entity, page);
    } catch (const HttpError& error) {
        qDebug().noquote() << "BrixSyncApi: Pull failed" << error.statusCode().value_or(0) << "-" << error.message();
        co_return PullPageResponse::error(errorMessageOf(error));
    } catch (const std::exception& e) {
        qDebug().noquote() << "BrixSyncApi: Pull error -" << exceptionText(e);
        co_return PullPageResponse::error(exceptionText(e));
    }
}

QCoro::Task<bool> BrixSyncApi::isOnline()
{
    std::shared_ptr<BrixApi> api;
    try {
        api = client();
    } catch (const std::exception& e) {
        qDebug().noquote() << "BrixSyncApi: Offline -" << exceptionText(e);
        co_return false;
    }
    auto probe = std::make_shared<OnlineProbe>();
    // Started before the request, so the limit covers all of it. The callback captures only the
    // probe and therefore does not depend on this object.
    const auto limit = m_timers.singleShot(onlineCheckLimit, [probe] {
        if (!probe->done)
            qDebug().noquote() << "BrixSyncApi: Offline -" << SyncTimeoutException().what();
        probe->finish(false);
    });
    async::detach(checkServer(std::move(api), probe), QStringLiteral("BrixSyncApi server check"));
    OnlineProbeAwaiter awaiter{probe};
    const bool online = co_await awaiter;
    co_return online;
}

}  // namespace brix
