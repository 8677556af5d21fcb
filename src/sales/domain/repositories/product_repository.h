#pragma once

#include "sales/domain/models/product.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The checkout's product reads: the product search dialog and the barcode field.
class ProductRepository {
public:
    virtual ~ProductRepository() = default;
    virtual QCoro::Task<QList<Product>> searchProducts(QString accountKey, qint64 locationId,
                                                       QString query) = 0;
    virtual QCoro::Task<std::optional<Product>> searchProductByCode(QString accountKey,
                                                                    qint64 locationId,
                                                                    QString code) = 0;
};

}  // namespace brix
