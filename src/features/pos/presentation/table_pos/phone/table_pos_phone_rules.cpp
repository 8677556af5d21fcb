/*
 * Turns the phone layout's state into what its widgets show: navigation indexes, order title and
 * menu, pay button, table sections, product lists and order line labels. The functions hold no
 * state and depend on nothing but their arguments, so they can be called in any order. The
 * navigation functions share one numbering, in which the layout without tables drops the first
 * entry and moves the others down by one. The list functions trim the search text first and treat
 * a blank search as no filter.
 */
#include "features/pos/presentation/table_pos/phone/table_pos_phone_rules.h"

#include "core/offline/text_folding.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"
#include "features/pos/presentation/table_pos/table_pos_product_search.h"

#include <algorithm>

namespace brix {

// The order here must match the cases in tablePosPhonePaneAt(), since a tab is known by nothing
// but its position.
QStringList tablePosPhoneNavItems(bool withTables)
{
    QStringList items;
    if (withTables)
        items << QStringLiteral("Chọn bàn");
    items << QStringLiteral("Sản phẩm") << QStringLiteral("Bảng tính") << QStringLiteral("Đơn hàng");
    return items;
}

int tablePosPhoneShownIndex(bool withTables, int storedIndex)
{
    // A stored index can outlast a change of layout: 3 with tables is the orders tab, and without
    // tables it is held to 2, which is again the orders tab. A negative index becomes 0.
    return std::clamp(storedIndex, 0, withTables ? 3 : 2);
}

TablePosPhonePane tablePosPhonePaneAt(bool withTables, int index)
{
    // Adding 1 without tables maps both layouts onto one numbering: index 0 becomes case 1
    // (products) and index 2 becomes 3 (orders). The index is clamped before the shift, so case 0
    // is out of reach without tables.
    const int shown = tablePosPhoneShownIndex(withTables, index) + (withTables ? 0 : 1);
    switch (shown) {
    case 0:
        return TablePosPhonePane::Tables;
    case 1:
        return TablePosPhonePane::Products;
    case 2:
        return TablePosPhonePane::Calculator;
    default:
        return TablePosPhonePane::Orders;
    }
}

int tablePosPhoneProductsIndex(bool withTables)
{
    return withTables ? 1 : 0;
}

QString tablePosPhoneOrderTitle(const TablePosPhoneOrderInputs& inputs)
{
    const QString count = QStringLiteral(" [%1]").arg(inputs.lineCount);
    // The table is ignored in this layout, even when one is set. The line count is appended in
    // every branch, so an empty order reads " [0]".
    if (!inputs.withTables)
        return (inputs.editingInvoice ? QStringLiteral("Sửa hóa đơn") : QStringLiteral("Đơn hàng")) + count;
    if (!inputs.table)
        return QStringLiteral("Chưa chọn bàn") + count;
    QString title = inputs.table->tableName;
    if (!inputs.areaName.isEmpty())
        title += QStringLiteral(" — ") + inputs.areaName;
    return title + count;
}

QList<TablePosPhoneMenuItem> tablePosPhoneOrderMenu(const TablePosPhoneOrderInputs& inputs)
{
    using A = TablePosPhoneOrderAction;
    // The layout with tables is tested first, so editingInvoice has no influence on its menu.
    if (inputs.withTables) {
        QList<TablePosPhoneMenuItem> items{{A::Note, QStringLiteral("Ghi chú đơn")},
                                           {A::Transfer, QStringLiteral("Chuyển bàn")}};
        // Merging is offered once there is an order id or at least one line; a chosen table with
        // neither leaves the entry out.
        if (inputs.hasOrderId || inputs.lineCount > 0)
            items.append({A::Merge, QStringLiteral("Gộp bàn")});
        items.append({A::Surcharge, QStringLiteral("Phụ thu")});
        items.append({A::Cancel, QStringLiteral("Hủy đơn"), true});
        return items;
    }
    if (inputs.editingInvoice)
        return {{A::Note, QStringLiteral("Ghi chú")},
                {A::Surcharge, QStringLiteral("Phụ thu")},
                {A::Tax, QStringLiteral("Thuế")},
                {A::DeleteInvoice, QStringLiteral("Hủy"), true}};
    return {{A::Note, QStringLiteral("Ghi chú đơn")},
            {A::Surcharge, QStringLiteral("Phụ thu")},
            {A::Cancel, QStringLiteral("Hủy đơn"), true}};
}

bool tablePosPhoneOrderMenuEnabled(const TablePosPhoneOrderInputs& inputs)
{
    // With tables the chosen table alone decides, even with no lines. Without them, any sign of an
    // order in progress is enough.
    if (inputs.withTables)
        return inputs.table.has_value();
    return inputs.lineCount > 0 || inputs.hasOrderId || inputs.editingInvoice;
}

bool tablePosPhonePayButtonShown(bool withTables, int shownIndex)
{
    return withTables ? (shownIndex == 0 || shownIndex == 1) : shownIndex == 0;
}

QString tablePosPhonePayButtonText(bool editingInvoice, double total)
{
    return (editingInvoice ? QStringLiteral("SỬA HÓA ĐƠN ") : QStringLiteral("THANH TOÁN ")) +
           NumberFormatter::formatNumber(total);
}

double tablePosPhoneOrderTotal(const QList<PosOrderItem>& lines)
{
    double total = 0;
    for (const PosOrderItem& line : lines)
        total += line.lineTotal();
    return total;
}

bool tablePosPhoneHasActiveFilter(bool tableManagement, int navIndex, bool areaFilterSet, bool favouriteFilterSet)
{
    // Without table management the tab index is not looked at, because there is no tables tab
    // whose area filter could count.
    if (!tableManagement)
        return favouriteFilterSet;
    if (navIndex == 0)
        return areaFilterSet;
    if (navIndex == 1)
        return favouriteFilterSet;
    return false;
}

TablePosPhoneTablesView tablePosPhoneTables(const QList<PosArea>& areas,
                                            const QHash<QString, TablePosPhoneAreaTables>& tablesByArea,
                                            const std::optional<QString>& areaFilterId, const QString& searchText)
{
    TablePosPhoneTablesView view;
    const QString query = searchText.trimmed();
    bool loading = false;
    for (const PosArea& area : areas) {
        if (areaFilterId && area.areaId != *areaFilterId)
            continue;
        const auto found = tablesByArea.constFind(area.areaId);
        // An area missing from the hash counts as loading, not as empty. An entry marked as
        // loading still goes on below, so tables it already carries are shown.
        if (found == tablesByArea.constEnd() || found->loading) {
            loading = true;
            if (found == tablesByArea.constEnd())
                continue;
        }
        // Sorting and filtering work on a copy, so the caller's hash stays as it was. The stable
        // sort keeps tables with equal positions in the order they came.
        QList<PosTable> tables = found->tables;
        std::stable_sort(tables.begin(), tables.end(),
                         [](const PosTable& a, const PosTable& b) { return a.position < b.position; });
        // A match on the area name keeps all of that area's tables; otherwise each table must
        // match by its own name. An area left without tables gets no section.
        if (!query.isEmpty() && !foldContains(area.areaName, query)) {
            tables.erase(std::remove_if(tables.begin(), tables.end(),
                                        [&](const PosTable& table) { return !foldContains(table.tableName, query); }),
                         tables.end());
        }
        if (!tables.isEmpty())
            view.sections.append({area, tables});
    }
    // Loading is reported while there is nothing to show, so one loaded area with tables is enough
    // to replace the progress indicator. The empty text is set when nothing is loading, which
    // keeps "no tables" from appearing too early.
    view.loading = view.sections.isEmpty() && loading;
    if (view.sections.isEmpty() && !loading) {
        const bool filtered = areaFilterId.has_value();
        const bool searching = !query.isEmpty();
        if (!filtered)
            view.emptyText = searching ? QStringLiteral("Không có bàn khớp tìm kiếm.") : QStringLiteral("Không có bàn.");
        else
            view.emptyText = searching ? QStringLiteral("Không có bàn khớp bộ lọc.")
                                       : QStringLiteral("Không có bàn trong khu vực đã chọn.");
    }
    return view;
}

QString tablePosPhoneProductPriceLabel(const PosProduct& product)
{
    if (product.units.isEmpty())
        return QStringLiteral("—");
    if (product.units.size() == 1)
        return NumberFormatter::formatNumber(product.units.first().price);
    // Prices of several units are not compared: two units give "2 giá" even when both cost the
    // same.
    return QStringLiteral("%1 giá").arg(product.units.size());
}

QList<PosProduct> tablePosPhoneFavouriteProducts(QList<PosProduct> products, const QString& searchText)
{
    // Plain text order: upper case before lower case.
    std::stable_sort(products.begin(), products.end(), [](const PosProduct& a, const PosProduct& b) {
        return QString::compare(a.productName, b.productName, Qt::CaseSensitive) < 0;
    });
    // The trimmed text serves this test alone; the match below receives the search text as it was
    // typed.
    if (searchText.trimmed().isEmpty())
        return products;
    QList<PosProduct> kept;
    for (const PosProduct& product : products) {
        if (posProductMatchesSearch(product, searchText))
            kept.append(product);
    }
    return kept;
}

QString tablePosPhoneProductsEmptyText(bool favouriteMenu, bool searching)
{
    if (favouriteMenu)
        return searching ? QStringLiteral("Không có món khớp bộ lọc.") : QStringLiteral("Không có món trong danh mục đã chọn.");
    return searching ? QStringLiteral("Không tìm thấy sản phẩm phù hợp.") : QStringLiteral("Chưa có sản phẩm để bán.");
}

QList<int> tablePosPhoneVisibleLines(const QList<PosOrderItem>& lines, const QString& searchText)
{
    const QString query = searchText.trimmed();
    QList<int> visible;
    // The result holds positions in the full list, so a caller can act on the right line while a
    // search hides others: if the third line alone matches, the result is [2], not [0].
    for (int i = 0; i < lines.size(); ++i) {
        const PosOrderItem& line = lines.at(i);
        if (query.isEmpty() || foldContains(line.productName, query) || foldContains(line.unitName, query) ||
            foldContains(line.productCode, query))
            visible.append(i);
    }
    return visible;
}

QString tablePosPhoneUnitQuantityLabel(const PosOrderItem& line)
{
    const QString quantity = formatTablePosQuantityField(line.quantity);
    // A unit name of nothing but spaces counts as none, which gives "x 2" without a leading gap.
    const QString unit = line.unitName.trimmed();
    return unit.isEmpty() ? QStringLiteral("x ") + quantity : unit + QStringLiteral(" x ") + quantity;
}

QString tablePosPhoneToppingsText(const PosOrderItem& line)
{
    QStringList parts;
    for (const PosToppingOption& option : line.toppings) {
        QString part = option.toppingName + QStringLiteral(": ") + option.optionName;
        // A quantity of 1 is left unsaid; from 2 on it is written, as in "x2".
        if (option.quantity >= 2)
            part += QStringLiteral(" x%1").arg(option.quantity);
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace brix
