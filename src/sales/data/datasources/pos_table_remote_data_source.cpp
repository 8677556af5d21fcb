/*
 * Reads the floor plan, favourites and discounts of a store and sends the changes to its areas and
 * tables. The five list reads differ only in path, record type and sorting; they share
 * fetchPosList, which sends the request, applies the caller's failure mode and builds the records.
 * A change starts as an AreaTableWrite, becomes an HTTP request in areaTableHttpRequest, is sent
 * by write, and its reply is reduced to a refusal or nothing. The client is looked up by account
 * key for each call, so the data source keeps no state besides the registry.
 */
#include "sales/data/datasources/pos_table_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "sales/data/pos_record_readers.h"
#include "sales/data/pos_selling_bodies.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"
#include "platform/network/http_error.h"

#include <algorithm>

namespace brix {

namespace {

// The records of a list reply's object rows. The reply is used up: each row is freed once
// read, so that a long list is never held both parsed and as records.
template <class Record>
QList<Record> posRecordsOf(Json body)
{
    QList<Record> records;
    if (!body.is_object())
        return records;
    const auto data = body.find("data");
    if (data == body.end() || !data->is_array())
        return records;
    // Reserves for the whole array so that the list does not regrow while reading; squeeze gives
    // back what skipped rows left unused.
    records.reserve(qsizetype(data->size()));
    for (Json& row : *data) {
        if (row.is_object())
            records.append(readPosRecord<Record>(row));
        // Assigning a null value releases the row's content at once, whether or not it became a
        // record. The array keeps its length, so the loop's iterators stay valid.
        row = Json();
    }
    records.squeeze();
    return records;
}

template <class Record>
void sortPosRecordsByPosition(QList<Record>& records)
{
    // Stable, so records that share a position keep the server's order: positions 2, 1, 1 become
    // the two 1s as they came, then the 2.
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.position < b.position; });
}

// What a list request asks: the area search posts its filter, the other lists are plain reads.
struct PosListRequest {
    // Used as it stands, so ids in it must already be encoded.
    QString path;
    bool post = false;
    QString operation;  // leads the message of a failure
};

// One list request of the selling scope.
template <class Record, bool sorted>
QCoro::Task<QList<Record>> fetchPosList(std::shared_ptr<BrixApi> client, PosScopeSession scope, PosListRequest list,
                                        PosListFailure onFailure)
{
    // These two outlive the try block, while each HttpResponse ends with its branch: only the
    // parsed data is carried on to the building step. The function's parameters are taken by value
    // because a coroutine may resume after the caller's own variables are gone.
    Json body;
    bool large = false;
    try {
        if (list.post) {
            Json request = posScopeIdentifiers(scope);
            request["params"] = Json{{"filter", {{"disp_status", {{"equal", "1"}}}}}, {"sort", {{"position", "asc"}}}};
            auto reply = client->post(list.path, HttpBody{std::move(request)});
            HttpResponse answer = co_await reply;
            // Only heldError checks the reply. With emptyList an answer of another shape goes on
            // to posRecordsOf, which makes an empty list of it.
            if (onFailure == PosListFailure::heldError)
                ensureReadableReply(answer);
            large = answer.rawBody.size() >= offThreadDecodeBytes;
            body = std::move(answer.data);
        } else {
            auto reply = client->get(list.path, posScopeIdentifiers(scope));
            HttpResponse answer = co_await reply;
            if (onFailure == PosListFailure::heldError)
                ensureReadableReply(answer);
            large = answer.rawBody.size() >= offThreadDecodeBytes;
            body = std::move(answer.data);
        }
    } catch (const HttpError&) {
        // emptyList swallows HttpError alone; an exception of another type leaves this function in
        // both modes.
        if (onFailure == PosListFailure::emptyList)
            co_return QList<Record>();
        // The mapping must happen inside this handler, since std::current_exception returns null
        // once it has ended. The operation is a prefix, which is why the texts passed in end with
        // a colon and a space.
        RemoteErrorOptions options;
        options.operation = list.operation;
        throwRemoteError(std::current_exception(), options);
    }
    // A list of another shape is an answer that could not be read, never an empty list.
    if (onFailure == PosListFailure::heldError && !record_json::member(body, "data").is_array())
        throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
    // Thousands of areas or tables are read off the loop, so that the window keeps answering.
    // The reply goes by pointer: whatever keeps or copies the job never holds a parsed reply
    // (measured: by value, 100,000 areas peaked 50 MB higher).
    auto building = async::runOffTheLoopIf(large, [body = std::make_shared<Json>(std::move(body))] {
        // The captured pointer is const but the Json behind it is not, so it can be moved out
        // here. That empties the shared reply: the job can run only once.
        QList<Record> records = posRecordsOf<Record>(std::move(*body));
        // Decided at compile time, so an unsorted record type needs no position field; the
        // discounts are read this way.
        if constexpr (sorted)
            sortPosRecordsByPosition(records);
        return records;
    });
    QList<Record> records = co_await building;
    co_return records;
}

}  // namespace

