// The whole application over a store whose area list repeats an id, as a back office can
// send it. The cashier opens "Bán hàng" and picks it again from the menu, at a desktop, a
// tablet and a portrait tablet size: every new selling screen shows each area under its own
// name, and the application goes on.

#include "areas_sharing_an_id.h"
#include "back_office_tour_support.h"
#include "selling_screen_picks.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSize>
#include <QTest>
#include <QToolButton>

using namespace brix;
namespace tour = brix::testing::tour;

namespace {

// The names of `names` that the window does not show.
QStringList areaNamesNotShown(const QStringList& names)
{
    const QStringList shown = tour::windowTexts();
    QStringList missing;
    for (const QString& name : names) {
        if (!shown.contains(name))
            missing.append(name);
    }
    return missing;
}

}  // namespace

class AreasSharingAnIdSellingTest : public QObject {
    Q_OBJECT
private slots:
    void pickingBanHangAgainShowsEveryArea_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1366x800") << QSize(1366, 800);
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("800x1280") << QSize(800, 1280);
    }
    void pickingBanHangAgainShowsEveryArea()
    {
        QFETCH(QSize, size);
        tour::TourApp run(true, tour::kGenerousTimeout);
        QVERIFY(run.startSynchronised(tour::kGenerousTimeout));
        const QStringList names = brix::testing::serveAreasSharingAnId(run.office->server->store());
        run.app->resize(size);
        QWidget* window = run.app->router()->widget()->window();
        run.go(QStringLiteral("/table-pos"));
        const auto everyAreaShown = [&](int pick) {
            QVERIFY2(QTest::qWaitFor([&] { return brix::testing::shownSellingScreen(window) && areaNamesNotShown(names).isEmpty(); }, 20000),
                     qPrintable(QStringLiteral("pick %1, missing: %2").arg(pick).arg(areaNamesNotShown(names).join(u','))));
        };
        everyAreaShown(0);
        for (int pick = 1; pick <= 5; ++pick) {
            QVERIFY(brix::testing::pickSellingAgainFromTheDrawer(window));
            everyAreaShown(pick);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(run.app->router()->location(), QStringLiteral("/table-pos"));
    }
};

BRIX_TEST_CLASS(AreasSharingAnIdSellingTest)
#include "areas_sharing_an_id_selling_test.moc"
