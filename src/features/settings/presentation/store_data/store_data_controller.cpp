/*
 * Loads the record counts of the current store and runs a page's delete action against the remote
 * source. The ids both need come from the session through storeDataScope(). loadCounts() keeps its
 * result in the controller and announces it with changed(), while runAction() asks and reports
 * through StoreDataView. Failures of the requests are caught in these two coroutines and become a
 * LoadFailure or a text. Each watches its controller with a QPointer, since the page may be
 * destroyed during an await.
 */
#include "features/settings/presentation/store_data/store_data_controller.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "features/settings/data/store_data_remote_data_source.h"
#include "features/settings/presentation/store_data/store_data_texts.h"
#include "localization/app_localizations.h"

#include <QPointer>

#include <optional>
#include <stdexcept>

namespace brix {

namespace {

// Copies of the ids, so requests made after an await use the store that was current at the start,
// even if the session has changed.
struct StoreDataScope {
    QString accountKey;
    qint64 accountId = 0;
    qint64 storeId = 0;
};

std::optional<StoreDataScope> storeDataScope(ProviderContainer& container)
{
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.accountId || !session->config.locationId)
        return std::nullopt;
    return StoreDataScope{session->config.id, *session->config.accountId, *session->config.locationId};
}

// A step the page refuses itself, worded for the shop; nothing from below is said as it came.
class StoreDataNotice : public std::runtime_error {
public:
    explicit StoreDataNotice(QString text) : std::runtime_error(text.toStdString()), m_text(std::move(text)) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

}  // namespace

QCoro::Task<QList<StoreDataCountRow>> loadStoreDataCounts(ProviderContainer& container, StoreDataCountKinds kinds)
{
    QList<StoreDataCountRow> rows;
    const std::optional<StoreDataScope> scope = storeDataScope(container);
    // No usable session gives an empty list, not an exception, so the caller sees a success
    // without rows.
    if (!scope)
        co_return rows;
    auto source = container.read(storeDataRemoteDataSourceProvider);
    const AppLocalizations& t = AppLocalizations::of();
    if (kinds.products) {
        auto request = source->getProductCount(scope->accountKey, scope->accountId, scope->storeId);
        const qint64 count = co_await request;
        // The label is translated here and stored in the row, so it keeps the language of this
        // load.
        rows.append({t(store_data_texts::productCount), count});
    }
    if (kinds.customers) {
        auto request = source->getCustomerCount(scope->accountKey, scope->accountId, scope->storeId);
        const qint64 count = co_await request;
        rows.append({t(store_data_texts::customerCount), count});
    }
    if (kinds.orders) {
        auto request = source->getOrderCount(scope->accountKey, scope->accountId, scope->storeId);
        const qint64 count = co_await request;
        rows.append({t(store_data_texts::orderCount), count});
    }
    if (kinds.invoices) {
        auto request = source->getInvoiceCount(scope->accountKey, scope->accountId, scope->storeId);
        const qint64 count = co_await request;
        rows.append({t(store_data_texts::invoiceCount), count});
    }
    co_return rows;
}

QString storeDataFailureText(const std::exception_ptr& error)
{
    // Rethrowing is the way to sort a stored exception by type. error must hold one:
    // std::rethrow_exception on a null pointer is undefined behaviour.
    try {
        std::rethrow_exception(error);
    } catch (const StoreDataNotice& notice) {
        return notice.text();
    } catch (...) {
        return describeActionFailure(std::current_exception(), QStringLiteral("StoreDataActionController"));
    }
}

StoreDataActionController::StoreDataActionController(ProviderContainer& container, StoreDataView& view,
                                                     StoreDataCountKinds kinds, StoreDataAction action,
                                                     QObject* parent)
    : QObject(parent), m_container(container), m_view(view), m_kinds(kinds), m_action(action)
{
}

QCoro::Task<> StoreDataActionController::loadCounts()
{
    QPointer<StoreDataActionController> self(this);
    QList<StoreDataCountRow> rows;
    std::optional<LoadFailure> failure;
    // An earlier failure is dropped and announced before the first request, so a retry clears it
    // from the page at once.
    m_loadFailure.reset();
    m_loading = true;
    emit changed();
    try {
        auto loading = loadStoreDataCounts(m_container, m_kinds);
        rows = co_await loading;
    } catch (...) {
        // Said, never an empty list of counts.
        failure = describeLoadFailure(std::current_exception(), QStringLiteral("StoreDataActionController"));
    }
    // Members of a destroyed controller must not be touched, which is why the results wait in
    // locals until this check.
    if (!self)
        co_return;
    m_loading = false;
    m_rows = rows;
    m_loadFailure = failure;
    emit changed();
}

QCoro::Task<> StoreDataActionController::runAction()
{
    QPointer<StoreDataActionController> self(this);
    const AppLocalizations& t = AppLocalizations::of();
    // A second click while the dialog is open or a request runs ends here, so one deletion is not
    // started twice.
    if (m_running)
        co_return;
    std::optional<QString> failure;
    bool cancelled = false;
    m_running = true;
    try {
        // This action and the next end in a notice before the session is read or a question asked;
        // the notice goes through the same catch as a failed request.
        if (m_action == StoreDataAction::deleteTransactions)
            throw StoreDataNotice(t(store_data_texts::noTransactionsApi));
        if (m_action == StoreDataAction::deleteWholeStore)
            throw StoreDataNotice(t(store_data_texts::noWholeStoreApi));
        const std::optional<StoreDataScope> scope = storeDataScope(m_container);
        if (!scope)
            throw StoreDataNotice(t(store_data_texts::missingSession));
        const bool products = m_action == StoreDataAction::deleteProducts;
        auto asking = m_view.confirmDeletion(
            t(products ? store_data_texts::deleteProducts : store_data_texts::deleteCustomers),
            t(products ? store_data_texts::confirmProducts : store_data_texts::confirmCustomers));
        const bool confirmed = co_await asking;
        // The page can close while the dialog is open; m_container may be used only if the
        // controller still exists.
        if (!self)
            co_return;
        cancelled = !confirmed;
        if (confirmed) {
            auto source = m_container.read(storeDataRemoteDataSourceProvider);
            if (products) {
                auto deleting = source->deleteAllProducts(scope->accountKey, scope->accountId, scope->storeId);
                co_await deleting;
            } else {
                auto deleting = source->deleteAllCustomers(scope->accountKey, scope->accountId, scope->storeId);
                co_await deleting;
            }
        }
    } catch (...) {
        failure = storeDataFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    // Reached after success, refusal and failure alike, so the button works again.
    m_running = false;
    // Declining is not a failure and shows nothing; otherwise the snack bar gets the failure text
    // or the done message.
    if (cancelled)
        co_return;
    m_view.showSnackBar(failure ? *failure : t(store_data_texts::done));
}

}  // namespace brix
