#pragma once

// "/unpaid-orders": the open orders of the current store, in a report tab (figures and the
// area / table list) and a lookup tab (a searchable flat list). A tap on an order opens it
// on the selling screen, on top of the hub.

#include "common_widgets/error_handler_service.h"
#include "sales/domain/models/sales_order_results.h"
#include "features/reports/domain/unpaid_order_hierarchy.h"
#include "platform/state/state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace brix {

class LoadFailureView;

class ProgressRing;
class Router;
class UnpaidLookupTab;
class UnpaidOrderHierarchyList;

// The figures of the hub's report tab. N is the server's count when at least 1, else the
// number of orders.
struct UnpaidHubFigures {
    double subtotal = 0;  // A
    int orderCount = 0;   // N
    double average = 0;   // A / N, 0 without orders
    double total = 0;     // A - T, not below 0
    double tax = 0;       // T

    bool operator==(const UnpaidHubFigures&) const = default;
    static UnpaidHubFigures of(const PendingOrdersSearchResult& result);
};

// The report tab: three figure cells, three summary lines, the heading and the area /
// table list, which follows the store's area and table names as they load.
// Object names: "unpaidHubReportTab", "unpaidHubSubtotalValue", "unpaidHubOrdersValue",
// "unpaidHubAverageValue", "unpaidHubTotalValue", "unpaidHubTaxValue",
// "unpaidHubGrandTotalValue", "unpaidHubCatalogLoading", "unpaidHubCatalogFailure" (the
// areas or tables that failed to load, with "Thử lại"), "unpaidHubHierarchy" (with
// "unpaidHubHierarchyView", "unpaidHubHierarchyEmpty").
class UnpaidHubReportTab : public QWidget {
    Q_OBJECT
public:
    UnpaidHubReportTab(ProviderContainer& container, QWidget* parent = nullptr);

    void setResult(const PendingOrdersSearchResult& result);
    void setOnOpenOrder(std::function<void(const UnpaidOrderRow&, const UnpaidAreaNode&)> onOpenOrder);

private:
    void render();
    void applyTheme();
    void retryCatalog();

    ProviderContainer& m_container;
    std::optional<PendingOrdersSearchResult> m_result;
    QScrollArea* m_scroll;
    QList<QLabel*> m_cellLabels;
    QList<QLabel*> m_cellValues;
    QList<QWidget*> m_cells;
    QList<QLabel*> m_lineLabels;
    QList<QLabel*> m_lineValues;
    QList<QWidget*> m_dividers;
    QWidget* m_summary;
    QLabel* m_heading;
    ProgressRing* m_catalogLoading;
    LoadFailureView* m_catalogFailure;
    UnpaidOrderHierarchyList* m_hierarchy;
    ProviderConsumer m_consumer;
};

// The two tabs under a bar with the refresh button. Object names: "unpaidOrdersHub",
// "unpaidHubTabs", "unpaidHubRefreshButton", "unpaidHubLoading", "unpaidHubError",
// "unpaidHubLookupSearch", the report tab above and the lookup tab ("unpaidHubLookupTab",
// "unpaidHubLookupList", "unpaidHubLookupEmpty").
class UnpaidOrdersHubScreen : public QWidget, public SnackBarHost {
    Q_OBJECT
public:
    UnpaidOrdersHubScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    // Empties the shared pending-orders store and loads the hub and the selling screen's
    // busy tables again.
    void refresh();

    bool isMounted() const override { return isVisible(); }
    void showSnackBar(const SnackBarRequest& request) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void applyTheme();
    void exit();
    void openFromHierarchy(const UnpaidOrderRow& order, const UnpaidAreaNode& area);
    void openFromLookup(const UnpaidOrderRow& row);

    ProviderContainer& m_container;
    Router* m_router;
    QWidget* m_bar;
    QTabBar* m_tabs;
    QToolButton* m_refresh;
    QWidget* m_divider;
    QStackedWidget* m_content;
    QWidget* m_loading;
    ProgressRing* m_loadingRing;
    LoadFailureView* m_error;
    QStackedWidget* m_tabPages;
    UnpaidHubReportTab* m_reportTab;
    QLineEdit* m_search;
    UnpaidLookupTab* m_lookupTab;
    ProviderConsumer m_consumer;
};

// The body of "/unpaid-orders": the hub when the current session has an account and a
// store, otherwise "Không thể tải thông tin phiên làm việc" / "Unable to load session
// information". Object names: "unpaidOrdersScreen", "unpaidOrdersNoSession".
class UnpaidOrdersScreen : public QWidget {
    Q_OBJECT
public:
    UnpaidOrdersScreen(ProviderContainer& container, Router* router = nullptr, QWidget* parent = nullptr);

    UnpaidOrdersHubScreen* hub() const { return m_hub; }

private:
    void render();

    ProviderContainer& m_container;
    Router* m_router;
    QStackedWidget* m_pages;
    QLabel* m_noSession;
    UnpaidOrdersHubScreen* m_hub = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
