/*
 * Drives the account management page: it opens the offline database, switches and removes
 * accounts, runs the normal and the full sync and sends refused sales again, reporting through the
 * view's snack bars and the changed() signal. The long operations are coroutines that can outlive
 * the page, so once the awaited work is done they touch the view only while a QPointer to the
 * controller holds, and refresh providers only while the container is alive. m_manualSync and
 * m_fullResync keep the two syncs apart and also hold back the resending. The free functions turn
 * failures, times and counts into shown texts.
 */
#include "features/settings/presentation/controllers/account_management_controller.h"

#include "common_widgets/load_failure.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/offline/offline_providers.h"
#include "core/offline/outbox_store.h"
#include "core/storage/storage_providers.h"
#include "core/sync/offline_startup.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_providers.h"
#include "features/settings/presentation/account_settings_texts.h"
#include "localization/app_localizations.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "platform/async/detach.h"

#include <QDebug>
#include <QPointer>

namespace brix {

namespace manageTexts = account_settings_texts;

namespace {

// The failure being handled in the person's words; its internals go to the log.
QString accountFailureText()
{
    // Has to be called inside a catch block, since std::current_exception() is null outside one.
    return describeLoadFailure(std::current_exception(), QStringLiteral("AccountManagementController")).message;
}

// A finished sync keeps only the text of its failure: its kind in the shop's words.
QString syncFailureText(const std::optional<QString>& errorMessage)
{
    // A sync that failed without a text is logged as empty and ends in the last case, refused.
    const QString text = errorMessage.value_or(QString());
    qDebug().noquote() << "AccountManagementController: sync failed:" << text.left(500);
    // The tests run on lower-case text and the first match wins, so their order matters:
    // "Connection timed out" is a timeout although it also names the connection, and "Invalid
    // session" is an ended session, not an unreadable answer.
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("timeout")) || lower.contains(QLatin1String("timed out")))
        return loadFailureMessage(LoadFailureKind::timeout);
    if (lower.contains(QLatin1String("internet")) || lower.contains(QLatin1String("connection"))
        || lower.contains(QLatin1String("offline"))
        || lower.contains(QLatin1String("network")) || lower.contains(QLatin1String("unreachable")))
        return loadFailureMessage(LoadFailureKind::noConnection);
    if (lower.contains(QLatin1String("unauthorized")) || lower.contains(QLatin1String("session")))
        return loadFailureMessage(LoadFailureKind::sessionEnded);
    if (lower.contains(QLatin1String("invalid")) || lower.contains(QLatin1String("parse"))
        || lower.contains(QLatin1String("format")))
        return loadFailureMessage(LoadFailureKind::unreadable);
    return loadFailureMessage(LoadFailureKind::refused);
}

using namespace std::chrono_literals;

// Followed by the failure in the active language.
constexpr TextPair kSyncFailedLead{"Lỗi đồng bộ: ", "Sync failed: "};
constexpr TextPair kFullResyncFailedLead{"Lỗi đồng bộ toàn bộ: ", "Full sync failed: "};
constexpr TextPair kSendAgainFailedLead{"Không gửi lại được: ", "Could not send again: "};
// Being busy is no failure of the data, so it has its own text and is shown in the warning colour.
constexpr TextPair kSyncAlreadyRunning{"Đang có một lần đồng bộ khác chạy. Vui lòng thử lại sau.",
                                       "Another synchronisation is already running. Please try again later."};

// Tells a sync turned away by a running one from a real failure. The only mark is the message
// text, so it must be compared with the engine's own constant; a missing success value counts as
// not successful.
bool syncResultBusy(const SyncResult& result)
{
    return !result.context.success.value_or(false) && result.context.errorMessage == SyncEngine::busyMessage;
}

}  // namespace

