/*
 * Pure functions that turn the selling dialogs' inputs into values, button marks, field texts and
 * menu rows; they keep no state and touch no widgets. Typed percents and amounts pass through
 * readTablePosCustomEntry, whose result holds either a value or the reader's message. A discount
 * value is then bounded by tablePosInvoiceDiscountChoice and turned into money by
 * tablePosInvoiceDiscountToApply. In the discount functions a percent above 0 takes precedence
 * over an amount. The keypad functions map one amount text to the next, so the caller holds the
 * text between presses.
 */
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"

#include "core/utils/number_formatter.h"
#include "core/utils/typed_number.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {


// Compares with a small tolerance, so a computed value such as 0.1 + 0.2 still matches 0.3.
bool sellingSameValue(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

// The finite check is needed because infinity equals its own truncation and would otherwise pass
// as whole.
bool sellingIsWhole(double value)
{
    return std::isfinite(value) && value == std::trunc(value);
}

// Index of the preset equal to the value, else -1.
int sellingPresetIndex(const QList<double>& presets, double value)
{
    for (int i = 0; i < presets.size(); ++i) {
        if (sellingSameValue(presets.at(i), value))
            return i;
    }
    return -1;
}

}  // namespace

QString tablePosPercentButtonLabel(double percent)
{
    return formatTablePosDiscountPercent(percent) + QLatin1Char('%');
}

