#pragma once

// The keypad for a custom price of one product: on-screen keys or the physical keyboard
// (digits, "," or "." for the decimal mark, Backspace, Enter confirms, Esc closes).
// Children: customPriceCloseButton, customPriceTitle, customPriceDisplay, customPriceKey_<key>
// (0..9, 000, comma), customPriceBackspace, customPriceConfirm.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"

#include <QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>

class QLabel;

namespace brix {

class TablePosCustomPriceDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    TablePosCustomPriceDialog(const QString& title, double initialAmount, QWidget* parent);

    const QString& rawValue() const { return m_rawValue; }
    // The amount shown: grouped without decimals, or with three decimals once "," is typed.
    QString formattedDisplay() const;
    // Set when the dialog was confirmed with a valid amount.
    std::optional<double> confirmedAmount() const { return m_confirmed; }

    void appendKey(const QString& key);
    void confirm();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_rawValue;
    std::optional<double> m_confirmed;
    QLabel* m_display = nullptr;
};

// The confirmed amount in đồng (0 allowed), or std::nullopt when closed without confirming.
QCoro::Task<std::optional<double>> showTablePosCustomPriceDialog(QWidget* parent, QString title,
                                                                 double initialAmount);

}  // namespace brix
