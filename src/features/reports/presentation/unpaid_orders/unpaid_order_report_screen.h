#pragma once

// The unpaid orders report ("/reports/unpaid-orders"): every order open on the back office
// when it loads, whatever the route's period. "Báo cáo" shows the figures and the area /
// table list, "Tra cứu" the searchable list; a tap opens the order on the selling screen.
// Texts in Vietnamese only.

#include "features/reports/domain/unpaid_order_hierarchy.h"
#include "features/reports/presentation/unpaid_orders/unpaid_orders_providers.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;

namespace brix {

class ProgressRing;
class PullToRefresh;
class ReportUnpaidLookupTab;
class Router;
class UnpaidOrderHierarchyList;
class UnpaidOrderHierarchySectionHeader;

// The report tab: the overview card (three figures, four summary lines) and the card with
// the area / table list. Object names: "unpaidReportLoadedView", "unpaidReportFinalValue",
// "unpaidReportCountValue", "unpaidReportAverageValue", "unpaidReportProductLine",
// "unpaidReportReductionLine", "unpaidReportTaxLine", "unpaidReportFinalLine",
// "unpaidReportHierarchy" (with "…View" and "…Empty").
class UnpaidOrderReportLoadedView : public QWidget {
public:
    explicit UnpaidOrderReportLoadedView(QWidget* parent = nullptr);

    void show(const PendingOrdersSearchResult& result, const UnpaidOrderCatalog& catalog);
    void setOnOpenOrder(std::function<void(const UnpaidOrderRow&, const UnpaidAreaNode&)> onOpenOrder);
    QScrollArea* scrollArea() const { return m_scroll; }
    void applyTheme();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyOwnTheme();

    QScrollArea* m_scroll;
    QWidget* m_page;
    QList<QWidget*> m_cards;
    QLabel* m_heading;
    QLabel* m_subheading;
    QList<QLabel*> m_metricLabels;
    QList<QLabel*> m_metricValues;
    QList<QLabel*> m_lineLabels;
    QList<QLabel*> m_lineValues;
    QList<QWidget*> m_dividers;
    UnpaidOrderHierarchySectionHeader* m_sectionHeader;
    UnpaidOrderHierarchyList* m_hierarchy;
};

// Object names: "unpaidOrderReport", "unpaidReportLoading", "unpaidReportError",
// "unpaidReportErrorText", "unpaidReportRetryButton", "unpaidReportLookupSearch", and the
// frames' "reportTabs", "reportFilterButton", "reportBackButton".
class UnpaidOrderReportScreen : public QWidget {
public:
    UnpaidOrderReportScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId,
                            QWidget* parent = nullptr);

    UnpaidOrdersLocationParams locationParams() const { return {m_accountKey, m_locationId}; }
    // Loads the open orders again; ends when the new load has ended.
    QCoro::Task<> refresh();

private:
    void render();
    void applyTheme();
    void applyOwnTheme();
    void openOrder(const UnpaidOrderRow& order, const UnpaidAreaNode& area);

    ProviderContainer& m_container;
    Router* m_router;
    QString m_accountKey;
    qint64 m_locationId;
    QStackedWidget* m_content;
    QWidget* m_loading;
    ProgressRing* m_loadingRing;
    QWidget* m_error;
    QLabel* m_errorIcon;
    QLabel* m_errorText;
    QWidget* m_retry;
    QWidget* m_hub;
    UnpaidOrderReportLoadedView* m_loaded;
    PullToRefresh* m_pull;
    QLineEdit* m_search;
    ReportUnpaidLookupTab* m_lookup;
    ProviderConsumer m_consumer;
};

}  // namespace brix
