#pragma once

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;
class QShortcut;
class QTimer;
class QWheelEvent;

namespace brix {

class PullRefreshIndicator;

// Pull to refresh over a scroll area. Pulling its content down past the top runs the action:
// a drag with the mouse (or a finger) that starts while the area is at its top, or the
// wheel turned up while the area already rests at its top. The indicator at the top follows
// the pull and spins until the action has ended; one action at a time. A pull shorter than
// `triggerDistance` runs nothing. F5 runs the action too while the area is shown.
// The indicator is named after the area: "<area's name>PullIndicator".
class PullToRefresh : public QObject {
public:
    using Action = std::function<QCoro::Task<>()>;

    static constexpr int triggerDistance = 80;
    // What one notch of a mouse wheel pulls.
    static constexpr int wheelNotchDistance = 40;

    // Belongs to the area.
    PullToRefresh(QAbstractScrollArea* area, Action action);

    void setColor(const QColor& color);
    bool isRefreshing() const { return m_refreshing; }
    // How far the content is pulled now (0 when no pull goes on).
    int pullDistance() const { return m_distance; }
    // Runs the action as a pull does; nothing while one runs.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool atTop() const;
    bool insideContent(QObject* watched) const;
    bool takesDrags(QObject* watched) const;
    bool onWheel(QWheelEvent* event);
    void pullTo(int distance);
    void release();
    void place();
    void watchApplication(bool on);

    QPointer<QAbstractScrollArea> m_area;
    Action m_action;
    PullRefreshIndicator* m_indicator;
    QShortcut* m_shortcut;
    QTimer* m_wheelSettle;
    bool m_refreshing = false;
    bool m_watchingApplication = false;
    int m_distance = 0;
    // A press that may turn into a pull, and the pull it became.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_cancellingPress = false;
    QPoint m_pressAt;
    QPointer<QObject> m_pressedOn;
    // A wheel gesture that scrolled the content does not pull when it reaches the top.
    qint64 m_lastScrollingWheel = -1;
};

}  // namespace brix
