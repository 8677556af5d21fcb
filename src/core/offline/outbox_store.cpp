/*
 * Keeps each account's outgoing changes in the "outbox" store and moves them through their
 * statuses. A change enters by enqueue, claimBatch marks the due ones inflight, and the answer of
 * the send is recorded by ackSuccess, failRetry, markDead or markSuperseded. A failed event is
 * claimed again once its retry time comes, while sendAgain puts a dead one back in the queue. A
 * table shared by the whole process, filled by SendHold, keeps claimBatch and resetInflight away
 * from events whose send has not ended. The same records also carry the paid orders whose deletion
 * is still owed.
 */
#include "core/offline/outbox_store.h"

#include "core/offline/ulid_generator.h"
#include "platform/storage/document_database.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace brix {

namespace {

const QString kOutboxStore = QStringLiteral("outbox");
// These names must match the keys OutboxEvent::toJson writes, because the filters and indexes look
// into the stored JSON.
const QString kAccountId = QStringLiteral("accountId");
const QString kStatus = QStringLiteral("status");
const QString kNextRetryAt = QStringLiteral("nextRetryAt");
const QString kPaidOrderId = QStringLiteral("paidOrderId");
const QString kPaidOrderDeleted = QStringLiteral("paidOrderDeleted");

// The due events of an account are read by status and retry time; a sale's repeat is found
// by its key.
void declareOutboxIndexes(DocumentDatabase& database)
{
    // The keys compared for equality come first and the retry time last, so the events of one
    // account and status lie together in retry order.
    database.declareIndex(kOutboxStore, QStringLiteral("account_status_retry"),
                          {IndexKey::value(kAccountId), IndexKey::value(kStatus), IndexKey::value(kNextRetryAt)});
    database.declareIndex(kOutboxStore, QStringLiteral("account_key"),
                          {IndexKey::value(kAccountId), IndexKey::value(QStringLiteral("idempotencyKey"))});
    // Paid orders are looked up on every list of open orders: only table sales are indexed.
    database.declareIndex(kOutboxStore, QStringLiteral("account_paid_order"),
                          {IndexKey::value(kAccountId), IndexKey::value(kPaidOrderId).onlyPresent()});
    database.declareIndex(kOutboxStore, QStringLiteral("account_paid_order_deleted"),
                          {IndexKey::value(kAccountId), IndexKey::value(kPaidOrderDeleted).onlyPresent()});
}

// The sends of this process still waiting for their outcome, by event id.
QHash<QString, int>& sendsUnderWay()
{
    // One table for every OutboxStore of the process, so a hold is also seen by the store of a
    // rebuilt or reopened database. It counts holds because the same event may be held more than
    // once.
    static QHash<QString, int> holds;
    return holds;
}

// The statuses that a late failure or superseded answer must not overwrite. Dead is among them,
// yet ackSuccess and sendAgain may still move an event out of it.
bool statusIsFinal(OutboxStatus status)
{
    return status == OutboxStatus::succeeded || status == OutboxStatus::dead || status == OutboxStatus::superseded;
}

RecordFilter ofAccount(const QString& accountId)
{
    return RecordFilter::equals(kAccountId, toStd(accountId));
}

RecordFilter withStatus(OutboxStatus status)
{
    return RecordFilter::equals(kStatus, toStd(outboxStatusName(status)));
}

// The account's events not to be sent before a retry time still to come.
RecordFilter waitingAfter(const QString& accountId, qint64 now)
{
    // The strict comparison is the exact counterpart of the one in claimBatch: an event whose
    // nextRetryAt equals now is due, not waiting.
    return ofAccount(accountId) && (withStatus(OutboxStatus::pending) || withStatus(OutboxStatus::failed))
           && RecordFilter::greaterThan(kNextRetryAt, now);
}

// A text that is not given leaves the earlier one in place, so a failure without a message does
// not wipe the last known reason.
void keepErrorTexts(OutboxEvent& event, const std::optional<QString>& errorCode,
                    const std::optional<QString>& errorMessage)
{
    if (errorCode)
        event.lastErrorCode = errorCode;
    if (errorMessage)
        event.lastErrorMessage = errorMessage;
}

}  // namespace

