/*
 * Gives the selling dialogs their common window: frameless, laid over the whole host window, which
 * it dims, with the content on a rounded card in the middle. placeCard() is the centre of it: it
 * works out the card's size from the layout and the set limits, and turns the space around it into
 * contents margins, so the layout fills just the card. The card's size setters, showing, resizing
 * and layout requests all lead there, while coverHost() keeps the window over its host. Beside the
 * frame stand helpers for headers, dividers, scroll areas and warnings, and a dialog for typing
 * one value, built on the frame.
 */
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kSellingClose = TextPair::same("Đóng");
constexpr TextPair kSellingCancel = TextPair::same("Hủy");
constexpr TextPair kSellingApply = TextPair::same("Áp dụng");

}  // namespace

// The top-level window around the parent, so a dialog opened from a nested widget still covers the
// whole window. Null without a parent, which the callers here handle.
QWidget* sellingDialogHost(QWidget* parent)
{
    return parent ? parent->window() : nullptr;
}

PosDeviceType sellingDialogDevice(QWidget* parent)
{
    const QWidget* host = sellingDialogHost(parent);
    return host ? PosViewport::of(host) : PosDeviceType::desktop;
}

// Without a parent a fixed desktop size stands in, so callers can work out card sizes without a
// null check.
QSize sellingDialogHostSize(QWidget* parent)
{
    const QWidget* host = sellingDialogHost(parent);
    return host ? host->size() : QSize(1366, 800);
}

// ---------------------------------------------------------------- frame

SellingDialogFrame::SellingDialogFrame(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_host(sellingDialogHost(parent)),
      m_cardFill(AppThemeData::current().colors().surface)
{
    // Lets the host show through the half-transparent layer that paintEvent() draws.
    setAttribute(Qt::WA_TranslucentBackground);
    // The host's moves and resizes reach eventFilter() through this.
    if (m_host)
        m_host->installEventFilter(this);
    coverHost();
}

void SellingDialogFrame::setCardWidth(int width)
{
    m_cardWidth = width;
    placeCard();
}

void SellingDialogFrame::setCardMaximumHeight(int height)
{
    m_cardMaximumHeight = height;
    placeCard();
}

void SellingDialogFrame::setCardFixedHeight(int height)
{
    m_cardFixedHeight = height;
    placeCard();
}

// Takes the look of the card; the window itself stays transparent. The object name is read here
// for the selector, so it must be set before: after a later rename the rule would no longer match.
void SellingDialogFrame::setCardLook(const QColor& fill, int radius)
{
    m_cardFill = fill;
    m_cardRadius = radius;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("sellingDialog"));
    // The application's dialog fill would cover the dimmed window: only the card is filled.
    setStyleSheet(QStringLiteral("QDialog#%1 { background: transparent; }").arg(objectName()));
    update();
}

void SellingDialogFrame::setVisible(bool visible)
{
    if (visible) {
        // The window follows its host, not its content: the content sizes the card only.
        if (layout())
            layout()->setSizeConstraint(QLayout::SetNoConstraint);
        // The order matters: the window takes the host's size first, polishing then applies the
        // styles that the size hints depend on, and only then can placeCard() measure the content
        // and centre it.
        coverHost();
        ensurePolished();
        placeCard();
    }
    if (visible) {
        // Scrolling bodies lie on the card: their square viewports would hide its round corners.
        for (QAbstractScrollArea* area : findChildren<QAbstractScrollArea*>())
            if (qobject_cast<QScrollArea*>(area))
                area->viewport()->setAutoFillBackground(false);
    }
    QDialog::setVisible(visible);
    // Only now do the scroll areas have the sizes they are shown with.
    if (visible)
        refreshScrollBars();
}

void SellingDialogFrame::refreshScrollBars()
{
    // The card was laid out while hidden: a scroll area decided on its bars before its content
    // took its final size, and keeps a bar it no longer needs until it is resized again.
    for (QAbstractScrollArea* area : findChildren<QAbstractScrollArea*>()) {
        // Old and new size are equal, because only the recalculation is wanted. The event is sent,
        // not posted, so the bars are settled on return and the event can live on the stack.
        QResizeEvent resize(area->size(), area->size());
        QCoreApplication::sendEvent(area, &resize);
    }
}

