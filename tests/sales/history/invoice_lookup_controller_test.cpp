/*
 * Drives the invoice lookup of the sales history through its provider, against a fake back office.
 * Most tests set a date range and text on the controller, run a search, then read the state back
 * from the container and, where it matters, inspect the request or the server's store. They cover
 * the filters sent, failures, paging progress, overlapping searches and the removal of invoices.
 * The controller and the container reads share one state per account and store, so a change made
 * through one is seen through the other.
 */
#include "core/exceptions/app_exception.h"
#include "sales/history/controllers/invoice_lookup_controller.h"
#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "sales/history/providers/invoice_providers.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QStringList>
#include <QTest>

#include <algorithm>

using namespace brix;
using namespace brix::sales_history;
using brix::testing::Failure;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// Joins the ids in list order, so a comparison checks the order of the invoices as well as which
// ones are there.
QString lookupIdsOf(const InvoiceLookupState& state)
{
    QStringList ids;
    for (const InvoiceSummary& invoice : state.invoices)
        ids << invoice.id;
    return ids.join(QLatin1Char(','));
}

// The twelve invoices in the order the lookup lists them, which is not the order of their ids. Ids
// 7 and 10 are not among them.
const QString kLookupWeek = QStringLiteral("14,2,1,13,12,11,9,8,6,5,4,3");

}  // namespace

class InvoiceLookupControllerTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    const QString key = SignedInOwnerBackOffice::kAccountKey;

    // The parameters are the identity of the provider: the same account and store lead to the same
    // controller and state, another store to a separate one.
    NotifierProvider<InvoiceLookupController> lookupProvider(qint64 store = 1) const { return invoiceLookupControllerProvider(InvoiceLookupParams{key, store}); }
    std::shared_ptr<InvoiceLookupController> controller(qint64 store = 1)
    {
        return office.container->notifier(lookupProvider(store));
    }
    InvoiceLookupState lookupState() { return office.container->read(lookupProvider()); }

    // The hub's order: the range and text first, then the search.
    void searchWeek(const QString& query = {})
    {
        auto lookup = controller();
        lookup->updateFromDate(QDate(2026, 12, 8).startOfDay());
        lookup->updateToDate(QDate(2026, 12, 14).startOfDay());
        lookup->updateSearchQuery(query);
        wait(lookup->searchInvoices());
    }

