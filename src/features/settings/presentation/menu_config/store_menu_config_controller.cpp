/*
 * Keeps the store's menus and the slots of the selected one in memory, and sends edits of them to
 * the remote source. loadMenus comes first: it picks the selection and then runs loadItems, and
 * `changed` tells the screen to read the state again. Moves and picks alter the lists at once and
 * hand the old list to a persist method, which puts it back if the write fails. Creating, renaming
 * and deleting a menu write first and then reload. Two flags guard this: m_saving while a write
 * runs, and m_itemsAreSelectedMenus, without which no slot edit is sent.
 */
#include "features/settings/presentation/menu_config/store_menu_config_controller.h"

#include "common_widgets/load_failure.h"

#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "core/network/repeated_key_answer.h"
#include "features/settings/data/store_menu_remote_data_source.h"
#include "core/offline/text_folding.h"
#include "sales/domain/product_search.h"
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_table_providers.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace brix {

namespace {

// Every failure the page reports is a save (a menu, its order, its items).
constexpr TextPair kCouldNotSave{"Không lưu được", "Could not save"};
// The same number as the default `count` of StoreMenuSlots, so a menu without items has as many
// slots as a map not yet filled.
constexpr int kMinimumSlots = 25;
// The picker offers the whole menu the selling screens know: the first 500 products by name.
constexpr int kPickerProductsPageSize = 500;

}  // namespace

// One pass that keeps the order of the list. Name and code go to the matcher together, so a hit on
// either keeps the product.
QList<PosProduct> filterStoreMenuPickerProducts(const QList<PosProduct>& products, const QString& query)
{
    // Trimmed before the test for empty, so a query of blanks alone gives the whole list back.
    const QString wanted = query.trimmed();
    if (wanted.isEmpty())
        return products;
    QList<PosProduct> found;
    for (const PosProduct& product : products) {
        if (product_search::matches(wanted, product.productName, product.productCode))
            found.append(product);
    }
    return found;
}

// Works as the product filter does, but compares the name alone. The query is passed as typed,
// since foldContains does the folding.
QList<PosDiscount> filterStoreMenuPickerDiscounts(const QList<PosDiscount>& discounts, const QString& query)
{
    const QString wanted = query.trimmed();
    if (wanted.isEmpty())
        return discounts;
    QList<PosDiscount> found;
    for (const PosDiscount& discount : discounts) {
        if (foldContains(discount.name, wanted))
            found.append(discount);
    }
    return found;
}

// Takes one letter from each of the first two words and ignores the rest: "cà phê sữa" gives "c"
// and "p", then "CP". The fallbacks keep the result from being empty.
QString storeMenuInitials(const QString& name)
{
    // Static, so the pattern is built once and not at each call. A run of several blanks counts as
    // one separator.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    // A single word gives its first two letters, or the one it has: "A" stays "A".
    if (words.size() == 1)
        return words.first().left(2).toUpper();
    return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

// Builds the slot map in one pass. `at` holds indexes into `list`, so the two must stay together
// and `list` must not be reordered afterwards. With positions 3, 30, none and 3, slot 3 leads to
// index 3, slot 30 to index 1, and the third item stays in the list without a slot.
StoreMenuSlots storeMenuSlots(const QList<StoreMenuItem>& items)
{
    StoreMenuSlots map;
    map.list = items;
    int highest = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A missing position becomes -1 and is skipped with the negative ones, so neither reaches
        // the map or the count.
        const int at = items.at(i).position.value_or(-1);
        if (at < 0)
            continue;
        map.at.insert(at, i);  // a later item at the same slot wins
        highest = std::max(highest, at);
    }
    // A highest slot of 30 gives 31 slots; a highest of 4, or the -1 of an empty list, gives 25.
    map.count = std::max(kMinimumSlots, highest + 1);
    return map;
}

// Container and view are kept as references and must outlive the controller. Nothing is loaded
// here: m_loadingMenus starts true and stays so until loadMenus has run.
StoreMenuConfigController::StoreMenuConfigController(ProviderContainer& container, StoreMenuConfigView& view,
                                                     QObject* parent)
    : QObject(parent), m_container(container), m_view(view)
{
}

// Read anew at each call. The coroutines keep the result in a local, so one operation uses the
// same session from start to end.
std::optional<PosScopeSession> StoreMenuConfigController::session() const
{
    return posScopeSessionOf(m_container.read(sessionManagerProvider)->currentSession());
}

bool StoreMenuConfigController::hasSession() const { return session().has_value(); }

// Gives a copy, which the caller may move from. There is none when nothing is selected or when the
// selected id is not in the list.
std::optional<StoreMenu> StoreMenuConfigController::selectedMenu() const
{
    if (!m_selectedMenuId)
        return std::nullopt;
    for (const StoreMenu& menu : m_menus) {
        if (menu.id == *m_selectedMenuId)
            return menu;
    }
    return std::nullopt;
}

// Emits as well, so a caller that has just changed a list needs no `changed` of its own.
void StoreMenuConfigController::setSaving(bool on)
{
    m_saving = on;
    emit changed();
}

// For writes alone: failed loads are kept in m_menusError and m_itemsError or go through
// showLoadFailure.
void StoreMenuConfigController::fail(const std::exception_ptr& error)
{
    m_view.showMessage(AppLocalizations::of()(kCouldNotSave) + QStringLiteral(": ")
                       + describeActionFailure(error, QStringLiteral("StoreMenuConfigController")));
}

void StoreMenuConfigController::invalidatePosMenuProviders()
{
    m_container.invalidate(posFavouritesProvider);
    m_container.invalidate(posFavouriteItemsProvider);
}

std::shared_ptr<StoreMenuRemoteDataSource> StoreMenuConfigController::source() const
{
    return m_container.read(storeMenuRemoteDataSourceProvider);
}

// Fetches, sorts, settles the selection and then loads the items of that menu. m_loadingMenus
// stays true until the items request has ended too.
QCoro::Task<> StoreMenuConfigController::loadMenus()
{
    const std::optional<PosScopeSession> scope = session();
    if (!scope) {
        m_loadingMenus = false;
        emit changed();
        co_return;
    }
    // The controller can be destroyed while a request is awaited. The pointer then turns null, so
    // it is tested after each wait before a member is touched.
    QPointer<StoreMenuConfigController> self(this);
    m_loadingMenus = true;
    m_menusError.reset();
    emit changed();
    try {
        auto fetching = source()->fetchMenus(*scope);
        QList<StoreMenu> menus = co_await fetching;
        if (!self)
            co_return;
        // A chip selects its menu by id: two sharing one would show and save each other's slots.
        ensureKeysDistinct(menus, [](const StoreMenu& menu) { return menu.id; }, "menu");
        // A menu without a position sorts as 0, and equal positions keep the order of the answer:
        // 2, none, 1, 0 becomes none, 0, 1, 2.
        std::stable_sort(menus.begin(), menus.end(), [](const StoreMenu& a, const StoreMenu& b) {
            return a.position.value_or(0) < b.position.value_or(0);
        });
        // The selection survives a reload if its id is still listed. Otherwise, as after a
        // deletion, the first menu in the sorted order takes over.
        std::optional<QString> selected;
        for (const StoreMenu& menu : menus) {
            if (m_selectedMenuId && menu.id == *m_selectedMenuId)
                selected = m_selectedMenuId;
        }
        if (!selected && !menus.isEmpty())
            selected = menus.first().id;
        m_menus = std::move(menus);
        // m_items still holds the former menu's slots here. Dropping the flag before the id
        // changes keeps them from being sent as the new menu's.
        if (selected != m_selectedMenuId)
            m_itemsAreSelectedMenus = false;
        m_selectedMenuId = selected;
        emit changed();
        if (!selected) {
            m_items.clear();
            emit changed();
        } else {
            // loadItems catches a failed request itself and sets m_itemsError, so the menus just
            // loaded stay when only their items fail.
            auto loading = loadItems(*selected);
            co_await loading;
        }
    } catch (...) {
        // Said in place of the menus and their slots, never an empty set-up.
        if (self) {
            // m_selectedMenuId is left as it is, so a later successful load can come back to the
            // same menu.
            m_menus.clear();
            m_items.clear();
            m_itemsAreSelectedMenus = false;
            m_menusError = describeLoadFailure(std::current_exception(), QStringLiteral("StoreMenuConfigController")).message;
        }
    }
    if (self) {
        m_loadingMenus = false;
        emit changed();
    }
}

// Loads the slots of one menu and takes them only if it is still the selected one. The id is
// passed by value because the coroutine reads it again after the wait.
QCoro::Task<> StoreMenuConfigController::loadItems(QString menuId)
{
    const std::optional<PosScopeSession> scope = session();
    if (!scope)
        co_return;
    QPointer<StoreMenuConfigController> self(this);
    m_loadingItems = true;
    if (m_selectedMenuId == menuId)
        m_itemsError.reset();
    emit changed();
    try {
        auto fetching = source()->fetchItems(*scope, menuId);
        QList<StoreMenuItem> items = co_await fetching;
        if (!self)
            co_return;
        // Answers can arrive out of order. If A is chosen and then B, a late answer for A is
        // dropped here and does not replace the slots of B.
        if (m_selectedMenuId == menuId) {
            m_items = std::move(items);
            m_itemsAreSelectedMenus = true;
            m_itemsError.reset();
        }
    } catch (...) {
        // The grid shows the failure in place of slots that are not the menu's own.
        if (self && m_selectedMenuId == menuId) {
            m_itemsAreSelectedMenus = false;
            m_items.clear();
            m_itemsError = describeLoadFailure(std::current_exception(), QStringLiteral("StoreMenuConfigController")).message;
        }
    }
    if (self) {
        m_loadingItems = false;
        emit changed();
    }
}

QCoro::Task<> StoreMenuConfigController::retryItems()
{
    if (!m_selectedMenuId)
        co_return;
    auto loading = loadItems(*m_selectedMenuId);
    co_await loading;
}

// Marks the slots as not the menu's own, switches the id and loads. Choosing the selected menu
// again reloads its items but leaves them editable meanwhile.
QCoro::Task<> StoreMenuConfigController::selectMenu(QString menuId)
{
    if (m_selectedMenuId != menuId) {
        m_itemsAreSelectedMenus = false;  // until its own list arrives
        m_itemsError.reset();
    }
    // Set before loadItems, which compares its answer with this id and would otherwise discard it.
    m_selectedMenuId = menuId;
    emit changed();
    auto loading = loadItems(menuId);
    co_await loading;
}

// m_saving is tested here and again in storeNewMenu, since time passes between opening the dialog
// and its answer.
QCoro::Task<> StoreMenuConfigController::createMenu()
{
    if (m_saving)
        co_return;
    auto asking = m_view.askNewMenuName([this](QString name) { return storeNewMenu(std::move(name)); });
    co_await asking;
}

// The result tells the dialog to close. It is false when the write failed; an empty name, a
// missing session or a save already running gives true with nothing sent.
QCoro::Task<bool> StoreMenuConfigController::storeNewMenu(QString name)
{
    QPointer<StoreMenuConfigController> self(this);
    const std::optional<PosScopeSession> scope = session();
    if (name.isEmpty() || !scope || m_saving)
        co_return true;
    setSaving(true);
    bool stored = false;
    try {
        auto sending = source()->createMenu(*scope, name);
        co_await sending;
        // Set before the reload, so that a failure from here on does not keep the dialog open and
        // invite a second menu of the same name.
        stored = true;
        if (self) {
            auto reloading = loadMenus();
            co_await reloading;
            if (self)
                invalidatePosMenuProviders();
        }
    } catch (...) {
        // An unreadable answer too: said in the words of any other failure.
        if (self)
            fail(std::current_exception());
    }
    if (self)
        setSaving(false);
    co_return stored;
}

QCoro::Task<> StoreMenuConfigController::editMenu(StoreMenu menu)
{
    if (m_saving)
        co_return;
    // Copied out first, because the menu itself is moved into the callback below.
    const QString name = menu.name;
    // The callback keeps its own menu and passes a copy each time, so it can run again after a
    // failed write.
    auto asking = m_view.askMenuEdit(name, [this, menu = std::move(menu)](StoreMenuConfigView::MenuEdit edit) {
        return storeMenuEdit(menu, std::move(edit));
    });
    co_await asking;
}

// Deletes the menu, or renames it through the update that also carries its items. An empty name is
// accepted only together with `remove`.
QCoro::Task<bool> StoreMenuConfigController::storeMenuEdit(StoreMenu menu, StoreMenuConfigView::MenuEdit edit)
{
    QPointer<StoreMenuConfigController> self(this);
    const std::optional<PosScopeSession> scope = session();
    if ((!edit.remove && edit.name.isEmpty()) || !scope || m_saving)
        co_return true;
    setSaving(true);
    const QString id = menu.id;
    bool stored = false;
    try {
        if (edit.remove) {
            auto sending = source()->deleteMenu(*scope, id);
            co_await sending;
        } else {
            // The update sets the menu's items too: it carries the menu's own list.
            QList<StoreMenuItem> items;
            // The slots in memory serve only if they are known to belong to this menu. Otherwise
            // they are fetched, and a failed fetch goes to the catch below before any update is
            // sent.
            if (m_selectedMenuId == id && m_itemsAreSelectedMenus) {
                items = m_items;
            } else {
                auto fetching = source()->fetchItems(*scope, id);
                items = co_await fetching;
                if (!self)
                    co_return false;
            }
            auto sending = source()->updateMenuItems(*scope, std::move(menu), std::move(items), edit.name);
            co_await sending;
        }
        stored = true;
        if (self) {
            auto reloading = loadMenus();
            co_await reloading;
            if (self)
                invalidatePosMenuProviders();
        }
    } catch (...) {
        // An unreadable answer too: said in the words of any other failure.
        if (self)
            fail(std::current_exception());
    }
    if (self)
        setSaving(false);
    co_return stored;
}

// Shows the new order before it is sent. `previous` is the way back, and cheap to keep since QList
// shares its data until one copy changes.
QCoro::Task<> StoreMenuConfigController::moveMenuTo(int from, int to)
{
    if (m_saving || from == to)
        co_return;
    const QList<StoreMenu> previous = m_menus;
    const QList<StoreMenu> next = reorderStoreMenus(m_menus, from, to);
    m_menus = next;
    emit changed();
    auto persisting = persistMenuPositions(next, previous);
    co_await persisting;
}

// Sends each menu with its index as position, so three menus get 0, 1 and 2 whichever one was
// moved.
QCoro::Task<> StoreMenuConfigController::persistMenuPositions(QList<StoreMenu> next, QList<StoreMenu> previous)
{
    const std::optional<PosScopeSession> scope = session();
    if (!scope)
        co_return;
    QPointer<StoreMenuConfigController> self(this);
    setSaving(true);
    // All at once: the tasks run as soon as they are made.
    std::vector<QCoro::Task<>> sending;
    for (int i = 0; i < next.size(); ++i)
        sending.push_back(source()->updateMenuPosition(*scope, next.at(i), i));
    std::exception_ptr failure;
    // Each request is awaited even after one has failed, so none is still under way when saving
    // ends. With several failures the last one is reported.
    for (auto& request : sending) {
        try {
            co_await request;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (self) {
        if (!failure) {
            invalidatePosMenuProviders();
        } else {
            // Put back before setSaving emits, so the redraw that ends the save already shows the
            // former order.
            m_menus = previous;
            fail(failure);
        }
        setSaving(false);
    }
}

// Needs the selected menu's own slots and an item at `from`; a drag that starts on an empty slot
// changes nothing.
QCoro::Task<> StoreMenuConfigController::moveItemToSlot(int from, int to)
{
    if (m_saving || from == to || !m_itemsAreSelectedMenus)
        co_return;
    const bool present = std::any_of(m_items.begin(), m_items.end(),
                                     [from](const StoreMenuItem& item) { return item.position.value_or(-1) == from; });
    if (!present)
        co_return;
    const QList<StoreMenuItem> previous = m_items;
    const QList<StoreMenuItem> next = storeMenuItemsWithMovedSlot(m_items, from, to);
    m_items = next;
    emit changed();
    auto persisting = persistMenuItems(next, previous);
    co_await persisting;
}

// Loads what the picker offers, asks, replaces the slot and sends the whole list. The waits in
// between may be long, so the controller is checked after each.
QCoro::Task<> StoreMenuConfigController::upsertItemAtSlot(int slot)
{
    if (!session() || !m_selectedMenuId || !selectedMenu() || !m_itemsAreSelectedMenus)
        co_return;
    QPointer<StoreMenuConfigController> self(this);
    const bool slotHasItem = storeMenuSlots(m_items).contains(slot);
    QList<PosProduct> products;
    QList<PosDiscount> discounts;
    // The picker opens only with both lists: an empty one would read as a shop without them.
    // The whole menu is asked for here and not through the selling screens' provider, which
    // reads a failed request as no products.
    std::optional<QString> failure;
    try {
        // Can be dereferenced: the session was tested at the top and nothing has been awaited
        // since.
        const PosScopeSession scope = *session();
        auto loading = fetchPosProductsPage(m_container.read(apiClientRegistryProvider)->clientFor(scope.accountKey),
                                            scope.accountIdText(), QString::number(scope.locationId), scope.env, 1,
                                            kPickerProductsPageSize);
        products = (co_await loading).products;
        if (!self)
            co_return;
        // A failed discounts load stays held by its provider: asked again, not said again.
        if (m_container.read(posDiscountsProvider).hasError())
            m_container.invalidate(posDiscountsProvider);
        auto loadingDiscounts = m_container.readFuture(posDiscountsProvider);
        discounts = co_await loadingDiscounts;
    } catch (...) {
        failure = describeLoadFailure(std::current_exception(), QStringLiteral("StoreMenuConfigController")).message;
    }
    if (!self)
        co_return;
    if (failure) {
        // The message may outlast the controller, hence the guarded pointer. A retry starts from
        // the top, with its checks, for the same slot.
        m_view.showLoadFailure(*failure, [self, slot] {
            if (self)
                async::detach(self->upsertItemAtSlot(slot), QStringLiteral("StoreMenuConfigController: pick again"));
        });
        co_return;
    }
    auto picking = m_view.pickItem(products, discounts, slot, slotHasItem);
    const std::optional<StoreMenuPick> picked = co_await picking;
    // No pick means cancelled and leaves the slot alone. A pick without an item goes on and clears
    // it.
    if (!self || !picked)
        co_return;
    // Taken after the picker closes, so it is the list as it stands now and not as it was when the
    // picker opened.
    const QList<StoreMenuItem> previous = m_items;
    QList<StoreMenuItem> next;
    // Drops each item at the slot, duplicates too. For slot 5, positions 2, 5, 5 and none leave 2
    // and none, and the picked item goes to the end with the position it came with.
    for (const StoreMenuItem& item : m_items) {
        if (item.position.value_or(-1) != slot)
            next.append(item);
    }
    if (picked->item)
        next.append(*picked->item);
    m_items = next;
    setSaving(true);
    std::exception_ptr unexpected;
    try {
        auto persisting = persistMenuItems(next, previous);
        co_await persisting;
    } catch (...) {
        // persistMenuItems reports a failed write itself. Whatever else escapes it is held until
        // m_saving is cleared, then thrown on, so the page does not stay locked.
        unexpected = std::current_exception();
    }
    if (self)
        setSaving(false);
    if (unexpected)
        std::rethrow_exception(unexpected);
}

// Expects m_items to show `next` already. It sends the complete list of the selected menu, not the
// one changed slot, and restores `previous` if that fails.
QCoro::Task<> StoreMenuConfigController::persistMenuItems(QList<StoreMenuItem> next, QList<StoreMenuItem> previous)
{
    const std::optional<PosScopeSession> scope = session();
    std::optional<StoreMenu> menu = selectedMenu();
    if (!scope || !menu || !m_itemsAreSelectedMenus)
        co_return;  // shown, not saved
    QPointer<StoreMenuConfigController> self(this);
    try {
        auto sending = source()->updateMenuItems(*scope, std::move(*menu), next);
        co_await sending;
        if (self)
            invalidatePosMenuProviders();
    } catch (...) {
        if (self) {
            m_items = previous;
            emit changed();
            fail(std::current_exception());
        }
    }
}

}  // namespace brix
