#pragma once

// Free-entry lines: a name and a price typed on a large keypad become an order line of
// quantity 1 that is not in the catalogue. The optional product dialog ("Thêm sản phẩm tuỳ
// chọn", desktop and tablet) and the phone calculator pane ("Bảng tính") share the pad.
// Children (prefix "optionalProduct" in the dialog, "calculator" in the pane): <prefix>Name,
// <prefix>Amount, <prefix>Key_<k> (0..9, 000, comma), <prefix>Backspace, <prefix>Add; the
// pane also <prefix>Clear and <prefix>InputBackspace; the dialog <prefix>Close.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_viewport.h"

#include <QCoroTask>
#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

class QLineEdit;

namespace brix {

class TablePosFeedback;

class TablePosFreeEntryPad : public QWidget {
    Q_OBJECT
public:
    enum class Form { Dialog, Pane };

    TablePosFreeEntryPad(Form form, PosDeviceType device, QWidget* parent);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* amountField() const { return m_amount; }
    // A keypad key: "0".."9", "000", ",", "backspace" or "clear".
    void pressKey(const QString& key);
    // The amount becomes "0", caret after it, the amount field focused.
    void clearAmount();
    // The line, or why it is refused (the name is checked before the amount).
    std::variant<PosOrderItem, QString> line() const;

signals:
    // "+" on the keypad, or Enter in either field.
    void addRequested();

private:
    void buildDialogForm(PosDeviceType device);
    void buildPaneForm(PosDeviceType device);
    QWidget* key(const QString& keyText, const QString& label, QWidget* parent);
    void setAmountText(const QString& text);

    Form m_form;
    QString m_prefix;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_amount = nullptr;
};

class TablePosOptionalProductDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    explicit TablePosOptionalProductDialog(QWidget* parent);

    TablePosFreeEntryPad* pad() const { return m_pad; }
    std::optional<PosOrderItem> addedLine() const { return m_line; }
    void submit();

private:
    TablePosFreeEntryPad* m_pad = nullptr;
    std::optional<PosOrderItem> m_line;
};

// The line to add, or std::nullopt when the dialog was closed.
QCoro::Task<std::optional<PosOrderItem>> showTablePosOptionalProductDialog(QWidget* parent);

// The phone layouts' "Bảng tính" page: each "+" adds the line at once and clears the pad.
class TablePosCalculatorPane : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<bool()> canAddProducts;                // a table is chosen (or none is needed)
        std::function<void(PosOrderItem)> onProductAdded;   // the screen adds the line
        std::function<void()> onSelectTable;                 // adding was refused for want of a table
    };

    TablePosCalculatorPane(Callbacks callbacks, TablePosFeedback* feedback, PosDeviceType device,
                           QWidget* parent = nullptr);

    TablePosFreeEntryPad* pad() const { return m_pad; }
    void add();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Callbacks m_callbacks;
    TablePosFeedback* m_feedback;
    TablePosFreeEntryPad* m_pad = nullptr;
};

}  // namespace brix
