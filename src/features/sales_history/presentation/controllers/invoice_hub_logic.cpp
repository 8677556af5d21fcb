/*
 * Turns route texts into the hub's date range, and a list of loaded invoices into rows and report
 * figures, with a controller that runs the searches. The dates and search text are first set on
 * the shared lookup controller and searchInvoices() is called after them, since it takes no
 * arguments. The free functions hold no state, so they can run on any list or date. A date filter
 * choice does not change the controller's own range: it goes out as a new location.
 */
#include "features/sales_history/presentation/controllers/invoice_hub_logic.h"

#include "common_widgets/catalogue/device_class.h"
#include "platform/async/detach.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace brix::sales_history {

SalesHistoryDeviceType SalesHistoryViewport::fromSize(const QSize& size)
{
    switch (deviceClassFromSize(size)) {
    case DeviceClass::desktop:
        return SalesHistoryDeviceType::desktop;
    case DeviceClass::tablet:
        return SalesHistoryDeviceType::tablet;
    case DeviceClass::mobile:
        break;
    }
    return SalesHistoryDeviceType::mobile;
}

SalesHistoryDeviceType SalesHistoryViewport::of(const QWidget* widget)
{
    switch (deviceClassOf(widget)) {
    case DeviceClass::desktop:
        return SalesHistoryDeviceType::desktop;
    case DeviceClass::tablet:
        return SalesHistoryDeviceType::tablet;
    case DeviceClass::mobile:
        break;
    }
    return SalesHistoryDeviceType::mobile;
}

