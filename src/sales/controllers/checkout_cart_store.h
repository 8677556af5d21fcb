#pragma once

#include "sales/domain/models/cart.h"
#include "platform/state/state.h"

#include <QString>

#include <memory>
#include <optional>

namespace brix {

class OfflineModule;

// The "/pos" checkout's cart, kept in the account's offline database at every change, so
// that a stop or a crash of the application loses neither its lines nor its id: the id is
// what the sale's reference (and so its idempotency key) belongs to, and a cart restored
// with it is paid under the reference it was first paid under.
class CheckoutCartStore {
public:
    // `offline` null: nothing is kept.
    explicit CheckoutCartStore(std::shared_ptr<OfflineModule> offline);

    // The account's kept cart; none when nothing is kept or the record cannot be read.
    std::optional<Cart> cart(const QString& accountKey) const;
    // Opens the account's database when another one (or none) is open.
    void keep(const QString& accountKey, const Cart& cart);
    void forget(const QString& accountKey);

private:
    std::shared_ptr<OfflineModule> m_offline;
};

extern const Provider<std::shared_ptr<CheckoutCartStore>> checkoutCartStoreProvider;

}  // namespace brix
