/*
 * Tests the controller that loads one invoice for the detail view, against the back office's test
 * server. A controller is looked up by account and store; loadInvoiceDetail() sends the request,
 * and the outcome is read from the provider's state rather than from the future. The state holds
 * the parsed invoice, the raw map, the loading flag and an error text. The tests pin down what
 * survives a failed load and which answer counts when two loads overlap.
 */
#include "features/sales_history/presentation/controllers/invoice_detail_controller.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::sales_history;
using brix::testing::Failure;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

class InvoiceDetailControllerTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    const QString key = SignedInOwnerBackOffice::kAccountKey;

    // Builds fresh parameters on each call and still reaches the same controller, because the
    // provider finds it by the parameters' value.
    std::shared_ptr<InvoiceDetailController> detailController(qint64 store = 1)
    {
        return office.container->notifier(invoiceDetailControllerProvider(InvoiceDetailParams{key, store}));
    }
    // Returns a snapshot: a test has to call it again after another load to see the new state.
    InvoiceDetailState detailState(qint64 store = 1)
    {
        return office.container->read(invoiceDetailControllerProvider(InvoiceDetailParams{key, store}));
    }

private slots:
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void oneControllerPerAccountAndStore()
    {
        // Compares shared pointers, so this checks identity and not merely equal content.
        QCOMPARE(detailController(1), detailController(1));
        QVERIFY(detailController(1) != detailController(2));
        QCOMPARE(qHash(InvoiceDetailParams{key, 1}), qHash(InvoiceDetailParams{key, 1}));
        // Creating a controller loads nothing.
        QVERIFY(office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/invoice/:id")).isEmpty());
        QCOMPARE(detailState(), InvoiceDetailState{});
    }

    void loadsTheInvoiceAndItsRawMap()
    {
        wait(detailController()->loadInvoiceDetail(QStringLiteral("4")));
        const InvoiceDetailState state = detailState();
        QVERIFY(!state.isLoading);
        QVERIFY(!state.error);
        QVERIFY(state.invoice && state.rawInvoice);
        QCOMPARE(state.invoice->id, QStringLiteral("4"));
        QCOMPARE(state.invoiceId, std::optional<QString>(QStringLiteral("4")));
        QCOMPARE(state.invoice->status, InvoiceStatus::paid);
        // The raw map and the parsed invoice must come from the same answer, so a field of one is
        // checked against the other.
        QCOMPARE((*state.rawInvoice)["invoice_code"], Json(state.invoice->invoiceNumber.toStdString()));
        QCOMPARE(office.server->lastRequest().path, QStringLiteral("/api/invoice/4"));
    }

    void failureKeepsTheEarlierInvoice()
    {
        wait(detailController()->loadInvoiceDetail(QStringLiteral("4")));
        // No failure is installed for this id: the error is the test server's own answer to an
        // invoice it does not have. The future still completes normally, and the failure is seen
        // only in the state.
        wait(detailController()->loadInvoiceDetail(QStringLiteral("404404")));
        const InvoiceDetailState state = detailState();
        QVERIFY(!state.isLoading);
        // The kind of failure, never the exception's text.
        QCOMPARE(state.error, QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QCOMPARE(state.invoice->id, QStringLiteral("4"));
        // The next load clears the error as it starts.
        wait(detailController()->loadInvoiceDetail(QStringLiteral("13")));
        QVERIFY(!detailState().error);
        QCOMPARE(detailState().invoice->id, QStringLiteral("13"));
    }

    // A dialog closed before its invoice came, then another opened: the older answer,
    // arriving last, leaves the newer invoice in place (and its failure too).
    void aLateOlderLoadIsIgnored_data()
    {
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("older answers") << false;
        QTest::newRow("older fails") << true;
    }
    void aLateOlderLoadIsIgnored()
    {
        QFETCH(bool, olderFails);
        // Only invoice 4 is held back, by 400 ms. Invoice 13 is answered without that delay and so
        // overtakes it.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/invoice/4"),
                            olderFails ? Failure::status(500).withDelay(400) : Failure::delay(400));
        // The future is kept and not awaited, so the second load starts while the first is still
        // under way.
        auto older = detailController()->loadInvoiceDetail(QStringLiteral("4"));
        wait(detailController()->loadInvoiceDetail(QStringLiteral("13")));
        // Without this wait the checks would run before the late answer arrived and would pass
        // whatever the controller did with it.
        wait(std::move(older));
        const InvoiceDetailState state = detailState();
        // Two requests prove that the older load really reached the server and was not just
        // dropped beforehand.
        QCOMPARE(office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/invoice/:id")).size(), 2);
        QVERIFY(!state.isLoading);
        QVERIFY(!state.error);
        QCOMPARE(state.invoice->id, QStringLiteral("13"));
        QCOMPARE(state.invoiceId, std::optional<QString>(QStringLiteral("13")));
    }

    void serverErrorsBecomeTheirKind()
    {
        // The :id pattern makes the failure apply whichever invoice is asked for.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/invoice/:id"), Failure::status(500));
        wait(detailController()->loadInvoiceDetail(QStringLiteral("4")));
        const InvoiceDetailState state = detailState();
        QCOMPARE(state.error, std::optional<QString>(QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.")));
        // Nothing was loaded before the failure, so there is no earlier invoice to keep.
        QVERIFY(!state.invoice);
    }
};

BRIX_TEST_CLASS(InvoiceDetailControllerTest)
#include "invoice_detail_controller_test.moc"