// The database must not be null, as it is dereferenced at once. The pointer is copied into
// m_database, not moved, because the constructor goes on using the parameter.
OutboxStore::OutboxStore(std::shared_ptr<DocumentDatabase> database, const Clock& clock)
    : m_database(database), m_outbox(database->store(kOutboxStore)), m_clock(clock)
{
    declareOutboxIndexes(*database);
}

void OutboxStore::enqueue(const OutboxEvent& event)
{
    // A queued invoice may be the only record of a sale: wait for the disk, not only for
    // the operating system. Inside a caller's transaction its commit decides.
    if (m_database->inTransaction()) {
        // The durable mode is left to the owner of the transaction;
        // OfflineModule::replaceDatabase, for one, sets it before starting its own. The listener
        // is told here before that transaction commits.
        write(event);
        tellChanged(event.accountId);
        return;
    }
    m_database->setDurableCommits(true);
    // Puts the mode back on every way out, also when the write throws. The destructor must catch,
    // since an exception leaving it would end the program.
    struct Restore {
        DocumentDatabase& database;
        ~Restore()
        {
            try {
                database.setDurableCommits(false);
            } catch (const std::exception& e) {
                // Only later writes get slower; the event itself is stored.
                qWarning() << "OutboxStore: cannot restore the commit mode:" << e.what();
            }
        }
    } restore{*m_database};
    write(event);
    tellChanged(event.accountId);
}

std::vector<OutboxEvent> OutboxStore::claimBatch(const QString& accountId)
{
    const qint64 now = m_clock.epochSeconds();
    // Finding and marking share one transaction, so no other write can come between the moment an
    // event is seen as due and the moment it becomes inflight. With now at 1000, an event whose
    // nextRetryAt is 1000 is claimed and one at 1001 is not.
    return m_database->transaction([&] {
        const RecordFilter due = ofAccount(accountId)
                                 && (withStatus(OutboxStatus::pending) || withStatus(OutboxStatus::failed))
                                 && RecordFilter::lessThanOrEquals(kNextRetryAt, now);
        // One ordered range of the outbox index per status, each read up to the batch.
        const auto records = m_outbox.find(RecordQuery(due)
                                               .orderBy(RecordSort::asc(kNextRetryAt))
                                               .limitTo(claimBatchSize));
        std::vector<OutboxEvent> claimed;
        claimed.reserve(records.size());
        // An event skipped below has already used one of the claimBatchSize places, so a batch can
        // be shorter than the limit, or empty, while more events are due.
        for (const auto& record : records) {
            // Its send in this process has not ended (a copy made while it was under way):
            // a second send now would be two requests under one key at once.
            if (SendHold::isHeld(record.key))
                continue;
            // The inflight status is stored before the caller gets the event. If the application
            // stops during the send, resetInflight finds the event by that status at the next
            // opening.
            OutboxEvent event = OutboxEvent::fromJson(record.value).withStatus(OutboxStatus::inflight, now);
            m_outbox.put(record.key, event.toJson());
            claimed.push_back(std::move(event));
        }
        return claimed;
    });
}

// Makes the waiting events due now and returns how many it moved. Status, retry count and
// updatedAt stay as they are, so a failed event remains failed until it is claimed. With now at
// 1000 and retry times 990, 1000 and 1060, only the last is changed, to 1000, and the result is 1.
int OutboxStore::bringForward(const QString& accountId)
{
    const qint64 now = m_clock.epochSeconds();
    return m_database->transaction([&] {
        const auto records = m_outbox.find(RecordQuery(waitingAfter(accountId, now)));
        for (const auto& record : records) {
            OutboxEvent event = OutboxEvent::fromJson(record.value);
            event.nextRetryAt = now;
            m_outbox.put(record.key, event.toJson());
        }
        return int(records.size());
    });
}

