/*
 * Loads an invoice for a detail dialog and publishes the outcome as notifier state. build() wires
 * the data source and the parser into m_source, so it has to run before loadInvoiceDetail() calls
 * either. A load marks the state as loading, awaits the raw map, parses it and writes both forms
 * together with the id; a failure writes only an error text and ends the loading.
 */
#include "features/sales_history/presentation/controllers/invoice_detail_controller.h"

#include "common_widgets/load_failure.h"

#include "core/exceptions/app_exception.h"
#include "sales/history/data/models/invoice_dto.h"
#include "sales/history/providers/invoice_providers.h"

#include <exception>

namespace brix::sales_history {

// Must not cover a field that operator== ignores, or equal keys could hash apart.
size_t qHash(const InvoiceDetailParams& params, size_t seed)
{
    return (::qHash(params.accountKey, seed) ^ ::qHash(params.locationId, seed));
}

QDebug operator<<(QDebug debug, const InvoiceDetailParams& params)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << params.accountKey << ", " << params.locationId;
    return debug;
}

namespace {

// The kind of failure for the person; the exception's own text goes to the log.
QString invoiceDetailFailureText(const std::exception_ptr& failure)
{
    return describeLoadFailure(failure, QStringLiteral("InvoiceDetailController")).message;
}

}  // namespace

InvoiceDetailController::InvoiceDetailController(InvoiceDetailParams params) : m_params(std::move(params)) {}

InvoiceDetailState InvoiceDetailController::build(Ref& ref)
{
    // The repository is only watched so that the controller lives and dies with it.
    ref.watch(invoiceRepositoryProvider);
    const std::shared_ptr<InvoiceRemoteDataSource> dataSource = ref.watch(invoiceRemoteDataSourceProvider);
    m_source.fetch = [dataSource](QString accountKey, qint64 locationId, QString invoiceId) {
        return dataSource->getInvoiceRawMap(std::move(accountKey), locationId, std::move(invoiceId));
    };
    m_source.parse = [](const Json& raw) { return InvoiceDto::fromJson(raw).toDomain(); };
    return InvoiceDetailState{};
}

QCoro::Task<> InvoiceDetailController::loadInvoiceDetail(QString invoiceId)
{
    // Held by the coroutine frame, so the controller outlives the await even if its other owners
    // let go of it.
    const auto self = shared_from_this();
    const async::LatestOnly::Ticket ticket = m_loads.take();
    InvoiceDetailState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(std::move(loading));

    std::exception_ptr failure;
    try {
        auto fetching = m_source.fetch(m_params.accountKey, m_params.locationId, invoiceId);
        Json raw = co_await fetching;
        if (!mounted() || ticket.isStale())
            co_return;
        // Parsed before the state is touched: a throw here reaches the catch with the previous
        // invoice, map and id still matching.
        Invoice invoice = m_source.parse(raw);
        InvoiceDetailState loaded = state();
        loaded.invoice = std::move(invoice);
        loaded.rawInvoice = std::move(raw);
        loaded.invoiceId = invoiceId;
        loaded.isLoading = false;
        loaded.error.reset();
        setState(std::move(loaded));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The same test as after a reply: a late failure of an older load must not put its error over
    // a newer load's state.
    if (!mounted() || ticket.isStale())
        co_return;
    InvoiceDetailState failed = state();
    failed.isLoading = false;
    failed.error = invoiceDetailFailureText(failure);
    setState(std::move(failed));
}

const NotifierProviderFamily<InvoiceDetailController, InvoiceDetailParams> invoiceDetailControllerProvider{
    QStringLiteral("invoiceDetailControllerProvider"),
    [](const InvoiceDetailParams& params) { return std::make_shared<InvoiceDetailController>(params); }};

}  // namespace brix::sales_history
