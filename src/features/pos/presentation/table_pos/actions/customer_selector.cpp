/*
 * Shows the order's customer as a rounded button row that is painted by hand. setCustomer turns
 * the customer into the button's text, and sizeHint and paintEvent read that text back, so no
 * customer is stored here. Hover is a flag set by the enter and leave events, while press and
 * focus come from the button's own state. A pick is reported through the inherited click.
 */
#include "features/pos/presentation/table_pos/actions/customer_selector.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace brix {

QString tablePosCustomerSelectorText(const std::optional<PosCustomer>& customer)
{
    return customer ? customer->displayName() : QString::fromUtf8("Khách lẻ");
}

namespace {

constexpr int kIconSize = 20;
constexpr int kPadding = 14;
constexpr int kGap = 10;

}  // namespace

PhoneCustomerSelector::PhoneCustomerSelector(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("orderSummaryCustomerRow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Takes the free width, while the height stays at the 48 pixels of sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Gives the row its "Khách lẻ" text and accessible name before an owner sets a customer.
    setCustomer(std::nullopt);
}

void PhoneCustomerSelector::setCustomer(const std::optional<PosCustomer>& customer)
{
    const QString name = tablePosCustomerSelectorText(customer);
    setText(name);
    setAccessibleName(name);
    // A phone number of spaces only counts as none, so the tooltip does not end in a bare dot.
    const QString phone = customer ? customer->customerPhone.trimmed() : QString();
    setToolTip(phone.isEmpty() ? name : name + QStringLiteral(" · ") + phone);
    update();
}

QSize PhoneCustomerSelector::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Padding, two icons, two gaps and the name: a name 100 pixels wide gives 28 + 40 + 20 + 100 =
    // 188.
    return {kPadding * 2 + kIconSize * 2 + kGap * 2 + metrics.horizontalAdvance(text()), kHeight};
}

QSize PhoneCustomerSelector::minimumSizeHint() const
{
    // Leaves the name out, 88 pixels in all, so a layout may squeeze the row and the name is
    // elided.
    return {kPadding * 2 + kIconSize * 2 + kGap * 2, kHeight};
}

void PhoneCustomerSelector::paintEvent(QPaintEvent*)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The inset of 1 leaves room for the 2-pixel focus pen, half of which falls outside the frame.
    // A height of 48 gives a frame of 46 and a radius of 23.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = frame.height() / 2;
    QColor fill = c.primaryContainer;
    // Pressed wins over hovered, so a row under the pointer still darkens further when pushed.
    if (isDown() || m_hovered)
        fill = fill.darker(isDown() ? 110 : 104);
    painter.setBrush(fill);
    painter.setPen(hasFocus() ? QPen(c.primary, 2) : QPen(c.border, 1));
    painter.drawRoundedRect(frame, radius, radius);

    const int middle = height() / 2;
    const QRectF person(kPadding, middle - kIconSize / 2.0, kIconSize, kIconSize);
    GlyphIcon::paint(painter, Glyph::people, c.primary, person);
    const QRectF edit(width() - kPadding - kIconSize, middle - kIconSize / 2.0, kIconSize, kIconSize);
    GlyphIcon::paint(painter, Glyph::edit, c.onPrimaryContainer, edit.adjusted(2, 2, -2, -2));

    // At a width of 300 the person ends at 34 and the edit mark starts at 266, so the name gets
    // 212 pixels from 44 to 256.
    const QRect nameBox(int(person.right()) + kGap, 0, int(edit.left()) - kGap - int(person.right()) - kGap, height());
    QFont nameFont = QtThemeStyle::font(theme.typo().titleSmall.withWeight(600), QApplication::font());
    painter.setFont(nameFont);
    painter.setPen(c.primary);
    const QString shown = QFontMetrics(nameFont).elidedText(text(), Qt::ElideRight, nameBox.width());
    painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

void PhoneCustomerSelector::keyPressEvent(QKeyEvent* event)
{
    // Enter picks as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returning here keeps the key from also reaching the base handler.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PhoneCustomerSelector::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PhoneCustomerSelector::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace brix
