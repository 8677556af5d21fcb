/*
 * Checks the Qt-backed timers and the system clock against real time. The timer tests let the
 * event loop run through QTRY macros or qWait, as callbacks cannot arrive otherwise. Where nothing
 * more may fire, they wait 20 ms, many times the 1 ms interval, before looking at the counter.
 */
#include "task_wait.h"
#include "platform/time/clock.h"
#include "platform/time/timer_factory.h"
#include "test_registry.h"

#include <QTest>

using namespace std::chrono_literals;
using brix::QtTimerFactory;

class QtTimerFactoryTest : public QObject {
    Q_OBJECT

private slots:
    void singleShotFiresOnce()
    {
        int fired = 0;
        auto timer = QtTimerFactory::instance().singleShot(1ms, [&] { ++fired; });
        QTRY_COMPARE(fired, 1);
        QVERIFY(!timer->isActive());
    }

    void periodicRepeatsUntilCancelled()
    {
        int fired = 0;
        auto timer = QtTimerFactory::instance().periodic(1ms, [&] { ++fired; });
        // At least three, since more ticks may arrive between two looks at the counter.
        QTRY_VERIFY(fired >= 3);
        timer->cancel();
        QVERIFY(!timer->isActive());
        // Taken after cancel(), so the later comparison catches any tick delivered once the timer
        // was cancelled.
        const int seen = fired;
        QTest::qWait(20);
        QCOMPARE(fired, seen);
    }

    void destroyedTimerNeverFires()
    {
        int fired = 0;
        auto timer = QtTimerFactory::instance().singleShot(1ms, [&] { ++fired; });
        timer.reset();
        QTest::qWait(20);
        QCOMPARE(fired, 0);
    }

    void callbackMayDestroyItsOwnTimer()
    {
        std::unique_ptr<brix::Timer> timer;
        int fired = 0;
        timer = QtTimerFactory::instance().periodic(1ms, [&] {
            ++fired;
            // Destroys the timer from inside its own callback; the wait below ends when the handle
            // is null, and the count must then stay at 1.
            timer.reset();
        });
        QTRY_VERIFY(!timer);
        QTest::qWait(20);
        QCOMPARE(fired, 1);
    }

    void sleepResumes()
    {
        bool woke = false;
        // The temporary lambda lives until the end of this full expression, which includes the
        // wait, so its captures stay valid when the coroutine resumes.
        brix::testing::wait([&]() -> QCoro::Task<> {
            co_await QtTimerFactory::instance().sleep(5ms);
            woke = true;
        }());
        QVERIFY(woke);
    }

    void systemClockUsesTheSystemZone()
    {
        const auto& clock = brix::SystemClock::instance();
        QCOMPARE(clock.localTimeZone(), QTimeZone::systemTimeZone());
        QVERIFY(clock.now().isValid());
        QVERIFY(clock.epochMilliseconds() > 0);
    }
};

BRIX_TEST_CLASS(QtTimerFactoryTest)
#include "qt_timer_factory_test.moc"
