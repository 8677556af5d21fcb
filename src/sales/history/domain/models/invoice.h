#pragma once

// The sales history's own invoice records. They carry the selling side's names but are not
// the selling side's records: the invoice keeps the buyer name written on it, the customer
// its group name, and PaymentMethod has "prepaid" and an order of its own. They are built
// only from server invoices (InvoiceDto::toDomain) and never read back from JSON.
// JSON keys are the field names, in field order; absent values are null.

#include "platform/json/json.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

namespace brix::sales_history {

enum class InvoiceStatus { draft, paid, cancelled, refunded };
enum class PaymentMethod { cash, card, qr, prepaid, transfer, voucher };

// "draft", "paid", ...; "cash", "card", "qr", "prepaid", ...
QString invoiceStatusName(InvoiceStatus status);
QString paymentMethodName(PaymentMethod method);

// One size of a product (the lists that hold them stay empty in the sales history).
struct ProductUnit {
    QString id;
    QString name;
    QString code;
    double conversionRate = 1;
    double price = 0;

    Json toJson() const;
    QString toString() const;
    bool operator==(const ProductUnit&) const = default;
};

// A promotion applied to a cart (always an empty list here).
struct AppliedPromotion {
    QString id;
    QString name;
    QString type;
    double discountAmount = 0;
    std::optional<QString> description;
    QString reason;

    Json toJson() const;
    QString toString() const;
    bool operator==(const AppliedPromotion&) const = default;
};

// One tax row of a cart (always an empty list here).
struct TaxBreakdown {
    QString taxCategoryId;
    QString taxCategoryName;
    double taxRate = 0;
    double taxAmount = 0;
    double taxableAmount = 0;

    Json toJson() const;
    QString toString() const;
    bool operator==(const TaxBreakdown&) const = default;
};

// The product of one invoice line, as far as the line describes it (the sale's Product of
// sales/domain is a product offered for sale, with its price and barcode).
struct Product {
    QString id;
    QString name;
    std::optional<QString> code;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    std::optional<QString> description;
    double price = 0;
    std::optional<QString> unit;
    std::optional<QString> imageUrl;
    bool isActive = false;
    bool isTaxable = false;
    std::optional<double> taxRate;
    std::optional<QString> taxCategoryId;
    std::optional<QString> productCategoryId;
    std::optional<QString> manufactureId;
    std::optional<QString> categoryName;
    std::optional<QString> manufactureName;
    QList<ProductUnit> units;

    Json toJson() const;
    QString toString() const;
    bool operator==(const Product&) const = default;
};

// The buyer named on an invoice.
struct Customer {
    QString id;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> code;
    std::optional<QString> categoryName;
    std::optional<QString> imageUrl;
    std::optional<QString> loyaltyTier;
    qint64 loyaltyPoints = 0;
    std::optional<QString> taxCode;
    std::optional<QString> taxName;
    std::optional<QString> taxAddress;
    bool isActive = false;
    bool isDefault = false;

    Json toJson() const;
    QString toString() const;
    bool operator==(const Customer&) const = default;
};

// One invoice line.
struct CartItem {
    QString id;
    Product product;
    double quantity = 0;
    double unitPrice = 0;
    double discountAmount = 0;
    double taxAmount = 0;
    double lineTotal = 0;
    // With toppings: {"note": ..., "toppingLines": [...]} as compact JSON text.
    std::optional<QString> note;
    std::optional<QString> unitId;
    std::optional<QString> unitName;
    std::optional<double> overridePrice;

    Json toJson() const;
    QString toString() const;
    bool operator==(const CartItem&) const = default;
};

// The lines and totals of an invoice.
struct Cart {
    QString id;
    QList<CartItem> items;
    std::optional<Customer> customer;
    double subtotal = 0;
    double totalDiscount = 0;
    double totalTax = 0;
    double grandTotal = 0;
    double rounding = 0;
    std::optional<QString> couponCode;
    QList<AppliedPromotion> appliedPromotions;
    QList<TaxBreakdown> taxBreakdown;
    qint64 loyaltyPointsToRedeem = 0;
    double loyaltyDiscount = 0;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    Json toJson() const;
    QString toString() const;
    bool operator==(const Cart&) const = default;
};

// One payment of an invoice.
struct Payment {
    QString id;  // the line id, or "header-cash", "header-bank", ... for header amounts
    PaymentMethod method = PaymentMethod::cash;
    double amount = 0;
    std::optional<QString> reference;
    std::optional<QString> note;
    std::optional<QDateTime> paidAt;

    Json toJson() const;
    QString toString() const;
    bool operator==(const Payment&) const = default;
};

// One server invoice as the sales history shows it. Money in đồng. Not the checkout's Invoice
// (sales/domain/models/invoice.h), the sale made here from its own cart: this one is read
// back from the server, with the header's amounts as payments and the lines' products as the
// server names them. The history's list and report hold an InvoiceSummary of it.
struct Invoice {
    QString id;
    QString invoiceNumber;
    InvoiceStatus status = InvoiceStatus::draft;
    Cart cart;
    QList<Payment> payments;  // in order: two invoices differing only in it differ
    std::optional<Customer> customer;
    std::optional<QString> customerNameOnInvoice;
    double totalPaid = 0;
    double remainingAmount = 0;
    std::optional<QString> note;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> paidAt;
    std::optional<QString> createdBy;
    std::optional<qint64> accountId;
    std::optional<qint64> locationId;

    Json toJson() const;
    // "Invoice(id: …, invoiceNumber: …, …)".
    QString toString() const;
    bool operator==(const Invoice&) const = default;
};

size_t qHash(const ProductUnit& value, size_t seed = 0);
size_t qHash(const AppliedPromotion& value, size_t seed = 0);
size_t qHash(const TaxBreakdown& value, size_t seed = 0);
size_t qHash(const Product& value, size_t seed = 0);
size_t qHash(const Customer& value, size_t seed = 0);
size_t qHash(const CartItem& value, size_t seed = 0);
size_t qHash(const Cart& value, size_t seed = 0);
size_t qHash(const Payment& value, size_t seed = 0);
size_t qHash(const Invoice& value, size_t seed = 0);

}  // namespace brix::sales_history
