/*
 * Turns typed text into a product query, and Enter into an added order line. Products from the
 * whole menu and from the paged query are merged by id, so a favourite menu's items and categories
 * can be resolved to products and then filtered. Typing updates the local search text at once and
 * starts a delayed query; Enter drops that delay, runs the query itself, collects candidates and
 * adds a product only when one is picked. Each addition ends in a reset that clears text, timer
 * and query together. The coroutines recheck a QPointer after waiting, because the search object
 * may be gone by then.
 */
#include "features/pos/presentation/table_pos/table_pos_product_search.h"

#include "common_widgets/load_failure.h"

#include "core/offline/text_folding.h"
#include "core/utils/number_formatter.h"
#include "localization/app_localizations.h"
#include "sales/domain/product_search.h"
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_table_providers.h"
#include "platform/async/detach.h"
#include "platform/state/state.h"
#include "platform/time/timer_factory.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

const QString kEnterNeedsTableText = QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm.");
const QString kNoMatchingProductText = QStringLiteral("Không tìm thấy sản phẩm phù hợp.");
constexpr TextPair kProductSearchFailedText{"Không tìm được sản phẩm.", "The product search failed."};
constexpr TextPair kProductDetailFailedText{"Không tải được thông tin sản phẩm, chưa thêm vào đơn.",
                                           "The product's details could not be loaded; nothing was added."};

}  // namespace

// ---------------------------------------------------------------- products by id

void PosProductsById::add(const PosProduct& product)
{
    // A known id is overwritten at its old position, so the positions held in m_index stay valid
    // and the order does not change.
    const auto it = m_index.constFind(product.productId);
    if (it != m_index.constEnd()) {
        m_products[*it] = product;
        return;
    }
    // The index entry must be made before the append: the size at this moment is the position the
    // new product is about to take.
    m_index.insert(product.productId, m_products.size());
    m_products.append(product);
}

// The pointer refers into m_products, so a later add() can leave it dangling; use it before adding
// more.
const PosProduct* PosProductsById::find(const QString& productId) const
{
    const auto it = m_index.constFind(productId);
    return it == m_index.constEnd() ? nullptr : &m_products.at(*it);
}

// QMap sorts by id, so the first-seen order is lost here; use ordered() where order matters.
QMap<QString, PosProduct> PosProductsById::toMap() const
{
    QMap<QString, PosProduct> map;
    for (const PosProduct& product : m_products)
        map.insert(product.productId, product);
    return map;
}

// With a menu of A, B and paged products B2, C (B2 sharing the id of B), the result is A, B2, C:
// B2 keeps the place of B but brings the newer data.
PosProductsById buildPosProductsById(const QList<PosProduct>& menu, const QList<PosProduct>& paged)
{
    PosProductsById products;
    for (const PosProduct& product : menu)
        products.add(product);
    for (const PosProduct& product : paged)
        products.add(product);
    return products;
}

// ---------------------------------------------------------------- matching

bool posProductMatchesSearch(const PosProduct& product, const QString& text)
{
    return product_search::matches(text, product.productName, product.productCode);
}

void retryPosFavouriteMenu(ProviderContainer& container, const QString& favouriteId)
{
    // The menu's state is read before it is invalidated, since the second condition depends on it.
    // If only the menu failed, the items are left alone; if the menu is fine, the items are always
    // asked again.
    const bool menuFailed = container.read(posProductsProvider).hasError();
    if (menuFailed)
        container.invalidate(posProductsProvider);
    if (!menuFailed || container.read(posFavouriteItemsProvider(favouriteId)).hasError())
        container.invalidate(posFavouriteItemsProvider(favouriteId));
}

