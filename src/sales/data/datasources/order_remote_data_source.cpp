/*
 * Carries the order requests to the back office: create, update, read, delete, search and merge.
 * The methods that send a request take the account's client from the registry, await the reply and
 * check its JSON envelope, because a reply that arrives normally can still hold a refusal.
 * Whatever is thrown on the way passes through handleDioError, which turns HTTP errors into the
 * app's exceptions and lets others through. Two answers get stricter reading, since a mistake
 * there would mislead the till: the deletion of a paid order and the list of pending orders.
 */
#include "sales/data/datasources/order_remote_data_source.h"

#include "core/network/remote_error_mapper.h"

#include "core/exceptions/app_exception.h"
#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/brix_api.h"
#include "core/network/path_segment.h"
#include "core/utils/date_formatter.h"
#include "platform/network/http_error.h"

#include <QRegularExpression>

namespace brix {

namespace {

using record_json::member;

QString orderPath(const QString& orderId)
{
    return QStringLiteral("/api/order/") + encodePathSegment(orderId);
}

Json accountQuery(const QString& accountKey, qint64 locationId)
{
    return Json{{"accountId", toStd(accountKey)}, {"locationId", locationId}};
}

// The first of the keys present with a non-null value, as text.
std::optional<QString> firstText(const Json& body, std::initializer_list<const char*> keys)
{
    // Only null and missing keys are passed over. An empty text counts as found, so callers that
    // need a real value test for emptiness themselves.
    for (const char* key : keys) {
        const Json& value = member(body, key);
        if (!value.is_null())
            return record_json::valueText(value);
    }
    return std::nullopt;
}

// A refusal's own words: its "message", else its "data", as text; else the code, which the
// screens say in their own words.
QString refusalWords(const Json& body, const char* fallback)
{
    return firstText(body, {"message", "data"}).value_or(QString::fromUtf8(fallback));
}

// Whether the back office's words say that the order itself is missing ("Không tìm thấy
// đơn hàng", "Đơn hàng DH.1.2 không tồn tại", "Order 12 not found"). Another record missing
// ("Cửa hàng không tồn tại", "Location not found") says nothing of the order.
bool wordsSayOrderMissing(const QString& message)
{
    // The patterns are written in lower case and use \p{L} at the edges, so that "order" inside a
    // longer word, as in "reorder", does not count, accented letters included.
    const auto pattern = [](const char* text) {
        return QRegularExpression(QString::fromUtf8(text), QRegularExpression::UseUnicodePropertiesOption);
    };
    // The order named, perhaps with its id or code, then missing.
    static const QRegularExpression orderThenMissing = pattern(
        R"((?:^|[^\p{L}])(?:đơn hàng|đơn|sales order|order)(?:\s+(?:with\s+)?(?:id|mã|số|code|no\.?))?)"
        R"((?:\s*[#:]?\s*["'“]?[^\s"'”]*\d[^\s"'”]*["'”]?)?)"
        R"(\s+(?:(?:is|was|has been|đã)\s+)?)"
        R"((?:không tồn tại|không còn tồn tại|không tìm thấy|not found|does not exist|doesn't exist|not exist|no longer exists))");
    // Missing, then the order named.
    static const QRegularExpression missingThenOrder = pattern(
        R"((?:không tìm thấy|không tồn tại|no such|cannot find|could not find)\s+(?:the\s+)?(?:đơn hàng|sales order|order)(?:$|[^\p{L}]))");
    // Brings the message to the form the patterns expect: accents composed into single characters,
    // then lower case. "Order 12 not found" matches as "order", an id holding a digit, then "not
    // found". "Order line not found" does not, because "line" has no digit and so cannot stand as
    // the id.
    const QString words = message.normalized(QString::NormalizationForm_C).toLower();
    return orderThenMissing.match(words).hasMatch() || missingThenOrder.match(words).hasMatch();
}

// The back office's own envelope ("success" the boolean false) saying that it has no such
// order: a 404 from it, or a 2xx, whose message says the order is missing. A page, an empty
// answer, another shape (a proxy's, a gateway's) or another record's absence (the store's)
// says nothing of the order.
bool saysOrderMissing(const HttpResponse& reply)
{
    const Json& body = reply.data;
    // The comparison is strict: the text "false" or the number 0 is not the boolean and does not
    // count.
    if (!body.is_object() || member(body, "success") != Json(false))
        return false;
    if (reply.statusCode != 404 && (reply.statusCode < 200 || reply.statusCode > 299))
        return false;
    return wordsSayOrderMissing(firstText(body, {"message", "error"}).value_or(QString()));
}

// The failure of a paid order's deletion: NotFoundException when the back office says the
// order is not there (gone already), else the failure as it is.
std::exception_ptr paidDeletionFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& httpError) {
        // Without a response, as when the connection fails, nothing is known about the order, so
        // the error stays what it was.
        if (httpError.response() && saysOrderMissing(*httpError.response()))
            return std::make_exception_ptr(NotFoundException(
                firstText(httpError.response()->data, {"message", "error"}).value_or(QStringLiteral("Not found"))));
    } catch (...) {
    }
    return error;
}