void SellingDialogFrame::coverHost()
{
    if (!m_host)
        return;
    // A minimum left from the content could keep the window larger than its host, so it is cleared
    // before the geometry is set.
    setMinimumSize(0, 0);
    setGeometry(QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size()));
}

// Computes the card's rectangle and makes the layout fill it. For a host of 1366 x 800, a card 480
// wide and content 400 high, the side margins are (1366 - 480) / 2 = 443 and those above and below
// are 200.
void SellingDialogFrame::placeCard()
{
    // Without a window to cover, the dialog is the card alone.
    const QSize area = m_host ? size() : QSize(m_cardWidth, QWIDGETSIZE_MAX);
    const int width = std::clamp(m_cardWidth, 0, area.width());
    int height = 0;
    // A fixed height wins over the content. Otherwise the layout is asked, not the dialog, whose
    // own hint would include the margins set below; wrapped text needs the height for this very
    // width.
    if (m_cardFixedHeight) {
        height = *m_cardFixedHeight;
    } else if (QLayout* content = layout()) {
        height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    }
    // Applies to a fixed height too: the card never grows past its maximum or the window, and
    // taller content has to scroll.
    height = std::clamp(height, 0, std::min(m_cardMaximumHeight, area.height()));
    // The window takes the card's size here. The resize leads back through resizeEvent(), where
    // the same size comes out again, so it ends there.
    if (!m_host) {
        setContentsMargins(0, 0, 0, 0);
        resize(width, height);
        if (layout())
            layout()->activate();
        update();
        return;
    }
    const int left = (area.width() - width) / 2;
    const int top = (area.height() - height) / 2;
    // Right and bottom are what remains, not a copy of left and top, so an odd pixel is not lost:
    // in a window 1365 wide, a 480 card gets 442 on the left and 443 on the right.
    setContentsMargins(left, top, area.width() - width - left, area.height() - height - top);
    // The content takes the card's place now, not a frame later.
    if (layout())
        layout()->activate();
    // While hidden this can wait, as setVisible() does it after showing.
    if (isVisible())
        refreshScrollBars();
    update();
}

// The base class handles the event first, so the layout is up to date when the card is measured.
// This is how a label that appears later, such as an error text, makes the card grow.
bool SellingDialogFrame::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // The content asked for another size: the card follows it.
    if (event->type() == QEvent::LayoutRequest)
        placeCard();
    return handled;
}

bool SellingDialogFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden dialog need not follow, because setVisible() covers the host again. The event is
    // only watched and still reaches the host.
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Move) && isVisible())
        coverHost();
    return QDialog::eventFilter(watched, event);
}

void SellingDialogFrame::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeCard();
}

// A press beside the card closes the dialog as rejected, like Esc. Presses on the card that a
// child leaves unhandled also arrive here and must not close it, hence the test.
void SellingDialogFrame::mousePressEvent(QMouseEvent* event)
{
    if (!cardRect().contains(event->position().toPoint())) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

// The dim layer goes over the whole window first and the card on top. The card uses the same
// cardRect() that mousePressEvent() tests, so what looks like the card also reacts as the card.
void SellingDialogFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = AppThemeData::current().colorScheme().scrim;
    scrim.setAlphaF(0.3f);
    painter.fillRect(rect(), scrim);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_cardFill);
    painter.drawRoundedRect(cardRect(), m_cardRadius, m_cardRadius);
}

// A frame paints its card itself and only takes the values. Another dialog gets a style sheet with
// its object name in the selector, so the name must be set before in both cases.
void styleSellingDialog(QDialog* dialog, int radius)
{
    const AppColors c = AppThemeData::current().colors();
    if (auto* frame = qobject_cast<SellingDialogFrame*>(dialog)) {
        frame->setCardLook(c.surface, radius);
        return;
    }
    dialog->setStyleSheet(QStringLiteral("QDialog#%1 { background: %2; border-radius: %3px; }")
                              .arg(dialog->objectName(), QtThemeStyle::css(c.surface))
                              .arg(radius));
}

