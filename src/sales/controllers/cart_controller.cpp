/*
 * Holds the checkout cart as one state value and changes it by copy: a mutator takes the cart out
 * of the state, edits the copy and publishes it through replaceCart. Where money can move,
 * recalculate then reads the published cart back, asks the promotion engine which promotions apply
 * and publishes the new totals. The promotions and system parameters are kept beside the state, so
 * replacing the cart leaves them in force.
 */
#include "sales/controllers/cart_controller.h"

#include <QUuid>

namespace brix {

namespace {

QString newCartId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The unit a new line sells in. A product without units gets one made from its own unit text and
// price, with the id left at its default, so a second add finds the same id and combines.
ProductUnit unitForNewLine(const Product& product)
{
    if (!product.units.isEmpty())
        return product.units.first();
    ProductUnit unit;
    unit.name = product.unit.value_or(QString());
    unit.price = product.price;
    return unit;
}

}  // namespace

const NotifierProvider<CartController> cartControllerProvider{QStringLiteral("cartControllerProvider")};

CartController::CartController(const Clock& clock)
    : m_engine(clock)
{
    // build returns this state, so it has to be set here, before build can run. No system
    // parameters are known yet at this point.
    setState(CartState{newCart().recalculateTotals(m_systemParameters)});
}

CartState CartController::build(Ref& ref)
{
    Q_UNUSED(ref);
    return state();
}

Cart CartController::newCart()
{
    Cart cart;
    cart.id = newCartId();
    return cart;
}

void CartController::replaceCart(Cart cart)
{
    setState(CartState{std::move(cart)});
}

// Works on the published cart, so an edit must go through replaceCart first. The applied
// promotions are replaced as a whole: one that no longer qualifies drops out.
void CartController::recalculate()
{
    Cart cart = state().cart;
    double subtotal = 0;
    for (const CartItem& line : cart.items)
        subtotal += line.amount();
    cart.appliedPromotions = m_engine.applicablePromotions(m_activePromotions, cart, subtotal);
    replaceCart(cart.recalculateTotals(m_systemParameters));
}

void CartController::addProduct(const Product& product)
{
    Cart cart = state().cart;
    const ProductUnit unit = unitForNewLine(product);
    // Lines combine when they sell the same product in the same unit.
    bool combined = false;
    for (CartItem& line : cart.items) {
        if (line.product.id == product.id && line.unitId.value_or(QString()) == unit.id) {
            line.quantity += 1;
            line.discountAmount = 0;
            line.lineTotal = 0;
            combined = true;
            break;
        }
    }
    if (!combined) {
        CartItem line;
        line.id = newCartId();
        line.product = product;
        line.quantity = 1;
        // A unit priced 0 falls back to the product's price: unit 0 and product 25000 give 25000.
        line.unitPrice = unit.price > 0 ? unit.price : product.price;
        line.unitId = unit.id;
        line.unitName = unit.name;
        cart.items.append(line);
    }
    replaceCart(std::move(cart));
    recalculate();
}

void CartController::updateItemQuantity(const QString& lineId, double quantity)
{
    if (quantity <= 0) {
        removeItem(lineId);
        return;
    }
    Cart cart = state().cart;
    for (CartItem& line : cart.items) {
        if (line.id == lineId)
            line.quantity = quantity;
    }
    replaceCart(std::move(cart));
    recalculate();
}

void CartController::removeItem(const QString& lineId)
{
    Cart cart = state().cart;
    cart.items.removeIf([&lineId](const CartItem& line) { return line.id == lineId; });
    replaceCart(std::move(cart));
    recalculate();
}

void CartController::updateItemNote(const QString& lineId, const std::optional<QString>& note)
{
    Cart cart = state().cart;
    for (CartItem& line : cart.items) {
        if (line.id == lineId)
            line.note = note;
    }
    replaceCart(std::move(cart));
}

// The customer takes part in deciding which promotions apply, so the discounts are worked out
// again.
void CartController::setCustomer(const std::optional<Customer>& customer)
{
    Cart cart = state().cart;
    cart.customer = customer;
    replaceCart(std::move(cart));
    recalculate();
}

void CartController::clearCart()
{
    replaceCart(newCart());
}

void CartController::restoreCart(Cart cart)
{
    replaceCart(std::move(cart));
    recalculate();
}

void CartController::setActivePromotions(QList<Json> promotions)
{
    m_activePromotions = std::move(promotions);
    recalculate();
}

void CartController::updateSystemParameters(std::optional<SystemParameters> parameters)
{
    m_systemParameters = std::move(parameters);
    recalculate();
}

}  // namespace brix
