/*
 * Declares three wrappers that implement the same interfaces as the repositories they hold, so a
 * caller can be given a wrapper in place of either. Each wrapper owns a RepositoryChoice, which
 * keeps the online and offline repository with the switch and answers which of them serves an
 * account.
 */
#pragma once

// What the checkout reads products, customers and promotions through: on every call the
// device switch "use offline data" picks the offline or the online repository. There is no
// fallback from one side to the other.

#include "sales/data/repositories/offline_data_switch.h"
#include "sales/domain/repositories/customer_repository.h"
#include "sales/domain/repositories/product_repository.h"
#include "sales/domain/repositories/promotion_repository.h"

#include <memory>

namespace brix {

// Holds two repositories of one interface and selects between them. Nothing is cached: the switch
// is asked on every request, so a change takes effect with the next call, while a running call
// keeps the repository it was given.
template <class Repository>
class RepositoryChoice {
public:
    RepositoryChoice(std::shared_ptr<Repository> online, std::shared_ptr<Repository> offline,
                     OfflineDataSwitch offlineSwitch)
        : m_online(std::move(online)), m_offline(std::move(offline)), m_switch(std::move(offlineSwitch))
    {
    }

    // The repository for this call; keeps it alive while the call runs.
    std::shared_ptr<Repository> repositoryFor(const QString& accountKey) const
    {
        // Returns a copy of the shared_ptr, so the caller shares ownership. Neither pointer is
        // checked for null here.
        return m_switch.useOffline(accountKey) ? m_offline : m_online;
    }

private:
    std::shared_ptr<Repository> m_online;
    std::shared_ptr<Repository> m_offline;
    // Asked with the account key, so the answer may differ between accounts.
    OfflineDataSwitch m_switch;
};

// The constructor takes online before offline; both have the same type, so the compiler would not
// notice them swapped.
class ProductRepositoryWrapper : public ProductRepository {
public:
    ProductRepositoryWrapper(std::shared_ptr<ProductRepository> online,
                             std::shared_ptr<ProductRepository> offline, OfflineDataSwitch offlineSwitch);

    QCoro::Task<QList<Product>> searchProducts(QString accountKey, qint64 locationId,
                                               QString query) override;
    QCoro::Task<std::optional<Product>> searchProductByCode(QString accountKey, qint64 locationId,
                                                            QString code) override;

private:
    RepositoryChoice<ProductRepository> m_choice;
};

// Both customer reads go through the one m_choice and so follow the same switch.
class CustomerRepositoryWrapper : public CustomerRepository {
public:
    CustomerRepositoryWrapper(std::shared_ptr<CustomerRepository> online,
                              std::shared_ptr<CustomerRepository> offline, OfflineDataSwitch offlineSwitch);

    QCoro::Task<QList<Customer>> searchByNameAndPhone(QString accountKey, qint64 locationId,
                                                      QString query) override;
    QCoro::Task<std::optional<Customer>> getDefaultCustomer(QString accountKey,
                                                            qint64 locationId) override;

private:
    RepositoryChoice<CustomerRepository> m_choice;
};

// The promotion JSON passes through without being read or changed.
class PromotionRepositoryWrapper : public PromotionRepository {
public:
    PromotionRepositoryWrapper(std::shared_ptr<PromotionRepository> online,
                               std::shared_ptr<PromotionRepository> offline, OfflineDataSwitch offlineSwitch);

    QCoro::Task<QList<Json>> listActive(QString accountKey, qint64 locationId) override;

private:
    RepositoryChoice<PromotionRepository> m_choice;
};

}  // namespace brix
