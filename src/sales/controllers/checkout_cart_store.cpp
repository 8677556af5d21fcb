/*
 * Keeps one cart per account under a fixed key in that account's offline database. Reading,
 * writing and removing take the same course: do nothing without a module or an account key, make
 * the account's database the open one, then touch the record. Standard exceptions are logged and
 * go no further, so storage trouble does not interrupt the caller.
 */
#include "sales/controllers/checkout_cart_store.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "platform/storage/record_store.h"

#include <QDebug>

namespace brix {

namespace {

const QString kCheckoutCartKey = QStringLiteral("checkout.cart");

}  // namespace

const Provider<std::shared_ptr<CheckoutCartStore>> checkoutCartStoreProvider{
    QStringLiteral("checkoutCartStoreProvider"),
    [](Ref& ref) { return std::make_shared<CheckoutCartStore>(ref.watch(offlineModuleProvider)); }};

CheckoutCartStore::CheckoutCartStore(std::shared_ptr<OfflineModule> offline) : m_offline(std::move(offline)) {}

// Although const, this can switch the open database: the module behind the pointer is shared and
// is left on this account.
std::optional<Cart> CheckoutCartStore::cart(const QString& accountKey) const
{
    if (!m_offline || accountKey.isEmpty())
        return std::nullopt;
    try {
        // The record key is the same for each account, so the right database must be open before
        // the store is asked for; otherwise another account's cart would be read. isOpen comes
        // first, so the account id is asked only of an open module.
        if (!m_offline->isOpen() || m_offline->currentAccountId() != accountKey)
            m_offline->openForAccount(accountKey);
        const std::optional<Json> kept = m_offline->keptStore()->get(kCheckoutCartKey);
        if (!kept)
            return std::nullopt;
        return Cart::fromJson(*kept);
    } catch (const std::exception& e) {
        qDebug().noquote() << "CheckoutCartStore: the kept cart cannot be read -" << exceptionText(e);
    }
    return std::nullopt;
}

void CheckoutCartStore::keep(const QString& accountKey, const Cart& cart)
{
    if (!m_offline || accountKey.isEmpty())
        return;
    try {
        if (!m_offline->isOpen() || m_offline->currentAccountId() != accountKey)
            m_offline->openForAccount(accountKey);
        m_offline->keptStore()->put(kCheckoutCartKey, cart.toJson());
    } catch (const std::exception& e) {
        qDebug().noquote() << "CheckoutCartStore: the cart cannot be kept -" << exceptionText(e);
    }
}

void CheckoutCartStore::forget(const QString& accountKey)
{
    if (!m_offline || accountKey.isEmpty())
        return;
    try {
        if (!m_offline->isOpen() || m_offline->currentAccountId() != accountKey)
            m_offline->openForAccount(accountKey);
        m_offline->keptStore()->remove(kCheckoutCartKey);
    } catch (const std::exception& e) {
        qDebug().noquote() << "CheckoutCartStore: the kept cart cannot be removed -" << exceptionText(e);
    }
}

}  // namespace brix