QList<PosProduct> posProductsFromFavouriteItems(const QList<PosFavouriteItem>& items, const PosProductsById& products)
{
    QList<PosProduct> out;
    // Shared by both passes below, so a product that is an item and also belongs to a named
    // category appears once, at its item position.
    QSet<QString> seen;
    QSet<QString> categories;
    const auto append = [&](const PosProduct& product) {
        if (!seen.contains(product.productId)) {
            seen.insert(product.productId);
            out.append(product);
        }
    };
    for (const PosFavouriteItem& item : items) {
        if (isPosCategoryFavouriteItem(item)) {
            // An empty category id is skipped, because it would otherwise match every product that
            // has no category.
            if (!item.itemId.isEmpty())
                categories.insert(item.itemId);
            continue;
        }
        // Items whose product is not known are dropped without a word, so the result can be
        // shorter than the menu.
        if (const PosProduct* product = products.find(item.itemId))
            append(*product);
    }
    // Categories are expanded only after all single items. With items [category X, product P] the
    // result starts with P, followed by the products of X.
    if (!categories.isEmpty()) {
        for (const PosProduct& product : products.ordered()) {
            if (categories.contains(product.categoryId))
                append(product);
        }
    }
    return out;
}

bool posFavouriteSlotMatchesSearch(const PosFavouriteMenuSlot& slot, const QString& text)
{
    const QString query = text.trimmed();
    if (query.isEmpty())
        return true;
    // With a product in the slot only the product's name and code count; the slot's own display
    // name is not tried.
    if (slot.product)
        return posProductMatchesSearch(*slot.product, query);
    return foldContains(slot.displayName(), query);
}

PosFavouriteMenuGrid posFavouriteMenuCells(const PosFavouriteMenuGrid& places, const QString& searchText)
{
    const QString query = searchText.trimmed();
    PosFavouriteMenuGrid cells;
    if (query.isEmpty()) {
        // Without a search the empty places stay where they are, which keeps the menu's layout.
        // With one, only the matches are taken and the gaps close up.
        cells = places;
    } else {
        for (const auto& place : places) {
            if (place && posFavouriteSlotMatchesSearch(*place, query))
                cells.append(place);
        }
        // Returned before any padding, so an empty grid can only mean that nothing matched; the
        // caller shows its message on that.
        if (cells.isEmpty())
            return cells;
    }
    const qsizetype minimum = query.isEmpty() ? 5 * kPosProductGridColumns : kPosProductGridColumns;
    // Integer division rounds up to whole rows: 7 matches give (7 + 4) / 5 * 5 = 10 cells. Without
    // a search, 12 places give 15 and are then raised to the minimum of 25.
    qsizetype count = (cells.size() + kPosProductGridColumns - 1) / kPosProductGridColumns * kPosProductGridColumns;
    count = std::max(count, minimum);
    while (cells.size() < count)
        cells.append(std::nullopt);
    return cells;
}

// ---------------------------------------------------------------- geometry and tile texts

int posTableGridColumns(PosDeviceType device, double width)
{
    if (device != PosDeviceType::desktop)
        return 5;
    // A width of 1200 gives 5 columns; 800 gives 3 and is raised to 4; 2000 gives 8 and is cut to
    // 6. A negative width counts as 0.
    const int columns = static_cast<int>(std::floor(std::max(0.0, width) / 235.0));
    return std::clamp(columns, 4, 6);
}

bool shouldLoadMorePosProducts(Qt::Orientation orientation, double maxScrollExtent, double position)
{
    if (orientation != Qt::Vertical)
        return false;
    // Held at 0 when the position runs past the end. An extent of 3000 at position 2400 leaves 600
    // and loads more; at 2300 exactly 700 is left, which does not. Content too short to scroll
    // also answers true.
    const double remaining = std::max(0.0, maxScrollExtent - position);
    return remaining < kPosLoadMoreDistance;
}

double posProductTilePrice(const PosProduct& product)
{
    for (const PosProductUnit& unit : product.units) {
        if (unit.isDefault)
            return unit.price;
    }
    return product.units.isEmpty() ? 0.0 : product.units.first().price;
}

QString posProductTileFallbackText(const PosProduct& product)
{
    const QString name = product.productName.trimmed();
    return name.isEmpty() ? QStringLiteral("San pham") : name;
}

QString posMenuDiscountValueLabel(const PosDiscount& discount)
{
    if (discount.type.toUpper() == QLatin1String("PERCENT")) {
        // Whole percentages lose their decimals and others keep one: 10 gives "-10%", 12.5 gives
        // "-12.5%", 33.33 gives "-33.3%".
        const bool whole = discount.value == std::trunc(discount.value);
        return QStringLiteral("-") + QString::number(discount.value, 'f', whole ? 0 : 1) + QStringLiteral("%");
    }
    return QStringLiteral("-") + NumberFormatter::formatNumber(discount.value) + QStringLiteral("đ");
}

