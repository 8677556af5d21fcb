#pragma once

#include "sales/history/domain/models/invoice.h"
#include "features/sales_history/presentation/controllers/invoice_hub_logic.h"
#include "localization/app_localizations.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <optional>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QStackedWidget;
class QValueAxis;
class QBoxLayout;

namespace brix {

class ProgressRing;

class LoadFailureView;

namespace sales_history {

// The hub's first tab: revenue, number of invoices and average invoice of the listed
// invoices, the range's start date, revenue by hour as a line chart, and subtotal, tax and
// total. Computed from what the hub passes in; it asks for nothing itself. Object names:
// "invoiceReportTab", "invoiceReportLoading", "invoiceReportError" (with "invoiceReportErrorMessage"
// and "invoiceReportErrorRetry"), "invoiceReportRevenue",
// "invoiceReportCount", "invoiceReportAverage", "invoiceReportDate", "invoiceReportChart",
// "invoiceReportLegend", "invoiceReportSubtotal", "invoiceReportTax", "invoiceReportTotal".
class InvoiceReportTab : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceReportTab(QWidget* parent = nullptr);

    // `figures`: the listed invoices' (computeInvoiceReportFigures or InvoiceHubRows).
    void setData(bool loading, const std::optional<QString>& error, const InvoiceReportFigures& figures,
                 const QDate& rangeStart, const AppLocalizations& l10n, SalesHistoryDeviceType device);

    const InvoiceReportFigures& figures() const { return m_figures; }
    // The chart's series and axes, for tests.
    QLineSeries* series() const { return m_series; }
    QValueAxis* axisX() const { return m_axisX; }
    QValueAxis* axisY() const { return m_axisY; }

signals:
    // "Thử lại" on a failed load.
    void retryRequested();

private:
    void applyTheme();

    InvoiceReportFigures m_figures;
    QStackedWidget* m_stack = nullptr;
    ProgressRing* m_loading = nullptr;
    LoadFailureView* m_error = nullptr;
    QWidget* m_content = nullptr;
    QBoxLayout* m_kpis = nullptr;
    QLabel* m_kpiValues[3] = {};
    QLabel* m_kpiLabels[3] = {};
    QLabel* m_date = nullptr;
    QChartView* m_chartView = nullptr;
    QChart* m_chart = nullptr;
    QLineSeries* m_series = nullptr;
    QValueAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    QLabel* m_legendDot = nullptr;
    QLabel* m_legend = nullptr;
    QLabel* m_summaryLabels[3] = {};
    QLabel* m_summaryValues[3] = {};
    QList<QWidget*> m_dividers;
};

}  // namespace sales_history
}  // namespace brix
