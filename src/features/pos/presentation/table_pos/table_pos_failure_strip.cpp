/*
 * Shows a load failure as a tinted bar with an icon, a title, a message and a retry button. The
 * owner passes the error to setFailure() and handles retryRequested; the strip itself loads
 * nothing and doesn't change its own visibility. Colours are set by applyTheme(), at construction
 * and again on palette or style changes.
 */
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brix {

TablePosFailureStrip::TablePosFailureStrip(const QString& objectName, QWidget* parent) : QFrame(parent)
{
    // Set before applyTheme() runs, because the style sheet selects the frame by this name.
    setObjectName(objectName);
    const AppThemeData theme = AppThemeData::current();
    const int gap = static_cast<int>(theme.spacing().sm);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(gap * 2, gap, gap * 2, gap);
    // One and a half gaps in whole pixels: a gap of 8 gives 12, a gap of 5 gives 7.
    row->setSpacing(gap + gap / 2);

    m_icon = new QLabel(this);
    m_icon->setFixedSize(20, 20);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(objectName + QStringLiteral("Title"));
    m_title->setWordWrap(true);
    m_message = new QLabel(this);
    m_message->setObjectName(objectName + QStringLiteral("Message"));
    m_message->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    row->addLayout(texts, 1);

    m_retry = new QPushButton(AppLocalizations::of()(kLoadFailureRetry), this);
    m_retry->setObjectName(objectName + QStringLiteral("Retry"));
    m_retry->setProperty("variant", QStringLiteral("text"));
    // Keeps Enter pressed elsewhere in a dialog from triggering the retry.
    m_retry->setAutoDefault(false);
    m_retry->setFocusPolicy(Qt::StrongFocus);
    // Outside a dialog a push button takes Space only; Enter retries here too.
    m_retry->installEventFilter(this);
    connect(m_retry, &QPushButton::clicked, this, &TablePosFailureStrip::retryRequested);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    applyTheme();
}

// The title is always replaced, but the message is worked out again only for another exception
// object, so an owner can call this on each render. The empty-text test lets the first call
// through even when the error equals the initial m_shown.
void TablePosFailureStrip::setFailure(const std::exception_ptr& error, const QString& tag, const QString& title)
{
    m_title->setText(title);
    if (error == m_shown && !m_message->text().isEmpty())
        return;
    m_shown = error;
    m_message->setText(describeLoadFailure(error, tag).message);
}

QString TablePosFailureStrip::title() const
{
    return m_title->text();
}

QString TablePosFailureStrip::message() const
{
    return m_message->text();
}

void TablePosFailureStrip::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // applyTheme() sets a style sheet, which itself raises StyleChange; without the m_styling flag
    // this handler would call it again without end.
    if (!m_styling && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        applyTheme();
}

bool TablePosFailureStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_retry && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_retry->click();
            // Consumes the key press, so Enter doesn't travel on to a parent widget after the
            // click.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TablePosFailureStrip::applyTheme()
{
    m_styling = true;
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    // An alpha of 28 out of 255 is about 11 percent of the error colour, laid over the surface
    // colour below.
    const QColor tint(c.error.red(), c.error.green(), c.error.blue(), 28);
    setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-bottom: 1px solid %3; }")
                      .arg(objectName(), QtThemeStyle::css(QtThemeStyle::over(c.surface, tint)),
                           QtThemeStyle::css(c.borderVariant)));
    m_icon->setPixmap(GlyphIcon::pixmap(Glyph::info, c.error, 20));
    applyTextStyle(m_title, theme.typo().titleSmall.withWeight(600).withColor(c.textPrimary));
    applyTextStyle(m_message, theme.bodyStyle().withColor(c.textSecondary));
    m_retry->setIcon(GlyphIcon::icon(Glyph::refresh, c.primary, 18));
    m_styling = false;
}

}  // namespace brix