// ---------------------------------------------------------------- search state

TablePosProductSearch::TablePosProductSearch(ProviderContainer& container, TimerFactory& timers,
                                             TablePosProductSearchPorts ports, QObject* parent)
    : QObject(parent), m_container(container), m_timers(timers), m_ports(std::move(ports))
{
}

// Defined here because the unique_ptr needs the complete Timer type, which the header only
// declares.
TablePosProductSearch::~TablePosProductSearch() = default;

std::optional<QString> TablePosProductSearch::selectedFavouriteId() const
{
    if (m_favouriteFilterId)
        return m_favouriteFilterId;
    if (m_selectedTab < 1)
        return std::nullopt;
    const auto favourites = m_container.read(posFavouritesProvider);
    const QList<PosFavourite>* list = favourites.valueOrNull();
    // Tab 0 is the list of all products, so tab 3 reads list index 2. A tab beyond the loaded list
    // yields no menu instead of an out-of-range access.
    if (!list || m_selectedTab - 1 >= list->size())
        return std::nullopt;
    return list->at(m_selectedTab - 1).favouriteId;
}

bool TablePosProductSearch::isQueryPending() const
{
    return m_debounce && m_debounce->isActive();
}

void TablePosProductSearch::onSearchChanged(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Compared after trimming, so a typed trailing space emits no signal, though it still restarts
    // the delay below.
    if (trimmed != m_searchText) {
        m_searchText = trimmed;
        emit searchTextChanged();
    }
    QPointer<TablePosProductSearch> guard(this);
    // Each change replaces the pending timer, so the 350 ms count from the latest keystroke. The
    // text is captured by value because the argument does not outlive this call.
    m_debounce = m_timers.singleShot(kDebounce, [guard, text] {
        if (!guard)
            return;
        auto paging = guard->m_container.notifier(posProductsPagingProvider);
        async::detach(paging->setSearchQuery(text), QStringLiteral("TablePosProductSearch: delayed product query"));
    });
}

void TablePosProductSearch::handleEnterKey(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        if (m_ports.emptySubmit)
            m_ports.emptySubmit();
        return;
    }
    async::detach(handleSearchSubmit(text), QStringLiteral("TablePosProductSearch: Enter"));
}

