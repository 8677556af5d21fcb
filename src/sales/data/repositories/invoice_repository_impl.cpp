#include "sales/data/repositories/invoice_repository_impl.h"

#include "core/exceptions/app_exception.h"
#include "core/sync/sync_api.h"
#include "core/model/record_json.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "platform/storage/preferences_store.h"

#include <QDebug>

#include <algorithm>

namespace brix::checkout {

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

Json OfflineInvoiceRepositoryImpl::invoiceBody(qint64 locationId, const Cart& cart, const QList<Payment>& payments,
                                               const InvoiceReference& reference) const
{
    Json body = InvoiceRemoteDataSource::buildInvoiceData(locationId, cart, payments, m_remote->clock().now());
    if (!body.contains("refTransactionCode") || body["refTransactionCode"].is_null())
        body["refTransactionCode"] = reference.code.toStdString();
    if (!body.contains("locationId") || body["locationId"].is_null())
        body["locationId"] = locationId;
    return body;
}

Invoice OfflineInvoiceRepositoryImpl::paidSale(const QString& eventId, qint64 locationId, Cart cart,
                                               QList<Payment> payments, const InvoiceReference& reference)
{
    Invoice invoice;
    invoice.id = eventId;
    invoice.invoiceNumber = reference.code;
    invoice.status = InvoiceStatus::paid;
    invoice.customer = cart.customer;
    for (const Payment& payment : payments)
        invoice.totalPaid += payment.amount;
    invoice.remainingAmount = std::max(0.0, cart.grandTotal - invoice.totalPaid);
    invoice.cart = std::move(cart);
    invoice.payments = std::move(payments);
    invoice.createdAt = reference.madeAt;
    invoice.paidAt = reference.madeAt;
    invoice.locationId = locationId;
    return invoice;
}

QCoro::Task<Invoice> OfflineInvoiceRepositoryImpl::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                                 QList<Payment> payments,
                                                                 InvoiceReference reference)
{
    const auto outbox = m_outbox;
    Json body = invoiceBody(locationId, cart, payments, reference);
    auto enqueue = outbox->enqueueInvoiceCreate(accountKey, std::move(body), reference.code);
    const QString eventId = co_await enqueue;
    co_return paidSale(eventId, locationId, std::move(cart), std::move(payments), reference);
}

QCoro::Task<Invoice> OfflineInvoiceRepositoryImpl::createInvoiceNowOrQueue(QString accountKey, qint64 locationId,
                                                                           Cart cart, QList<Payment> payments,
                                                                           InvoiceReference reference)
{
    const auto outbox = m_outbox;
    const auto remote = m_remote;
    Json body = invoiceBody(locationId, cart, payments, reference);
    auto create = outbox->createInvoiceNowOrEnqueue(accountKey, std::move(body), reference.code);
    const InvoiceCreateOutcome outcome = co_await create;
    if (outcome.invoice && outcome.invoice->is_object()) {
        // The sale is recorded whatever the answer looks like: an unreadable invoice is
        // shown as the sale that was paid, never as a failed payment.
        try {
            const Json normalized = InvoiceRemoteDataSource::normalizeInvoiceResponse(*outcome.invoice);
            co_return InvoiceDto::fromJson(normalized).toDomain(remote->clock().localTimeZone());
        } catch (const std::exception& e) {
            qDebug().noquote() << "InvoiceRepositoryWrapper: unreadable created invoice -" << e.what();
        }
    }
    co_return paidSale(outcome.eventId, locationId, std::move(cart), std::move(payments), reference);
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
    return QStringLiteral("pos.checkoutSaleInProgress.") + accountKey;
}

}  // namespace

Json InvoiceRepositoryWrapper::saleOf(const Cart& cart)
{
    Json lines = Json::array();
    for (const CartItem& item : cart.items) {
        lines.push_back(Json{{"productId", item.product.id.toStdString()},
                             {"unitId", record_json::toJson(item.unitId)},
                             {"quantity", item.quantity},
                             {"unitPrice", item.unitPrice},
                             {"discountAmount", item.discountAmount},
                             {"note", record_json::toJson(item.note)}});
    }
    return Json{{"lines", std::move(lines)},
                {"grandTotal", cart.grandTotal},
                {"customerId", cart.customer ? Json(cart.customer->id.toStdString()) : Json(nullptr)}};
}

InvoiceReference InvoiceRepositoryWrapper::referenceFor(const QString& accountKey, const Cart& cart) const
{
    const QString key = saleInProgressKey(accountKey);
    const Json sale = saleOf(cart);
    if (const auto kept = m_preferences->getString(key)) {
        const Json record = Json::parse(kept->toStdString(), nullptr, false);
        if (record.is_object() && record.value("code", std::string()).size() > 0) {
            const QString cartId = QString::fromStdString(record.value("cartId", std::string()));
            if ((!cart.id.isEmpty() && cartId == cart.id) || record.value("sale", Json()) == sale) {
                return InvoiceReference{QString::fromStdString(record["code"].get<std::string>()),
                                        QDateTime::fromString(QString::fromStdString(record.value("madeAt", std::string())),
                                                              Qt::ISODateWithMs)};
            }
        }
    }
    const InvoiceReference made = InvoiceReference::make(accountKey, m_clock);
    const Json record{{"cartId", cart.id.toStdString()},
                      {"sale", sale},
                      {"code", made.code.toStdString()},
                      {"madeAt", made.madeAt.toString(Qt::ISODateWithMs).toStdString()}};
    // Written before the first send: a kill from here on finds it again after the restart.
    if (!m_preferences->setString(key, QString::fromStdString(record.dump())))
        qDebug() << "InvoiceRepositoryWrapper: the sale's reference could not be written";
    return made;
}

void InvoiceRepositoryWrapper::forgetSale(const QString& accountKey, const QString& code) const
{
    const QString key = saleInProgressKey(accountKey);
    const auto kept = m_preferences->getString(key);
    if (!kept)
        return;
    const Json record = Json::parse(kept->toStdString(), nullptr, false);
    if (!record.is_object() || QString::fromStdString(record.value("code", std::string())) == code)
        m_preferences->remove(key);
}

QCoro::Task<Invoice> InvoiceRepositoryWrapper::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                             QList<Payment> payments)
{
    const auto offline = m_offline;
    const auto preferences = m_preferences;
    const InvoiceReference reference = referenceFor(accountKey, cart);

    auto probe = m_syncApi->isOnline();
    const bool reachable = co_await probe;
    Invoice invoice;
    if (reachable) {
        auto create = offline->createInvoiceNowOrQueue(accountKey, locationId, std::move(cart), std::move(payments),
                                                       reference);
        invoice = co_await create;
    } else {
        auto queue = offline->createInvoice(accountKey, locationId, std::move(cart), std::move(payments), reference);
        invoice = co_await queue;
    }
    // Recorded: a new sale gets a new reference.
    forgetSale(accountKey, reference.code);
    co_return invoice;
}

}  // namespace brix::checkout
