/*
 * Checks that coming back to the foreground after being away causes one reload, and that Qt's
 * application states map to the app's own. A row of states is played twice: through a
 * ForegroundReturn object alone, then through the shared AppLifecycleSource with a reload callback
 * owned by a QObject. Both counts must match the row's reloads column.
 */
#include "core/lifecycle/app_lifecycle_source.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

// Makes the enum known to Qt's metatype system, since the data tables below carry it both singly
// and in a QList.
Q_DECLARE_METATYPE(AppLifecycleState)

class ForegroundReturnTest : public QObject {
    Q_OBJECT

private slots:
    void reloads_data()
    {
        QTest::addColumn<QList<AppLifecycleState>>("states");
        QTest::addColumn<int>("reloads");
        using S = AppLifecycleState;
        QTest::newRow("inactive then resumed") << QList<S>{S::inactive, S::resumed} << 1;
        QTest::newRow("several away, one reload") << QList<S>{S::inactive, S::hidden, S::paused, S::resumed} << 1;
        // A resumed state counts only after an away state, so two in a row give 0.
        QTest::newRow("resumed twice") << QList<S>{S::resumed, S::resumed} << 0;
        QTest::newRow("twice away and back") << QList<S>{S::inactive, S::resumed, S::hidden, S::resumed} << 2;
        QTest::newRow("away, not back") << QList<S>{S::paused, S::detached} << 0;
    }
    // The rule alone, and through the application's source while its owner lives.
    void reloads()
    {
        QFETCH(QList<AppLifecycleState>, states);
        // Made anew for each row, because the rule remembers between calls whether the app was
        // away.
        ForegroundReturn rule;
        int ruled = 0;
        for (AppLifecycleState state : states)
            ruled += rule.onState(state) ? 1 : 0;
        QTEST(ruled, "reloads");

        int reloaded = 0;
        {
            // The callback is tied to this object's lifetime. Leaving the block destroys it, so
            // the inactive and resumed pair emitted afterwards must not raise the count.
            QObject screen;
            reloadOnForegroundReturn(&screen, [&reloaded] { ++reloaded; });
            for (AppLifecycleState state : states)
                AppLifecycleSource::instance().emitState(state);
        }
        QTEST(reloaded, "reloads");
        // A screen that is gone observes nothing.
        AppLifecycleSource::instance().emitState(AppLifecycleState::inactive);
        AppLifecycleSource::instance().emitState(AppLifecycleState::resumed);
        QTEST(reloaded, "reloads");
    }

    void platformStates_data()
    {
        QTest::addColumn<Qt::ApplicationState>("platform");
        QTest::addColumn<AppLifecycleState>("state");
        QTest::newRow("active") << Qt::ApplicationActive << AppLifecycleState::resumed;
        QTest::newRow("inactive") << Qt::ApplicationInactive << AppLifecycleState::inactive;
        QTest::newRow("hidden") << Qt::ApplicationHidden << AppLifecycleState::hidden;
        QTest::newRow("suspended") << Qt::ApplicationSuspended << AppLifecycleState::paused;
    }
    void platformStates()
    {
        QFETCH(Qt::ApplicationState, platform);
        QFETCH(AppLifecycleState, state);
        QCOMPARE(toString(AppLifecycleSource::fromApplicationState(platform)), toString(state));
    }
};

BRIX_TEST_CLASS(ForegroundReturnTest)
#include "foreground_return_test.moc"
