/*
 * Paints the cards and the save button of the product detail dialog by hand and gives the sizes
 * for each device class. Both button classes take their words through setContent(), which stores
 * them and asks for a repaint, and they read the current theme each time they paint. A card may
 * also carry a minus button, a real child widget placed beside the trailing text. Its position and
 * the painted title depend on the same paddings and font, so placeMinus() and paintChoice() have
 * to change together.
 */
#include "features/pos/presentation/table_pos/product_detail_widgets.h"

#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace brix {

QIcon productDetailDeleteIcon(const QColor& color, int size)
{
    // Twice the pixels at a device pixel ratio of 2 keeps the icon sharp on dense screens, while
    // the drawing below still uses coordinates from 0 to size.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, size / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The shape is laid out on a grid of 24: at size 24 one unit is 1, at size 48 it is 2, and the
    // pen grows along with size / 12.
    const double u = size / 24.0;
    painter.drawLine(QPointF(4 * u, 6.5 * u), QPointF(20 * u, 6.5 * u));
    painter.drawLine(QPointF(9.5 * u, 6.5 * u), QPointF(10 * u, 4 * u));
    painter.drawLine(QPointF(10 * u, 4 * u), QPointF(14 * u, 4 * u));
    painter.drawLine(QPointF(14 * u, 4 * u), QPointF(14.5 * u, 6.5 * u));
    // Left open at the top, where the lid line already closes it.
    QPainterPath can;
    can.moveTo(6 * u, 6.5 * u);
    can.lineTo(7.2 * u, 20 * u);
    can.lineTo(16.8 * u, 20 * u);
    can.lineTo(18 * u, 6.5 * u);
    painter.drawPath(can);
    painter.drawLine(QPointF(10 * u, 10 * u), QPointF(10 * u, 16.5 * u));
    painter.drawLine(QPointF(14 * u, 10 * u), QPointF(14 * u, 16.5 * u));
    return QIcon(pixmap);
}

// The height is fixed by the kind of card, and the layout decides only the width.
ProductDetailCard::ProductDetailCard(Kind kind, const ProductDetailLayoutSpec& spec, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind), m_spec(spec)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kind == Kind::Size ? spec.unitCardHeight : spec.choiceCardHeight);
}

void ProductDetailCard::setContent(const QString& title, const QString& secondary, bool highlighted)
{
    // Unchanged content returns early, so rendering the whole dialog again repaints only the cards
    // that differ.
    if (title == m_title && secondary == m_secondary && highlighted == m_highlighted)
        return;
    m_title = title;
    m_secondary = secondary;
    m_highlighted = highlighted;
    setProperty("highlighted", highlighted);
    // The words are only painted, so assistive tools get them from here.
    setAccessibleName(title + QStringLiteral(" ") + secondary);
    if (m_minus)
        m_minus->setVisible(highlighted);
    // The button stands left of the trailing text and has to move when that grows, as from "x9" to
    // "x10".
    placeMinus();
    update();
}

// The card owns the button and the caller connects it; a click on it does not click the card. Add
// it before the first setContent(): it starts hidden, and a later call with the same content
// returns early without showing it.
QToolButton* ProductDetailCard::addMinusButton(const QString& name)
{
    m_minus = new QToolButton(this);
    m_minus->setObjectName(name);
    m_minus->setText(QString::fromUtf8("−"));
    m_minus->setAutoRaise(true);
    m_minus->setFixedSize(24, 24);
    m_minus->setCursor(Qt::PointingHandCursor);
    m_minus->setFocusPolicy(Qt::StrongFocus);
    m_minus->hide();
    return m_minus;
}

void ProductDetailCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The button is placed from the right edge, so each new width moves it.
    placeMinus();
}

