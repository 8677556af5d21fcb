#pragma once

// The six writes of the store's floor plan (areas and their tables), shared by the areas
// pages, the tables pages and the table layout page: the request each one sends, how a
// page tells success from failure, and the text it shows for a failure.

#include "sales/state/providers/pos_session_scope.h"
#include "platform/json/json.h"
#include "platform/network/http_response.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace brix {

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

// The request context of the current session; none without a session, an account key or a
// store.
std::optional<PosScopeSession> areaTableRequestContext(ProviderContainer& container);

// The message of a failed request in the shop's words: the back office's own reason for a
// refusal, else the kind of the failure.
QString areaTableFailureMessage(const std::exception_ptr& error);

// A 2xx reply whose body is a JSON object with "success" exactly false is a refusal: the
// text shown for it ("Lỗi: " and its non-null "message", else the generic error text).
// None for any other reply.
std::optional<QString> areaTableRefusalText(const Json& body);

// What a write reports to its page while it runs. Once `owner` is gone nothing is called.
struct AreaTableWriteHooks {
    QPointer<QObject> owner;
    std::function<void(bool)> setBusy;
    std::function<void(const QString&)> showMessage;
};

// Sends one write for a page: without a request context it sends nothing and shows the
// generic error; otherwise the page is busy until the reply, a request error or a refusal
// shows "Lỗi: " and its message, and true means done (the page then invalidates what the
// write changed). Any other failure clears the busy mark and goes on to the caller.
QCoro::Task<bool> sendAreaTableWrite(ProviderContainer& container, AreaTableWrite write, AreaTableWriteHooks hooks);

}  // namespace brix
