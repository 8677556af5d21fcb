#include "features/settings/presentation/printers/label_printer_sheet.h"

#include "common_widgets/snack_bar.h"
#include "core/utils/clock_provider.h"
#include "features/settings/presentation/printers/label_print_product_picker.h"
#include "features/settings/presentation/printers/label_printer_form_widgets.h"
#include "features/settings/presentation/printers/label_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "platform/async/completion.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace brix {

namespace {

// The sheet's panel: the page colour with rounded top corners.
class LabelPrinterSheetPanel : public QWidget {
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

LabelPrinterSheet::LabelPrinterSheet(QWidget* window, ProviderContainer& container, LabelPrinterFormOptions options)
    : QWidget(window),
      m_container(container),
      m_controller(new LabelPrinterFormController(container.read(labelPrinterTestLanOptionsProvider),
                                                  container.read(clockProvider), std::move(options), *this, this)),
      m_panel(new LabelPrinterSheetPanel(this))
{
    setObjectName(QStringLiteral("labelPrinterSheet"));
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations& t = AppLocalizations::of();
    const QString prefix = QStringLiteral("labelPrinterSheet");
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    m_header = new LabelPrinterFormHeader(prefix, Glyph::close, t(receipt_printer_texts::close),
                                          t(m_controller->options().adding ? label_printer_texts::addPrinter
                                                           : label_printer_texts::editPrinter),
                                          m_panel);
    connect(m_header->leadingButton(), &QToolButton::clicked, this, [this] { close(std::nullopt); });
    connect(m_header->saveButton(), &QPushButton::clicked, this, [this] { m_controller->save(); });
    column->addWidget(m_header);

    auto* scroll = new QScrollArea(m_panel);
    scroll->setObjectName(QStringLiteral("labelPrinterSheetScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_body = new LabelPrinterFormBody(prefix, *m_controller, label_printer_texts::selectPaper, true);
    scroll->setWidget(m_body);
    column->addWidget(scroll, 1);

    setTabOrder(m_header->leadingButton(), m_body->nameField());
    setTabOrder(m_body->focusChain().last(), m_header->saveButton());

    window->installEventFilter(this);
    place();
    show();
    raise();
    m_body->nameField()->setFocus();
}

void LabelPrinterSheet::place()
{
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    const int width = std::min(window->width(), 640);
    const int wanted = 8 + m_header->sizeHint().height() + m_body->sizeHint().height() + 8;
    const int height = std::min(int(window->height() * 0.92), wanted);
    m_panel->setGeometry((window->width() - width) / 2, window->height() - height, width, height);
}

void LabelPrinterSheet::showSnackBar(const QString& text)
{
    SnackBar::show(parentWidget(), text);
}

void LabelPrinterSheet::hideSnackBar()
{
    for (SnackBar* bar : parentWidget()->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->deleteLater();
}

QCoro::Task<std::optional<QStringList>> LabelPrinterSheet::pickProducts(QStringList applied)
{
    auto picking = showLabelPrintProductPicker(this, m_container, std::move(applied));
    const std::optional<QStringList> picked = co_await picking;
    co_return picked;
}

bool LabelPrinterSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return false;
}

void LabelPrinterSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void LabelPrinterSheet::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close(std::nullopt);
}

void LabelPrinterSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 82));  // the scrim dims whatever lies below
}

void LabelPrinterSheet::close(std::optional<bool> result)
{
    if (m_finished)
        return;
    m_finished = true;
    hide();
    deleteLater();
    if (onFinished)
        onFinished(result);
}

QCoro::Task<std::optional<bool>> showEditLabelPrinterSheet(QWidget* host, ProviderContainer& container,
                                                           LabelPrinterFormOptions options)
{
    if (!host)
        co_return std::nullopt;
    async::Completion<std::optional<bool>> answer;
    auto* sheet = new LabelPrinterSheet(host->window(), container, std::move(options));
    sheet->onFinished = [answer](std::optional<bool> result) { answer.complete(result); };
    QObject::connect(sheet, &QObject::destroyed, [answer] { answer.complete(std::optional<bool>()); });
    const std::optional<bool> result = co_await answer;
    co_return result;
}

}  // namespace brix
