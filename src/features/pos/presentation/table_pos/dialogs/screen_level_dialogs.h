#pragma once

// The selling screen's own dialogs of the phone order menus: moving the order to another
// table ("Chuyển bàn") and confirming the deletion of the invoice being edited ("Xóa hóa
// đơn"). Children of the transfer dialog: transferTableArea_<areaId>,
// transferTableNone_<areaId>, transferTable_<tableId>, transferTableClose; of the
// confirmation: deleteInvoiceNo, deleteInvoiceYes.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_results.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

namespace brix {

class TablePosTransferTableDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    // `tables` holds each area's tables in the areas' order; none for an area whose tables
    // could not be read.
    TablePosTransferTableDialog(const QList<PosArea>& areas, const QList<std::optional<QList<PosTable>>>& tables,
                                const QString& currentTableId, QWidget* parent);

    std::optional<TablePosTransferChoice> choice() const { return m_choice; }

private:
    std::optional<TablePosTransferChoice> m_choice;
};

QCoro::Task<std::optional<TablePosTransferChoice>> showTablePosTransferTableDialog(
    QWidget* parent, QList<PosArea> areas, QList<std::optional<QList<PosTable>>> tables, QString currentTableId);

// True on "Xóa", false on "Không", std::nullopt when the alert was closed otherwise.
QCoro::Task<std::optional<bool>> showTablePosDeleteInvoiceConfirm(QWidget* parent);

}  // namespace brix