// Copies the rows and leaves the body intact, unlike posRecordsOf, which consumes it.
QList<Json> posListReplyRows(const Json& body)
{
    QList<Json> rows;
    if (!body.is_object())
        return rows;
    const Json& data = record_json::member(body, "data");
    if (!data.is_array())
        return rows;
    for (const Json& row : data) {
        if (row.is_object())
            rows.append(row);
    }
    return rows;
}

// The factories fill the struct by position: kind, id, name, areaId. The last three are of one
// type, so reordering the fields would mix them up without a compile error.
AreaTableWrite AreaTableWrite::createArea(QString name)
{
    return {AreaTableWriteKind::createArea, {}, std::move(name), {}};
}

// The area's id goes into `id`, not `areaId`, because it is the record being written and ends up
// in the path; `areaId` is only the area a table belongs to.
AreaTableWrite AreaTableWrite::renameArea(QString areaId, QString name)
{
    return {AreaTableWriteKind::renameArea, std::move(areaId), std::move(name), {}};
}

AreaTableWrite AreaTableWrite::deleteArea(QString areaId)
{
    return {AreaTableWriteKind::deleteArea, std::move(areaId), {}, {}};
}

AreaTableWrite AreaTableWrite::createTable(QString name, QString areaId)
{
    return {AreaTableWriteKind::createTable, {}, std::move(name), std::move(areaId)};
}

AreaTableWrite AreaTableWrite::updateTable(QString tableId, QString name, QString areaId)
{
    return {AreaTableWriteKind::updateTable, std::move(tableId), std::move(name), std::move(areaId)};
}

AreaTableWrite AreaTableWrite::deleteTable(QString tableId)
{
    return {AreaTableWriteKind::deleteTable, std::move(tableId), {}, {}};
}

// Maps a write to its method, path and payload. For example, updateTable("7", "T1", "3") becomes a
// PUT to "/api/table/7" whose body has "table_name" "T1" and "area_id" "3", followed by the
// store's scope.
AreaTableHttpRequest areaTableHttpRequest(const AreaTableWrite& write, const PosScopeSession& context)
{
    using K = AreaTableWriteKind;
    const bool isArea = write.kind == K::createArea || write.kind == K::renameArea || write.kind == K::deleteArea;
    const QString base = isArea ? QStringLiteral("/api/area") : QStringLiteral("/api/table");
    AreaTableHttpRequest request;
    // Deletes return before a body is set, while the other kinds always set one. The sending code
    // relies on this when it dereferences the body for POST and PUT.
    if (write.kind == K::deleteArea || write.kind == K::deleteTable) {
        request.method = "DELETE";
        request.path = base + QLatin1Char('/') + encodePathSegment(write.id);
        request.query = posScopeIdentifiers(context);
        return request;
    }
    const bool creates = write.kind == K::createArea || write.kind == K::createTable;
    request.method = creates ? "POST" : "PUT";
    // A create has no id yet, so it goes to the bare collection path and write.id is ignored.
    request.path = creates ? base : base + QLatin1Char('/') + encodePathSegment(write.id);
    Json body = Json::object();
    if (isArea) {
        body["area_name"] = write.name.toStdString();
    } else {
        body["table_name"] = write.name.toStdString();
        body["area_id"] = write.areaId.toStdString();
    }
    body["accountId"] = posScopeAccountIdJson(context);
    body["locationId"] = context.locationId;
    request.body = std::move(body);
    return request;
}

// Has three outcomes: nothing when the body is no refusal, a refusal without a message, and a
// refusal with one.
std::optional<AreaTableRefusal> areaTableRefusalOf(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    const Json& success = record_json::member(body, "success");
    // Only the boolean false refuses. A missing "success", the number 0 or the text "false" is not
    // taken as a refusal.
    if (!success.is_boolean() || success.get<bool>())
        return std::nullopt;
    const Json& message = record_json::member(body, "message");
    if (message.is_null())
        return AreaTableRefusal{};
    return AreaTableRefusal{record_json::valueText(message)};
}

