// The whole application at a phone's size: "Bán hàng" picked again from the menu opens a new
// selling screen, and its tables pane is as the first one was, every area with all its
// tables whole.

#include "back_office_tour_support.h"
#include "selling_screen_picks.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "test_registry.h"

#include <QDir>
#include <QSize>
#include <QTest>

#include <algorithm>

using namespace brix;
namespace tour = brix::testing::tour;

namespace {

// Each shown area section of the tables pane: its size, and the tables whose tiles are
// wholly inside its grid.
QStringList phoneTablesShape(QWidget* window)
{
    TablePosScreen* screen = brix::testing::shownSellingScreen(window);
    if (!screen)
        return {};
    QWidget* pane = screen->findChild<QWidget*>(QStringLiteral("phoneTablesPane"));
    if (!pane || !pane->isVisible())
        return {};
    QStringList shape;
    for (auto* grid : pane->findChildren<TablePosGridView*>()) {
        if (!grid->isVisible())
            continue;
        const auto* model = qobject_cast<const TablePosTablesModel*>(grid->model());
        QStringList whole;
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (grid->viewport()->rect().contains(grid->visualRect(model->index(row))))
                whole << model->table(row).tableName;
        }
        shape << QStringLiteral("%1 %2x%3 cell %4x%5: %6")
                     .arg(grid->objectName())
                     .arg(grid->parentWidget()->width())
                     .arg(grid->parentWidget()->height())
                     .arg(grid->cellSize().width())
                     .arg(grid->cellSize().height())
                     .arg(whole.join(u','));
    }
    return shape;
}

}  // namespace

class PhoneTablesPickedAgainTest : public QObject {
    Q_OBJECT
private slots:
    void pickedAgainTheTablesAreAsFirstShown()
    {
        tour::TourApp run(true, tour::kGenerousTimeout);
        QVERIFY(run.startSynchronised(tour::kGenerousTimeout));
        run.app->resize(QSize(480, 960));
        QWidget* window = run.app->router()->widget()->window();
        run.go(QStringLiteral("/table-pos"));
        // The first opening, once every area's tables are in and laid out (the same twice
        // running, every section with a whole tile).
        QStringList first;
        const auto settled = [&] {
            const QStringList shape = phoneTablesShape(window);
            const bool same = !shape.isEmpty() && shape == first;
            first = shape;
            return same && std::none_of(shape.begin(), shape.end(), [](const QString& s) { return s.endsWith(u' '); });
        };
        QVERIFY(QTest::qWaitFor(settled, 20000));
        // The demo's areas hold four tables each: two rows of two.
        QVERIFY2(first.size() >= 2, qPrintable(first.join(u'\n')));
        for (const QString& section : std::as_const(first))
            QVERIFY2(section.count(u',') == 3, qPrintable(first.join(u'\n')));

        for (int pick = 1; pick <= 5; ++pick) {
            QVERIFY(brix::testing::pickSellingAgainFromTheDrawer(window));
            (void)QTest::qWaitFor([&] { return phoneTablesShape(window) == first; }, 5000);
            QVERIFY2(phoneTablesShape(window) == first,
                     qPrintable(QStringLiteral("pick %1:\n%2\nfirst:\n%3")
                                    .arg(pick)
                                    .arg(phoneTablesShape(window).join(u'\n'), first.join(u'\n'))));
        }
        const QString grab = QDir::temp().filePath(QStringLiteral("brix-phone-tables-picked-again.png"));
        QVERIFY(window->grab().save(grab));
        qInfo().noquote() << "grab:" << grab;
    }
};

BRIX_TEST_CLASS(PhoneTablesPickedAgainTest)
#include "phone_tables_picked_again_test.moc"
