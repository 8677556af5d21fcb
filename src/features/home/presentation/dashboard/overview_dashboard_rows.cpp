/*
 * Turns a snapshot into the rows the dashboard's panels bind: metric cards, activity entries with
 * their day headings, and payment lines with bar fractions. The functions keep no state; texts
 * follow the active language either here or, where a TextPair is passed on, in the widget.
 * Headings are built from the finished activity list and match it index by index, so the list must
 * not be reordered or cut in between.
 */
#include "features/home/presentation/dashboard/overview_dashboard_rows.h"

#include "core/utils/number_formatter.h"

#include <algorithm>

namespace brix {

QString overviewMoneyText(double amount)
{
    return NumberFormatter::formatNumber(amount) + QStringLiteral("đ");
}

QList<OverviewMetricCard> buildOverviewMetricCards(const OverviewSnapshot& snapshot)
{
    const AppLocalizations& l = AppLocalizations::of();
    const QString invoices = QString::number(snapshot.invoiceCount) + l(kOverviewInvoicesSuffix);
    const QString payments = QString::number(snapshot.cashCount) + l(kOverviewPaymentsSuffix);
    // Only the orders card changes on a failure: its value becomes a fixed notice and its caption
    // the failure's own text. Sales and cash still show their figures.
    if (snapshot.ordersFailure) {
        // A figure that could not be loaded is never shown as zero.
        return {
            {OverviewMetricKind::sales, {"DOANH SỐ", "SALES"}, overviewMoneyText(snapshot.revenueTotal),
             invoices},
            {OverviewMetricKind::orders, {"ĐƠN HÀNG", "ORDERS"}, l(kOverviewFigureNotLoaded), *snapshot.ordersFailure},
            {OverviewMetricKind::cash, {"TIỀN MẶT", "CASH"}, overviewMoneyText(snapshot.cashTotal),
             payments},
        };
    }
    return {
        {OverviewMetricKind::sales, {"DOANH SỐ", "SALES"}, overviewMoneyText(snapshot.revenueTotal),
         invoices},
        {OverviewMetricKind::orders, {"ĐƠN HÀNG", "ORDERS"}, overviewMoneyText(snapshot.unpaidTotal),
         QString::number(snapshot.orderCount) + l(kOverviewOrdersSuffix)},
        {OverviewMetricKind::cash, {"TIỀN MẶT", "CASH"}, overviewMoneyText(snapshot.cashTotal),
         payments},
    };
}

QList<OverviewActivity> buildOverviewActivities(const QList<OverviewRecentInvoice>& invoices)
{
    const AppLocalizations& l = AppLocalizations::of();
    QList<OverviewActivity> activities;
    for (const OverviewRecentInvoice& invoice : invoices) {
        // Codes that already carry the "#" are kept, so "#A12" and "A12" both show as "#A12".
        const QString code = invoice.code.startsWith(QLatin1Char('#')) ? invoice.code : QStringLiteral("#") + invoice.code;
        activities.append({invoice.date, l(kOverviewCreatedOrder), code, std::nullopt, false});
        // The payment entry carries the invoice's date, as the invoice gives no separate time of
        // payment here.
        if (invoice.status == OverviewInvoiceStatus::paid)
            activities.append({invoice.date, l(kOverviewPaidOrder), code, invoice.amount, true});
    }
    // Stability matters: a paid invoice's two entries have the same time, and their order as added
    // has to survive. Two undated entries compare as equal, which keeps the ordering strict as the
    // sort demands.
    std::stable_sort(activities.begin(), activities.end(), [](const OverviewActivity& a, const OverviewActivity& b) {
        if (a.time && b.time)
            return *a.time > *b.time;
        return a.time.has_value() && !b.time.has_value();
    });
    // Cut after sorting, so the oldest and undated entries are the ones dropped.
    if (activities.size() > 20)
        activities.resize(20);
    return activities;
}

QList<std::optional<QDate>> overviewActivityHeadings(const QList<OverviewActivity>& activities)
{
    QList<std::optional<QDate>> headings;
    std::optional<QDate> current;
    for (const OverviewActivity& activity : activities) {
        // Undated entries do not touch `current`: for 7 March, undated, 7 March only the first
        // gets a heading.
        if (activity.time && (!current || activity.time->date() != *current)) {
            current = activity.time->date();
            headings.append(current);
        } else {
            headings.append(std::nullopt);
        }
    }
    return headings;
}

QList<OverviewPaymentLine> buildOverviewPaymentLines(const OverviewSnapshot& snapshot)
{
    QList<OverviewPaymentLine> lines{
        {OverviewPaymentKind::cash, {"Tiền mặt", "Cash"}, snapshot.cash.count, snapshot.cash.amount},
        {OverviewPaymentKind::bank, {"Thẻ / Chuyển khoản", "Card / Chuyển khoản"}, snapshot.bank.count, snapshot.bank.amount},
        {OverviewPaymentKind::voucher, {"Phiếu quà tặng", "Voucher"}, snapshot.voucher.count, snapshot.voucher.amount},
    };
    // The small threshold keeps rounding remainders of a sum from bringing up the points line.
    if (snapshot.point.count > 0 || snapshot.point.amount > 0.0001)
        lines.append({OverviewPaymentKind::point, {"Điểm", "Points"}, snapshot.point.count, snapshot.point.amount});
    // Starting at 0 means that without a positive amount no division takes place and all bars stay
    // empty.
    double largest = 0;
    for (const OverviewPaymentLine& line : lines)
        largest = std::max(largest, line.amount);
    for (OverviewPaymentLine& line : lines)
        line.fraction = largest > 0 ? std::clamp(line.amount / largest, 0.0, 1.0) : 0.0;
    return lines;
}

double overviewPaymentTotal(const QList<OverviewPaymentLine>& lines)
{
    double total = 0;
    for (const OverviewPaymentLine& line : lines)
        total += line.amount;
    return total;
}

}  // namespace brix
