#pragma once

// The tax dialog ("Thuế") of an invoice being edited: one percent field. "Lưu" or Enter
// saves a readable percent; unreadable text keeps the dialog open with the reader's message.
// Children: taxDialogClose, taxDialogSave, taxDialogField, taxDialogError.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace brix {

class TablePosTaxDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    TablePosTaxDialog(double currentPercent, QWidget* parent);

    QLineEdit* field() const { return m_field; }
    std::optional<double> savedPercent() const { return m_saved; }
    void save();

private:
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    std::optional<double> m_saved;
};

// The new percent (0..100), or std::nullopt when closed without saving.
QCoro::Task<std::optional<double>> showTablePosTaxDialog(QWidget* parent, double currentPercent);

}  // namespace brix
