#pragma once

#include "platform/time/timer_factory.h"

#include <QColor>
#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace brix {

// A short message floating at the bottom of a page, hidden after four seconds. A newer
// message replaces the one showing.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds displayDuration{4000};

    // Shows `text` over `host` on `background` (the theme's inverse surface when invalid).
    static SnackBar* show(QWidget* host, const QString& text, const QColor& background = {},
                          const QColor& foreground = {}, TimerFactory& timers = QtTimerFactory::instance());

    QString text() const;
    // Stays for `duration` from now instead (long-running work shows one until replaced).
    void setDuration(std::chrono::milliseconds duration, TimerFactory& timers = QtTimerFactory::instance());
    // A small widget before the text (an icon or a progress indicator); the bar owns it.
    void setLeading(QWidget* leading);
    // A small widget after the text (an action button); the bar owns it.
    void setTrailing(QWidget* trailing);
    // A text button after the text ("Thử lại") that closes the bar and runs `action`.
    QPushButton* setAction(const QString& text, const QString& objectName, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* host, const QString& text, const QColor& background, const QColor& foreground);
    void place();

    QLabel* m_label;
    std::unique_ptr<Timer> m_hideTimer;
};

}  // namespace brix
