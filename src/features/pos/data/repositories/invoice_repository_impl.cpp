/*
 * Creates invoices either at the server or as queued events, and chooses between the two. The
 * wrapper makes one reference, probes the connection, tries the online repository when it is
 * reachable, and falls back to the offline one on a network or time-out exception. The offline
 * repository queues the request body and builds the returned invoice from the cart and payments,
 * without a server reply. Each createInvoice copies the shared pointers it needs before
 * suspending, so the repository object may go away while a call is running.
 */
#include "features/pos/data/repositories/invoice_repository_impl.h"

#include "core/exceptions/app_exception.h"
#include "core/sync/sync_api.h"
#include "features/pos/data/queue/invoice_outbox_service.h"

#include <algorithm>

namespace brix::checkout {

// The clock is read once, so the code and madeAt describe the same instant.
InvoiceReference InvoiceReference::make(const QString& accountKey, const Clock& clock)
{
    const QDateTime now = clock.now();
    return InvoiceReference{invoiceReferenceCode(accountKey, now), now};
}

// --- Online --------------------------------------------------------------------------------

InvoiceRepositoryImpl::InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDataSource> remote)
    : m_remote(std::move(remote))
{
}

QCoro::Task<Invoice> InvoiceRepositoryImpl::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                          QList<Payment> payments)
{
    // Must come before the call below, which moves accountKey away.
    InvoiceReference reference = InvoiceReference::make(accountKey, m_remote->clock());
    auto create = createInvoice(std::move(accountKey), locationId, std::move(cart), std::move(payments),
                                std::move(reference));
    co_return co_await create;
}

QCoro::Task<Invoice> InvoiceRepositoryImpl::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                          QList<Payment> payments, InvoiceReference reference)
{
    const auto remote = m_remote;
    auto create = remote->createInvoice(std::move(accountKey), locationId, std::move(cart), std::move(payments),
                                        std::move(reference.code));
    const InvoiceDto created = co_await create;
    // The remote is used again after the await, which is why a local shared pointer holds it; its
    // clock supplies the time zone for the conversion.
    co_return created.toDomain(remote->clock().localTimeZone());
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
    InvoiceReference reference = InvoiceReference::make(accountKey, m_remote->clock());
    auto create = createInvoice(std::move(accountKey), locationId, std::move(cart), std::move(payments),
                                std::move(reference));
    co_return co_await create;
}

// Returns once the event is queued, not once the server has the invoice. If queuing throws, no
// invoice is returned.
QCoro::Task<Invoice> OfflineInvoiceRepositoryImpl::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                                 QList<Payment> payments,
                                                                 InvoiceReference reference)
{
    const auto outbox = m_outbox;
    Json body = InvoiceRemoteDataSource::buildInvoiceData(locationId, cart, payments, m_remote->clock().now());
    // Fills the code in only when it is absent or null, so a value set by buildInvoiceData wins.
    // The contains check comes first because operator[] on a mutable Json would insert the missing
    // key.
    if (!body.contains("refTransactionCode") || body["refTransactionCode"].is_null())
        body["refTransactionCode"] = reference.code.toStdString();
    if (!body.contains("locationId") || body["locationId"].is_null())
        body["locationId"] = locationId;
    // The same code goes into the body and into the event's idempotency key, tying both to this
    // sale.
    auto enqueue = outbox->enqueueInvoiceCreate(accountKey, std::move(body), reference.code);
    const QString eventId = co_await enqueue;

    Invoice invoice;
    // The outbox event's id stands in as the invoice id, since no server id is known yet.
    invoice.id = eventId;
    invoice.invoiceNumber = reference.code;
    invoice.status = InvoiceStatus::paid;
    invoice.customer = cart.customer;
    for (const Payment& payment : payments)
        invoice.totalPaid += payment.amount;
    // Never negative: with a grand total of 100 and a total paid of 110 the difference is -10 and
    // 0 is kept; with 60 paid, 40 remains. It has to be worked out before the cart is moved on the
    // next line.
    invoice.remainingAmount = std::max(0.0, cart.grandTotal - invoice.totalPaid);
    invoice.cart = std::move(cart);
    invoice.payments = std::move(payments);
    // Uses the reference's time rather than a new clock reading, so the invoice's dates match the
    // instant its code was made from.
    invoice.createdAt = reference.madeAt;
    invoice.paidAt = reference.madeAt;
    invoice.locationId = locationId;
    co_return invoice;
}

// --- Choice --------------------------------------------------------------------------------

InvoiceRepositoryWrapper::InvoiceRepositoryWrapper(std::shared_ptr<InvoiceRepositoryImpl> online,
                                                   std::shared_ptr<OfflineInvoiceRepositoryImpl> offline,
                                                   std::shared_ptr<SyncApi> syncApi, const Clock& clock)
    : m_online(std::move(online))
    , m_offline(std::move(offline))
    , m_syncApi(std::move(syncApi))
    , m_clock(clock)
{
}

QCoro::Task<Invoice> InvoiceRepositoryWrapper::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                             QList<Payment> payments)
{
    // Both repositories are copied before the first await; after it, only locals and parameters
    // are used.
    const auto online = m_online;
    const auto offline = m_offline;
    // One reference for every attempt: an online create that timed out may still have been
    // stored, and the queued copy must be recognisable as the same sale.
    const InvoiceReference reference = InvoiceReference::make(accountKey, m_clock);
    auto probe = m_syncApi->isOnline();
    const bool reachable = co_await probe;
    if (reachable) {
        try {
            // Passes copies, because the queued attempt below still needs the account, cart and
            // payments if this one fails.
            auto create = online->createInvoice(accountKey, locationId, cart, payments, reference);
            // Awaited inside the try so that its exceptions surface here. Other exception types,
            // such as a refusal by the server, pass to the caller and nothing is queued.
            co_return co_await create;
        } catch (const NetworkException&) {
            // queued below
        } catch (const TimeoutException&) {
            // queued below
        }
    }
    // Reached when the probe said offline or the online attempt hit one of the two caught
    // exceptions. It stands after the handlers because C++ does not allow co_await inside a catch
    // block.
    auto queue = offline->createInvoice(std::move(accountKey), locationId, std::move(cart), std::move(payments),
                                        reference);
    co_return co_await queue;
}

}  // namespace brix::checkout
