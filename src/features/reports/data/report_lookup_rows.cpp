/*
 * Reads loosely shaped lookup replies into records and builds the filter that goes out with a
 * lookup. Each field is tried under its keys in a fixed order, by one of three rules that differ
 * in what makes them move on: a blank text, or only a missing value. Rows and totals share these
 * helpers, so an amount is read alike in both. Nothing readable ends as an empty text or 0.
 */
#include "features/reports/data/report_lookup_rows.h"

#include "core/model/lenient_number.h"

#include <initializer_list>

namespace brix {

namespace {

// Passes over blank texts as well as missing ones: a "product_name" of spaces lets
// "invoice_product_name" supply the name.
QString lookupFirstNonBlank(const Json& row, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString text = reportLookupAsString(report_json::field(row, key));
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Stops at the first value that is not null, even if it is 0 or unreadable: an
// "include_tax_amount" of 0 beside an "amount" of 50 gives 0.
double lookupFirstPresent(const Json& row, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const Json& value = report_json::field(row, key);
        if (!value.is_null())
            return reportLookupAsNum(value);
    }
    return 0;
}

// The first member that is there (even blank), else null.
const Json& lookupFirstGiven(const Json& row, const char* key, const char* alternate)
{
    // Only a null moves on to the alternate, so a blank "invoice_code" stays blank although
    // "invoice_number" has a text.
    const Json& value = report_json::field(row, key);
    return value.is_null() ? report_json::field(row, alternate) : value;
}

}  // namespace

// Amounts may come as numbers or as text, so 12.5 and "12.5" read the same; null, booleans, lists
// and objects count as 0.
double reportLookupAsNum(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return parseRealText(toQString(value.get<std::string>())).value_or(0);
    return 0;
}

QString reportLookupAsString(const Json& value)
{
    return report_json::text(value).trimmed();
}

QString reportLookupInvoiceId(const Json& row)
{
    return report_json::text(lookupFirstGiven(row, "invoice_id", "id")).trimmed();
}

// The order of keys is what sets the amounts apart. A row with "amount" 100 and "pay_amount" 80
// gives 100 for productAmount, amount and taxedAmount, but 80 for payAmount.
ReportLookupRow ReportLookupRow::fromJson(const Json& row)
{
    ReportLookupRow read;
    read.productName = lookupFirstNonBlank(row, {"product_name", "invoice_product_name"});
    read.employeeName = lookupFirstNonBlank(row, {"user_full_name", "invoice_full_name"});
    read.customerName = reportLookupAsString(report_json::field(row, "customer_name"));
    read.customerCode = reportLookupAsString(report_json::field(row, "customer_code"));
    read.buyerName = lookupFirstNonBlank(row, {"customer_name", "invoice_full_name", "invoice_user"});
    read.invoiceCode = reportLookupAsString(lookupFirstGiven(row, "invoice_code", "invoice_number"));
    read.invoiceId = reportLookupInvoiceId(row);
    const Json& date = report_json::field(row, "invoice_date");
    read.invoiceDate = report_json::text(date);
    // The blank test works on a trimmed copy, so the date itself stays as it was sent.
    read.hasInvoiceDate = !date.is_null() && !read.invoiceDate.trimmed().isEmpty();
    read.paymentType = report_json::text(lookupFirstGiven(row, "payment_type", "payment_type_id")).trimmed();
    read.quantity = reportLookupAsNum(report_json::field(row, "quantity"));
    read.productAmount = lookupFirstPresent(row, {"include_tax_amount", "amount", "product_amount"});
    read.amount = lookupFirstPresent(row, {"amount", "total_amount"});
    read.invoiceCount = lookupFirstPresent(row, {"count", "invoice_count"});
    read.payAmount = lookupFirstPresent(row, {"pay_amount", "amount"});
    read.taxAmount = reportLookupAsNum(report_json::field(row, "tax_amount"));
    read.taxedAmount = lookupFirstPresent(row, {"amount", "total_amount", "pay_amount"});
    return read;
}

QList<ReportLookupRow> readReportLookupRows(const QList<Json>& rows)
{
    QList<ReportLookupRow> read;
    read.reserve(rows.size());
    for (const Json& row : rows)
        read.append(ReportLookupRow::fromJson(row));
    return read;
}

ReportLookupTotals ReportLookupTotals::fromResult(ReportLookupKind kind, const ReportLookupResult& result)
{
    const Json& totals = result.subTotals;
    ReportLookupTotals read;
    read.productAmount = lookupFirstPresent(totals, {"include_tax_amount", "amount", "product_amount"});
    read.quantity = lookupFirstPresent(totals, {"quantity"});
    read.reduction = lookupFirstPresent(totals, {"reduction_amount"});
    read.amount = lookupFirstPresent(totals, {"amount", "total_amount"});
    // The reply's own count is tested for being there, not for its value, so a given 0 wins over
    // the totals. Every kind but employee falls back to "customer_count".
    read.count = result.count ? *result.count
                              : lookupFirstPresent(totals, {"count", kind == ReportLookupKind::employee ? "employee_count"
                                                                                                         : "customer_count"});
    return read;
}

// Needs exactly one colon: "payment:2" gives {"payment_type": "2"}, with the 2 kept as text, while
// "2" and "payment:2:3" give an empty object.
Json parseTaxLookupFilter(const QString& filterId)
{
    if (filterId.isEmpty())
        return Json::object();
    const QStringList parts = filterId.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return Json::object();
    if (parts.first() == QStringLiteral("payment"))
        return Json{{"payment_type", toStd(parts.last())}};
    if (parts.first() == QStringLiteral("tax"))
        return Json{{"tax_percent", toStd(parts.last())}};
    return Json::object();
}

// A payment lookup takes the id bare, with no "payment:" before it: "3" gives {"payment_type":
// "3"}. An empty object means that nothing is added to the filter.
Json reportLookupFilter(ReportLookupKind kind, const QString& filterId)
{
    if (kind == ReportLookupKind::tax)
        return parseTaxLookupFilter(filterId);
    if (kind == ReportLookupKind::payment && !filterId.isEmpty())
        return Json{{"payment_type", toStd(filterId)}};
    return Json::object();
}

}  // namespace brix
