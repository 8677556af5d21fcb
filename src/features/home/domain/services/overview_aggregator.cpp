/*
 * Works out the dashboard's figures from the invoices of a period. fromDtos goes through them
 * once, adding each to the revenue, its hour, the payment rows, the product totals and the recent
 * list; sorting and cutting wait until the loop is done, so that the lists are chosen from all
 * invoices. The order count and the unpaid total are taken over as given. Best sellers come from
 * the report if it has rows, else from the invoice lines. Numbers of an unexpected JSON type count
 * as 0 and unreadable dates as none. No state is kept between calls.
 */
#include "features/home/domain/services/overview_aggregator.h"

#include "core/model/lenient_number.h"

#include <QMap>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace brix {

using sales_history::InvoiceDto;
using sales_history::InvoicePaymentLineBucket;

namespace {

constexpr qsizetype kOverviewListLimit = 5;

// One product while the invoice lines are read.
struct OverviewAggProduct {
    QString name;
    double quantity = 0;
    double amount = 0;
};

// One NaN or infinity would spoil every sum it is added to.
double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// A member that is there and not null.
const Json* presentMember(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// The text of the first key that is there: texts as they are, numbers in decimal.
QString detailText(const Json& detail, const char* key, const char* fallbackKey)
{
    const Json* value = presentMember(detail, key);
    if (!value)
        value = presentMember(detail, fallbackKey);
    if (!value)
        return {};
    return sales_history::jsonTextForm(*value);
}

// No value means unreadable, which is not the same as 0: lineTotalFromDetail then tries its next
// key, while parseNum settles for 0.
std::optional<double> numberReading(const Json& value)
{
    if (value.is_number())
        return finiteOrZero(value.get<double>());
    if (value.is_string())
        return parseRealText(toQString(value.get<std::string>()));
    return std::nullopt;
}

// ISO 8601: a date, optionally a time (minutes, seconds and fraction optional) and a zone.
std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 the whole zone, 9 its sign,
    // 10 and 11 its hours and minutes. The code below relies on these numbers, so a new group must
    // not capture.
    static const QRegularExpression iso(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
        "(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int millis = 0;
    // Only milliseconds are kept, padded on the right: ".5" becomes "500", and ".123456" becomes
    // "123".
    if (m.hasCaptured(7))
        millis = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Groups that did not match are empty and read as 0, so a bare date means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // A text without a zone is taken as local time already.
    if (!m.hasCaptured(8))
        return QDateTime(date, time);
    int offsetSeconds = 0;
    if (m.hasCaptured(9)) {
        offsetSeconds = (m.captured(10).toInt() * 60 + m.captured(11).toInt()) * 60;
        if (m.captured(9) == QStringLiteral("-"))
            offsetSeconds = -offsetSeconds;
    }
    // The offset is subtracted to reach UTC: 08:00 with +07:00 is 08:00 less 25200 seconds, so
    // 01:00 UTC, which then becomes local time. "Z" leaves the offset at 0.
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-offsetSeconds).toLocalTime();
}

// The pattern is open at the end, so whatever follows the minutes or seconds is ignored, a zone
// included, and the time is read as local.
std::optional<QDateTime> parseLeadingBackOfficeDate(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

void addPayment(OverviewPaymentRow& row, double amount)
{
    row.count += 1;
    row.amount += amount;
}

// A header field of 0 means that nothing was paid that way, so it must not raise the count.
// Payment lines are counted whatever their amount.
void addHeaderPayment(OverviewPaymentRow& row, double amount)
{
    if (amount > 0)
        addPayment(row, amount);
}

// Cash lines may carry what the customer handed over (100.000 đ for a 90.000 đ sale); the
// change went back in cash, so the cash row keeps only what stayed in the drawer and the
// rows add up to the invoice. The change is what the payments exceed the invoice by, as much
// of it as was paid in cash.
double cashChangeOf(const InvoiceDto& invoice)
{
    double cash = 0;
    double paid = 0;
    for (const Json& line : invoice.payments) {
        const double amount = OverviewAggregator::parseNum(line.value("amount", Json()));
        paid += amount;
        if (sales_history::invoicePaymentLineBucket(line) == InvoicePaymentLineBucket::cash)
            cash += amount;
    }
    const double excess = finiteOrZero(paid - invoice.amount);
    // For an invoice of 90.000 with 80.000 by bank and 20.000 in cash, the excess is 10.000, all
    // of it change. With 100.000 by bank and no cash, the change is 0. The inner max keeps the
    // upper bound from falling below 0, which std::clamp does not allow.
    return invoice.amount > 0 && excess > 0 ? std::clamp(excess, 0.0, std::max(0.0, cash)) : 0.0;
}

// The header fields are used only when the invoice has no payment lines; adding both would count
// the same money twice.
void countPayments(const InvoiceDto& invoice, OverviewSnapshot& snapshot)
{
    if (invoice.payments.isEmpty()) {
        addHeaderPayment(snapshot.cash, invoice.paymentByCash);
        addHeaderPayment(snapshot.bank, invoice.paymentByBank);
        addHeaderPayment(snapshot.bank, invoice.paymentByPrepaid);
        addHeaderPayment(snapshot.voucher, invoice.paymentByVoucher);
        addHeaderPayment(snapshot.point, invoice.paymentByPoint);
        return;
    }
    // Taken off once per invoice, while the loop below adds the cash lines in full: -10.000 +
    // 100.000 leaves 90.000. The count is not touched.
    snapshot.cash.amount -= cashChangeOf(invoice);
    for (const Json& line : invoice.payments) {
        const double amount = OverviewAggregator::parseNum(line.value("amount", Json()));
        switch (sales_history::invoicePaymentLineBucket(line)) {
        case InvoicePaymentLineBucket::cash:
            addPayment(snapshot.cash, amount);
            break;
        case InvoicePaymentLineBucket::bank:
        case InvoicePaymentLineBucket::prepaid:
            addPayment(snapshot.bank, amount);
            break;
        case InvoicePaymentLineBucket::voucher:
            addPayment(snapshot.voucher, amount);
            break;
        case InvoicePaymentLineBucket::point:
            addPayment(snapshot.point, amount);
            break;
        // Such a line enters no row, though cashChangeOf includes it in what was paid.
        case InvoicePaymentLineBucket::other:
            break;
        }
    }
}

// A blank number falls back to the id, so id 57 shows as "#57".
QString recentInvoiceCode(const InvoiceDto& invoice)
{
    const QString code = invoice.invoiceNumber.value_or(QString()).trimmed();
    if (!code.isEmpty())
        return code;
    const QString id = invoice.id.value_or(QString());
    if (!id.isEmpty())
        return QStringLiteral("#") + id;
    return QStringLiteral("N/A");
}

// Must stay a strict comparison, as the sort requires; products equal in both figures are ties and
// keep their order.
bool sellsBetter(const OverviewTopProduct& a, const OverviewTopProduct& b)
{
    if (a.quantity != b.quantity)
        return a.quantity > b.quantity;
    return a.amount > b.amount;
}

QList<OverviewTopProduct> resolveTopProducts(const std::optional<QList<OverviewTopProduct>>& report,
                                             const QList<QString>& keysInOrder,
                                             const QMap<QString, OverviewAggProduct>& products)
{
    QList<OverviewTopProduct> ranked;
    // An empty report is treated like a missing one.
    if (report && !report->isEmpty()) {
        ranked = *report;
    } else {
        // Going by keysInOrder, and not by the map's sorted keys, lets ties stand in the order in
        // which the products were first sold in the list.
        for (const QString& key : keysInOrder) {
            const OverviewAggProduct& product = products[key];
            ranked.append({product.name, product.quantity, product.amount});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), sellsBetter);
    if (ranked.size() > kOverviewListLimit)
        ranked.resize(kOverviewListLimit);
    return ranked;
}

}  // namespace

double OverviewAggregator::parseNum(const Json& value)
{
    return numberReading(value).value_or(0.0);
}

// The order of the checks matters: a cancelled invoice stays cancelled even when it is fully paid.
OverviewInvoiceStatus OverviewAggregator::invoiceStatus(const InvoiceDto& invoice)
{
    if (invoice.status == QStringLiteral("3"))
        return OverviewInvoiceStatus::cancelled;
    if (invoice.status == QStringLiteral("2") || invoice.paymentStatus == QStringLiteral("2"))
        return OverviewInvoiceStatus::paid;
    // Without the test for a positive amount, an invoice of 0 with nothing paid would pass as
    // paid, since 0 >= 0.
    if (invoice.amount > 0 && invoice.payAmount >= invoice.amount)
        return OverviewInvoiceStatus::paid;
    return OverviewInvoiceStatus::pending;
}

// createdAt is read only when invoiceDate is absent; an invoiceDate that is there but blank gives
// no date. The strict ISO reading comes first because it respects a zone, which the last resort
// ignores.
std::optional<QDateTime> OverviewAggregator::invoiceDate(const InvoiceDto& invoice)
{
    const QString text = (invoice.invoiceDate ? *invoice.invoiceDate : invoice.createdAt.value_or(QString())).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (auto parsed = parseIsoDateTime(text))
        return parsed;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        QString withT = text;
        withT[blank] = QLatin1Char('T');
        if (auto parsed = parseIsoDateTime(withT))
            return parsed;
    }
    return parseLeadingBackOfficeDate(text);
}

