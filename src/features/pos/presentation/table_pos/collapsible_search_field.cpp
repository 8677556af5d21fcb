/*
 * Switches a search box between a line edit and a round button that share one row. refresh shows
 * one of the two according to showsExpanded, which weighs the collapsible option, m_expanded and
 * the text. Text changes arrive in handleTextChanged, focus changes and keys in eventFilter, and
 * they adjust m_expanded before refresh runs. Qt emits textEdited for typing but not for setText
 * or clear, so the methods that clear the box emit changed themselves.
 */
#include "features/pos/presentation/table_pos/collapsible_search_field.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace brix {

namespace {

// After the current event, while the widget still exists.
void afterSearchFieldEvent(QWidget* widget, std::function<void()> action)
{
    QPointer<QWidget> guard(widget);
    // A zero timer runs once control is back in the event loop, so the action never runs inside
    // the event that asked for it.
    QTimer::singleShot(0, widget, [guard, action = std::move(action)] {
        if (guard)
            action();
    });
}

}  // namespace

CollapsibleSearchField::CollapsibleSearchField(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("collapsibleSearchField"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_collapsedButton = new QToolButton(this);
    m_collapsedButton->setObjectName(QStringLiteral("searchExpandButton"));
    // A square as high as the field; applyTheme rounds it by half its height, so 38 px with radius
    // 19 gives a circle.
    m_collapsedButton->setFixedSize(m_options.height, m_options.height);
    m_collapsedButton->setIconSize(QSize(m_options.iconSize, m_options.iconSize));
    m_collapsedButton->setToolTip(m_options.hintText);
    m_collapsedButton->setAccessibleName(m_options.hintText);
    m_collapsedButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_collapsedButton, &QToolButton::clicked, this, [this] { expand(); });
    row->addWidget(m_collapsedButton);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("searchField"));
    m_edit->setPlaceholderText(m_options.hintText);
    m_edit->setFixedHeight(m_options.height);
    m_edit->installEventFilter(this);
    // The actions start without icons because applyTheme draws them in the theme's colour, here at
    // the end of the constructor and again on each theme change.
    m_searchIcon = m_edit->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_clearAction = m_edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clearAction->setObjectName(QStringLiteral("searchClearAction"));
    m_clearAction->setToolTip(QStringLiteral("Xóa"));
    m_closeAction = m_edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_closeAction->setObjectName(QStringLiteral("searchCloseAction"));
    m_closeAction->setToolTip(QStringLiteral("Đóng"));
    connect(m_clearAction, &QAction::triggered, this, [this] { clearText(); });
    connect(m_closeAction, &QAction::triggered, this, [this] { clearAndCollapse(); });
    // Two signals on purpose: textEdited reports only what the user typed, while textChanged also
    // follows setText and clear, so the box opens and closes for those too.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) { emit changed(text); });
    connect(m_edit, &QLineEdit::textChanged, this, [this] { handleTextChanged(); });
    if (m_options.layout == Layout::constrained) {
        // A collapsible field may be squeezed to nothing by a crowded row; a fixed one keeps its
        // minimum, 160 by default.
        m_edit->setMinimumWidth(m_options.collapsible ? 0 : m_options.minWidth);
        m_edit->setMaximumWidth(m_options.maxWidth);
        m_edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    row->addWidget(m_edit);

    // The edit is still empty here, so a collapsible box starts as the button. A box that cannot
    // collapse shows its field anyway, whatever this flag says.
    m_expanded = !m_edit->text().trimmed().isEmpty();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

QString CollapsibleSearchField::text() const
{
    return m_edit->text();
}

void CollapsibleSearchField::setText(const QString& text)
{
    m_settingText = true;
    // Runs handleTextChanged through textChanged before returning, so the box has already opened
    // or collapsed when the caller goes on.
    m_edit->setText(text);
    m_settingText = false;
}

bool CollapsibleSearchField::showsExpanded() const
{
    // The button needs all three conditions at once. Text such as "a" keeps the field visible even
    // with m_expanded false, and a text of spaces counts as blank.
    return !(m_options.collapsible && !m_expanded && m_edit->text().trimmed().isEmpty());
}

void CollapsibleSearchField::requestFocus()
{
    if (!showsExpanded() && m_options.collapsible) {
        // expand queues the focus itself, so nothing is left to do after it.
        expand();
        return;
    }
    afterSearchFieldEvent(this, [this] { m_edit->setFocus(Qt::OtherFocusReason); });
}

void CollapsibleSearchField::expand()
{
    m_expanded = true;
    // Must come before the focus request: the edit is still hidden until refresh shows it, and the
    // button that was clicked is hidden in the same step.
    refresh();
    afterSearchFieldEvent(this, [this] { m_edit->setFocus(Qt::OtherFocusReason); });
}

void CollapsibleSearchField::clearText()
{
    // While the field has the focus, handleTextChanged leaves m_expanded alone, so the box stays
    // open for the next search.
    m_edit->clear();
    emit changed(QString());
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CollapsibleSearchField::clearAndCollapse()
{
    m_edit->clear();
    emit changed(QString());
    if (m_options.collapsible)
        m_expanded = false;
    // Giving up the focus queues a handleFocusLost for later; it finds m_expanded already false
    // and does nothing. The field is hidden only after this, by refresh.
    m_edit->clearFocus();
    refresh();
}

void CollapsibleSearchField::handleFocusLost()
{
    // A box that still holds text stays open without the focus, so the running search remains
    // visible.
    if (m_options.collapsible && m_expanded && m_edit->text().trimmed().isEmpty()) {
        m_expanded = false;
        refresh();
    }
}

void CollapsibleSearchField::handleTextChanged()
{
    // Example: setText("abc") on a collapsed box sets the flag and shows the field; setText("")
    // without the focus brings the button back. Deleting the last letter while typing keeps the
    // field.
    const bool hasText = !m_edit->text().trimmed().isEmpty();
    if (hasText && !m_expanded)
        m_expanded = true;
    // A box emptied while it has no focus collapses again.
    if (!hasText && m_options.collapsible && !m_edit->hasFocus())
        m_expanded = false;
    // Needed even when the flag did not change, since the clear and close marks swap with the
    // text.
    refresh();
}

// Installed on the edit for good and on the application while the edit has the focus, so an event
// of the edit can pass here twice. That does no harm: a repeated install only moves the filter, a
// second handleFocusLost finds nothing to do, and a key that is handled returns true on the first
// pass, so its signal goes out once.
bool CollapsibleSearchField::eventFilter(QObject* watched, QEvent* event)
{
    // While the field has the focus, a press anywhere else in its window takes it away.
    if (event->type() == QEvent::MouseButtonPress && watched != m_edit && m_edit->hasFocus()) {
        // Presses in other windows, such as a dialog, leave the focus alone, and so do those on
        // this box's own children, the clear and close marks among them. The press itself still
        // goes on to its target.
        auto* target = qobject_cast<QWidget*>(watched);
        if (target && target->window() == window() && target != this && !isAncestorOf(target))
            m_edit->clearFocus();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn)
            qApp->installEventFilter(this);
        if (event->type() == QEvent::FocusOut) {
            qApp->removeEventFilter(this);
            // Collapsing at once would take the field away in the middle of its own event.
            afterSearchFieldEvent(this, [this] {
                // The focus may have come back before this runs; the box then stays open.
                if (!m_edit->hasFocus())
                    handleFocusLost();
            });
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && (m_options.submits || m_options.emptySubmits)) {
                // Blankness is judged on the trimmed text, but the text is sent as typed. With
                // only emptySubmits set, Enter on real text is left to the line edit.
                const QString typed = m_edit->text();
                if (typed.trimmed().isEmpty() && m_options.emptySubmits)
                    emit emptySubmitted();
                else if (m_options.submits)
                    emit submitted(typed);
                else
                    return QWidget::eventFilter(watched, event);
                return true;
            }
            // Escape works in two steps: the first empties the box and keeps it open, the next
            // collapses it. Both are swallowed, so a surrounding dialog does not close on them; a
            // box that cannot collapse lets Escape through.
            if (key->key() == Qt::Key_Escape && m_options.collapsible && !m_edit->text().isEmpty()) {
                clearText();
                return true;
            }
            if (key->key() == Qt::Key_Escape && m_options.collapsible) {
                clearAndCollapse();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CollapsibleSearchField::refresh()
{
    // Everything below is derived from the current state, so calling this once too often changes
    // nothing.
    const bool expanded = showsExpanded();
    m_collapsedButton->setVisible(!expanded);
    m_edit->setVisible(expanded);
    const bool hasText = !m_edit->text().trimmed().isEmpty();
    m_clearAction->setVisible(hasText);
    // At most one of the two trailing marks shows: clear with text, close on a blank box that may
    // collapse.
    m_closeAction->setVisible(!hasText && m_options.collapsible);
    // Capping the whole widget, at 300 open and 38 collapsed by default, is what frees the room in
    // the row.
    if (m_options.layout == Layout::constrained) {
        if (expanded)
            setMaximumWidth(m_options.maxWidth);
        else
            setMaximumWidth(m_options.height);
    }
    updateGeometry();
}

void CollapsibleSearchField::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const bool pill = m_options.variant == Variant::mobilePill;
    const QColor iconColor = colors.textSecondary;
    m_searchIcon->setIcon(GlyphIcon::icon(Glyph::search, iconColor, m_options.iconSize));
    m_clearAction->setIcon(GlyphIcon::icon(Glyph::close, iconColor, m_options.iconSize - 4));
    m_closeAction->setIcon(GlyphIcon::icon(Glyph::close, iconColor, m_options.iconSize - 4));
    m_collapsedButton->setIcon(GlyphIcon::icon(Glyph::search, iconColor, m_options.iconSize));
    const int half = m_options.height / 2;
    const QString field = pill ? QtThemeStyle::css(colors.surfaceVariant) : QtThemeStyle::css(colors.surface);
    const QString border = pill ? QStringLiteral("none") : QStringLiteral("1px solid ") + QtThemeStyle::css(colors.border);
    // Each arg call fills the lowest numbers still open, so the calls must stay in the order of %1
    // to %5.
    m_collapsedButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: %2; border-radius: %3px; }"
                                                    "QToolButton:hover { background: %4; }"
                                                    "QToolButton:focus { border: 2px solid %5; }")
                                         .arg(field, border)
                                         .arg(half)
                                         .arg(QtThemeStyle::css(QtThemeStyle::over(
                                             pill ? colors.surfaceVariant : colors.surface,
                                             QColor(colors.primary.red(), colors.primary.green(),
                                                    colors.primary.blue(), 20))),
                                              QtThemeStyle::css(colors.primary)));
    // The pill is fully rounded; the outlined field stops at 14, or at half the height when that
    // is less: height 38 gives 14, height 20 gives 10.
    const int radius = pill ? half : std::min(14, half);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: %2; border-radius: %3px;"
                                         " color: %4; padding: 0 6px; }"
                                         "QLineEdit:focus { border: %5; }")
                              .arg(field, border)
                              .arg(radius)
                              .arg(QtThemeStyle::css(colors.textPrimary),
                                   pill ? QStringLiteral("none")
                                        : QStringLiteral("2px solid ") + QtThemeStyle::css(colors.primary)));
}

}  // namespace brix
