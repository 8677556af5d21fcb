#pragma once

// How the screen's small dialogs start and what they answer: line edit, order note, tax,
// custom price and the free-entry product.

#include "sales/state/models/pos_discount.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_results.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace brix {

// Quantity 0.01..999 and a note for one line.
struct OrderItemEditDialogState {
    PosOrderItem item;
    double quantity = 1;
    QString quantityText;
    QString note;

    static OrderItemEditDialogState start(const PosOrderItem& item);
    // The stepper: the value clamped to 0.01..999, the field showing it.
    void setQuantity(double value);
    void changeQuantity(double delta) { setQuantity(quantity + delta); }
    // A readable typed quantity counts at once; the text stays as typed.
    void typeQuantity(const QString& text);
    // Editing finished: unreadable text shows the quantity again.
    void commitQuantityText();
    // The line as it would be saved now: the discount follows the quantity (recomputed from
    // the catalogue when the line has discount ids and the list is loaded, else per unit).
    PosOrderItem updatedItem(const QList<PosDiscount>& discounts) const;
    // The line with the field's quantity (discount recomputed from `discounts`) and the
    // trimmed note.
    OrderItemEditResult save(const QList<PosDiscount>& discounts) const;
};

struct OrderNoteDialogState {
    static constexpr int kMaxLength = 240;
    QString text;

    static OrderNoteDialogState start(const QString& initialNote) { return {initialNote.left(kMaxLength)}; }
};

// Rounded to three decimals; a whole percent with one decimal (10 gives "10.0"), any other
// in its shortest form.
QString formatTablePosTaxPercent(double percent);

struct TablePosTaxDialogState {
    QString text;

    static TablePosTaxDialogState start(double initialPercent) { return {formatTablePosTaxPercent(initialPercent)}; }
};

struct TablePosCustomPriceDialogState {
    QString title;
    QString rawValue;  // the keypad text

    static TablePosCustomPriceDialogState start(const QString& title, double initialAmount);
};

// The free-entry keypad: a named line of quantity 1 at the typed amount.
struct TablePosOptionalProductDialogState {
    QString name;
    QString amountText = QStringLiteral("0");

    // The line, or the refusal text.
    std::variant<PosOrderItem, QString> submit() const;
};

// The free-entry line that the keypads add.
PosOrderItem posOptionalOrderItem(const QString& name, double amount);

}  // namespace brix
