#pragma once

#include "features/settings/presentation/menu_config/store_menu_config_controller.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QTimer>

class QPainter;

namespace brix {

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
    void paintTile(QPainter& p, const QRect& rect, const StoreMenuItem* item, bool highlighted, bool focused,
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

}  // namespace brix
