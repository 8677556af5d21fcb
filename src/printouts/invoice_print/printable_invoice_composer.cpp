/*
 * Merges the server's JSON, the seller's local values and the store profile into the data of one
 * printed receipt. composePrintableInvoice drives the flow: it converts the server lines, takes
 * the amounts from the server when it has positive ones and from the local values otherwise, then
 * settles quantity, number, date and names one by one. The small readers at the top try keys by
 * priority, so the order of keys in a list decides which value wins. composeInvoiceToppingLines
 * stands apart: it works from the seller's chosen options and reads no JSON.
 */
#include "printouts/invoice_print/printable_invoice_composer.h"

#include "core/model/record_json.h"
#include "sales/data/invoice_api_readers.h"

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

// Amounts up to this size count as nothing, so rounding residue from double arithmetic does not
// print as a surcharge.
constexpr double kEpsilon = 0.0001;

// The value's text; none when absent or null.
std::optional<QString> textOf(const Json& map, const char* key)
{
    const Json& value = record_json::member(map, key);
    if (value.is_null())
        return std::nullopt;
    return record_json::valueText(value);
}

// The first key holding a value; later keys are read only when earlier ones are absent or null.
std::optional<QString> textOfFirst(const Json& map, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (auto text = textOf(map, key))
            return text;
    }
    return std::nullopt;
}

// The result refers either into the map or to the static null below, so it must not be kept longer
// than the map. Callers can test it with is_null() and need no separate "not found" case.
const Json& valueOfFirst(const Json& map, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const Json& value = record_json::member(map, key);
        if (!value.is_null())
            return value;
    }
    static const Json none;
    return none;
}

