#pragma once

// A timer ticking every 10 ms beside a screen under test: how often it fired and the
// longest it went without firing tell whether the window kept answering while it handled
// a reply (a blocked event loop fires no timer).
//
// The check is relative, so that it holds on a slow or busy machine: from the moment the
// reply was sent (mark()) until the rows are shown (stop()), the longest pause must be a
// small part of the whole. A reply decoded and built on the event loop is one pause that
// fills most of that span, however fast the machine.

#include "backoffice/fake_back_office.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>

namespace brix::testing {

class Heartbeat : public QObject {
public:
    // The longest pause may be at most this part of the span. Handled off the loop, the
    // longest (moving tens of megabytes between threads) is about a fifth of it in a
    // sanitizer build; handled on it, well over half.
    static constexpr int kSpanPerPause = 3;
    // At least this many ticks in the span: the loop kept turning all along.
    static constexpr int kLeastTicks = 10;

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
        m_timer.start();
        mark();
    }
    // Measures from now on (the reply has just been sent): ticks and pauses before are let go.
    void mark()
    {
        m_ticks = 0;
        m_longestGapMs = 0;
        m_sinceLast.start();
        m_span.start();
    }
    // Marks each time the fake back office hands over its answer to `path`: the fake builds
    // that answer on the test's own loop, a pause that is not the window's.
    void markOnEachAnswer(FakeBackOffice& server, const QString& path)
    {
        connect(&server, &FakeBackOffice::answerSent, this, [this, path](const QString&, const QString& sent) {
            if (sent == path)
                mark();
        });
    }
    void stop()
    {
        m_longestGapMs = std::max(m_longestGapMs, m_sinceLast.elapsed());
        m_spanMs = m_span.elapsed();
        m_timer.stop();
    }

    int ticks() const { return m_ticks; }
    qint64 longestGapMs() const { return m_longestGapMs; }
    // From mark() (or start()) to stop().
    qint64 spanMs() const { return m_spanMs; }

    // Whether the loop kept turning over the span; `why` says what was seen.
    bool keptAnswering(QString* why) const
    {
        *why = QStringLiteral("the window went %1 ms without answering in the %2 ms the reply took (%3 ticks)")
                   .arg(m_longestGapMs)
                   .arg(m_spanMs)
                   .arg(m_ticks);
        return m_longestGapMs * kSpanPerPause <= m_spanMs && m_ticks >= kLeastTicks;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    QElapsedTimer m_span;
    int m_ticks = 0;
    qint64 m_longestGapMs = 0;
    qint64 m_spanMs = 0;
};

}  // namespace brix::testing
