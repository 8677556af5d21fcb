/*
 * Maps a list of items of any length onto a bounded number of tabs plus a drop-down. With more
 * items than m_limit, the first m_limit - 1 keep their own tabs, the last tab shows m_pickedItem,
 * and drop-down entry e stands for item m_limit - 1 + e. Choices from either widget end in
 * currentItemChanged with an item index; itemAt() and tabOf() translate between the two
 * numberings. m_pickedItem, the last tab's text and the drop-down's entry must change together,
 * which is the work of pick().
 */
#include "common_widgets/bounded_tab_bar.h"

#include "core/utils/bounded_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTabBar>

#include <algorithm>

namespace brix {

// The limit is at least 2, so that on overflow one item still has its own tab beside the picked
// one.
BoundedTabBar::BoundedTabBar(const QString& name, int tabLimit, QWidget* parent)
    : QWidget(parent),
      m_tabs(new QTabBar(this)),
      m_more(new QComboBox(this)),
      m_moreModel(new QStringListModel(this)),
      m_limit(std::max(tabLimit, 2))
{
    setObjectName(name + QStringLiteral("Strip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_tabs->setObjectName(name);
    row->addWidget(m_tabs, 1);
    m_more->setObjectName(name + QStringLiteral("More"));
    m_more->setFocusPolicy(Qt::StrongFocus);
    // Measuring every entry to size the box would walk the whole list.
    m_more->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_more->setMinimumContentsLength(16);
    auto* popup = new QListView(m_more);
    popup->setUniformItemSizes(true);
    m_more->setView(popup);
    m_more->setModel(m_moreModel);
    m_more->hide();
    row->addWidget(m_more);

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        const int item = itemAt(tab);
        if (item >= 0)
            emit currentItemChanged(item);
    });
    // Picked again after another tab (activated) or moved by the keys (index changed); the
    // bar's own changes are made with the signals blocked.
    const auto picked = [this](int entry) {
        if (entry >= 0)
            setCurrentItem(m_limit - 1 + entry);
    };
    connect(m_more, &QComboBox::activated, this, picked);
    // One choice can fire both signals; the second call finds the item already current and emits
    // nothing.
    connect(m_more, &QComboBox::currentIndexChanged, this, picked);
}

QString BoundedTabBar::shownText(const QString& text)
{
    const QString cut = boundedText(text, kMaxItemTextLength);
    return cut.size() < text.size() ? cut + QStringLiteral("…") : cut;
}

void BoundedTabBar::setItems(const QStringList& texts, int current)
{
    const QSignalBlocker tabsBlocker(m_tabs);
    const QSignalBlocker moreBlocker(m_more);
    m_texts = texts;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    // With 15 items and a limit of 12, items 0 to 10 get tabs, the twelfth tab starts with item
    // 11, and the drop-down lists items 11 to 14.
    const int own = hasOverflow() ? m_limit - 1 : int(m_texts.size());
    for (int i = 0; i < own; ++i)
        m_tabs->addTab(shownText(m_texts.at(i)));
    if (hasOverflow()) {
        QStringList rest;
        rest.reserve(m_texts.size() - own);
        for (qsizetype i = own; i < m_texts.size(); ++i)
            rest.append(shownText(m_texts.at(i)));
        m_moreModel->setStringList(rest);
        m_pickedItem = own;
        m_tabs->addTab(shownText(m_texts.at(own)));
        m_more->show();
    } else {
        m_moreModel->setStringList({});
        m_pickedItem = -1;
        m_more->hide();
    }
    // An index out of range goes to the nearest item: of 15 items, 99 gives 14 and -3 gives 0.
    current = std::clamp(current, 0, std::max(0, int(m_texts.size()) - 1));
    if (m_texts.isEmpty())
        return;
    // An item without a tab must be picked first, or tabOf() would answer -1 below.
    if (tabOf(current) < 0)
        pick(current);
    m_tabs->setCurrentIndex(tabOf(current));
}

int BoundedTabBar::currentItem() const
{
    return itemAt(m_tabs->currentIndex());
}

void BoundedTabBar::setCurrentItem(int item)
{
    if (item < 0 || item >= m_texts.size())
        return;
    // Read before pick(), which changes the item that the last tab stands for.
    const int before = currentItem();
    if (tabOf(item) < 0) {
        pick(item);
        if (m_tabs->currentIndex() == pickedTab()) {
            // The tab stays current but shows another item.
            emit currentItemChanged(item);
            return;
        }
    }
    // Changing the tab emits currentItemChanged through the connection made in the constructor, so
    // emitting here too would report it twice.
    if (m_tabs->currentIndex() != tabOf(item))
        m_tabs->setCurrentIndex(tabOf(item));
    else if (before != item)
        emit currentItemChanged(item);
}

int BoundedTabBar::tabCount() const
{
    return m_tabs->count();
}

int BoundedTabBar::itemAt(int tab) const
{
    if (tab < 0 || tab >= m_tabs->count())
        return -1;
    // Without overflow pickedTab() is -1, which no valid tab equals, so tab and item numbers
    // agree.
    return tab == pickedTab() ? m_pickedItem : tab;
}

// With a limit of 12 and item 13 picked, item 13 is on tab 11, while item 12 gives -1 until it is
// picked.
int BoundedTabBar::tabOf(int item) const
{
    if (item < 0 || item >= m_texts.size())
        return -1;
    if (!hasOverflow())
        return item;
    if (item < m_limit - 1)
        return item;
    return item == m_pickedItem ? m_limit - 1 : -1;
}

// Leaves the current tab alone; the callers select it. The drop-down's signals are blocked because
// its index change would call setCurrentItem() again. With a limit of 12, item 13 is entry 2.
void BoundedTabBar::pick(int item)
{
    if (!hasOverflow() || item < m_limit - 1)
        return;
    m_pickedItem = item;
    m_tabs->setTabText(m_limit - 1, shownText(m_texts.at(item)));
    const QSignalBlocker blocker(m_more);
    m_more->setCurrentIndex(item - (m_limit - 1));
}

}  // namespace brix
