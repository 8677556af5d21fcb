/*
 * Remembers which orders were paid on this device until their deletion is noted through forget, so
 * that they can be kept out of open-order lists. Records live in one of two places: the account's
 * outbox when it is open, else a list of text entries in the preferences, or in memory without
 * preferences. Each public query or change first asks outboxOf, directly or through another
 * method, and that call moves waiting entries into the outbox. Both places must therefore answer
 * alike, and a new method has to begin the same way.
 */
#include "sales/state/providers/paid_order_ledger.h"

#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "core/offline/outbox_store.h"
#include "core/storage/storage_providers.h"
#include "sales/data/open_order_rows.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "platform/storage/preferences_store.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace brix {

namespace {

const QString kPaidOrdersKey = QStringLiteral("pos.paidOrdersAwaitingDeletion");

// Gives "acc|7|o1", or "acc|7|o1|s9" when the sale is known. Readers tell the two by the number of
// parts, so an empty sale id must not leave a trailing separator.
QString paidOrderEntry(const QString& accountKey, qint64 locationId, const QString& orderId, const QString& saleEventId)
{
    QString entry = accountKey + QLatin1Char('|') + QString::number(locationId) + QLatin1Char('|') + orderId;
    if (!saleEventId.isEmpty())
        entry += QLatin1Char('|') + saleEventId;
    return entry;
}

// Read in place: a long outage may leave thousands of entries, each read on every look-up.
bool isPaidOrderEntry(const QString& kept, const QString& accountKey, const QString& orderId)
{
    const QStringView entry(kept);
    const qsizetype accountEnd = accountKey.size();
    // The size test protects the index access. The separator must follow the account directly, or
    // account "ab" would match an entry of "abc".
    if (entry.size() <= accountEnd || entry[accountEnd] != u'|' || !entry.startsWith(accountKey))
        return false;
    const qsizetype storeEnd = entry.indexOf(u'|', accountEnd + 1);
    if (storeEnd < 0)
        return false;
    const QStringView rest = entry.mid(storeEnd + 1);
    const qsizetype orderEnd = rest.indexOf(u'|');
    if (orderEnd < 0)
        return rest == orderId;
    // A fourth part, the sale, is allowed; a fifth makes the entry unreadable and it does not
    // match.
    return rest.left(orderEnd) == orderId && !rest.mid(orderEnd + 1).contains(u'|');
}

// The sale's record marks its order from its own write; one written without the mark (by
// an older version) gets it. A sale no longer in the outbox was refused and forgotten:
// nothing of it is on the back office but its order, which is open again.
void markPaidBySale(OutboxStore& outbox, const QString& saleEventId, const QString& orderId)
{
    std::optional<OutboxEvent> sale = outbox.find(saleEventId);
    // A sale already marked with this order is left alone, so moving an entry twice does not reset
    // its paidOrderDeleted flag.
    if (!sale || sale->paidOrderId == std::optional(orderId))
        return;
    sale->paidOrderId = orderId;
    sale->paidOrderDeleted = false;
    outbox.enqueue(*sale);
}

}  // namespace

const Provider<std::shared_ptr<PaidOrderLedger>> paidOrderLedgerProvider{
    QStringLiteral("paidOrderLedgerProvider"), [](Ref& ref) {
        return std::make_shared<PaidOrderLedger>(ref.watch(sharedPreferencesProvider),
                                                 ref.watch(offlineModuleProvider));
    }};

PaidOrderLedger::PaidOrderLedger(std::shared_ptr<PreferencesStore> preferences,
                                 std::shared_ptr<OfflineModule> offline)
    : m_preferences(std::move(preferences)), m_offline(std::move(offline))
{
}

std::shared_ptr<OutboxStore> PaidOrderLedger::outboxOf(const QString& accountKey) const
{
    // The outbox belongs to the account now open; for another account, or while it is closed, null
    // sends the caller to the entry list.
    if (!m_offline || !m_offline->isOpen() || m_offline->currentAccountId() != accountKey)
        return nullptr;
    std::shared_ptr<OutboxStore> outbox = m_offline->outboxStore();
    // Done on every access, so that orders remembered while the outbox was closed are there before
    // the caller asks.
    moveIntoOutbox(accountKey, *outbox);
    return outbox;
}

