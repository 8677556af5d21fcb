#pragma once

// The selling screen against the fake back office, the owner signed in with the store
// chosen: what the screen tests at every size set up alike. A test class derives from it
// beside QObject, calls begin() from init() and end() from cleanup(). openScreen() and
// chooseTable() work on the large layouts; the phone tests have their own.

#include "core/theme/active_theme.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "platform/time/fake_clock.h"
#include "sales/providers/sales_data_providers.h"
#include "sales/state/providers/pos_hand_over.h"
#include "load_failure_cases.h"
#include "signed_in_owner_back_office.h"
#include "typing.h"

#include <QAbstractItemModel>
#include <QTabBar>
#include <QTest>

#include <initializer_list>
#include <memory>
#include <vector>

namespace brix::testing {

// Runs the event loop until `done` holds (at most 5 s).
template <class F>
bool tablePosWaitFor(F done)
{
    return QTest::qWaitFor([&] { return done(); }, 5000);
}

// The row whose first column reads `name`, or -1.
inline int tablePosRowNamed(QAbstractItemModel* model, const QString& name)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

// The rows of the screen's loads (`whats`: "open orders", "tables", ...) failing each way
// the back office fails: columns "what", "failure" and "message".
inline void addTablePosLoadFailureRows(std::initializer_list<const char*> whats)
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    for (const char* what : whats) {
        for (int failure = 0; failure < kLoadFailureCaseCount; ++failure) {
            // An unreadable 2xx answer to the open-orders search is read by the transport;
            // the order service reports a time-out as a lost connection.
            if (QLatin1String(what) == QLatin1String("open orders") && (failure == 2 || failure == 3 || failure == 4))
                continue;
            const QString name = QString::fromLatin1(what) + QStringLiteral(", ") + loadFailureCaseName(failure);
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(what) << failure << loadFailureCaseMessage(failure);
        }
    }
}

class TablePosScreenFixture {
protected:
    SignedInOwnerBackOffice office;
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<TablePosScreen> screen;

    void begin()
    {
        startOffice();
        clock = std::make_unique<FakeClock>();
    }
    void end()
    {
        screen.reset();
        settleAndDelete();
        clock.reset();
        ActiveTheme::instance().apply(nullptr);
        office.stop();
    }

    // The owner signed in with the store chosen; `overrides` replace providers.
    void startOffice(std::vector<Override> overrides = {})
    {
        QVERIFY(office.start(std::move(overrides)));
        office.chooseStoreAsOwner();
        // The signed-in account's sale worker, as the application starts it: it deletes the
        // orders the screen's sales pay.
        office.container->read(saleWorkerProvider);
    }
    // Short time-outs only where a time-out is the failure: on a busy machine they would
    // fail the answers that should arrive.
    void restartWithShortTimeouts()
    {
        office.stop();
        startOffice({shortTimeoutApiClients()});
    }

    // The way a row of the load-failure table fails; where it is a time-out, the back office
    // is restarted first with clients that give up soon.
    LoadFailureCase rowFailure(int failure)
    {
        if (failure == 4)
            restartWithShortTimeouts();
        return loadFailureCase(failure);
    }

    // Invoice 1 handed over for editing, as the sales history does.
    void handOverInvoiceForEditing()
    {
        office.container->notifier(pendingEditInvoiceProvider)
            ->set(PendingEditInvoice{QStringLiteral("1"), SignedInOwnerBackOffice::kAccountKey,
                                     SignedInOwnerBackOffice::kLocationId});
    }

    // The screen made and shown at `size`, without waiting for what it loads.
    void showScreen(QSize size, bool openOfflineModule = false)
    {
        TablePosScreenOptions options;
        options.timers = clock.get();
        options.openOfflineModule = openOfflineModule;
        screen = std::make_unique<TablePosScreen>(*office.container, nullptr, options);
        screen->resize(size);
        screen->show();
    }

    // Shown with the tables of the first area.
    void openScreen(QSize size)
    {
        showScreen(size);
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::LargeWithTables; }));
        QVERIFY(tablePosWaitFor([&] {
            auto* view = screen->findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
            return view && view->tablesModel()->rowCount() > 0;
        }));
    }

    TablePosGridView* tableGrid(const QString& areaId) const
    {
        auto* view = screen->findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_") + areaId);
        return view ? view->gridView() : nullptr;
    }

    // A click on the table's tile of the first area, from the tables tab.
    void chooseTable(const QString& name)
    {
        auto* grid = tableGrid(QStringLiteral("1"));
        QVERIFY(grid);
        QVERIFY(clickTab(screen->findChild<QTabBar*>(QStringLiteral("mainTabs")), 0));
        QVERIFY(tablePosWaitFor([&] { return grid->isVisible(); }));
        const int row = tablePosRowNamed(grid->model(), name);
        QVERIFY(row >= 0);
        QVERIFY(tablePosWaitFor([&] {
            const QRect rect = grid->visualRect(grid->model()->index(row, 0));
            return rect.isValid() && grid->viewport()->rect().contains(rect.center());
        }));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
        QVERIFY(tablePosWaitFor([&] {
            return screen->controller().selectedTable() && screen->controller().selectedTable()->tableName == name;
        }));
    }
};

}  // namespace brix::testing
