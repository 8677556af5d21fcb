#include "features/settings/presentation/printers/printer_sheet_frame.h"

#include "common_widgets/snack_bar.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "platform/async/completion.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace brix {

namespace {

// The sheet's panel: the page colour with rounded top corners.
class PrinterSheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
        p.fillPath(shape, SettingsColors::current().page);
    }
};

}  // namespace

PrinterSheetFrame::PrinterSheetFrame(QWidget* window, const QString& objectName)
    : QWidget(window), m_panel(new PrinterSheetPanel(this))
{
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
}

QScrollArea* PrinterSheetFrame::bodyScroll(QWidget* body)
{
    auto* scroll = new QScrollArea(m_panel);
    scroll->setObjectName(objectName() + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(body);
    return scroll;
}

void PrinterSheetFrame::open()
{
    parentWidget()->installEventFilter(this);
    place();
    show();
    raise();
}

void PrinterSheetFrame::place()
{
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    const int width = std::min(window->width(), 640);
    const int height = std::min(int(window->height() * 0.92), wantedHeight());
    m_panel->setGeometry((window->width() - width) / 2, window->height() - height, width, height);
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

bool PrinterSheetFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return false;
}

void PrinterSheetFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PrinterSheetFrame::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close(std::nullopt);
}

void PrinterSheetFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 82));  // the scrim dims whatever lies below
}

void PrinterSheetFrame::close(std::optional<bool> result)
{
    if (m_finished)
        return;
    m_finished = true;
    hide();
    deleteLater();
    if (onFinished)
        onFinished(result);
}

QCoro::Task<std::optional<bool>> awaitPrinterSheet(PrinterSheetFrame* sheet)
{
    async::Completion<std::optional<bool>> answer;
    sheet->onFinished = [answer](std::optional<bool> result) { answer.complete(result); };
    QObject::connect(sheet, &QObject::destroyed, [answer] { answer.complete(std::optional<bool>()); });
    const std::optional<bool> result = co_await answer;
    co_return result;
}

}  // namespace brix