std::optional<QDate> parseSalesHistoryQueryDate(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // A leading minus adds an empty part, so "-5-1-1" splits into four and is refused here.
    const QStringList parts = text->split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    // Counted from 1 January of the year: "2024-13-32" goes 12 months on to 2025-01-01, then 31
    // days on to 2025-02-01, and "2024-02-30" becomes 2024-03-01.
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Calendar arithmetic: month 13 is January of the next year, day 32 the next month.
    const QDate date = QDate(numbers[0], 1, 1).addMonths(numbers[1] - 1).addDays(qint64(numbers[2]) - 1);
    // QDate has no year 0, so "0-5-3" starts from an invalid date and the month and day steps
    // leave it invalid.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString salesHistoryQueryDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

SalesHistoryRange resolveSalesHistoryRange(const std::optional<QString>& from, const std::optional<QString>& to,
                                           const QDate& today)
{
    SalesHistoryRange range;
    range.from = parseSalesHistoryQueryDate(from).value_or(today);
    // Falls back to the resolved from date, so a route with only "from" covers that one day. With
    // only "to", the range starts today and runs backwards when "to" is earlier.
    range.to = parseSalesHistoryQueryDate(to).value_or(range.from);
    return range;
}

QString salesHistorySubtitle(const QDate& from, const QDate& to)
{
    const QString pattern = QStringLiteral("dd/MM/yyyy");
    if (from == to)
        return from.toString(pattern);
    return from.toString(pattern) + QStringLiteral(" – ") + to.toString(pattern);
}

SalesHistoryDeviceScope salesHistoryDeviceScope(const std::optional<QString>& device)
{
    return device && device->toLower() == QStringLiteral("this") ? SalesHistoryDeviceScope::thisSalesDevice
                                                                  : SalesHistoryDeviceScope::allSalesDevices;
}

QString salesHistoryDateFilterLocation(const QString& currentPath, const SalesHistoryDateChoice& choice)
{
    const QString query = QStringLiteral("from=%1&to=%2&device=%3")
                              .arg(salesHistoryQueryDate(choice.from), salesHistoryQueryDate(choice.to),
                                   choice.scope == SalesHistoryDeviceScope::thisSalesDevice ? QStringLiteral("this")
                                                                                            : QStringLiteral("all"));
    const QString reports = QStringLiteral("/reports/invoices");
    // A path such as "/shop/reports/invoices" counts too, but the new location is plain
    // "/reports/invoices" without the prefix.
    const bool underReports = currentPath == reports || currentPath.endsWith(reports);
    return (underReports ? reports : QStringLiteral("/sales-history")) + QLatin1Char('?') + query;
}

QList<InvoiceSummary> salesHistoryVisibleInvoices(const QList<InvoiceSummary>& invoices)
{
    QList<InvoiceSummary> visible;
    visible.reserve(invoices.size());
    for (const InvoiceSummary& invoice : invoices) {
        if (invoice.status != InvoiceStatus::cancelled)
            visible << invoice;
    }
    return visible;
}

std::optional<QDateTime> salesHistoryInvoiceTime(const InvoiceSummary& invoice)
{
    return invoice.paidAt ? invoice.paidAt : invoice.createdAt;
}

namespace {

// Newest first; without a time last.
bool newerFirst(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b)
{
    // Two invoices without a time compare false both ways, which makes them equals, as the strict
    // ordering of a sort requires.
    if (!a || !b)
        return a.has_value() && !b.has_value();
    return *a > *b;
}

}  // namespace

QList<InvoiceSummary> salesHistoryNewestFirst(QList<InvoiceSummary> invoices)
{
    // Stable, so invoices with equal times, or with none, keep the order they came in.
    // invoiceHubRows relies on the same rule to give the same sequence.
    std::stable_sort(invoices.begin(), invoices.end(), [](const InvoiceSummary& a, const InvoiceSummary& b) {
        return newerFirst(salesHistoryInvoiceTime(a), salesHistoryInvoiceTime(b));
    });
    return invoices;
}

InvoicePaymentIconKind invoicePaymentIconKind(const InvoiceSummary& invoice)
{
    if (!invoice.mainPaymentMethod)
        return InvoicePaymentIconKind::none;
    switch (*invoice.mainPaymentMethod) {
    case PaymentMethod::cash:
        return InvoicePaymentIconKind::cash;
    // Card, QR and transfer payments share one badge.
    case PaymentMethod::card:
    case PaymentMethod::qr:
    case PaymentMethod::transfer:
        return InvoicePaymentIconKind::card;
    case PaymentMethod::prepaid:
        return InvoicePaymentIconKind::prepaid;
    case PaymentMethod::voucher:
        return InvoicePaymentIconKind::voucher;
    }
    return InvoicePaymentIconKind::none;
}

namespace {

// Adds one invoice to the running sums; finishReport has to follow once all are in. An invoice
// without a time counts in revenue, tax and count but in no hour, so the hours can add up to less
// than the revenue. The hour is clamped because QTime gives -1 for an invalid time, which would
// index before the array.
void addToReport(InvoiceReportFigures& figures, const InvoiceSummary& invoice)
{
    figures.revenue += invoice.grandTotal;
    figures.tax += invoice.totalTax;
    ++figures.count;
    // The hour as the record holds it, not turned to local time.
    if (const std::optional<QDateTime> time = salesHistoryInvoiceTime(invoice))
        figures.hourly[std::clamp(time->time().hour(), 0, 23)] += invoice.grandTotal;
}

// Derives the remaining figures from the sums. Revenue 300 with tax 30 over 4 invoices gives an
// average of 75 and a subtotal of 270. A largest hour of 200 puts the scale's top at about 230 and
// its step at 46; without a positive hour the top is 1, so the step is never 0.
void finishReport(InvoiceReportFigures& figures)
{
    figures.average = figures.count > 0 ? figures.revenue / figures.count : 0;
    figures.subtotal = std::max(0.0, figures.revenue - figures.tax);
    const double largest = *std::max_element(figures.hourly.begin(), figures.hourly.end());
    figures.scaleTop = largest > 0 ? largest * 1.15 : 1;
}

}  // namespace

// Counts every invoice it is given, cancelled ones included, so the caller filters them out first;
// invoiceHubRows does its own filtering.
InvoiceReportFigures computeInvoiceReportFigures(const QList<InvoiceSummary>& invoices)
{
    InvoiceReportFigures figures;
    for (const InvoiceSummary& invoice : invoices)
        addToReport(figures, invoice);
    finishReport(figures);
    return figures;
}

QDate InvoiceHubRows::startedDay(qsizetype row) const
{
    // value() gives a null date for a row out of range, where at() would assert. For days 5, 5 and
    // 4 May only row 2 returns a day, 4 May.
    const QDate day = days.value(row);
    return row > 0 && day.isValid() && day != days.value(row - 1) ? day : QDate();
}

InvoiceHubRows invoiceHubRows(const QList<InvoiceSummary>& loaded)
{
    InvoiceHubRows rows;
    // The positions below index this very list, so it must not be reordered or changed once the
    // rows are made.
    rows.loaded = loaded;
    // Each time read once: a comparison of two invoices would read both again.
    struct Key {
        qsizetype position;
        std::optional<QDateTime> time;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(loaded.size()));
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        const InvoiceSummary& invoice = loaded.at(i);
        if (invoice.status == InvoiceStatus::cancelled)
            continue;
        keys.push_back({i, salesHistoryInvoiceTime(invoice)});
        addToReport(rows.figures, invoice);
    }
    finishReport(rows.figures);
    // As salesHistoryNewestFirst orders them.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return newerFirst(a.time, b.time); });
    rows.newestFirst.reserve(qsizetype(keys.size()));
    rows.days.reserve(qsizetype(keys.size()));
    for (const Key& key : keys) {
        // Both lists grow in step, so a row number means the same invoice in each.
        rows.newestFirst << key.position;
        // Days are local while the report's hours are as recorded: an invoice stored at 20:00 UTC
        // on 3 May counts in hour 20, yet at UTC+7 its row falls on 4 May.
        rows.days << (key.time ? key.time->toLocalTime().date() : QDate());
    }
    return rows;
}

