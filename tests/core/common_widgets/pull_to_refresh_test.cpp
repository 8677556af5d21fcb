#include "common_widgets/pull_to_refresh.h"
#include "platform/async/completion.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>
#include <optional>

using namespace brix;
using brix::testing::settle;

namespace {

// A window with a tall scrolling column holding one button, and a pull whose action waits
// until the test lets it end.
struct PullWindow {
    QWidget window;
    QScrollArea* area;
    QPushButton* button;
    PullToRefresh* pull;
    int runs = 0;
    int clicks = 0;
    std::optional<async::Completion<>> running;

    PullWindow()
    {
        window.resize(400, 500);
        auto* layout = new QVBoxLayout(&window);
        area = new QScrollArea(&window);
        area->setObjectName(QStringLiteral("list"));
        area->setWidgetResizable(true);
        auto* content = new QWidget;
        content->setMinimumHeight(1500);
        auto* column = new QVBoxLayout(content);
        button = new QPushButton(QStringLiteral("Mở"), content);
        button->setMinimumHeight(120);
        column->addWidget(button);
        column->addStretch(1);
        area->setWidget(content);
        layout->addWidget(area);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        pull = new PullToRefresh(area, [this]() -> QCoro::Task<> {
            ++runs;
            running = async::Completion<>();
            const async::Completion<> waiting = *running;
            co_await waiting;
        });
        window.show();
        settle();
    }
    QWidget* indicator() { return area->findChild<QWidget*>(QStringLiteral("listPullIndicator")); }
    void finish()
    {
        if (running)
            running->complete();
        settle();
    }

    // A press on `on` at `from` (its own coordinates), moved down by `distance` in steps, released.
    void drag(QWidget* on, QPoint from, int distance)
    {
        QTest::mousePress(on, Qt::LeftButton, {}, from);
        for (int moved = 10; moved <= distance; moved += 10)
            QTest::mouseMove(on, from + QPoint(0, moved));
        QTest::mouseRelease(on, Qt::LeftButton, {}, from + QPoint(0, distance));
        settle();
    }
    // One wheel event on the list, `notches` up (negative: down), at `ms`.
    void wheel(int notches, qint64 ms)
    {
        QWidget* viewport = area->viewport();
        const QPointF at(100, 100);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        event.setTimestamp(ulong(ms));
        QApplication::sendEvent(viewport, &event);
    }
};

}  // namespace

class PullToRefreshTest : public QObject {
    Q_OBJECT

private slots:
    // A drag down from the top runs the action once it passes the trigger distance.
    void dragging_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<bool>("scrolledDown");
        QTest::addColumn<int>("runs");
        QTest::newRow("past the trigger") << 120 << false << 1;
        QTest::newRow("just past the trigger") << PullToRefresh::triggerDistance + 10 << false << 1;
        QTest::newRow("short pull") << 50 << false << 0;
        QTest::newRow("not at the top") << 120 << true << 0;
    }
    void dragging()
    {
        QFETCH(int, distance);
        QFETCH(bool, scrolledDown);
        PullWindow w;
        if (scrolledDown)
            w.area->verticalScrollBar()->setValue(200);
        QWidget* viewport = w.area->viewport();
        // Below the button, on the content itself.
        w.drag(w.area->widget(), QPoint(200, 250), distance);
        QTEST(w.runs, "runs");
        QCOMPARE(w.pull->isRefreshing(), w.runs == 1);
        QCOMPARE(w.indicator()->isVisible(), w.runs == 1);
        w.finish();
        QVERIFY(!w.pull->isRefreshing());
        QVERIFY(!w.indicator()->isVisible());
        QCOMPARE(w.pull->pullDistance(), 0);
        Q_UNUSED(viewport);
    }

    // A pull that starts on a button runs the action and does not click it; a plain click
    // clicks and pulls nothing.
    void aPullOverAButtonIsNoClick()
    {
        PullWindow w;
        w.drag(w.button, QPoint(50, 20), 120);
        QCOMPARE(w.runs, 1);
        QCOMPARE(w.clicks, 0);
        QVERIFY(!w.button->isDown());
        w.finish();
        QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(50, 20));
        settle();
        QCOMPARE(w.clicks, 1);
        QCOMPARE(w.runs, 1);
    }

    // One action at a time: a pull or F5 while it runs starts nothing; after it, they do.
    void oneActionAtATime()
    {
        PullWindow w;
        w.drag(w.area->widget(), QPoint(200, 200), 120);
        QCOMPARE(w.runs, 1);
        w.drag(w.area->widget(), QPoint(200, 200), 120);
        QTest::keyClick(&w.window, Qt::Key_F5);
        QCOMPARE(w.runs, 1);
        w.finish();
        QTest::keyClick(&w.window, Qt::Key_F5);
        settle();
        QCOMPARE(w.runs, 2);
        QVERIFY(w.indicator()->isVisible());
        w.finish();
    }

    // The wheel turned up while the list rests at its top pulls a notch at a time; a turn
    // that scrolled the list up to its top does not go on into a pull.
    void wheel_data()
    {
        QTest::addColumn<bool>("scrolledDown");
        QTest::addColumn<QList<int>>("notches");
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<int>("runs");
        QTest::newRow("two notches at rest") << false << QList<int>{1, 1} << QList<int>{1000, 1100} << 1;
        QTest::newRow("one notch") << false << QList<int>{1} << QList<int>{1000} << 0;
        QTest::newRow("down then up") << false << QList<int>{1, -1, 1} << QList<int>{1000, 1100, 1200} << 0;
        QTest::newRow("scrolled to the top in one turn") << true << QList<int>{1, 1, 1, 1, 1, 1, 1, 1}
                                                         << QList<int>{1000, 1050, 1100, 1150, 1200, 1250, 1300, 1350} << 0;
        QTest::newRow("a new turn after a rest") << true << QList<int>{4, 1, 1}
                                                 << QList<int>{1000, 2000, 2100} << 1;
    }
    void wheel()
    {
        QFETCH(bool, scrolledDown);
        QFETCH(QList<int>, notches);
        QFETCH(QList<int>, times);
        PullWindow w;
        if (scrolledDown)
            w.area->verticalScrollBar()->setValue(w.area->verticalScrollBar()->singleStep() * 3 * 3);
        for (qsizetype i = 0; i < notches.size(); ++i)
            w.wheel(notches.at(i), times.at(i));
        settle();
        QTEST(w.runs, "runs");
        w.finish();
    }
};

BRIX_TEST_CLASS(PullToRefreshTest)
#include "pull_to_refresh_test.moc"