std::optional<AreaTableRefusal> areaTableWriteRefusal(const HttpResponse& reply)
{
    const std::optional<QString> refused = writeRefusal(reply, QString());
    if (!refused)
        return std::nullopt;
    // An empty text still means refused, only without a message. It must not be folded into the
    // case above, or the refusal would be reported as a completed write.
    if (refused->isEmpty())
        return AreaTableRefusal{};
    return AreaTableRefusal{*refused};
}

PosTableRemoteDataSource::PosTableRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

// Not a coroutine, like the other four fetches: clientFor runs during the call itself, outside the
// try block of fetchPosList. What it throws therefore comes straight out of the call, even with
// emptyList. The `true` asks for sorting by position, and the one in the braces makes this the
// list that is posted with a filter.
QCoro::Task<QList<PosArea>> PosTableRemoteDataSource::fetchAreas(PosScopeSession scope, PosListFailure onFailure)
{
    return fetchPosList<PosArea, true>(
        m_registry->clientFor(scope.accountKey), scope,
        {QStringLiteral("/api/area/search"), true, QStringLiteral("Failed to load areas: ")}, onFailure);
}

QCoro::Task<QList<PosTable>> PosTableRemoteDataSource::fetchTables(PosScopeSession scope, QString areaId,
                                                                   PosListFailure onFailure)
{
    // The id is encoded as a single path segment, so a slash inside it cannot change which
    // resource is asked for.
    return fetchPosList<PosTable, true>(
        m_registry->clientFor(scope.accountKey), scope,
        {QStringLiteral("/api/area/") + encodePathSegment(areaId) + QStringLiteral("/tables"), false,
         QStringLiteral("Failed to load tables: ")},
        onFailure);
}

QCoro::Task<QList<PosFavourite>> PosTableRemoteDataSource::fetchFavourites(PosScopeSession scope,
                                                                           PosListFailure onFailure)
{
    return fetchPosList<PosFavourite, true>(
        m_registry->clientFor(scope.accountKey), scope,
        {QStringLiteral("/api/favourite"), false, QStringLiteral("Failed to load favourite menus: ")}, onFailure);
}

QCoro::Task<QList<PosFavouriteItem>> PosTableRemoteDataSource::fetchFavouriteItems(PosScopeSession scope,
                                                                                   QString favouriteId,
                                                                                   PosListFailure onFailure)
{
    return fetchPosList<PosFavouriteItem, true>(
        m_registry->clientFor(scope.accountKey), scope,
        {QStringLiteral("/api/favourite/") + encodePathSegment(favouriteId) + QStringLiteral("/items"), false,
         QStringLiteral("Failed to load favourite menu items: ")},
        onFailure);
}

QCoro::Task<QList<PosDiscount>> PosTableRemoteDataSource::fetchActiveDiscounts(PosScopeSession scope,
                                                                               PosListFailure onFailure)
{
    return fetchPosList<PosDiscount, false>(
        m_registry->clientFor(scope.accountKey), scope,
        {QStringLiteral("/api/discount/active"), false, QStringLiteral("Failed to load discounts: ")}, onFailure);
}

QCoro::Task<std::optional<AreaTableRefusal>> PosTableRemoteDataSource::write(PosScopeSession scope,
                                                                             AreaTableWrite write)
{
    // The request and the client are locals of the coroutine, so both last while the reply is
    // awaited, even if the registry lets go of the client meanwhile. The registry member is not
    // used after the first await.
    const AreaTableHttpRequest request = areaTableHttpRequest(write, scope);
    const std::shared_ptr<BrixApi> client = m_registry->clientFor(scope.accountKey);
    HttpResponse reply;
    if (request.method == "DELETE") {
        auto sending = client->deleteResource(request.path, request.query);
        reply = co_await sending;
    } else if (request.method == "POST") {
        // The body is copied into the HttpBody, since the request is const.
        auto sending = client->post(request.path, HttpBody(*request.body));
        reply = co_await sending;
    } else {
        auto sending = client->put(request.path, HttpBody(*request.body));
        reply = co_await sending;
    }
    co_return areaTableWriteRefusal(reply);
}

const Provider<std::shared_ptr<PosTableRemoteDataSource>> posTableRemoteDataSourceProvider{
    QStringLiteral("posTableRemoteDataSourceProvider"), [](Ref& ref) {
        // Replacing the data source when the registry changes loses nothing, because the registry
        // is its only member.
        return std::make_shared<PosTableRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

}  // namespace brix
