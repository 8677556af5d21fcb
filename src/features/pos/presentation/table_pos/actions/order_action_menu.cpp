#include "features/pos/presentation/table_pos/actions/order_action_menu.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "localization/app_localizations.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <algorithm>

namespace brix {

bool orderActionMenuEnabled(bool tableManagement, bool hasTable, bool hasLines, bool editingInvoice)
{
    return !(tableManagement && !hasTable && !hasLines && !editingInvoice);
}

QMenu* buildOrderActionMenu(QWidget* parent, const QList<TablePosMenuItem>& items)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("orderSummaryActionMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QFont font = QtThemeStyle::font(theme.typo().bodyLarge, QApplication::font());
    menu->setFont(font);
    const int vertical = std::max(0, (kOrderActionItemHeight - QFontMetrics(font).height()) / 2);
    // A menu holds at most one destructive item; it is marked as the menu's default action,
    // the one item a style sheet can tell apart, and painted in the error colour instead of
    // the default action's bold.
    menu->setStyleSheet(QStringLiteral("QMenu::item { padding: %1px 28px %2px 20px; min-width: 160px; }"
                                       "QMenu::item:default { color: %3; font-weight: normal; }")
                            .arg(vertical)
                            .arg(kOrderActionItemHeight - QFontMetrics(font).height() - vertical)
                            .arg(QtThemeStyle::css(c.error)));
    for (const TablePosMenuItem& item : items) {
        QAction* action = menu->addAction(AppLocalizations::of().text(item.text));
        action->setObjectName(QStringLiteral("orderAction_") + item.value);
        action->setData(item.value);
        if (item.destructive)
            menu->setDefaultAction(action);
    }
    return menu;
}

}  // namespace brix
