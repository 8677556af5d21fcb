/*
 * Declares a customer repository that holds nothing but a shared remote data source, so a repeated
 * call asks that source again.
 */
#pragma once

#include "sales/data/datasources/customer_remote_data_source.h"
#include "sales/domain/repositories/customer_repository.h"

#include <memory>

namespace brix {

// The online customers: the data source's rows in their sale form.
class CustomerRepositoryImpl : public CustomerRepository {
public:
    explicit CustomerRepositoryImpl(std::shared_ptr<CustomerRemoteDataSource> remote);

    QCoro::Task<QList<Customer>> searchByNameAndPhone(QString accountKey, qint64 locationId,
                                                      QString query) override;
    // Gives nullopt when the data source has no default customer; callers must check before using
    // the result.
    QCoro::Task<std::optional<Customer>> getDefaultCustomer(QString accountKey,
                                                            qint64 locationId) override;

private:
    std::shared_ptr<CustomerRemoteDataSource> m_remote;
};

}  // namespace brix
