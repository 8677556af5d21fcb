#pragma once

#include "features/home/domain/models/overview_snapshot.h"
#include "localization/app_localizations.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// What the dashboard's panels show, worked out from a snapshot; the widgets only bind.

// "1.250.000đ".
QString overviewMoneyText(double amount);

enum class OverviewMetricKind { sales, orders, cash };

struct OverviewMetricCard {
    OverviewMetricKind kind = OverviewMetricKind::sales;
    TextPair label{"", ""};
    QString value;    // money
    QString caption;  // "12 hoá đơn"
};

inline constexpr TextPair kOverviewInvoicesSuffix{" hoá đơn", " invoices"};
inline constexpr TextPair kOverviewOrdersSuffix{" đơn hàng", " orders"};
inline constexpr TextPair kOverviewPaymentsSuffix{" phiếu", " payments"};
inline constexpr TextPair kOverviewCreatedOrder{"tạo đơn hàng", "created order"};
inline constexpr TextPair kOverviewPaidOrder{"thanh toán đơn hàng", "paid order"};
inline constexpr TextPair kOverviewFigureNotLoaded{"Không tải được số liệu", "Could not load the figure"};

// Sales, open orders, cash; the orders' card says when their figure could not be loaded.
QList<OverviewMetricCard> buildOverviewMetricCards(const OverviewSnapshot& snapshot);

struct OverviewActivity {
    std::optional<QDateTime> time;
    QString action;  // "tạo đơn hàng" or "thanh toán đơn hàng", in the active language
    QString code;    // always with "#" in front
    std::optional<double> amount;
    bool isPayment = false;

    bool operator==(const OverviewActivity&) const = default;
};

// A creation entry per recent invoice and, for a paid one, a payment entry right after it;
// newest first (undated last, ties in the order added); at most 20.
QList<OverviewActivity> buildOverviewActivities(const QList<OverviewRecentInvoice>& invoices);
// For each entry the day heading shown above it: the entry's day when it differs from the
// last heading's (undated entries get none and keep the current day).
QList<std::optional<QDate>> overviewActivityHeadings(const QList<OverviewActivity>& activities);

enum class OverviewPaymentKind { cash, bank, voucher, point };

struct OverviewPaymentLine {
    OverviewPaymentKind kind = OverviewPaymentKind::cash;
    TextPair label{"", ""};
    int count = 0;
    double amount = 0;
    double fraction = 0;  // of the largest amount, 0..1
};

// Cash, card and transfer, voucher, and points when they have a count or an amount.
QList<OverviewPaymentLine> buildOverviewPaymentLines(const OverviewSnapshot& snapshot);
double overviewPaymentTotal(const QList<OverviewPaymentLine>& lines);

}  // namespace brix
