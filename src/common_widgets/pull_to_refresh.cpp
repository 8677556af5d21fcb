#include "common_widgets/pull_to_refresh.h"

#include "core/theme/app_theme_data.h"
#include "platform/async/detach.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

constexpr int kIndicatorSize = 40;
// Where the indicator rests while the action runs, below the area's top.
constexpr int kIndicatorRest = 16;
// The pull goes on a little past the trigger, then stops following.
constexpr int kMaximumPull = PullToRefresh::triggerDistance * 3 / 2;
// Wheel events closer together than this belong to one turn of the wheel.
constexpr qint64 kWheelGestureGapMs = 400;

}  // namespace

// A round badge with an arc: the share of the pull done while pulling, spinning while the
// action runs.
class PullRefreshIndicator : public QWidget {
public:
    explicit PullRefreshIndicator(QWidget* parent) : QWidget(parent), m_spin(new QVariantAnimation(this))
    {
        setFixedSize(kIndicatorSize, kIndicatorSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Only drawing depends on this animation; nothing waits for it.
        m_spin->setStartValue(0);
        m_spin->setEndValue(360);
        m_spin->setDuration(1000);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }
    void setProgress(double progress)
    {
        m_progress = std::clamp(progress, 0.0, 1.0);
        update();
    }
    void setSpinning(bool spinning)
    {
        if (spinning)
            m_spin->start();
        else
            m_spin->stop();
        update();
    }
    bool isSpinning() const { return m_spin->state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppColors colors = AppThemeData::current().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setBrush(colors.surface);
        p.setPen(QPen(colors.borderVariant, 1));
        p.drawEllipse(disc);
        QPen arc(m_color.isValid() ? m_color : colors.primary, 2.5);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        p.setBrush(Qt::NoBrush);
        const QRectF ring = disc.adjusted(9, 9, -9, -9);
        if (isSpinning()) {
            p.drawArc(ring, -m_spin->currentValue().toInt() * 16, 270 * 16);
        } else {
            // Fully drawn once the pull would run the action; a faded arc before that.
            if (m_progress < 1.0)
                p.setOpacity(0.55);
            p.drawArc(ring, 90 * 16, -int(std::round(m_progress * 300)) * 16);
        }
    }

private:
    QVariantAnimation* m_spin;
    QColor m_color;
    double m_progress = 0;
};

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, Action action)
    : QObject(area), m_area(area), m_action(std::move(action)), m_indicator(new PullRefreshIndicator(area)),
      m_shortcut(new QShortcut(QKeySequence::Refresh, area)), m_wheelSettle(new QTimer(this))
{
    m_indicator->setObjectName(area->objectName() + QStringLiteral("PullIndicator"));
    m_indicator->hide();
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, [this] { refresh(); });
    // A wheel pull short of the trigger springs back once the wheel rests.
    m_wheelSettle->setSingleShot(true);
    m_wheelSettle->setInterval(int(kWheelGestureGapMs));
    connect(m_wheelSettle, &QTimer::timeout, this, [this] {
        if (!m_dragging)
            pullTo(0);
    });
    // The area's own events say when it shows; everything else is seen through the
    // application while it does: a press goes to the widget under the pointer, deep inside
    // the content, and a wheel turn may come up from an inner list that is at its end.
    area->installEventFilter(this);
    if (area->isVisible())
        watchApplication(true);
}

void PullToRefresh::setColor(const QColor& color)
{
    m_indicator->setColor(color);
}

void PullToRefresh::refresh()
{
    if (m_refreshing || !m_action)
        return;
    m_refreshing = true;
    m_distance = 0;
    m_indicator->setSpinning(true);
    place();
    auto run = [](QPointer<PullToRefresh> self, Action action) -> QCoro::Task<> {
        try {
            auto running = action();
            co_await running;
        } catch (...) {
            // The action shows its own failure; the indicator only stops.
        }
        if (!self)
            co_return;
        self->m_refreshing = false;
        self->m_indicator->setSpinning(false);
        self->place();
    };
    async::detach(run(QPointer<PullToRefresh>(this), m_action), QStringLiteral("PullToRefresh: refresh"));
}

bool PullToRefresh::atTop() const
{
    const QScrollBar* bar = m_area ? m_area->verticalScrollBar() : nullptr;
    return !bar || bar->value() <= bar->minimum();
}

bool PullToRefresh::insideContent(QObject* watched) const
{
    if (!m_area || !watched || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* viewport = m_area->viewport();
    return widget == viewport || viewport->isAncestorOf(widget);
}

// Sliders and text fields inside the content keep their own drags.
bool PullToRefresh::takesDrags(QObject* watched) const
{
    for (QObject* o = watched; o && o != m_area; o = o->parent()) {
        if (qobject_cast<QAbstractSlider*>(o) || qobject_cast<QLineEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o)
            || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o))
            return true;
    }
    return false;
}

