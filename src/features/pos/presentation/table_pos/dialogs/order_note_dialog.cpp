/*
 * Edits the note of a whole order in a modal card with a text field, a counter, a clear button and
 * a row of quick notes. Typing, clearing and quick notes all end in the field's textChanged
 * signal, and onTextChanged() is the one place that enforces the length limit and refreshes the
 * counter and the clear button. save() stores the trimmed text and accepts, from its button or
 * from Ctrl+Enter. The show function awaits the dialog and returns the saved note, or std::nullopt
 * when it was dismissed.
 */
#include "features/pos/presentation/table_pos/dialogs/order_note_dialog.h"

#include "common_widgets/flow_layout.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kNoteTitle = TextPair::same("Ghi chú đơn hàng");
constexpr TextPair kNoteExplain = TextPair::same("Thông tin này sẽ hiển thị cho nhân viên khi chuẩn bị món.");
constexpr TextPair kNoteHint = TextPair::same("Nhập ghi chú cho đơn hàng...");
constexpr TextPair kNoteClear = TextPair::same("Xóa nội dung");
constexpr TextPair kNoteCancel = TextPair::same("Hủy");
constexpr TextPair kNoteSave = TextPair::same("Lưu ghi chú");
constexpr TextPair kNoteClose = TextPair::same("Đóng");

}  // namespace

