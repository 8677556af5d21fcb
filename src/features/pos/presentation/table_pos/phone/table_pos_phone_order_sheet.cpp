#include "features/pos/presentation/table_pos/phone/table_pos_phone_order_sheet.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

TablePosPhoneOrderSheet::TablePosPhoneOrderSheet(TablePosScreenController& controller, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("phoneOrderSheet"));
    setWindowTitle(QStringLiteral("Đơn hàng"));
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    QWidget* host = parent ? parent->window() : nullptr;
    if (host)
        setGeometry(QRect(host->mapToGlobal(QPoint(0, 0)), host->size()));
    else
        resize(400, 860);

    const AppColors colors = AppThemeData::current().colors();
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("phoneOrderSheetCard"));
    m_card->setStyleSheet(QStringLiteral("QFrame#phoneOrderSheetCard { background: %1; border-top-left-radius: 18px;"
                                         " border-top-right-radius: 18px; }"
                                         "QToolButton#phoneOrderSheetClose { background: transparent; border: none;"
                                         " border-radius: 16px; }"
                                         "QToolButton#phoneOrderSheetClose:hover, QToolButton#phoneOrderSheetClose:focus"
                                         " { background: %2; }")
                              .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.surfaceVariant)));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout();
    top->setContentsMargins(12, 0, 8, 0);
    top->addSpacing(32);
    top->addStretch(1);
    auto* handle = new QFrame(m_card);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(QtThemeStyle::css(colors.border)));
    top->addWidget(handle, 0, Qt::AlignVCenter);
    top->addStretch(1);
    auto* close = new QToolButton(m_card);
    close->setObjectName(QStringLiteral("phoneOrderSheetClose"));
    close->setToolTip(QStringLiteral("Đóng"));
    close->setIcon(GlyphIcon::icon(Glyph::close, colors.textSecondary, 18));
    close->setFixedSize(32, 32);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    column->addLayout(top);
    m_panel = new OrderSummaryPanel(controller, m_card);
    connect(m_panel, &OrderSummaryPanel::paymentCompleted, this, &QDialog::accept);
    column->addWidget(m_panel, 1);
    // A paid order is done with: the sheet goes with it.
    connect(m_panel, &OrderSummaryPanel::paymentCompleted, this, &QDialog::accept);
    placeCard();
}

void TablePosPhoneOrderSheet::placeCard()
{
    const QSize area = size();
    const int height = static_cast<int>(area.height() * kHeightFactor);
    m_card->setGeometry(0, area.height() - height, area.width(), height);
}

void TablePosPhoneOrderSheet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

void TablePosPhoneOrderSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = AppThemeData::current().colorScheme().scrim;
    scrim.setAlphaF(0.3f);
    painter.fillRect(rect(), scrim);
}

void TablePosPhoneOrderSheet::mousePressEvent(QMouseEvent* event)
{
    if (!m_card->geometry().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

QCoro::Task<> showTablePosPhoneOrderSheet(QWidget* parent, TablePosScreenController& controller)
{
    QPointer<TablePosPhoneOrderSheet> sheet = new TablePosPhoneOrderSheet(controller, parent);
    auto opening = openTablePosDialog(sheet);
    co_await opening;
    if (sheet)
        sheet->deleteLater();
}

}  // namespace brix