// Builds the row but does not place it: the caller adds header.row to its own layout. The widgets
// belong to the dialog through the row, including trailing, which gets the row as its new parent.
SellingDialogHeader buildSellingDialogHeader(QDialog* dialog, const QString& namePrefix, const QString& title,
                                             int height, QWidget* trailing)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    SellingDialogHeader header;
    header.row = new QWidget(dialog);
    header.row->setObjectName(namePrefix + QStringLiteral("Header"));
    header.row->setFixedHeight(height);
    auto* layout = new QHBoxLayout(header.row);
    layout->setContentsMargins(4, 0, 8, 0);
    layout->setSpacing(4);
    header.close = new QPushButton(header.row);
    header.close->setObjectName(namePrefix + QStringLiteral("Close"));
    header.close->setProperty("variant", QStringLiteral("text"));
    header.close->setIcon(GlyphIcon::icon(Glyph::close, c.textSecondary, 22));
    header.close->setIconSize(QSize(22, 22));
    header.close->setFixedSize(44, 44);
    header.close->setToolTip(AppLocalizations::of().text(kSellingClose));
    header.close->setCursor(Qt::PointingHandCursor);
    // Reached by Tab but not focused by a click, so a click does not take the focus from a field.
    header.close->setFocusPolicy(Qt::TabFocus);
    QObject::connect(header.close, &QPushButton::clicked, dialog, &QDialog::reject);
    header.title = new QLabel(title, header.row);
    header.title->setObjectName(namePrefix + QStringLiteral("Title"));
    header.title->setAlignment(Qt::AlignCenter);
    applyTextStyle(header.title, theme.typo().titleMedium.withWeight(700).withColor(c.textPrimary));
    layout->addWidget(header.close);
    layout->addWidget(header.title, 1);
    // The right side takes at least the 44 pixels of the close button on the left, with a widget
    // or as empty space, so the title stays about centred. A wider trailing widget shifts it to
    // the left.
    if (trailing) {
        trailing->setParent(header.row);
        trailing->setMinimumWidth(44);
        layout->addWidget(trailing);
    } else {
        layout->addSpacing(44);
    }
    return header;
}

QFrame* sellingDialogDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(QtThemeStyle::css(AppThemeData::current().colors().divider)));
    return line;
}

// Sets the scroll area's minimum height so that short content shows without scrolling. With a
// limit of 500, a hint of 300 gives 324 and a hint of 600 gives 500; a negative limit gives 0.
void fitSellingDialogScroll(QScrollArea* scroll, QWidget* body, int maxHeight)
{
    body->adjustSize();
    // A little slack: the hint is read before the body has its final width.
    scroll->setMinimumHeight(std::max(0, std::min(body->sizeHint().height() + 24, maxHeight)));
}

void showSellingDialogWarning(QWidget* host, const QString& text)
{
    const AppColors c = AppThemeData::current().colors();
    SnackBar* bar = SnackBar::show(host, text, c.warning, c.onWarning);
    // One name for the message, whichever dialog raised it.
    bar->setObjectName(QStringLiteral("sellingDialogMessage"));
}

// ---------------------------------------------------------------- custom entry