// Returns exactly the events it put back, from which OfflineModule picks the interrupted sales.
// Their nextRetryAt is kept, so an event that was claimed because it was due can be claimed again
// right away.
std::vector<OutboxEvent> OutboxStore::resetInflight(const QString& accountId)
{
    const qint64 now = m_clock.epochSeconds();
    return m_database->transaction([&] {
        const auto records = m_outbox.find(RecordQuery(ofAccount(accountId) && withStatus(OutboxStatus::inflight)));
        std::vector<OutboxEvent> reset;
        reset.reserve(records.size());
        for (const auto& record : records) {
            // A held event was not cut off: its send is still running in this process and its
            // answer will settle it. This is met when the account's database is opened again
            // during a send.
            if (SendHold::isHeld(record.key))
                continue;
            OutboxEvent event = OutboxEvent::fromJson(record.value).withStatus(OutboxStatus::pending, now);
            m_outbox.put(record.key, event.toJson());
            reset.push_back(std::move(event));
        }
        return reset;
    });
}

qint64 OutboxStore::now() const
{
    return m_clock.epochSeconds();
}

// No value means that nothing waits for a later time; events already due may still exist. Since
// the filter takes only times after now, a returned value is at least 1: a retry time of 1060 with
// now at 1000 gives 60.
std::optional<qint64> OutboxStore::secondsUntilNextRetry(const QString& accountId) const
{
    const qint64 now = m_clock.epochSeconds();
    const auto records =
        m_outbox.find(RecordQuery(waitingAfter(accountId, now)).orderBy(RecordSort::asc(kNextRetryAt)).limitTo(1));
    if (records.empty())
        return std::nullopt;
    return OutboxEvent::fromJson(records.front().value).nextRetryAt - now;
}

int OutboxStore::countPending(const QString& accountId) const
{
    return m_outbox.count(ofAccount(accountId) && withStatus(OutboxStatus::pending));
}

// Applies the due test of claimBatch for one entity, but without the batch limit and the check for
// holds, so the count may be higher than what one claim hands out.
int OutboxStore::countDue(const QString& accountId, const QString& entity) const
{
    return m_outbox.count(ofAccount(accountId) && RecordFilter::equals(QStringLiteral("entity"), toStd(entity))
                          && (withStatus(OutboxStatus::pending) || withStatus(OutboxStatus::failed))
                          && RecordFilter::lessThanOrEquals(kNextRetryAt, m_clock.epochSeconds()));
}

std::vector<OutboxEvent> OutboxStore::unsent(const QString& accountId) const
{
    // Inflight events belong here because their answer is not known yet. Dead and superseded ones
    // are left out, as they no longer wait for a send.
    const RecordFilter open = ofAccount(accountId)
                              && (withStatus(OutboxStatus::pending) || withStatus(OutboxStatus::inflight)
                                  || withStatus(OutboxStatus::failed));
    const auto records = m_outbox.find(RecordQuery(open).orderBy(RecordSort::asc(QStringLiteral("createdAt"))));
    std::vector<OutboxEvent> events;
    events.reserve(records.size());
    for (const auto& record : records)
        events.push_back(OutboxEvent::fromJson(record.value));
    return events;
}

