/*
 * Shows a failed load as a title, a short message and a retry button. Both setFailure overloads
 * end in setMessage: an exception is first mapped to a kind and a text, the kind is stored, then
 * the labels are filled. A click on the button goes out as retryRequested, and the view starts no
 * load itself. Colours and the icon come from applyTheme, which runs at construction and again
 * when the palette or style changes.
 */
#include "common_widgets/load_failure_view.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

LoadFailureView::LoadFailureView(const QString& objectName, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    const AppThemeData theme = AppThemeData::current();
    const int gap = static_cast<int>(theme.spacing().sm);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(gap * 2, gap * 2, gap * 2, gap * 2);
    layout->setSpacing(gap);

    m_title = new QLabel(AppLocalizations::of()(kLoadFailedTitle), this);
    m_title->setObjectName(objectName + QStringLiteral("Title"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);

    m_message = new QLabel(this);
    m_message->setObjectName(objectName + QStringLiteral("Message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);

    m_retry = new QPushButton(AppLocalizations::of()(kLoadFailureRetry), this);
    m_retry->setObjectName(objectName + QStringLiteral("Retry"));
    m_retry->setProperty("variant", QStringLiteral("primary"));
    // In a dialog an auto-default button would also answer Enter pressed in another field, so both
    // default roles are off.
    m_retry->setAutoDefault(false);
    m_retry->setDefault(false);
    m_retry->setFocusPolicy(Qt::StrongFocus);
    m_retry->setMinimumHeight(static_cast<int>(theme.spacing().xl) + gap);
    setFocusProxy(m_retry);
    // Outside a dialog a push button takes Space only; Enter confirms here too.
    m_retry->installEventFilter(this);
    connect(m_retry, &QPushButton::clicked, this, &LoadFailureView::retryRequested);

    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addSpacing(gap);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Runs last because it styles all three children, which must exist by now.
    applyTheme();
}

void LoadFailureView::setFailure(const std::exception_ptr& error, const QString& tag, const QString& title)
{
    setFailure(describeLoadFailure(error, tag), title);
}

void LoadFailureView::setFailure(const LoadFailure& failure, const QString& title)
{
    m_kind = failure.kind;
    setMessage(failure.message, title);
}

// Leaves the kind as it was: after a direct call kind() still gives that of the last setFailure,
// or unreadable if there was none.
void LoadFailureView::setMessage(const QString& message, const QString& title)
{
    m_title->setText(title.isEmpty() ? AppLocalizations::of()(kLoadFailedTitle) : title);
    m_message->setText(message);
}

QString LoadFailureView::title() const
{
    return m_title->text();
}

QString LoadFailureView::message() const
{
    return m_message->text();
}

void LoadFailureView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyTheme();
}

bool LoadFailureView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_retry && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() does nothing while the button is disabled. Returning true ends the key here,
            // so a dialog around the view does not act on the same Enter.
            m_retry->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LoadFailureView::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    applyTextStyle(m_title, theme.typo().titleMedium.withWeight(600).withColor(c.textPrimary));
    applyTextStyle(m_message, theme.typo().bodyMedium.withColor(c.textSecondary));
    // The icon is made in a given colour, so it has to be made anew for each theme.
    m_retry->setIcon(GlyphIcon::icon(Glyph::refresh, c.onPrimary, 18));
}

}  // namespace brix
