/*
 * Forwards product, customer and promotion reads to one of two repositories, chosen anew for each
 * call. Every forwarding method takes the same steps: ask the RepositoryChoice for the account's
 * repository, start the same-named method on it, and await its task. The result is passed on as it
 * comes, and an exception from the chosen repository reaches the caller.
 */
#include "sales/data/repositories/repository_wrappers.h"

namespace brix {

ProductRepositoryWrapper::ProductRepositoryWrapper(std::shared_ptr<ProductRepository> online,
                                                   std::shared_ptr<ProductRepository> offline,
                                                   OfflineDataSwitch offlineSwitch)
    : m_choice(std::move(online), std::move(offline), std::move(offlineSwitch))
{
}

QCoro::Task<QList<Product>> ProductRepositoryWrapper::searchProducts(QString accountKey, qint64 locationId,
                                                                     QString query)
{
    // The choice must come before the next statement, which moves accountKey away. The local
    // shared_ptr holds the chosen repository until the await below has finished, even if the
    // wrapper is destroyed meanwhile.
    const auto repository = m_choice.repositoryFor(accountKey);
    auto search = repository->searchProducts(std::move(accountKey), locationId, std::move(query));
    co_return co_await search;
}

QCoro::Task<std::optional<Product>> ProductRepositoryWrapper::searchProductByCode(QString accountKey,
                                                                                  qint64 locationId,
                                                                                  QString code)
{
    // Chosen separately from searchProducts, so a switch flipped between the two calls sends them
    // to different repositories.
    const auto repository = m_choice.repositoryFor(accountKey);
    auto search = repository->searchProductByCode(std::move(accountKey), locationId, std::move(code));
    co_return co_await search;
}

CustomerRepositoryWrapper::CustomerRepositoryWrapper(std::shared_ptr<CustomerRepository> online,
                                                     std::shared_ptr<CustomerRepository> offline,
                                                     OfflineDataSwitch offlineSwitch)
    : m_choice(std::move(online), std::move(offline), std::move(offlineSwitch))
{
}

QCoro::Task<QList<Customer>> CustomerRepositoryWrapper::searchByNameAndPhone(QString accountKey,
                                                                             qint64 locationId,
                                                                             QString query)
{
    // Reads accountKey while it still has its value; the call below takes it over.
    const auto repository = m_choice.repositoryFor(accountKey);
    auto search = repository->searchByNameAndPhone(std::move(accountKey), locationId, std::move(query));
    co_return co_await search;
}

QCoro::Task<std::optional<Customer>> CustomerRepositoryWrapper::getDefaultCustomer(QString accountKey,
                                                                                   qint64 locationId)
{
    // The local pointer keeps the repository alive across the suspension.
    const auto repository = m_choice.repositoryFor(accountKey);
    auto load = repository->getDefaultCustomer(std::move(accountKey), locationId);
    // An empty optional is returned as it is; the other repository is not asked.
    co_return co_await load;
}

PromotionRepositoryWrapper::PromotionRepositoryWrapper(std::shared_ptr<PromotionRepository> online,
                                                       std::shared_ptr<PromotionRepository> offline,
                                                       OfflineDataSwitch offlineSwitch)
    : m_choice(std::move(online), std::move(offline), std::move(offlineSwitch))
{
}

QCoro::Task<QList<Json>> PromotionRepositoryWrapper::listActive(QString accountKey, qint64 locationId)
{
    // Again the key is read here first and moved only afterwards.
    const auto repository = m_choice.repositoryFor(accountKey);
    auto load = repository->listActive(std::move(accountKey), locationId);
    co_return co_await load;
}

}  // namespace brix
