#pragma once

// The "Tra cứu" tab of the product, staff, customers, payment-methods and tax reports: the
// report's drill-down rows of its range, searched as typed, narrowed by a filter sent to
// the back office (payments, tax), summed up, and listed by invoice day, newest first.
// A payment or tax row opens its invoice. The rows are read and the filter is built in
// data (report_lookup_rows); the tab groups and paints.

#include "features/reports/data/report_lookup_rows.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/shared/report_view_frame.h"
#include "platform/state/state.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <utility>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;

namespace brix {

class LoadFailureView;
class ReportLoadingView;

class Router;

struct ReportLookupFilterOption {
    QString id;  // "" means no filter
    QString label;
};

// What the lookup read of a row of the reply; the row itself stays with the reply.
struct ReportLookupItem {
    ReportLookupRow row;
};
QList<ReportLookupItem> readReportLookupItems(const QList<Json>& rows);

struct ReportLookupDateGroup {
    QString dateKey;
    QString label;
    QList<ReportLookupItem> rows;
};

// "--" for absent or blank; the text itself when unreadable; else "<weekday>, dd/MM/yyyy".
QString reportLookupDateGroupLabel(const QString& text);
QString reportLookupDateGroupLabel(const Json& value);
// "--" for absent or blank; the text itself when unreadable; else "HH:mm:ss".
QString reportLookupTimeLabel(const QString& text);
QString reportLookupTimeLabel(const Json& value);
// Groups by the first ten characters of "invoice_date" ("unknown" last), newest day first.
QList<ReportLookupDateGroup> groupRowsByInvoiceDate(const QList<ReportLookupItem>& rows);
QList<ReportLookupDateGroup> groupRowsByInvoiceDate(const QList<Json>& rows);
// The rows whose name or code contains the lower-cased query (no accent folding).
QList<ReportLookupItem> reportLookupSearch(ReportLookupKind kind, const QList<ReportLookupItem>& rows, const QString& query);
QList<ReportLookupItem> reportLookupSearch(ReportLookupKind kind, const QList<Json>& rows, const QString& query);
// The summary cards of a kind (none for payments and tax).
QList<ReportMetric> reportLookupSummary(ReportLookupKind kind, const ReportLookupResult& result);

// Opens the sales history's invoice detail for a lookup row.
void openReportInvoiceDetail(QWidget* host, ProviderContainer& container, Router* router, const QString& accountKey,
                             qint64 locationId, const QString& invoiceId);

// From this many rows a lookup's rows are read, searched and grouped on a worker.
inline constexpr qsizetype kReportLookupOffTheLoopRows = 2000;

// Day headers and rows of the list, for the view: the groups as given, each item found by
// its group's first position (a day's header, then its rows).
class ReportLookupListModel : public QAbstractListModel {
public:
    enum Role { HeaderRole = Qt::UserRole + 1, RowRole };
    explicit ReportLookupListModel(QObject* parent = nullptr);
    void setGroups(QList<ReportLookupDateGroup> groups);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // What was read of the row behind an item; null for a day header.
    const ReportLookupRow* recordAt(int index) const;

private:
    // The group of an item and the item's place in it (0: the header).
    std::pair<qsizetype, qsizetype> place(int index) const;

    QList<ReportLookupDateGroup> m_groups;
    QList<qsizetype> m_starts;  // each group's header position
    qsizetype m_count = 0;
};

class ReportLookupDelegate : public QStyledItemDelegate {
public:
    ReportLookupDelegate(ReportLookupKind kind, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ReportLookupKind m_kind;
};

// Object names: "reportLookupTab", "reportLookupLoading" (with "…Progress"), "reportLookupError",
// "reportLookupSearch", "reportLookupFilterButton", "reportLookupFilterLine",
// "reportLookupMetric_<i>", "reportLookupList", "reportLookupEmpty".
class ReportGroupedLookupTab : public QWidget {
public:
    ReportGroupedLookupTab(ProviderContainer& container, Router* router, ReportLookupKind kind, ReportScreenParams params,
                           QList<ReportLookupFilterOption> filterOptions, QString initialFilterId = {},
                           std::function<Json(const QString&)> filterParser = {}, QWidget* parent = nullptr);

    const QString& filterId() const { return m_filterId; }
    void setFilterId(const QString& id);
    ReportLookupRequest request() const;
    QListView* listView() const { return m_list; }

private:
    void render();
    // Reads the rows of a new result (on a worker when many) and lists them.
    void readRows(const ReportLookupResult& result);
    void showSummary(const ReportLookupResult& result);
    void refreshList();
    void showGroups(QList<ReportLookupDateGroup> groups);
    void openRow(const QModelIndex& index);

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    ReportLookupKind m_kind;
    ReportScreenParams m_params;
    QList<ReportLookupFilterOption> m_options;
    QString m_filterId;
    std::function<Json(const QString&)> m_parser;
    QStackedWidget* m_states;
    ReportLoadingView* m_loading;
    LoadFailureView* m_error;
    QWidget* m_loaded;
    QLineEdit* m_search;
    QToolButton* m_filterButton = nullptr;
    QLabel* m_filterLine;
    QWidget* m_summary;
    QStackedWidget* m_listStates;
    QListView* m_list;
    ReportLookupListModel* m_model;
    QLabel* m_empty;
    std::optional<ReportLookupResult> m_result;
    QList<ReportLookupItem> m_items;  // the rows of m_result, read
    // The newest reading or listing wins; the list shows loading while its rows are read.
    quint64 m_listTicket = 0;
    bool m_readingRows = false;
    ProviderConsumer m_consumer;
};

QWidget* productLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params);
QWidget* employeeLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params);
QWidget* customerLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params);
QWidget* paymentLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params);
QWidget* taxLookupTab(ProviderContainer& container, Router* router, const ReportScreenParams& params);

}  // namespace brix