void ProductDetailCard::keyPressEvent(QKeyEvent* event)
{
    // Enter acts on the focused card and is consumed here, so it does not travel on to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ProductDetailCard::paintEvent(QPaintEvent*)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = m_highlighted ? 2 : 1.5;
    // A pen is centred on its path, so the box shrinks by half the border, 1 for a border of 2, to
    // keep the stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QColor fill = c.surface;
    // Only choice cards are tinted when chosen; a size card shows it by its border and title.
    if (m_highlighted && m_kind == Kind::Choice)
        fill = QtThemeStyle::over(c.surface, [&] {
            QColor wash = c.primary;
            wash.setAlphaF(0.10f);
            return wash;
        }());
    // Laid over the tint, so a chosen card still reacts to the pointer; pressing doubles the
    // strength of hovering.
    if (underMouse() || isDown()) {
        QColor hover = c.primary;
        hover.setAlphaF(isDown() ? 0.10f : 0.05f);
        fill = QtThemeStyle::over(fill, hover);
    }
    painter.setPen(QPen(m_highlighted ? c.primary : c.border, border));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, m_spec.sectionGap, m_spec.sectionGap);
    if (hasFocus()) {
        QColor ring = c.primary;
        ring.setAlphaF(0.45f);
        painter.setPen(QPen(ring, 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // The focus ring lies 3 pixels inside the card, with a corner radius 2 smaller so that it
        // follows the outer one.
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), m_spec.sectionGap - 2, m_spec.sectionGap - 2);
    }
    if (m_kind == Kind::Size)
        paintSize(painter, theme, c);
    else
        paintChoice(painter, theme, c);
}

void ProductDetailCard::paintSize(QPainter& painter, const AppThemeData& theme, const AppColors& c)
{
    const QFont titleFont =
        QtThemeStyle::font(theme.typo().titleSmall.withSize(m_spec.unitNameSize).withWeight(m_highlighted ? 700 : 600));
    const QFont priceFont = QtThemeStyle::font(theme.typo().bodySmall.withSize(m_spec.unitPriceSize));
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics priceMetrics(priceFont);
    const int padding = 12;
    const int width = this->width() - 2 * padding;
    // Title, a gap of 4 and price are centred as one block: text heights of 18 and 15 make 37,
    // which in a card 66 high starts at 14.
    const int block = titleMetrics.height() + 4 + priceMetrics.height();
    const int top = (height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen(m_highlighted ? c.primary : c.textPrimary);
    painter.drawText(QRect(padding, top, width, titleMetrics.height()), Qt::AlignCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, width));
    painter.setFont(priceFont);
    painter.setPen(c.textSecondary);
    painter.drawText(QRect(padding, top + titleMetrics.height() + 4, width, priceMetrics.height()), Qt::AlignCenter,
                     priceMetrics.elidedText(m_secondary, Qt::ElideRight, width));
}

