#pragma once

#include <QAbstractScrollArea>
#include <QStringList>
#include <QTimer>

namespace brix {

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
    // The left edge of each chip in the strip, and its end: found at once, not summed again
    // for every chip painted or hit.
    QList<int> m_lefts;
    int m_selected = -1;
    int m_current = 0;
    bool m_saving = false;
    int m_pressed = -1;
    int m_dragged = -1;
    int m_hovered = -1;
    QPoint m_pointer;
    QTimer m_hold;
};

}  // namespace brix
