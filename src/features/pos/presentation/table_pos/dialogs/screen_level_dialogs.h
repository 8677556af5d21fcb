#pragma once

// The selling screen's own dialogs of the order menus: moving the order to another table
// ("Chuyển bàn") and the yes / no alerts, such as confirming the deletion of the invoice
// being edited ("Xóa hóa đơn") or the cancellation of the order ("Hủy đơn hàng"). Children
// of the transfer dialog: transferTableArea_<areaId>, transferTableNone_<areaId>,
// transferTable_<tableId>, transferTableClose; of an alert: <buttonPrefix>No and
// <buttonPrefix>Yes (deleteInvoiceNo / deleteInvoiceYes, cancelOrderNo / cancelOrderYes).

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_results.h"

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

namespace brix {

class TablePosTransferTableDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    // `tables` holds each area's tables in the areas' order; none for an area whose tables
    // could not be read. `failure`, when set, says what could not be loaded; `cutNote` that
    // the floor's areas were cut at the bounds of "Tất cả các bàn". An area shows
    // its first tables as buttons ("transferTable_<id>", kChipsPerArea at most and
    // kChipBudget in all); when some have none, the drop-down "transferTableMore_<areaId>"
    // lists all of the area's other tables.
    static constexpr int kChipsPerArea = 24;
    static constexpr int kChipBudget = 96;

    TablePosTransferTableDialog(const QList<PosArea>& areas, const QList<std::optional<QList<PosTable>>>& tables,
                                const QString& currentTableId, QWidget* parent, const QString& failure = {},
                                const QString& cutNote = {});

    std::optional<TablePosTransferChoice> choice() const { return m_choice; }

private:
    std::optional<TablePosTransferChoice> m_choice;
};

QCoro::Task<std::optional<TablePosTransferChoice>> showTablePosTransferTableDialog(
    QWidget* parent, QList<PosArea> areas, QList<std::optional<QList<PosTable>>> tables, QString currentTableId,
    QString failure = {}, QString cutNote = {});

struct TablePosConfirmText {
    QString dialogName;    // the alert's object name
    QString buttonPrefix;  // of its two buttons' object names
    QString title;
    QString message;
    QString no;
    QString yes;
    bool destructive = false;  // the confirming button filled in the theme's error colour
};
// True on the confirming button, false on the other, std::nullopt when the alert was closed
// otherwise (Esc, its window closed).
QCoro::Task<std::optional<bool>> showTablePosConfirm(QWidget* parent, TablePosConfirmText text);

// "Xóa hóa đơn": true on "Xóa", false on "Không", std::nullopt when closed otherwise.
QCoro::Task<std::optional<bool>> showTablePosDeleteInvoiceConfirm(QWidget* parent);
// "Hủy đơn hàng": true on "Hủy đơn", false on "Không", std::nullopt when closed otherwise.
QCoro::Task<std::optional<bool>> showTablePosCancelOrderConfirm(QWidget* parent);

}  // namespace brix