std::vector<OutboxEvent> OutboxStore::notToForget(const QString& accountId,
                                                  const std::function<bool(const OutboxEvent&)>& stillNeeded) const
{
    const auto read = [&] {
        return m_outbox.find(RecordQuery(ofAccount(accountId)).orderBy(RecordSort::asc(QStringLiteral("createdAt"))));
    };
    // Any status but succeeded counts, dead and superseded included. A succeeded sale is still
    // owed while the deletion of the order it paid is unconfirmed.
    const auto owed = [](const OutboxEvent& event) {
        return event.status != OutboxStatus::succeeded || (event.paidOrderId && !event.paidOrderDeleted);
    };
    // `stillNeeded` may write here (older marks of paid orders moved in on its first look):
    // it is asked first, and the list is read after, so that what it wrote is kept too.
    QSet<QString> needed;
    if (stillNeeded) {
        // The function is asked only about events that are not owed anyway, and without a function
        // this pass is skipped. Ids are collected instead of events so that the second read
        // returns each record as it stands after any write made here.
        for (const auto& record : read()) {
            const OutboxEvent event = OutboxEvent::fromJson(record.value);
            if (!owed(event) && stillNeeded(event))
                needed.insert(event.id);
        }
    }
    std::vector<OutboxEvent> events;
    for (const auto& record : read()) {
        OutboxEvent event = OutboxEvent::fromJson(record.value);
        if (owed(event) || needed.contains(event.id))
            events.push_back(std::move(event));
    }
    return events;
}

// Matches on the key whatever the status, so the result can also hold events that were never sent.
// Newest first, which findByKey builds on.
std::vector<OutboxEvent> OutboxStore::sentUnderKey(const QString& accountId, const QString& idempotencyKey) const
{
    const auto records = m_outbox.find(RecordQuery(ofAccount(accountId)
                                                   && RecordFilter::equals(QStringLiteral("idempotencyKey"),
                                                                           toStd(idempotencyKey)))
                                           .orderBy(RecordSort::desc(QStringLiteral("createdAt"))));
    std::vector<OutboxEvent> events;
    events.reserve(records.size());
    for (const auto& record : records)
        events.push_back(OutboxEvent::fromJson(record.value));
    // Within one second the later id is the later try.
    std::stable_sort(events.begin(), events.end(), [](const OutboxEvent& a, const OutboxEvent& b) {
        // Ids are compared as text. Two tries created at 1000 with ids ending in A and B come out
        // with B first.
        return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.id > b.id;
    });
    return events;
}

std::optional<OutboxEvent> OutboxStore::findByKey(const QString& accountId, const QString& idempotencyKey) const
{
    const std::vector<OutboxEvent> events = sentUnderKey(accountId, idempotencyKey);
    if (events.empty())
        return std::nullopt;
    // A refused try stays listed beside the new try of the same write; the new one answers.
    const auto live = std::find_if(events.begin(), events.end(),
                                   [](const OutboxEvent& event) { return event.status != OutboxStatus::dead; });
    // With a dead try from 1010 and a pending one from 1000, the pending one is returned although
    // it is older. When every try is dead, the newest of them is returned, so a refused write
    // differs from a key that was never used.
    return live != events.end() ? *live : events.front();
}

// Covers the same statuses as unsent. Unlike countDue, it includes events that are inflight or
// waiting for a later retry.
int OutboxStore::countUnsent(const QString& accountId, const QString& entity) const
{
    return m_outbox.count(ofAccount(accountId) && RecordFilter::equals(QStringLiteral("entity"), toStd(entity))
                          && (withStatus(OutboxStatus::pending) || withStatus(OutboxStatus::inflight)
                              || withStatus(OutboxStatus::failed)));
}

// The list depends on the dead status alone, so an event leaves it as soon as sendAgain requeues
// it or ackSuccess marks it as stored.
std::vector<OutboxEvent> OutboxStore::refused(const QString& accountId, const QString& entity) const
{
    const RecordFilter dead = ofAccount(accountId) && RecordFilter::equals(QStringLiteral("entity"), toStd(entity))
                              && withStatus(OutboxStatus::dead);
    const auto records = m_outbox.find(RecordQuery(dead).orderBy(RecordSort::asc(QStringLiteral("createdAt"))));
    std::vector<OutboxEvent> events;
    events.reserve(records.size());
    for (const auto& record : records)
        events.push_back(OutboxEvent::fromJson(record.value));
    return events;
}