// The first key that is present decides, even if its value is unreadable and gives 0.
double OverviewAggregator::qtyFromDetail(const Json& detail)
{
    for (const char* key : {"quantity", "baseQuantity", "base_quantity"}) {
        if (const Json* value = presentMember(detail, key))
            return numberReading(*value).value_or(0.0);
    }
    return 0;
}

// Unlike the quantity, an unreadable value passes the turn to the next key: "amount" true with
// "issueAmount" 50 gives 50.
double OverviewAggregator::lineTotalFromDetail(const Json& detail)
{
    for (const char* key : {"amount", "issueAmount", "issue_amount"}) {
        if (const Json* value = presentMember(detail, key)) {
            if (const auto reading = numberReading(*value))
                return *reading;
        }
    }
    return 0;
}

std::optional<OverviewTopProduct> OverviewAggregator::topProductFromReportRow(const Json& row)
{
    const QString name = detailText(row, "product_name", "productName").trimmed();
    // A row that is no object has no name either, so it leaves here before value(), which would
    // throw on it.
    if (name.isEmpty())
        return std::nullopt;
    const double quantity = parseNum(row.value("quantity", Json()));
    // A negative quantity becomes 0, while the amount keeps its sign.
    return OverviewTopProduct{name, quantity > 0 ? quantity : 0.0, parseNum(row.value("amount", Json()))};
}