void ProductDetailCard::paintChoice(QPainter& painter, const AppThemeData& theme, const AppColors& c)
{
    // The same paddings as in placeMinus().
    const int padding = m_spec.device == PosDeviceType::desktop ? 14 : 10;
    int left = padding;
    if (m_highlighted) {
        const int check = m_spec.device == PosDeviceType::desktop ? 20 : 18;
        const QRectF circle(left, (height() - check) / 2.0, check, check);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.primary);
        painter.drawEllipse(circle);
        painter.setPen(QPen(c.onPrimary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The tick is drawn on a grid of 20, so the circle of 18 scales it by 0.9.
        const double u = check / 20.0;
        painter.drawPolyline(QPolygonF{{circle.left() + 5.5 * u, circle.top() + 10 * u},
                                       {circle.left() + 8.5 * u, circle.top() + 13 * u},
                                       {circle.left() + 14.5 * u, circle.top() + 7 * u}});
        // Moves the title past the circle: to 14 + 20 + 8 = 42 on desktop, to 10 + 18 + 8 = 36
        // elsewhere.
        left += check + 8;
    }
    // The weight stays at 600 whether the card is chosen or not, because placeMinus() measures the
    // text with this font.
    const QFont trailingFont = QtThemeStyle::font(theme.typo().bodyMedium.withSize(m_spec.bodySize).withWeight(600));
    const QFontMetrics trailingMetrics(trailingFont);
    const int trailingWidth = trailingMetrics.horizontalAdvance(m_secondary);
    const int trailingLeft = width() - padding - trailingWidth;
    painter.setFont(trailingFont);
    painter.setPen(m_highlighted ? c.primary : c.textSecondary);
    painter.drawText(QRect(trailingLeft, 0, trailingWidth, height()), Qt::AlignRight | Qt::AlignVCenter, m_secondary);

    // The title ends 8 pixels before whatever comes next, the minus button while it is visible,
    // else the trailing text.
    const int right = (m_minus && m_minus->isVisible() ? m_minus->x() : trailingLeft) - 8;
    const QFont titleFont =
        QtThemeStyle::font(theme.typo().bodyMedium.withSize(m_spec.bodySize).withWeight(m_highlighted ? 700 : 400));
    painter.setFont(titleFont);
    painter.setPen(c.textPrimary);
    // At least 10 wide, so that a long trailing text on a narrow card cannot turn the rectangle
    // inside out.
    const QRect titleRect(left, 4, std::max(10, right - left), height() - 8);
    // Up to two lines, the second elided.
    const QFontMetrics metrics(titleFont);
    QString text = m_title;
    if (metrics.horizontalAdvance(text) > titleRect.width()) {
        const QRect bound = metrics.boundingRect(titleRect, Qt::TextWordWrap, text);
        if (bound.height() > 2 * metrics.lineSpacing()) {
            int cut = text.size();
            // Measured with the ellipsis included, as adding it afterwards could push the text
            // onto a third line. The loop stops at one character even if that does not fit.
            while (cut > 1 && metrics.boundingRect(titleRect, Qt::TextWordWrap, text.left(cut) + QStringLiteral("…"))
                                      .height() > 2 * metrics.lineSpacing())
                --cut;
            text = text.left(cut).trimmed() + QStringLiteral("…");
        }
    }
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

// Repeats the measurements of paintChoice(). On a desktop card 200 wide with a trailing text of
// 16, the button of 24 goes to 200 - 14 - 16 - 6 - 24 = 140, and the title then ends at 132.
void ProductDetailCard::placeMinus()
{
    if (!m_minus)
        return;
    const int padding = m_spec.device == PosDeviceType::desktop ? 14 : 10;
    const QFont trailingFont =
        QtThemeStyle::font(AppThemeData::current().typo().bodyMedium.withSize(m_spec.bodySize).withWeight(600));
    const int trailingWidth = QFontMetrics(trailingFont).horizontalAdvance(m_secondary);
    m_minus->move(width() - padding - trailingWidth - 6 - m_minus->width(), (height() - m_minus->height()) / 2);
}

ProductDetailActionButton::ProductDetailActionButton(const ProductDetailLayoutSpec& spec, QWidget* parent)
    : QAbstractButton(parent), m_spec(spec)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(spec.actionButtonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProductDetailActionButton::setContent(const QString& label, const QString& strike, const QString& price)
{
    m_label = label;
    m_strike = strike;
    m_price = price;
    // paintEvent() draws the stored parts and not this text, which names the button for assistive
    // tools; the struck price is left out of it.
    setText(label + QStringLiteral(" ") + price);
    update();
}

void ProductDetailActionButton::keyPressEvent(QKeyEvent* event)
{
    // As on the cards, Enter presses the focused button and goes no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ProductDetailActionButton::paintEvent(QPaintEvent*)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = c.primary;
    // The layer takes the text colour, since the button is already filled with the primary one.
    if (isDown() || underMouse())
        fill = QtThemeStyle::over(fill, [&] {
            QColor layer = c.onPrimary;
            layer.setAlphaF(isDown() ? 0.16f : 0.08f);
            return layer;
        }());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), m_spec.sectionGap, m_spec.sectionGap);
    if (hasFocus()) {
        painter.setPen(QPen(c.onPrimary, 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), m_spec.sectionGap - 2, m_spec.sectionGap - 2);
    }
    const int padding = m_spec.actionButtonPaddingH;
    const QFont priceFont =
        QtThemeStyle::font(theme.typo().titleMedium.withSize(m_spec.actionButtonPriceSize).withWeight(800));
    const QFont strikeFontBase = QtThemeStyle::font(theme.typo().bodySmall.withSize(m_spec.actionButtonStrikePriceSize));
    QFont strikeFont = strikeFontBase;
    strikeFont.setStrikeOut(true);
    const QFontMetrics priceMetrics(priceFont);
    const QFontMetrics strikeMetrics(strikeFont);
    // Both prices share one column as wide as the wider of them, so their right edges line up and
    // the label knows where to stop.
    const int pricesWidth =
        std::max(priceMetrics.horizontalAdvance(m_price), m_strike.isEmpty() ? 0 : strikeMetrics.horizontalAdvance(m_strike));
    const int right = width() - padding;
    painter.setPen(c.onPrimary);
    if (m_strike.isEmpty()) {
        painter.setFont(priceFont);
        painter.drawText(QRect(right - pricesWidth, 0, pricesWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                         m_price);
    } else {
        // The struck total stands above the price, and the two are centred as one block.
        const int block = strikeMetrics.height() + priceMetrics.height();
        const int top = (height() - block) / 2;
        painter.setFont(strikeFont);
        QColor muted = c.onPrimary;
        muted.setAlphaF(0.75f);
        painter.setPen(muted);
        painter.drawText(QRect(right - pricesWidth, top, pricesWidth, strikeMetrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, m_strike);
        // Back to the full colour for the price, and for the label drawn after it.
        painter.setPen(c.onPrimary);
        painter.setFont(priceFont);
        painter.drawText(QRect(right - pricesWidth, top + strikeMetrics.height(), pricesWidth, priceMetrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, m_price);
    }
    const QFont labelFont =
        QtThemeStyle::font(theme.typo().labelLarge.withSize(m_spec.actionButtonFontSize).withWeight(700));
    painter.setFont(labelFont);
    // The label gets what the prices leave: at a width of 300 with padding 14 and prices 80 wide,
    // that is 286 - 80 - 10 - 14 = 182. A longer label is elided.
    const int labelWidth = std::max(10, right - pricesWidth - 10 - padding);
    painter.drawText(QRect(padding, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(labelFont).elidedText(m_label, Qt::ElideRight, labelWidth));
}

// Reads the theme once, when the label is made, unlike the painted buttons, which read it at each
// paint. The label belongs to the given parent.
QLabel* productDetailSectionTitle(const QString& text, const ProductDetailLayoutSpec& spec, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    auto* label = new QLabel(text, parent);
    applyTextStyle(label, theme.typo().titleMedium.withSize(spec.sectionTitleSize).withWeight(800).withColor(theme.colors().textPrimary));
    return label;
}


ProductDetailLayoutSpec ProductDetailLayoutSpec::of(PosDeviceType device, int windowWidth)
{
    ProductDetailLayoutSpec spec;
    spec.device = device;
    // Desktop keeps the default values of the struct, so its sizes are changed there; everything
    // below concerns tablets and phones only.
    if (device == PosDeviceType::desktop)
        return spec;
    const bool tablet = device == PosDeviceType::tablet;
    // A tablet sheet stops at 640, while on a phone the window's own width is the limit.
    spec.dialogMaxWidth = tablet ? 640 : windowWidth;
    spec.dialogMaxHeightFactor = tablet ? 0.9 : 0.96;
    spec.dialogInsetH = tablet ? 16 : 10;
    spec.dialogInsetV = tablet ? 14 : 10;
    spec.contentPaddingH = tablet ? 18 : 16;
    spec.contentPaddingTop = 16;
    spec.contentPaddingBottom = 16;
    spec.gap = 8;
    spec.sectionGap = 12;
    spec.unitColumns = 2;
    spec.unitCardHeight = tablet ? 66 : 64;
    spec.choiceCardHeight = tablet ? 50 : 48;
    spec.noteMinLines = 3;
    spec.qtyButtonSize = 40;
    spec.qtyBoxWidth = tablet ? 68 : 64;
    spec.actionButtonHeight = tablet ? 46 : 44;
    spec.productTitleSize = 18;
    spec.sectionTitleSize = 15;
    spec.productPriceSize = 13;
    spec.unitNameSize = 14;
    spec.unitPriceSize = 12;
    spec.bodySize = 13;
    spec.qtyDisplaySize = tablet ? 17 : 16;
    spec.actionButtonFontSize = 14;
    spec.actionButtonPriceSize = tablet ? 16 : 15;
    spec.actionButtonStrikePriceSize = tablet ? 11 : 10;
    spec.actionButtonPaddingH = tablet ? 16 : 14;
    spec.sheetInitialFactor = tablet ? 0.82 : 0.92;
    return spec;
}

}  // namespace brix
