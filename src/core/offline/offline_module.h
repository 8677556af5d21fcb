#pragma once

#include "core/offline/document_store.h"
#include "core/offline/offline_db_provider.h"
#include "core/offline/outbox_event.h"
#include "platform/time/clock.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brix {

class DocumentDatabase;
class IndexStore;
class OutboxStore;
class RecordStore;
class SyncStateStore;

// The one owner of the open offline database: one account at a time, with the document,
// outbox, sync-state and index stores over it. Callers check isOpen() and
// currentAccountId() and call openForAccount only when the open database is not their
// account's. Signing out leaves databases and queued events on disk.
//
// Stores handed out belong to the database open at the time: after the module has closed
// or switched databases, their calls throw the database's closed-database StorageError.
class OfflineModule {
public:
    // The clock gives the stores their "now" and must outlive the module.
    explicit OfflineModule(const Clock& clock = SystemClock::instance());
    ~OfflineModule();
    OfflineModule(const OfflineModule&) = delete;
    OfflineModule& operator=(const OfflineModule&) = delete;

    // Opens the account's database (closing another account's first) and puts the account's
    // "inflight" outbox events back to "pending". Nothing happens when the account is the
    // open one. A file that cannot be opened throws and leaves the module closed; a failing
    // in-flight reset throws but leaves the database open.
    void openForAccount(const QString& accountId);

    bool isOpen() const { return m_database != nullptr; }
    const std::optional<QString>& currentAccountId() const { return m_currentAccountId; }

    // Throws StateError("Database not open. Call openForAccount first.") while closed.
    void ensureOpen() const;
    // Each ensureOpen() first.
    std::shared_ptr<DocumentStore> documentStore() const;
    std::shared_ptr<OutboxStore> outboxStore() const;
    std::shared_ptr<SyncStateStore> syncStateStore() const;
    std::shared_ptr<IndexStore> indexStore() const;
    // What the selling screens keep across a stop or a crash of the application (the
    // checkout's cart), by key; carried into the new file when the database is rebuilt.
    std::shared_ptr<RecordStore> keptStore() const;

    // The search text of the entity's documents (DocumentStore::keepSearchText), in the open
    // database and in every one opened later.
    void keepSearchText(const QString& entity, DocumentStore::SearchText searchText);

    // Closes the open database and forgets it and its stores; nothing when closed.
    void closeCurrent();
    // Closes the account's database when it is the open one, then deletes its file.
    void deleteDatabase(const QString& accountId);
    // Replaces the account's database by an empty one holding only the given outbox events
    // ("inflight" ones as "pending", but those whose send in this process has not ended:
    // OutboxStore::SendHold), then opens it. A kill at any point leaves the events in
    // the old file or in the new one; a failure before the swap leaves the old one in place.
    void replaceDatabase(const QString& accountId, const std::vector<OutboxEvent>& keep);

    // The sales ("invoice" events) that an opening of their account found "inflight": written
    // before their send, or claimed by a push, when the application stopped. They are sent
    // again; the cashier is told once. Hands them over and forgets them.
    std::vector<OutboxEvent> takeInterruptedSales();
    // closeCurrent(), then every database the provider still holds. Holds given out before
    // hold nothing from then on.
    void dispose();

    // Hears of every server order a sale recorded on this device pays, right after the
    // sale's record is written (before anything is sent): what keeps a copy of the order
    // (the selling screens' kept drafts) drops it there, whatever screen is open.
    using PaidOrderListener = std::function<void(const QString& accountId, const QString& orderId)>;
    // Listens for as long as the handle is held.
    [[nodiscard]] std::shared_ptr<void> listenToPaidOrders(PaidOrderListener listener);
    // Called by whoever wrote the sale's record; a failing listener is only logged.
    void tellOrderPaid(const QString& accountId, const QString& orderId);

    // Hears, with the account, of every change of a record in the outbox of a database this
    // module opened (OutboxStore::setChangeListener): a sale stored by a push, its paid order
    // deleted, … whoever wrote it, so that what a screen says of its sales follows them.
    // Told as the record is written: a listener that reads the outbox does so later.
    using OutboxListener = std::function<void(const QString& accountId)>;
    // Listens for as long as the handle is held.
    [[nodiscard]] std::shared_ptr<void> listenToOutbox(OutboxListener listener);

    struct Holds;
    // The outbox a send started on, held until its answer is written: while a hold of the
    // account lives, opening another account's database keeps this one open for the hold
    // (without it being the open one). Held, not owned: once the module is disposed or gone,
    // or the account's database deleted, there is no outbox to write to.
    class HeldOutbox {
    public:
        HeldOutbox() = default;
        ~HeldOutbox();
        HeldOutbox(HeldOutbox&& other) noexcept;
        HeldOutbox& operator=(HeldOutbox&& other) noexcept;
        HeldOutbox(const HeldOutbox&) = delete;
        HeldOutbox& operator=(const HeldOutbox&) = delete;

        // The account's outbox: the open one while its database is the open one (rebuilt
        // meanwhile too), else the one kept for the hold; null when there is none.
        std::shared_ptr<OutboxStore> outbox() const;
        // Whether the account's database is the module's open one.
        bool isOpen() const;

    private:
        friend class OfflineModule;
        void release();

        std::weak_ptr<Holds> m_holds;
        QString m_accountId;
    };
    // A hold on the account's outbox; it opens nothing (without the account's database
    // open, it holds no outbox).
    HeldOutbox holdOutbox(const QString& accountId);

private:
    const Clock& m_clock;
    OfflineDbProvider m_provider;
    std::optional<QString> m_currentAccountId;
    std::shared_ptr<DocumentDatabase> m_database;
    std::shared_ptr<DocumentStore> m_documentStore;
    std::shared_ptr<OutboxStore> m_outboxStore;
    std::shared_ptr<SyncStateStore> m_syncStateStore;
    std::shared_ptr<IndexStore> m_indexStore;
    std::shared_ptr<RecordStore> m_keptStore;
    std::vector<OutboxEvent> m_interruptedSales;
    std::vector<std::pair<QString, DocumentStore::SearchText>> m_searchTexts;
    std::vector<std::weak_ptr<PaidOrderListener>> m_paidOrderListeners;
    std::shared_ptr<Holds> m_holds;
    struct OutboxListeners;
    // Shared with the outbox stores, which may outlive the module.
    std::shared_ptr<OutboxListeners> m_outboxListeners;
};

}  // namespace brix
