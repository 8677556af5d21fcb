/*
 * Works out which products gained or lost a topping and rewrites the topping lists of just those
 * products through the remote data source. Both id lists are normalized and compared first; a
 * local coroutine then does the read, the edit and the write for one product. Each request is
 * awaited before the next starts, so an exception leaves the loops at that product.
 */
#include "features/toppings_discounts/presentation/utils/topping_link_sync.h"

#include "core/exceptions/app_exception.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "features/toppings_discounts/presentation/shared/catalogue_amounts.h"

namespace brix {

// " 0123 " gives "0123"; a missing or blank number with account id 42 gives "42".
QString toppingLinkAccountNo(const std::optional<QString>& accountNo, qint64 accountId)
{
    const QString trimmed = accountNo.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QString::number(accountId) : trimmed;
}

// Texts and lists are taken by value so that they live in the coroutine across its waits.
// `container` is a reference and is used only before the first wait.
QCoro::Task<> syncToppingLinkedProducts(QString accountKey, qint64 accountId, QString accountNo, qint64 locationId,
                                        QStringList previousProductIds, ProviderContainer& container,
                                        QStringList selectedProductIds, QString toppingId)
{
    // Normalizing both sides keeps a stray blank or repeat from looking like a change: previous
    // [A, B] and selected [B, " C "] give added [C] and removed [A].
    const QStringList previous = normalizeToppingProductIds(previousProductIds);
    const QStringList selected = normalizeToppingProductIds(selectedProductIds);
    QStringList added;
    for (const QString& id : selected) {
        if (!previous.contains(id))
            added.append(id);
    }
    QStringList removed;
    for (const QString& id : previous) {
        if (!selected.contains(id))
            removed.append(id);
    }
    if (added.isEmpty() && removed.isEmpty())
        co_return;

    const auto products = container.read(productRemoteDataSourceProvider);
    const QString topping = toppingId.trimmed();
    // Captures by reference, which holds because each returned task is awaited below while this
    // function's locals still exist. Starting one without awaiting it would break that.
    const auto rewrite = [&](const QString& productId, bool add) -> QCoro::Task<> {
        // A refused read is not "no toppings": writing it back would drop the product's
        // other toppings, so the sync stops there as on any other failure.
        auto reading = products->readProductToppingIds(accountKey, locationId, productId);
        const std::optional<QStringList> read = co_await reading;
        if (!read)
            throw ServerException(QStringLiteral("Failed to get product toppings"));
        QStringList toppings = normalizeToppingProductIds(*read);
        // A list that already holds the topping gets no second copy, but it is still written back
        // in its normalized form.
        if (add) {
            if (!toppings.contains(topping))
                toppings.append(topping);
        } else {
            if (toppings.isEmpty())
                co_return;
            toppings.removeAll(topping);
        }
        auto writing = products->updateProductToppings(accountKey, accountId, accountNo, locationId, productId,
                                                       toppings);
        co_await writing;
    };
    for (const QString& productId : added) {
        auto step = rewrite(productId, true);
        co_await step;
    }
    for (const QString& productId : removed) {
        auto step = rewrite(productId, false);
        co_await step;
    }
}

}  // namespace brix
