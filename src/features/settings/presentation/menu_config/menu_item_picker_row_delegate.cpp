/*
 * Draws a picker row by hand: a tinted background, two elided lines of text and a divider.
 * sizeHint() and paint() share the assumption of two lines in the option's font, so a change to
 * the line layout has to be made in both.
 */
#include "features/settings/presentation/menu_config/menu_item_picker_row_delegate.h"

#include "features/settings/presentation/menu_config/store_menu_config_look.h"

#include <QPainter>

namespace brix {

QSize PickerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // With a font 18 high the row is 52: paint() puts the lines at 6 and 24, which leaves 10 below
    // the text.
    return {option.rect.width(), option.fontMetrics.height() * 2 + 16};
}

void PickerRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppColors c = storeMenuColors();
    // The view uses one painter for many rows, so pen and font are put back at the end.
    p->save();
    // A row that is both selected and hovered gets the stronger selected tint.
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        p->fillRect(option.rect, storeMenuMix(c.surface, c.primary, option.state & QStyle::State_Selected ? 0.14 : 0.06));
    const QRect text = option.rect.adjusted(12, 6, -12, -6);
    p->setPen(c.textPrimary);
    p->setFont(option.font);
    const QFontMetrics metrics(option.font);
    p->drawText(QRect(text.left(), text.top(), text.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    p->setPen(c.textSecondary);
    p->drawText(QRect(text.left(), text.top() + metrics.height(), text.width(), metrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(index.data(Qt::UserRole + 1).toString(), Qt::ElideRight, text.width()));
    p->setPen(c.divider);
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    p->restore();
}

}  // namespace brix
