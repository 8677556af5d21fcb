#pragma once

#include "sales/domain/models/sales_order_results.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

// The server sales orders the selling screen saves, reloads, deletes and merges. Orders
// stay the back office's JSON maps.
class OrderRepository {
public:
    virtual ~OrderRepository() = default;

    virtual QCoro::Task<std::optional<CreateOrderResult>> createOrder(QString accountKey, Json body) = 0;
    virtual QCoro::Task<> updateOrder(QString accountKey, qint64 locationId, QString orderId, Json body) = 0;
    // The order with "order_id" set to the id asked for; nothing when the server has none.
    virtual QCoro::Task<std::optional<Json>> getOrderWithDetails(QString accountKey, qint64 locationId,
                                                                 QString orderId) = 0;
    // The first open order of the table, in full, passing over the orders named in
    // `passOver` (paid here, not deleted on the server yet); nothing when none is left.
    // A row or an order that cannot be read fails: the table is not known to be free.
    virtual QCoro::Task<std::optional<Json>> getPendingOrderWithDetailsForTable(QString accountKey,
                                                                                qint64 locationId,
                                                                                QString tableId,
                                                                                QStringList passOver = {}) = 0;
    // Every open order row of the store.
    virtual QCoro::Task<QList<Json>> getPendingOrders(QString accountKey, qint64 locationId) = 0;
    virtual QCoro::Task<> deleteOrder(QString accountKey, qint64 locationId, QString orderId) = 0;
    // A paid order's deletion: done only on the back office's word (an empty answer throws);
    // NotFoundException when its own envelope says it has no such order.
    virtual QCoro::Task<> deletePaidOrder(QString accountKey, qint64 locationId, QString orderId) = 0;
    virtual QCoro::Task<Json> mergeTableOrders(QString accountKey, qint64 locationId, QStringList sourceOrderIds,
                                               QString targetOrderId) = 0;
};

}  // namespace brix
