/*
 * Loads the figures of the overview for one account, store and date range, from an invoice search,
 * an open order search and a product report. The provider's build and a manual refresh both work
 * out the scope from the current session and go through the same load function; build watches its
 * inputs, while refresh only reads them. Only a failed invoice search fails the whole load: failed
 * orders leave a message in the snapshot, and a failed report just yields no rows.
 */
#include "features/home/presentation/providers/overview_controller_provider.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_providers.h"
#include "core/logging/logger_service.h"
#include "core/network/api_client_registry.h"
#include "core/storage/storage_providers.h"
#include "features/home/data/datasources/overview_open_orders.h"
#include "features/home/domain/services/overview_aggregator.h"
#include "sales/providers/sales_data_providers.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "platform/async/off_the_loop.h"

namespace brix {

namespace {

const QString kOverviewTag = QStringLiteral("OverviewController");

// The orders paid on this device that the back office has not deleted yet.
QSet<QString> overviewPaidHere(const std::shared_ptr<PaidOrderLedger>& ledger, const QString& accountKey)
{
    // The second half of each ledger entry is the order id matched against the open orders later;
    // a set keeps that lookup cheap for each order.
    QSet<QString> ids;
    for (const auto& order : ledger->ordersOf(accountKey))
        ids.insert(order.second);
    return ids;
}

// The rows of a secondary request, or none when it failed (logged).
QCoro::Task<QList<Json>> overviewRowsOrNone(QCoro::Task<QList<Json>> request, QString failureText)
{
    // The task is owned by this coroutine, so the request may already be running when it is passed
    // in. After a failure the caller sees an empty list, the same as for a report without rows.
    try {
        co_return co_await request;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logger().debug(failureText + exceptionMessage(error), kOverviewTag);
        co_return QList<Json>();
    }
}

}  // namespace

// The account and store the figures are for (kept in coroutine frames: not file-local).
// From this many rows on, the figures are summed off the loop.
constexpr qsizetype largeOverviewRows = 500;

struct OverviewLoadScope {
    QString accountKey;
    qint64 locationId = 0;
};

// Empty when there is no manager, no session or no store chosen in the session; the callers then
// answer with a default snapshot and send no request.
static std::optional<OverviewLoadScope> overviewScopeOf(const std::shared_ptr<SessionManager>& manager)
{
    const std::optional<AccountSession> session = manager ? manager->currentSession() : std::nullopt;
    if (!session || !session->config.locationId)
        return std::nullopt;
    return OverviewLoadScope{session->config.id, *session->config.locationId};
}

const Provider<std::shared_ptr<InvoiceRemoteDataSource>> overviewInvoiceRemoteDataSourceProvider{
    QStringLiteral("overviewInvoiceRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<InvoiceRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

const Provider<std::shared_ptr<RevenueReportRemoteDataSource>> revenueReportRemoteDataSourceProvider{
    QStringLiteral("revenueReportRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<RevenueReportRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

// Parameters are taken by value because the frame outlives the caller's expressions: the sources,
// range and ids must still exist after each suspension.
QCoro::Task<OverviewSnapshot> loadOverviewSnapshot(QString accountKey, std::shared_ptr<InvoiceRemoteDataSource> invoices,
                                                   qint64 locationId, std::shared_ptr<OrderRemoteDataSource> orders,
                                                   OverviewDateRange range,
                                                   std::shared_ptr<RevenueReportRemoteDataSource> reports,
                                                   QSet<QString> paidHere)
{
    // All three are in flight together; the invoice search is awaited last so that a
    // failure of it still lets the other two finish first.
    auto invoiceSearch = invoices->searchInvoices(accountKey, locationId, range.from, range.to, std::nullopt);
    auto orderSearch = orders->searchOrders(accountKey, locationId, range.from, range.to);
    auto reportRows = overviewRowsOrNone(
        reports->getRevenueByProductDetailData(accountKey, locationId, range.from, range.to),
        QStringLiteral("Overview: product detail report failed: "));
    // Stays empty when the orders arrive. On failure it holds the message while the list stays
    // empty, so the count and unpaid total of zero can be told apart from a store with no open
    // orders.
    std::optional<QString> ordersFailure;
    QList<OverviewOpenOrder> openOrders;
    try {
        const QList<Json> orderRows = co_await orderSearch;
        openOrders = overviewOpenOrdersOf(orderRows);
        // Drops orders already paid here, which would otherwise count as unpaid. An order without
        // an id can't be matched and is kept.
        openOrders.removeIf([&paidHere](const OverviewOpenOrder& order) {
            return order.id && paidHere.contains(*order.id);
        });
    } catch (...) {
        ordersFailure = describeLoadFailure(std::current_exception(), kOverviewTag).message;
    }
    const QList<Json> rows = co_await reportRows;
    QList<sales_history::InvoiceDto> found = co_await invoiceSearch;

    // A busy store's range holds tens of thousands of invoices: summed off the loop.
    const bool large = found.size() + rows.size() + openOrders.size() >= largeOverviewRows;
    // The sizes are added up before this line moves the invoices away. For example, 300 invoices,
    // 150 report rows and 50 open orders make 500 and leave the loop, while 499 do not. The lambda
    // owns its data and touches nothing of the controller.
    auto summing = async::runOffTheLoopIf(large, [found = std::move(found), openOrders, rows] {
        double unpaidTotal = 0;
        for (const OverviewOpenOrder& order : openOrders)
            unpaidTotal += order.amount;

        QList<OverviewTopProduct> named;
        for (const Json& row : rows) {
            if (auto product = OverviewAggregator::topProductFromReportRow(row))
                named.append(*product);
        }
        // Stays unset, rather than an empty list, when no row gave a product, be it a failed
        // report or one without usable rows.
        std::optional<QList<OverviewTopProduct>> reportProducts;
        if (!named.isEmpty())
            reportProducts = OverviewAggregator::mergeTopProductsByName(named);

        return OverviewAggregator::fromDtos(found, int(openOrders.size()), reportProducts, unpaidTotal);
    });
    OverviewSnapshot snapshot = co_await summing;
    // Added afterwards, since the aggregator is given only the order count and total, not the
    // failure.
    snapshot.ordersFailure = ordersFailure;
    co_return snapshot;
}

// The active account is watched only for its changes; its value isn't used, as the scope comes
// from the session. The ledger is read, not watched, so a payment alone doesn't rebuild the
// figures, and the paid ids are those known when the load starts.
QCoro::Task<OverviewSnapshot> OverviewController::build(Ref& ref)
{
    ref.watch(activeAccountProvider);
    const OverviewDateRange range = ref.watch(overviewDateRangeProvider);
    const std::optional<OverviewLoadScope> scope = overviewScopeOf(ref.watch(sessionManagerProvider));
    if (!scope)
        co_return OverviewSnapshot{};
    auto load = loadOverviewSnapshot(scope->accountKey, ref.watch(overviewInvoiceRemoteDataSourceProvider),
                                     scope->locationId, ref.watch(orderRemoteDataSourceProvider), range,
                                     ref.watch(revenueReportRemoteDataSourceProvider),
                                     overviewPaidHere(ref.read(paidOrderLedgerProvider), scope->accountKey));
    co_return co_await load;
}

// Mirrors build with plain reads, so a refresh adds no dependencies to the provider.
QCoro::Task<OverviewSnapshot> OverviewController::fetch()
{
    const OverviewDateRange range = ref().read(overviewDateRangeProvider);
    const std::optional<OverviewLoadScope> scope = overviewScopeOf(ref().read(sessionManagerProvider));
    if (!scope)
        co_return OverviewSnapshot{};
    auto load = loadOverviewSnapshot(scope->accountKey, ref().read(overviewInvoiceRemoteDataSourceProvider),
                                     scope->locationId, ref().read(orderRemoteDataSourceProvider), range,
                                     ref().read(revenueReportRemoteDataSourceProvider),
                                     overviewPaidHere(ref().read(paidOrderLedgerProvider), scope->accountKey));
    co_return co_await load;
}

QCoro::Task<> OverviewController::refresh()
{
    // Holds the controller alive until the coroutine ends, even if its provider lets go of it
    // during the load.
    auto self = shared_from_this();
    // Taken before the load starts, so that overlapping refreshes can be told apart: if a second
    // one starts while the first is waiting, the first result is dropped even when it arrives
    // last.
    const async::LatestOnly::Ticket ticket = m_refreshes.take();
    setState(AsyncValue<OverviewSnapshot>::loading().withPrevious(state()));
    AsyncValue<OverviewSnapshot> outcome;
    try {
        auto load = fetch();
        outcome = AsyncValue<OverviewSnapshot>::data(co_await load);
    } catch (...) {
        // A failure becomes an error state instead of leaving this coroutine, so whoever awaits
        // the refresh must look at the state to learn of it.
        outcome = AsyncValue<OverviewSnapshot>::error(std::current_exception());
    }
    if (!mounted() || !ticket.isCurrent())
        co_return;
    // The state is read again here, after the wait, so the outcome is joined to what is current
    // now and not to what was there when the refresh began.
    setState(outcome.withPrevious(state()));
}

const AsyncNotifierProvider<OverviewController> overviewControllerProvider{QStringLiteral("overviewControllerProvider")};

}  // namespace brix