// A text of blanks counts as no text, which lets callers treat absent and blank values alike.
std::optional<QString> trimOrNull(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// Unlike textOfFirst, this also passes over blank texts, so an empty "table_name" does not hide a
// filled local name. The chosen text comes back trimmed; the fallback is returned as given.
QString firstNonEmpty(std::initializer_list<std::optional<QString>> texts, const QString& fallback = QString())
{
    for (const auto& text : texts) {
        if (auto trimmed = trimOrNull(text))
            return *trimmed;
    }
    return fallback;
}

// The texts of keys of a header map (none when there is no map).
std::optional<QString> headerText(const Json* header, const char* key)
{
    return header ? textOf(*header, key) : std::nullopt;
}

// The amount covers all pieces of the topping on one unit of the product: "topping_amount" 5000
// with quantity 2 gives 10000, and the text ends in " x" and the quantity. A quantity of 1 is not
// written out.
PrintableInvoiceToppingLine toppingLineFromApi(const Json& topping)
{
    const Json& rawQuantity = valueOfFirst(topping, {"quantity", "topping_quantity", "qty"});
    double quantity = rawQuantity.is_null() ? 1 : parseInvoiceApiAmount(rawQuantity);
    // The negated comparison also catches NaN, so a zero, negative or unusable quantity becomes 1
    // and the topping keeps its price.
    if (!(quantity > 0))
        quantity = 1;
    QString text = textOf(topping, "topping_name").value_or(QString());
    const QString option = textOf(topping, "topping_option_name").value_or(QString());
    if (!option.isEmpty())
        text += QStringLiteral(": ") + option;
    if (quantity > 1)
        text += QStringLiteral(" x") + formatQuantity(quantity);
    return PrintableInvoiceToppingLine{text, parseInvoiceApiAmount(record_json::member(topping, "topping_amount")) * quantity};
}

// Reads one server line. Missing numbers become 0 and missing names become empty; the note and the
// topping lines stay unset when the server has none.
PrintableInvoiceDetail detailFromApi(const Json& line)
{
    PrintableInvoiceDetail detail;
    const Json& toppings = record_json::member(line, "toppings");
    if (toppings.is_array()) {
        std::vector<PrintableInvoiceToppingLine> toppingLines;
        for (const Json& topping : toppings) {
            if (topping.is_object())
                toppingLines.push_back(toppingLineFromApi(topping));
        }
        // Set only when at least one topping was read, so an empty array looks the same as no
        // toppings at all.
        if (!toppingLines.empty())
            detail.toppingLines = std::move(toppingLines);
    }
    // A back office that answers the lines as they were sent gives the request's camelCase
    // keys; without them the receipt would print lines without names.
    detail.discountAmount = parseInvoiceApiAmount(valueOfFirst(line, {"reduction_amount", "reductionAmount"}));
    detail.quantity = parseInvoiceApiAmount(record_json::member(line, "quantity"));
    detail.unitPrice = parseInvoiceApiAmount(valueOfFirst(line, {"product_price", "productPrice", "price"}));
    detail.lineTotal = parseInvoiceApiAmount(record_json::member(line, "amount"));
    detail.productName = textOfFirst(line, {"product_name", "productName"}).value_or(QString());
    detail.unitName = textOfFirst(line, {"unit_name", "unitName", "base_unit_name"}).value_or(QString());
    detail.note = textOf(line, "description");
    double toppingsPerUnit = 0;
    // Sums from detail, because the local vector above has been moved from by now.
    if (detail.toppingLines) {
        for (const PrintableInvoiceToppingLine& topping : *detail.toppingLines)
            toppingsPerUnit += topping.amount;
    }
    // Topping amounts are per unit, so they are multiplied by the quantity together with the
    // price. With price 30000, toppings 10000 and quantity 2, gross is 80000, and a discount of
    // 8000 gives 10 percent. Without a positive gross the percentage is left alone, which also
    // avoids dividing by zero.
    const double gross = (toppingsPerUnit + detail.unitPrice) * detail.quantity;
    if (detail.discountAmount > 0 && gross > 0)
        detail.discountPercent = detail.discountAmount / gross * 100;
    return detail;
}

// Fills the money fields from the server's invoice. The order matters: subtotal, discount, tax and
// total must be set before the surcharge is worked out from them, and total and change before the
// customer's payment.
void applyServerAmounts(PrintableInvoice& invoice, const Json& paid, double fallbackSurcharge)
{
    // The goods amount comes first; the invoice total stands in only when no goods amount reads as
    // non-zero.
    invoice.subtotal =
        parseInvoiceApiAmountByKeys(paid, {"product_amount", "productAmount", "total_amount", "totalAmount"});
    // Two separate reductions are added: the one on the goods and the one on the whole invoice.
    // Within each list only the first non-zero key counts, so the two spellings of a key are not
    // added twice.
    invoice.discount = parseInvoiceApiAmountByKeys(paid, {"product_reduction_amount", "productReductionAmount",
                                                          "reduction_amount", "reductionAmount"})
                       + parseInvoiceApiAmountByKeys(paid, {"invoice_reduction_amount", "invoiceReductionAmount"});
    invoice.tax = parseInvoiceApiAmountByKeys(
        paid, {"tax_amount", "taxAmount", "include_tax_amount", "includeTaxAmount", "vat_amount", "vatAmount"});
    // An invoice without its own tax amount may still carry tax on its lines.
    if (invoice.tax == 0)
        invoice.tax = sumApiInvoiceDetailTaxAmount(paid);
    invoice.total = parseInvoiceApiAmountByKeys(paid, {"amount", "total_amount", "totalAmount"});

    double surcharge = parseInvoiceApiAmountByKeys(
        paid, {"surcharge_amount", "surchargeAmount", "surcharge_value", "surchargeValue"});
    // With no surcharge of its own, the invoice's surcharge is what the total holds beyond goods,
    // discount and tax. Subtotal 100000, discount 10000, tax 8000 and total 103000 leave a gap of
    // 5000. Negative inputs are not used for this.
    if (!(surcharge > kEpsilon) && invoice.total > 0 && invoice.subtotal >= 0 && invoice.discount >= 0) {
        const double gap = invoice.total - (invoice.subtotal - invoice.discount + invoice.tax);
        if (gap > kEpsilon)
            surcharge = gap;
    }
    // Last resort, reached when neither the server's field nor the gap gave an amount; only here
    // does the local surcharge come in.
    if (!(surcharge > kEpsilon))
        surcharge = resolveInvoicePrintSurcharge(paid, fallbackSurcharge);
    invoice.surcharge = surcharge;

    invoice.change = parseInvoiceApiAmountByKeys(
        paid, {"change_amount", "changeAmount", "remaining_amount", "remainingAmount"});
    invoice.cash = parseInvoiceApiAmountByKeys(paid, {"payment_by_cash", "paymentByCash"});
    invoice.bank = parseInvoiceApiAmountByKeys(paid, {"payment_by_bank", "paymentByBank"});
    invoice.voucher = parseInvoiceApiAmountByKeys(paid, {"payment_by_voucher", "paymentByVoucher"});
    // Takes the largest of the figures that may describe the payment, as the server may fill only
    // some of them. With total 95000 and change 5000 and no payment keys, total plus change still
    // gives 100000. The 0.0 keeps the result from being negative.
    const double paidAmount = std::max({
        0.0,
        parseInvoiceApiAmountByKeys(paid, {"pay_amount", "payAmount", "payment_amount", "paymentAmount"}),
        parseInvoiceApiAmountByKeys(paid, {"cash_amount", "cashAmount"}),
        invoice.cash + invoice.bank + invoice.voucher
            + parseInvoiceApiAmountByKeys(
                paid, {"payment_by_prepaid", "paymentByPrepaid", "payment_by_point", "paymentByPoint"}),
        invoice.total + invoice.change,
    });
    // Zero here means that no figure above was positive, so the customer is shown as having paid
    // exactly the total.
    invoice.customerPaid = paidAmount == 0 ? invoice.total : paidAmount;
}

}  // namespace