TablePosCustomEntryDialog::TablePosCustomEntryDialog(const QString& title, const QString& label,
                                                     const QString& suffix, const QString& initialText,
                                                     TablePosEntryKind kind, QWidget* parent)
    : SellingDialogFrame(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("tablePosCustomEntry"));
    setWindowTitle(title);
    setModal(true);
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    styleSellingDialog(this, 16);
    setCardWidth(360);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 16);
    root->setSpacing(8);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("customEntryTitle"));
    titleLabel->setWordWrap(true);
    applyTextStyle(titleLabel, theme.typo().titleMedium.withWeight(700).withColor(c.textPrimary));
    root->addWidget(titleLabel);

    auto* fieldLabel = new QLabel(label, this);
    applyTextStyle(fieldLabel, theme.typo().bodySmall.withColor(c.textSecondary));
    root->addWidget(fieldLabel);
    auto* fieldRow = new QHBoxLayout();
    fieldRow->setSpacing(8);
    m_field = new QLineEdit(initialText, this);
    m_field->setObjectName(QStringLiteral("customEntryField"));
    // Only a hint for on-screen keyboards; other text can still be typed, and apply() checks it.
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setMinimumHeight(40);
    fieldRow->addWidget(m_field, 1);
    if (!suffix.isEmpty()) {
        auto* suffixLabel = new QLabel(suffix, this);
        suffixLabel->setObjectName(QStringLiteral("customEntrySuffix"));
        applyTextStyle(suffixLabel, theme.typo().bodyLarge.withColor(c.textSecondary));
        fieldRow->addWidget(suffixLabel);
    }
    root->addLayout(fieldRow);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("customEntryError"));
    m_error->setWordWrap(true);
    applyTextStyle(m_error, theme.typo().bodySmall.withColor(c.error));
    // Hidden, the label takes no space; apply() shows it when the input is refused.
    m_error->hide();
    root->addWidget(m_error);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::of().text(kSellingCancel), this);
    cancel->setObjectName(QStringLiteral("customEntryCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    // Auto-default is off on both buttons because Enter in the field travels on to the dialog
    // after returnPressed, and QDialog would then click an auto-default button, possibly this one.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* applyButton = new QPushButton(AppLocalizations::of().text(kSellingApply), this);
    applyButton->setObjectName(QStringLiteral("customEntryApply"));
    applyButton->setProperty("variant", QStringLiteral("primary"));
    applyButton->setAutoDefault(false);
    connect(applyButton, &QPushButton::clicked, this, &TablePosCustomEntryDialog::apply);
    connect(m_field, &QLineEdit::returnPressed, this, &TablePosCustomEntryDialog::apply);
    buttons->addWidget(cancel);
    buttons->addWidget(applyButton);
    root->addSpacing(8);
    root->addLayout(buttons);
    setTabOrder(m_field, cancel);
    setTabOrder(cancel, applyButton);
    m_field->setFocus();
    // With the text selected, the first key typed replaces the initial value.
    m_field->selectAll();
}

// Runs on the button and on Enter in the field. The dialog closes only with a value that could be
// read; otherwise it stays open with the reason shown and the text kept for correction.
void TablePosCustomEntryDialog::apply()
{
    const TablePosEntryReading reading = readTablePosCustomEntry(m_kind, m_field->text());
    if (!reading.value) {
        m_error->setText(reading.error);
        m_error->show();
        m_field->setProperty("error", true);
        // Style rules that depend on a property are not evaluated again when it changes, so the
        // field is polished anew to take on the error look.
        m_field->style()->unpolish(m_field);
        m_field->style()->polish(m_field);
        return;
    }
    // Stored before accept(), so the value is there when the waiting coroutine reads it.
    m_value = reading.value;
    accept();
}

// Gives the value only after an accepted close; cancelling, or losing the dialog with its parent
// during the wait, gives std::nullopt. The strings are taken by value, so they stay valid in the
// coroutine.
QCoro::Task<std::optional<double>> showTablePosCustomEntry(QWidget* parent, QString title, QString label,
                                                           QString suffix, QString initialText,
                                                           TablePosEntryKind kind)
{
    QPointer<TablePosCustomEntryDialog> entry =
        new TablePosCustomEntryDialog(title, label, suffix, initialText, kind, parent);
    auto opening = openTablePosDialog(entry);
    const bool accepted = co_await opening;
    std::optional<double> value;
    if (entry) {
        if (accepted)
            value = entry->value();
        entry->deleteLater();
    }
    co_return value;
}

}  // namespace brix