// A get reply: the order, or nothing when the back office says it has none ("data" null).
// A refusal or an answer of another shape says nothing about the order: it fails.
std::optional<Json> orderOfGetReply(const Json& body)
{
    const Json& success = member(body, "success");
    if (success == Json(false))
        throw ServerException(refusalWords(body, "get_order_failed"));
    const Json& data = member(body, "data");
    if (success == Json(true)) {
        if (data.is_object())
            return data;
        // A missing key and an explicit null look alike through member, so contains tells them
        // apart: {"success": true, "data": null} means no such order, while {"success": true}
        // alone falls through to the unreadable answer.
        if (data.is_null() && body.contains("data"))
            return std::nullopt;
    }
    throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
}

// Reads a number, or a text such as " 1500.5 ", as an amount. Anything else gives 0, "1,5"
// included, so a caller that must tell 0 from an unreadable value needs a separate test.
double lenientAmount(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double number = toQString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? number : 0;
    }
    return 0;
}

// The object elements of "data", or of "data"."data"; other elements are dropped.
QList<Json> orderRows(const Json& body)
{
    const Json& list = recordListOf(body);
    QList<Json> rows;
    for (const Json& row : list) {
        if (row.is_object())
            rows.append(row);
    }
    return rows;
}

}  // namespace

OrderRemoteDataSource::OrderRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

// Rethrows the stored exception only to sort it by type, and returns the replacement instead of
// throwing it. Call it before an HttpError leaves this class; an exception of another type comes
// back as it is, so the ServerException and NotFoundException raised here keep their type and
// message.
std::exception_ptr OrderRemoteDataSource::handleDioError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& httpError) {
        // No response means that the failure lies in the transport, so the kind of error decides.
        // With a response, the body's own words and the status code are used further down.
        if (!httpError.response()) {
            // A late answer or one too large to read is no missing connection.
            switch (httpError.kind()) {
            case HttpErrorKind::ConnectTimeout:
            case HttpErrorKind::ReceiveTimeout:
                return std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout")));
            case HttpErrorKind::ResponseTooLarge:
                return std::make_exception_ptr(ServerException(QStringLiteral("Response too large")));
            default:
                break;
            }
            // The remaining kinds count as a connection problem, worded by the error itself when
            // it has a message.
            return std::make_exception_ptr(NetworkException(
                httpError.message().isEmpty() ? QStringLiteral("Network error") : httpError.message()));
        }
        const HttpResponse& reply = *httpError.response();
        QString message = QStringLiteral("Server error");
        // An object without any of the three keys, or a body that is neither object nor text,
        // leaves "Server error" in place.
        if (reply.data.is_object())
            message = firstText(reply.data, {"message", "error", "data"}).value_or(message);
        else if (reply.data.is_string())
            message = toQString(reply.data.get<std::string>());
        return std::make_exception_ptr(ServerException(message, reply.statusCode));
    } catch (...) {
        return std::current_exception();
    }
}

