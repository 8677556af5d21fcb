#pragma once

// The surcharge dialog ("Phụ thu") and the invoice discount dialog ("Giảm giá hóa đơn"): preset
// percents and amounts three to a row, and "Khác" for a typed value. They only answer a
// choice; the caller stores it on the order. Children (prefix "surcharge" or
// "invoiceDiscount"): <prefix>Close, <prefix>Percent_<i>, <prefix>PercentOther,
// <prefix>Amount_<i>, <prefix>AmountOther; the discount also <prefix>Subtotal and
// <prefix>Clear (only while a discount is set). A selected button has the property
// "selected" set.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QPushButton;

namespace brix {

class TablePosOrderAdjustmentDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    enum class Kind { Surcharge, InvoiceDiscount };

    // The current values and subtotal matter to the invoice discount only.
    TablePosOrderAdjustmentDialog(Kind kind, double currentAmount, double currentPercent, double subtotal,
                                  QWidget* parent);

    // Set when a choice closed the dialog: (amount, percent), one of them 0.
    std::optional<TablePosInvoiceDiscountSelection> choice() const { return m_choice; }

private:
    QWidget* buildSection(const QString& label, TablePosEntryKind kind, const QList<double>& presets, int marked,
                          QWidget* parent);
    void choose(TablePosEntryKind kind, double value);
    QCoro::Task<> openCustomEntry(TablePosEntryKind kind);
    QString namePrefix() const;

    Kind m_kind;
    double m_currentAmount;
    double m_currentPercent;
    double m_subtotal;
    std::optional<TablePosInvoiceDiscountSelection> m_choice;
};

// Opens the surcharge dialog: the choice, or std::nullopt when it was closed without one.
QCoro::Task<std::optional<TablePosSurchargeSelection>> showTablePosSurchargeDialog(QWidget* parent);
// Opens the invoice discount dialog; (0, 0) removes the discount.
QCoro::Task<std::optional<TablePosInvoiceDiscountSelection>> showTablePosInvoiceDiscountDialog(
    QWidget* parent, double currentAmount, double currentPercent, double subtotal);

}  // namespace brix