std::vector<PrintableInvoiceDetail> printableInvoiceDetailsFromApiInvoice(const Json& invoice)
{
    std::vector<PrintableInvoiceDetail> details;
    const Json& lines = record_json::member(invoice, "details");
    // An empty result is a signal to composePrintableInvoice, which then prints the local lines.
    if (!lines.is_array())
        return details;
    for (const Json& line : lines) {
        if (line.is_object())
            details.push_back(detailFromApi(line));
    }
    return details;
}

double sumApiInvoiceDetailTaxAmount(const Json& invoice)
{
    const Json& lines = record_json::member(invoice, "details");
    if (!lines.is_array())
        return 0;
    double sum = 0;
    for (const Json& line : lines) {
        // Each line adds its first non-zero tax key only, so a line carrying both spellings of the
        // same amount is counted once.
        if (line.is_object())
            sum += parseInvoiceApiAmountByKeys(
                line, {"tax_amount", "taxAmount", "include_tax_amount", "includeTaxAmount", "vat_amount", "vatAmount"});
    }
    return sum;
}


double resolveInvoicePrintQuantity(const Json& invoice, double lineQuantity, double localQuantity)
{
    if (lineQuantity > 0)
        return lineQuantity;
    const double own = parseInvoiceApiAmountByKeys(invoice, {"quantity", "issue_quantity", "issueQuantity"});
    if (own > 0)
        return own;
    return localQuantity > 0 ? localQuantity : 0;
}

QString resolvePrintInvoiceCode(const Json& map)
{
    auto read = [&map](const char* snake, const char* camel) {
        return textOfFirst(map, {snake, camel}).value_or(QString()).trimmed();
    };
    const QString invoiceCode = read("invoice_code", "invoiceCode");
    const QString referenceCode = read("ref_transaction_code", "refTransactionCode");
    const QString orderCode = read("order_code", "orderCode");
    const QString status = read("payment_status", "paymentStatus");
    const QString type = read("payment_type", "paymentType");

    // Either sign is enough: a status of "1", or a payment type that is filled and not "0". A type
    // of "2" with no status therefore counts as paid.
    const bool paid = status == QLatin1String("1") || (!type.isEmpty() && type != QLatin1String("0"));
    if (paid && !invoiceCode.isEmpty())
        return invoiceCode;
    // A sales-order code wins over other codes even when it sits in the second field: reference
    // "PX.7" with order "DH.45" gives "DH.45". Only when neither starts with "DH." does the
    // reference simply come first.
    const QLatin1String salesOrder("DH.");
    if (referenceCode.startsWith(salesOrder))
        return referenceCode;
    if (orderCode.startsWith(salesOrder))
        return orderCode;
    if (!referenceCode.isEmpty())
        return referenceCode;
    if (!orderCode.isEmpty())
        return orderCode;
    // Reached by an unpaid invoice with no other code, or by a paid one without any code, in which
    // case the result is empty.
    return invoiceCode;
}

