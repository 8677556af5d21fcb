#include "core/offline/offline_module.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "platform/storage/document_database.h"

namespace brix {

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
    m_outboxStore = std::make_shared<OutboxStore>(m_database, m_clock);
    m_syncStateStore = std::make_shared<SyncStateStore>(m_database);
    m_indexStore = std::make_shared<IndexStore>(m_database);
    // Events of a push cut off (the application closed during a sync) are sent again.
    m_outboxStore->resetInflight(accountId);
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
    m_provider.closeDatabase(accountId);
}

void OfflineModule::deleteDatabase(const QString& accountId)
{
    if (m_currentAccountId == accountId)
        closeCurrent();
    m_provider.deleteDatabase(accountId);
}

void OfflineModule::dispose()
{
    closeCurrent();
    m_provider.closeAll();
}

}  // namespace brix
