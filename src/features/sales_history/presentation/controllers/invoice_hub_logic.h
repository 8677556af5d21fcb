#pragma once

// The sales history hub without its widgets: the range read from the route, the searches it
// runs on the invoice lookup, the return to the foreground, the date filter's navigation,
// and the figures of its two tabs.

#include "core/lifecycle/app_lifecycle_source.h"
#include "sales/history/domain/models/invoice_summary.h"
#include "sales/history/controllers/invoice_lookup_controller.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QWidget;

namespace brix::sales_history {

enum class SalesHistoryDeviceType { mobile, tablet, desktop };

struct SalesHistoryViewport {
    // Width >= 1200: desktop; else the shorter side >= 500: tablet; else mobile.
    static SalesHistoryDeviceType fromSize(const QSize& size);
    // fromSize of the widget's window.
    static SalesHistoryDeviceType of(const QWidget* widget);
};

// A route date: three integers joined by "-" (year, month, day; out-of-range months and days
// carry into the next month or year). None for anything else.
std::optional<QDate> parseSalesHistoryQueryDate(const std::optional<QString>& text);
// "2024-05-03".
QString salesHistoryQueryDate(const QDate& date);

// The range of the route: "from" or today, "to" or the from date; never reordered.
struct SalesHistoryRange {
    QDate from;
    QDate to;

    bool operator==(const SalesHistoryRange&) const = default;
};
SalesHistoryRange resolveSalesHistoryRange(const std::optional<QString>& from, const std::optional<QString>& to,
                                           const QDate& today);

// "03/05/2024", or "03/05/2024 – 31/05/2024" for a range of several days.
QString salesHistorySubtitle(const QDate& from, const QDate& to);

// The device scope the route carries for the date filter: "this" (any case) or all.
enum class SalesHistoryDeviceScope { allSalesDevices, thisSalesDevice };
SalesHistoryDeviceScope salesHistoryDeviceScope(const std::optional<QString>& device);
// A chosen range and scope.
struct SalesHistoryDateChoice {
    QDate from;
    QDate to;
    SalesHistoryDeviceScope scope = SalesHistoryDeviceScope::allSalesDevices;
};
// Where the hub goes after a date filter choice: under "/reports/invoices" when the current
// path is (or ends with) it, else under "/sales-history"; "?from=…&to=…&device=all|this".
QString salesHistoryDateFilterLocation(const QString& currentPath, const SalesHistoryDateChoice& choice);

// The invoices both tabs show: the cancelled ones left out, in the lookup's order.
QList<InvoiceSummary> salesHistoryVisibleInvoices(const QList<InvoiceSummary>& invoices);
// An invoice's time: when it was paid, else when it was created.
std::optional<QDateTime> salesHistoryInvoiceTime(const InvoiceSummary& invoice);
// Newest first by that time; invoices without one last.
QList<InvoiceSummary> salesHistoryNewestFirst(QList<InvoiceSummary> invoices);

// The badge of a lookup row, by its main payment.
enum class InvoicePaymentIconKind { none, cash, card, prepaid, voucher };
InvoicePaymentIconKind invoicePaymentIconKind(const InvoiceSummary& invoice);

// The report tab's figures of the listed invoices.
struct InvoiceReportFigures {
    double revenue = 0;
    double tax = 0;
    int count = 0;
    double average = 0;
    double subtotal = 0;  // revenue less tax, never below 0
    std::array<double, 25> hourly{};  // revenue by hour 0..24 of the time as recorded; 24 stays 0
    double scaleTop = 1;  // the largest hour × 1.15, or 1
    double scaleStep() const { return scaleTop / 5; }
};
InvoiceReportFigures computeInvoiceReportFigures(const QList<InvoiceSummary>& invoices);

// What both tabs show of one load, worked out once: the visible invoices newest first, as
// positions in the loaded list (no invoice is copied), each row's local day, and the
// report's figures. Made off the event loop for a large load.
struct InvoiceHubRows {
    QList<InvoiceSummary> loaded;   // as loaded, shared
    QList<qsizetype> newestFirst;   // positions in `loaded`
    QList<QDate> days;              // per row; null without a time
    InvoiceReportFigures figures;

    qsizetype size() const { return newestFirst.size(); }
    const InvoiceSummary& at(qsizetype row) const { return loaded.at(newestFirst.at(row)); }
    // The row's day when it differs from the row above (the first row's is the band's).
    QDate startedDay(qsizetype row) const;
};
InvoiceHubRows invoiceHubRows(const QList<InvoiceSummary>& loaded);
// From this many loaded invoices the rows are made, and freed, off the event loop.
inline constexpr qsizetype largeInvoiceHubLoad = 500;

// What the hub asks of its screen: a date filter and navigation.
class InvoiceHubNavigation {
public:
    virtual ~InvoiceHubNavigation() = default;
    // None when closed without a choice.
    virtual QCoro::Task<std::optional<SalesHistoryDateChoice>> chooseDateRange(SalesHistoryDeviceScope scope,
                                                                               QDate from, QDate to) = 0;
    // The current path, for staying under the route the hub is shown on.
    virtual QString currentPath() const = 0;
    // Replaces the current location.
    virtual void go(const QString& location) = 0;
};

// The hub's searches on the lookup of one account and store.
class InvoiceHubController {
public:
    InvoiceHubController(ProviderContainer& container, InvoiceLookupParams params, QDate from, QDate to,
                         std::optional<QString> device, std::shared_ptr<InvoiceHubNavigation> navigation);
    ~InvoiceHubController();

    const InvoiceLookupParams& params() const { return m_params; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }

    // The range's start days, no text (the screen clears its field), then a search.
    QCoro::Task<> runInitialSearch();
    // The range's start days and the last submitted text, then a search.
    QCoro::Task<> refreshInvoices();
    // The field's text, then a search.
    QCoro::Task<> submitSearch(QString text);
    // A return to the foreground refreshes once.
    void onLifecycle(AppLifecycleState state);
    // Opens the date filter; a choice replaces the location with the new range.
    QCoro::Task<> openDateFilter();

private:
    std::shared_ptr<InvoiceLookupController> lookup() const;

    ProviderContainer& m_container;
    InvoiceLookupParams m_params;
    QDate m_from;
    QDate m_to;
    std::optional<QString> m_device;
    std::shared_ptr<InvoiceHubNavigation> m_navigation;
    ForegroundReturn m_foreground;
    // Cleared when the hub goes: a date filter that closes later navigates nowhere.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace brix::sales_history