private slots:
    // Qt Test runs this before each test function and each data row. The tests rely on fresh data:
    // one deletes invoice 4, and the next expects it to be listed again.
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void startsEmpty()
    {
        const InvoiceLookupState state = lookupState();
        QVERIFY(state.invoices.isEmpty());
        QVERIFY(!state.isLoading);
        QVERIFY(!state.error);
        QCOMPARE(state.searchQuery, QString());
        QVERIFY(!state.fromDate && !state.toDate);
    }

    void oneControllerPerAccountAndStore()
    {
        QCOMPARE(controller(1), controller(1));
        QVERIFY(controller(1) != controller(2));
        // Equal parameters must also have equal hashes, or a hashed lookup would miss the existing
        // controller and make a second one.
        QCOMPARE(InvoiceLookupParams({key, 1}), InvoiceLookupParams({key, 1}));
        QCOMPARE(qHash(InvoiceLookupParams{key, 1}), qHash(InvoiceLookupParams{key, 1}));
    }

    void searchesTheDemoWeek()
    {
        searchWeek();
        const InvoiceLookupState state = lookupState();
        QCOMPARE(lookupIdsOf(state), kLookupWeek);
        QVERIFY(!state.isLoading);
        QVERIFY(!state.error);
        const auto request = office.server->lastRequest();
        // The end of the range, set as the start of 14 December, is sent as 23:59:59, so invoices
        // from that day are not cut off.
        QCOMPARE(request.jsonBody()["params"]["filter"]["invoice_date"],
                 Json({{"greaterEqual", "2026-12-08 00:00:00"}, {"lessEqual", "2026-12-14 23:59:59"}}));
        // An empty query leaves the key out altogether instead of sending an empty text.
        QVERIFY(!request.jsonBody()["params"].contains("searchText"));
        // The week's variety reaches what the list and report read: text numbers, header
        // payments, customers and none.
        const auto byId = [&](const QString& id) {
            // There is no check for the end of the list, so ask just for ids that are in
            // kLookupWeek.
            return *std::find_if(state.invoices.begin(), state.invoices.end(),
                                 [&](const InvoiceSummary& i) { return i.id == id; });
        };
        QCOMPARE(byId(QStringLiteral("6")).grandTotal, 112000.0);
        QCOMPARE(byId(QStringLiteral("6")).mainPaymentMethod, PaymentMethod::prepaid);
        QVERIFY(!byId(QStringLiteral("8")).customerName);
        QCOMPARE(byId(QStringLiteral("13")).customerName, QStringLiteral("Phạm Thu Hà"));
        QCOMPARE(byId(QStringLiteral("3")).status, InvoiceStatus::paid);
        QCOMPARE(byId(QStringLiteral("4")).invoiceNumber, QStringLiteral("HD000004"));
        QVERIFY(byId(QStringLiteral("4")).paidAt && byId(QStringLiteral("4")).createdAt);
        // Header amounts only: the larger one, by bank.
        QCOMPARE(byId(QStringLiteral("11")).mainPaymentMethod, PaymentMethod::card);
    }

    void searchText_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty: none sent") << "" << false;
        // Blanks are not trimmed, so three spaces count as a text and are sent unchanged.
        QTest::newRow("blanks sent as they are") << "   " << true;
        QTest::newRow("text") << "Hùng" << true;
    }
    void searchText()
    {
        QFETCH(QString, query);
        QFETCH(bool, sent);
        searchWeek(query);
        const Json params = office.server->lastRequest().jsonBody()["params"];
        QCOMPARE(params.contains("searchText"), sent);
        if (sent)
            QCOMPARE(params["searchText"], Json(query.toStdString()));
    }

    void noDatesNoDateFilter()
    {
        wait(controller()->searchInvoices());
        // The whole filter is compared, so this also proves that no invoice_date entry is sent.
        // The status condition stays even without dates.
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["filter"], Json({{"disp_status", {{"notEqual", "3"}}}}));
        QCOMPARE(lookupState().invoices.size(), 12);
    }

    void failureKeepsTheLastList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("exceptionClass");
        // The kind of failure, not the server's reply; the exception keeps the details.
        QTest::newRow("server error") << 500 << "Máy chủ từ chối yêu cầu. Vui lòng thử lại sau." << "ServerException";
        QTest::newRow("session expired") << 401 << "Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại." << "UnauthorizedException";
    }
    void failureKeepsTheLastList()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, exceptionClass);
        searchWeek();
        // Set after the first search, so that one fills the list and the next one fails.
        office.server->fail(Failure::status(status, QStringLiteral("Lỗi máy chủ")));
        wait(controller()->searchInvoices());
        const InvoiceLookupState failed = lookupState();
        // The list from the earlier search must stay on show beside the error.
        QCOMPARE(lookupIdsOf(failed), kLookupWeek);
        QVERIFY(!failed.isLoading);
        QVERIFY(failed.error);
        QCOMPARE(*failed.error, error);
        QVERIFY(failed.errorAppException());
        QCOMPARE(QString::fromLatin1(failed.errorAppException()->className()), exceptionClass);
        // The server's own words are kept in the exception, while the error text above is the
        // general one for that kind of failure.
        QVERIFY(failed.errorAppException()->message().contains(QStringLiteral("Lỗi máy chủ")));
    }

    void nextSearchClearsTheErrorAtOnce()
    {
        office.server->fail(Failure::status(500));
        wait(controller()->searchInvoices());
        QVERIFY(lookupState().error);
        // The delay keeps the second search running long enough to look at the state before it
        // answers.
        office.server->fail(Failure::delay(50));
        auto running = controller()->searchInvoices();
        // Checked before waiting: starting a search must set the loading flag and clear both the
        // error text and the exception straight away.
        QVERIFY(lookupState().isLoading);
        QVERIFY(!lookupState().error);
        QVERIFY(!lookupState().errorException);
        wait(std::move(running));
        QVERIFY(!lookupState().isLoading);
        QCOMPARE(lookupState().invoices.size(), 12);
    }

    void errorMessages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("expired session") << 0 << "Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại.";
        // The person reads the kind of failure, never the exception's English internals.
        QTest::newRow("application failure") << 1 << "Máy chủ không trả lời kịp. Vui lòng thử lại.";
        QTest::newRow("other failure") << 2 << "Không đọc được dữ liệu máy chủ trả về.";
        QTest::newRow("range too large")
            << 3 << "Khoảng ngày này có 200.000 hoá đơn, nhiều hơn 150.000 hoá đơn có thể hiện cùng lúc. "
                    "Vui lòng chọn khoảng ngày ngắn hơn.";
    }
    void errorMessages()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        std::exception_ptr failure;
        // Kinds 0, 1 and 3 are the application's own exceptions. Kind 2 falls to the last branch,
        // a plain runtime_error, whose text must not reach the person. For kind 3 the count 200000
        // appears in the message as 200.000, with dots between thousands.
        if (kind == 0)
            failure = std::make_exception_ptr(UnauthorizedException(QStringLiteral("Token hết hạn")));
        else if (kind == 1)
            failure = std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout")));
        else if (kind == 3)
            failure = std::make_exception_ptr(InvoiceRangeTooLargeException(200000));
        else
            failure = std::make_exception_ptr(std::runtime_error("bad_alloc-like"));
        QCOMPARE(invoiceLookupErrorMessage(failure), message);
    }

    // While a long range comes page by page the state says how far it got; once loaded
    // the count is cleared.
    void pagesReportTheirProgress()
    {
        const Json sample = office.server->store().collection("invoices").at(0);
        Json all = Json::array();
        constexpr qint64 kPage = 50;
        // Must come before the search. With 50 to a page, 55 invoices need two pages, so there is
        // a state in between to observe.
        office.container->read(invoiceRemoteDataSourceProvider)->setSearchPageSize(kPage);
        const int invoices = int(kPage) + 5;
        for (int i = 0; i < invoices; ++i) {
            Json invoice = sample;
            // Copies of one invoice need their own ids, here 500000 to 500054, to count as
            // different invoices.
            invoice["invoice_id"] = 500000 + i;
            all.push_back(std::move(invoice));
        }
        office.server->store().setCollection("invoices", std::move(all));
        QList<QPair<qint64, qint64>> seen;
        auto subscription = office.container->listen(lookupProvider(), [&](const auto&, const InvoiceLookupState& next) {
            // Skips states where loading has begun but the total is not yet known, and the final
            // state where the counts are back at 0.
            if (next.isLoading && next.expectedInvoices > 0)
                seen.append({next.loadedInvoices, next.expectedInvoices});
        });
        wait(controller()->searchInvoices());
        QVERIFY(!seen.isEmpty());
        // After the first page the state reads 50 of 55. Later progress is not pinned here; the
        // size check below shows that the rest arrived.
        QCOMPARE(seen.first(), qMakePair(kPage, qint64(invoices)));
        QCOMPARE(lookupState().invoices.size(), invoices);
        QCOMPARE(lookupState().loadedInvoices, 0);
        QCOMPARE(lookupState().expectedInvoices, 0);
    }

    // A search started later wins even when the earlier one answers last.
    void newestSearchWins()
    {
        auto lookup = controller();
        lookup->updateSearchQuery(QStringLiteral("Lê Văn"));
        // The delay is used up by the first request, so the second one can overtake it.
        office.server->fail(Failure::delay(400));
        auto older = lookup->searchInvoices();
        lookup->updateSearchQuery(QStringLiteral("Phạm Thu Hà"));
        auto newer = lookup->searchInvoices();
        // Waiting for the newer search first fixes the order: its result is in place while the
        // older answer is still to come.
        wait(std::move(newer));
        QCOMPARE(lookupIdsOf(lookupState()), QStringLiteral("13"));
        QVERIFY(!lookupState().isLoading);
        wait(std::move(older));
        // The late answer must neither replace the list nor disturb the loading flag.
        QCOMPARE(lookupIdsOf(lookupState()), QStringLiteral("13"));
        QVERIFY(!lookupState().isLoading);
        // Both searches reached the server, so the older result was dropped on arrival and not
        // skipped before sending.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(), 2);
    }

    void unknownRemovalKeepsTheState()
    {
        searchWeek();
        int changes = 0;
        auto subscription = office.container->listen(lookupProvider(), [&](const auto&, const auto&) { ++changes; });
        const InvoiceLookupState before = lookupState();
        // Two removals that must do nothing to this list: an id it does not hold, then an id it
        // does hold but under store 2.
        removeInvoiceFromLookupList(*office.container, key, QStringLiteral("999"), 1);
        removeInvoiceFromLookupList(*office.container, key, QStringLiteral("4"), 2);
        // Listeners must not be notified at all, which comparing the states alone would not show.
        QCOMPARE(changes, 0);
        QCOMPARE(lookupState(), before);
        QVERIFY(office.container->read(lookupProvider(2)).invoices.isEmpty());
    }

    void removalDropsOneInvoice()
    {
        searchWeek();
        auto lookup = controller();
        InvoiceLookupState withSelection = lookup->state();
        // Invoice 4 is both listed and selected, and the loading flag and an old error are set, to
        // show what a removal touches and what it leaves alone.
        withSelection.selectedInvoiceIds = {QStringLiteral("4"), QStringLiteral("5")};
        withSelection.isLoading = true;
        withSelection.error = QStringLiteral("Lỗi cũ");
        lookup->setState(withSelection);
        lookup->removeInvoice(QStringLiteral("4"));
        const InvoiceLookupState after = lookupState();
        QCOMPARE(lookupIdsOf(after), QStringLiteral("14,2,1,13,12,11,9,8,6,5,3"));
        // The removed invoice must leave the selection too, or a later action could run on an
        // invoice that is no longer listed.
        QCOMPARE(after.selectedInvoiceIds, QSet<QString>{QStringLiteral("5")});
        QVERIFY(after.isLoading);
        QCOMPARE(after.error, QStringLiteral("Lỗi cũ"));
        QCOMPARE(after.fromDate, withSelection.fromDate);
    }

    // The selling screen's edit mode: delete on the server, then drop it from an open hub.
    void deleteThenRemoveFromTheLookup()
    {
        searchWeek();
        const auto repository = office.container->read(invoiceRepositoryProvider);
        wait(repository->deleteInvoice(key, 1, QStringLiteral("4")));
        // Runs after the deletion has finished, so the list never drops an invoice the server
        // still has.
        removeInvoiceFromLookupList(*office.container, key, QStringLiteral("4"), 1);
        QCOMPARE(lookupIdsOf(lookupState()), QStringLiteral("14,2,1,13,12,11,9,8,6,5,3"));
        // The store holds the id as the number 4, while the client uses the text 4.
        QVERIFY(!office.server->store().find("invoices", "invoice_id", Json(4)));
        // A new search must give the same list, which shows that the local removal matches what
        // the server now returns.
        wait(controller()->searchInvoices());
        QCOMPARE(lookupIdsOf(lookupState()), QStringLiteral("14,2,1,13,12,11,9,8,6,5,3"));
    }

    // A refusal is no deletion: the caller keeps the invoice listed and shows the message.
    void refusedDeleteStaysListed()
    {
        searchWeek();
        // Tied to the DELETE route, so other requests are not affected.
        office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/:id"),
                            Failure::successFalse(QStringLiteral("Hoá đơn đã chốt ca, không thể xoá")));
        const auto repository = office.container->read(invoiceRepositoryProvider);
        const auto outcome = brix::testing::outcome<ServerException>(repository->deleteInvoice(key, 1, QStringLiteral("4")));
        QVERIFY(!outcome.succeeded());
        QVERIFY(outcome.error);
        // Here the server's text is the message of the exception word for word, unlike the general
        // texts the lookup state shows.
        QCOMPARE(outcome.error->message(), QStringLiteral("Hoá đơn đã chốt ca, không thể xoá"));
        QCOMPARE(lookupIdsOf(lookupState()), kLookupWeek);
        // The invoice is still on the server as well as in the list, so the two agree after the
        // refusal.
        QVERIFY(office.server->store().find("invoices", "invoice_id", Json(4)));
    }

    void updateAnswersTheSavedInvoice()
    {
        const auto repository = office.container->read(invoiceRepositoryProvider);
        // Sends just the description, which comes back as the note. The id and the total of 90000
        // in the answer show that a full invoice is returned and not merely the changed field.
        const Invoice saved = wait(repository->updateInvoice(key, 1, QStringLiteral("13"),
                                                             Json{{"description", "Khách lấy thêm ống hút"}}));
        QCOMPARE(saved.id, QStringLiteral("13"));
        QCOMPARE(saved.note, QStringLiteral("Khách lấy thêm ống hút"));
        QCOMPARE(saved.cart.grandTotal, 90000.0);
    }
};

BRIX_TEST_CLASS(InvoiceLookupControllerTest)
#include "invoice_lookup_controller_test.moc"
