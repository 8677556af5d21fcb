#pragma once

#include "sales/domain/models/sales_order_results.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

namespace brix {

class ApiClientRegistry;

// The back office's sales orders of the table POS. Online only: no cache, no retry.
// Every operation sends the account key as "accountId"; the numeric back-office account id
// travels only inside the order bodies the selling screen builds. Failures without a reply
// are NetworkException, every error status (401 and 404 included) ServerException with the
// status; other errors (the registry's missing session among them) pass unchanged.
class OrderRemoteDataSource {
public:
    explicit OrderRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // POST "/api/order" with the body unchanged. Acknowledged as every write
    // (ensureWriteAcknowledged); nothing for an acknowledgement that holds no order id.
    QCoro::Task<std::optional<CreateOrderResult>> createOrder(QString accountKey, Json body);
    // PUT "/api/order/<id>", acknowledged as every write (ensureWriteAcknowledged).
    QCoro::Task<> updateOrder(QString accountKey, qint64 locationId, QString orderId, Json body);
    // GET "/api/order/<id>": "data" when "success" is true and it is an object; nothing when
    // "data" is null (no such order). A refusal or any other answer fails (ServerException).
    QCoro::Task<std::optional<Json>> getOrder(QString accountKey, qint64 locationId, QString orderId);
    // DELETE "/api/order/<id>", acknowledged as every write (an empty body or a 204 too).
    QCoro::Task<> deleteOrder(QString accountKey, qint64 locationId, QString orderId);
    // The same DELETE for a paid order, done only on the back office's word: its envelope
    // with "success" true, or a 204. An empty 200 throws the unreadable answer, as a page
    // does: this device forgets a deleted paid order, which may still be payable elsewhere.
    QCoro::Task<> deletePaidOrder(QString accountKey, qint64 locationId, QString orderId);
    // POST "/api/order/search-pending": the open orders, of one table when `tableId` is
    // given and not empty.
    QCoro::Task<PendingOrdersSearchResult> searchPendingOrdersFull(
        QString accountKey, qint64 locationId, std::optional<QString> tableId = std::nullopt);
    QCoro::Task<QList<Json>> searchPendingOrders(QString accountKey, qint64 locationId,
                                                 std::optional<QString> tableId = std::nullopt);
    // POST "/api/order/search": the orders dated from the start of `from`'s day to the end of
    // `to`'s day, newest first. "success" is not read.
    QCoro::Task<QList<Json>> searchOrders(QString accountKey, qint64 locationId, QDateTime from,
                                          QDateTime to);
    // POST "/api/order/merge-tables", acknowledged as every write: the merged order.
    QCoro::Task<Json> mergeTableOrders(QString accountKey, qint64 locationId,
                                       QStringList sourceOrderIds, QString targetOrderId);

    // Reads a search-pending reply body: the rows of "data" or "data"."data". A body that is
    // not the envelope (an object whose "success", when given, is a boolean), a row that is
    // no object, or fewer rows than its "count" throws the unreadable answer. A sub total that
    // reads as no number is marked (subTotalsUnreadable), not refused: the selling screen
    // reads the open orders without their totals.
    static PendingOrdersSearchResult parseSearchPendingOrdersResponse(const Json& body);
    // The request body of a pending-orders search.
    static Json searchPendingBody(const QString& accountKey, qint64 locationId,
                                  const std::optional<QString>& tableId);
    // The failure an error of the HTTP client becomes; anything else is returned as it is.
    static std::exception_ptr handleDioError(std::exception_ptr error);

private:
    QCoro::Task<> removeOrder(QString accountKey, qint64 locationId, QString orderId, bool onlyOnItsWord);

    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
