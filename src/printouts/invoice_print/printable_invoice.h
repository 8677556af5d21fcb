#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace brix {

// Receipt parts whose text is only white space are left out.
inline bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// One topping of a receipt line: "Trân châu: Đen x2" and its amount for one unit of the
// line (option price × option quantity).
struct PrintableInvoiceToppingLine {
    QString text;
    double amount = 0;

    bool operator==(const PrintableInvoiceToppingLine&) const = default;
};

// One receipt line. Amounts in đồng.
struct PrintableInvoiceDetail {
    QString productName;
    QString unitName;
    double quantity = 0;
    double unitPrice = 0;  // toppings not included
    double lineTotal = 0;  // the amount column
    std::optional<QString> note;
    // A one-line summary printed only when there are no topping lines (stored invoices).
    std::optional<QString> toppingsText;
    // None rather than empty when the line has no toppings.
    std::optional<std::vector<PrintableInvoiceToppingLine>> toppingLines;
    double discountAmount = 0;
    // The discount as a percent of (unit price + toppings per unit) × quantity; none
    // without a discount or a positive gross line.
    std::optional<double> discountPercent;

    bool operator==(const PrintableInvoiceDetail&) const = default;
};

// What every receipt layout prints: the PDF receipts, the on-screen receipt, the ESC/POS
// receipts and the invoice detail of the sales history. Built for one print or preview.
struct PrintableInvoice {
    QString printNumber;  // "No.000123", a code, or ""
    QDateTime invoiceDate;
    QString storeName;
    QString storeAddress;
    QString storePhone;
    QString storeMobile;  // printed as the hotline
    QString storeEmail;
    QString storeWebsite;
    QString storeFacebook;
    QString storeZalo;
    QString logoUrl;  // absolute, or "" for no logo
    std::optional<QString> logoAuthToken;
    std::optional<QString> tableName;
    std::optional<QString> areaName;
    QString customerName = QStringLiteral("Khách lẻ");  // never empty
    std::optional<QString> customerPhone;
    std::optional<QString> staffName;  // none for a sale not yet on the server
    std::vector<PrintableInvoiceDetail> details;
    double totalQuantity = 0;
    double subtotal = 0;  // goods before the invoice-level deductions
    double discount = 0;  // line and invoice discounts together
    double tax = 0;
    double surcharge = 0;
    double total = 0;  // amount to pay
    double customerPaid = 0;
    double change = 0;
    double cash = 0;
    double bank = 0;  // card or bank transfer
    double voucher = 0;
    QString note;

    bool operator==(const PrintableInvoice&) const = default;
};

// The seller-side values handed to composePrintableInvoice; server values win over them.
struct PrintableInvoiceLocalFallback {
    std::vector<PrintableInvoiceDetail> details;
    double totalQuantity = 0;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double surcharge = 0;
    double total = 0;
    std::optional<QString> tableName;
    std::optional<QString> areaName;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> note;
    std::optional<QString> orderCode;  // the server sales order's code

    bool operator==(const PrintableInvoiceLocalFallback&) const = default;
};

// What a receipt prints around the invoice.
struct InvoicePrintConfig {
    QString title;       // e.g. "HÓA ĐƠN THANH TOÁN" for a paid sale
    QString footerText;  // lines joined by "\n"; "" for none
    QString currencyUnit = QStringLiteral("VND");
    bool showVat = true;  // whether the tax row is printed

    bool operator==(const InvoicePrintConfig&) const = default;
};

// Shared by every receipt layout, so paper, screen and history read the same.

// A whole number as an integer ("2"), anything else with two decimals ("1.50").
QString formatQuantity(double quantity);
// Rounded to whole đồng (halves away from zero), "." between groups of three digits,
// no unit: 1234567 gives "1.234.567", -2500 gives "-2.500".
QString formatCurrency(double amount);
// "- Giảm giá", or "- Giảm giá (10%)" / "- Giảm giá (12.5%)" with a positive percent.
QString printableInvoiceDetailDiscountLabel(const PrintableInvoiceDetail& detail);
// "(Bàn 5 - Tầng 2)", "(Bàn 5)", "(Tầng Sân vườn)"; none without table and area.
std::optional<QString> formatInvoiceTableFloorLine(const PrintableInvoice& invoice);

}  // namespace brix
