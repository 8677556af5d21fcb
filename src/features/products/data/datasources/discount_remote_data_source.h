#pragma once

#include "features/products/data/models/discount_records.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brix {

class ApiClientRegistry;

// The back-office client of the catalogue discounts, on the account-keyed clients. Keeps
// no state. Failures: transport and HTTP failures become the AppException family (404
// "Not found"); the writes report a refused answer as a StateError with the server's
// message or their fixed code, and any answer but the acknowledgement as the unreadable
// answer (ensureWriteAcknowledged); anything else becomes a ServerException led by the
// operation's name.
class DiscountRemoteDataSource {
public:
    explicit DiscountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // Newest first, at most 500; a refused or unreadable answer gives no rows and 0.
    QCoro::Task<DiscountSearchResult> searchDiscounts(QString accountKey, qint64 accountId, qint64 locationId,
                                                      QString searchText);
    QCoro::Task<DiscountDetail> getDiscount(QString accountKey, QString discountId, qint64 locationId);
    // `type` is "PERCENT" or "AMOUNT".
    QCoro::Task<> createDiscount(QString accountKey, qint64 accountId, qint64 locationId, QString name,
                                 QString type, double value);
    QCoro::Task<> updateDiscount(QString accountKey, QString discountId, qint64 locationId, QString name,
                                 QString type, double value);
    QCoro::Task<> deleteDiscount(QString accountKey, QString discountId, qint64 locationId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