// Names must match exactly. A with 2, B with 1 and A with 3 become A with 5 and B with 1, in order
// of first appearance; ranking is left to resolveTopProducts.
QList<OverviewTopProduct> OverviewAggregator::mergeTopProductsByName(const QList<OverviewTopProduct>& products)
{
    QList<OverviewTopProduct> merged;
    QHash<QString, qsizetype> indexByName;
    for (const OverviewTopProduct& product : products) {
        const auto found = indexByName.constFind(product.name);
        if (found == indexByName.constEnd()) {
            // The size before the append is the index the product is about to get, so the insert
            // has to come first. Indexes stay valid when the list grows, which pointers to its
            // elements would not.
            indexByName.insert(product.name, merged.size());
            merged.append(product);
            continue;
        }
        OverviewTopProduct& first = merged[*found];
        first.quantity += product.quantity;
        first.amount += product.amount;
    }
    return merged;
}

OverviewSnapshot OverviewAggregator::fromDtos(const QList<InvoiceDto>& invoices, int orderCount,
                                              const std::optional<QList<OverviewTopProduct>>& reportTopProducts,
                                              double unpaidTotal)
{
    OverviewSnapshot snapshot;
    QMap<int, double> revenueByHour;
    QList<QString> productKeys;
    QMap<QString, OverviewAggProduct> products;

    for (const InvoiceDto& invoice : invoices) {
        // The status plays no part in the sums: each invoice handed in is counted.
        snapshot.revenueTotal += invoice.amount;
        const std::optional<QDateTime> date = invoiceDate(invoice);
        // An invoice without a readable date is in the total but in no hour, so the hours can add
        // up to less than revenueTotal.
        if (date)
            revenueByHour[date->time().hour()] += invoice.amount;
        countPayments(invoice, snapshot);

        for (const Json& detail : invoice.details) {
            QString key = detailText(detail, "productId", "product_id");
            const QString name = detailText(detail, "productName", "product_name").trimmed();
            if (key.isEmpty() && name.isEmpty())
                continue;
            if (key.isEmpty())
                key = name;  // a line without a product id is ranked by its name
            double quantity = qtyFromDetail(detail);
            // A line with a missing, zero or negative quantity counts as one piece sold. The
            // negated test would catch NaN as well.
            if (!(quantity > 0))
                quantity = 1;
            const double amount = lineTotalFromDetail(detail);
            const auto found = products.find(key);
            if (found == products.end()) {
                productKeys.append(key);
                // The first line of a product fixes its shown name, or its key if that line has no
                // name; later lines only add to the figures.
                products.insert(key, {name.isEmpty() ? key : name, quantity, amount});
            } else {
                found->quantity += quantity;
                found->amount += amount;
            }
        }

        snapshot.recentInvoices.append({recentInvoiceCode(invoice), invoice.amount, invoiceStatus(invoice), date});
    }

    // QMap runs through its keys in ascending order, which puts the hours in order without a sort.
    for (auto it = revenueByHour.cbegin(); it != revenueByHour.cend(); ++it)
        snapshot.hourlyRevenue.append({it.key(), it.value()});
    // Dated invoices come before undated ones. Two undated ones compare as equal, and the stable
    // sort leaves them in the order they came.
    std::stable_sort(snapshot.recentInvoices.begin(), snapshot.recentInvoices.end(),
                     [](const OverviewRecentInvoice& a, const OverviewRecentInvoice& b) {
                         if (a.date && b.date)
                             return *a.date > *b.date;
                         return a.date.has_value() && !b.date.has_value();
                     });
    if (snapshot.recentInvoices.size() > kOverviewListLimit)
        snapshot.recentInvoices.resize(kOverviewListLimit);
    snapshot.topProducts = resolveTopProducts(reportTopProducts, productKeys, products);
    snapshot.invoiceCount = int(invoices.size());
    snapshot.orderCount = orderCount;
    snapshot.unpaidTotal = unpaidTotal;
    // Copied only after the loop, when the change of all invoices has been taken off the cash row.
    snapshot.cashTotal = snapshot.cash.amount;
    snapshot.cashCount = snapshot.cash.count;
    return snapshot;
}

}  // namespace brix