// An unknown id gives no value, while a record that cannot be parsed throws from fromJson.
std::optional<OutboxEvent> OutboxStore::read(const QString& eventId) const
{
    const auto value = m_outbox.get(eventId);
    if (!value)
        return std::nullopt;
    return OutboxEvent::fromJson(*value);
}

// Replaces the whole record under the event's id. Callers should change a copy they have just
// read, in the same transaction, because a stale copy would undo whatever was written in between.
void OutboxStore::write(const OutboxEvent& event)
{
    m_outbox.put(event.id, event.toJson());
}

void OutboxStore::ackSuccess(const QString& eventId)
{
    const qint64 now = m_clock.epochSeconds();
    // Filled inside the transaction and used after it, so the listener is told only when the
    // transaction has gone through. It stays empty when the event is gone or superseded, and then
    // nobody is told.
    std::optional<QString> changed;
    m_database->transaction([&] {
        const auto event = read(eventId);
        // Another write holds its key: no later answer makes this one stored.
        if (!event || event->status == OutboxStatus::superseded)
            return;
        changed = event->accountId;
        // A repeated success keeps the first success time, but still goes on to the earlier tries
        // below.
        if (event->status != OutboxStatus::succeeded)
            write(event->withStatus(OutboxStatus::succeeded, now));
        // An empty key would match all the account's events without a key and mark unrelated dead
        // ones as stored.
        if (event->idempotencyKey.isEmpty())
            return;
        // The server keeps one write per key: a try it refused earlier is the write now stored.
        for (const OutboxEvent& other : sentUnderKey(event->accountId, event->idempotencyKey)) {
            // If try A was refused and its repeat B now succeeds under the same key, both end as
            // succeeded and A disappears from refused(). Tries in other statuses are left alone.
            if (other.status == OutboxStatus::dead)
                write(other.withStatus(OutboxStatus::succeeded, now));
        }
    });
    if (changed)
        tellChanged(*changed);
}

// nextRetryAt is a point in epoch seconds, not a delay, and is stored as given. No limit on the
// number of tries is applied here: giving up is the caller's choice, through markDead.
void OutboxStore::failRetry(const QString& eventId, const std::optional<QString>& errorCode,
                            const std::optional<QString>& errorMessage, qint64 nextRetryAt)
{
    const qint64 now = m_clock.epochSeconds();
    std::optional<QString> changed;
    m_database->transaction([&] {
        const auto event = read(eventId);
        // The answer of a send that another one has already settled changes nothing.
        if (!event || statusIsFinal(event->status))
            return;
        OutboxEvent failed = event->withStatus(OutboxStatus::failed, now);
        failed.retryCount = event->retryCount + 1;
        failed.nextRetryAt = nextRetryAt;
        keepErrorTexts(failed, errorCode, errorMessage);
        write(failed);
        changed = event->accountId;
    });
    if (changed)
        tellChanged(*changed);
}

void OutboxStore::markDead(const QString& eventId, const std::optional<QString>& errorCode,
                           const std::optional<QString>& errorMessage)
{
    const qint64 now = m_clock.epochSeconds();
    std::optional<QString> changed;
    m_database->transaction([&] {
        const auto event = read(eventId);
        // An event that is already dead passes this check, unlike in failRetry, so a new refusal
        // can refresh its error texts. A stored or superseded write never becomes dead.
        if (!event || event->status == OutboxStatus::succeeded || event->status == OutboxStatus::superseded)
            return;
        OutboxEvent dead = event->withStatus(OutboxStatus::dead, now);
        keepErrorTexts(dead, errorCode, errorMessage);
        write(dead);
        changed = event->accountId;
    });
    if (changed)
        tellChanged(*changed);
}

void OutboxStore::markSuperseded(const QString& eventId)
{
    const qint64 now = m_clock.epochSeconds();
    m_database->transaction([&] {
        const auto event = read(eventId);
        // Only a pending, inflight or failed event can become superseded; one already succeeded or
        // dead keeps its status and error texts.
        if (!event || statusIsFinal(event->status))
            return;
        OutboxEvent superseded = event->withStatus(OutboxStatus::superseded, now);
        keepErrorTexts(superseded, QStringLiteral("SUPERSEDED"),
                       QStringLiteral("The server holds another write under this key"));
        write(superseded);
    });
}

