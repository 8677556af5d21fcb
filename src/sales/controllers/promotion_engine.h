#pragma once

#include "sales/data/promotion_readers.h"
#include "sales/domain/models/cart.h"
#include "platform/json/json.h"
#include "platform/time/clock.h"

#include <QList>

namespace brix {

// Decides which of the store's active promotion objects apply to a cart, and what each
// grants. Promotions stack, each computed on the undiscounted amount; the cart caps their
// sum at its subtotal. Days and the daily time window come from the clock, inclusive to
// the minute. Its reasons go to the debug log (tag "CartController").
class PromotionEngine {
public:
    // The clock must outlive the engine.
    explicit PromotionEngine(const Clock& clock = SystemClock::instance());

    // The applicability checks in order: dates, time window, minimum amount, who may use
    // it, the products it is for. A row is read with readPromotionTerms first.
    bool isApplicable(const PromotionTerms& promotion, const Cart& cart, double subtotal) const;
    bool isApplicable(const Json& promotion, const Cart& cart, double subtotal) const;
    // The applicable promotions with a positive discount, in list order.
    QList<AppliedPromotion> applicablePromotions(const QList<Json>& promotions, const Cart& cart,
                                                 double subtotal) const;

private:
    const Clock& m_clock;
};

}  // namespace brix
