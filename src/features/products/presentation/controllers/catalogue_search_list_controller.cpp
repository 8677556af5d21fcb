/*
 * Runs the loads of a searching list and keeps the loading flag, error and revision that its page
 * shows. The first load, the debounced search and the refresh all go through load(), which asks
 * the subclass's fetch() for a step that puts the rows in place. A ticket taken by each load lets
 * only the newest one change the state after the answer arrives.
 */
#include "features/products/presentation/controllers/catalogue_search_list_controller.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "platform/async/detach.h"

#include <QPointer>
#include <QTimer>

namespace brix {

namespace {

constexpr std::chrono::milliseconds kCatalogueSearchDebounce{350};

}  // namespace

std::optional<AccountSession> catalogueSession(ProviderContainer& container, bool needsAccountId)
{
    std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        return std::nullopt;
    if (needsAccountId && !session->config.accountId)
        return std::nullopt;
    return session;
}

CatalogueSearchListController::CatalogueSearchListController(ProviderContainer& container, TimerFactory& timers,
                                                             QString logName, QObject* parent)
    : QObject(parent), m_container(container), m_timers(timers), m_logName(std::move(logName))
{
}

CatalogueSearchListController::~CatalogueSearchListController() = default;

// Loading and errors show only while there are no rows, so a reload or a failed refresh leaves the
// current rows on screen.
CatalogueSearchListController::Body CatalogueSearchListController::body() const
{
    const bool empty = rowCount() == 0;
    if (m_loading && empty)
        return Body::loading;
    if (m_error && empty)
        return Body::error;
    return empty ? Body::empty : Body::rows;
}

void CatalogueSearchListController::start()
{
    async::detach(load(QString()), m_logName + QStringLiteral(": first load"));
}

void CatalogueSearchListController::startAfterThisEvent()
{
    // Passing this as the context drops the call if the list is destroyed first.
    QTimer::singleShot(0, this, [this] { start(); });
}

void CatalogueSearchListController::searchChanged(const QString& text)
{
    m_searchText = text;
    // Each change replaces the pending timer. With changes at 0 and 200 ms, one load starts at 550
    // ms.
    m_debounce = m_timers.singleShot(kCatalogueSearchDebounce, [this] {
        async::detach(load(m_searchText.trimmed()), m_logName + QStringLiteral(": search"));
    });
}

QCoro::Task<> CatalogueSearchListController::load(QString searchText)
{
    // Taken before the session check, so that a load without a session also outdates one still in
    // flight, whose rows would otherwise reappear after the clearing below.
    const async::LatestOnly::Ticket ticket = m_loads.take();
    // The list may be gone when the answer comes: the failure is logged all the same.
    const QString logName = m_logName;
    const std::optional<AccountSession> session = catalogueSession(m_container, needsAccountId());
    if (!session) {
        m_loading = false;
        m_error.reset();
        clearRows();
        ++m_revision;
        emit changed();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    emit changed();
    try {
        auto fetching = fetch(*session, searchText);
        std::function<void()> apply = co_await fetching;
        // A newer load started, or the list went away.
        if (!ticket.isCurrent())
            co_return;
        // The rows go in before the revision grows and changed() is emitted, so listeners read the
        // new rows.
        apply();
        ++m_revision;
        m_loading = false;
        emit changed();
    } catch (...) {
        // The kind of failure for the person; the internals go to the log.
        const QString text = describeLoadFailure(std::current_exception(), logName).message;
        // An outdated load ends here without touching a member, since the list itself may be gone.
        if (!ticket.isCurrent())
            co_return;
        m_loading = false;
        m_error = text;
        emit changed();
    }
}

QCoro::Task<> CatalogueSearchListController::refresh()
{
    auto loading = load(m_searchText.trimmed());
    co_await loading;
}

}  // namespace brix