// Builds the whole form inside a scroll area, so it stays reachable on a low screen. Signals of
// the field are connected at the very end, after the widgets their handler uses have been created.
TablePosOrderNoteDialog::TablePosOrderNoteDialog(const QString& currentNote, QWidget* parent) : SellingDialogFrame(parent)
{
    setObjectName(QStringLiteral("tablePosOrderNoteDialog"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const QString title = AppLocalizations::of().text(kNoteTitle);
    setWindowTitle(title);
    setModal(true);
    const QSize host = sellingDialogHostSize(parent);
    // A tablet, or any host lower than 520 pixels, gets a shorter note field so that more of the
    // form fits without scrolling.
    const bool compact = sellingDialogDevice(parent) == PosDeviceType::tablet || host.height() < 520;
    // Leaves 24 pixels of the host's width free, within 300 to 640: a host 400 wide gives 376, one
    // 1000 wide gives 640.
    setCardWidth(std::min(640, std::max(300, host.width() - 24)));
    setCardMaximumHeight(std::max(320, int(host.height() * 0.88)));
    styleSellingDialog(this, 22);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("orderNoteBody"));
    // See-through: the card's rounded face shows at its corners.
    body->setStyleSheet(QStringLiteral("#orderNoteBody { background: transparent; }"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    // Header: icon tile, title, close.
    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* tile = new QLabel(body);
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(GlyphIcon::pixmap(Glyph::info, c.onPrimaryContainer, 20));
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(QtThemeStyle::css(c.primaryContainer)));
    auto* titleLabel = new QLabel(title, body);
    titleLabel->setObjectName(QStringLiteral("orderNoteTitle"));
    applyTextStyle(titleLabel, theme.typo().titleMedium.withWeight(700).withColor(c.textPrimary));
    auto* close = new QPushButton(body);
    close->setObjectName(QStringLiteral("orderNoteClose"));
    close->setProperty("variant", QStringLiteral("text"));
    close->setIcon(GlyphIcon::icon(Glyph::close, c.textSecondary, 22));
    close->setIconSize(QSize(22, 22));
    close->setFixedSize(40, 40);
    close->setToolTip(AppLocalizations::of().text(kNoteClose));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(tile);
    header->addWidget(titleLabel, 1);
    header->addWidget(close);
    column->addLayout(header);

    auto* explain = new QLabel(AppLocalizations::of().text(kNoteExplain), body);
    explain->setWordWrap(true);
    applyTextStyle(explain, theme.typo().bodyMedium.withColor(c.textSecondary));
    column->addWidget(explain);

    m_field = new QPlainTextEdit(body);
    m_field->setObjectName(QStringLiteral("orderNoteField"));
    m_field->setPlaceholderText(AppLocalizations::of().text(kNoteHint));
    // Tab leaves the field for the next control, so the form can be worked from the keyboard; the
    // note cannot get a tab by typing.
    m_field->setTabChangesFocus(true);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit#orderNoteField { background: %1; }")
                               .arg(QtThemeStyle::css(c.surfaceVariant)));
    const int lineHeight = m_field->fontMetrics().lineSpacing();
    const int minLines = compact ? 2 : 4;
    const int maxLines = compact ? 4 : 6;
    // Height in text lines plus 24 pixels. With a line spacing of 18, the compact field runs from
    // 60 to 96 and the full one from 96 to 132; longer notes scroll inside the field.
    m_field->setMinimumHeight(lineHeight * minLines + 24);
    m_field->setMaximumHeight(lineHeight * maxLines + 24);
    // A stored note over the limit is cut before it is shown. textChanged is not connected yet, so
    // the counter waits for the direct call to onTextChanged() below.
    m_field->setPlainText(tablePosLeftGraphemes(currentNote, kTablePosOrderNoteLimit));
    column->addWidget(m_field);

    auto* counterRow = new QHBoxLayout();
    m_counter = new QLabel(body);
    m_counter->setObjectName(QStringLiteral("orderNoteCounter"));
    applyTextStyle(m_counter, theme.typo().bodySmall.withColor(c.textSecondary));
    m_clear = new QPushButton(AppLocalizations::of().text(kNoteClear), body);
    m_clear->setObjectName(QStringLiteral("orderNoteClear"));
    m_clear->setProperty("variant", QStringLiteral("text"));
    m_clear->setIcon(GlyphIcon::icon(Glyph::close, c.error, 16));
    m_clear->setAutoDefault(false);
    // Clearing emits textChanged, which sets the counter to 0 and hides this button; nothing else
    // has to be updated here.
    connect(m_clear, &QPushButton::clicked, this, [this] { m_field->clear(); });
    counterRow->addWidget(m_counter);
    counterRow->addStretch(1);
    counterRow->addWidget(m_clear);
    column->addLayout(counterRow);

    auto* chips = new QWidget(body);
    auto* flow = new FlowLayout(8, 8, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString chipStyle = QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                             "border-radius: 16px; padding: 6px 14px; }"
                                             "QPushButton:focus { border: 2px solid %4; }")
                                  .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.textPrimary),
                                       QtThemeStyle::css(c.borderVariant), QtThemeStyle::css(c.primary));
    for (int i = 0; i < kTablePosQuickNotes.size(); ++i) {
        const QString quickNote = kTablePosQuickNotes.at(i);
        auto* chip = new QPushButton(quickNote, chips);
        chip->setObjectName(QStringLiteral("orderNoteQuick_") + QString::number(i));
        chip->setStyleSheet(chipStyle);
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        // The text is captured by copy, because quickNote is local to one pass of the loop.
        // Pressing a chip edits the field and leaves the dialog open.
        connect(chip, &QPushButton::clicked, this, [this, quickNote] { appendQuickNote(quickNote); });
        flow->addWidget(chip);
    }
    column->addWidget(chips);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::of().text(kNoteCancel), body);
    cancel->setObjectName(QStringLiteral("orderNoteCancel"));
    cancel->setProperty("variant", QStringLiteral("outline"));
    cancel->setMinimumHeight(40);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* saveButton = new QPushButton(AppLocalizations::of().text(kNoteSave), body);
    saveButton->setObjectName(QStringLiteral("orderNoteSave"));
    saveButton->setProperty("variant", QStringLiteral("primary"));
    saveButton->setMinimumHeight(40);
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &TablePosOrderNoteDialog::save);
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);

    scroll->setWidget(body);
    outer->addWidget(scroll);
    fitSellingDialogScroll(scroll, body, maximumHeight());
    // Connected only now because the handler uses m_counter and m_clear, which did not exist when
    // the field was filled.
    connect(m_field, &QPlainTextEdit::textChanged, this, &TablePosOrderNoteDialog::onTextChanged);
    m_field->installEventFilter(this);
    // Called by hand once, so that the counter and the clear button match the starting note before
    // the first edit.
    onTextChanged();
    // Puts the cursor after the existing note, so typing continues it.
    m_field->moveCursor(QTextCursor::End);
    m_field->setFocus();
}

