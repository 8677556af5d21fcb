/*
 * Checks popOrGo with a fake router that keeps its routes in a list. With more than one entry the
 * top is popped; with a single one the stack is replaced by the given location.
 */
#include "core/navigation/pop_or_go.h"
#include "test_registry.h"

#include <QStringList>
#include <QTest>

namespace {

struct FakeRouter {
    QStringList stack;
    // The last entry is the current route, so popping needs another one beneath it.
    bool canPop() const { return stack.size() > 1; }
    void pop() { stack.removeLast(); }
    void go(const QString& location) { stack = {location}; }
};

}  // namespace

class PopOrGoTest : public QObject {
    Q_OBJECT
private slots:
    void popsOrGoes_data()
    {
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("single entry goes") << QStringList{"/settings"} << QStringList{"/home"};
        QTest::newRow("route below pops")
            << QStringList{"/home", "/settings"} << QStringList{"/home"};
        // The fallback /home is not used here: popping /reports/1 leaves /reports.
        QTest::newRow("pop ignores location")
            << QStringList{"/reports", "/reports/1"} << QStringList{"/reports"};
    }
    void popsOrGoes()
    {
        QFETCH(QStringList, stack);
        QFETCH(QStringList, after);
        FakeRouter router{stack};
        brix::popOrGo(router, QStringLiteral("/home"));
        QCOMPARE(router.stack, after);
    }
};

BRIX_TEST_CLASS(PopOrGoTest)
#include "pop_or_go_test.moc"