QString formatInvoicePrintNumber(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QStringList parts = trimmed.split(u'.');
    if (parts.size() >= 2) {
        // The number is parsed only as a test; the original text is printed, so leading zeros
        // survive. "DH.0045" gives "No.0045", while "DH.45A" and the undotted "0045" stay whole.
        bool ok = false;
        parts.last().trimmed().toLongLong(&ok);
        if (ok)
            return QStringLiteral("No.") + parts.last();
    }
    return trimmed;
}

std::optional<QDateTime> parseApiInvoiceDateTime(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    QString text = toQString(value.get<std::string>()).trimmed();
    // "2024-05-01 13:45:00" is ISO 8601 with a blank for the "T".
    if (text.size() > 10 && text.at(10) == u' ')
        text[10] = u'T';
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // A text without a zone is already read as local time. One with a zone is converted:
    // "2024-05-01T06:45:00Z" becomes 13:45 on a machine at UTC+7.
    if (parsed.timeSpec() != Qt::LocalTime)
        parsed = parsed.toLocalTime();
    return parsed;
}

PrintableInvoice composePrintableInvoice(const PrintableInvoiceLocalFallback& fallback,
                                         const InvoicePrintStoreProfile& profile,
                                         const std::optional<Json>& paidInvoice,
                                         const std::optional<Json>& invoiceMeta, const Clock& clock)
{
    PrintableInvoice invoice;
    // Points into the caller's optionals, which outlive this call, and stays null when neither
    // record is given. The code below must check it or go through headerText.
    const Json* header = paidInvoice ? &*paidInvoice : (invoiceMeta ? &*invoiceMeta : nullptr);

    std::vector<PrintableInvoiceDetail> serverLines;
    if (paidInvoice)
        serverLines = printableInvoiceDetailsFromApiInvoice(*paidInvoice);
    // Lines are taken as a whole from one side, never mixed, so no product can appear twice.
    invoice.details = serverLines.empty() ? fallback.details : serverLines;

    // A record may carry header keys but no money. Without a positive amount the local figures are
    // used, so the receipt does not print zeros.
    const bool serverAmounts = paidInvoice
                               && (parseInvoiceApiAmountByKeys(*paidInvoice, {"amount"}) > 0
                                   || parseInvoiceApiAmountByKeys(*paidInvoice, {"product_amount", "productAmount"}) > 0);
    if (serverAmounts) {
        applyServerAmounts(invoice, *paidInvoice, fallback.surcharge);
    } else {
        invoice.subtotal = fallback.subtotal;
        invoice.discount = fallback.discount;
        invoice.tax = fallback.tax;
        invoice.surcharge = fallback.surcharge;
        invoice.total = fallback.total;
        // With only local figures the customer counts as having paid exactly the total; change and
        // the split by payment kind are not set here.
        invoice.customerPaid = fallback.total;
    }

    if (paidInvoice) {
        double lineQuantity = 0;
        // Sums the server's lines and not invoice.details, which may hold the local lines; the
        // local quantity is passed on as its own fallback.
        for (const PrintableInvoiceDetail& line : serverLines)
            lineQuantity += line.quantity;
        invoice.totalQuantity = resolveInvoicePrintQuantity(*paidInvoice, lineQuantity, fallback.totalQuantity);
    } else {
        invoice.totalQuantity = fallback.totalQuantity;
    }

    if (header) {
        invoice.printNumber = formatInvoicePrintNumber(resolvePrintInvoiceCode(*header));
    } else {
        // Wraps the local order code in a small map so that it follows the same rules as a server
        // record. Status and type "0" mark it as unpaid, so the order code is the one chosen.
        // Without a code the values are null and the number comes out empty.
        const Json orderCode = fallback.orderCode ? Json(toStd(*fallback.orderCode)) : Json();
        invoice.printNumber = formatInvoicePrintNumber(resolvePrintInvoiceCode(
            Json{{"orderCode", orderCode}, {"ref_transaction_code", orderCode}, {"payment_status", "0"},
                 {"payment_type", "0"}}));
    }

    std::optional<QDateTime> date;
    if (header)
        date = parseApiInvoiceDateTime(valueOfFirst(*header, {"invoice_date", "invoiceDate"}));
    invoice.invoiceDate = date ? *date : clock.now();

    // firstNonEmpty answers an empty text when nothing is found; trimOrNull turns that into none,
    // so the optional fields are either filled or unset.
    invoice.tableName = trimOrNull(firstNonEmpty(
        {headerText(header, "table_name"), headerText(header, "tableName"), fallback.tableName}));
    invoice.areaName = trimOrNull(firstNonEmpty({headerText(header, "area_name"), headerText(header, "areaName"),
                                                 headerText(header, "floor_name"), headerText(header, "floorName"),
                                                 fallback.areaName}));
    // Has a default text, so this field is never empty, unlike the optional ones around it.
    invoice.customerName = firstNonEmpty(
        {headerText(header, "customer_name_on_invoice"), headerText(header, "customerNameOnInvoice"),
         headerText(header, "customer_name"), headerText(header, "customerName"), fallback.customerName},
        QStringLiteral("Khách lẻ"));
    invoice.customerPhone = trimOrNull(firstNonEmpty(
        {headerText(header, "customer_phone"), headerText(header, "customerPhone"), fallback.customerPhone}));
    // Read from the header alone; there is no local value to fall back on, so it can stay unset.
    invoice.staffName = trimOrNull(firstNonEmpty({headerText(header, "invoice_full_name"),
                                                  headerText(header, "invoiceFullname"),
                                                  headerText(header, "invoice_fullname")}));
    // Reads paidInvoice rather than header, so a description in invoiceMeta does not reach the
    // receipt.
    invoice.note = firstNonEmpty(
        {paidInvoice ? textOf(*paidInvoice, "description") : std::nullopt, fallback.note});

    invoice.storeName = profile.storeName;
    invoice.storeAddress = profile.address;
    invoice.storePhone = profile.phone;
    invoice.storeMobile = profile.mobile;
    invoice.storeEmail = profile.email;
    invoice.storeWebsite = profile.website;
    invoice.storeFacebook = profile.facebook;
    invoice.storeZalo = profile.zalo;
    invoice.logoUrl = profile.logoUrl;
    invoice.logoAuthToken = profile.logoAuthToken;
    return invoice;
}