// Formatting with 'f' writes a dot whatever the locale, so the replacement is what gives the
// comma: 10 becomes "10" and 2.5 becomes "2,5".
QString formatTablePosDiscountPercent(double percent)
{
    if (sellingIsWhole(percent))
        return QString::number(percent, 'f', 0);
    return QString::number(percent, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

TablePosEntryReading readTablePosCustomEntry(TablePosEntryKind kind, const QString& text)
{
    const TypedNumber typed = kind == TablePosEntryKind::Percent ? parseTypedPercent(text) : parseTypedMoney(text);
    // Blank has to be tested before failure, so that clearing the field means "remove the choice"
    // and does not raise an error.
    if (typed.blank)
        return {0.0, {}};
    if (!typed)
        return {std::nullopt, typed.error};
    return {*typed.value, {}};
}

// Fills one side and zeroes the other, so a surcharge is never both a percent and an amount.
// Negative values become 0.
TablePosSurchargeSelection tablePosSurchargeChoice(TablePosEntryKind kind, double value)
{
    const double kept = std::max(0.0, value);
    return kind == TablePosEntryKind::Percent ? TablePosSurchargeSelection{0, kept} : TablePosSurchargeSelection{kept, 0};
}

// At most one section gets a mark. The percent branch returns early, so amountIndex stays -1 even
// when an amount came along with the percent. A value matching no preset gets the list's size as
// index: 15 percent marks index 2, while 12 percent marks 6, the "Khác" button after the six
// presets.
TablePosInvoiceDiscountMarks tablePosInvoiceDiscountMarks(double currentAmount, double currentPercent)
{
    TablePosInvoiceDiscountMarks marks;
    marks.showClear = currentPercent > 0 || currentAmount > 0;
    if (currentPercent > 0) {
        const int preset = sellingPresetIndex(kTablePosDiscountPercentPresets, currentPercent);
        marks.percentIndex = preset >= 0 ? preset : int(kTablePosDiscountPercentPresets.size());
        return marks;
    }
    if (currentAmount > 0) {
        const int preset = sellingPresetIndex(kTablePosDiscountAmountPresets, currentAmount);
        marks.amountIndex = preset >= 0 ? preset : int(kTablePosDiscountAmountPresets.size());
    }
    return marks;
}

TablePosInvoiceDiscountSelection tablePosInvoiceDiscountChoice(TablePosEntryKind kind, double value, double subtotal)
{
    if (kind == TablePosEntryKind::Percent)
        return {0, std::clamp(value, 0.0, 100.0)};
    // The inner max keeps the upper bound from going below 0, which std::clamp requires. An amount
    // of 60000 on a subtotal of 45000 is cut to 45000.
    return {std::clamp(value, 0.0, std::max(0.0, subtotal)), 0};
}

QString tablePosInvoiceDiscountEntryText(TablePosEntryKind kind, double currentAmount, double currentPercent)
{
    if (kind == TablePosEntryKind::Percent)
        return currentPercent > 0 ? formatTablePosDiscountPercent(currentPercent) : QString();
    return currentAmount > 0 ? NumberFormatter::formatNumber(currentAmount) : QString();
}

// With a percent above 0 the choice's own amount is ignored and worked out from the subtotal: 15
// percent of 200000 gives 30000. The percent is returned beside the amount, so the caller still
// knows how the discount was chosen. A negative subtotal counts as 0, which makes the amount 0
// too.
TablePosInvoiceDiscountSelection tablePosInvoiceDiscountToApply(const TablePosInvoiceDiscountSelection& choice,
                                                                double subtotal)
{
    const double base = std::max(0.0, subtotal);
    const double amount = choice.percent > 0 ? base * choice.percent / 100.0 : choice.amount;
    return {std::clamp(amount, 0.0, base), choice.percent};
}

TablePosEntryReading readTablePosTaxPercent(const QString& text)
{
    return readTablePosCustomEntry(TablePosEntryKind::Percent, text);
}

// The finder starts at position 0 and returns -1 past the end, so each successful step is one
// character as the user sees it. Empty text counts 0.
int tablePosGraphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QString tablePosLeftGraphemes(const QString& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Position is a UTF-16 offset at the end of the last whole character, so the cut never splits
    // a letter from its accent. A limit of 0 or less leaves it at 0 and gives empty text.
    qsizetype position = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        position = next;
        ++count;
    }
    return text.left(position);
}

// The separator counts towards the limit. With a note of 230 characters, "Không đá" (8) lands
// exactly on 240 and is accepted, while "Không đường" (11) would make 243 and is refused whole,
// not shortened.
std::optional<QString> tablePosAppendQuickNote(const QString& note, const QString& quickNote)
{
    const QString trimmed = note.trimmed();
    const QString candidate = trimmed.isEmpty() ? quickNote : trimmed + QStringLiteral(", ") + quickNote;
    if (tablePosGraphemeCount(candidate) > kTablePosOrderNoteLimit)
        return std::nullopt;
    return candidate;
}

// A comma is ignored once the text holds either separator. A lone "0" is replaced by the next key,
// so "0" then "5" gives "5", but a comma is kept after it as "0,". A key that would pass the limit
// is dropped entirely: "000" after 16 characters changes nothing, though a single digit still
// fits.
QString tablePosAppendAmountKey(const QString& text, const QString& key)
{
    if (key == QStringLiteral(",") && (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.'))))
        return text;
    if (text == QStringLiteral("0") && key != QStringLiteral(","))
        return key;
    const QString next = text + key;
    return next.size() > kTablePosAmountMaxLength ? text : next;
}

// Never returns empty text: deleting the last character leaves "0", which tablePosAppendAmountKey
// replaces with the next digit.
QString tablePosBackspaceAmount(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    const QString shorter = text.left(text.size() - 1);
    return shorter.isEmpty() ? QStringLiteral("0") : shorter;
}

// The length cut comes before the zeros are stripped, so leading zeros use up part of the 18
// characters. "007" becomes "7", while "0,5" keeps its zero because no digit follows it.
QString tablePosFilterTypedAmount(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.'))
            kept.append(c);
    }
    kept = kept.left(kTablePosAmountMaxLength);
    // A leading zero followed by another digit goes.
    while (kept.size() > 1 && kept.at(0) == QLatin1Char('0') && kept.at(1).isDigit())
        kept.remove(0, 1);
    return kept;
}

std::optional<double> tablePosFreeEntryAmount(const QString& text)
{
    const TypedNumber typed = parseTypedMoney(text);
    if (!typed)
        return std::nullopt;
    return *typed.value;
}

PosCustomer posCustomerFromDirectoryRow(const CustomerDirectoryRow& row)
{
    return {row.customerId, row.fullName, row.phone};
}

// The value strings identify the entries and the list order is the order given to the menu, so
// merge has to be added before surcharge. The trailing true marks an entry as destructive.
QList<TablePosMenuItem> tablePosPhoneTablesMenu(bool hasOrderOrLines)
{
    QList<TablePosMenuItem> items{{QStringLiteral("note"), TextPair::same("Ghi chú đơn")},
                                  {QStringLiteral("transfer"), TextPair::same("Chuyển bàn")}};
    if (hasOrderOrLines)
        items.append({QStringLiteral("merge"), TextPair::same("Gộp bàn")});
    items.append({QStringLiteral("surcharge"), TextPair::same("Phụ thu")});
    items.append({QStringLiteral("cancel"), TextPair::same("Hủy đơn"), true});
    return items;
}

QList<TablePosMenuItem> tablePosPhoneProductOnlyMenu(bool editingInvoice)
{
    if (editingInvoice)
        return {{QStringLiteral("note"), TextPair::same("Ghi chú")},
                {QStringLiteral("surcharge"), TextPair::same("Phụ thu")},
                {QStringLiteral("tax"), TextPair::same("Thuế")},
                {QStringLiteral("void"), TextPair::same("Hủy"), true}};
    return {{QStringLiteral("note"), TextPair::same("Ghi chú đơn")},
            {QStringLiteral("surcharge"), TextPair::same("Phụ thu")},
            {QStringLiteral("cancel"), TextPair::same("Hủy đơn"), true}};
}

// Invoice editing returns first, so the other two flags have no effect there. Merge needs both
// table management and something on the order, whereas transfer needs only the former. Voiding is
// "voidInvoice" here but "void" in the phone menu, so code handling the values must tell them
// apart.
QList<TablePosMenuItem> tablePosOrderActionMenu(bool editingInvoice, bool tableManagement, bool hasOrderOrLines)
{
    if (editingInvoice)
        return {{QStringLiteral("note"), TextPair::same("Ghi chú")},
                {QStringLiteral("surcharge"), TextPair::same("Phụ thu")},
                {QStringLiteral("invoiceDiscount"), TextPair::same("Giảm giá hóa đơn")},
                {QStringLiteral("tax"), TextPair::same("Thuế")},
                {QStringLiteral("voidInvoice"), TextPair::same("Hủy"), true}};
    QList<TablePosMenuItem> items{{QStringLiteral("note"), TextPair::same("Ghi chú đơn")}};
    if (tableManagement)
        items.append({QStringLiteral("transfer"), TextPair::same("Chuyển bàn")});
    if (tableManagement && hasOrderOrLines)
        items.append({QStringLiteral("merge"), TextPair::same("Gộp bàn")});
    items.append({QStringLiteral("surcharge"), TextPair::same("Phụ thu")});
    items.append({QStringLiteral("invoiceDiscount"), TextPair::same("Giảm giá hóa đơn")});
    items.append({QStringLiteral("cancel"), TextPair::same("Hủy đơn"), true});
    return items;
}

}  // namespace brix
