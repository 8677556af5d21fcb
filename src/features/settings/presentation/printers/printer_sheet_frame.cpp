/*
 * Gives printer sheets a common bottom panel and lets a caller await their answer. close() records
 * the answer and starts the closing, the overlay then reports that it has closed, and onFinished
 * passes the answer on to awaitPrinterSheet(). The answer has three states: true, false, or none
 * when the sheet was left without one.
 */
#include "features/settings/presentation/printers/printer_sheet_frame.h"

#include "common_widgets/snack_bar.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "platform/async/completion.h"

#include <QKeyEvent>
#include <QScrollArea>

namespace brix {

PrinterSheetFrame::PrinterSheetFrame(QWidget* window, const QString& objectName)
    : ModalOverlay(window, Placement::bottomSheet, 640, objectName)
{
    setPanelColor([] { return SettingsColors::current().page; });
    setHandleShown(false);
    onClosed = [this](bool) {
        // The overlay's own flag is ignored because it cannot tell all three answers apart;
        // m_result can.
        if (onFinished)
            onFinished(m_result);
    };
}

QScrollArea* PrinterSheetFrame::bodyScroll(QWidget* body)
{
    auto* scroll = new QScrollArea(panel());
    scroll->setObjectName(objectName() + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    return scroll;
}

int PrinterSheetFrame::panelHeight(int, int windowHeight) const
{
    // The sheet takes the height it wants up to 92 percent of the window: in a window 1000 high,
    // 600 stays 600 but 1200 becomes 920.
    return std::min(int(windowHeight * 0.92), wantedHeight());
}

void PrinterSheetFrame::showMessage(const QString& text)
{
    SnackBar::show(parentWidget(), text);
}

void PrinterSheetFrame::hideMessages()
{
    for (SnackBar* bar : parentWidget()->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->deleteLater();
}

void PrinterSheetFrame::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the fields (the address field saves); the sheet does not click the
    // focused button with it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    ModalOverlay::keyPressEvent(event);
}

void PrinterSheetFrame::close(std::optional<bool> result)
{
    // The first answer stands; calls during closing are ignored.
    if (isClosing())
        return;
    m_result = result;
    // This tests whether there is an answer, not its value: close(false) passes false, and only an
    // empty result passes true.
    finish(!result);
}

QCoro::Task<std::optional<bool>> awaitPrinterSheet(PrinterSheetFrame* sheet)
{
    async::Completion<std::optional<bool>> answer;
    // Replaces any handler set on the sheet before.
    sheet->onFinished = [answer](std::optional<bool> result) { answer.complete(result); };
    // A sheet destroyed without finishing still completes the wait, with no answer, so the caller
    // is not left suspended.
    QObject::connect(sheet, &QObject::destroyed, [answer] { answer.complete(std::optional<bool>()); });
    const std::optional<bool> result = co_await answer;
    co_return result;
}

}  // namespace brix
