/*
 * Turns plain state flags into one layout value, from which the shortcut and the page text follow,
 * and decides separately whether Enter may open payment. The functions keep no state, so equal
 * inputs give equal answers.
 */
#include "features/pos/presentation/table_pos/table_pos_layout.h"

namespace brix {

TablePosLayout chooseTablePosLayout(const TablePosLayoutInputs& inputs)
{
    if (!inputs.hasSession || !inputs.hasStore)
        return TablePosLayout::NoStorePage;
    // An edited invoice skips the area states altogether, so it gets a products-only layout even
    // while the areas are loading or have failed.
    if (inputs.tableManagementEnabled && !inputs.editingInvoice) {
        switch (inputs.areas) {
        case TablePosAreasState::Loading:
            return TablePosLayout::AreasLoading;
        case TablePosAreasState::Error:
            return TablePosLayout::AreasError;
        case TablePosAreasState::Empty:
            return TablePosLayout::NoAreas;
        case TablePosAreasState::Loaded:
            break;
        }
        return inputs.phone ? TablePosLayout::PhoneWithTables : TablePosLayout::LargeWithTables;
    }
    return inputs.phone ? TablePosLayout::PhoneProductsOnly : TablePosLayout::LargeProductsOnly;
}

bool tablePosLayoutHasEnterShortcut(TablePosLayout layout)
{
    return layout == TablePosLayout::LargeWithTables || layout == TablePosLayout::LargeProductsOnly;
}

QString tablePosLayoutText(TablePosLayout layout)
{
    switch (layout) {
    case TablePosLayout::NoStorePage:
        return QStringLiteral("Vui lòng chọn account và location để sử dụng màn hình bàn.");
    case TablePosLayout::AreasError:
        return QStringLiteral("Không tải được danh sách khu vực.");
    case TablePosLayout::NoAreas:
        return QStringLiteral("Chưa có khu vực bàn nào được cấu hình.");
    // AreasLoading lands here too, along with the four selling layouts.
    default:
        return {};
    }
}

bool canOpenPaymentViaKeyboard(const TablePosKeyboardPaymentInputs& inputs)
{
    if (inputs.editingInvoice || !inputs.hasLines)
        return false;
    if (inputs.textInputFocused && !inputs.allowWhenTextInputFocused)
        return false;
    // A table without its area is not enough: the order mirror refuses to save such an order as
    // well.
    if (inputs.tableManagementEnabled && (!inputs.tableSelected || !inputs.areaIdSet))
        return false;
    return true;
}

}  // namespace brix
