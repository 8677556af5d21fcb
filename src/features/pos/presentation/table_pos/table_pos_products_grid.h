#pragma once

// The products tab of the large selling layouts: a tab with every product and one per
// favourite menu, the product search, the invoice-discount and free-entry buttons, and the
// notice that asks for a table first. The search logic is TablePosProductSearch.

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_favourite.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_viewport.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace brix {

class BoundedTabBar;

class CollapsibleSearchField;
class LoadFailureView;
class ProgressRing;
class TablePosFailureStrip;
class TablePosGridView;
class TablePosProductSearch;
class TablePosTileDelegate;
class TablePosTileModel;
class TimerFactory;

struct TablePosProductsGridActions {
    std::function<void(PosOrderItem)> productAdded;
    std::function<void()> selectTable;
    std::function<void()> optionalProduct;
    std::function<void()> emptySearchSubmit;
    std::function<void()> invoiceDiscount;
    std::function<void(PosDiscount)> menuDiscount;
    // The product detail dialog for a new line; std::nullopt when cancelled.
    std::function<QCoro::Task<std::optional<PosOrderItem>>(PosProduct)> configureProduct;
    // Orange (warning) and plain messages of 4 s; the one showing is hidden first.
    std::function<void(const QString&)> warn;
    std::function<void(const QString&)> inform;
};

class TablePosProductsGrid : public QWidget {
    Q_OBJECT
public:
    TablePosProductsGrid(ProviderContainer& container, TimerFactory& timers, PosDeviceType device,
                         TablePosProductsGridActions actions, QWidget* parent = nullptr);
    ~TablePosProductsGrid() override;

    void setCanAddProducts(bool can);
    void setHasOrderLines(bool has);
    void setDevice(PosDeviceType device);

    TablePosProductSearch& search() const { return *m_search; }
    TablePosGridView* gridView() const { return m_grid; }
    TablePosTileModel* tileModel() const { return m_model; }
    // Gives the search box the focus (the tablet box opens).
    void focusSearch();
    // The keyboard focus when the tab is shown: the desktop search box, else the tab strip
    // (the tablet box stays closed until it is opened).
    void takeFocus();
    // Runs render() now (the consumer otherwise renders on the next event-loop turn).
    void renderNow();
    // The search box's text, kept when the screen changes layout.
    QString searchBoxText() const;
    void setSearchBoxText(const QString& text);

private:
    void render();
    void applyLooks();
    void renderTabs(const QList<PosFavourite>& favourites);
    void showBody(int page, const QString& text = {});
    void activateTile(int row);
    void buildSearchBox();

    ProviderContainer& m_container;
    PosDeviceType m_device;
    TablePosProductsGridActions m_actions;
    bool m_canAddProducts = true;
    bool m_hasOrderLines = false;
    QList<PosFavourite> m_tabFavourites;
    bool m_tabsBuilt = false;

    TablePosProductSearch* m_search;
    QFrame* m_banner;
    TablePosFailureStrip* m_menusFailure;
    QFrame* m_header;
    BoundedTabBar* m_tabStrip;
    QTabBar* m_tabs;  // the strip's tabs
    QWidget* m_searchHolder;
    QLineEdit* m_searchEdit = nullptr;              // desktop
    CollapsibleSearchField* m_searchField = nullptr;  // tablet
    QToolButton* m_discountButton;
    QToolButton* m_optionalButton;
    QStackedWidget* m_body;
    ProgressRing* m_progress;
    QLabel* m_message;
    LoadFailureView* m_failure;
    TablePosGridView* m_grid;
    TablePosTileModel* m_model;
    TablePosTileDelegate* m_delegate;
    QStackedWidget* m_page;  // the whole grid, or its loading / failure page
    QLabel* m_pageMessage;
    ProviderConsumer m_consumer;
};

}  // namespace brix
