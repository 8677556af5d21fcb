/*
 * Checks the coroutine tools one by one: completions, the reentrancy guard, latest-only tickets,
 * races against a limit, and the error boundary. The tests set the order of events by hand: a
 * coroutine runs up to a Completion, the test completes it, and settle() or wait() then lets the
 * coroutine carry on. Time limits run on a fake clock, so no test sits through a real delay. The
 * error reporter is shared by all the code, so a test that sets one has to clear it again.
 */
#include "platform/async/completion.h"
#include "platform/async/detach.h"
#include "platform/async/error_boundary.h"
#include "platform/async/latest_only.h"
#include "platform/async/race.h"
#include "platform/async/reentrancy_guard.h"
#include "platform/time/fake_clock.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace brix;
using namespace std::chrono_literals;
using async::Completion;
using async::RaceOutcome;

namespace {

struct Report {
    QString where;
    QString error;
};

// Collects what reaches the error boundary while it lives.
class ReportCollector {
public:
    // The reporter keeps a pointer to this object, so a collector has to stay where it was built:
    // a copy would not receive the reports.
    ReportCollector()
    {
        async::setErrorReporter([this](const QString& where, const QString& error) {
            reports.push_back({where, error});
        });
    }
    // Without this the reporter would go on writing to a destroyed object. It clears the reporter
    // rather than putting an earlier one back, so collectors must not be nested.
    ~ReportCollector() { async::setErrorReporter({}); }
    std::vector<Report> reports;
};

// Both parameters are taken by value so that they live in the coroutine's frame. A reference to a
// temporary message would dangle once the coroutine is suspended at the gate.
QCoro::Task<> failAfter(Completion<> gate, QString message)
{
    co_await gate;
    throw std::runtime_error(message.toStdString());
}

}  // namespace

class AsyncToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void completionResumesFromTheEventQueue()
    {
        Completion<int> answer;
        QStringList steps;
        // The coroutine reaches its captures through this lambda object, so the lambda is a named
        // local that outlives the tasks it starts.
        auto waiter = [&]() -> QCoro::Task<> {
            const int value = co_await answer;
            steps << QStringLiteral("got %1").arg(value);
        };
        // A task runs at once up to its first suspension, so both are waiting on the same
        // completion before it gets its value.
        auto first = waiter();
        auto second = waiter();
        answer.complete(7);
        steps << QStringLiteral("completed");
        // complete() does not resume the waiters inside the call: "completed" is logged first, and
        // both "got 7" entries come only once the event queue runs.
        QCOMPARE(steps, QStringList{"completed"});
        brix::testing::settle();
        QCOMPARE(steps, (QStringList{"completed", "got 7", "got 7"}));
        answer.complete(8);  // the first result stays
        auto late = waiter();  // settled already: no suspension
        QCOMPARE(steps.last(), QStringLiteral("got 7"));
    }

    void completionFailsWhenItsOwnerIsDestroyed()
    {
        auto owner = std::make_unique<QObject>();
        Completion<QString> result(owner.get());
        // The completion is passed as a parameter, not captured, because the lambda is a temporary
        // that is gone while the coroutine still waits. The copy shares its state with `result`.
        auto waiting = [](Completion<QString> r) -> QCoro::Task<QString> { co_return co_await r; }(result);
        // Destroying the owner settles the completion with OwnerDestroyed, so the waiter ends with
        // an error instead of staying suspended for ever.
        owner.reset();
        const auto outcome = brix::testing::outcome<async::OwnerDestroyed>(std::move(waiting));
        QVERIFY(outcome.error);
        QVERIFY(result.isDone());
    }

    void completionCarriesAFailure()
    {
        Completion<int> result;
        // Fails before anyone waits: the error is kept and thrown at the later co_await.
        result.fail(std::make_exception_ptr(std::runtime_error("offline")));
        const auto outcome =
            brix::testing::outcome([](Completion<int> r) -> QCoro::Task<int> { co_return co_await r; }(result));
        QCOMPARE(outcome.errorText(), QStringLiteral("offline"));
    }

    void reentrancyGuardAdmitsOneAtATime()
    {
        async::ReentrancyGuard guard;
        {
            auto outer = guard.enter();
            QVERIFY(outer);
            QVERIFY(guard.isBusy());
            // The second entry still returns a scope, but one that tests false. The caller has to
            // check it, as nothing is thrown.
            auto inner = guard.enter();
            QVERIFY(!inner);
            inner = {};  // an empty scope leaves the flag alone
            QVERIFY(guard.isBusy());
        }
        QVERIFY(!guard.isBusy());
        std::optional<async::ReentrancyGuard::Scope> outlives;
        {
            async::ReentrancyGuard shortLived;
            outlives.emplace(shortLived.enter());
        }
        outlives.reset();  // the guard is gone; releasing must not touch it
    }

    void latestOnlyLetsTheNewestLoadApply()
    {
        // Two loads answer out of order: only the newer one may apply, whatever finishes first.
        Completion<QString> slow;
        Completion<QString> fast;
        async::LatestOnly loads;
        QString shown;
        bool loading = false;
        auto load = [&](Completion<QString> answer) -> QCoro::Task<> {
            // Taken before the wait, so the order in which loads start decides which is newest,
            // not the order of their answers.
            auto ticket = loads.take();
            loading = true;
            const QString rows = co_await answer;
            // An outdated load leaves `loading` alone too, since that flag now belongs to the
            // newer load. Here `older` resumes last, finds its ticket stale and returns, so
            // "newer" stays on show.
            if (!ticket.isCurrent())
                co_return;
            shown = rows;
            loading = false;
        };
        auto older = load(slow);
        auto newer = load(fast);
        fast.complete(QStringLiteral("newer"));
        brix::testing::wait(std::move(newer));
        QCOMPARE(shown, QStringLiteral("newer"));
        QVERIFY(!loading);
        slow.complete(QStringLiteral("older"));
        brix::testing::wait(std::move(older));
        QCOMPARE(shown, QStringLiteral("newer"));

        auto ticket = loads.take();
        QVERIFY(ticket.isCurrent());
        // Makes the ticket stale without starting another load.
        loads.invalidate();
        QVERIFY(ticket.isStale());
        std::optional<async::LatestOnly::Ticket> outlives;
        {
            async::LatestOnly shortLived;
            outlives = shortLived.take();
            QVERIFY(outlives->isCurrent());
        }
        QVERIFY(outlives->isStale());  // the owner is gone
        QVERIFY(async::LatestOnly::Ticket{}.isStale());
    }

    void raceEndsWithTheTaskOrTheLimit_data()
    {
        QTest::addColumn<bool>("taskFirst");
        QTest::addColumn<bool>("taskFails");
        QTest::addColumn<int>("expected");
        QTest::newRow("finished") << true << false << int(RaceOutcome::finished);
        QTest::newRow("failed") << true << true << int(RaceOutcome::failed);
        QTest::newRow("timed out") << false << false << int(RaceOutcome::timedOut);
    }

    void raceEndsWithTheTaskOrTheLimit()
    {
        QFETCH(bool, taskFirst);
        QFETCH(bool, taskFails);
        QFETCH(int, expected);
        FakeClock clock;
        Completion<> gate;
        QStringList failures;
        auto body = [](Completion<> g, bool fails) -> QCoro::Task<> {
            co_await g;
            if (fails)
                throw std::runtime_error("store gone");
        };
        auto race = clock.runWithin(body(gate, taskFails), 300ms, QStringLiteral("work"),
                                    [&](const std::exception_ptr& e) { failures << async::exceptionText(e); });
        // The limit is 300 ms: at 299 ms the task can still win, and at exactly 300 ms the limit
        // does.
        if (taskFirst) {
            clock.advance(299ms);
            gate.complete();
        } else {
            clock.advance(300ms);
        }
        QCOMPARE(int(brix::testing::wait(std::move(race))), expected);
        QCOMPARE(failures, taskFails ? QStringList{"store gone"} : QStringList{});
        if (!taskFirst) {
            gate.complete();  // the task runs on to its end after losing
            brix::testing::settle();
        }
        // Holds for the rows the task wins as well: the limit's timer is removed, not left to fire
        // later.
        QCOMPARE(clock.pendingTimerCount(), 0);
    }

    void detachedFailuresReachTheReporter()
    {
        ReportCollector collector;
        Completion<> gate;
        // The label given here becomes the report's `where`, the exception's text its `error`.
        async::detach(failAfter(gate, QStringLiteral("boom")), QStringLiteral("sync"));
        QVERIFY(collector.reports.empty());
        gate.complete();
        brix::testing::settle();
        QCOMPARE(collector.reports.size(), std::size_t(1));
        QCOMPARE(collector.reports[0].where, QStringLiteral("sync"));
        QCOMPARE(collector.reports[0].error, QStringLiteral("boom"));
    }

    void boundariesReportAndGoOn()
    {
        ReportCollector collector;
        // An int is not a std::exception and has no text to show, hence "unknown exception". The
        // call that succeeds adds no report.
        QVERIFY(!async::guarded(QStringLiteral("render"), [] { throw 42; }));
        QVERIFY(async::guarded(QStringLiteral("render"), [] {}));
        QCOMPARE(collector.reports.size(), std::size_t(1));
        QCOMPARE(collector.reports[0].error, QStringLiteral("unknown exception"));

        int actions = 0;
        const auto check = [&](bool ok) {
            // The second argument is the code run when the condition is false; its `return` leaves
            // the lambda. Only check(false) gets there, so `actions` ends at 1.
            BRIX_ASSERT(ok, ++actions; return);
        };
        check(true);
        check(false);
        QCOMPARE(actions, 1);
        QCOMPARE(collector.reports.size(), std::size_t(2));
        QCOMPARE(collector.reports[1].where, QStringLiteral("assertion"));
        // The report quotes the condition as written in the source, so renaming `ok` breaks this
        // check.
        QVERIFY(collector.reports[1].error.contains(QLatin1String("\"ok\" in ")));
        QVERIFY(collector.reports[1].error.contains(QLatin1String("async_toolkit_test.cpp:")));
    }

    void failingReporterFallsBackToAWarning()
    {
        async::setErrorReporter([](const QString&, const QString&) { throw std::runtime_error("reporter"); });
        // Has to be set before the message is sent, and the test fails if the warning never comes.
        // The text is built from the original report, "timer" and "late", not from the reporter's
        // own exception.
        QTest::ignoreMessage(QtWarningMsg, "[error] timer failed: late");
        async::reportError(QStringLiteral("timer"), QStringLiteral("late"));
        async::setErrorReporter({});
    }
};

BRIX_TEST_CLASS(AsyncToolkitTest)
#include "async_toolkit_test.moc"
