#include "sales/controllers/promotion_engine.h"

#include "core/logging/logger_service.h"
#include "core/model/record_json.h"
#include "sales/domain/models/sale_date_time.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

const QString kCartControllerTag = QStringLiteral("CartController");

// The value's ordinary text; none when absent or null.
std::optional<QString> promotionTextOf(const Json& promotion, const char* key)
{
    const Json& value = record_json::member(promotion, key);
    if (value.is_null())
        return std::nullopt;
    return record_json::valueText(value);
}

std::string promotionStdText(const std::optional<QString>& text)
{
    return text.value_or(QString()).toStdString();
}

QString promotionIdOf(const Json& promotion)
{
    return promotionTextOf(promotion, "promotion_program_id").value_or(QStringLiteral("unknown"));
}

std::optional<QDateTime> promotionDateTimeOf(const Json& promotion, const char* key, const QTimeZone& zone)
{
    const auto text = promotionTextOf(promotion, key);
    return text ? parseSaleDateTime(*text, zone) : std::nullopt;
}

QList<Json> promotionObjectsOf(const Json& promotion, const char* key)
{
    QList<Json> list;
    const Json& value = record_json::member(promotion, key);
    if (!value.is_array())
        return list;
    for (const Json& element : value) {
        if (element.is_object())
            list.append(element);
    }
    return list;
}

QSet<QString> promotionProductSet(const Json& promotion)
{
    QSet<QString> ids;
    for (const Json& detail : promotionObjectsOf(promotion, "details")) {
        if (auto id = promotionTextOf(detail, "product_id"))
            ids.insert(*id);
    }
    return ids;
}

QString promotionDiscountType(const Json& promotion)
{
    return promotionTextOf(promotion, "discount_type").value_or(QStringLiteral("0"));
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

double PromotionEngine::parseDouble(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0;
    }
    return 0;
}

