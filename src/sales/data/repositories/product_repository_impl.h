/*
 * Declares the product repository backed by a shared remote data source. Its two searches are
 * coroutines: one gives a list that may be empty, the other an optional that is empty when the
 * code matched no row.
 */
#pragma once

#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/domain/repositories/product_repository.h"

#include <memory>

namespace brix {

// The online products: the data source's rows in their sale form.
class ProductRepositoryImpl : public ProductRepository {
public:
    explicit ProductRepositoryImpl(std::shared_ptr<ProductRemoteDataSource> remote);

    QCoro::Task<QList<Product>> searchProducts(QString accountKey, qint64 locationId,
                                               QString query) override;
    QCoro::Task<std::optional<Product>> searchProductByCode(QString accountKey, qint64 locationId,
                                                            QString code) override;

private:
    std::shared_ptr<ProductRemoteDataSource> m_remote;
};

}  // namespace brix