bool OutboxStore::sendAgain(const QString& eventId)
{
    const qint64 now = m_clock.epochSeconds();
    auto event = read(eventId);
    if (!event || event->status != OutboxStatus::dead)
        return false;
    // The id and the idempotency key stay the same, so the server can recognise the write. The old
    // error texts stay as well, until a later failure replaces them.
    OutboxEvent again = event->withStatus(OutboxStatus::pending, now);
    again.retryCount = 0;
    again.nextRetryAt = now;
    // Goes through enqueue, not write, so that the requeued event is stored as durably as a new
    // one and the listener hears of it.
    enqueue(again);
    return true;
}

bool OutboxStore::remove(const QString& eventId)
{
    std::optional<QString> accountId;
    // The account has to be read before the removal, as the record is gone afterwards. Without a
    // listener nobody needs it, and the read is saved.
    if (m_changed) {
        const std::optional<Json> record = m_outbox.get(eventId);
        // Takes the single field by hand, because fromJson would throw on a damaged record and so
        // prevent its removal. Without a readable account the record is removed and nobody is
        // told.
        if (record && record->is_object()) {
            const auto account = record->find("accountId");
            if (account != record->end() && account->is_string())
                accountId = toQString(account->get<std::string>());
        }
    }
    const bool removed = m_outbox.remove(eventId);
    if (removed && accountId)
        tellChanged(*accountId);
    return removed;
}

// Adds no filter of its own, so the query has to name the account.
std::vector<OutboxEvent> OutboxStore::events(const RecordQuery& query) const
{
    const auto records = m_outbox.find(query);
    std::vector<OutboxEvent> events;
    events.reserve(records.size());
    for (const auto& record : records)
        events.push_back(OutboxEvent::fromJson(record.value));
    return events;
}

std::vector<OutboxEvent> OutboxStore::paidOrdersAwaitingDeletion(const QString& accountId) const
{
    // Looks for a stored false, so a record that lacks the flag is found only after
    // upgradePaidOrders has written it.
    return events(RecordQuery(ofAccount(accountId) && RecordFilter::equals(kPaidOrderDeleted, false))
                      .orderBy(RecordSort::asc(QStringLiteral("createdAt"))));
}

std::optional<OutboxEvent> OutboxStore::paidOrderAwaitingDeletion(const QString& accountId,
                                                                  const QString& orderId) const
{
    std::vector<OutboxEvent> paying = events(RecordQuery(ofAccount(accountId)
                                                         && RecordFilter::equals(kPaidOrderId, toStd(orderId))));
    std::optional<OutboxEvent> newest;
    for (OutboxEvent& event : paying) {
        // The flag is tested on the parsed event, where a missing one reads as false, so a record
        // that was not upgraded still counts as awaiting deletion.
        if (event.paidOrderDeleted)
            continue;
        // The latest createdAt wins, and within one second the greater id. Of A at 1000, B at 1000
        // and C at 990, B is returned.
        if (!newest || event.createdAt > newest->createdAt
            || (event.createdAt == newest->createdAt && event.id > newest->id))
            newest = std::move(event);
    }
    return newest;
}

// Picks like paidOrderAwaitingDeletion, but also accepts records whose deletion is confirmed, so
// it still answers after markPaidOrderDeleted. A record made by notePaidOrder carries the order's
// id too and can be the result.
std::optional<OutboxEvent> OutboxStore::saleOfOrder(const QString& accountId, const QString& orderId) const
{
    std::vector<OutboxEvent> paying = events(RecordQuery(ofAccount(accountId)
                                                         && RecordFilter::equals(kPaidOrderId, toStd(orderId))));
    std::optional<OutboxEvent> newest;
    for (OutboxEvent& event : paying) {
        if (!newest || event.createdAt > newest->createdAt
            || (event.createdAt == newest->createdAt && event.id > newest->id))
            newest = std::move(event);
    }
    return newest;
}

