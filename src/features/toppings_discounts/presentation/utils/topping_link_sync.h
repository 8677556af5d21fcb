#pragma once

#include "platform/state/state.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace brix {

// Makes the back office's product links match a new choice of the products that carry one
// topping. The links are kept on the products, so every product whose membership changed
// (added first, in `selectedProductIds` order, then removed, in `previousProductIds`
// order) has its topping list read and written back with this topping added or removed;
// its other toppings stay as they were (trimmed, without repeats). Unchanged products
// are neither read nor written. One product at a time; the first failure ends the sync
// and reaches the caller (the products handled before it keep their new lists).
// A product to remove the topping from whose list reads empty is not written: an empty
// answer may be a refused read, and writing it would drop the product's other toppings.
QCoro::Task<> syncToppingLinkedProducts(QString accountKey, qint64 accountId, QString accountNo, qint64 locationId,
                                        QStringList previousProductIds, ProviderContainer& container,
                                        QStringList selectedProductIds, QString toppingId);

// The account number the links are written with: the session's trimmed number, else the
// numeric account id in decimal.
QString toppingLinkAccountNo(const std::optional<QString>& accountNo, qint64 accountId);

}  // namespace brix
