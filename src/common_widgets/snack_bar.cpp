/*
 * Floats a message bar over the bottom of a host widget and deletes it when its time runs out.
 * show() discards the bars already on the host, builds the new one, starts its timer and then
 * places it. An event filter on the host places the bar again after a resize. A timer may fire
 * after its bar is gone, so the callbacks hold the bar through a QPointer.
 */
#include "common_widgets/snack_bar.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace brix {

SnackBar::SnackBar(QWidget* host, const QString& text, const QColor& background, const QColor& foreground)
    : QFrame(host), m_label(new QLabel(text, this))
{
    setObjectName(QStringLiteral("snackBar"));
    setProperty("role", QStringLiteral("snackBar"));
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label);
    // Colours are set here only for a valid background; a foreground passed without one has no
    // effect.
    if (background.isValid()) {
        const QColor fg = foreground.isValid() ? foreground : AppThemeData::current().colors().onPrimary;
        setStyleSheet(QStringLiteral("QFrame#snackBar { background-color: %1; border-radius: 4px; } "
                                     "QLabel#snackBarText { color: %2; }")
                          .arg(QtThemeStyle::css(background), QtThemeStyle::css(fg)));
    }
    host->installEventFilter(this);
}

SnackBar* SnackBar::show(QWidget* host, const QString& text, const QColor& background, const QColor& foreground,
                         TimerFactory& timers)
{
    // Runs before the new bar exists, so the search cannot find it. Bars deeper down in the host's
    // children stay.
    for (SnackBar* old : host->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto* bar = new SnackBar(host, text, background, foreground);
    QPointer<SnackBar> guard(bar);
    bar->m_hideTimer = timers.singleShot(displayDuration, [guard] {
        if (guard)
            guard->deleteLater();
    });
    bar->place();
    // Qualified because the static show() hides the inherited one that takes no arguments.
    bar->QFrame::show();
    bar->raise();
    return bar;
}

QString SnackBar::text() const
{
    return m_label->text();
}

// The new timer takes the old one's place in m_hideTimer, so the time counts from this call, not
// from show().
void SnackBar::setDuration(std::chrono::milliseconds duration, TimerFactory& timers)
{
    QPointer<SnackBar> guard(this);
    m_hideTimer = timers.singleShot(duration, [guard] {
        if (guard)
            guard->deleteLater();
    });
}

void SnackBar::setLeading(QWidget* leading)
{
    leading->setParent(this);
    // The widget goes to index 0 and the gap to index 1, ahead of the text. The text then has less
    // width and may wrap onto more lines, hence the new place().
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, leading, 0, Qt::AlignVCenter);
    static_cast<QHBoxLayout*>(layout())->insertSpacing(1, 12);
    place();
}

void SnackBar::setTrailing(QWidget* trailing)
{
    trailing->setParent(this);
    static_cast<QHBoxLayout*>(layout())->addSpacing(12);
    static_cast<QHBoxLayout*>(layout())->addWidget(trailing, 0, Qt::AlignVCenter);
    place();
}

QPushButton* SnackBar::setAction(const QString& text, const QString& objectName, std::function<void()> action)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    QPointer<SnackBar> shown(this);
    connect(button, &QPushButton::clicked, this, [shown, action = std::move(action)] {
        if (shown) {
            // Hiding takes effect at once, while deletion waits for the event loop: the button is
            // a child of the bar and is still emitting its signal.
            shown->hide();
            shown->deleteLater();
        }
        action();
    });
    setTrailing(button);
    return button;
}

// Centres the bar 16 px above the host's bottom edge, at most 560 px wide. A host 1000 px wide
// gives x = 220; one 400 px wide gives a bar of 368 at x = 16. sizeHint() steps in when the layout
// has no height for that width.
void SnackBar::place()
{
    auto* host = parentWidget();
    const int margin = 16;
    const int width = std::min(host->width() - 2 * margin, 560);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - margin, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

}  // namespace brix
