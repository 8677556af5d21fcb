/*
 * Decides which promotions a cart earns and how much each takes off. applicablePromotions reads
 * each raw row into terms, puts them through isApplicable, and turns those that pass into applied
 * promotions with a discount above 0, in the order of the rows. isApplicable refuses at the first
 * failed condition: dates, time of day, minimum amount, customer, then products. Nothing is
 * written back to the cart; the caller stores the returned list.
 */
#include "sales/controllers/promotion_engine.h"

#include "core/logging/logger_service.h"
#include "sales/domain/models/sale_date_time.h"

#include <algorithm>

namespace brix {

namespace {

const QString kCartControllerTag = QStringLiteral("CartController");

// Text for the log's JSON fields, with an absent value shown as empty.
std::string promotionStdText(const std::optional<QString>& text)
{
    return text.value_or(QString()).toStdString();
}

// The "unknown" id serves the log entries only; an applied promotion without an id gets an empty
// one.
std::string promotionIdOf(const PromotionTerms& promotion)
{
    return promotion.id.value_or(QStringLiteral("unknown")).toStdString();
}

// Minutes since midnight, for comparing clock times to the minute.
int minutesOfDay(const QTime& time)
{
    return time.hour() * 60 + time.minute();
}

}  // namespace

PromotionEngine::PromotionEngine(const Clock& clock)
    : m_clock(clock)
{
}

// Reads the terms and hands over to the overload below. applicablePromotions calls that overload
// directly, because it needs the same terms again for the discount.
bool PromotionEngine::isApplicable(const Json& promotion, const Cart& cart, double subtotal) const
{
    return isApplicable(readPromotionTerms(promotion), cart, subtotal);
}

bool PromotionEngine::isApplicable(const PromotionTerms& promotion, const Cart& cart, double subtotal) const
{
    const QDateTime now = m_clock.now();
    const QTimeZone zone = m_clock.localTimeZone();
    // The day is taken in the clock's local zone, since it can differ from the UTC day: 18:30 UTC
    // on 1 May is already 2 May at UTC+7.
    const QDate today = now.toTimeZone(zone).date();
    const std::string id = promotionIdOf(promotion);
    const std::string currentDate = today.toString(Qt::ISODate).toStdString();

    // Both dates are inclusive and compared by day: with an end date of 31 May the promotion still
    // passes at any hour of the 31st. A date that cannot be parsed is logged and sets no bound.
    if (promotion.beginDate) {
        if (const auto begin = parseSaleDateTime(*promotion.beginDate, zone)) {
            if (today < begin->date()) {
                logger().debug(QStringLiteral("Promotion not applicable: before begin_date"), kCartControllerTag,
                               Json{{"promotionId", id},
                                    {"begin_date", promotionStdText(promotion.beginDate)},
                                    {"currentDate", currentDate}});
                return false;
            }
        } else {
            logger().warning(QStringLiteral("Failed to parse begin_date"), kCartControllerTag, nullptr,
                             Json{{"promotionId", id}, {"begin_date", promotionStdText(promotion.beginDate)}});
        }
    }
    if (promotion.endDate) {
        if (const auto end = parseSaleDateTime(*promotion.endDate, zone)) {
            if (today > end->date()) {
                logger().debug(QStringLiteral("Promotion not applicable: after end_date"), kCartControllerTag,
                               Json{{"promotionId", id},
                                    {"end_date", promotionStdText(promotion.endDate)},
                                    {"currentDate", currentDate}});
                return false;
            }
        } else {
            logger().warning(QStringLiteral("Failed to parse end_date"), kCartControllerTag, nullptr,
                             Json{{"promotionId", id}, {"end_date", promotionStdText(promotion.endDate)}});
        }
    }

    const auto& beginTime = promotion.beginTime;
    const auto& endTime = promotion.endTime;
    if (beginTime || endTime) {
        const QTime clockTime = now.toTimeZone(zone).time();
        const std::string currentTime = QStringLiteral("%1:%2").arg(clockTime.hour()).arg(clockTime.minute()).toStdString();
        // Seconds are dropped, so the end minute counts in full: 18:30:45 becomes 1110, which is
        // not past an end time of 18:30.
        const int current = minutesOfDay(clockTime);
        const auto windowFailed = [&] {
            logger().warning(QStringLiteral("Failed to parse time range"), kCartControllerTag, nullptr,
                             Json{{"promotionId", id}, {"begin_time", promotionStdText(beginTime)}, {"end_time", promotionStdText(endTime)}});
        };
        // An unreadable begin time turns this off and the end time is then not tested, so the
        // window refuses nothing and is logged once.
        bool readable = true;
        if (beginTime) {
            if (const auto begin = parseSaleDateTime(*beginTime, zone)) {
                // Only the time of day of the parsed value matters, converted to the same zone as
                // the current time. With a begin time of 08:00, 07:59 gives 479 < 480 and is
                // refused.
                if (current < minutesOfDay(begin->toTimeZone(zone).time())) {
                    logger().debug(QStringLiteral("Promotion not applicable: before begin_time"), kCartControllerTag,
                                   Json{{"promotionId", id}, {"begin_time", promotionStdText(beginTime)}, {"currentTime", currentTime}});
                    return false;
                }
            } else {
                windowFailed();
                readable = false;
            }
        }
        if (readable && endTime) {
            if (const auto end = parseSaleDateTime(*endTime, zone)) {
                if (current > minutesOfDay(end->toTimeZone(zone).time())) {
                    logger().debug(QStringLiteral("Promotion not applicable: after end_time"), kCartControllerTag,
                                   Json{{"promotionId", id}, {"end_time", promotionStdText(endTime)}, {"currentTime", currentTime}});
                    return false;
                }
            } else {
                windowFailed();
            }
        }
    }

    // A minimum of 0 or less sets no condition, and a subtotal equal to the minimum passes. The
    // whole cart's subtotal is tested, even for a promotion on certain products.
    const double minimum = promotion.buyMinimumAmount;
    if (minimum > 0 && subtotal < minimum) {
        logger().debug(QStringLiteral("Promotion not applicable: below minimum amount"), kCartControllerTag,
                       Json{{"promotionId", id}, {"buy_minimum_amount", minimum}, {"cartSubtotal", subtotal}});
        return false;
    }

    const QString& objectType = promotion.objectType;
    // "0" is open to everyone, also without a customer. Any other type needs a customer on the
    // cart: "1" further requires that customer to be listed, "2" is refused outright, and the
    // remaining values ask for nothing more.
    if (objectType != QStringLiteral("0")) {
        if (!cart.customer)
            return false;
        if (objectType == QStringLiteral("2"))
            return false;
        if (objectType == QStringLiteral("1")) {
            if (!promotion.listedCustomerIds.contains(cart.customer->id))
                return false;
        }
    }

    // Only type "1" depends on the cart's products. It needs details, and a single line with a
    // listed product is enough to pass.
    if (promotion.discountType != QStringLiteral("1"))
        return true;
    if (!promotion.hasDetails)
        return false;
    for (const CartItem& line : cart.items) {
        if (promotion.productIds.contains(line.product.id))
            return true;
    }
    return false;
}

// Each discount is worked out from the full base, not from what earlier promotions left: two of 10
// percent on 200000 give 20000 each.
QList<AppliedPromotion> PromotionEngine::applicablePromotions(const QList<Json>& promotions, const Cart& cart,
                                                              double subtotal) const
{
    logger().debug(QStringLiteral("Checking promotions for applicability"), kCartControllerTag,
                   Json{{"activePromotionsCount", promotions.size()}, {"cartSubtotal", subtotal}});
    QList<AppliedPromotion> applied;
    for (const Json& row : promotions) {
        const PromotionTerms promotion = readPromotionTerms(row);
        if (!isApplicable(promotion, cart, subtotal))
            continue;
        const auto& name = promotion.name;
        logger().debug(QStringLiteral("Promotion is applicable"), kCartControllerTag,
                       Json{{"promotionId", promotionIdOf(promotion)}, {"promotionName", promotionStdText(name)}});

        const bool onProducts = promotion.discountType == QStringLiteral("1");
        // The amount the discount is taken from: the whole subtotal, or for a product promotion
        // just the lines with a listed product. Lines of 50000 and 30000 with only the second
        // listed give a base of 30000.
        double base = subtotal;
        if (onProducts) {
            base = 0;
            for (const CartItem& line : cart.items) {
                if (promotion.productIds.contains(line.product.id))
                    base += line.amount();
            }
        }
        const double percent = promotion.discountPercent;
        const double amount = promotion.discountAmount;
        double discount = 0;
        // A percentage takes precedence over a fixed amount when both are set. The fixed amount is
        // capped at the base, so 50000 off a base of 30000 gives 30000.
        if (percent > 0)
            discount = percent / 100.0 * base;
        else if (amount > 0)
            discount = std::min(amount, base);
        // Reached when neither value is above 0 or the base is 0, as with an empty cart; such a
        // promotion is left out of the result.
        if (discount <= 0) {
            logger().debug(QStringLiteral("Promotion applicable but discount is 0"), kCartControllerTag,
                           Json{{"discount_percent", percent}, {"discount_amount", amount}});
            continue;
        }
        logger().info(QStringLiteral("Applying promotion discount"), kCartControllerTag,
                      Json{{"promotionName", promotionStdText(name)}, {"discount", discount}, {"applicableAmount", base}});

        AppliedPromotion promotionApplied;
        promotionApplied.id = promotion.id.value_or(QString());
        promotionApplied.name = name.value_or(QStringLiteral("Khuyến mãi"));
        // Only type "0" is labelled an invoice discount; other non-product types still
        // discount the whole cart.
        const bool onInvoice = promotion.discountType == QStringLiteral("0");
        promotionApplied.type = onInvoice ? QStringLiteral("invoice") : QStringLiteral("product");
        promotionApplied.discountAmount = discount;
        promotionApplied.description = promotion.description;
        promotionApplied.reason = onInvoice ? QStringLiteral("Giảm giá theo hóa đơn")
                                            : QStringLiteral("Giảm giá theo sản phẩm");
        applied.append(promotionApplied);
    }
    logger().info(QStringLiteral("Promotion check complete"), kCartControllerTag,
                  Json{{"applicablePromotionsCount", applied.size()}});
    return applied;
}

}  // namespace brix
