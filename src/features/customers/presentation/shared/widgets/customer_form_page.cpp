/*
 * Lays a form page over a whole window and builds the labels, fields and back button such forms
 * share. customerFormPageAnswer() sets onClosed, opens the page and suspends until finish() passes
 * on an answer; Escape finishes with none. A finished page deletes itself, so callers must not use
 * its pointer after the answer.
 */
#include "features/customers/presentation/shared/widgets/customer_form_page.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "platform/async/completion.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace brix {

CustomerFormPage::CustomerFormPage(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(false);
    // No layout manages the page, so it watches the window's resize events to keep covering it.
    if (window)
        window->installEventFilter(this);
    hide();
}

void CustomerFormPage::open()
{
    if (auto* window = parentWidget())
        setGeometry(window->rect());
    show();
    raise();
    // The page is the timer's context object, so the call is dropped if the page is deleted first.
    QTimer::singleShot(0, this, [this] {
        // A click into the page before this runs already chose where the focus goes.
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            return;
        if (QWidget* first = nextInFocusChain(); first && first != this)
            first->setFocus(Qt::TabFocusReason);
    });
}

void CustomerFormPage::finish(std::optional<bool> answer)
{
    if (m_finished)
        return;
    // Set before the callback, so that a second finish(), even one made from onClosed, returns at
    // once and only the first answer counts.
    m_finished = true;
    hide();
    if (onClosed)
        onClosed(answer);
    // finish() can run inside this page's own key handler, where deleting at once would destroy
    // the object still handling the event.
    deleteLater();
}

bool CustomerFormPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CustomerFormPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CustomerFormPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kCataloguePageBackground);
}

QCoro::Task<std::optional<bool>> customerFormPageAnswer(CustomerFormPage* page)
{
    async::Completion<std::optional<bool>> answer(page);
    // Must be set before open(): finish() skips an empty onClosed, and the awaiting coroutine
    // would get no answer from it.
    page->onClosed = [answer](std::optional<bool> value) { answer.complete(value); };
    page->open();
    const std::optional<bool> value = co_await answer;
    co_return value;
}

QLabel* customerFormCaption(const QString& text, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    auto* caption = new QLabel(text, parent);
    caption->setWordWrap(true);
    caption->setFont(QtThemeStyle::font(theme.typo().labelMedium));
    caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(QtThemeStyle::css(catalogueSecondaryInkOn(kCataloguePageBackground, theme.colors()))));
    return caption;
}

QLineEdit* customerFormLine(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(40);
    return edit;
}

QPlainTextEdit* customerFormArea(const QString& name, int lines, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    // Tab moves on to the next field instead of inserting a tab character.
    edit->setTabChangesFocus(true);
    const int lineHeight = edit->fontMetrics().lineSpacing();
    // Room for the given lines plus 24: 3 lines at a spacing of 16 give 72.
    edit->setFixedHeight(lines * lineHeight + 24);
    return edit;
}

QToolButton* customerFormBackButton(const QString& name, const QString& tooltip, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    auto* back = new QToolButton(parent);
    back->setObjectName(name);
    back->setToolTip(tooltip);
    back->setAutoRaise(true);
    back->setFixedSize(40, 40);
    back->setIconSize(QSize(22, 22));
    back->setIcon(catalogueGlyphIcon(CatalogueGlyph::arrowBack, catalogueInkOn(kCataloguePageBackground, theme.colors()), 22));
    back->setFocusPolicy(Qt::StrongFocus);
    return back;
}

}  // namespace brix
