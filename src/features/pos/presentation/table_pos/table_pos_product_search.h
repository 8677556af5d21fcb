#pragma once

// The product side of the large selling layouts without its widgets: the matching rules of
// the product search and the favourite menus, the cells a favourite menu grid shows, the
// grid geometry rules, and the search state behind the products grid (typing, the delayed
// product query, Enter, the reset after every addition).

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_favourite.h"
#include "sales/state/models/pos_favourite_menu_slot.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_viewport.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brix {

class ProviderContainer;
class Timer;
class TimerFactory;

// Products by id in first-seen order; a later product with a known id takes its place.
class PosProductsById {
public:
    void add(const PosProduct& product);
    const PosProduct* find(const QString& productId) const;
    const QList<PosProduct>& ordered() const { return m_products; }
    QMap<QString, PosProduct> toMap() const;
    qsizetype size() const { return m_products.size(); }

private:
    QList<PosProduct> m_products;
    QHash<QString, qsizetype> m_index;
};

// The whole menu first, then the paged products (which win for an id found in both).
PosProductsById buildPosProductsById(const QList<PosProduct>& menu, const QList<PosProduct>& paged);

// A blank text matches every product; otherwise the folded text in the name or the code.
bool posProductMatchesSearch(const PosProduct& product, const QString& text);

// The known products of a favourite menu: its items' products in item order, then every
// known product of the categories it names (in the map's order); each product once.
QList<PosProduct> posProductsFromFavouriteItems(const QList<PosFavouriteItem>& items, const PosProductsById& products);

// "Thử lại" on a favourite menu that could not be shown: the whole menu and the menu's items
// asked again where they failed (the items alone when nothing failed).
void retryPosFavouriteMenu(ProviderContainer& container, const QString& favouriteId);

// A product slot matches as its product does; any other slot by its display name.
bool posFavouriteSlotMatchesSearch(const PosFavouriteMenuSlot& slot, const QString& text);

// The cells a favourite menu grid shows for a search text: every place without a search,
// else the matching slots packed; padded with empty cells to whole rows of 5, at least 25
// cells without a search and 5 with one. Empty when a search matches nothing.
PosFavouriteMenuGrid posFavouriteMenuCells(const PosFavouriteMenuGrid& places, const QString& searchText);

inline constexpr int kPosProductGridColumns = 5;
inline constexpr double kPosProductTileAspect = 1.35;  // width : height
inline constexpr double kPosLoadMoreDistance = 700;

// Columns of an area's table grid: width / 235 held within 4..6 on desktop, 5 elsewhere.
int posTableGridColumns(PosDeviceType device, double width);

// Whether a vertical scroll has come within 700 units of the end of its content.
bool shouldLoadMorePosProducts(Qt::Orientation orientation, double maxScrollExtent, double position);

// The price a product tile shows: the first default unit's, else the first unit's, else 0.
double posProductTilePrice(const PosProduct& product);
// The text of a tile without a picture: the trimmed name, or "San pham".
QString posProductTileFallbackText(const PosProduct& product);
// "-10%", "-12.5%", "-20.000đ".
QString posMenuDiscountValueLabel(const PosDiscount& discount);

// What the search state asks of the screen.
struct TablePosProductSearchPorts {
    std::function<void(const QString&)> warn;      // orange, 4 s
    std::function<void(const QString&)> inform;    // plain, 4 s
    std::function<void()> selectTable;             // show the table choice
    std::function<void(PosOrderItem)> productAdded;
    std::function<void()> emptySubmit;             // Enter in a blank search box
    std::function<void()> focusSearch;             // give the search box the focus back
};

// The search behind the products grid. The selected tab is 0 for every product, i >= 1 for
// the favourite menu i - 1 of posFavouritesProvider.
class TablePosProductSearch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{350};

    TablePosProductSearch(ProviderContainer& container, TimerFactory& timers, TablePosProductSearchPorts ports,
                          QObject* parent = nullptr);
    ~TablePosProductSearch() override;

    void setCanAddProducts(bool can) { m_canAddProducts = can; }
    bool canAddProducts() const { return m_canAddProducts; }
    void setSelectedTab(int index) { m_selectedTab = index; }
    // A favourite menu chosen by its id (the phone filter); it wins over the tab.
    void setFavouriteFilterId(std::optional<QString> favouriteId) { m_favouriteFilterId = std::move(favouriteId); }
    int selectedTab() const { return m_selectedTab; }
    // The favourite menu of the selected tab; none on the first tab or while the menus are
    // not loaded.
    std::optional<QString> selectedFavouriteId() const;

    // The trimmed text the favourite tabs filter by.
    const QString& searchText() const { return m_searchText; }
    bool isQueryPending() const;

    // Every change of the box's text.
    void onSearchChanged(const QString& text);
    // Enter (or the keypad's Enter) in the box: a search with text, else the empty submit.
    void handleEnterKey(const QString& text);
    // Enter with text: adds the one product it names, else leaves the candidates shown.
    QCoro::Task<> handleSearchSubmit(QString text);
    // Adds a line, then resets the search and gives the box the focus back.
    void handleAddToOrder(PosOrderItem item);
    void resetSearch();

    // The products the Enter search chooses from.
    QCoro::Task<QList<PosProduct>> collectSearchCandidatesForEnter(QString text, std::optional<QString> favouriteId,
                                                                   PosProductsById products);

signals:
    // The search text was cleared by the search itself (the box empties).
    void searchCleared();
    // The trimmed text changed.
    void searchTextChanged();

private:
    ProviderContainer& m_container;
    TimerFactory& m_timers;
    TablePosProductSearchPorts m_ports;
    bool m_canAddProducts = true;
    int m_selectedTab = 0;
    std::optional<QString> m_favouriteFilterId;
    QString m_searchText;
    std::unique_ptr<Timer> m_debounce;
};

}  // namespace brix