QCoro::Task<std::optional<CreateOrderResult>> OrderRemoteDataSource::createOrder(QString accountKey, Json body)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->post(QStringLiteral("/api/order"), HttpBody{std::move(body)});
        const HttpResponse reply = co_await request;
        ensureWriteAcknowledged(reply, refusalWords(reply.data, "create_order_failed"));
        const Json& data = member(reply.data, "data");
        // From here on the order has been acknowledged, so an empty result means "created, but the
        // id is not known", not a failure. A caller should not take it as a reason to create the
        // order again.
        if (!data.is_object())
            co_return std::nullopt;
        const std::optional<QString> orderId = firstText(data, {"order_id", "orderId"});
        if (!orderId || orderId->isEmpty())
            co_return std::nullopt;
        std::optional<QString> orderCode = firstText(data, {"order_code"});
        // An empty code is turned into no code, so callers have one case to test.
        if (orderCode && orderCode->isEmpty())
            orderCode.reset();
        co_return CreateOrderResult{*orderId, orderCode};
    } catch (...) {
        std::rethrow_exception(handleDioError(std::current_exception()));
    }
}

QCoro::Task<> OrderRemoteDataSource::updateOrder(QString accountKey, qint64 locationId, QString orderId, Json body)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->put(orderPath(orderId), HttpBody{std::move(body)}, accountQuery(accountKey, locationId));
        const HttpResponse reply = co_await request;
        // The fallback words are worked out from the body first: its "message", else its "data",
        // else the code "update_order_failed".
        ensureWriteAcknowledged(reply, refusalWords(reply.data, "update_order_failed"));
    } catch (...) {
        std::rethrow_exception(handleDioError(std::current_exception()));
    }
}

QCoro::Task<std::optional<Json>> OrderRemoteDataSource::getOrder(QString accountKey, qint64 locationId,
                                                                 QString orderId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(orderPath(orderId), accountQuery(accountKey, locationId));
        const HttpResponse reply = co_await request;
        // An empty result means that the back office said it has no such order; every doubtful
        // answer throws instead.
        co_return orderOfGetReply(reply.data);
    } catch (...) {
        std::rethrow_exception(handleDioError(std::current_exception()));
    }
}

QCoro::Task<> OrderRemoteDataSource::deleteOrder(QString accountKey, qint64 locationId, QString orderId)
{
    auto removing = removeOrder(std::move(accountKey), locationId, std::move(orderId), false);
    co_await removing;
}

QCoro::Task<> OrderRemoteDataSource::deletePaidOrder(QString accountKey, qint64 locationId, QString orderId)
{
    auto removing = removeOrder(std::move(accountKey), locationId, std::move(orderId), true);
    co_await removing;
}

// Shared by both deletions. With onlyOnItsWord set, as for a paid order, the caller learns of a
// missing order as NotFoundException, and a blank answer does not pass as a deletion.
QCoro::Task<> OrderRemoteDataSource::removeOrder(QString accountKey, qint64 locationId, QString orderId,
                                                 bool onlyOnItsWord)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->deleteResource(orderPath(orderId), accountQuery(accountKey, locationId));
        const HttpResponse reply = co_await request;
        if (onlyOnItsWord) {
            // Asked before the general acknowledgement check, so that an order already gone is
            // told apart from other refusals.
            if (saysOrderMissing(reply))
                throw NotFoundException(refusalWords(reply.data, "delete_order_failed"));
            // A 204 has no body by definition, so its emptiness is expected. A blank 200 says
            // nothing about the order and fails.
            if (reply.statusCode != 204 && reply.rawBody.trimmed().isEmpty())
                throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        }
        ensureWriteAcknowledged(reply, refusalWords(reply.data, "delete_order_failed"));
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        // Must run before handleDioError: that turns the HttpError into a ServerException, and the
        // response needed to recognise a missing order would be lost. The NotFoundException made
        // here then passes through unchanged.
        if (onlyOnItsWord)
            error = paidDeletionFailure(error);
        std::rethrow_exception(handleDioError(error));
    }
}