void PullToRefresh::watchApplication(bool on)
{
    if (on == m_watchingApplication || !qApp)
        return;
    m_watchingApplication = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_area)
        return false;
    const QEvent::Type type = event->type();
    if (watched == m_area) {
        if (type == QEvent::Show)
            watchApplication(true);
        else if (type == QEvent::Hide)
            watchApplication(false);
        if (type == QEvent::Resize || type == QEvent::Show)
            place();
        return false;
    }
    if (type == QEvent::Wheel && watched == m_area->viewport())
        return onWheel(static_cast<QWheelEvent*>(event));
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        || m_cancellingPress)
        return false;
    // A press not taken by the widget under the pointer comes up through its parents; the
    // last one inside the content is where the moves arrive.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        if (!insideContent(watched))
            return false;
        m_pressed = false;
        if (mouse->button() != Qt::LeftButton || m_refreshing || takesDrags(watched) || !atTop())
            return false;
        m_pressed = true;
        m_dragging = false;
        m_pressAt = mouse->globalPosition().toPoint();
        m_pressedOn = watched;
        return false;
    }
    if (!m_pressed || watched != m_pressedOn)
        return false;
    if (type == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_pressed = false;
            return false;
        }
        const QPoint moved = mouse->globalPosition().toPoint() - m_pressAt;
        if (!m_dragging) {
            if (moved.y() < 0 || std::abs(moved.x()) > QApplication::startDragDistance()) {
                m_pressed = false;  // a drag up or sideways is the content's own
                return false;
            }
            if (moved.y() <= QApplication::startDragDistance())
                return false;
            m_dragging = true;
            // The press turned into a pull: what was pressed lets go without a click.
            if (auto* pressed = qobject_cast<QWidget*>(m_pressedOn.data())) {
                const QPointF away(-100000, -100000);
                QMouseEvent cancel(QEvent::MouseButtonRelease, away, pressed->mapToGlobal(away), Qt::LeftButton,
                                   Qt::NoButton, mouse->modifiers());
                m_cancellingPress = true;
                QCoreApplication::sendEvent(pressed, &cancel);
                m_cancellingPress = false;
            }
        }
        pullTo(std::max(0, moved.y()));
        return true;
    }
    // Release.
    const bool wasDragging = m_dragging;
    m_pressed = false;
    m_dragging = false;
    if (!wasDragging)
        return false;
    release();
    return true;
}

bool PullToRefresh::onWheel(QWheelEvent* event)
{
    const qint64 at = qint64(event->timestamp());
    const bool sameGesture = m_lastScrollingWheel >= 0 && at - m_lastScrollingWheel < kWheelGestureGapMs;
    int up = event->pixelDelta().y();
    if (up == 0)
        up = event->angleDelta().y() * wheelNotchDistance / 120;
    if (event->inverted())
        up = -up;
    const bool momentum = event->phase() == Qt::ScrollMomentum;
    if (m_refreshing || up <= 0 || !atTop() || momentum || sameGesture || event->angleDelta().x() != 0) {
        // The content scrolls; a turn that reaches the top goes on scrolling nothing.
        if (m_distance > 0 && up < 0)
            pullTo(0);
        if (up != 0 && !(up > 0 && atTop() && m_distance > 0))
            m_lastScrollingWheel = at;
        return false;
    }
    pullTo(m_distance + up);
    if (m_distance >= triggerDistance) {
        release();
    } else if (event->phase() == Qt::ScrollEnd) {
        pullTo(0);
    } else {
        m_wheelSettle->start();
    }
    return true;
}

void PullToRefresh::pullTo(int distance)
{
    m_distance = std::clamp(distance, 0, kMaximumPull);
    m_indicator->setProgress(double(m_distance) / triggerDistance);
    place();
}

void PullToRefresh::release()
{
    m_wheelSettle->stop();
    const bool run = m_distance >= triggerDistance;
    m_distance = 0;
    if (run)
        refresh();
    else
        pullTo(0);
}

void PullToRefresh::place()
{
    if (!m_area)
        return;
    const bool shown = m_refreshing || m_distance > 0;
    m_indicator->setVisible(shown);
    if (!shown)
        return;
    const QRect viewport = m_area->viewport()->geometry();
    const int travel = kIndicatorRest + kIndicatorSize;
    const int offset = m_refreshing ? travel : std::min(travel, m_distance * travel / triggerDistance);
    m_indicator->move(viewport.x() + (viewport.width() - kIndicatorSize) / 2, viewport.y() - kIndicatorSize + offset);
    m_indicator->raise();
}

}  // namespace brix
