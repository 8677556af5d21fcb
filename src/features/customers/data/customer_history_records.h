#pragma once

// A customer's server record and the rows of their history, read as the detail screen
// shows them. The back office sends numbers as numbers or as their text, and leaves members
// out or null; the readers take all of these.

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The customer's record. Texts are trimmed; "" when missing or null.
struct CustomerDetailRecord {
    QString fullName;      // "customer_full_name"
    QString categoryName;  // "category_name"
    QString phone;         // the first of "contact_phone", "phone", "mobile" that has a text
    QString address;
    QString email;
    QString description;
    QString locationId;    // "location_id" as text: 5 reads "5", 5.0 reads "5.0"
    QString lastPurchase;  // "last_buy_dttm"
    double totalBalance = 0;  // "total_balance_amount"; 0 when it is no number

    bool operator==(const CustomerDetailRecord&) const = default;
};

// One row of the customer's invoices ("/invoices").
struct CustomerInvoiceRow {
    QString invoiceId;
    QString invoiceCode;
    QString invoiceDate;
    std::optional<double> amount;  // see customerSentAmount

    bool operator==(const CustomerInvoiceRow&) const = default;
};

// One row of the products the customer bought ("/invoice-details").
struct CustomerProductRow {
    QString productName;
    // The quantity as sent: whole numbers without a fraction, other numbers with a point,
    // any other value's text untouched; none when missing or null.
    std::optional<QString> quantityText;
    double quantity = 0;  // for ranking; 0 when it is no number
    std::optional<double> amount;

    bool operator==(const CustomerProductRow&) const = default;
};

// One page of history rows; `count` is the server's total.
template <typename Row>
struct CustomerHistoryPage {
    QList<Row> data;
    qint64 count = 0;
    int page = 1;
    int pageSize = 50;

    bool operator==(const CustomerHistoryPage&) const = default;
    static CustomerHistoryPage empty(int page) { return {{}, 0, page, 50}; }
};
using CustomerInvoicesPage = CustomerHistoryPage<CustomerInvoiceRow>;
using CustomerProductsPage = CustomerHistoryPage<CustomerProductRow>;

// Missing or null: 0; a number as is; anything else its text as a plain decimal number
// ("1234.5", blanks around allowed), none when it is not one.
std::optional<double> customerSentAmount(const Json& value);

CustomerDetailRecord customerDetailRecordFrom(const Json& record);
CustomerInvoiceRow customerInvoiceRowFrom(const Json& row);
CustomerProductRow customerProductRowFrom(const Json& row);

// The rows and total of a history answer (see customerHistoryRows for faulty rows).
CustomerInvoicesPage customerInvoicesPageFrom(const Json& body, int page, int pageSize);
CustomerProductsPage customerProductsPageFrom(const Json& body, int page, int pageSize);

}  // namespace brix
