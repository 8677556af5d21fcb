#pragma once

// The six writes of the store's floor plan (areas and their tables), shared by the areas
// pages, the tables pages and the table layout page: how a page sends one through the
// PosTableRemoteDataSource (where each request is written), tells success from failure, and
// the text it shows for a failure.

#include "sales/data/datasources/pos_table_remote_data_source.h"
#include "sales/state/providers/pos_session_scope.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace brix {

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
// shows "Không lưu được: " (a deletion's "Lỗi: ") and its message, and true means done (the page then invalidates what the
// write changed). Any other failure clears the busy mark and goes on to the caller.
QCoro::Task<bool> sendAreaTableWrite(ProviderContainer& container, AreaTableWrite write, AreaTableWriteHooks hooks);

}  // namespace brix
