/*
 * Draws the building blocks of the printer pages: a section label, a rounded card that stacks rows
 * with dividers, and a row that can be chosen and may carry an edit button. The card paints only
 * its background and border, and the rows paint themselves on top of it. In a choice row the text
 * area from textRect() feeds both heightForWidth() and paintEvent(), so the height asked for and
 * the text drawn agree only while the two measure alike. Colours are mostly read from the current
 * theme at paint time.
 */
#include "features/settings/presentation/printers/receipt_printer_widgets.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/settings_page_header.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

namespace {

// Serves both as the gap between the parts of a row and as the space above and below its text.
constexpr int kRowPadding = 12;
constexpr int kMarkSize = 22;
constexpr int kEditSize = 36;

// A printer: the body, the paper on top and the tray below.
void paintPrinterGlyph(QPainter& p, const QColor& color, const QRectF& box)
{
    // The glyph is laid out on a 24 by 24 grid and u is one grid step in pixels: a 24 px box gives
    // u = 1 and a 1.8 px line, a 48 px box gives 2 and 3.6 px.
    const double u = box.width() / 24.0;
    p.save();
    p.setPen(QPen(color, 1.8 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(box.left() + 7 * u, box.top() + 3 * u, 10 * u, 5 * u));
    p.drawRoundedRect(QRectF(box.left() + 3 * u, box.top() + 8 * u, 18 * u, 9 * u), 2 * u, 2 * u);
    p.drawRect(QRectF(box.left() + 7 * u, box.top() + 14 * u, 10 * u, 7 * u));
    p.restore();
}

}  // namespace

PrinterSectionLabel::PrinterSectionLabel(const QString& name, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
    setWordWrap(true);
    setContentsMargins(16, 8, 16, 4);
    applyTheme();
    // With the label as context object the connection ends when the label is destroyed.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyTheme(); });
}

void PrinterSectionLabel::setSectionText(const QString& text)
{
    // The upper-case form is what gets stored, so text() returns that and not the string passed
    // in.
    setText(text.toUpper());
}

void PrinterSectionLabel::applyTheme()
{
    QFont f = QtThemeStyle::font(AppThemeData::current().typo().labelLarge, font());
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setStyleSheet(QStringLiteral("color: %1;").arg(QtThemeStyle::css(SettingsColors::current().textSecondary)));
}

PrinterCard::PrinterCard(const QString& name, QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(name);
    // Room for the rounded corners: rows paint their own background.
    m_layout->setContentsMargins(1, 6, 1, 6);
    m_layout->setSpacing(0);
}

void PrinterCard::addRow(QWidget* row)
{
    // The divider goes in front of a row, and not before the first, so none trails at the end.
    // Three rows give five layout items, which is why m_rows is counted separately.
    if (m_rows > 0)
        m_layout->addWidget(new SettingsDivider(this));
    m_layout->addWidget(row);
    ++m_rows;
}

void PrinterCard::clearRows()
{
    // takeAt() hands over the layout item but leaves its widget alone, so both are deleted here,
    // dividers included. The rows go at once, so do not call this from a handler of a row's own
    // signal.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_rows = 0;
}

void PrinterCard::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors.border, 1));
    p.setBrush(colors.card);
    // The half pixel inset centres the 1 px border on whole pixels and keeps it inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

PrinterChoiceRow::PrinterChoiceRow(const QString& name, bool withPrinterIcon, bool withEdit, QWidget* parent)
    : QAbstractButton(parent), m_withIcon(withPrinterIcon)
{
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without an edit button m_edit stays null, which is what the other methods test. The button
    // is a child widget that takes its own clicks, so editing emits editClicked() without choosing
    // the row.
    if (withEdit) {
        m_edit = new QToolButton(this);
        m_edit->setObjectName(name + QStringLiteral("Edit"));
        m_edit->setAutoRaise(true);
        m_edit->setCursor(Qt::PointingHandCursor);
        m_edit->setFocusPolicy(Qt::StrongFocus);
        m_edit->setFixedSize(kEditSize, kEditSize);
        m_edit->setIconSize(QSize(20, 20));
        connect(m_edit, &QToolButton::clicked, this, &PrinterChoiceRow::editClicked);
    }
}

// Keeps the title as the button's own text(). The arrow icon is rendered here in the theme's
// colour of the moment, so a new theme reaches it with the next call.
void PrinterChoiceRow::setTexts(const QString& title, const QString& subtitle, const QString& editTooltip)
{
    setText(title);
    m_subtitle = subtitle;
    if (m_edit) {
        m_edit->setToolTip(editTooltip);
        m_edit->setIcon(GlyphIcon::icon(Glyph::chevronRight, SettingsColors::current().textSecondary, 20));
    }
    updateGeometry();
    update();
}

void PrinterChoiceRow::setChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

