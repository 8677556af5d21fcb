/*
 * Loads the customers list from a back office whose search answer is oversized, 40000 rows or 10
 * MB strings, and checks that the rows arrive and the window kept answering. LargeDirectory signs
 * in, loads and waits inside its constructor, so each test only reads the settled list and the
 * heartbeat's verdict.
 */
#include "core/utils/bounded_text.h"
#include "features/customers/presentation/widgets/customer_directory_list_body.h"
#include "heartbeat.h"
#include "signed_in_back_office.h"
#include "test_registry.h"

#include <QListView>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::Heartbeat;
using brix::testing::SignedInBackOffice;

namespace {

// The customers list against a back office answering the customer search with `failure`;
// waits with a heartbeat beside it, measured from the moment the answer is sent, until the
// list shows rows.
struct LargeDirectory {
    // Declared before the body so that it is destroyed after it: the body is built on this
    // office's container.
    SignedInBackOffice office;
    std::unique_ptr<CustomerDirectoryListBody> body;
    Heartbeat beat;

    explicit LargeDirectory(const Failure& failure)
    {
        office.signIn();
        const QString search = QStringLiteral("/api/customer/search");
        // The answer and the marker are set before the body exists, so its first search already
        // meets both.
        office.server->fail(QStringLiteral("POST"), search, failure);
        beat.markOnEachAnswer(*office.server, search);
        beat.start();
        body = std::make_unique<CustomerDirectoryListBody>(*office.container, QString(), nullptr);
        body->resize(800, 700);
        body->show();
        QTRY_VERIFY_WITH_TIMEOUT(body->model()->rowCount() > 0, 120000);
        // Beats on for about 400 ms (20 x 20 ms) after the first rows, so work following the load
        // is measured too.
        for (int i = 0; i < 20; ++i)
            QTest::qWait(20);
        beat.stop();
    }
};

}  // namespace

class CustomerListLargeReplyTest : public QObject {
    Q_OBJECT
private slots:
    void aHugeDirectoryKeepsTheWindowAnswering()
    {
        const int rows = 40000;
        LargeDirectory f(Failure::hugeList(rows));
        QCOMPARE(f.body->model()->rowCount(), rows);
        QVERIFY(f.body->listView()->isVisible());
        QString why;
        QVERIFY2(f.beat.keptAnswering(&why), qPrintable(why));
    }

    void aTenMegabyteNameIsCut()
    {
        LargeDirectory f(Failure::longStrings(10 * 1024 * 1024, 2));
        const QList<CustomerDirectoryRow>& rows = f.body->model()->rows();
        QVERIFY(!rows.isEmpty());
        // Without a text exactly at the limit, the bound above would also hold for short strings.
        bool cut = false;
        for (const CustomerDirectoryRow& row : rows) {
            for (const QString* text : {&row.fullName, &row.customerCode, &row.phone, &row.email, &row.categoryName}) {
                QVERIFY(text->size() <= maxShownTextLength);
                cut = cut || text->size() == maxShownTextLength;
            }
        }
        QVERIFY(cut);
        QString why;
        QVERIFY2(f.beat.keptAnswering(&why), qPrintable(why));
    }
};

BRIX_TEST_CLASS(CustomerListLargeReplyTest)
#include "customer_list_large_reply_test.moc"
