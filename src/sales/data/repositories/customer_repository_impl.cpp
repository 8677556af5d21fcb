/*
 * Fetches customers from the remote data source and hands them on converted to domain objects, so
 * that callers never handle the transfer type.
 */
#include "sales/data/repositories/customer_repository_impl.h"

namespace brix {

CustomerRepositoryImpl::CustomerRepositoryImpl(std::shared_ptr<CustomerRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

// Keeps the order the data source gave; no rows give an empty list, not an error.
QCoro::Task<QList<Customer>> CustomerRepositoryImpl::searchByNameAndPhone(QString accountKey,
                                                                          qint64 locationId,
                                                                          QString query)
{
    auto search = m_remote->searchByNameAndPhone(std::move(accountKey), locationId, std::move(query));
    const QList<CustomerDto> rows = co_await search;
    QList<Customer> customers;
    customers.reserve(rows.size());
    for (const CustomerDto& row : rows)
        customers.append(row.toDomain());
    co_return customers;
}

QCoro::Task<std::optional<Customer>> CustomerRepositoryImpl::getDefaultCustomer(QString accountKey,
                                                                                qint64 locationId)
{
    auto load = m_remote->getDefaultCustomer(std::move(accountKey), locationId);
    const std::optional<CustomerDto> row = co_await load;
    // Having no default customer is a normal result, passed on as nullopt; an exception from the
    // data source leaves through the co_await above.
    if (!row)
        co_return std::nullopt;
    co_return row->toDomain();
}

}  // namespace brix
