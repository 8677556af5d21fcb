#pragma once

#include "features/settings/presentation/menu_config/store_menu_config_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;
class QToolButton;

namespace brix {

class ProgressRing;
class SettingsPageHeader;

// The menus as chips in one scrolling line. A click selects, a double click edits, a press
// held 500 ms drags the chip onto another to move it; by keyboard the arrows go from chip
// to chip, Enter selects, F2 edits and Ctrl with an arrow moves the menu.
class StoreMenuChipBar : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit StoreMenuChipBar(QWidget* parent = nullptr);

    void setMenus(const QStringList& names, int selected);
    void setSaving(bool saving);
    int currentChip() const { return m_current; }
    QRect chipRect(int index) const;  // in viewport coordinates
    int draggedChip() const { return m_dragged; }

signals:
    void chipClicked(int index);
    void chipDoubleClicked(int index);
    void chipMoved(int from, int to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int chipAt(const QPoint& point) const;
    void layoutChips();
    void ensureVisible(int index);
    void endDrag();

    QStringList m_names;
    QList<int> m_widths;
    int m_selected = -1;
    int m_current = 0;
    bool m_saving = false;
    int m_pressed = -1;
    int m_dragged = -1;
    int m_hovered = -1;
    QPoint m_pointer;
    QTimer m_hold;
};

// The slots of the selected menu, five to a row. A click (or Enter) opens the item picker,
// a press held 500 ms on an item drags it to another slot (the grid scrolls near its
// edges); Ctrl with an arrow moves the current slot's item by keyboard.
class StoreMenuSlotGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    static constexpr int kGap = 8;
    static constexpr int kEdge = 80;        // how near an edge a drag scrolls
    static constexpr int kScrollStep = 14;  // per tick of 16 ms

    explicit StoreMenuSlotGrid(QWidget* parent = nullptr);

    void setSlots(const StoreMenuSlots& map);
    void setTapsEnabled(bool on) { m_tapsEnabled = on; }
    void setDropsEnabled(bool on) { m_dropsEnabled = on; }
    QRect slotRect(int slot) const;  // in viewport coordinates
    int currentSlot() const { return m_current; }
    int draggedSlot() const { return m_dragged; }
    bool isAutoScrolling() const { return m_autoScroll.isActive(); }
    int autoScrollDirection() const { return m_direction; }
    // What a drag does with the pointer at this global position.
    void updateDragAutoScroll(const QPoint& globalPosition);
    void stopDragAutoScroll();

signals:
    void slotActivated(int slot);
    void itemMoved(int from, int to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QSize tileSize() const;
    int slotAt(const QPoint& point) const;
    void updateScrollRange();
    void ensureVisible(int slot);
    void startDragAutoScroll(int direction);
    void endDrag();
    void paintTile(QPainter& p, const QRect& rect, const Json* item, bool highlighted, bool focused,
                   qreal opacity) const;

    StoreMenuSlots m_slots;
    bool m_tapsEnabled = true;
    bool m_dropsEnabled = true;
    int m_current = 0;
    int m_pressed = -1;
    int m_dragged = -1;
    int m_hovered = -1;
    QPoint m_pointer;
    QTimer m_hold;
    QTimer m_autoScroll;
    int m_direction = 0;  // 1 down, -1 up
};

// The colour of a filled slot's square, by the name's first letter.
QColor storeMenuTileColor(const QString& name);

// "/home/settings/store-setup/menu-config": the store's favourite menus and their slots.
class StoreMenuConfigScreen : public QWidget, private StoreMenuConfigView {
    Q_OBJECT
public:
    StoreMenuConfigScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
    ~StoreMenuConfigScreen() override;

    StoreMenuConfigController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<std::optional<QString>> askNewMenuName() override;
    QCoro::Task<std::optional<MenuEdit>> askMenuEdit(QString currentName) override;
    QCoro::Task<std::optional<Json>> pickItem(QList<PosProduct> products, QList<PosDiscount> discounts, int slot,
                                              bool slotHasItem) override;
    void showMessage(const QString& text) override;
    void render();
    void leave();
    void applyTheme();

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    StoreMenuConfigController* m_controller;
    SettingsPageHeader* m_header;
    StoreMenuChipBar* m_chips;
    ProgressRing* m_menusLoading;
    QToolButton* m_add;
    StoreMenuSlotGrid* m_grid;
    ProgressRing* m_itemsLoading;
    QWidget* m_itemsFailure = nullptr;
    QLabel* m_itemsError = nullptr;
    QPushButton* m_itemsRetry = nullptr;
    QWidget* m_help;
    QWidget* m_helpDivider;
    QLabel* m_helpTitle;
    QLabel* m_helpText;
    QPushButton* m_finish;
    QWidget* m_menuBar;
};

// "Chọn mục cho menu": a product or a discount for one slot, or "Xóa khỏi ô".
class MenuItemPickerDialog : public QDialog {
    Q_OBJECT
public:
    MenuItemPickerDialog(QList<PosProduct> products, QList<PosDiscount> discounts, int slot, bool slotHasItem,
                         QWidget* parent = nullptr);

    // The chosen record; an empty record clears the slot; none when cancelled.
    const std::optional<Json>& result() const { return m_result; }
    bool showsDiscounts() const { return m_discountsTab; }

private:
    void fill();
    void choose(const QModelIndex& index);

    QList<PosProduct> m_products;
    QList<PosDiscount> m_discounts;
    QList<PosProduct> m_shownProducts;
    QList<PosDiscount> m_shownDiscounts;
    int m_slot;
    bool m_discountsTab = false;
    std::optional<Json> m_result;
    QPushButton* m_productsChip;
    QPushButton* m_discountsChip;
    QLineEdit* m_search;
    QListView* m_list;
    QStandardItemModel* m_model;
    QLabel* m_empty;
};

}  // namespace brix
