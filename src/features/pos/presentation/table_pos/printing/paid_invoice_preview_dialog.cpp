/*
 * Shows a finished receipt in a modal window and prints it through a callable handed in by the
 * opener. The constructor sizes the card from the host window and builds the whole widget tree
 * once; afterwards only the print button changes. A click and Enter both go through print(), which
 * either starts the runPrint coroutine or reports that one is running, with m_printing as the
 * shared flag. showPaidInvoicePreview wraps the dialog's life in one awaitable call: create, wait
 * for closing, delete later.
 */
#include "features/pos/presentation/table_pos/printing/paid_invoice_preview_dialog.h"

#include "common_widgets/progress_ring.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "printouts/invoice_print/invoice_print_view.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace brix {

namespace {

// The button's fixed width is measured from this text, and setPrinting puts the same text back
// after a print.
constexpr TextPair kPreviewPrint = TextPair::same("In hóa đơn");
// Handed to the header builder and subtracted again from the scroll area's minimum height, so the
// two uses must agree.
constexpr int kPreviewHeaderHeight = 56;

}  // namespace

// Depends only on the window size. A 600 x 800 window is compact, with a maximum height of 736
// (800 * 0.92) and insets of 12; at a width of exactly 700 the wider insets apply.
PaidInvoicePreviewSizing paidInvoicePreviewSizing(const QSize& window)
{
    PaidInvoicePreviewSizing sizing;
    sizing.compact = window.width() < 700;
    sizing.maxHeight = int(window.height() * 0.92);
    sizing.inset = sizing.compact ? QMargins(12, 12, 12, 12) : QMargins(24, 20, 24, 20);
    return sizing;
}

