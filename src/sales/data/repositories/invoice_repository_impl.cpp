/*
 * Turns a paid cart into an invoice, either directly through the remote data source or by way of
 * the outbox. The wrapper first settles the sale's reference and keeps it in the preferences, then
 * probes the server: a reachable one gets the sale at once, otherwise the sale is queued. Both
 * outbox paths build the same body and, without a readable server invoice, answer with one
 * assembled from the cart and its payments. When a path returns normally, the kept reference is
 * marked recorded, which frees the next sale to take a new one.
 */
#include "sales/data/repositories/invoice_repository_impl.h"

#include "core/exceptions/app_exception.h"
#include "core/sync/sync_api.h"
#include "core/model/record_json.h"
#include "sales/data/invoice_bodies.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "platform/storage/preferences_store.h"

#include <QDebug>
#include <QTimeZone>

#include <algorithm>

namespace brix::checkout {

// The clock is read once, so the code and madeAt describe the same instant.
InvoiceReference InvoiceReference::make(const QString& accountKey, const Clock& clock)
{
    const QDateTime now = clock.now();
    return InvoiceReference{saleReferenceCode(accountKey, now), now};
}

// --- Online --------------------------------------------------------------------------------

InvoiceRepositoryImpl::InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

QCoro::Task<Invoice> InvoiceRepositoryImpl::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                          QList<Payment> payments)
{
    InvoiceReference reference = InvoiceReference::make(accountKey, m_remote->clock());
    // accountKey may be moved here because the reference has already been made from it.
    auto create = createInvoice(std::move(accountKey), locationId, std::move(cart), std::move(payments),
                                std::move(reference));
    co_return co_await create;
}

QCoro::Task<Invoice> InvoiceRepositoryImpl::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                          QList<Payment> payments, InvoiceReference reference)
{
    // The clock is read before the wait: nothing of the data source is used after it.
    const QTimeZone zone = m_remote->clock().localTimeZone();
    auto create = m_remote->createInvoice(std::move(accountKey), locationId, std::move(cart), std::move(payments),
                                          std::move(reference.code));
    const InvoiceDto created = co_await create;
    co_return created.toDomain(zone);
}

// --- Offline -------------------------------------------------------------------------------

OfflineInvoiceRepositoryImpl::OfflineInvoiceRepositoryImpl(std::shared_ptr<InvoiceOutboxService> outbox,
                                                           std::shared_ptr<InvoiceRemoteDataSource> remote)
    : m_outbox(std::move(outbox))
    , m_remote(std::move(remote))
{
}

QCoro::Task<Invoice> OfflineInvoiceRepositoryImpl::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                                 QList<Payment> payments)
{
    // Makes a new reference for this call; a caller that may try the same sale again should make
    // one itself and use the overload that takes it.
    InvoiceReference reference = InvoiceReference::make(accountKey, m_remote->clock());
    auto create = createInvoice(std::move(accountKey), locationId, std::move(cart), std::move(payments),
                                std::move(reference));
    co_return co_await create;
}

Json OfflineInvoiceRepositoryImpl::invoiceBody(qint64 locationId, const Cart& cart, const QList<Payment>& payments,
                                               const InvoiceReference& reference) const
{
    Json body = buildCheckoutInvoiceBody(locationId, cart, payments, m_remote->clock().now());
    // A code already in the body wins; the reference fills in a missing or null one. The contains
    // test comes first because operator[] on a missing key would insert a null.
    if (!body.contains("refTransactionCode") || body["refTransactionCode"].is_null())
        body["refTransactionCode"] = reference.code.toStdString();
    // The outbox builds the sale's key from this field, and a payload that names no store counts
    // as store 0.
    if (!body.contains("locationId") || body["locationId"].is_null())
        body["locationId"] = locationId;
    return body;
}

// Builds the invoice shown when there is no usable one from the server. Its id is the outbox
// event's id, not a server id, and fromOutbox marks it as such.
Invoice OfflineInvoiceRepositoryImpl::paidSale(const QString& eventId, bool queued, qint64 locationId, Cart cart,
                                               QList<Payment> payments, const InvoiceReference& reference)
{
    Invoice invoice;
    invoice.id = eventId;
    invoice.invoiceNumber = reference.code;
    invoice.fromOutbox = true;
    invoice.queuedForSync = queued;
    invoice.status = InvoiceStatus::paid;
    invoice.customer = cart.customer;
    for (const Payment& payment : payments)
        invoice.totalPaid += payment.amount;
    // Never negative: with a total of 100, payments of 60 leave 40, while payments of 60 and 50
    // leave 0 rather than -10.
    invoice.remainingAmount = std::max(0.0, cart.grandTotal - invoice.totalPaid);
    // Moved last, after the customer and the grand total have been read from it.
    invoice.cart = std::move(cart);
    invoice.payments = std::move(payments);
    // Both times are the reference's, so a sale tried again later under a kept reference still
    // shows when it was first made.
    invoice.createdAt = reference.madeAt;
    invoice.paidAt = reference.madeAt;
    invoice.locationId = locationId;
    return invoice;
}

