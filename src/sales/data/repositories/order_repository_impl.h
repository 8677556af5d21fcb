/*
 * Declares an order repository that works on one shared OrderRemoteDataSource and offers its
 * operations as QCoro tasks, whose results are obtained with co_await. The texts and JSON bodies
 * are taken by value, so a task can own them while it is suspended.
 */
#pragma once

#include "sales/data/datasources/order_remote_data_source.h"
#include "sales/domain/repositories/order_repository.h"

#include <memory>

namespace brix {

// The server sales orders through the order data source.
class OrderRepositoryImpl : public OrderRepository {
public:
    explicit OrderRepositoryImpl(std::shared_ptr<OrderRemoteDataSource> remote);

    // An empty optional is a possible outcome apart from an exception, so test the result before
    // reading it.
    QCoro::Task<std::optional<CreateOrderResult>> createOrder(QString accountKey, Json body) override;
    QCoro::Task<> updateOrder(QString accountKey, qint64 locationId, QString orderId, Json body) override;
    QCoro::Task<std::optional<Json>> getOrderWithDetails(QString accountKey, qint64 locationId,
                                                         QString orderId) override;
    // The default of a virtual call comes from the static type it is made through, so this default
    // has to agree with the interface's.
    QCoro::Task<std::optional<Json>> getPendingOrderWithDetailsForTable(QString accountKey, qint64 locationId,
                                                                        QString tableId,
                                                                        QStringList passOver = {}) override;
    QCoro::Task<QList<Json>> getPendingOrders(QString accountKey, qint64 locationId) override;
    QCoro::Task<> deleteOrder(QString accountKey, qint64 locationId, QString orderId) override;
    QCoro::Task<> deletePaidOrder(QString accountKey, qint64 locationId, QString orderId) override;
    QCoro::Task<Json> mergeTableOrders(QString accountKey, qint64 locationId, QStringList sourceOrderIds,
                                       QString targetOrderId) override;

    // Returns a reference to the member; copy the pointer if it must outlive this repository.
    const std::shared_ptr<OrderRemoteDataSource>& remote() const { return m_remote; }

private:
    std::shared_ptr<OrderRemoteDataSource> m_remote;
};

}  // namespace brix
