#include "platform/async/off_the_loop.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>

using namespace brix;

namespace {

// Records the thread it is freed on; only the last copy's end counts.
struct FreedOn {
    std::shared_ptr<std::atomic<QThread*>> where = std::make_shared<std::atomic<QThread*>>(nullptr);
    struct Mark {
        explicit Mark(std::shared_ptr<std::atomic<QThread*>> at) : where(std::move(at)) {}
        ~Mark() { *where = QThread::currentThread(); }
        std::shared_ptr<std::atomic<QThread*>> where;
    };
    std::shared_ptr<Mark> mark = std::make_shared<Mark>(where);
};

}  // namespace

class OffTheLoopTest : public QObject {
    Q_OBJECT

private slots:
    // The result comes back to the loop's thread; what the work threw is thrown there.
    void resultsAndErrorsComeBack()
    {
        QThread* ranOn = nullptr;
        QCOMPARE(testing::wait(async::runOffTheLoop([&ranOn] {
                     ranOn = QThread::currentThread();
                     return 42;
                 })),
                 42);
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 testing::wait(async::runOffTheLoop([]() -> int { throw std::runtime_error("no"); })));
        // A small job stays on the loop's thread.
        QCOMPARE(testing::wait(async::runOffTheLoopIf(false, [] { return QThread::currentThread(); })),
                 QThread::currentThread());
    }

    // A large value's last copy is freed on a worker; a small one where it is dropped.
    void releasesLargeValuesOnAWorker()
    {
        FreedOn small;
        auto smallWhere = small.where;
        async::releaseOffTheLoopIf(false, std::move(small));
        QCOMPARE(smallWhere->load(), QThread::currentThread());

        FreedOn large;
        auto largeWhere = large.where;
        async::releaseOffTheLoopIf(true, std::move(large));
        QTRY_VERIFY(largeWhere->load() != nullptr);
        QVERIFY(largeWhere->load() != QThread::currentThread());
    }
};

BRIX_TEST_CLASS(OffTheLoopTest)
#include "off_the_loop_test.moc"
