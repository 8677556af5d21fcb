#include "core/offline/offline_module.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "platform/storage/document_database.h"
#include "platform/storage/record_store.h"

#include <QDebug>
#include <QHash>

#include <utility>

namespace brix {

namespace {

const QString kKeptStore = QStringLiteral("kept");

}  // namespace

// The holds of the module's outboxes, by account, and the outboxes kept open for them after
// their database stopped being the open one. Owned by the module alone: a hold sees it gone.
struct OfflineModule::Holds {
    OfflineModule* module = nullptr;
    QHash<QString, int> counts;
    QHash<QString, std::shared_ptr<OutboxStore>> kept;
};

// The listeners of the outboxes' changes.
struct OfflineModule::OutboxListeners {
    std::vector<std::weak_ptr<OutboxListener>> held;

    void tell(const QString& accountId)
    {
        std::erase_if(held, [](const std::weak_ptr<OutboxListener>& listener) { return listener.expired(); });
        // A listener may start or stop listening while it is told.
        const std::vector<std::weak_ptr<OutboxListener>> listeners = held;
        for (const std::weak_ptr<OutboxListener>& weak : listeners) {
            if (const std::shared_ptr<OutboxListener> listener = weak.lock())
                (*listener)(accountId);
        }
    }
};

OfflineModule::OfflineModule(const Clock& clock)
    : m_clock(clock), m_holds(std::make_shared<Holds>()), m_outboxListeners(std::make_shared<OutboxListeners>())
{
    m_holds->module = this;
}

OfflineModule::HeldOutbox OfflineModule::holdOutbox(const QString& accountId)
{
    HeldOutbox hold;
    hold.m_holds = m_holds;
    hold.m_accountId = accountId;
    ++m_holds->counts[accountId];
    return hold;
}

OfflineModule::HeldOutbox::~HeldOutbox() { release(); }

OfflineModule::HeldOutbox::HeldOutbox(HeldOutbox&& other) noexcept
    : m_holds(std::exchange(other.m_holds, {})), m_accountId(std::move(other.m_accountId))
{
}

OfflineModule::HeldOutbox& OfflineModule::HeldOutbox::operator=(HeldOutbox&& other) noexcept
{
    if (this != &other) {
        release();
        m_holds = std::exchange(other.m_holds, {});
        m_accountId = std::move(other.m_accountId);
    }
    return *this;
}

void OfflineModule::HeldOutbox::release()
{
    const auto holds = std::exchange(m_holds, {}).lock();
    if (!holds)
        return;
    auto count = holds->counts.find(m_accountId);
    if (count == holds->counts.end() || --*count > 0)
        return;
    holds->counts.erase(count);
    // The last hold of a database that is no longer the open one closes it.
    if (holds->kept.remove(m_accountId) > 0)
        holds->module->m_provider.closeDatabase(m_accountId);
}

bool OfflineModule::HeldOutbox::isOpen() const
{
    const auto holds = m_holds.lock();
    return holds && holds->module->m_currentAccountId == m_accountId;
}

std::shared_ptr<OutboxStore> OfflineModule::HeldOutbox::outbox() const
{
    const auto holds = m_holds.lock();
    if (!holds)
        return nullptr;
    if (holds->module->m_currentAccountId == m_accountId)
        return holds->module->m_outboxStore;
    return holds->kept.value(m_accountId);
}

OfflineModule::~OfflineModule() { dispose(); }

void OfflineModule::openForAccount(const QString& accountId)
{
    if (m_currentAccountId && *m_currentAccountId != accountId)
        closeCurrent();
    if (m_currentAccountId == accountId)
        return;
    // Kept open for a hold, it is the open one again (the provider gives the same database).
    m_holds->kept.remove(accountId);
    m_database = m_provider.openDatabase(accountId);
    m_currentAccountId = accountId;
    m_documentStore = std::make_shared<DocumentStore>(m_database, m_clock);
    for (const auto& [entity, searchText] : m_searchTexts) {
        // A search missing some documents never keeps the database (and the sales) closed;
        // the next opening tries those again.
        try {
            m_documentStore->keepSearchText(entity, searchText);
        } catch (const std::exception&) {
        }
    }
    m_outboxStore = std::make_shared<OutboxStore>(m_database, m_clock);
    m_outboxStore->setChangeListener([weak = std::weak_ptr<OutboxListeners>(m_outboxListeners)](const QString& account) {
        if (const auto listeners = weak.lock())
            listeners->tell(account);
    });
    m_syncStateStore = std::make_shared<SyncStateStore>(m_database);
    m_indexStore = std::make_shared<IndexStore>(m_database);
    m_keptStore = std::make_shared<RecordStore>(m_database, kKeptStore);
    // Events of a push or a sale cut off (the application stopped while sending) are sent
    // again, under their own idempotency key.
    for (auto& event : m_outboxStore->resetInflight(accountId)) {
        if (event.entity == QLatin1String("invoice"))
            m_interruptedSales.push_back(std::move(event));
    }
    // Records an older version wrote hold their paid order without its deletion: still owed.
    m_outboxStore->upgradePaidOrders(accountId);
}

void OfflineModule::keepSearchText(const QString& entity, DocumentStore::SearchText searchText)
{
    std::erase_if(m_searchTexts, [&](const auto& kept) { return kept.first == entity; });
    m_searchTexts.emplace_back(entity, searchText);
    if (m_documentStore)
        m_documentStore->keepSearchText(entity, std::move(searchText));
}

std::vector<OutboxEvent> OfflineModule::takeInterruptedSales()
{
    return std::exchange(m_interruptedSales, {});
}

void OfflineModule::ensureOpen() const
{
    if (!m_database)
        throw StateError(QStringLiteral("Database not open. Call openForAccount first."));
}

std::shared_ptr<DocumentStore> OfflineModule::documentStore() const
{
    ensureOpen();
    return m_documentStore;
}

std::shared_ptr<OutboxStore> OfflineModule::outboxStore() const
{
    ensureOpen();
    return m_outboxStore;
}

std::shared_ptr<SyncStateStore> OfflineModule::syncStateStore() const
{
    ensureOpen();
    return m_syncStateStore;
}

std::shared_ptr<IndexStore> OfflineModule::indexStore() const
{
    ensureOpen();
    return m_indexStore;
}

std::shared_ptr<RecordStore> OfflineModule::keptStore() const
{
    ensureOpen();
    return m_keptStore;
}

void OfflineModule::closeCurrent()
{
    if (!m_currentAccountId)
        return;
    const QString accountId = *std::exchange(m_currentAccountId, std::nullopt);
    m_database.reset();
    m_documentStore.reset();
    m_syncStateStore.reset();
    m_indexStore.reset();
    m_keptStore.reset();
    const auto outbox = std::exchange(m_outboxStore, nullptr);
    // A send under way writes its answer here: the database stays open until it is done.
    if (m_holds->counts.value(accountId) > 0 && outbox)
        m_holds->kept.insert(accountId, outbox);
    else
        m_provider.closeDatabase(accountId);
}

void OfflineModule::deleteDatabase(const QString& accountId)
{
    if (m_currentAccountId == accountId)
        closeCurrent();
    m_holds->kept.remove(accountId);
    m_provider.deleteDatabase(accountId);
}

void OfflineModule::replaceDatabase(const QString& accountId, const std::vector<OutboxEvent>& keep)
{
    const qint64 now = m_clock.epochSeconds();
    std::vector<DocumentRecord> kept;
    if (m_currentAccountId == accountId && m_keptStore)
        kept = m_keptStore->find();
    // The old database stays open (and this module on it) until the new file is complete.
    m_provider.replaceDatabase(accountId, [&](const std::shared_ptr<DocumentDatabase>& database) {
        OutboxStore outbox(database, m_clock);
        database->setDurableCommits(true);
        database->transaction([&] {
            // A sale whose send is under way stays in flight: put back, the next run would
            // send it a second time while the first send still waits for its answer.
            for (const auto& event : keep) {
                const bool putBack =
                    event.status == OutboxStatus::inflight && !OutboxStore::SendHold::isHeld(event.id);
                outbox.enqueue(putBack ? event.withStatus(OutboxStatus::pending, now) : event);
            }
            if (!kept.empty())
                RecordStore(database, kKeptStore).putMany(kept);
        });
    });
    if (m_currentAccountId == accountId)
        closeCurrent();
    openForAccount(accountId);
}

void OfflineModule::dispose()
{
    // Sends still waiting for their answer find no outbox from now on.
    m_holds = std::make_shared<Holds>();
    m_holds->module = this;
    closeCurrent();
    m_provider.closeAll();
}

std::shared_ptr<void> OfflineModule::listenToPaidOrders(PaidOrderListener listener)
{
    auto held = std::make_shared<PaidOrderListener>(std::move(listener));
    m_paidOrderListeners.push_back(held);
    return held;
}

std::shared_ptr<void> OfflineModule::listenToOutbox(OutboxListener listener)
{
    auto held = std::make_shared<OutboxListener>(std::move(listener));
    m_outboxListeners->held.push_back(held);
    return held;
}

void OfflineModule::tellOrderPaid(const QString& accountId, const QString& orderId)
{
    std::erase_if(m_paidOrderListeners, [](const std::weak_ptr<PaidOrderListener>& held) { return held.expired(); });
    // A listener may start or stop listening while it is told.
    const std::vector<std::weak_ptr<PaidOrderListener>> listeners = m_paidOrderListeners;
    for (const std::weak_ptr<PaidOrderListener>& weak : listeners) {
        const std::shared_ptr<PaidOrderListener> listener = weak.lock();
        if (!listener)
            continue;
        try {
            (*listener)(accountId, orderId);
        } catch (const std::exception& error) {
            qDebug().noquote() << "OfflineModule: a paid order's listener failed:" << exceptionText(error);
        }
    }
}

}  // namespace brix
