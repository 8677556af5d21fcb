#pragma once

// What the phone selling layouts show, without widgets: the bottom navigation and its
// panes, the order title, the pay button, the order menu, the filters, the tables pane's
// sections and the orders pane's lines. The phone widgets only follow these.

#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_table.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

enum class TablePosPhonePane { Tables, Products, Calculator, Orders };

// The bottom bar's items, numbered from 0: "Chọn bàn" only with tables.
QStringList tablePosPhoneNavItems(bool withTables);
// The navigation index the layout shows: held within the items of the layout.
int tablePosPhoneShownIndex(bool withTables, int storedIndex);
TablePosPhonePane tablePosPhonePaneAt(bool withTables, int index);
// The products tab, where the phone product search is active.
int tablePosPhoneProductsIndex(bool withTables);

struct TablePosPhoneOrderInputs {
    bool withTables = true;
    bool editingInvoice = false;
    std::optional<PosTable> table;
    QString areaName;
    int lineCount = 0;
    bool hasOrderId = false;
};

// "Chưa chọn bàn [N]", "Bàn 1 — Tầng 1 [N]", "Đơn hàng [N]" or "Sửa hóa đơn [N]".
QString tablePosPhoneOrderTitle(const TablePosPhoneOrderInputs& inputs);

enum class TablePosPhoneOrderAction { Note, Transfer, Merge, Surcharge, Tax, Cancel, DeleteInvoice };

struct TablePosPhoneMenuItem {
    TablePosPhoneOrderAction action;
    QString label;
    bool destructive = false;  // in the theme's error colour

    bool operator==(const TablePosPhoneMenuItem&) const = default;
};

QList<TablePosPhoneMenuItem> tablePosPhoneOrderMenu(const TablePosPhoneOrderInputs& inputs);
bool tablePosPhoneOrderMenuEnabled(const TablePosPhoneOrderInputs& inputs);

// The pay button is shown on the tables and products tabs with tables, on the products
// tab without them.
bool tablePosPhonePayButtonShown(bool withTables, int shownIndex);
// "THANH TOÁN 45.000" or, while an invoice is edited, "SỬA HÓA ĐƠN 45.000".
QString tablePosPhonePayButtonText(bool editingInvoice, double total);
// The sum of the lines' totals, without invoice discount, surcharge or tax.
double tablePosPhoneOrderTotal(const QList<PosOrderItem>& lines);

// Whether the filter button is tinted: the area filter on the tables tab, the favourite
// filter on the products tab (any tab without table management).
bool tablePosPhoneHasActiveFilter(bool tableManagement, int navIndex, bool areaFilterSet, bool favouriteFilterSet);

// ---- tables pane

struct TablePosPhoneTablesSection {
    PosArea area;
    QList<PosTable> tables;
};

// One area's tables as the pane reads them: std::nullopt while they load; a failure reads
// as no tables.
struct TablePosPhoneAreaTables {
    bool loading = false;
    QList<PosTable> tables;
};

struct TablePosPhoneTablesView {
    QList<TablePosPhoneTablesSection> sections;
    bool loading = false;  // no section while something loads: a progress indicator
    QString emptyText;     // no section and nothing loading
};

TablePosPhoneTablesView tablePosPhoneTables(const QList<PosArea>& areas,
                                            const QHash<QString, TablePosPhoneAreaTables>& tablesByArea,
                                            const std::optional<QString>& areaFilterId, const QString& searchText);

// ---- products pane

// "—" without units, the one unit's price, else "N giá".
QString tablePosPhoneProductPriceLabel(const PosProduct& product);
// A favourite menu's products sorted by name, kept when they match the search text.
QList<PosProduct> tablePosPhoneFavouriteProducts(QList<PosProduct> products, const QString& searchText);
// The empty list's text.
QString tablePosPhoneProductsEmptyText(bool favouriteMenu, bool searching);

// ---- orders pane

// The indexes (in the full list) of the lines the search shows: name, unit or code.
QList<int> tablePosPhoneVisibleLines(const QList<PosOrderItem>& lines, const QString& searchText);
// "Size L x 1,5" or "x 2".
QString tablePosPhoneUnitQuantityLabel(const PosOrderItem& line);
// "Thêm topping: Trân châu x2, Độ ngọt: 50%"; empty without toppings.
QString tablePosPhoneToppingsText(const PosOrderItem& line);

}  // namespace brix
