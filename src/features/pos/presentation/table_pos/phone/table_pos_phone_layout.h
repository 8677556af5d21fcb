#pragma once

// The selling screen on phones: one pane at a time under the order header and the pay
// button, chosen with a bottom navigation ("Chọn bàn", "Sản phẩm", "Bảng tính", "Đơn
// hàng"; without tables the first is missing), a shared search row with its filter button
// above the tables and products panes, and the phone product search (a query 350 ms after
// the last key, Enter adds the product the text names, the box empties and takes the focus
// back after every addition). The order panel opens as a sheet through the screen. It shows
// the selling controller's state and sends the cashier's input to it.

#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_table.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_filter_sheet.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_rules.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brix {

class CollapsibleSearchField;
class TablePosCalculatorPane;
class TablePosFailureStrip;
class TablePosFeedback;
class TablePosPhoneOrdersPane;
class TablePosPhoneProductsPane;
class TablePosPhoneTablesPane;
class TablePosProductSearch;
class TablePosScreenController;
class Timer;
class TimerFactory;

struct TablePosPhoneLayoutActions {
    // The product detail sheet for a new line; std::nullopt when dismissed.
    std::function<QCoro::Task<std::optional<PosOrderItem>>(PosProduct)> configureProduct;
    // Orange and plain messages of 4 s; the one showing is hidden first.
    std::function<void(const QString&)> warn;
    std::function<void(const QString&)> inform;
    // The order panel in a sheet.
    std::function<void()> openOrderSheet;
    // The calculator pane's messages.
    TablePosFeedback* feedback = nullptr;
    // The failed refresh of the store's VAT percent that the sale depends on, and its retry:
    // the order panel that reads it is not on a phone's screen.
    std::function<std::exception_ptr()> sellVatFailure;
    std::function<void()> retrySellVat;
};

class TablePosPhoneLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchDebounce{350};
    // The bar over the bottom navigation's chosen item, and its slide to a newly chosen one.
    static constexpr int kNavIndicatorWidth = 40;
    static constexpr int kNavIndicatorSlideMs = 180;

    TablePosPhoneLayout(ProviderContainer& container, TablePosScreenController& controller, TimerFactory& timers,
                        TablePosPhoneLayoutActions actions, QWidget* parent = nullptr);
    ~TablePosPhoneLayout() override;

    // The layout with the tables tab, or the product-only one.
    void setWithTables(bool withTables);
    bool withTables() const { return m_withTables; }
    void setAreas(const QList<PosArea>& areas);
    // Shows the controller's state now.
    void render();

    // The shared search text; put in by the screen when the layout changes (no query).
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    // The products tab is shown: the search text becomes the product query (not forced).
    void applyProductSearch();
    // Enter in the product search box.
    QCoro::Task<> submitProductSearch(QString text);
    // Puts the cursor in the search box after the current event.
    void focusSearch();
    // An entry of the order menu: the same controller commands as the order panel's menu.
    void runOrderAction(TablePosPhoneOrderAction action);

    TablePosPhoneTablesPane* tablesPane() const { return m_tablesPane; }
    TablePosPhoneProductsPane* productsPane() const { return m_productsPane; }
    TablePosCalculatorPane* calculatorPane() const { return m_calculatorPane; }
    TablePosPhoneOrdersPane* ordersPane() const { return m_ordersPane; }
    CollapsibleSearchField* searchField() const { return m_searchField; }
    bool isSearchPending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildSearchRow();
    void buildPanes();
    TablePosCalculatorPane* buildCalculatorPane();
    void rebuildCalculatorPane();
    void buildBottomBar();
    void applyLooks();
    void onSearchChanged(const QString& text);
    QCoro::Task<> addFromSearch(PosOrderItem item);
    void resetSearchAndFocus();
    void openOrderMenu();
    void openFilterSheet();
    void chooseFavouriteFilter();
    TablePosPhoneFilterSheetContent favouriteFilterContent() const;
    void chooseAreaFilter();
    // The name of the area picked for the filter, while the filter is still its id.
    std::optional<QString> pickedFilterAreaName() const;
    int shownIndex() const;
    void placeNavIndicator(bool slide);

    ProviderContainer& m_container;
    TablePosScreenController& m_controller;
    TimerFactory& m_timers;
    TablePosPhoneLayoutActions m_actions;
    bool m_withTables = true;
    QList<PosArea> m_areas;
    // The area picked in the filter sheet: the filter is an id, which the back office can
    // give several areas; the pane and the sheet narrow it to this one by its name.
    std::optional<PosArea> m_pickedFilterArea;
    QString m_searchText;
    std::unique_ptr<Timer> m_debounce;
    TablePosProductSearch* m_search = nullptr;

    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_menuButton = nullptr;
    QPushButton* m_payButton = nullptr;
    QWidget* m_searchRow = nullptr;
    TablePosFailureStrip* m_vatFailure = nullptr;
    CollapsibleSearchField* m_searchField = nullptr;
    QToolButton* m_filterButton = nullptr;
    QStackedWidget* m_panes = nullptr;
    TablePosPhoneTablesPane* m_tablesPane = nullptr;
    TablePosPhoneProductsPane* m_productsPane = nullptr;
    TablePosCalculatorPane* m_calculatorPane = nullptr;
    TablePosPhoneOrdersPane* m_ordersPane = nullptr;
    QWidget* m_bottomBar = nullptr;
    QList<QToolButton*> m_navButtons;
    QWidget* m_navIndicator = nullptr;
    QPropertyAnimation* m_navSlide = nullptr;
    int m_navIndicatorIndex = -1;
};

}  // namespace brix
