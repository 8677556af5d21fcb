/*
 * Decides whether the invoice that came back for a sale's create belongs to a different sale. The
 * answer is first unwrapped to its invoice, then the date and a list of amounts are compared with
 * the body that was sent. Either side may use camelCase or snake_case keys, and numbers or text,
 * so values are normalised before they are compared. A mismatch needs two readable values:
 * anything missing or unreadable leaves the verdict at false.
 */
#include "core/sync/sale_answer.h"

#include "core/model/record_json.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace brix {

namespace {

// The first of the keys present with a value.
const Json* field(const Json& record, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        // A key that is present but null counts as missing, so the other spelling still gets its
        // turn.
        const Json& value = record_json::member(record, key);
        if (!value.is_null())
            return &value;
    }
    return nullptr;
}

std::optional<double> amountOf(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    bool ok = false;
    // Only a finite number counts: "1500.5" gives 1500.5, while "nan" or "cash" gives none and so
    // decides nothing.
    const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? std::optional(parsed) : std::nullopt;
}

// A date-time as its digits (year to second), whatever separators the back office writes.
std::optional<QString> instantOf(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    static const QRegularExpression notDigits(QStringLiteral("\\D"));
    QString digits = QString::fromStdString(value.get<std::string>()).remove(notDigits);
    // Fewer than 14 digits is no full date-time: "2024-05-01" has 8. From
    // "2024-05-01T10:20:30.123" the cut leaves 20240501102030, so fractions of a second are not a
    // difference.
    if (digits.size() < 14)
        return std::nullopt;
    return digits.left(14);
}

}  // namespace

const Json* invoiceInSaleAnswer(const Json& answer)
{
    const Json& data = record_json::member(answer, "data");
    if (!data.is_object())
        return nullptr;
    if (data.contains("invoice_id") || data.contains("invoice_code"))
        return &data;
    const Json& inner = record_json::member(data, "data");
    return inner.is_object() ? &inner : nullptr;
}

bool answerHoldsAnotherSale(const Json& sentPayload, const std::optional<Json>& answer)
{
    if (!answer || !sentPayload.is_object())
        return false;
    const Json* invoice = invoiceInSaleAnswer(*answer);
    if (!invoice)
        return false;
    if (const Json* sent = field(sentPayload, {"invoiceDate", "invoice_date"})) {
        const Json* held = field(*invoice, {"invoiceDate", "invoice_date"});
        const auto sentAt = instantOf(*sent);
        const auto heldAt = held ? instantOf(*held) : std::nullopt;
        if (sentAt && heldAt && *sentAt != *heldAt)
            return true;
    }
    // Amounts in đồng: a back office that rounds them keeps the same sale.
    for (const auto& keys : {std::pair{"amount", "amount"}, std::pair{"paymentType", "payment_type"},
                             std::pair{"cashAmount", "cash_amount"}, std::pair{"paymentByCash", "payment_by_cash"},
                             std::pair{"paymentByBank", "payment_by_bank"},
                             std::pair{"paymentByVoucher", "payment_by_voucher"}}) {
        const Json* sent = field(sentPayload, {keys.first, keys.second});
        const Json* held = field(*invoice, {keys.first, keys.second});
        const auto sentAmount = sent ? amountOf(*sent) : std::nullopt;
        const auto heldAmount = held ? amountOf(*held) : std::nullopt;
        // 100000 against 100000.4 is the same sale, 100000 against 100001 is another one.
        if (sentAmount && heldAmount && std::abs(*sentAmount - *heldAmount) >= 1)
            return true;
    }
    return false;
}

}  // namespace brix