QCoro::Task<> TablePosProductSearch::handleSearchSubmit(QString text)
{
    const QString query = text.trimmed();
    if (query.isEmpty())
        co_return;
    // Checked before the query starts: without a table the typed text and the shown products stay
    // as they are, and the user is led to the table choice.
    if (!m_canAddProducts) {
        if (m_ports.warn)
            m_ports.warn(kEnterNeedsTableText);
        if (m_ports.selectTable)
            m_ports.selectTable();
        co_return;
    }
    // The pending delayed query is dropped, since this submit runs the query itself and a late
    // second one would only repeat it.
    m_debounce.reset();
    // Fixed before the first wait, so changing tabs while the query loads does not alter which
    // menu this Enter searches.
    const std::optional<QString> favouriteId = selectedFavouriteId();
    QPointer<TablePosProductSearch> guard(this);
    auto paging = m_container.notifier(posProductsPagingProvider);
    auto loading = paging->setSearchQuery(query, true);
    co_await loading;
    // The wait may outlast this object; members must not be touched until the guard has been
    // checked, here and after each later co_await.
    if (!guard)
        co_return;

    QList<PosProduct> menu;
    // Read without waiting: a menu still loading or failed leaves the list empty, and the paged
    // products alone are used. The same snapshot supplies the error further down.
    const AsyncValue<QList<PosProduct>> wholeMenu = m_container.read(posProductsProvider);
    if (const auto* loaded = wholeMenu.valueOrNull())
        menu = *loaded;
    const PosProductsById products = buildPosProductsById(menu, paging->state().products);
    auto collecting = collectSearchCandidatesForEnter(query, favouriteId, products);
    const QList<PosProduct> candidates = co_await collecting;
    if (!guard)
        co_return;
    // Without its sizes the product would be a wrong line: a failed fetch adds nothing. A
    // failed look-up found nothing because nothing was answered: it is said, not "no match".
    std::optional<PosProduct> product;
    const auto warnFailure = [&](const TextPair& what, const std::exception_ptr& error) {
        const QString reason = describeActionFailure(error, QStringLiteral("TablePosProductSearch"));
        // The guard is tested first because m_ports is reached through this object, which may have
        // been destroyed while the pick was waiting.
        if (guard && m_ports.warn)
            m_ports.warn(AppLocalizations::of()(what) + QLatin1Char('\n') + reason);
    };
    try {
        auto picking = pickSingleProductForQuickAdd(m_container, query, candidates);
        product = co_await picking;
    } catch (const PosProductLookUpFailure& failure) {
        warnFailure(kProductSearchFailedText, failure.cause);
        co_return;
    } catch (...) {
        warnFailure(kProductDetailFailedText, std::current_exception());
        co_return;
    }
    if (!guard)
        co_return;
    if (product) {
        handleAddToOrder(product->toDefaultOrderItem(query));
        co_return;
    }
    // Several candidates without a single pick are no error: nothing is added, the search stays,
    // and the user can choose from the tiles.
    if (!candidates.isEmpty())
        co_return;
    // A search that failed found nothing because nothing was asked: say it failed. On a
    // favourite menu, the menu's items or the whole menu it is built from.
    std::optional<QString> failure = favouriteId ? std::nullopt : paging->state().error;
    if (favouriteId) {
        const AsyncValue<QList<PosFavouriteItem>> items = m_container.read(posFavouriteItemsProvider(*favouriteId));
        // An error counts only when there is no value beside it, and the items' error is reported
        // ahead of the whole menu's.
        const std::exception_ptr menuError = !items.hasValue() && items.hasError() ? items.error()
                                           : !wholeMenu.hasValue() && wholeMenu.hasError() ? wholeMenu.error()
                                                                                           : std::exception_ptr();
        if (menuError)
            failure = describeLoadFailure(menuError, QStringLiteral("TablePosProductSearch")).message;
    }
    if (failure) {
        if (m_ports.warn)
            m_ports.warn(AppLocalizations::of()(kProductSearchFailedText) + QLatin1Char('\n') + *failure);
        co_return;
    }
    if (m_ports.inform)
        m_ports.inform(kNoMatchingProductText);
}

// The parameters are taken by value so that they live in the coroutine's own frame for as long as
// it waits.
QCoro::Task<QList<PosProduct>> TablePosProductSearch::collectSearchCandidatesForEnter(
    QString text, std::optional<QString> favouriteId, PosProductsById products)
{
    auto paging = m_container.notifier(posProductsPagingProvider);
    if (!favouriteId)
        co_return paging->state().products;
    QPointer<TablePosProductSearch> guard(this);
    std::optional<QList<PosFavouriteItem>> items;
    try {
        auto loading = m_container.readFuture(posFavouriteItemsProvider(*favouriteId));
        items = co_await loading;
    } catch (const std::exception&) {
        items.reset();
    }
    // If the menu's items could not be loaded, Enter falls back to the paged products that the
    // query has just fetched.
    if (!guard || !items)
        co_return paging->state().products;
    QList<PosProduct> matches;
    for (const PosProduct& product : posProductsFromFavouriteItems(*items, products)) {
        if (posProductMatchesSearch(product, text))
            matches.append(product);
    }
    co_return matches;
}

void TablePosProductSearch::handleAddToOrder(PosOrderItem item)
{
    // The callback is outside code and may destroy this object, so the reset runs only if it still
    // exists.
    QPointer<TablePosProductSearch> guard(this);
    if (m_ports.productAdded)
        m_ports.productAdded(std::move(item));
    if (guard)
        resetSearch();
}

void TablePosProductSearch::resetSearch()
{
    // Without this, text typed just before the addition would still be queried after the reset and
    // filter the grid again.
    m_debounce.reset();
    const bool changed = !m_searchText.isEmpty();
    // Cleared before the signals go out, so their handlers already read an empty searchText().
    m_searchText.clear();
    emit searchCleared();
    if (changed)
        emit searchTextChanged();
    auto paging = m_container.notifier(posProductsPagingProvider);
    async::detach(paging->setSearchQuery(QString()), QStringLiteral("TablePosProductSearch: reset product query"));
    if (m_ports.focusSearch)
        m_ports.focusSearch();
}

}  // namespace brix
