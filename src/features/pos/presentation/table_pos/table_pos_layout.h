#pragma once

// Which layout the selling screen shows and when Enter may open payment: pure choices of
// the screen state, so that the widgets only follow them.

#include <QString>

namespace brix {

enum class TablePosAreasState { Loading, Error, Empty, Loaded };

enum class TablePosLayout {
    NoStorePage,        // no session, or no store chosen
    AreasLoading,       // centred progress indicator
    AreasError,         // "Không tải được danh sách khu vực."
    NoAreas,            // "Chưa có khu vực bàn nào được cấu hình."
    PhoneWithTables,
    LargeWithTables,    // tablet and desktop, tabs "Chọn bàn" and "Chọn sản phẩm"
    PhoneProductsOnly,
    LargeProductsOnly,
};

struct TablePosLayoutInputs {
    bool hasSession = false;
    bool hasStore = false;
    bool tableManagementEnabled = false;
    bool editingInvoice = false;
    TablePosAreasState areas = TablePosAreasState::Loading;  // read only with tables
    bool phone = false;
};

TablePosLayout chooseTablePosLayout(const TablePosLayoutInputs& inputs);

// The large layouts hold the Enter shortcut; the phone layouts and the pages have none.
bool tablePosLayoutHasEnterShortcut(TablePosLayout layout);

// The centred text of the page layouts; empty for the others and the progress page.
QString tablePosLayoutText(TablePosLayout layout);

struct TablePosKeyboardPaymentInputs {
    bool editingInvoice = false;
    bool hasLines = false;
    bool textInputFocused = false;
    bool allowWhenTextInputFocused = false;
    bool tableManagementEnabled = false;
    bool tableSelected = false;
    bool areaIdSet = false;
};

// Enter opens payment only for a normal order with lines, without a focused text field
// (unless allowed), and with tables on only once a table and its area are chosen.
bool canOpenPaymentViaKeyboard(const TablePosKeyboardPaymentInputs& inputs);

}  // namespace brix
