/*
 * Checks how a save queue serves callers that ask while a save is still running. Three coroutines
 * ask in turn; a gate holds the first save open so that the other two have to wait, and is then
 * completed. Each caller records its own ending and the save function records the feedback flag of
 * each run, so the test sees both the callers' outcomes and how many saves ran.
 */
#include "features/pos/presentation/table_pos/table_pos_save_queue.h"
#include "table_pos_test_support.h"
#include "test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace brix;
using brix::testing::TablePosGate;

namespace {

// How one caller's save ended: its result or the text of its failure.
struct SaveQueueCallerEnd {
    bool ended = false;
    std::optional<bool> result;
    QString failure;
};

// The coroutine keeps references to queue and end, so both must outlive the save.
QCoro::Task<> saveThroughQueue(TablePosSaveQueue& queue, bool feedback, SaveQueueCallerEnd& end)
{
    try {
        auto saving = queue.save(feedback);
        end.result = co_await saving;
    } catch (const std::exception& e) {
        end.failure = QString::fromUtf8(e.what());
    }
    // Set last on both paths, so whoever sees it can already read the result or the failure.
    end.ended = true;
}

}  // namespace

class TablePosSaveQueueTest : public QObject {
    Q_OBJECT
private slots:
    // A save asked for while one runs is served by one more save; when that one fails with
    // something other than an application exception, its waiters get the failure.
    void aQueuedSaveThatFailsReachesItsWaiters_data()
    {
        QTest::addColumn<bool>("secondThrows");
        QTest::newRow("second save succeeds") << false;
        QTest::newRow("second save throws") << true;
    }
    void aQueuedSaveThatFailsReachesItsWaiters()
    {
        QFETCH(bool, secondThrows);
        TablePosGate<bool> gate;
        QList<bool> feedbackAsked;
        TablePosSaveQueue queue([&](bool feedback) -> QCoro::Task<bool> {
            feedbackAsked.append(feedback);
            // The size is read after the append, so 2 means the second run. It throws before
            // gate.wait(), which is why only the succeeding row completes a second wait below.
            if (feedbackAsked.size() == 2 && secondThrows)
                throw std::runtime_error("disk full");
            auto answer = gate.wait();
            co_return co_await answer;
        });

        SaveQueueCallerEnd first, second, third;
        auto firstSave = saveThroughQueue(queue, false, first);
        auto secondSave = saveThroughQueue(queue, true, second);
        auto thirdSave = saveThroughQueue(queue, false, third);
        QVERIFY(queue.isSaving());
        QCOMPARE(gate.count(), 1);
        gate.complete(0, true);
        if (!secondThrows)
            gate.complete(1, true);

        QTRY_VERIFY_WITH_TIMEOUT(second.ended && third.ended, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(first.ended, 2000);
        // The callers asked with false, true, false: the second caller's true is kept although the
        // third asked with false after it.
        QCOMPARE(feedbackAsked, (QList<bool>{false, true}));  // the waiting asks share one save
        QVERIFY(!queue.isSaving());
        if (secondThrows) {
            QCOMPARE(second.failure, QStringLiteral("disk full"));
            QCOMPARE(third.failure, QStringLiteral("disk full"));
        } else {
            QCOMPARE(first.result, std::optional<bool>(true));
            QCOMPARE(second.result, std::optional<bool>(true));
            QCOMPARE(third.result, std::optional<bool>(true));
        }
    }
};

BRIX_TEST_CLASS(TablePosSaveQueueTest)
#include "table_pos_save_queue_test.moc"
