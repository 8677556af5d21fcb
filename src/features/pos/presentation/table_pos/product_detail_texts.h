#pragma once

// What the product detail dialog says of its choice: the base price, each size, topping and
// discount card, and the save button with the total to pay (struck through above it while a
// line discount counts). Worked out from the state, without widgets.

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_product.h"

#include <QList>
#include <QString>

namespace brix {

class ProductDetailDialogState;

// What a size or choice card of the dialog says, and whether it is chosen.
struct ProductDetailCardContent {
    QString title;
    QString secondary;
    bool highlighted = false;

    bool operator==(const ProductDetailCardContent&) const = default;
};

// A topping group as the dialog lists it: groups without options are left out, a group
// without a name is "Topping <n>" (n counting the listed groups), an option without a name
// takes its group's.
struct ProductDetailToppingGroup {
    QString name;
    QList<PosToppingOption> options;
};

class ProductDetailTexts {
public:
    explicit ProductDetailTexts(const ProductDetailDialogState& state) : m_state(state) {}

    QString basePriceText() const;
    // A unit's surplus over the base price, or "Miễn phí".
    ProductDetailCardContent unitCard(const PosProductUnit& unit) const;
    ProductDetailCardContent customPriceCard() const;
    QList<ProductDetailToppingGroup> toppingGroups() const;
    ProductDetailCardContent toppingCard(const PosToppingOption& option) const;
    ProductDetailCardContent discountCard(const PosDiscount& discount) const;
    QString saveLabel() const;
    // The total struck through while a line discount counts, else empty.
    QString struckTotalText() const;
    QString totalText() const;

private:
    const ProductDetailDialogState& m_state;
};

}  // namespace brix
