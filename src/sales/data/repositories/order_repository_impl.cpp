/*
 * Carries out the checkout's order operations through the remote data source, whose exceptions
 * pass through to the caller. Creating, updating, deleting, merging and listing hand over their
 * arguments and return the reply, if any, unchanged. The detail reads do more: they put the
 * requested id on the reply, and the table read first searches for the order to fetch. The object
 * holds only the shared data source.
 */
#include "sales/data/repositories/order_repository_impl.h"

#include "core/exceptions/app_exception.h"
#include "sales/data/open_order_rows.h"

namespace brix {

namespace {

// The detail reply may carry another id than the one asked for; the caller's wins.
Json withOrderId(Json order, const QString& orderId)
{
    // Adds the key when the reply lacks it and replaces it otherwise.
    order["order_id"] = toStd(orderId);
    return order;
}

}  // namespace

OrderRepositoryImpl::OrderRepositoryImpl(std::shared_ptr<OrderRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

QCoro::Task<std::optional<CreateOrderResult>> OrderRepositoryImpl::createOrder(QString accountKey, Json body)
{
    auto create = m_remote->createOrder(std::move(accountKey), std::move(body));
    co_return co_await create;
}

QCoro::Task<> OrderRepositoryImpl::updateOrder(QString accountKey, qint64 locationId, QString orderId, Json body)
{
    auto update = m_remote->updateOrder(std::move(accountKey), locationId, std::move(orderId), std::move(body));
    co_await update;
}

QCoro::Task<std::optional<Json>> OrderRepositoryImpl::getOrderWithDetails(QString accountKey, qint64 locationId,
                                                                          QString orderId)
{
    // The id is copied, not moved, because it is needed again after the await to mark the reply. A
    // missing order is an ordinary empty answer here, unlike in the table read below.
    auto get = m_remote->getOrder(std::move(accountKey), locationId, orderId);
    std::optional<Json> order = co_await get;
    if (!order)
        co_return std::nullopt;
    co_return withOrderId(std::move(*order), orderId);
}

QCoro::Task<std::optional<Json>> OrderRepositoryImpl::getPendingOrderWithDetailsForTable(QString accountKey,
                                                                                         qint64 locationId,
                                                                                         QString tableId,
                                                                                         QStringList passOver)
{
    // The repository can go (a store switch, a sign-out) while the search is out: what the
    // second step needs is held here, never read through `this` after a suspension.
    const std::shared_ptr<OrderRemoteDataSource> remote = m_remote;
    // The account key is copied here because the second request still needs it; that one may move
    // it.
    auto search = remote->searchPendingOrders(accountKey, locationId, tableId);
    const QList<Json> rows = co_await search;
    // A paid order the back office still holds sits beside the table's new order.
    const QString orderId = tableOpenOrderId(rows, tableId, passOver);
    // An empty id means the table has no open order left once `passOver` is applied, so no detail
    // is requested.
    if (orderId.isEmpty())
        co_return std::nullopt;
    auto get = remote->getOrder(std::move(accountKey), locationId, orderId);
    std::optional<Json> order = co_await get;
    // The search has just named this order, so a missing detail is raised as a failure. Returning
    // none would tell the caller that the table has no open order.
    if (!order)
        throw ServerException(QStringLiteral("Không tải được đơn đang mở của bàn"));
    co_return withOrderId(std::move(*order), orderId);
}

QCoro::Task<QList<Json>> OrderRepositoryImpl::getPendingOrders(QString accountKey, qint64 locationId)
{
    // Names no table, and returns the rows as they come, without fetching details.
    auto search = m_remote->searchPendingOrders(std::move(accountKey), locationId);
    co_return co_await search;
}

QCoro::Task<> OrderRepositoryImpl::deleteOrder(QString accountKey, qint64 locationId, QString orderId)
{
    auto remove = m_remote->deleteOrder(std::move(accountKey), locationId, std::move(orderId));
    co_await remove;
}

QCoro::Task<> OrderRepositoryImpl::deletePaidOrder(QString accountKey, qint64 locationId, QString orderId)
{
    auto remove = m_remote->deletePaidOrder(std::move(accountKey), locationId, std::move(orderId));
    co_await remove;
}

QCoro::Task<Json> OrderRepositoryImpl::mergeTableOrders(QString accountKey, qint64 locationId,
                                                        QStringList sourceOrderIds, QString targetOrderId)
{
    auto merge = m_remote->mergeTableOrders(std::move(accountKey), locationId, std::move(sourceOrderIds),
                                            std::move(targetOrderId));
    co_return co_await merge;
}

}  // namespace brix
