#pragma once

#include "features/customers/data/customer_history_records.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace brix {

class CustomerHistoryTable;
class LoadFailureView;
class ProgressRing;
class PullToRefresh;
class Router;

// Page buttons of a history table: first, previous, the numbers with gaps, next, last
// (tooltips "Trang đầu", "Trang trước", "Trang sau", "Trang cuối"). Hidden with one page.
// Object names: "<name>First", "<name>Previous", "<name>Page<n>", "<name>Next", "<name>Last".
class CustomerPaginationBar : public QWidget {
    Q_OBJECT
public:
    explicit CustomerPaginationBar(const QString& name, QWidget* parent = nullptr);
    void setPages(int page, int totalPages);
    std::function<void(int page)> onPage;

private:
    QHBoxLayout* m_row;
    int m_page = 1;
    int m_total = 1;
};

// One customer: name and group, the contact card, and the statistics, invoices and
// products tabs (pull down, or F5, to load everything again).
// Object names: "customerDetailScreen", "customerDetailLoading", "customerDetailErrorBack",
// "customerDetailError", "customerDetailBack", "customerDetailName", "customerDetailGroup",
// "customerDetailEdit", "customerDetailScroll", "customerDetailDescriptionToggle",
// "customerDetailPhone", "customerDetailAddress", "customerDetailEmail",
// "customerDetailNotes", "customerDetailTabs", "customerDetailStatsLoading",
// "customerStatTotal", "customerStatCount", "customerStatAverage", "customerStatLast",
// "customerStatProduct", "customerInvoicesLoading", "customerInvoicesMessage",
// "customerInvoicesTable", "customerInvoicesPagination*", and the same for "customerProducts".
class CustomerDetailScreen : public QWidget {
    Q_OBJECT
public:
    CustomerDetailScreen(ProviderContainer& container, Router* router, QString customerId, QWidget* parent = nullptr);
    ~CustomerDetailScreen() override;

    const QString& customerId() const { return m_customerId; }
    int selectedTab() const { return m_selectedTab; }
    int invoicesPage() const { return m_invoicesPage; }
    int productsPage() const { return m_productsPage; }
    bool descriptionExpanded() const { return m_descriptionExpanded; }
    void selectTab(int tab);
    // What the pull does: both pages back to 1 and every query of the screen loaded again.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void render();
    void renderTopBar(const CustomerDetailRecord& customer);
    void renderDescription(const CustomerDetailRecord& customer);
    void renderStats(const CustomerDetailRecord& customer);
    void renderInvoices();
    void renderProducts();
    void goBack();
    // Loads the shown history pages again after a failure.
    void retryHistory();
    void retryStats();
    void openInvoice(const QString& invoiceId);

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    QString m_customerId;
    bool m_descriptionExpanded = true;
    int m_selectedTab = 0;
    int m_invoicesPage = 1;
    int m_productsPage = 1;
    QList<QString> m_invoiceIds;

    QStackedWidget* m_stack = nullptr;
    ProgressRing* m_loading = nullptr;
    QLabel* m_error = nullptr;
    LoadFailureView* m_failure = nullptr;
    QToolButton* m_errorBack = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_group = nullptr;
    QToolButton* m_edit = nullptr;
    QWidget* m_editSpace = nullptr;
    QScrollArea* m_scroll = nullptr;
    PullToRefresh* m_pull = nullptr;
    QToolButton* m_descriptionToggle = nullptr;
    QWidget* m_descriptionRows = nullptr;
    QLabel* m_phone = nullptr;
    QLabel* m_address = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_notes = nullptr;
    QList<QLabel*> m_infoCaptions;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_tabPages = nullptr;
    ProgressRing* m_statsLoading = nullptr;
    QList<QLabel*> m_statLabels;
    QList<QLabel*> m_statValues;
    LoadFailureView* m_statsFailure = nullptr;
    ProgressRing* m_invoicesLoading = nullptr;
    QLabel* m_invoicesMessage = nullptr;
    LoadFailureView* m_invoicesFailure = nullptr;
    CustomerHistoryTable* m_invoicesTable = nullptr;
    CustomerPaginationBar* m_invoicesPagination = nullptr;
    ProgressRing* m_productsLoading = nullptr;
    QLabel* m_productsMessage = nullptr;
    LoadFailureView* m_productsFailure = nullptr;
    CustomerHistoryTable* m_productsTable = nullptr;
    CustomerPaginationBar* m_productsPagination = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
