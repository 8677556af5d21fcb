#pragma once

// What the selling screen's small dialogs decide, without their widgets: the surcharge and
// invoice discount choices, the tax percent, the order note's quick notes and limit, the
// free-entry keypad, the customer picker's rows and the phone order menus.

#include "sales/data/models/customer_directory_row.h"
#include "sales/state/models/pos_order_item.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_results.h"
#include "localization/app_localizations.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

// The tooltip of the keypads' backspace keys.
inline constexpr TextPair kSellingBackspaceTip{"Xóa lùi", "Backspace"};

// ---- surcharge and invoice discount presets

inline const QList<double> kTablePosSurchargePercentPresets{1, 2, 3, 5, 10};
inline const QList<double> kTablePosSurchargeAmountPresets{30000, 40000, 50000, 70000, 100000};
inline const QList<double> kTablePosDiscountPercentPresets{5, 10, 15, 20, 30, 50};
inline const QList<double> kTablePosDiscountAmountPresets{10000, 20000, 50000, 100000};

// A preset percent button: "10%", or one decimal for a fraction ("2,5%").
QString tablePosPercentButtonLabel(double percent);
// A percent written back into a field: whole without decimals, else one decimal with ","
// so that it reads back as the same value.
QString formatTablePosDiscountPercent(double percent);

enum class TablePosEntryKind { Percent, Amount };

// A value typed in a custom entry. Blank text is 0 (the choice is removed); text that is not
// a number, or out of range, is refused with the reader's message.
struct TablePosEntryReading {
    std::optional<double> value;
    QString error;
};
TablePosEntryReading readTablePosCustomEntry(TablePosEntryKind kind, const QString& text);

TablePosSurchargeSelection tablePosSurchargeChoice(TablePosEntryKind kind, double value);

// Which button of each invoice discount section is shown selected: an index into the
// presets, the presets' size for "Khác", or -1 for none.
struct TablePosInvoiceDiscountMarks {
    int percentIndex = -1;
    int amountIndex = -1;
    bool showClear = false;

    bool operator==(const TablePosInvoiceDiscountMarks&) const = default;
};
TablePosInvoiceDiscountMarks tablePosInvoiceDiscountMarks(double currentAmount, double currentPercent);

// A percent choice is kept within 0..100, an amount choice within 0..subtotal.
TablePosInvoiceDiscountSelection tablePosInvoiceDiscountChoice(TablePosEntryKind kind, double value, double subtotal);
// The custom entry's first text: the current value when above 0, else empty.
QString tablePosInvoiceDiscountEntryText(TablePosEntryKind kind, double currentAmount, double currentPercent);
// What the order panel hands the screen for a choice: a percent becomes its amount of the
// subtotal; the amount stays within 0..subtotal.
TablePosInvoiceDiscountSelection tablePosInvoiceDiscountToApply(const TablePosInvoiceDiscountSelection& choice,
                                                                double subtotal);

// ---- tax

// The tax percent typed: blank is 0; std::nullopt with an error for anything unreadable.
TablePosEntryReading readTablePosTaxPercent(const QString& text);

// ---- order note

inline constexpr int kTablePosOrderNoteLimit = 240;
inline const QStringList kTablePosQuickNotes{QStringLiteral("Ít đá"),       QStringLiteral("Không đá"),
                                             QStringLiteral("Ít đường"),    QStringLiteral("Không đường"),
                                             QStringLiteral("Mang đi"),     QStringLiteral("Ưu tiên làm nhanh")};

// User-perceived characters (a letter with its combining accent counts once).
int tablePosGraphemeCount(const QString& text);
// The first `limit` user-perceived characters of the text.
QString tablePosLeftGraphemes(const QString& text, int limit);
// The note with the quick note appended after ", "; none when it would pass the limit.
std::optional<QString> tablePosAppendQuickNote(const QString& note, const QString& quickNote);

// ---- free-entry keypad (the optional product dialog and the phone calculator pane)

inline constexpr int kTablePosAmountMaxLength = 18;
// A keypad key ("0".."9", "000", ",") appended to the amount text.
QString tablePosAppendAmountKey(const QString& text, const QString& key);
QString tablePosBackspaceAmount(const QString& text);
// What the physical keyboard may type into the amount field: digits, "," and "." up to
// 18 characters, without leading zeros before another digit.
QString tablePosFilterTypedAmount(const QString& text);
// The amount as typed, read the way money is shown ("25.000" is 25 000); none when it is
// not a number.
std::optional<double> tablePosFreeEntryAmount(const QString& text);

// ---- customer picker

// The order's customer from a tapped row: the name as it is (an empty name stays empty).
PosCustomer posCustomerFromDirectoryRow(const CustomerDirectoryRow& row);

// ---- phone order menus

struct TablePosMenuItem {
    QString value;  // "note", "transfer", "merge", "surcharge", "tax", "void", "cancel"
    TextPair text;
    bool destructive = false;  // written in the theme's error colour
};

// The order menu of the phone layout with tables: "Gộp bàn" only once the order has a server
// order or a line.
QList<TablePosMenuItem> tablePosPhoneTablesMenu(bool hasOrderOrLines);
// The order menu of the phone layout without tables.
QList<TablePosMenuItem> tablePosPhoneProductOnlyMenu(bool editingInvoice);
// The order panel's action menu: "note", "transfer", "merge", "surcharge",
// "invoiceDiscount", "tax", "voidInvoice", "cancel" as the order's state allows.
QList<TablePosMenuItem> tablePosOrderActionMenu(bool editingInvoice, bool tableManagement, bool hasOrderOrLines);

}  // namespace brix