QCoro::Task<Invoice> OfflineInvoiceRepositoryImpl::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                                 QList<Payment> payments,
                                                                 InvoiceReference reference)
{
    // The local copy keeps the service alive across the wait, as it is asked again afterwards.
    const auto outbox = m_outbox;
    Json body = invoiceBody(locationId, cart, payments, reference);
    auto enqueue = outbox->enqueueInvoiceCreate(accountKey, std::move(body), reference.code);
    const QString eventId = co_await enqueue;
    // Found stored already (the same sale paid before) or just queued.
    const bool queued = !outbox->saleStored(accountKey, eventId);
    co_return paidSale(eventId, queued, locationId, std::move(cart), std::move(payments), reference);
}

QCoro::Task<Invoice> OfflineInvoiceRepositoryImpl::createInvoiceNowOrQueue(QString accountKey, qint64 locationId,
                                                                           Cart cart, QList<Payment> payments,
                                                                           InvoiceReference reference)
{
    const auto outbox = m_outbox;
    // Read before the wait, so that the data source is not needed once the answer is in.
    const QTimeZone zone = m_remote->clock().localTimeZone();
    Json body = invoiceBody(locationId, cart, payments, reference);
    auto create = outbox->createInvoiceNowOrEnqueue(accountKey, std::move(body), reference.code);
    // A refusal, or an order already paid by another sale, throws from here, outside the try
    // below; that try covers nothing but the reading of a returned invoice.
    const InvoiceCreateOutcome outcome = co_await create;
    if (outcome.invoice && outcome.invoice->is_object()) {
        // The sale is recorded whatever the answer looks like: an unreadable invoice is
        // shown as the sale that was paid, never as a failed payment.
        try {
            const Json normalized = InvoiceRemoteDataSource::normalizeInvoiceResponse(*outcome.invoice);
            co_return InvoiceDto::fromJson(normalized).toDomain(zone);
        } catch (const std::exception& e) {
            qDebug().noquote() << "InvoiceRepositoryWrapper: unreadable created invoice -" << e.what();
        }
    }
    // The outbox may have added a suffix because another sale held the reference: "A1" can come
    // back as "A1-2", and the invoice must show that one. An empty code keeps the caller's.
    InvoiceReference sent = reference;
    if (!outcome.referenceCode.isEmpty())
        sent.code = outcome.referenceCode;
    // A sale created at once but answered without a usable invoice also ends here, with queued
    // false.
    co_return paidSale(outcome.eventId, outcome.result == InvoiceCreateDispatchResult::queuedForSync, locationId,
                       std::move(cart), std::move(payments), sent);
}

bool OfflineInvoiceRepositoryImpl::holdsSale(const QString& accountKey, qint64 locationId, const QString& code) const
{
    // The store is the part of the payload that goes into a sale's key, so a body with just the
    // location is enough for the lookup.
    const auto recorded = m_outbox->recordedSale(accountKey, Json{{"locationId", locationId}}, code);
    // Any status but dead counts as held, so a sale still waiting is as good as a stored one.
    return recorded && recorded->status != OutboxStatus::dead;
}

// --- Choice --------------------------------------------------------------------------------

InvoiceRepositoryWrapper::InvoiceRepositoryWrapper(std::shared_ptr<OfflineInvoiceRepositoryImpl> offline,
                                                   std::shared_ptr<SyncApi> syncApi, const Clock& clock,
                                                   std::shared_ptr<PreferencesStore> preferences)
    : m_offline(std::move(offline))
    , m_syncApi(std::move(syncApi))
    , m_clock(clock)
    , m_preferences(preferences ? std::move(preferences) : std::make_shared<PreferencesStore>())
{
}

namespace {

QString saleInProgressKey(const QString& accountKey)
{
    // One slot per account: a reference kept for a new cart replaces the previous cart's record.
    return QStringLiteral("pos.checkoutSaleInProgress.") + accountKey;
}

}  // namespace