void PaidOrderLedger::moveIntoOutbox(const QString& accountKey, OutboxStore& outbox) const
{
    QStringList kept = entries();
    const QString accountPart = accountKey + QLatin1Char('|');
    // The usual case once everything has moved; it spares a write to the preferences on each
    // look-up.
    if (std::none_of(kept.cbegin(), kept.cend(), [&](const QString& entry) { return entry.startsWith(accountPart); }))
        return;
    for (const QString& entry : kept) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        if ((parts.size() != 3 && parts.size() != 4) || parts[0] != accountKey)
            continue;
        const qint64 store = parts[1].toLongLong();
        const QString& orderId = parts[2];
        if (parts.size() == 3) {
            // No sale is known for a three-part entry, so the order is noted by itself.
            outbox.notePaidOrder(accountKey, store, orderId);
            continue;
        }
        markPaidBySale(outbox, parts[3], orderId);
    }
    // Dropped only once they are in the outbox: a stop in between moves them again, which
    // changes nothing.
    kept.removeIf([&](const QString& entry) { return entry.startsWith(accountPart); });
    save(kept);
}

QStringList PaidOrderLedger::entries() const
{
    // Without preferences the list lasts as long as this object.
    if (!m_preferences)
        return m_memory;
    return m_preferences->getStringList(kPaidOrdersKey).value_or(QStringList());
}

void PaidOrderLedger::save(const QStringList& entries) const
{
    if (!m_preferences) {
        m_memory = entries;
        return;
    }
    if (!m_preferences->setStringList(kPaidOrdersKey, entries))
        qDebug() << "PaidOrderLedger: the paid orders could not be written";
}

bool PaidOrderLedger::contains(const QString& accountKey, const QString& orderId) const
{
    if (const auto outbox = outboxOf(accountKey))
        return outbox->paidOrderAwaitingDeletion(accountKey, orderId).has_value();
    const QStringList kept = entries();
    return std::any_of(kept.cbegin(), kept.cend(),
                       [&](const QString& entry) { return isPaidOrderEntry(entry, accountKey, orderId); });
}

bool PaidOrderLedger::paidHere(const QString& accountKey, const QString& orderId) const
{
    // Asks for a sale of the order, where contains asks for one awaiting deletion. The entry list
    // holds no such difference, so there both give the same answer.
    if (const auto outbox = outboxOf(accountKey))
        return outbox->saleOfOrder(accountKey, orderId).has_value();
    return contains(accountKey, orderId);
}

QList<QPair<qint64, QString>> PaidOrderLedger::ordersOf(const QString& accountKey) const
{
    QList<QPair<qint64, QString>> orders;
    if (const auto outbox = outboxOf(accountKey)) {
        QSet<QString> seen;
        for (const OutboxEvent& record : outbox->paidOrdersAwaitingDeletion(accountKey)) {
            // Several records may name one order; the first gives the store and the others are
            // passed over. The dereference relies on every returned record having a paidOrderId.
            if (!seen.contains(*record.paidOrderId)) {
                seen.insert(*record.paidOrderId);
                orders.append({InvoiceOutboxService::storeOf(record.payload), *record.paidOrderId});
            }
        }
        return orders;
    }
    for (const QString& kept : entries()) {
        const QStringList parts = kept.split(QLatin1Char('|'));
        if ((parts.size() == 3 || parts.size() == 4) && parts[0] == accountKey)
            orders.append({parts[1].toLongLong(), parts[2]});
    }
    return orders;
}

void PaidOrderLedger::remember(const QString& accountKey, qint64 locationId, const QString& orderId,
                               const QString& saleEventId)
{
    if (const auto outbox = outboxOf(accountKey)) {
        if (saleEventId.isEmpty())
            outbox->notePaidOrder(accountKey, locationId, orderId);
        else
            markPaidBySale(*outbox, saleEventId, orderId);
        // The entry list stays untouched, so an order is not kept in both places.
        return;
    }
    QStringList kept = entries();
    const QString entry = paidOrderEntry(accountKey, locationId, orderId, saleEventId);
    // The same order with the same sale is already there, so nothing is written.
    if (kept.contains(entry))
        return;
    // One entry per order: a sale stored since replaces the one that waited.
    kept.removeIf([&](const QString& other) { return isPaidOrderEntry(other, accountKey, orderId); });
    // No cap: an entry dropped early would make its paid order payable again. Entries go
    // only once their order is deleted on the server (forget).
    kept.append(entry);
    save(kept);
}

