#pragma once

// The terms of an active promotion as the back office lists it, read for the promotion
// engine, which decides on them and never on the row itself.

#include "platform/json/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

struct PromotionTerms {
    // Texts in their ordinary form; none when absent or null.
    std::optional<QString> id;           // "promotion_program_id"
    std::optional<QString> name;         // "promotion_name"
    std::optional<QString> description;
    std::optional<QString> beginDate;    // as sent, read by the engine
    std::optional<QString> endDate;
    std::optional<QString> beginTime;
    std::optional<QString> endTime;
    double buyMinimumAmount = 0;
    QString objectType = QStringLiteral("0");    // who may use it; "0" everyone
    QStringList listedCustomerIds;               // the "objects" rows' "customer_id" texts
    QString discountType = QStringLiteral("0");  // "0" the invoice, "1" listed products
    bool hasDetails = false;                     // "details" holds at least one row
    QSet<QString> productIds;                    // the detail rows' "product_id"
    double discountPercent = 0;
    double discountAmount = 0;

    bool operator==(const PromotionTerms&) const = default;
};

PromotionTerms readPromotionTerms(const Json& promotion);

// An amount of a promotion: none gives 0; numbers as they are; text parsed (0 when it does
// not parse); else 0.
double promotionAmountOf(const Json& value);

// What the log keeps of the active promotions: of each object row its
// "promotion_program_id", "promotion_name" and "discount_type" as sent (null when absent).
Json activePromotionsLogSummary(const QList<Json>& promotions);

}  // namespace brix