PaidInvoicePreviewDialog::PaidInvoicePreviewDialog(PendingPaidInvoicePreview preview,
                                                   std::function<QCoro::Task<>()> print,
                                                   std::function<void()> inProgress, QWidget* parent)
    : SellingDialogFrame(parent), m_print(std::move(print)), m_inProgress(std::move(inProgress))
{
    setObjectName(QStringLiteral("paidInvoicePreviewDialog"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const QSize host = sellingDialogHostSize(parent);
    const PaidInvoicePreviewSizing sizing = paidInvoicePreviewSizing(host);
    const QString title = NumberFormatter::formatNumber(preview.invoice.total) + QStringLiteral(" VND");
    setWindowTitle(title);
    setModal(true);
    // The room kept free beside the card, both sides together. A 1366-wide host gives min(960,
    // 1318) = 960, a compact 600-wide one gives 584, and the card never asks for less than 280.
    const int sideRoom = sizing.compact ? 16 : 48;
    setCardWidth(std::max(280, std::min(sizing.maxWidth, host.width() - sideRoom)));
    setCardMaximumHeight(sizing.maxHeight);
    styleSellingDialog(this, sizing.compact ? 16 : 20);

    // The print button keeps its width while a small ring stands in for its text.
    m_printButton = new QPushButton(AppLocalizations::of().text(kPreviewPrint));
    m_printButton->setObjectName(QStringLiteral("paidPreviewPrint"));
    m_printButton->setProperty("variant", QStringLiteral("text"));
    m_printButton->setCursor(Qt::PointingHandCursor);
    // A focused auto-default button clicks itself on Enter. With that off, the key reaches
    // keyPressEvent.
    m_printButton->setAutoDefault(false);
    m_printButton->setMinimumHeight(40);
    // Measured while the text is still set; setPrinting clears it later, and without the fixed
    // width the header would shift.
    m_printButton->setFixedWidth(m_printButton->sizeHint().width() + 8);
    auto* ringRow = new QHBoxLayout(m_printButton);
    ringRow->setContentsMargins(0, 0, 0, 0);
    m_progress = new ProgressRing(18, 2, m_printButton);
    m_progress->setObjectName(QStringLiteral("paidPreviewPrintProgress"));
    m_progress->setColor(c.primary);
    m_progress->hide();
    ringRow->addWidget(m_progress, 0, Qt::AlignCenter);
    connect(m_printButton, &QPushButton::clicked, this, &PaidInvoicePreviewDialog::print);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    const SellingDialogHeader header =
        buildSellingDialogHeader(this, QStringLiteral("paidPreview"), title, kPreviewHeaderHeight, m_printButton);
    // Otherwise Enter on a focused cross would close the dialog instead of printing.
    header.close->setAutoDefault(false);
    outer->addWidget(header.row);
    outer->addWidget(sellingDialogDivider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("paidPreviewScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* body = new QWidget(m_scroll);
    body->setObjectName(QStringLiteral("paidPreviewBody"));
    // The selector names this one widget, so the background does not cascade into the receipt
    // sheet inside it.
    body->setStyleSheet(QStringLiteral("#paidPreviewBody { background: %1; }").arg(QtThemeStyle::css(c.surfaceVariant)));
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(sizing.inset);
    auto* card = new QFrame(body);
    card->setObjectName(QStringLiteral("paidPreviewCard"));
    card->setMaximumWidth(sizing.cardMaxWidth);
    card->setStyleSheet(QStringLiteral("#paidPreviewCard { border: 1px solid %1; border-radius: 8px; }")
                            .arg(QtThemeStyle::css(c.border)));
    auto* cardLayout = new QVBoxLayout(card);
    // One pixel on each side keeps the sheet off the card's border; these two pixels are the + 2
    // in the minimum width below.
    cardLayout->setContentsMargins(1, 1, 1, 1);
    auto* sheet = new InvoicePrint(preview.invoice, preview.config, preview.paperSize, 1, {}, card);
    cardLayout->addWidget(sheet);
    // A narrow window scrolls the sheet sideways rather than squeezing its columns.
    card->setMinimumWidth(std::min(sizing.cardMaxWidth, sheet->sizeHint().width() + 2));
    bodyLayout->addWidget(card, 1, Qt::AlignTop | Qt::AlignHCenter);
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll, 1);
    // The receipt grows once its logo arrives: the preview takes the room the window leaves.
    m_scroll->setMinimumHeight(std::max(0, sizing.maxHeight - kPreviewHeaderHeight - 1));

    // The dialog itself takes the keys, so Enter prints from the start.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

// The flag tested here is set by runPrint before its first suspension, so a second Enter right
// after the first already finds it set.
void PaidInvoicePreviewDialog::print()
{
    if (m_printing) {
        if (m_inProgress)
            m_inProgress();
        return;
    }
    async::detach(runPrint(), QStringLiteral("PaidInvoicePreviewDialog: print"));
}

// Keeps the button busy for as long as the print callable's task runs. A failure is held back
// until the button is restored, then rethrown so that it still leaves through the task.
QCoro::Task<> PaidInvoicePreviewDialog::runPrint()
{
    QPointer<PaidInvoicePreviewDialog> guard(this);
    setPrinting(true);
    std::exception_ptr failure;
    try {
        auto printing = m_print();
        co_await printing;
    } catch (...) {
        failure = std::current_exception();
    }
    // The dialog may be closed and destroyed during the wait; then its widgets must not be
    // touched, but the failure below is still passed on.
    if (guard)
        setPrinting(false);
    if (failure)
        std::rethrow_exception(failure);
}

// Disabling the button stops clicks only. Enter still reaches print(), which is where m_printing
// leads to the notice.
void PaidInvoicePreviewDialog::setPrinting(bool printing)
{
    m_printing = printing;
    m_printButton->setEnabled(!printing);
    m_printButton->setText(printing ? QString() : AppLocalizations::of().text(kPreviewPrint));
    m_progress->setVisible(printing);
}

// Takes both Enter keys before the base class can apply its own default-button handling; other
// keys go on to the base.
void PaidInvoicePreviewDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        print();
        event->accept();
        return;
    }
    SellingDialogFrame::keyPressEvent(event);
}

QCoro::Task<> showPaidInvoicePreview(QWidget* parent, PendingPaidInvoicePreview preview,
                                     std::function<QCoro::Task<>()> print, std::function<void()> inProgress)
{
    // A QPointer, because the parent can destroy its child dialog while this coroutine waits; the
    // check after the wait then skips the deletion.
    QPointer<PaidInvoicePreviewDialog> dialog =
        new PaidInvoicePreviewDialog(std::move(preview), std::move(print), std::move(inProgress), parent);
    auto opening = openTablePosDialog(dialog);
    co_await opening;
    if (dialog)
        dialog->deleteLater();
}

}  // namespace brix
