#pragma once

#include "features/sales_history/presentation/controllers/invoice_hub_logic.h"
#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <QColor>
#include <QDate>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace brix {

class DecoratedBox;
class Router;
struct RouterState;

namespace sales_history {

class InvoiceLookupTab;
class InvoiceReportTab;

// Centres the hub on the page: at most 1240 wide with side margins of 28 on the desktop,
// 980 and 20 on tablets, the whole width on phones; follows the window on resize.
class SalesHistoryPageFrame : public QWidget {
    Q_OBJECT
public:
    SalesHistoryPageFrame(QWidget* child, const QColor& background, QWidget* parent = nullptr);
    void setBackground(const QColor& background);
    // The child's rectangle in a frame of `size` on a device type.
    static QRect contentRect(const QSize& size, SalesHistoryDeviceType device);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_child;
    QColor m_background;
};

// The hub of one account and store for a range: a header with back, title, range and
// refresh, the tabs "Báo cáo" and "Tra cứu" with the date button, and the chosen tab.
// Searches once after its first frame and again when the application returns to the
// foreground. Object names: "invoiceHubScreen", "salesHistoryCard", "salesHistoryBack",
// "salesHistoryTitle", "salesHistorySubtitle", "salesHistoryRefresh", "salesHistoryTabs",
// "salesHistoryDateButton", "salesHistoryTabStack", and the two tabs'.
class InvoiceHubScreen : public QWidget {
    Q_OBJECT
public:
    // `navigation` none: the date filter and the router of this application.
    InvoiceHubScreen(ProviderContainer& container, Router* router, QString accountKey, qint64 locationId, QDate from,
                     QDate to, std::optional<QString> device,
                     std::shared_ptr<InvoiceHubNavigation> navigation = nullptr, QWidget* parent = nullptr);
    ~InvoiceHubScreen() override;

    InvoiceHubController& controller() { return *m_controller; }
    InvoiceReportTab* reportTab() const { return m_reportTab; }
    InvoiceLookupTab* lookupTab() const { return m_lookupTab; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void applyDevice();
    void openInvoice(const QString& invoiceId);
    // The tabs' rows of `loaded`: at once for a small load, off the loop for a large one.
    // False while they are being made.
    bool prepareRows(const QList<InvoiceSummary>& loaded);

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    std::unique_ptr<InvoiceHubController> m_controller;
    bool m_started = false;
    std::optional<SalesHistoryDeviceType> m_device;
    SalesHistoryPageFrame* m_frame = nullptr;
    DecoratedBox* m_card = nullptr;
    QWidget* m_titleBlock = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_refresh = nullptr;
    QTabBar* m_tabs = nullptr;
    QPushButton* m_dateButton = nullptr;
    QToolButton* m_dateIconButton = nullptr;
    QStackedWidget* m_tabStack = nullptr;
    InvoiceReportTab* m_reportTab = nullptr;
    InvoiceLookupTab* m_lookupTab = nullptr;
    QList<QWidget*> m_dividers;
    InvoiceHubRows m_rows;
    std::optional<QList<InvoiceSummary>> m_preparing;  // the load whose rows are being made
    ProviderConsumer m_consumer;
};

// The route's body: the hub of the current session's account and store for the range of
// the query ("from" or today, "to" or the from date), or an error page without a session
// or store. Object names: "salesHistoryScreen", "salesHistorySessionError".
class SalesHistoryScreen : public QWidget {
    Q_OBJECT
public:
    SalesHistoryScreen(ProviderContainer& container, Router* router, std::optional<QString> from,
                       std::optional<QString> to, std::optional<QString> device,
                       const Clock& clock = SystemClock::instance(), QWidget* parent = nullptr);

    // None on the error page.
    InvoiceHubScreen* hub() const { return m_hub; }

private:
    InvoiceHubScreen* m_hub = nullptr;
};

}  // namespace sales_history

// "/sales-history" (and the invoice report): the sales history of the route's range, the
// same on every device class (the hub lays itself out by the window's size).
class AdaptiveSalesHistoryScreen final : public QWidget {
    Q_OBJECT
public:
    AdaptiveSalesHistoryScreen(ProviderContainer& container, const RouterState& state, QWidget* parent = nullptr);

    sales_history::SalesHistoryScreen* screen() const { return m_screen; }

private:
    sales_history::SalesHistoryScreen* m_screen;
};

}  // namespace brix
