#pragma once

// The store's floor plan and selling lists on the back office: the areas, their tables, the
// favourite menus and their items and the active discounts as the selling screens read
// them, and the six writes of the floor plan the settings pages send. Every request carries
// the store's scope ("accountId", "locationId").

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_favourite.h"
#include "sales/state/models/pos_table.h"
#include "sales/state/providers/pos_session_scope.h"
#include "platform/json/json.h"
#include "platform/network/http_response.h"
#include "platform/state/state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class ApiClientRegistry;

// How a list read answers a failed request: an empty list, or the failure (a transport or
// status failure as a remote error led by the list's operation, a reply without a "data"
// array as an unreadable answer).
enum class PosListFailure { emptyList, heldError };

// The object elements of a list reply's "data" array; nothing for any other shape.
QList<Json> posListReplyRows(const Json& body);

enum class AreaTableWriteKind { createArea, renameArea, deleteArea, createTable, updateTable, deleteTable };

// What a page wants written: `id` for the renames, updates and deletes, `name` (already
// trimmed, never empty) for the creates, renames and updates, `areaId` for the tables.
struct AreaTableWrite {
    AreaTableWriteKind kind = AreaTableWriteKind::createArea;
    QString id;
    QString name;
    QString areaId;

    static AreaTableWrite createArea(QString name);
    static AreaTableWrite renameArea(QString areaId, QString name);
    static AreaTableWrite deleteArea(QString areaId);
    static AreaTableWrite createTable(QString name, QString areaId);
    static AreaTableWrite updateTable(QString tableId, QString name, QString areaId);
    static AreaTableWrite deleteTable(QString tableId);
};

// The HTTP request of a write in a store: POST / PUT with a JSON body whose keys are in the
// wire order ("area_name" or "table_name", "area_id", "accountId", "locationId"), or DELETE
// with "accountId" and "locationId" as the query and no body. Ids in paths are encoded.
struct AreaTableHttpRequest {
    QByteArray method;
    QString path;
    std::optional<Json> body;
    Json query = Json::object();
};
AreaTableHttpRequest areaTableHttpRequest(const AreaTableWrite& write, const PosScopeSession& context);

// A write the back office answered with a 2xx reply whose body is a JSON object with
// "success" exactly false; `message` is its "message" as text, none when null or absent.
struct AreaTableRefusal {
    std::optional<QString> message;
};
std::optional<AreaTableRefusal> areaTableRefusalOf(const Json& body);
// The answer to a write as ensureWriteAcknowledged reads it: none when the back office
// acknowledged it, its refusal (the message it gave, if any) for "success" false; any other
// answer throws the unreadable answer (ServerException kUnreadableReplyMessage).
std::optional<AreaTableRefusal> areaTableWriteRefusal(const HttpResponse& reply);

class PosTableRemoteDataSource {
public:
    explicit PosTableRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // Each list in position order (the discounts in the server's order). A long reply is
    // read into records off the event loop.
    QCoro::Task<QList<PosArea>> fetchAreas(PosScopeSession scope, PosListFailure onFailure);
    QCoro::Task<QList<PosTable>> fetchTables(PosScopeSession scope, QString areaId, PosListFailure onFailure);
    QCoro::Task<QList<PosFavourite>> fetchFavourites(PosScopeSession scope, PosListFailure onFailure);
    QCoro::Task<QList<PosFavouriteItem>> fetchFavouriteItems(PosScopeSession scope, QString favouriteId,
                                                             PosListFailure onFailure);
    QCoro::Task<QList<PosDiscount>> fetchActiveDiscounts(PosScopeSession scope, PosListFailure onFailure);

    // Sends one write: its refusal, none when done. A failed request (HttpError) is not caught.
    QCoro::Task<std::optional<AreaTableRefusal>> write(PosScopeSession scope, AreaTableWrite write);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

// A new data source around the registry whenever the registry changes.
extern const Provider<std::shared_ptr<PosTableRemoteDataSource>> posTableRemoteDataSourceProvider;

}  // namespace brix