void OutboxStore::notePaidOrder(const QString& accountId, qint64 locationId, const QString& orderId)
{
    // One record is enough to owe the deletion, whether a sale or an earlier note. After the
    // deletion was confirmed, a new note may be written for the same order.
    if (paidOrderAwaitingDeletion(accountId, orderId))
        return;
    const qint64 now = m_clock.epochSeconds();
    OutboxEvent note;
    note.id = UlidGenerator::generate();
    note.accountId = accountId;
    note.entity = QStringLiteral("paidOrder");
    note.entityId = orderId;
    note.op = OutboxOp::remove;
    note.payload = Json{{"locationId", locationId}};
    note.createdAt = now;
    note.updatedAt = now;
    note.nextRetryAt = now;
    // Nothing to send: only the order's deletion is owed.
    note.status = OutboxStatus::succeeded;
    // Account "a1" and order "42" give "paidOrder|delete|a1|42". Both values go into one arg call,
    // so a "%2" inside the account id would not be replaced.
    note.idempotencyKey = QStringLiteral("paidOrder|delete|%1|%2").arg(accountId, orderId);
    // With the order set, toJson writes paidOrderDeleted as false, the value by which
    // paidOrdersAwaitingDeletion finds this note.
    note.paidOrderId = orderId;
    enqueue(note);
}

bool OutboxStore::markPaidOrderDeleted(const QString& accountId, const QString& orderId)
{
    return m_database->transaction([&] {
        bool marked = false;
        // A sale and a note may name the same order, so every record of it is marked; one left
        // over would keep the deletion owed. The result is false when there was nothing left to
        // mark.
        for (OutboxEvent event : events(RecordQuery(ofAccount(accountId)
                                                    && RecordFilter::equals(kPaidOrderId, toStd(orderId))))) {
            if (event.paidOrderDeleted)
                continue;
            event.paidOrderDeleted = true;
            write(event);
            marked = true;
        }
        if (marked)
            tellChanged(accountId);
        return marked;
    });
}

void OutboxStore::upgradePaidOrders(const QString& accountId)
{
    m_database->transaction([&] {
        const auto records = m_outbox.find(RecordQuery(ofAccount(accountId)
                                                       && RecordFilter::greaterThanOrEquals(kPaidOrderId, "")
                                                       && RecordFilter::equals(kPaidOrderDeleted, nullptr)));
        // Parsing reads the missing flag as false and toJson writes it out, so passing through
        // both is the whole upgrade. A record rewritten this way no longer matches the filter on
        // the next run.
        for (const auto& record : records)
            write(OutboxEvent::fromJson(record.value));
    });
}

void OutboxStore::tellChanged(const QString& accountId) const
{
    if (!m_changed)
        return;
    // A listener that fails never undoes nor fails the write.
    try {
        m_changed(accountId);
    } catch (const std::exception& e) {
        qDebug().noquote() << "OutboxStore: a listener of" << accountId << "failed:" << e.what();
    }
}

OutboxStore::SendHold::SendHold(QString eventId) : m_eventId(std::move(eventId))
{
    // A new id starts at 0 in the table, so its first hold makes the count 1.
    ++sendsUnderWay()[m_eventId];
}

OutboxStore::SendHold::~SendHold()
{
    auto& holds = sendsUnderWay();
    // The entry must go when the count reaches zero, because isHeld looks only at whether the id
    // is present. With two holds on one event, the first to end leaves a count of 1 and the event
    // stays held.
    const auto it = holds.find(m_eventId);
    if (it != holds.end() && --it.value() <= 0)
        holds.erase(it);
}

bool OutboxStore::SendHold::isHeld(const QString& eventId)
{
    return sendsUnderWay().contains(eventId);
}

}  // namespace brix
