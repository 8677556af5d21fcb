#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

enum class OverviewInvoiceStatus { pending, paid, cancelled };

// "OverviewInvoiceStatus.pending", ...
QString overviewInvoiceStatusText(OverviewInvoiceStatus status);

struct OverviewPaymentRow {
    int count = 0;
    double amount = 0;

    bool operator==(const OverviewPaymentRow&) const = default;
};

// Revenue of one hour of the day (0..23, local time).
struct OverviewHourlyRevenuePoint {
    int hour = 0;
    double amount = 0;

    bool operator==(const OverviewHourlyRevenuePoint&) const = default;
};

struct OverviewRecentInvoice {
    QString code;
    double amount = 0;
    OverviewInvoiceStatus status = OverviewInvoiceStatus::pending;
    std::optional<QDateTime> date;  // local time

    bool operator==(const OverviewRecentInvoice&) const = default;
};

struct OverviewTopProduct {
    QString name;
    double quantity = 0;
    double amount = 0;

    bool operator==(const OverviewTopProduct&) const = default;
};

// The dashboard's figures of one period. A default-made snapshot is the empty one: every
// count and amount 0, no hours, no invoices, no products.
struct OverviewSnapshot {
    int invoiceCount = 0;
    double revenueTotal = 0;
    int orderCount = 0;        // open sales orders of the period
    double unpaidTotal = 0;    // their amounts together
    double cashTotal = 0;      // cash.amount
    int cashCount = 0;         // cash.count
    OverviewPaymentRow cash;
    OverviewPaymentRow bank;   // card and transfer, prepaid included
    OverviewPaymentRow voucher;
    OverviewPaymentRow point;
    QList<OverviewHourlyRevenuePoint> hourlyRevenue;  // hours ascending, only hours with invoices
    QList<OverviewRecentInvoice> recentInvoices;      // newest first, at most 5
    QList<OverviewTopProduct> topProducts;            // best sellers, at most 5
    // Set when the open orders could not be loaded: the short text of the failure's kind,
    // shown instead of the orders' figures.
    std::optional<QString> ordersFailure;

    bool operator==(const OverviewSnapshot&) const = default;
};

}  // namespace brix
