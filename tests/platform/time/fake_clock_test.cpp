/*
 * Pins down how the fake clock tells time and fires timers, without any real waiting. Time moves
 * in two ways: advance() runs the timers that fall due on the way, while setNow() and
 * setEpochMilliseconds() only change the reading. The timer tests hold on to the returned handle,
 * since dropping it cancels the timer. Sleeping coroutines differ from callbacks in that they also
 * need the event queue to run before they resume.
 */
#include "task_wait.h"
#include "platform/time/fake_clock.h"
#include "test_registry.h"

#include <QTest>

using namespace std::chrono_literals;
using brix::FakeClock;

class FakeClockTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheSetInstant_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("whole second") << qint64(946659600000) << qint64(946659600);
        // Seconds are cut, not rounded: 1700000000999 ms reads as 1700000000 s, although the next
        // second is 1 ms away.
        QTest::newRow("milliseconds cut off") << qint64(1700000000999) << qint64(1700000000);
        QTest::newRow("epoch") << qint64(0) << qint64(0);
    }
    void readsTheSetInstant()
    {
        QFETCH(qint64, ms);
        QFETCH(qint64, seconds);
        FakeClock clock(QTimeZone(7 * 3600));
        clock.setEpochMilliseconds(ms);
        QCOMPARE(clock.epochMilliseconds(), ms);
        QCOMPARE(clock.epochSeconds(), seconds);
        // Setting the time as a plain number of milliseconds must leave the zone given to the
        // constructor in place.
        QCOMPARE(clock.now().timeZone(), QTimeZone(7 * 3600));
        QCOMPARE(clock.localTimeZone(), QTimeZone(7 * 3600));
    }

    void localMidnightInZone()
    {
        // 2000-01-01 00:00 at UTC+7
        FakeClock clock(QTimeZone(7 * 3600));
        // Midnight at UTC+7 is 17:00 UTC on the day before, so the result is 946684800 - 25200 =
        // 946659600 seconds.
        const QDateTime local(QDate(2000, 1, 1), QTime(0, 0), clock.localTimeZone());
        clock.setNow(local);
        QCOMPARE(clock.epochSeconds(), qint64(946659600));
        QCOMPARE(clock.now().time(), QTime(0, 0));
    }

    void singleShotFiresOnceWhenDue()
    {
        FakeClock clock;
        int fired = 0;
        auto timer = clock.singleShot(1000ms, [&] { ++fired; });
        QVERIFY(timer->isActive());
        // The two steps meet the due time exactly: nothing fires at 999 ms, and the timer fires at
        // 1000 ms, not just after it.
        clock.advance(999ms);
        QCOMPARE(fired, 0);
        clock.advance(1ms);
        QCOMPARE(fired, 1);
        QVERIFY(!timer->isActive());
        clock.advance(10s);
        QCOMPARE(fired, 1);
        QCOMPARE(clock.pendingTimerCount(), 0);
    }

    void periodicFiresAtEachInterval()
    {
        FakeClock clock;
        const qint64 start = clock.epochMilliseconds();
        QList<qint64> at;
        // Records the clock's reading inside the callback. A single advance of 360 s must stop at
        // each due time, giving 120000, 240000 and 360000, not 360000 three times.
        auto timer = clock.periodic(120s, [&] { at << clock.epochMilliseconds() - start; });
        clock.advance(360s);
        QCOMPARE(at, (QList<qint64>{120000, 240000, 360000}));
        timer->cancel();
        clock.advance(1000s);
        QCOMPARE(at.size(), 3);
    }

    void firesInDueOrderThenStartOrder()
    {
        FakeClock clock;
        QStringList order;
        auto late = clock.singleShot(300ms, [&] { order << "late"; });
        auto first = clock.singleShot(100ms, [&] { order << "first"; });
        // Both ties are due at 200 ms, so only the order in which they were started can decide
        // between them.
        auto tieA = clock.singleShot(200ms, [&] { order << "tieA"; });
        auto tieB = clock.singleShot(200ms, [&] { order << "tieB"; });
        clock.advance(1s);
        QCOMPARE(order, (QStringList{"first", "tieA", "tieB", "late"}));
    }

    void destroyedTimerNeverFires()
    {
        FakeClock clock;
        int fired = 0;
        clock.singleShot(10ms, [&] { ++fired; });  // handle dropped at once
        auto kept = clock.singleShot(10ms, [&] { ++fired; });
        kept.reset();
        clock.advance(1s);
        QCOMPARE(fired, 0);
    }

    void timersStartedByCallbacksFireInTheSameAdvance()
    {
        FakeClock clock;
        std::unique_ptr<brix::Timer> next;
        QList<qint64> at;
        const qint64 start = clock.epochMilliseconds();
        // A ticker that re-arms itself after each tick.
        std::function<void()> arm = [&] {
            // Assigning to next destroys the handle of the timer whose callback is still running,
            // so the clock must cope with that.
            next = clock.singleShot(120s, [&] {
                at << (clock.epochMilliseconds() - start) / 1000;
                arm();
            });
        };
        arm();
        // The second timer is started at 120 s and falls due at 240 s, still inside this advance;
        // a third would be due at 360 s. The clock still ends at 250 s, not at the last tick.
        clock.advance(250s);
        QCOMPARE(at, (QList<qint64>{120, 240}));
        QCOMPARE((clock.epochMilliseconds() - start) / 1000, qint64(250));
    }

    void callbackMayDestroyItsOwnTimer()
    {
        FakeClock clock;
        std::unique_ptr<brix::Timer> timer;
        int fired = 0;
        timer = clock.periodic(10ms, [&] {
            ++fired;
            // The periodic timer would tick ten times in 100 ms; destroying its handle from within
            // the first tick must stop the other nine.
            timer.reset();
        });
        clock.advance(100ms);
        QCOMPARE(fired, 1);
    }

    void sleepResumesWhenAdvanced()
    {
        FakeClock clock;
        QStringList steps;
        // The lambda must outlive the coroutine it starts.
        auto body = [&]() -> QCoro::Task<> {
            steps << "start";
            co_await clock.sleep(350ms);
            steps << "woke";
        };
        auto task = body();
        // The task runs up to its first suspension as soon as it is called, before anything waits
        // for it.
        QCOMPARE(steps, QStringList{"start"});
        clock.advance(349ms);
        QCOMPARE(steps, QStringList{"start"});
        clock.advance(1ms);
        // Resumed from the event queue, not inside advance().
        QCOMPARE(steps, QStringList{"start"});
        brix::testing::settle();
        QCOMPARE(steps, (QStringList{"start", "woke"}));
        QVERIFY(task.isReady());
    }

    void setNowDoesNotFireTimers()
    {
        FakeClock clock;
        int fired = 0;
        auto timer = clock.singleShot(1s, [&] { ++fired; });
        // The due time is a fixed instant, not a remaining duration. With a start at 0 the timer
        // is due at 1000 ms; going back to -5000 and advancing 5 s only reaches 0, so one more
        // second is needed.
        clock.setEpochMilliseconds(clock.epochMilliseconds() - 5000);  // backwards
        QCOMPARE(fired, 0);
        clock.advance(5s);
        QCOMPARE(fired, 0);
        clock.advance(1s);
        QCOMPARE(fired, 1);
    }
};

BRIX_TEST_CLASS(FakeClockTest)
#include "fake_clock_test.moc"
