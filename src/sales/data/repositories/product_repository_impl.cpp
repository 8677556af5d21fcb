#include "sales/data/repositories/product_repository_impl.h"

namespace brix {

ProductRepositoryImpl::ProductRepositoryImpl(std::shared_ptr<ProductRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

QCoro::Task<QList<Product>> ProductRepositoryImpl::searchProducts(QString accountKey, qint64 locationId,
                                                                  QString query)
{
    // The account key and query are moved into the call and must not be read after it.
    auto search = m_remote->searchProducts(std::move(accountKey), locationId, std::move(query));
    const QList<ProductDto> rows = co_await search;
    QList<Product> products;
    products.reserve(rows.size());
    // Keeps the order and number of the rows; no rows give an empty list.
    for (const ProductDto& row : rows)
        products.append(row.toDomain());
    co_return products;
}

QCoro::Task<std::optional<Product>> ProductRepositoryImpl::searchProductByCode(QString accountKey,
                                                                               qint64 locationId,
                                                                               QString code)
{
    auto search = m_remote->searchProductByCode(std::move(accountKey), locationId, std::move(code));
    const std::optional<ProductDto> row = co_await search;
    // No row stays nullopt, and the optional must not be dereferenced before this test.
    if (!row)
        co_return std::nullopt;
    co_return row->toDomain();
}

}  // namespace brix
