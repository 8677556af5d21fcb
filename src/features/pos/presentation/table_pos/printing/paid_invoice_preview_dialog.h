#pragma once

// The paid receipt shown after a payment when it is not printed at once: a header with the
// close cross, the total ("<amount> VND") and "In hóa đơn", then the receipt on its sheet in
// a scrolling area. Enter prints like the button; the dialog stays open after printing. A
// press beside it closes it, as the cross and Esc do.
// Children: paidPreviewClose, paidPreviewTitle, paidPreviewPrint, paidPreviewPrintProgress,
// paidPreviewScroll, paidPreviewCard.

#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/order_panel_print_hooks.h"

#include <QCoroTask>
#include <QDialog>
#include <QMargins>

#include <functional>

class QPushButton;
class QScrollArea;

namespace brix {

class ProgressRing;

// compact below a 700-wide window; at most 960 wide and 92 % of the window high.
struct PaidInvoicePreviewSizing {
    bool compact = false;
    int maxWidth = 960;
    int maxHeight = 0;
    int cardMaxWidth = 760;
    QMargins inset;
};
PaidInvoicePreviewSizing paidInvoicePreviewSizing(const QSize& window);

class PaidInvoicePreviewDialog : public SellingDialogFrame {
    Q_OBJECT
public:
    // `print` prints the shown receipt; `inProgress` tells the cashier a print is running.
    PaidInvoicePreviewDialog(PendingPaidInvoicePreview preview, std::function<QCoro::Task<>()> print,
                             std::function<void()> inProgress, QWidget* parent);

    bool isPrinting() const { return m_printing; }
    // The button and Enter: prints unless a print of this dialog runs.
    void print();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<> runPrint();
    void setPrinting(bool printing);

    std::function<QCoro::Task<>()> m_print;
    std::function<void()> m_inProgress;
    bool m_printing = false;
    QPushButton* m_printButton = nullptr;
    ProgressRing* m_progress = nullptr;
    QScrollArea* m_scroll = nullptr;
};

// Opens the preview over `parent`'s window and completes once it is closed.
QCoro::Task<> showPaidInvoicePreview(QWidget* parent, PendingPaidInvoicePreview preview,
                                     std::function<QCoro::Task<>()> print, std::function<void()> inProgress);

}  // namespace brix
