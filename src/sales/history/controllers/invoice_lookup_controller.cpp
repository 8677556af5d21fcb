/*
 * Runs the invoice search for one account and store and publishes its progress, result or failure
 * as state. Setters store the range and text; searchInvoices reads them, awaits the repository and
 * writes the outcome into the state current at that moment. A ticket taken at the start of each
 * search decides whether its progress and outcome may still be applied.
 */
#include "sales/history/controllers/invoice_lookup_controller.h"

#include "common_widgets/load_failure.h"
#include "core/utils/number_formatter.h"
#include "localization/app_localizations.h"
#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "sales/history/providers/invoice_providers.h"

#include <algorithm>

namespace brix::sales_history {

// Mixes both fields that equality compares, so equal params hash alike and two stores of one
// account are told apart.
size_t qHash(const InvoiceLookupParams& params, size_t seed)
{
    return qHashMulti(seed, params.accountKey, params.locationId);
}

QDebug operator<<(QDebug debug, const InvoiceLookupParams& params)
{
    // Restores the caller's spacing on return, as nospace() would otherwise stay in force for the
    // rest of the stream.
    QDebugStateSaver saver(debug);
    debug.nospace() << params.accountKey << ", " << params.locationId;
    return debug;
}

const AppException* InvoiceLookupState::errorAppException() const
{
    if (!errorException)
        return nullptr;
    // Rethrowing is the way to reach the object inside an exception_ptr; a failure of another type
    // ends in the second catch and gives nullptr.
    try {
        std::rethrow_exception(errorException);
    } catch (const AppException& e) {
        // The exception object lives as long as errorException refers to it.
        return &e;
    } catch (...) {
        return nullptr;
    }
}

InvoiceLookupState InvoiceLookupState::withoutError() const
{
    // Both fields are cleared together, so the message and the exception behind it cannot
    // disagree.
    InvoiceLookupState next = *this;
    next.error.reset();
    next.errorException = nullptr;
    return next;
}

namespace {

constexpr TextPair kInvoiceRangeTooLargeText{
    "Khoảng ngày này có %1 hoá đơn, nhiều hơn %2 hoá đơn có thể hiện cùng lúc. Vui lòng chọn khoảng ngày ngắn hơn.",
    "This range holds %1 invoices, more than the %2 that can be shown at once. Please choose a shorter range."};

}  // namespace

// `failure` must hold an exception, since std::rethrow_exception may not be given a null pointer.
// Types not named here pass through the empty catch to the general description below.
QString invoiceLookupErrorMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const UnauthorizedException&) {
        return QStringLiteral("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại.");
    } catch (const InvoiceRangeTooLargeException& tooLarge) {
        return AppLocalizations::of()(kInvoiceRangeTooLargeText)
            .arg(NumberFormatter::formatNumber(double(tooLarge.invoices())),
                 NumberFormatter::formatNumber(double(InvoiceRemoteDataSource::kMaxSearchInvoices)));
    } catch (...) {
    }
    // The kind of failure for the person; the internals go to the log.
    return describeLoadFailure(failure, QStringLiteral("InvoiceLookupController")).message;
}

InvoiceLookupController::InvoiceLookupController(InvoiceLookupParams params) : m_params(std::move(params)) {}

InvoiceLookupState InvoiceLookupController::build(Ref& ref)
{
    m_repository = ref.watch(invoiceRepositoryProvider);
    // Whenever build runs, the state starts empty, without range, text or invoices, and no search
    // is started.
    return InvoiceLookupState{};
}

QCoro::Task<> InvoiceLookupController::searchInvoices()
{
    // The coroutine keeps its notifier alive; a replaced notifier applies nothing.
    const auto self = shared_from_this();
    // Taken before the first await, so a later call makes this ticket out of date while its
    // request is still under way.
    const auto ticket = m_searches.take();
    // The old invoices stay in this copy and remain visible during the search. It also serves as
    // the snapshot the request is built from: edits to dates or text made during the wait do not
    // alter the running search.
    InvoiceLookupState loading = state().withoutError();
    loading.isLoading = true;
    loading.loadedInvoices = 0;
    loading.expectedInvoices = 0;
    setState(loading);
    // The coroutine holds `self` while the pages come, so `this` outlives every call.
    auto onProgress = [this, ticket](qint64 loaded, qint64 expected) {
        // Progress of an overtaken search must not overwrite the counts of the newer one.
        if (!mounted() || !ticket.isCurrent())
            return;
        InvoiceLookupState next = state();
        next.loadedInvoices = loaded;
        next.expectedInvoices = expected;
        setState(std::move(next));
    };

    const std::optional<QString> text =
        loading.searchQuery.isEmpty() ? std::nullopt : std::optional<QString>(loading.searchQuery);
    std::exception_ptr failure;
    try {
        auto search = m_repository->searchInvoices(m_params.accountKey, m_params.locationId, loading.fromDate,
                                                   loading.toDate, text, onProgress);
        QList<InvoiceSummary> invoices = co_await search;
        if (!mounted() || !ticket.isCurrent())
            co_return;
        // Starts from the present state, not from `loading`, so that a range or text changed
        // during the wait is kept.
        InvoiceLookupState loaded = state().withoutError();
        loaded.invoices = std::move(invoices);
        loaded.isLoading = false;
        loaded.loadedInvoices = loaded.expectedInvoices = 0;
        setState(std::move(loaded));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // An overtaken search drops its failure too; otherwise it would show an old error and clear
    // the loading flag of the search still running.
    if (!mounted() || !ticket.isCurrent())
        co_return;
    InvoiceLookupState failed = state();
    failed.isLoading = false;
    failed.loadedInvoices = failed.expectedInvoices = 0;
    failed.error = invoiceLookupErrorMessage(failure);
    // Stays null unless the rethrow below finds an AppException, so errorAppException() gives
    // nullptr for other failures although `error` holds a message.
    failed.errorException = nullptr;
    try {
        std::rethrow_exception(failure);
    } catch (const AppException&) {
        failed.errorException = failure;
    } catch (...) {
    }
    setState(std::move(failed));
}

void InvoiceLookupController::updateFromDate(const QDateTime& date)
{
    InvoiceLookupState next = state();
    next.fromDate = date;
    setState(std::move(next));
}

void InvoiceLookupController::updateToDate(const QDateTime& date)
{
    InvoiceLookupState next = state();
    next.toDate = date;
    setState(std::move(next));
}

void InvoiceLookupController::updateSearchQuery(const QString& query)
{
    InvoiceLookupState next = state();
    next.searchQuery = query;
    setState(std::move(next));
}

void InvoiceLookupController::removeInvoice(const QString& invoiceId)
{
    const InvoiceLookupState& current = state();
    const bool listed = std::any_of(current.invoices.cbegin(), current.invoices.cend(),
                                    [&](const InvoiceSummary& invoice) { return invoice.id == invoiceId; });
    if (!listed)
        return;
    InvoiceLookupState next = current;
    next.invoices.removeIf([&](const InvoiceSummary& invoice) { return invoice.id == invoiceId; });
    // Goes together with the removal above, so the selection does not keep the id of an invoice
    // that has left the list.
    next.selectedInvoiceIds.remove(invoiceId);
    setState(std::move(next));
}

// The params serve as key and as constructor argument, so the controller found for a key searches
// exactly that account and store.
const NotifierProviderFamily<InvoiceLookupController, InvoiceLookupParams> invoiceLookupControllerProvider{
    QStringLiteral("invoiceLookupControllerProvider"),
    [](const InvoiceLookupParams& params) { return std::make_shared<InvoiceLookupController>(params); }};

}  // namespace brix::sales_history
