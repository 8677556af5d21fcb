#pragma once

// The line edit dialog of an order line without a catalogue product (a free-entry line, or
// one whose product is gone): its quantity through a stepper, its note, or its removal. The
// line total follows the quantity, the line discount with it. Children: lineEditClose,
// lineEditName, lineEditUnitPrice, lineEditMinus, lineEditQuantity, lineEditPlus,
// lineEditNote, lineEditToppings, lineEditTotal, lineEditRemove, lineEditCancel, lineEditSave.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_small_dialog_states.h"

#include <QCoroTask>
#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace brix {

class TablePosDiscountSource;

// The dialog's quantity control: minus, the typed quantity, plus, in one bordered box.
class TablePosQuantityStepper : public QWidget {
    Q_OBJECT
public:
    TablePosQuantityStepper(const QString& namePrefix, QWidget* parent);
    QLineEdit* field() const { return m_field; }

signals:
    void decreaseRequested();
    void increaseRequested();
    void edited(const QString& text);
    void editingFinished();

private:
    QLineEdit* m_field = nullptr;
};

class TablePosOrderItemEditDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    TablePosOrderItemEditDialog(const PosOrderItem& line, std::shared_ptr<TablePosDiscountSource> discounts,
                                QWidget* parent);

    const OrderItemEditDialogState& state() const { return m_state; }
    // Set when "Lưu" or "Xóa món" closed the dialog.
    std::optional<OrderItemEditResult> result() const { return m_result; }

private:
    QList<PosDiscount> loadedDiscounts() const;
    void render();
    void save();
    void remove();

    OrderItemEditDialogState m_state;
    std::shared_ptr<TablePosDiscountSource> m_discounts;
    std::optional<OrderItemEditResult> m_result;
    TablePosQuantityStepper* m_stepper = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QLabel* m_total = nullptr;
};

// The edited line or its removal; std::nullopt when closed without either.
QCoro::Task<std::optional<OrderItemEditResult>> showTablePosOrderItemEditDialog(
    QWidget* parent, PosOrderItem line, std::shared_ptr<TablePosDiscountSource> discounts);

}  // namespace brix
