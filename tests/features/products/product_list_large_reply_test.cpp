#include "core/utils/bounded_text.h"
#include "features/products/presentation/screens/product_list_screen.h"
#include "features/products/presentation/widgets/product_list_rows.h"
#include "heartbeat.h"
#include "load_failure_cases.h"
#include "platform/time/fake_clock.h"
#include "signed_in_back_office.h"
#include "test_registry.h"

#include <QListView>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::Heartbeat;
using brix::testing::SignedInBackOffice;

namespace {

const QString kProductSearch = QStringLiteral("/api/product/search");

struct LargeCatalogue {
    SignedInBackOffice office{{testing::largeReplyApiClients()}};
    FakeClock clock;
    std::unique_ptr<ProductListScreen> screen;

    LargeCatalogue() { office.signIn(); }

    // Opens the list with a heartbeat beside it, measured from the moment the catalogue is
    // sent, and waits until the answer is shown.
    void openAndWait(Heartbeat& beat)
    {
        beat.markOnEachAnswer(*office.server, kProductSearch);
        beat.start();
        screen = std::make_unique<ProductListScreen>(*office.container, nullptr, true, nullptr, clock);
        screen->resize(1024, 768);
        screen->show();
        // Not loading is also how the screen starts, before its first load is under way.
        QTRY_VERIFY_WITH_TIMEOUT(list()->model()->rowCount() > 0 && !screen->controller().isLoading(), 120000);
        // The rows are laid out a batch at a time; give the layout its turns.
        for (int i = 0; i < 20; ++i)
            QTest::qWait(20);
        beat.stop();
    }

    QListView* list() const { return screen->findChild<QListView*>(QStringLiteral("productList")); }
};

}  // namespace

class ProductListLargeReplyTest : public QObject {
    Q_OBJECT
private slots:
    void aHugeCatalogueKeepsTheWindowAnswering()
    {
        LargeCatalogue f;
        const int rows = 30000;
        f.office.server->fail(QStringLiteral("POST"), kProductSearch, Failure::hugeList(rows));
        Heartbeat beat;
        f.openAndWait(beat);
        QCOMPARE(f.list()->model()->rowCount(), rows);
        QString why;
        QVERIFY2(beat.keptAnswering(&why), qPrintable(why));
    }

    void longTextsAreCutBeforeTheyAreShown()
    {
        LargeCatalogue f;
        const qsizetype length = 10 * 1024 * 1024;
        f.office.server->fail(QStringLiteral("POST"), kProductSearch, Failure::longStrings(length, 4));
        Heartbeat beat;
        f.openAndWait(beat);
        QAbstractItemModel* model = f.list()->model();
        QCOMPARE(model->rowCount(), 10);
        bool cut = false;
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int role : {int(Qt::DisplayRole), int(ProductListModel::CodeRole), int(ProductListModel::UnitRole)}) {
                const QString text = model->index(row, 0).data(role).toString();
                QVERIFY(text.size() <= maxShownTextLength);
                cut = cut || text.size() == maxShownTextLength;
            }
        }
        QVERIFY(cut);  // the lengthened texts are there, cut
        QString why;
        QVERIFY2(beat.keptAnswering(&why), qPrintable(why));
    }
};

BRIX_TEST_CLASS(ProductListLargeReplyTest)
#include "product_list_large_reply_test.moc"
