/*
 * Turns loosely typed JSON from the back office into typed records for a customer's details and
 * history. Small helpers read a single value as text, amount or quantity; the row readers combine
 * them, and one template applies a row reader to each row of an answer to make a page.
 */
#include "features/customers/data/customer_history_records.h"

#include "core/model/record_json.h"
#include "features/customers/data/datasources/customer_directory_remote_data_source.h"

#include <QRegularExpression>

#include <cmath>

namespace brix {

namespace {

// Integers are checked first so that large ones don't pass through a double and lose digits.
std::optional<QString> customerQuantityText(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number()) {
        const double number = value.get<double>();
        // A whole number stored as a fraction loses its point, so 3.0 reads "3". The bound keeps
        // the cast to qint64 in range and also turns infinity away.
        if (std::floor(number) == number && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads "0.3".
        return QString::number(number, 'g', 15);
    }
    return record_json::valueText(value);
}

// Whatever is no number counts as 0.
double customerAmount(const Json& value)
{
    return customerSentAmount(value).value_or(0);
}

// The text of a member trimmed; "" when missing or null.
QString customerRecordText(const Json& record, const char* key)
{
    const Json& value = record_json::member(record, key);
    return value.is_null() ? QString() : record_json::valueText(value).trimmed();
}

// The row type follows from the reader passed in, so invoices and products share one loop. Page
// and page size are the caller's own values; only the rows and the total come from the body.
template <typename Row>
CustomerHistoryPage<Row> customerHistoryPageFrom(const Json& body, int page, int pageSize, Row (*read)(const Json&))
{
    CustomerHistoryPage<Row> result{{}, customerHistoryTotal(body), page, pageSize};
    for (const Json& row : customerHistoryRows(body))
        result.data.append(read(row));
    return result;
}

}  // namespace

std::optional<double> customerSentAmount(const Json& value)
{
    // Null gives 0 and not none, so an empty result tells the caller that something was sent but
    // could not be read as an amount.
    if (value.is_null())
        return 0;
    if (value.is_number())
        return value.get<double>();
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString text = record_json::valueText(value).trimmed();
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

CustomerDetailRecord customerDetailRecordFrom(const Json& record)
{
    CustomerDetailRecord customer;
    customer.fullName = customerRecordText(record, "customer_full_name");
    customer.categoryName = customerRecordText(record, "category_name");
    // The order sets the priority. When no key has a text, the last assignment leaves the phone
    // empty.
    for (const char* key : {"contact_phone", "phone", "mobile"}) {
        customer.phone = customerRecordText(record, key);
        if (!customer.phone.isEmpty())
            break;
    }
    customer.address = customerRecordText(record, "address");
    customer.email = customerRecordText(record, "email");
    customer.description = customerRecordText(record, "description");
    customer.locationId = customerRecordText(record, "location_id");
    customer.lastPurchase = customerRecordText(record, "last_buy_dttm");
    customer.totalBalance = customerAmount(record_json::member(record, "total_balance_amount"));
    return customer;
}

CustomerInvoiceRow customerInvoiceRowFrom(const Json& row)
{
    return CustomerInvoiceRow{customerRecordText(row, "invoice_id"), customerRecordText(row, "invoice_code"),
                              customerRecordText(row, "invoice_date"),
                              customerSentAmount(record_json::member(row, "amount"))};
}

CustomerProductRow customerProductRowFrom(const Json& row)
{
    // One value is read twice: "abc" stays "abc" for display but counts as 0 in the numeric
    // quantity.
    const Json& quantity = record_json::member(row, "quantity");
    return CustomerProductRow{customerRecordText(row, "product_name"), customerQuantityText(quantity),
                              customerAmount(quantity), customerSentAmount(record_json::member(row, "amount"))};
}

CustomerInvoicesPage customerInvoicesPageFrom(const Json& body, int page, int pageSize)
{
    return customerHistoryPageFrom(body, page, pageSize, &customerInvoiceRowFrom);
}

CustomerProductsPage customerProductsPageFrom(const Json& body, int page, int pageSize)
{
    return customerHistoryPageFrom(body, page, pageSize, &customerProductRowFrom);
}

}  // namespace brix
