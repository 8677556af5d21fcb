#pragma once

// A row of tabs that stays small however many items it is given: the first items as tabs of
// their own and, when there are more, one last tab for the item picked from the drop-down
// beside it, which lists the rest as a view over a model. A store with thousands of areas
// or menus keeps a tab bar of a few tabs, and every item stays reachable by mouse and
// keyboard. Texts are cut before layout. Indexes are the items'.
//
// Children by object name: <name> (the QTabBar), <name>More (the QComboBox, shown only when
// some items have no tab of their own).

#include <QStringList>
#include <QWidget>

class QComboBox;
class QStringListModel;
class QTabBar;

namespace brix {

class BoundedTabBar : public QWidget {
    Q_OBJECT
public:
    // A tab strip wider than a window shows these; more would only scroll.
    static constexpr int kDefaultTabLimit = 12;
    // Longest text of a tab or a drop-down entry; real names are far shorter.
    static constexpr qsizetype kMaxItemTextLength = 60;

    explicit BoundedTabBar(const QString& name, int tabLimit = kDefaultTabLimit, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return m_tabs; }
    QComboBox* moreBox() const { return m_more; }
    int tabLimit() const { return m_limit; }

    // Replaces the items; `current` becomes the current item (given a tab if it has none).
    // Emits nothing.
    void setItems(const QStringList& texts, int current = 0);
    int count() const { return int(m_texts.size()); }
    int currentItem() const;
    // Shows the item (in the last tab when it has no tab of its own); emits
    // currentItemChanged when the current item changes.
    void setCurrentItem(int item);

    int tabCount() const;
    // The item a tab shows, and the tab showing an item (-1: none now).
    int itemAt(int tab) const;
    int tabOf(int item) const;
    // The tab whose item the drop-down picks; -1 when every item has a tab.
    int pickedTab() const { return hasOverflow() ? m_limit - 1 : -1; }
    bool hasOverflow() const { return m_texts.size() > m_limit; }

    // The text as a tab shows it: cut to kMaxItemTextLength.
    static QString shownText(const QString& text);

signals:
    void currentItemChanged(int item);

private:
    void pick(int item);

    QTabBar* m_tabs;
    QComboBox* m_more;
    QStringListModel* m_moreModel;
    QStringList m_texts;
    int m_limit;
    int m_pickedItem = -1;  // shown in the last tab when there is overflow
};

}  // namespace brix
