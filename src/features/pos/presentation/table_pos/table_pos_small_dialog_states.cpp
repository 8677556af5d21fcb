/*
 * Turns what is typed in the line, tax, custom price and free-entry dialogs into values, and
 * values into field text. The line dialog holds its quantity twice, as a number and as the field's
 * text: typing moves the number and leaves the text alone, while stepping or committing rewrites
 * the text from the number. Saving commits on a copy, so it leaves the dialog's state as it was.
 */
#include "features/pos/presentation/table_pos/table_pos_small_dialog_states.h"

#include "sales/state/models/pos_custom_price_keypad.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"

#include <QLocale>

#include <cmath>

namespace brix {

OrderItemEditDialogState OrderItemEditDialogState::start(const PosOrderItem& item)
{
    OrderItemEditDialogState state;
    state.item = item;
    state.quantity = posOrderClampQuantity(item.quantity);
    state.quantityText = formatTablePosQuantityField(state.quantity);
    state.note = item.description.value_or(QString());
    return state;
}

void OrderItemEditDialogState::setQuantity(double value)
{
    quantity = posOrderClampQuantity(value);
    quantityText = formatTablePosQuantityField(quantity);
}

void OrderItemEditDialogState::typeQuantity(const QString& text)
{
    quantityText = text;
    if (const auto typed = parseTablePosQuantityField(text)) {
        const double clamped = posOrderClampQuantity(*typed);
        // A difference within 0.0001 keeps the number already held: with 2 held, a clamped 2.00005
        // leaves 2.
        if (std::abs(clamped - quantity) > 0.0001)
            quantity = clamped;
    }
}

void OrderItemEditDialogState::commitQuantityText()
{
    if (const auto typed = parseTablePosQuantityField(quantityText))
        setQuantity(*typed);
    else
        quantityText = formatTablePosQuantityField(quantity);
}

PosOrderItem OrderItemEditDialogState::updatedItem(const QList<PosDiscount>& discounts) const
{
    PosOrderItem line = copyPosOrderItemQuantityWithDiscount(item, discounts, quantity);
    const QString trimmed = note.trimmed();
    // A note of spaces alone is saved as no note, so emptying the field removes the line's
    // description.
    line.description = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    return line;
}

OrderItemEditResult OrderItemEditDialogState::save(const QList<PosDiscount>& discounts) const
{
    // Text still being typed counts here even when editing was never reported finished; unreadable
    // text falls back to the last number held.
    OrderItemEditDialogState committed = *this;
    committed.commitQuantityText();
    return {committed.updatedItem(discounts), false};
}

QString formatTablePosTaxPercent(double percent)
{
    // A percent worked out from amounts has many decimals; the reader takes three.
    if (std::isfinite(percent))
        percent = std::round(percent * 1000.0) / 1000.0;
    // Tested after the rounding: 9.9999 has become 10 and gives "10.0", while 8.33333 gives
    // "8.333".
    if (std::isfinite(percent) && percent == std::trunc(percent))
        return QString::number(percent, 'f', 1);
    return QString::number(percent, 'g', QLocale::FloatingPointShortest);
}

TablePosCustomPriceDialogState TablePosCustomPriceDialogState::start(const QString& title, double initialAmount)
{
    return {title, encodePosCustomPriceInitialAmount(initialAmount)};
}

PosOrderItem posOptionalOrderItem(const QString& name, double amount)
{
    PosOrderItem line;
    line.productName = name;
    line.price = amount;
    line.productType = QStringLiteral("1");
    line.unitName = QStringLiteral("Món");
    line.quantity = 1;
    line.description = QStringLiteral("Nhập từ bảng tính");
    return line;
}

std::variant<PosOrderItem, QString> TablePosOptionalProductDialogState::submit() const
{
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        return QStringLiteral("Vui lòng nhập tên sản phẩm.");
    // Read the way amounts are shown: "25.000" is 25 000 đ, not 25.
    const auto amount = tablePosFreeEntryAmount(amountText);
    // The negated comparison also refuses NaN, which `*amount <= 0` would let through.
    if (!amount || !(*amount > 0))
        return QStringLiteral("Vui lòng nhập số tiền hợp lệ.");
    return posOptionalOrderItem(trimmedName, *amount);
}

}  // namespace brix