// The container is kept by reference and has to outlive the controller.
InvoiceHubController::InvoiceHubController(ProviderContainer& container, InvoiceLookupParams params, QDate from,
                                           QDate to, std::optional<QString> device,
                                           std::shared_ptr<InvoiceHubNavigation> navigation)
    : m_container(container),
      m_params(std::move(params)),
      m_from(from),
      m_to(to),
      m_device(std::move(device)),
      m_navigation(std::move(navigation))
{
}

InvoiceHubController::~InvoiceHubController()
{
    *m_alive = false;
}

std::shared_ptr<InvoiceLookupController> InvoiceHubController::lookup() const
{
    // Asked for on each use instead of being stored, so a search goes to the notifier the
    // container holds at that moment.
    return m_container.notifier(invoiceLookupControllerProvider(m_params));
}

QCoro::Task<> InvoiceHubController::runInitialSearch()
{
    auto controller = lookup();
    controller->updateFromDate(m_from.startOfDay());
    controller->updateToDate(m_to.startOfDay());
    controller->updateSearchQuery(QString());
    auto search = controller->searchInvoices();
    // No member is read after this await, and the frame holds the lookup itself, so the search may
    // finish after the hub is gone.
    co_await search;
}

QCoro::Task<> InvoiceHubController::refreshInvoices()
{
    // The search text is left alone, which is what keeps the last submitted one in force.
    auto controller = lookup();
    controller->updateFromDate(m_from.startOfDay());
    controller->updateToDate(m_to.startOfDay());
    auto search = controller->searchInvoices();
    co_await search;
}

QCoro::Task<> InvoiceHubController::submitSearch(QString text)
{
    auto controller = lookup();
    controller->updateSearchQuery(text);
    auto search = controller->searchInvoices();
    co_await search;
}

void InvoiceHubController::onLifecycle(AppLifecycleState state)
{
    // The lookup keeps the outcome; nobody waits for it here.
    if (m_foreground.onState(state))
        async::detach(refreshInvoices(), QStringLiteral("sales history: refresh on return"));
}

QCoro::Task<> InvoiceHubController::openDateFilter()
{
    // Both are copied into the frame because the hub may be destroyed while the filter is open;
    // after the await no member may be touched before this flag is checked.
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<InvoiceHubNavigation> navigation = m_navigation;
    auto choosing = navigation->chooseDateRange(salesHistoryDeviceScope(m_device), m_from, m_to);
    const std::optional<SalesHistoryDateChoice> choice = co_await choosing;
    if (!*alive || !choice)
        co_return;
    // The path is read after the choice, so it is the one current when the filter closes.
    navigation->go(salesHistoryDateFilterLocation(navigation->currentPath(), *choice));
}

}  // namespace brix::sales_history
