#pragma once

// The order panel's "more" menu ("Thao tác đơn"): when it may open, and the menu itself with
// one 48-pixel item per action, the destructive one ("Hủy", "Hủy đơn") in the theme's error
// colour. Items are named orderAction_<value> and carry their value as data.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"

#include <QList>

class QMenu;
class QWidget;

namespace brix {

inline constexpr int kOrderActionItemHeight = 48;

// Closed only while table management is on and there is no table, no line and no edited
// invoice: nothing to act on yet.
bool orderActionMenuEnabled(bool tableManagement, bool hasTable, bool hasLines, bool editingInvoice);

// A menu to pop up (deleted when closed).
QMenu* buildOrderActionMenu(QWidget* parent, const QList<TablePosMenuItem>& items);

}  // namespace brix
