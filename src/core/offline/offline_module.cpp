#include "core/offline/offline_module.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "platform/storage/document_database.h"
#include "platform/storage/record_store.h"

#include <QDebug>

namespace brix {

namespace {

const QString kKeptStore = QStringLiteral("kept");

}  // namespace

OfflineModule::OfflineModule(const Clock& clock) : m_clock(clock) {}

OfflineModule::~OfflineModule() { dispose(); }

void OfflineModule::openForAccount(const QString& accountId)
{
    if (m_currentAccountId && *m_currentAccountId != accountId)
        closeCurrent();
    if (m_currentAccountId == accountId)
        return;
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
    m_outboxStore.reset();
    m_syncStateStore.reset();
    m_indexStore.reset();
    m_keptStore.reset();
    m_provider.closeDatabase(accountId);
}

void OfflineModule::deleteDatabase(const QString& accountId)
{
    if (m_currentAccountId == accountId)
        closeCurrent();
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
    closeCurrent();
    m_provider.closeAll();
}

std::shared_ptr<void> OfflineModule::listenToPaidOrders(PaidOrderListener listener)
{
    auto held = std::make_shared<PaidOrderListener>(std::move(listener));
    m_paidOrderListeners.push_back(held);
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