QString TablePosOrderNoteDialog::text() const
{
    return m_field->toPlainText();
}

// Replaces the whole text and so emits textChanged, which applies the length limit to text set
// from code too. The cursor goes to the end because setPlainText() leaves it at the start.
void TablePosOrderNoteDialog::setText(const QString& text)
{
    m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
}

void TablePosOrderNoteDialog::appendQuickNote(const QString& quickNote)
{
    // Without a value there is nothing to change, and the field keeps its text and cursor.
    // Otherwise the helper's result replaces the full text, not just the added part.
    if (const auto next = tablePosAppendQuickNote(text(), quickNote))
        setText(*next);
}

// Runs after each change of the field. The limit check, the cut and the counter all have to use
// the same grapheme helpers; measuring one of them with QString::size() would let the counter and
// the limit disagree on characters made of several code units.
void TablePosOrderNoteDialog::onTextChanged()
{
    QString current = text();
    if (tablePosGraphemeCount(current) > kTablePosOrderNoteLimit) {
        // Typing or pasting past the limit keeps the first 240 characters.
        current = tablePosLeftGraphemes(current, kTablePosOrderNoteLimit);
        // Setting the text would emit textChanged and enter this method again from within itself.
        // The blocker ends with this block, so later edits are reported as usual.
        const QSignalBlocker blocker(m_field);
        m_field->setPlainText(current);
        m_field->moveCursor(QTextCursor::End);
    }
    // current already holds the cut text here. With a limit of 240, pasting 250 characters into an
    // empty field shows 240/240, not 250/240.
    m_counter->setText(QString::number(tablePosGraphemeCount(current)) + QLatin1Char('/') +
                       QString::number(kTablePosOrderNoteLimit));
    // A note of spaces or line breaks alone counts as empty, in line with save(), which trims it
    // away.
    m_clear->setVisible(!current.trimmed().isEmpty());
}

void TablePosOrderNoteDialog::save()
{
    // Trims both ends but keeps line breaks inside the note. An emptied note is still saved and
    // accepted, so the caller gets an empty text rather than std::nullopt and can tell clearing
    // from cancelling.
    m_saved = text().trimmed();
    accept();
}

// Enter writes a new line in the note; Ctrl+Enter saves.
bool TablePosOrderNoteDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Key_Enter is the one on the number pad. testFlag() looks at Ctrl alone, so
        // Ctrl+Shift+Enter saves as well.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            save();
            // Returning true stops the key here, so the editor does not also handle it. Other
            // keys, plain Enter among them, go on to the base class filter.
            return true;
        }
    }
    return SellingDialogFrame::eventFilter(watched, event);
}

// currentNote is taken by value, so the coroutine has its own copy. If the dialog is destroyed
// while it is awaited, the QPointer is null and the answer is std::nullopt, the same as for a
// cancelled dialog.
QCoro::Task<std::optional<QString>> showTablePosOrderNoteDialog(QWidget* parent, QString currentNote)
{
    QPointer<TablePosOrderNoteDialog> dialog = new TablePosOrderNoteDialog(currentNote, parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<QString> note;
    if (dialog) {
        if (accepted)
            note = dialog->savedNote();
        // Deleted only after the note has been copied out. A closed dialog would otherwise stay in
        // memory as long as its parent.
        dialog->deleteLater();
    }
    co_return note;
}

}  // namespace brix