bool PromotionEngine::isApplicable(const Json& promotion, const Cart& cart, double subtotal) const
{
    const QDateTime now = m_clock.now();
    const QTimeZone zone = m_clock.localTimeZone();
    const QDate today = now.toTimeZone(zone).date();
    const std::string id = promotionIdOf(promotion).toStdString();
    const std::string currentDate = today.toString(Qt::ISODate).toStdString();

    if (promotionTextOf(promotion, "begin_date")) {
        if (const auto begin = promotionDateTimeOf(promotion, "begin_date", zone)) {
            if (today < begin->date()) {
                logger().debug(QStringLiteral("Promotion not applicable: before begin_date"), kCartControllerTag,
                               Json{{"promotionId", id},
                                    {"begin_date", promotionStdText(promotionTextOf(promotion, "begin_date"))},
                                    {"currentDate", currentDate}});
                return false;
            }
        } else {
            logger().warning(QStringLiteral("Failed to parse begin_date"), kCartControllerTag, nullptr,
                             Json{{"promotionId", id}, {"begin_date", promotionStdText(promotionTextOf(promotion, "begin_date"))}});
        }
    }
    if (promotionTextOf(promotion, "end_date")) {
        if (const auto end = promotionDateTimeOf(promotion, "end_date", zone)) {
            if (today > end->date()) {
                logger().debug(QStringLiteral("Promotion not applicable: after end_date"), kCartControllerTag,
                               Json{{"promotionId", id},
                                    {"end_date", promotionStdText(promotionTextOf(promotion, "end_date"))},
                                    {"currentDate", currentDate}});
                return false;
            }
        } else {
            logger().warning(QStringLiteral("Failed to parse end_date"), kCartControllerTag, nullptr,
                             Json{{"promotionId", id}, {"end_date", promotionStdText(promotionTextOf(promotion, "end_date"))}});
        }
    }

    const auto beginTime = promotionTextOf(promotion, "begin_time");
    const auto endTime = promotionTextOf(promotion, "end_time");
    if (beginTime || endTime) {
        const QTime clockTime = now.toTimeZone(zone).time();
        const std::string currentTime = QStringLiteral("%1:%2").arg(clockTime.hour()).arg(clockTime.minute()).toStdString();
        const int current = minutesOfDay(clockTime);
        const auto windowFailed = [&] {
            logger().warning(QStringLiteral("Failed to parse time range"), kCartControllerTag, nullptr,
                             Json{{"promotionId", id}, {"begin_time", promotionStdText(beginTime)}, {"end_time", promotionStdText(endTime)}});
        };
        bool readable = true;
        if (beginTime) {
            if (const auto begin = parseSaleDateTime(*beginTime, zone)) {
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

    const double minimum = parseDouble(record_json::member(promotion, "buy_minimum_amount"));
    if (minimum > 0 && subtotal < minimum) {
        logger().debug(QStringLiteral("Promotion not applicable: below minimum amount"), kCartControllerTag,
                       Json{{"promotionId", id}, {"buy_minimum_amount", minimum}, {"cartSubtotal", subtotal}});
        return false;
    }

    const QString objectType = promotionTextOf(promotion, "object_type").value_or(QStringLiteral("0"));
    if (objectType != QStringLiteral("0")) {
        if (!cart.customer)
            return false;
        if (objectType == QStringLiteral("2"))
            return false;
        if (objectType == QStringLiteral("1")) {
            const std::string customerId = cart.customer->id.toStdString();
            bool listed = false;
            for (const Json& object : promotionObjectsOf(promotion, "objects")) {
                const Json& listedId = record_json::member(object, "customer_id");
                listed = listed || (listedId.is_string() && listedId.get<std::string>() == customerId);
            }
            if (!listed)
                return false;
        }
    }

    if (promotionDiscountType(promotion) != QStringLiteral("1"))
        return true;
    const QSet<QString> products = promotionProductSet(promotion);
    if (promotionObjectsOf(promotion, "details").isEmpty())
        return false;
    for (const CartItem& line : cart.items) {
        if (products.contains(line.product.id))
            return true;
    }
    return false;
}

QList<AppliedPromotion> PromotionEngine::applicablePromotions(const QList<Json>& promotions, const Cart& cart,
                                                              double subtotal) const
{
    logger().debug(QStringLiteral("Checking promotions for applicability"), kCartControllerTag,
                   Json{{"activePromotionsCount", promotions.size()}, {"cartSubtotal", subtotal}});
    QList<AppliedPromotion> applied;
    for (const Json& promotion : promotions) {
        if (!isApplicable(promotion, cart, subtotal))
            continue;
        const auto name = promotionTextOf(promotion, "promotion_name");
        logger().debug(QStringLiteral("Promotion is applicable"), kCartControllerTag,
                       Json{{"promotionId", promotionIdOf(promotion).toStdString()}, {"promotionName", promotionStdText(name)}});

        const bool onProducts = promotionDiscountType(promotion) == QStringLiteral("1");
        double base = subtotal;
        if (onProducts) {
            const QSet<QString> products = promotionProductSet(promotion);
            base = 0;
            for (const CartItem& line : cart.items) {
                if (products.contains(line.product.id))
                    base += line.amount();
            }
        }
        const double percent = parseDouble(record_json::member(promotion, "discount_percent"));
        const double amount = parseDouble(record_json::member(promotion, "discount_amount"));
        double discount = 0;
        if (percent > 0)
            discount = percent / 100.0 * base;
        else if (amount > 0)
            discount = std::min(amount, base);
        if (discount <= 0) {
            logger().debug(QStringLiteral("Promotion applicable but discount is 0"), kCartControllerTag,
                           Json{{"discount_percent", record_json::member(promotion, "discount_percent")},
                                {"discount_amount", record_json::member(promotion, "discount_amount")}});
            continue;
        }
        logger().info(QStringLiteral("Applying promotion discount"), kCartControllerTag,
                      Json{{"promotionName", promotionStdText(name)}, {"discount", discount}, {"applicableAmount", base}});

        AppliedPromotion promotionApplied;
        promotionApplied.id = promotionTextOf(promotion, "promotion_program_id").value_or(QString());
        promotionApplied.name = name.value_or(QStringLiteral("Khuyến mãi"));
        // Only type "0" is labelled an invoice discount; other non-product types still
        // discount the whole cart.
        const bool onInvoice = promotionDiscountType(promotion) == QStringLiteral("0");
        promotionApplied.type = onInvoice ? QStringLiteral("invoice") : QStringLiteral("product");
        promotionApplied.discountAmount = discount;
        promotionApplied.description = promotionTextOf(promotion, "description");
        promotionApplied.reason = onInvoice ? QStringLiteral("Giảm giá theo hóa đơn")
                                            : QStringLiteral("Giảm giá theo sản phẩm");
        applied.append(promotionApplied);
    }
    logger().info(QStringLiteral("Promotion check complete"), kCartControllerTag,
                  Json{{"applicablePromotionsCount", applied.size()}});
    return applied;
}

}  // namespace brix