Json OrderRemoteDataSource::searchPendingBody(const QString& accountKey, qint64 locationId,
                                              const std::optional<QString>& tableId)
{
    // A null "ref_transaction_code" marks an order that no invoice has paid yet.
    Json filter = Json::object();
    filter["ref_transaction_code"] = Json{{"equal", nullptr}};
    // No table, or an empty table id, leaves the filter out, so the search covers the whole store.
    if (tableId && !tableId->isEmpty())
        filter["table_id"] = Json{{"equal", toStd(*tableId)}};
    Json params = Json::object();
    params["filter"] = std::move(filter);
    // A single page is requested and no further page is fetched; the parser compares the reply's
    // count with the rows received.
    params["paging"] = Json{{"pageNumber", 1}, {"pageSize", 99999}};
    Json body = Json::object();
    body["params"] = std::move(params);
    body["accountId"] = toStd(accountKey);
    body["locationId"] = locationId;
    return body;
}

QCoro::Task<PendingOrdersSearchResult> OrderRemoteDataSource::searchPendingOrdersFull(
    QString accountKey, qint64 locationId, std::optional<QString> tableId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->post(QStringLiteral("/api/order/search-pending"),
                                    HttpBody{searchPendingBody(accountKey, locationId, tableId)});
        const HttpResponse reply = co_await request;
        // Parsed inside the try block, so the parser's exceptions take the same way out as the
        // transport's.
        co_return parseSearchPendingOrdersResponse(reply.data);
    } catch (...) {
        std::rethrow_exception(handleDioError(std::current_exception()));
    }
}

QCoro::Task<QList<Json>> OrderRemoteDataSource::searchPendingOrders(QString accountKey, qint64 locationId,
                                                                    std::optional<QString> tableId)
{
    auto search = searchPendingOrdersFull(std::move(accountKey), locationId, std::move(tableId));
    PendingOrdersSearchResult result = co_await search;
    // Only the rows are handed on; the count and the totals are dropped, but the checks behind
    // them have already been made.
    co_return result.orders;
}

QCoro::Task<QList<Json>> OrderRemoteDataSource::searchOrders(QString accountKey, qint64 locationId, QDateTime from,
                                                             QDateTime to)
{
    try {
        Json params = Json::object();
        // The bounds go through the start-of-day and end-of-day formatters, so the same date given
        // twice asks for that whole day.
        params["filter"] = Json{{"order_date",
                                 Json{{"greaterEqual", toStd(DateFormatter::toApiDateStartOfDay(from))},
                                      {"lessEqual", toStd(DateFormatter::toApiDateEndOfDay(to))}}}};
        params["paging"] = Json{{"pageNumber", 1}, {"pageSize", 999999}};
        params["sort"] = Json{{"order_date", "desc"}};
        Json body = Json::object();
        body["params"] = std::move(params);
        body["accountId"] = toStd(accountKey);
        body["locationId"] = locationId;
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->post(QStringLiteral("/api/order/search"), HttpBody{std::move(body)});
        const HttpResponse reply = co_await request;
        // Unlike the pending search, this one drops rows that are not objects and does not compare
        // a count.
        co_return orderRows(reply.data);
    } catch (...) {
        std::rethrow_exception(handleDioError(std::current_exception()));
    }
}