// Gives a cart the same reference on each attempt until its sale is recorded, which lets the
// outbox recognise a repeat instead of ringing the sale up twice.
InvoiceReference InvoiceRepositoryWrapper::referenceFor(const QString& accountKey, qint64 locationId,
                                                        const Cart& cart) const
{
    const QString key = saleInProgressKey(accountKey);
    if (const auto kept = m_preferences->getString(key)) {
        // With exceptions turned off, text that is not JSON gives a discarded value, which fails
        // is_object and leads to a new reference.
        const Json record = Json::parse(kept->toStdString(), nullptr, false);
        // For a record with cart "c1" and recorded false, cart "c1" gets the kept code back; cart
        // "c2", or "c1" once recorded is true, gets a new one. A cart without an id never matches,
        // as it cannot be told from another.
        if (record.is_object() && record.value("code", std::string()).size() > 0 && !cart.id.isEmpty()
            && QString::fromStdString(record.value("cartId", std::string())) == cart.id
            && !record.value("recorded", false)) {
            return InvoiceReference{QString::fromStdString(record["code"].get<std::string>()),
                                    QDateTime::fromString(QString::fromStdString(record.value("madeAt", std::string())),
                                                          Qt::ISODateWithMs)};
        }
    }
    const InvoiceReference made = InvoiceReference::make(accountKey, m_clock);
    const Json record{{"cartId", cart.id.toStdString()},
                      {"locationId", locationId},
                      {"code", made.code.toStdString()},
                      {"madeAt", made.madeAt.toString(Qt::ISODateWithMs).toStdString()},
                      {"recorded", false}};
    // Written before the first send: a kill from here on finds it again after the restart.
    if (!m_preferences->setString(key, QString::fromStdString(record.dump())))
        qDebug() << "InvoiceRepositoryWrapper: the sale's reference could not be written";
    // A failed write does not stop the sale; the reference is then just not found again after a
    // restart.
    return made;
}

void InvoiceRepositoryWrapper::markRecorded(const QString& accountKey, const QString& code) const
{
    const QString key = saleInProgressKey(accountKey);
    const auto kept = m_preferences->getString(key);
    if (!kept)
        return;
    Json record = Json::parse(kept->toStdString(), nullptr, false);
    if (!record.is_object()) {
        // An unreadable record can match no cart, so it is dropped.
        m_preferences->remove(key);
        return;
    }
    // The slot may have passed to another sale during the wait; that sale's record must not be
    // marked.
    if (QString::fromStdString(record.value("code", std::string())) != code)
        return;
    // The record is flagged rather than removed, so that saleRecorded can still answer for this
    // cart.
    record["recorded"] = true;
    if (!m_preferences->setString(key, QString::fromStdString(record.dump())))
        qDebug() << "InvoiceRepositoryWrapper: the recorded sale could not be written";
}

// Asks the kept record first and the outbox second. The second step catches a sale written to the
// outbox just before the application ended, when markRecorded had not run yet.
bool InvoiceRepositoryWrapper::saleRecorded(const QString& accountKey, const QString& cartId) const
{
    const auto kept = m_preferences->getString(saleInProgressKey(accountKey));
    if (!kept || cartId.isEmpty())
        return false;
    const Json record = Json::parse(kept->toStdString(), nullptr, false);
    if (!record.is_object() || QString::fromStdString(record.value("cartId", std::string())) != cartId)
        return false;
    if (record.value("recorded", false))
        return true;
    const Json location = record.value("locationId", Json());
    // Without a whole-number location the sale's key cannot be formed, so the answer is false.
    return location.is_number_integer()
           && m_offline->holdsSale(accountKey, location.get<qint64>(),
                                   QString::fromStdString(record.value("code", std::string())));
}

// When either path throws, markRecorded is skipped, and paying the same cart again reuses its
// reference.
QCoro::Task<Invoice> InvoiceRepositoryWrapper::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                             QList<Payment> payments)
{
    const auto offline = m_offline;
    const auto preferences = m_preferences;
    const InvoiceReference reference = referenceFor(accountKey, locationId, cart);

    auto probe = m_syncApi->isOnline();
    const bool reachable = co_await probe;
    Invoice invoice;
    // The probe just picks the path. If the connection drops after it said yes, the sale is
    // already in the outbox and comes back as queued.
    if (reachable) {
        auto create = offline->createInvoiceNowOrQueue(accountKey, locationId, std::move(cart), std::move(payments),
                                                       reference);
        invoice = co_await create;
    } else {
        auto queue = offline->createInvoice(accountKey, locationId, std::move(cart), std::move(payments), reference);
        invoice = co_await queue;
    }
    // Recorded: a new sale gets a new reference.
    markRecorded(accountKey, reference.code);
    co_return invoice;
}

}  // namespace brix::checkout