// Gives only the left edge and the width of the text; the height is left at 0. For a 320 px row
// with icon and edit button, left is 16 + 22 + 12 + 24 + 12 = 86, right is 48, and 186 px remain.
// The floor of 40 keeps the wrapping width positive in very narrow rows.
QRect PrinterChoiceRow::textRect(int width) const
{
    int left = 16 + kMarkSize + kRowPadding;
    if (m_withIcon)
        left += 24 + kRowPadding;
    const int right = m_edit ? kEditSize + 12 : 16;
    return QRect(left, 0, std::max(40, width - left - right), 0);
}

int PrinterChoiceRow::heightForWidth(int width) const
{
    const AppTypography typo = AppThemeData::current().typo();
    const QFontMetrics title(QtThemeStyle::font(typo.bodyLarge, font()));
    const QFontMetrics sub(QtThemeStyle::font(typo.bodySmall, font()));
    const int w = textRect(width).width();
    // The 1000 px height is just ample room for wrapping. A 20 px title over a 16 px subtitle
    // needs 20 + 2 + 16 + 24 = 62 px; the title alone needs 44 and is raised to 56. Subtitles may
    // break anywhere, so a long string without spaces still wraps.
    const int textHeight = title.boundingRect(QRect(0, 0, w, 1000), Qt::TextWordWrap, text()).height()
                           + (m_subtitle.isEmpty() ? 0 : 2 + sub.boundingRect(QRect(0, 0, w, 1000), Qt::TextWrapAnywhere,
                                                                              m_subtitle).height());
    return std::max(56, textHeight + 2 * kRowPadding);
}

QSize PrinterChoiceRow::sizeHint() const
{
    return {320, heightForWidth(std::max(width(), 320))};
}

QSize PrinterChoiceRow::minimumSizeHint() const
{
    return {200, 56};
}

void PrinterChoiceRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // Stays 8 px from the right edge and vertically centred; textRect() reserves 12 px beyond the
    // button's width, which leaves a 4 px gap to the text.
    if (m_edit)
        m_edit->move(width() - kEditSize - 8, (height() - kEditSize) / 2);
}

// Call this before drawing a row's content, since the pressed tint fills the whole row. The focus
// bar comes second so that it stays visible while the row is pressed.
void paintPrinterRowState(QPainter& painter, const QAbstractButton& row)
{
    const SettingsColors colors = SettingsColors::current();
    if (row.isDown())
        painter.fillRect(row.rect(), colors.selectedCard);
    if (row.hasFocus())
        painter.fillRect(QRect(0, 0, 3, row.height()), colors.primary);
}

void PrinterChoiceRow::paintEvent(QPaintEvent*)
{
    const SettingsColors colors = SettingsColors::current();
    const AppTypography typo = AppThemeData::current().typo();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintPrinterRowState(p, *this);
    const QRectF mark(16, height() / 2.0 - kMarkSize / 2.0, kMarkSize, kMarkSize);
    if (m_chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors.primary);
        p.drawEllipse(mark);
        GlyphIcon::paint(p, Glyph::check, colors.onPrimary, mark.adjusted(4, 4, -4, -4));
    } else {
        p.setPen(QPen(colors.textSecondary, 1.6));
        p.setBrush(Qt::NoBrush);
        // The inset of 1 px leaves room for half of the 1.6 px pen, so the empty circle keeps
        // within the mark's box.
        p.drawEllipse(mark.adjusted(1, 1, -1, -1));
    }
    // The icon starts at 38 + 12 = 50 and ends at 74, 12 px before the text at 86; textRect() adds
    // up the same figures.
    if (m_withIcon)
        paintPrinterGlyph(p, colors.textSecondary,
                          QRectF(mark.right() + kRowPadding, height() / 2.0 - 12, 24, 24));
    const QRect area = textRect(width());
    const QFont titleFont = QtThemeStyle::font(typo.bodyLarge, font());
    const QFont subFont = QtThemeStyle::font(typo.bodySmall, font());
    // Measures with the same fonts, width and wrap flags as heightForWidth(). Change both
    // together, or text gets cut off or sits off centre.
    const QRect titleBox = QFontMetrics(titleFont).boundingRect(QRect(0, 0, area.width(), 1000), Qt::TextWordWrap, text());
    const QRect subBox = m_subtitle.isEmpty() ? QRect()
                                              : QFontMetrics(subFont).boundingRect(QRect(0, 0, area.width(), 1000),
                                                                                   Qt::TextWrapAnywhere, m_subtitle);
    const int total = titleBox.height() + (m_subtitle.isEmpty() ? 0 : 2 + subBox.height());
    int y = (height() - total) / 2;
    p.setFont(titleFont);
    p.setPen(colors.text);
    p.drawText(QRect(area.left(), y, area.width(), titleBox.height()), Qt::TextWordWrap | Qt::AlignLeft, text());
    if (!m_subtitle.isEmpty()) {
        y += titleBox.height() + 2;
        p.setFont(subFont);
        p.setPen(colors.textSecondary);
        p.drawText(QRect(area.left(), y, area.width(), subBox.height()), Qt::TextWrapAnywhere | Qt::AlignLeft,
                   m_subtitle);
    }
}

void PrinterChoiceRow::keyPressEvent(QKeyEvent* event)
{
    // The base class covers Space; Enter and Return are turned into a click here so that they
    // choose the row too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace brix
