// The whole application over a very large store: a hundred thousand areas (and, as a hostile
// back office answers, every other list grown as far), and the tables or the open orders
// answered over the client's size limit. The cashier, on "Bán hàng", picks
// "Bán hàng" in the menu again and again while the loads fail: the application goes on, and
// the screens it replaced leave nothing behind in the window's focus chain.

#include "back_office_tour_support.h"
#include "core/constants/api_constants.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "focus_chain.h"
#include "selling_screen_picks.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QSize>
#include <QTest>
#include <QToolButton>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
namespace tour = brix::testing::tour;

namespace {

constexpr int kAreas = 100000;

}  // namespace

class HugeStoreSellingTest : public QObject {
    Q_OBJECT
private slots:
    void pickingBanHangAgainWhileLoadsFail_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("tooLarge");
        // Every list the screens read grown, as a hostile back office answers, not only the areas.
        QTest::addColumn<bool>("everyList");
        const QString tables = QStringLiteral("/api/area/:id/tables");
        const QString openOrders = QStringLiteral("/api/order/search-pending");
        QTest::newRow("desktop, tables") << QSize(1366, 768) << tables << false;
        QTest::newRow("desktop, open orders") << QSize(1366, 768) << openOrders << false;
        QTest::newRow("desktop, open orders, every list") << QSize(1366, 768) << openOrders << true;
        QTest::newRow("tablet, tables") << QSize(1024, 768) << tables << false;
        QTest::newRow("phone, tables") << QSize(400, 800) << tables << false;
    }
    void pickingBanHangAgainWhileLoadsFail()
    {
        QFETCH(QSize, size);
        QFETCH(QString, tooLarge);
        QFETCH(bool, everyList);
        tour::TourApp run(true, tour::kGenerousTimeout);
        QVERIFY(run.startSynchronised(tour::kGenerousTimeout));
        FakeBackOffice& server = *run.office->server;
        if (everyList) {
            run.stopSynchronisation();
            server.fail(Failure::hugeList(kAreas), FakeBackOffice::Always);
        } else {
            server.fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"), Failure::hugeList(kAreas),
                        FakeBackOffice::Always);
        }
        server.fail(QStringLiteral("*"), tooLarge, Failure::oversizedBody(ApiConstants::maxResponseBytes + 4096),
                    FakeBackOffice::Always);
        run.app->resize(size);
        QWidget* window = run.app->router()->widget()->window();
        run.go(QStringLiteral("/table-pos"));
        // "Bán hàng" again, from the menu, once the screen it replaces has gone.
        const auto pickAgain = [&](int pick) {
            QVERIFY(brix::testing::pickSellingAgainFromTheDrawer(window));
            const QString fault = brix::testing::focusChainFault(window);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("pick %1: %2").arg(pick).arg(fault)));
        };
        // Picked again at once, while the areas and their tables are still loading.
        for (int pick = 0; pick < 4; ++pick) {
            pickAgain(pick);
            if (QTest::currentTestFailed())
                return;
            QTest::qWait(pick * 150);
        }
        // Picked again once the failures show, after moving through the screen.
        for (int pick = 0; pick < 4; ++pick) {
            QPointer<TablePosScreen> on = brix::testing::shownSellingScreen(window);
            QVERIFY(on);
            QVERIFY2(QTest::qWaitFor([&] { return on && tour::windowTexts().join(u'|').contains(QStringLiteral("quá lớn")); },
                                     120000),
                     qPrintable(tour::windowTexts().join(QStringLiteral(" | "))));
            // The cashier moves through it by keyboard: the last area from the list beside
            // the tabs, then Tab into what its page shows.
            if (auto* more = tour::shownWidget<QComboBox>(QStringLiteral("areaTabsMore"))) {
                QVERIFY(brix::testing::tabInto(more));
                brix::testing::typeKey(Qt::Key_End);
                brix::testing::typeKey(Qt::Key_Up);
                brix::testing::typeKey(Qt::Key_Tab);
            }
            // On a phone, the last area from the area filter.
            if (auto* filter = tour::shownWidget<QToolButton>(QStringLiteral("phoneFilterButton"))) {
                QTest::mouseClick(filter, Qt::LeftButton);
                QWidget* list = nullptr;
                QVERIFY(QTest::qWaitFor([&] { return (list = tour::shownWidget(QStringLiteral("phoneFilterSheetList"))); }, 10000));
                QVERIFY(brix::testing::typing_detail::activateWindowOf(list));
                QTest::keyClick(list, Qt::Key_End);
                QTest::keyClick(list, Qt::Key_Return);
                QVERIFY(QTest::qWaitFor([] { return !tour::shownWidget(QStringLiteral("phoneFilterSheet")); }, 10000));
            }
            pickAgain(4 + pick);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(run.app->router()->location(), QStringLiteral("/table-pos"));
    }
};

BRIX_TEST_CLASS(HugeStoreSellingTest)
#include "huge_store_selling_test.moc"