QString accountRelativeTime(const QDateTime& moment, const QDateTime& now)
{
    const AppLocalizations& t = AppLocalizations::of();
    // A moment later than now gives a negative difference and reads as "just now".
    const qint64 seconds = moment.secsTo(now);
    if (seconds < 60)
        return t(manageTexts::justNow);
    // Whole units, rounded down: 3599 seconds are 59 minutes, 3600 are 1 hour, and 90000 (25
    // hours) are 1 day.
    if (seconds < 3600)
        return QString::number(seconds / 60) + t(manageTexts::minutesAgo);
    if (seconds < 24 * 3600)
        return QString::number(seconds / 3600) + t(manageTexts::hoursAgo);
    if (seconds < 7 * 24 * 3600)
        return QString::number(seconds / (24 * 3600)) + t(manageTexts::daysAgo);
    // From seven days (604800 seconds) on the date itself is shown, day first and without padding,
    // as in 5/3/2024. It is the date in the moment's own time zone setting.
    const QDate date = moment.date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// The question about clearing is always followed by what happens to unsent sales, so the person
// decides knowing the number.
QString fullResyncQuestion(int unsentCount)
{
    const AppLocalizations& t = AppLocalizations::of();
    QString text = t(manageTexts::fullResyncQuestion);
    if (unsentCount > 0)
        text += t(manageTexts::fullResyncUnsent).arg(unsentCount);
    else
        text += t(manageTexts::fullResyncNothingUnsent);
    return text;
}

AccountManagementController::AccountManagementController(ProviderContainer& container, AccountManagementView& view,
                                                         const Clock& clock, QObject* parent)
    : QObject(parent), m_container(container), m_view(view), m_clock(clock)
{
}

// Read from the current session on every call, not kept, so it follows a switch of account; none
// when nobody is signed in.
std::optional<QString> AccountManagementController::accountKey() const
{
    const auto session = m_container.read(sessionManagerProvider)->currentSession();
    if (!session)
        return std::nullopt;
    return session->config.id;
}

// An open database is not enough: after a switch it may still belong to the previous account, so
// its account has to match the session's.
bool AccountManagementController::isOpenForCurrentAccount() const
{
    const auto key = accountKey();
    const auto offline = m_container.read(offlineModuleProvider);
    return key && offline->isOpen() && offline->currentAccountId() == *key;
}

bool AccountManagementController::isSchedulerRunning() const
{
    // The answer is only for display, so any failure while reading the providers counts as not
    // running. The scheduler is asked only once the database is known to be this account's.
    try {
        if (!isOpenForCurrentAccount())
            return false;
        return m_container.read(syncModuleProvider)->scheduler()->isRunning();
    } catch (...) {
        return false;
    }
}

void AccountManagementController::initialize()
{
    // Starts the opening without waiting for it; the switch is read and changed() emitted even if
    // the database is still opening.
    ensureOfflineOpen();
    m_useOfflineData = m_container.read(sessionManagerProvider)->getUseOfflineData();
    emit changed();
}

void AccountManagementController::ensureOfflineOpen()
{
    const auto key = accountKey();
    if (!key)
        return;
    // The opening goes on after the page has closed, while the container lives.
    auto run = [](ProviderContainer* container, ContainerLiveness alive, std::shared_ptr<OfflineStartupModules> modules,
                  QString key, async::ReentrancyGuard& inFlight) -> QCoro::Task<> {
        try {
            auto opening = ensureOfflineModuleOpen(modules, key, inFlight);
            const bool opened = co_await opening;
            // The statistics are refreshed only after a successful opening, and only if the
            // container survived the wait.
            if (opened && alive)
                container->invalidate(offlineDataStatsProvider);
        } catch (const std::exception& e) {
            // A failed opening is only logged; the sync actions find the database closed later and
            // tell the person then.
            qDebug().noquote() << "AccountManagementController: Failed to initialize offline module: " + exceptionText(e);
        }
    };
    // Detached because the caller is not a coroutine and cannot wait for the result.
    async::detach(run(&m_container, m_container.liveness(), m_container.read(offlineStartupModulesProvider), *key,
                      m_offlineOpening),
                  QStringLiteral("AccountManagementController: open the offline database"));
}

void AccountManagementController::setUseOfflineData(bool value)
{
    try {
        // Stored first: if that throws, the member keeps its old value, and the signal below lets
        // a switch already flipped on the page fall back to it.
        m_container.read(sessionManagerProvider)->setUseOfflineData(value);
        m_useOfflineData = value;
    } catch (const std::exception& e) {
        qDebug().noquote() << "AccountManagementController: could not store the offline-data switch:"
                           << exceptionText(e);
    }
    emit changed();
}

QCoro::Task<> AccountManagementController::switchTo(UserAccount account)
{
    // Becomes null when the controller is destroyed during the wait, which makes it the only sound
    // way to ask whether members may still be used.
    QPointer<AccountManagementController> self(this);
    // The switch is refreshed after the page has closed, while the container lives.
    ProviderContainer& container = m_container;
    const ContainerLiveness alive = container.liveness();
    try {
        auto manager = container.read(sessionManagerProvider);
        auto switching = manager->setActiveAccount(account.id);
        co_await switching;
        // Both providers depend on which account is active, so both are refreshed, whether or not
        // the page is still there.
        if (alive) {
            container.invalidate(activeAccountProvider);
            container.invalidate(allAccountsProvider);
        }
        if (self)
            m_view.showSnackBar(
                {AppLocalizations::of()(manageTexts::switchedTo) + account.name, {}, AccountSnack::Leading::none, {}});
    } catch (const std::exception& e) {
        // The failure text is built here, while the exception is still being handled.
        if (self)
            m_view.showSnackBar({AppLocalizations::of()(manageTexts::switchFailed) + accountFailureText(), failureColor(),
                                 AccountSnack::Leading::none, {}});
    }
}

QCoro::Task<> AccountManagementController::remove(UserAccount account, bool isActive)
{
    QPointer<AccountManagementController> self(this);
    auto asking = m_view.confirmRemove(account, isActive);
    const bool confirmed = co_await asking;
    // The controller can disappear while the question is open; m_container must not be read after
    // that.
    if (!confirmed || !self)
        co_return;
    ProviderContainer& container = m_container;
    const ContainerLiveness alive = container.liveness();
    try {
        auto manager = container.read(sessionManagerProvider);
        auto removing = manager->removeAccount(account.id);
        co_await removing;
        // Reached only when the removal succeeded, since a throw skips to the handler. The removed
        // account's sync is stopped even if the page has closed meanwhile.
        if (alive) {
            stopSyncOfSignedOutAccount(container, account.id);
            container.invalidate(allAccountsProvider);
            container.invalidate(activeAccountProvider);
        }
        if (!self)
            co_return;
        m_view.showSnackBar(
            {account.name + AppLocalizations::of()(manageTexts::removedSuffix), {}, AccountSnack::Leading::none, {}});
        // Goes to the login last, after the message, and only when the removed account was the
        // active one.
        if (isActive)
            m_view.goToLogin();
    } catch (const std::exception& e) {
        if (self)
            m_view.showSnackBar({AppLocalizations::of()(manageTexts::removeFailed) + accountFailureText(), failureColor(),
                                 AccountSnack::Leading::none, {}});
    }
}

// Returns true when the database is closed, having already told the person, so callers simply
// stop.
bool AccountManagementController::reportClosedDatabase()
{
    if (m_container.read(offlineModuleProvider)->isOpen())
        return false;
    m_view.showSnackBar({AppLocalizations::of()(manageTexts::databaseClosed), warningColor(), AccountSnack::Leading::error, 3s});
    return true;
}

QCoro::Task<> AccountManagementController::syncNow()
{
    QPointer<AccountManagementController> self(this);
    // The flags are tested first, so the closed-database message does not appear while a sync is
    // running.
    if (m_manualSync || m_fullResync || reportClosedDatabase())
        co_return;
    // Set before the first wait, so a second tap during the sync returns at the test above.
    m_manualSync = true;
    emit changed();
    // An hour is long enough to act as "until hidden": every outcome hides this message before
    // showing its own.
    m_view.showSnackBar({AppLocalizations::of()(manageTexts::syncing), primaryColor(), AccountSnack::Leading::progress, 3600s});
    ProviderContainer& container = m_container;
    const ContainerLiveness alive = container.liveness();
    try {
        auto module = container.read(syncModuleProvider);
        auto run = module->syncNow();
        const SyncResult result = co_await run;
        // Refreshed after a failed sync too, not just after a successful one.
        if (alive)
            container.invalidate(offlineDataStatsProvider);
        if (self) {
            m_view.hideSnackBar();
            // A missing success value counts as a failure.
            if (result.context.success.value_or(false)) {
                m_view.showSnackBar({AppLocalizations::of()(manageTexts::synced), successColor(), AccountSnack::Leading::check, 2s});
            } else if (syncResultBusy(result)) {
                // Tested before the general failure, otherwise a busy engine would be shown as a
                // failed sync.
                m_view.showSnackBar({AppLocalizations::of()(kSyncAlreadyRunning), warningColor(),
                                     AccountSnack::Leading::error, 3s});
            } else {
                m_view.showSnackBar({AppLocalizations::of()(kSyncFailedLead) + syncFailureText(result.context.errorMessage),
                                     failureColor(), AccountSnack::Leading::error, {}});
            }
        }
    } catch (const std::exception& e) {
        if (self) {
            m_view.hideSnackBar();
            m_view.showSnackBar({AppLocalizations::of()(kSyncFailedLead) + accountFailureText(), failureColor(),
                                 AccountSnack::Leading::error, {}});
        }
    }
    // Runs after success and after a handled failure alike, so the page can start another sync.
    // With the controller gone the flag is gone too.
    if (self) {
        m_manualSync = false;
        emit changed();
    }
}

QCoro::Task<> AccountManagementController::fullResync()
{
    QPointer<AccountManagementController> self(this);
    if (m_manualSync || m_fullResync || reportClosedDatabase())
        co_return;
    int unsentCount = 0;
    if (const auto key = accountKey()) {
        try {
            // Counted before asking because the number is part of the question.
            unsentCount = static_cast<int>(m_container.read(offlineModuleProvider)->outboxStore()->unsent(*key).size());
        } catch (const std::exception& e) {
            qDebug().noquote() << "AccountManagementController: could not count unsent sales:" << exceptionText(e);
        }
    }
    auto asking = m_view.confirmFullResync(unsentCount);
    const bool confirmed = co_await asking;
    // The flags are tested a second time: they were not set while the question was open, so
    // another sync could have started meanwhile.
    if (!confirmed || !self || m_manualSync || m_fullResync)
        co_return;
    m_fullResync = true;
    emit changed();
    try {
        // The key is read again, as the account may have changed while the question was open.
        const auto key = accountKey();
        if (!key)
            throw PlainException(QStringLiteral("Account key không tồn tại"));
        m_view.showSnackBar({AppLocalizations::of()(manageTexts::resyncing), primaryColor(),
                             AccountSnack::Leading::progress, 3600s});
        // The account is set on the API before the resync starts, so its requests are made for
        // this account.
        m_container.read(syncApiProvider)->setAccountId(*key);
        ProviderContainer& container = m_container;
        const ContainerLiveness alive = container.liveness();
        auto module = container.read(syncModuleProvider);
        // A stored sale whose paid order still waits for its deletion goes into the new
        // database too: without it the order would wait for ever.
        const std::shared_ptr<PaidOrderLedger> paidOrders = container.read(paidOrderLedgerProvider);
        // The predicate owns its ledger pointer and a copy of the key, so it depends neither on
        // the controller nor on the local variables.
        auto run = module->fullResync(*key, [paidOrders, account = *key](const OutboxEvent& event) {
            return paidOrders->awaitsSale(account, event.id);
        });
        const SyncResult result = co_await run;
        if (alive)
            container.invalidate(offlineDataStatsProvider);
        if (self) {
            m_view.hideSnackBar();
            if (result.context.success.value_or(false))
                m_view.showSnackBar({AppLocalizations::of()(manageTexts::resynced), successColor(),
                                     AccountSnack::Leading::check, 3s});
            else
                m_view.showSnackBar({AppLocalizations::of()(kFullResyncFailedLead)
                                         + syncFailureText(result.context.errorMessage),
                                     failureColor(), AccountSnack::Leading::error, {}});
        }
    } catch (const StateError& e) {
        if (self) {
            m_view.hideSnackBar();
            // Here a busy engine is recognised by a StateError carrying the engine's message; any
            // other StateError is shown as a failed full sync.
            if (e.message() == SyncEngine::busyMessage)
                m_view.showSnackBar({AppLocalizations::of()(kSyncAlreadyRunning), warningColor(),
                                     AccountSnack::Leading::error, 3s});
            else
                m_view.showSnackBar({AppLocalizations::of()(kFullResyncFailedLead) + accountFailureText(), failureColor(),
                                     AccountSnack::Leading::error, {}});
        }
    } catch (const std::exception& e) {
        if (self) {
            m_view.hideSnackBar();
            m_view.showSnackBar({AppLocalizations::of()(kFullResyncFailedLead) + accountFailureText(), failureColor(),
                                 AccountSnack::Leading::error, {}});
        }
    }
    // Clearing the flag after the handlers lets the person try again after a failure as well.
    if (self) {
        m_fullResync = false;
        emit changed();
    }
}

QCoro::Task<> AccountManagementController::sendRefusedSalesAgain()
{
    QPointer<AccountManagementController> self(this);
    ProviderContainer& container = m_container;
    const ContainerLiveness alive = container.liveness();
    const auto key = accountKey();
    if (!key || m_manualSync || m_fullResync || reportClosedDatabase())
        co_return;
    // Counts only the sales that sendAgain() accepted: with three refused and two accepted, the
    // message names 2.
    int queued = 0;
    try {
        const auto outbox = container.read(offlineModuleProvider)->outboxStore();
        for (const auto& sale : outbox->refused(*key, QStringLiteral("invoice")))
            queued += outbox->sendAgain(sale.id) ? 1 : 0;
    } catch (const std::exception& e) {
        // Nothing has been awaited yet, so the view can be used without asking the QPointer.
        m_view.showSnackBar({AppLocalizations::of()(kSendAgainFailedLead) + accountFailureText(), failureColor(),
                             AccountSnack::Leading::error, {}});
        co_return;
    }
    // Shows the requeued sales in the statistics at once; the second refresh below shows what the
    // push changed.
    container.invalidate(offlineDataStatsProvider);
    m_view.showSnackBar({AppLocalizations::of()(manageTexts::sendingAgain).arg(queued), primaryColor(),
                         AccountSnack::Leading::progress, 3600s});
    try {
        container.read(syncApiProvider)->setAccountId(*key);
        auto module = container.read(syncModuleProvider);
        // Only pushes, without the rest of a sync, as the aim is just to get the requeued sales
        // out.
        auto push = module->pushOnly(*key);
        co_await push;
    } catch (const std::exception& e) {
        // A failed push is logged, not shown; the progress message is hidden either way.
        qDebug().noquote() << "AccountManagementController: refused sales not pushed:" << exceptionText(e);
    }
    if (alive)
        container.invalidate(offlineDataStatsProvider);
    if (self)
        m_view.hideSnackBar();
}

}  // namespace brix
