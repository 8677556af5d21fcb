/*
 * Draws the payment sheet's small icons with QPainter and builds the tile that takes a whole
 * payment with one press. The tile is a push button that paints its own tint and focus ring, while
 * its icon, texts and chevron are child labels placed by a layout. Its size therefore comes from
 * that layout and not from the button. Colours, fonts and line limits are set by applyTheme, which
 * the constructor does not call: the owner calls it once the tile exists and again when the theme
 * changes.
 */
#include "features/pos/presentation/table_pos/payment/payment_method_tile.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>

namespace brix {

// The sheet's small drawings; their shapes are ours, their colours the theme's.
QPixmap paymentIconPixmap(PaymentIcon icon, const QColor& color, int size)
{
    // The pixmap holds physical pixels but is painted in logical ones: size 20 at a ratio of 2
    // gives 40 x 40 pixels, still drawn as 20 x 20. Without an application object the ratio is 1.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All shapes below are given on a 24 x 24 grid. The scale applies to the pen too: at size 48
    // the factor is 2 and the 1.8 line becomes 3.6 wide.
    const qreal s = size / 24.0;
    p.scale(s, s);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case PaymentIcon::cash:
        p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        // A line of almost no length with round caps shows as a dot.
        p.drawLine(QPointF(5.5, 9), QPointF(5.5, 9.01));
        p.drawLine(QPointF(18.5, 15), QPointF(18.5, 15.01));
        break;
    case PaymentIcon::card:
        p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
        p.drawLine(QPointF(2.5, 9.5), QPointF(21.5, 9.5));
        p.drawLine(QPointF(6, 15), QPointF(10, 15));
        break;
    case PaymentIcon::voucher:
        p.drawRect(QRectF(4, 10, 16, 10));
        p.drawRect(QRectF(3, 7, 18, 3));
        p.drawLine(QPointF(12, 7), QPointF(12, 20));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The
        // left loop starts at (12, 5.5) and the right one ends there, so the two meet on the
        // middle line.
        p.drawArc(QRectF(7, 3, 5, 5), 0, 270 * 16);
        p.drawArc(QRectF(12, 3, 5, 5), -90 * 16, 270 * 16);
        break;
    case PaymentIcon::split:
        p.drawLine(QPointF(12, 21), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(5, 4));
        p.drawLine(QPointF(12, 12), QPointF(19, 4));
        p.drawLine(QPointF(5, 4), QPointF(5, 8));
        p.drawLine(QPointF(5, 4), QPointF(9, 4));
        p.drawLine(QPointF(19, 4), QPointF(19, 8));
        p.drawLine(QPointF(19, 4), QPointF(15, 4));
        break;
    case PaymentIcon::check:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
        break;
    case PaymentIcon::warning:
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(22, 20.5), QPointF(2, 20.5)}));
        p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
        p.drawLine(QPointF(12, 17.5), QPointF(12, 17.51));
        break;
    }
    return pixmap;
}

QString paymentSheetAmount(double amount)
{
    return NumberFormatter::formatNumber(amount);
}

void paymentSheetRepolish(QWidget* widget)
{
    // Style sheet rules that select on a property are matched when a widget is polished, so a
    // changed property shows only after this round trip.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

PaymentMethodTile::PaymentMethodTile(PaymentIcon icon, const QString& title, const QString& subtitle,
                                     const UnifiedPaymentLayoutSpec& spec, QWidget* parent)
    : QPushButton(parent), m_iconKind(icon), m_spec(spec)
{
    setProperty("paymentTile", true);
    paymentSheetButton(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("paymentTileIcon"));
    m_icon->setFixedSize(spec.tileIconBox, spec.tileIconBox);
    m_icon->setAlignment(Qt::AlignCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setWordWrap(true);
    m_subtitle = new QLabel(subtitle, this);
    m_subtitle->setWordWrap(true);
    // A blank subtitle is hidden so that it takes no height and the title stays centred beside the
    // icon.
    m_subtitle->setVisible(!subtitle.trimmed().isEmpty());
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_chevron = new QLabel(this);
    m_chevron->setFixedSize(20, 20);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // Presses over the labels go to the button itself, so the whole tile is one target.
    for (QWidget* child : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title),
                           static_cast<QWidget*>(m_subtitle), static_cast<QWidget*>(m_chevron)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void PaymentMethodTile::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const bool on = isEnabled();
    m_icon->setPixmap(paymentIconPixmap(m_iconKind, on ? c.primary : c.textDisabled, m_spec.tileIconSize));
    m_icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(QtThemeStyle::css(c.surfaceVariant)));
    m_chevron->setPixmap(GlyphIcon::pixmap(Glyph::chevronRight, c.textSecondary, 20));
    applyTextStyle(m_title, theme.typo().titleSmall.withWeight(700).withColor(on ? c.textPrimary : c.textDisabled));
    applyTextStyle(m_subtitle, theme.typo().bodySmall.withColor(on ? c.textSecondary : c.textDisabled));
    // At most 4 lines on phones, 2 elsewhere.
    const int lines = m_spec.isPhone ? 4 : 2;
    // The limit is measured after applyTextStyle has set the font. With a line spacing of 18, a
    // phone title gets at most 18 * 4 + 2 = 74 pixels; text beyond that is cut off.
    m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * lines + 2);
    m_subtitle->setMaximumHeight(m_subtitle->fontMetrics().lineSpacing() * lines + 2);
}

QSize PaymentMethodTile::sizeHint() const
{
    // QPushButton would measure its own text and icon, which are not set here.
    return layout()->sizeHint();
}

QSize PaymentMethodTile::minimumSizeHint() const
{
    return layout()->minimumSize();
}

int PaymentMethodTile::heightForWidth(int width) const
{
    // Title and subtitle wrap, so a narrower tile needs more height.
    return layout()->heightForWidth(width);
}

void PaymentMethodTile::changeEvent(QEvent* event)
{
    // The labels carry explicit colours and a ready-drawn icon, which do not follow the enabled
    // state by themselves.
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        applyTheme();
}

void PaymentMethodTile::paintEvent(QPaintEvent*)
{
    // The base class is not called, so no native button frame is drawn under the labels.
    const AppColors c = AppThemeData::current().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box behind gives the surface and the rounded corners; a press or hover tints it.
    if (isEnabled() && (isDown() || underMouse())) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        p.fillPath(shape, QColor(c.primary.red(), c.primary.green(), c.primary.blue(), 24));
    }
    // The ring is inset by one pixel because half of its 2 pixel pen falls outside the path and
    // would be clipped at the edge.
    if (hasFocus()) {
        p.setPen(QPen(c.primary, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

}  // namespace brix
