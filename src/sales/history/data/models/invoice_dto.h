#pragma once

#include "sales/history/domain/models/invoice.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix::sales_history {

// The kind of one invoice payment line, by its payment type code.
enum class InvoicePaymentLineBucket { cash, bank, voucher, point, prepaid, other };

// "InvoicePaymentLineBucket.cash", ...
QString invoicePaymentLineBucketText(InvoicePaymentLineBucket bucket);

// "paymentType", else "payment_type": a JSON integer, or a text read as an integer (blanks
// and "0x" allowed); 1 cash, 2 bank, 3 prepaid, 4 voucher, 5 point, anything else (2.0
// included) other.
InvoicePaymentLineBucket invoicePaymentLineBucket(const Json& paymentLine);

// A JSON value written for people: texts bare, integers in decimal, reals with a fraction
// digit, "[a, b]", "{key: value}".
QString jsonTextForm(const Json& value);

// The server invoice as the sales history reads it: from the search rows, the update reply
// and the raw invoice map, each normalised first.
struct InvoiceDto {
    std::optional<QString> id;                     // "invoice_id"
    std::optional<QString> invoiceNumber;          // "invoice_code"
    std::optional<QString> invoiceName;            // "invoice_name"
    std::optional<QString> status;                 // "disp_status"
    std::optional<QString> paymentStatus;          // "payment_status"
    QList<Json> details;                           // "details"
    QList<Json> payments;                          // "payments"
    std::optional<QString> customerId;             // "customer_id"
    std::optional<QString> customerName;           // "customer_name"
    std::optional<QString> customerNameOnInvoice;  // "customer_name_on_invoice"
    std::optional<QString> customerPhone;          // "customer_phone"
    std::optional<QString> customerAddress;        // "customer_address"
    std::optional<QString> customerCode;           // "customer_code"
    std::optional<QString> customerCategoryName;   // "customer_category_name"
    std::optional<QString> invoiceUser;            // "invoice_user"
    std::optional<QString> invoiceFullName;        // "invoice_full_name"
    std::optional<QString> regUser;                // "reg_user"
    double amount = 0;                             // "amount"
    double payAmount = 0;                          // "pay_amount"
    double remainingAmount = 0;                    // "change_amount"
    double productAmount = 0;                      // "product_amount"
    double totalAmount = 0;                        // "total_amount"
    double reductionAmount = 0;                    // "reduction_amount"
    double productReductionAmount = 0;             // "product_reduction_amount"
    double taxAmount = 0;                          // "tax_amount"
    double taxPercent = 0;                         // "tax_percent"
    double surchargeAmount = 0;                    // "surcharge_amount"
    double paymentByCash = 0;                      // "payment_by_cash"
    double paymentByBank = 0;                      // "payment_by_bank"
    double paymentByPrepaid = 0;                   // "payment_by_prepaid"
    double paymentByVoucher = 0;                   // "payment_by_voucher"
    double paymentByPoint = 0;                     // "payment_by_point"
    std::optional<QString> description;            // "description"
    std::optional<QString> invoiceDate;            // "invoice_date"
    std::optional<QString> createdAt;              // "reg_dttm"
    std::optional<QString> accountId;              // "account_id"
    std::optional<qint64> locationId;              // "location_id"

    // Text keys hold text, null, or a number read as its text (the back office sends its
    // ids as numbers); a flag, list or object fails with std::invalid_argument naming the
    // key, as does a "details" or "payments" that is not a list of objects. Numbers are
    // lenient (core/model/lenient_number.h): absent or unreadable gives 0.
    static InvoiceDto fromJson(const Json& json);
    // The same 37 keys, in that order.
    Json toJson() const;
    // "InvoiceDto(id: …, invoiceNumber: …, …)".
    QString toString() const;

    // The sales-history invoice: status, dates, lines with their topping notes, totals,
    // customer and payments. Never fails.
    Invoice toDomain() const;

    bool operator==(const InvoiceDto&) const = default;
};

// The seller: invoice_full_name, else invoice_user, else reg_user (trimmed, not blank).
std::optional<QString> resolveInvoiceSellerName(const InvoiceDto& dto);
// The buyer when the invoice names a customer id or name: id "" without an id, name
// "Khách lẻ" without a name; the other texts trimmed, absent when blank.
std::optional<Customer> resolveInvoiceCustomer(const InvoiceDto& dto);
// The payment lines, or without any the positive header amounts (cash, bank, prepaid,
// voucher, point); each paid at `paidAt`.
QList<Payment> resolveInvoicePayments(const InvoiceDto& dto, const std::optional<QDateTime>& paidAt);
// The note of one detail line: its trimmed description, or with named toppings the compact
// JSON {"note": description, "toppingLines": ["Pearl x2 (+5000.0)", ...]}; none when empty.
std::optional<QString> buildDetailNote(const Json& detail);

}  // namespace brix::sales_history
