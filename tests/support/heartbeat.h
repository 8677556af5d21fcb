#pragma once

// A timer ticking every 10 ms beside a screen under test: how often it fired and the
// longest it went without firing tell whether the window kept answering while it handled
// a reply (a blocked event loop fires no timer).

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace brix::testing {

class Heartbeat : public QObject {
public:
    Heartbeat()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_ticks;
            m_longestGapMs = std::max(m_longestGapMs, m_sinceLast.restart());
        });
    }

    void start()
    {
        m_ticks = 0;
        m_longestGapMs = 0;
        m_sinceLast.start();
        m_timer.start();
    }
    void stop()
    {
        m_longestGapMs = std::max(m_longestGapMs, m_sinceLast.elapsed());
        m_timer.stop();
    }

    int ticks() const { return m_ticks; }
    qint64 longestGapMs() const { return m_longestGapMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    int m_ticks = 0;
    qint64 m_longestGapMs = 0;
};

}  // namespace brix::testing