std::vector<PrintableInvoiceToppingLine> composeInvoiceToppingLines(const QList<PosToppingOption>& options)
{
    struct Group {
        QString name;
        QList<PosToppingOption> options;
    };
    // A list searched from the front keeps the order in which the names were first seen, which a
    // map sorted by key would lose.
    QList<Group> groups;
    for (const PosToppingOption& option : options) {
        const QString name = option.toppingName.trimmed();
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& group) { return group.name == name; });
        if (it == groups.end()) {
            groups.append(Group{name, {}});
            // Appending can move the list's storage and invalidate iterators, so the position is
            // taken again.
            it = groups.end() - 1;
        }
        it->options.append(option);
    }
    std::vector<PrintableInvoiceToppingLine> lines;
    for (const Group& group : groups) {
        bool anyNamed = false;
        double groupSum = 0;
        for (const PosToppingOption& option : group.options) {
            groupSum += option.price * option.quantity;
            const QString optionName = option.optionName.trimmed();
            const QString folded = optionName.toLower();
            // Blank and default options get no line of their own, but their price is already in
            // groupSum for the case below.
            if (optionName.isEmpty() || folded == QString::fromUtf8("mặc định") || folded == QLatin1String("default"))
                continue;
            anyNamed = true;
            QString text = group.name.isEmpty() ? optionName : group.name + QStringLiteral(": ") + optionName;
            if (option.quantity > 1)
                text += QStringLiteral(" x") + QString::number(option.quantity);
            lines.push_back({text, option.price * option.quantity});
        }
        // A group "Thạch" whose only option is "Mặc định" at 5000 with quantity 2 prints as
        // "Thạch" with 10000. A group with neither a name nor a named option yields no line.
        if (!anyNamed && !group.name.isEmpty())
            lines.push_back({group.name, groupSum});
    }
    return lines;
}

}  // namespace brix
