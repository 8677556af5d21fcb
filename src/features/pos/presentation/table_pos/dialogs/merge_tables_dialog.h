#pragma once

// "Gộp bàn": the open orders of other tables, ticked one by one (a tap on a row or Space),
// merged into the current table's order. The list is a view over the rows, each a check box
// with the table's name and the order's code and amount below it. Children:
// mergeTablesIntro, mergeTablesList, mergeTablesCancel, mergeTablesConfirm.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/merge_tables_dialog_state.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QListView;
class QPushButton;
class QStandardItemModel;

namespace brix {

class TablePosMergeTablesDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    TablePosMergeTablesDialog(QList<OpenOrderRowTexts> candidates, QString targetTableName, QWidget* parent);

    const MergeTablesDialogState& state() const { return m_state; }
    QListView* list() const { return m_list; }
    // Ticks or unticks the row.
    void toggleRow(int row);

private:
    void refreshConfirm();

    MergeTablesDialogState m_state;
    QListView* m_list = nullptr;
    QStandardItemModel* m_model = nullptr;
    QPushButton* m_confirm = nullptr;
};

// The chosen order ids in the order they were ticked; std::nullopt when the dialog was
// closed without merging.
QCoro::Task<std::optional<QStringList>> showTablePosMergeTablesDialog(QWidget* parent, QList<OpenOrderRowTexts> candidates,
                                                                    QString targetTableName);

}  // namespace brix