QCoro::Task<Json> OrderRemoteDataSource::mergeTableOrders(QString accountKey, qint64 locationId,
                                                          QStringList sourceOrderIds, QString targetOrderId)
{
    try {
        // Started as an array so that an empty list is sent as [] and not as null. Order and
        // duplicates are kept as given.
        Json sources = Json::array();
        for (const QString& id : sourceOrderIds)
            sources.push_back(toStd(id));
        Json body = Json::object();
        body["accountId"] = toStd(accountKey);
        body["locationId"] = locationId;
        body["targetOrderId"] = toStd(targetOrderId);
        body["sourceOrderIds"] = std::move(sources);
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->post(QStringLiteral("/api/order/merge-tables"), HttpBody{std::move(body)});
        const HttpResponse reply = co_await request;
        ensureWriteAcknowledged(reply, QStringLiteral("merge_tables_failed"));
        const Json& data = member(reply.data, "data");
        // The merge has already been acknowledged here, so this error concerns the reply and does
        // not mean that the orders were left unmerged.
        if (!data.is_object())
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        co_return data;
    } catch (...) {
        std::rethrow_exception(handleDioError(std::current_exception()));
    }
}

// Reads the envelope in steps: "success" first, then the rows, the count and the totals. A wrong
// shape in the first three throws before any total is worked out, so the caller gets a full list
// or an error.
PendingOrdersSearchResult OrderRemoteDataSource::parseSearchPendingOrdersResponse(const Json& body)
{
    PendingOrdersSearchResult result;
    // Anything but the back office's envelope listing order objects, all that it counts, is
    // an unreadable answer: read as none, a busy table would be taken for a free one.
    const auto unreadable = [] { return ServerException(QString::fromLatin1(kUnreadableReplyMessage)); };
    if (!body.is_object())
        throw unreadable();
    const Json& success = member(body, "success");
    if (success.is_boolean() && !success.get<bool>())
        throw ServerException(firstText(body, {"message"}).value_or(QStringLiteral("search-pending failed")));
    // A missing "success" is accepted and the rows decide; a value of another type, such as "true"
    // as text, is not.
    if (!success.is_null() && !success.is_boolean())
        throw unreadable();

    for (const Json& row : recordListOf(body)) {
        if (!row.is_object())
            throw unreadable();
        result.orders.append(row);
    }
    // The number of rows stands in when "count" is missing, null or a text that is no whole
    // number.
    result.count = int(result.orders.size());
    const Json& count = member(body, "count");
    if (count.is_number_integer()) {
        result.count = count.get<int>();
    } else if (!count.is_null()) {
        bool ok = false;
        const int parsed = record_json::valueText(count).toInt(&ok);
        if (ok)
            result.count = parsed;
    }
    // Fewer rows than counted means a cut list: a count of 3 with 2 rows throws. A count below the
    // number of rows is accepted and kept.
    if (result.count > result.orders.size())
        throw unreadable();

    const Json& snake = member(body, "sub_totals");
    // Both spellings are understood, and the one with underscores wins when it is not null. The
    // tax amount below follows the same rule.
    const Json& subTotals = snake.is_null() ? member(body, "subTotals") : snake;
    if (subTotals.is_object()) {
        const Json& amount = member(subTotals, "amount");
        const Json& snakeTax = member(subTotals, "tax_amount");
        const Json& tax = snakeTax.is_null() ? member(subTotals, "taxAmount") : snakeTax;
        result.subTotalAmount = lenientAmount(amount);
        result.subTotalTaxAmount = lenientAmount(tax);
        // lenientAmount gives 0 for a figure it cannot read, so this flag lets callers tell that
        // from a true 0.
        result.subTotalsUnreadable = !readsAsFigure(amount) || !readsAsFigure(tax);
    } else {
        // Without a totals object the rows are added up: amounts of 100 and "50" give 150, and an
        // unreadable amount adds 0.
        for (const Json& row : result.orders) {
            result.subTotalAmount += lenientAmount(member(row, "amount"));
            result.subTotalTaxAmount += lenientAmount(member(row, "tax_amount"));
        }
    }
    return result;
}

}  // namespace brix