// Returns the id of the sale that still has to reach the server for this order. An empty string
// covers both an unknown order and one with no sale waiting.
QString PaidOrderLedger::pendingSale(const QString& accountKey, const QString& orderId) const
{
    if (const auto outbox = outboxOf(accountKey)) {
        const std::optional<OutboxEvent> record = outbox->paidOrderAwaitingDeletion(accountKey, orderId);
        // Superseded: another till's sale of the order is stored; nothing of this one waits.
        const bool waits = record && record->status != OutboxStatus::succeeded
                           && record->status != OutboxStatus::superseded;
        return waits ? record->id : QString();
    }
    for (const QString& kept : entries()) {
        if (!isPaidOrderEntry(kept, accountKey, orderId))
            continue;
        const QStringList parts = kept.split(QLatin1Char('|'));
        // A three-part entry names no sale, so the order is known but nothing can be said to wait.
        return parts.size() == 4 ? parts[3] : QString();
    }
    return QString();
}

bool PaidOrderLedger::awaitsSale(const QString& accountKey, const QString& saleEventId) const
{
    if (saleEventId.isEmpty())
        return false;
    if (const auto outbox = outboxOf(accountKey)) {
        const std::optional<OutboxEvent> sale = outbox->find(saleEventId);
        // The sale must exist, be marked with an order, and that order must not be deleted yet.
        return sale && sale->paidOrderId && !sale->paidOrderDeleted;
    }
    const QString accountPart = accountKey + QLatin1Char('|');
    const QString salePart = QLatin1Char('|') + saleEventId;
    const QStringList kept = entries();
    return std::any_of(kept.cbegin(), kept.cend(), [&](const QString& entry) {
        // Three separators mean four parts, so the ending really is the sale. Without the count,
        // "acc|7|s9" would match sale "s9" although s9 is the order there.
        return entry.endsWith(salePart) && entry.startsWith(accountPart) && entry.count(QLatin1Char('|')) == 3;
    });
}

// Takes the paid orders out of a search result and corrects its count and totals to match, so the
// figures fit the rows that remain.
void PaidOrderLedger::passOver(const QString& accountKey, PendingOrdersSearchResult& result) const
{
    const QList<QPair<qint64, QString>> paid = ordersOf(accountKey);
    if (paid.isEmpty())
        return;
    QSet<QString> paidIds;
    for (const auto& order : paid)
        paidIds.insert(order.second);
    const qsizetype removed = result.orders.removeIf([&](const Json& order) {
        const std::optional<QString> id = openOrderRowId(order);
        // A row without a readable id cannot be compared, so it stays.
        if (!id || !paidIds.contains(*id))
            return false;
        // Subtracted while the row is still at hand; after removeIf its amounts are gone.
        result.subTotalAmount -= openOrderRowAmount(order);
        result.subTotalTaxAmount -= openOrderRowTaxAmount(order);
        return true;
    });
    if (removed == 0)
        return;
    // Lowered by the rows removed instead of set to the list's size, as the two may differ: a
    // count of 40 with 2 rows removed becomes 38.
    result.count = std::max(0, result.count - int(removed));
    // Repeated subtraction of fractions can end slightly below zero.
    result.subTotalAmount = std::max(0.0, result.subTotalAmount);
    result.subTotalTaxAmount = std::max(0.0, result.subTotalTaxAmount);
}

QList<Json> PaidOrderLedger::withoutPaid(const QString& accountKey, QList<Json> orders) const
{
    // Borrows passOver for a bare list; the count and totals of this temporary result are thrown
    // away.
    PendingOrdersSearchResult result;
    result.orders = std::move(orders);
    passOver(accountKey, result);
    // A member is not moved on return by itself; without std::move the list would be copied.
    return std::move(result.orders);
}

void PaidOrderLedger::forget(const QString& accountKey, const QString& orderId)
{
    if (const auto outbox = outboxOf(accountKey)) {
        // The outbox is told to mark the order as deleted, while the entry list below drops its
        // entry altogether.
        outbox->markPaidOrderDeleted(accountKey, orderId);
        return;
    }
    QStringList kept = entries();
    const qsizetype before = kept.size();
    // Matches by account and order, whatever the store or sale in the entry.
    kept.removeIf([&](const QString& entry) { return isPaidOrderEntry(entry, accountKey, orderId); });
    if (kept.size() != before)
        save(kept);
}

}  // namespace brix
