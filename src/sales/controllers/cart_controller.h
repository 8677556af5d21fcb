#pragma once

#include "core/model/system_parameters.h"
#include "sales/domain/models/cart.h"
#include "sales/controllers/promotion_engine.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <QList>

#include <optional>

namespace brix {

struct CartState {
    Cart cart;
};

// The checkout cart of the "/pos" screen. Every change that can move money runs the
// promotion engine over the active promotions and recalculates the totals with the store's
// parameters; listeners hear of every change.
class CartController : public Notifier<CartState> {
public:
    // The clock gives the promotions' "now" and must outlive the controller.
    explicit CartController(const Clock& clock = SystemClock::instance());

    CartState build(Ref& ref) override;

    // One more unit of the product: raises the quantity of the product's line in the unit a
    // new line would get, else appends a line in the product's first unit (or its own price
    // without units).
    void addProduct(const Product& product);
    // A quantity of 0 or less removes the line.
    void updateItemQuantity(const QString& lineId, double quantity);
    void removeItem(const QString& lineId);
    // None clears the note. Does not recalculate.
    void updateItemNote(const QString& lineId, const std::optional<QString>& note);
    void setCustomer(const std::optional<Customer>& customer);
    // A new empty cart with a new id; the active promotions and parameters stay.
    void clearCart();
    // The cart kept from before a stop, with its own id and lines; its totals are worked
    // out again with the active promotions and parameters.
    void restoreCart(Cart cart);
    void setActivePromotions(QList<Json> promotions);
    void updateSystemParameters(std::optional<SystemParameters> parameters);

    const QList<Json>& activePromotions() const { return m_activePromotions; }
    const std::optional<SystemParameters>& systemParameters() const { return m_systemParameters; }

private:
    static Cart newCart();
    void replaceCart(Cart cart);
    void recalculate();

    PromotionEngine m_engine;
    QList<Json> m_activePromotions;
    std::optional<SystemParameters> m_systemParameters;
};

// One controller for the life of the application, whatever the account or store.
extern const NotifierProvider<CartController> cartControllerProvider;

}  // namespace brix
