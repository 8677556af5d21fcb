#pragma once

// The checkout's reads from the account's offline database. They never raise: a closed
// database or any failure gives the empty answer. They read the database the offline
// module has open, which the repository wrappers make the account's own first.

#include "sales/domain/repositories/customer_repository.h"
#include "sales/domain/repositories/product_repository.h"
#include "sales/domain/repositories/promotion_repository.h"
#include "platform/json/json.h"
#include "platform/time/clock.h"

#include <memory>
#include <optional>

namespace brix {

class OfflineModule;

namespace offline_records {

// "location_id", else "locationId": an integer or decimal text; none for anything else.
std::optional<qint64> extractLocationId(const Json& value);
// A stored object without a location belongs to every store.
bool matchesLocation(const Json& object, qint64 storeId);
// A stored product row (server form, its size rows under "product_unit_products" or
// "productUnitProducts"), else the product's own JSON form; none when neither reads.
std::optional<Product> documentToProduct(const Json& data);
// A stored customer row, else the customer's own JSON form; none when neither reads.
std::optional<Customer> documentToCustomer(const Json& data);
// "disp_status" "1" and today (local date of `now`) within "begin_date".."end_date"; a date
// that does not read leaves the promotion active.
bool isPromotionActive(const Json& promotion, const QDateTime& now);

}  // namespace offline_records

class OfflineProductRepositoryImpl : public ProductRepository {
public:
    // Has the module keep each product's folded names and codes beside it (product_search).
    explicit OfflineProductRepositoryImpl(std::shared_ptr<OfflineModule> offlineModule);

    // Products of the store that the query matches by the product search rule (at most 100).
    QCoro::Task<QList<Product>> searchProducts(QString accountKey, qint64 locationId,
                                               QString query) override;
    // Through the barcode index, else an exact "barcode", "product_code" or "code" among the
    // 1000 most recently updated products of the store (or without a store).
    QCoro::Task<std::optional<Product>> searchProductByCode(QString accountKey, qint64 locationId,
                                                            QString code) override;

private:
    std::shared_ptr<OfflineModule> m_offlineModule;
};

// Customers are not kept per store: the store id is not used.
class OfflineCustomerRepositoryImpl : public CustomerRepository {
public:
    explicit OfflineCustomerRepositoryImpl(std::shared_ptr<OfflineModule> offlineModule);

    // The name-prefix index first; a scan of the 500 most recently updated customers (name
    // or phone containing the query) only when the index gave fewer than 10; at most 100.
    QCoro::Task<QList<Customer>> searchByNameAndPhone(QString accountKey, qint64 locationId,
                                                      QString query) override;
    QCoro::Task<std::optional<Customer>> getDefaultCustomer(QString accountKey,
                                                            qint64 locationId) override;

private:
    std::shared_ptr<OfflineModule> m_offlineModule;
};

class OfflinePromotionRepositoryImpl : public PromotionRepository {
public:
    // The clock gives "today" and must outlive the repository.
    explicit OfflinePromotionRepositoryImpl(std::shared_ptr<OfflineModule> offlineModule,
                                            const Clock& clock = SystemClock::instance());

    // The stored active promotions of the store, newest "reg_dttm" first.
    QCoro::Task<QList<Json>> listActive(QString accountKey, qint64 locationId) override;

private:
    std::shared_ptr<OfflineModule> m_offlineModule;
    const Clock& m_clock;
};

}  // namespace brix
