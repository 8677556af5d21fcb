#pragma once

// The selling screen of "/table-pos" on desktop and tablet windows: the table choice by
// area, the products grid and the order panel beside them. The screen shows the selling
// controller's state, forwards the cashier's input to it, and serves its ports (messages,
// tabs, focus, dialogs).

#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_table_order_draft.h"
#include "sales/state/models/pos_viewport.h"
#include "features/pos/presentation/table_pos/table_pos_layout.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QStackedWidget;
class QTabBar;

namespace brix {

class BoundedTabBar;

class Clock;
class LoadFailureView;
class OrderRepository;
class Router;
class TablePosAreaTablesView;
class TablePosPhoneLayout;
class TablePosProductsGrid;
class TablePosProviderScope;
class TablePosScreenController;
class TimerFactory;

// Tables marked occupied by this screen: drafts with lines or a server order (the draft
// without a table, and a draft of an order `paid` says was paid here, excepted), and the
// chosen table once its order has either.
QSet<QString> tablePosLocalPendingTableIds(const PosTableDrafts& drafts, const std::optional<QString>& selectedTableId,
                                           bool currentOrderOpen,
                                           const std::function<bool(const QString& orderId)>& paid = {});

struct TablePosScreenOptions {
    TimerFactory* timers = nullptr;  // the search delay; Qt timers when none
    const Clock* clock = nullptr;    // the order date; the system clock when none
    bool openOfflineModule = true;
    std::shared_ptr<OrderRepository> orders;  // orderRepositoryProvider's when none
};

class TablePosScreen : public QWidget,
                       public TablePosFeedback,
                       public TablePosNavigation,
                       public TablePosDialogs {
    Q_OBJECT
public:
    TablePosScreen(ProviderContainer& container, Router* router, TablePosScreenOptions options = {},
                   QWidget* parent = nullptr);
    ~TablePosScreen() override;

    TablePosScreenController& controller() const { return *m_controller; }
    TablePosLayout currentLayout() const { return m_layout; }
    TablePosProductsGrid* productsGrid() const { return m_productsGrid; }
    // None until a phone-sized window first needed it.
    TablePosPhoneLayout* phoneLayout() const { return m_phone; }
    // Runs render() now (it otherwise runs on the next event-loop turn after a change).
    void renderNow();

    // ---- TablePosFeedback
    void hideCurrentMessage() override;
    void showMessage(TablePosMessageKind kind, const QString& text, std::chrono::milliseconds duration) override;
    // ---- TablePosNavigation
    bool isPhoneLayout() const override;
    void setMainTab(int index) override;
    void dismissKeyboard() override;
    void applyMobileProductSearch() override;
    void restoreKeyboardFocus() override;
    bool canPop() const override;
    void pop() override;
    // ---- TablePosDialogs
    QCoro::Task<std::optional<bool>> confirmCancelOrder() override;
    QCoro::Task<std::optional<OrderItemEditResult>> editOrderItem(PosOrderItem line) override;
    QCoro::Task<std::optional<OrderItemEditResult>> configureProductForEdit(PosOrderItem line,
                                                                          PosProduct product) override;
    QCoro::Task<std::optional<QString>> orderNote(QString currentNote) override;
    QCoro::Task<std::optional<PosOrderItem>> optionalProduct() override;
    QCoro::Task<std::optional<QStringList>> mergeTables(QList<OpenOrderRowTexts> candidates, QString targetTableName) override;
    QCoro::Task<std::optional<TablePosSurchargeSelection>> orderSurcharge() override;
    QCoro::Task<std::optional<double>> editInvoiceTaxPercent(double currentPercent) override;
    QCoro::Task<std::optional<TablePosTransferChoice>> transferTable(QList<PosArea> areas,
                                                                    QList<std::optional<QList<PosTable>>> tables,
                                                                    QString currentTableId, QString failure,
                                                                    QString cutNote) override;
    QCoro::Task<std::optional<bool>> confirmDeleteEditedInvoice() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The product detail dialog for a tapped product; none when the screen went meanwhile.
    QCoro::Task<std::optional<PosOrderItem>> configureProduct(PosProduct product);
    // The message now showing replaced by this one.
    void replaceMessage(TablePosMessageKind kind, const QString& text);
    class SummaryPort;

    void render();
    void renderTables(const QList<PosArea>& areas);
    TablePosAreaTablesView* makeAreaView(const PosArea& area);
    // The area (an index into m_shownAreas) in its tab; the picked tab gets its view anew.
    void showArea(int item);
    void renderOrderBits();
    void applyLooks();
    void buildLargeLayout();
    void buildPhoneLayout();
    TablePosPhoneLayout* ensurePhoneLayout();
    void startAfterFirstFrame();
    void placePanel();
    // The device class and the panel's width follow the window.
    void followWindowSize();
    bool textInputFocused() const;
    bool withTables() const;

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    TablePosScreenOptions m_options;
    std::shared_ptr<TablePosProviderScope> m_scope;
    std::unique_ptr<SummaryPort> m_summaryPort;
    TablePosScreenController* m_controller = nullptr;
    TablePosLayout m_layout = TablePosLayout::AreasLoading;
    PosDeviceType m_device = PosDeviceType::desktop;
    bool m_started = false;
    bool m_renderedEditing = false;  // the invoice-edit state the layout was chosen with

    QStackedWidget* m_stack = nullptr;
    QLabel* m_pageText = nullptr;
    LoadFailureView* m_areasFailure = nullptr;
    QWidget* m_large = nullptr;
    QFrame* m_mainTabBarHolder = nullptr;
    QTabBar* m_mainTabs = nullptr;
    QStackedWidget* m_leftPages = nullptr;
    QWidget* m_tablesPage = nullptr;
    BoundedTabBar* m_areaStrip = nullptr;
    QTabBar* m_areaTabs = nullptr;  // the strip's tabs
    QStackedWidget* m_areaPages = nullptr;
    QList<TablePosAreaTablesView*> m_areaViews;
    QList<PosArea> m_shownAreas;
    TablePosProductsGrid* m_productsGrid = nullptr;
    TablePosPhoneLayout* m_phone = nullptr;
    QWidget* m_phoneSlot = nullptr;  // the phone layout's page until it is built
    QWidget* m_panelHolder = nullptr;
    QWidget* m_panel = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
