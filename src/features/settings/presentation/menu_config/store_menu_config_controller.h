#pragma once

// The favourite menus of the store and the slots of their items, edited straight on the
// back office: every change is shown at once, sent at once and taken back when it fails.

#include "features/settings/data/store_menu_bodies.h"
#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/providers/pos_session_scope.h"
#include "platform/state/state.h"

#include <QCoroTask>

#include <functional>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include <optional>

namespace brix {

class StoreMenuRemoteDataSource;

// Trimmed query; empty gives the list itself; else name, or else code, contains it
// ignoring case and Vietnamese marks.
QList<PosProduct> filterStoreMenuPickerProducts(const QList<PosProduct>& products, const QString& query);
QList<PosDiscount> filterStoreMenuPickerDiscounts(const QList<PosDiscount>& discounts, const QString& query);

// "CP" for "cà phê sữa", "TR" for "Trà", "?" for a blank name.
QString storeMenuInitials(const QString& name);

// Slot index to item, the later of two items at one slot winning; and the slot count
// (at least 25, one past the highest slot shown). The items are the list's own, shared, not
// copied one by one: a hostile back office's hundred thousand items are laid out at every
// change of the page.
struct StoreMenuSlots {
    QList<StoreMenuItem> list;
    QHash<int, qsizetype> at;  // slot to index in `list`
    int count = 25;

    bool contains(int slot) const { return at.contains(slot); }
    // The item at `slot`, or none.
    const StoreMenuItem* item(int slot) const
    {
        const auto found = at.constFind(slot);
        return found == at.cend() ? nullptr : &list.at(*found);
    }
};
StoreMenuSlots storeMenuSlots(const QList<StoreMenuItem>& items);

// What the picker gives for a slot: an item, or none to clear the slot.
struct StoreMenuPick {
    std::optional<StoreMenuItem> item;
};

class StoreMenuConfigView {
public:
    virtual ~StoreMenuConfigView() = default;
    // The name is asked in a dialog that stays open while `store` writes the answer: it
    // closes once `store` gives true, and keeps what was typed for another try when it gives
    // false (the write failed and was said). Ends when the dialog closes.
    using NameStore = std::function<QCoro::Task<bool>(QString name)>;
    virtual QCoro::Task<> askNewMenuName(NameStore store) = 0;
    struct MenuEdit {
        bool remove = false;
        QString name;  // trimmed, to rename
    };
    using EditStore = std::function<QCoro::Task<bool>(MenuEdit edit)>;
    virtual QCoro::Task<> askMenuEdit(QString currentName, EditStore store) = 0;
    // None when cancelled.
    virtual QCoro::Task<std::optional<StoreMenuPick>> pickItem(QList<PosProduct> products,
                                                               QList<PosDiscount> discounts, int slot,
                                                               bool slotHasItem) = 0;
    virtual void showMessage(const QString& text) = 0;
    // A failed load, said with "Thử lại", which runs `retry`.
    virtual void showLoadFailure(const QString& text, std::function<void()> retry)
    {
        (void)retry;
        showMessage(text);
    }
};

class StoreMenuConfigController : public QObject {
    Q_OBJECT
public:
    StoreMenuConfigController(ProviderContainer& container, StoreMenuConfigView& view, QObject* parent = nullptr);

    const QList<StoreMenu>& menus() const { return m_menus; }
    const QList<StoreMenuItem>& items() const { return m_items; }
    const std::optional<QString>& selectedMenuId() const { return m_selectedMenuId; }
    std::optional<StoreMenu> selectedMenu() const;
    bool loadingMenus() const { return m_loadingMenus; }
    bool loadingItems() const { return m_loadingItems; }
    bool saving() const { return m_saving; }
    // The failure of the menus list in the shop's words; no menu or slot is shown then.
    const std::optional<QString>& menusError() const { return m_menusError; }
    // The failure of the selected menu's items list; no slot takes an edit then.
    const std::optional<QString>& itemsError() const { return m_itemsError; }
    // Whether the slots shown are the selected menu's own, so that edits may be sent.
    bool itemsEditable() const { return m_itemsAreSelectedMenus && !m_itemsError; }
    bool hasSession() const;

    QCoro::Task<> loadMenus();
    QCoro::Task<> loadItems(QString menuId);
    QCoro::Task<> selectMenu(QString menuId);
    // Loads the selected menu's items again ("Thử lại" after a failure).
    QCoro::Task<> retryItems();
    QCoro::Task<> createMenu();
    QCoro::Task<> editMenu(StoreMenu menu);
    QCoro::Task<> moveMenuTo(int from, int to);
    QCoro::Task<> moveItemToSlot(int from, int to);
    QCoro::Task<> upsertItemAtSlot(int slot);
    // What the selling screen shows of the menus is read again.
    void invalidatePosMenuProviders();

signals:
    void changed();

private:
    std::optional<PosScopeSession> session() const;
    std::shared_ptr<StoreMenuRemoteDataSource> source() const;
    QCoro::Task<> persistMenuPositions(QList<StoreMenu> next, QList<StoreMenu> previous);
    QCoro::Task<> persistMenuItems(QList<StoreMenuItem> next, QList<StoreMenuItem> previous);
    // The writes behind the name dialog: whether the dialog may close.
    QCoro::Task<bool> storeNewMenu(QString name);
    QCoro::Task<bool> storeMenuEdit(StoreMenu menu, StoreMenuConfigView::MenuEdit edit);
    void setSaving(bool on);
    void fail(const std::exception_ptr& error);

    ProviderContainer& m_container;
    StoreMenuConfigView& m_view;
    QList<StoreMenu> m_menus;
    QList<StoreMenuItem> m_items;
    std::optional<QString> m_selectedMenuId;
    // False after a failed items request: the list shown is then not the menu's own.
    bool m_itemsAreSelectedMenus = false;
    std::optional<QString> m_itemsError;
    std::optional<QString> m_menusError;
    bool m_loadingMenus = true;
    bool m_loadingItems = false;
    bool m_saving = false;
};

}  // namespace brix
