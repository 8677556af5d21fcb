#pragma once

#include "sales/data/datasources/invoice_remote_data_source.h"
#include "sales/domain/repositories/invoice_repository.h"

#include <QDateTime>
#include <QHash>

#include <memory>

namespace brix {
class InvoiceOutboxService;
class PreferencesStore;
class SyncApi;
}  // namespace brix

namespace brix::checkout {

// The reference of one sale, made once so that every attempt to create its invoice carries
// the same one.
struct InvoiceReference {
    QString code;
    QDateTime madeAt;

    static InvoiceReference make(const QString& accountKey, const Clock& clock);
};

// The invoice created on the back office at once.
class InvoiceRepositoryImpl : public InvoiceRepository {
public:
    explicit InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDataSource> remote);

    QCoro::Task<Invoice> createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                       QList<Payment> payments) override;
    QCoro::Task<Invoice> createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                       QList<Payment> payments, InvoiceReference reference);

private:
    std::shared_ptr<InvoiceRemoteDataSource> m_remote;
};

// The invoice queued in the account's outbox for the sync engine; the result is the sale
// as it was paid, numbered with its reference.
class OfflineInvoiceRepositoryImpl : public InvoiceRepository {
public:
    OfflineInvoiceRepositoryImpl(std::shared_ptr<InvoiceOutboxService> outbox,
                                 std::shared_ptr<InvoiceRemoteDataSource> remote);

    QCoro::Task<Invoice> createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                       QList<Payment> payments) override;
    QCoro::Task<Invoice> createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                       QList<Payment> payments, InvoiceReference reference);
    // The same sale written to the outbox, then sent at once (InvoiceOutboxService's
    // write-ahead and ambiguous-answer rules): the server's invoice when it answered with
    // one, else the sale as paid, numbered with its reference. Throws for a refusal only.
    QCoro::Task<Invoice> createInvoiceNowOrQueue(QString accountKey, qint64 locationId, Cart cart,
                                                 QList<Payment> payments, InvoiceReference reference);
    // Whether the outbox holds the sale made under this reference (unsent or sent, not refused).
    bool holdsSale(const QString& accountKey, qint64 locationId, const QString& code) const;

private:
    Json invoiceBody(qint64 locationId, const Cart& cart, const QList<Payment>& payments,
                     const InvoiceReference& reference) const;
    static Invoice paidSale(const QString& eventId, bool queued, qint64 locationId, Cart cart,
                            QList<Payment> payments, const InvoiceReference& reference);


    std::shared_ptr<InvoiceOutboxService> m_outbox;
    std::shared_ptr<InvoiceRemoteDataSource> m_remote;
};

// Online first when the back office answers the reachability probe: the sale is written to
// the outbox, then sent at once, and counts as done (queued) when the answer is lost or
// ambiguous; unreachable, it is queued without trying. Only a refusal reaches the caller.
//
// The reference belongs to the cart it was made for: made when the cart is first paid and
// written to the preferences with the cart's id, before anything is sent. Every attempt to
// pay that cart goes under the one idempotency key (a second press, a retry after a
// refusal); another cart never takes it, even one selling the same lines, so two equal
// sales are two invoices. Once the sale is recorded the next sale of the cart gets a new
// reference.
class InvoiceRepositoryWrapper : public InvoiceRepository {
public:
    // `preferences` null: the sale in progress is kept in memory only.
    InvoiceRepositoryWrapper(std::shared_ptr<OfflineInvoiceRepositoryImpl> offline, std::shared_ptr<SyncApi> syncApi,
                             const Clock& clock = SystemClock::instance(),
                             std::shared_ptr<PreferencesStore> preferences = nullptr);

    QCoro::Task<Invoice> createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                       QList<Payment> payments) override;

    // Whether the last cart paid (a payment cut off by a stop, say) has its sale recorded:
    // in the outbox, or answered by the back office. A cart that is not recorded sold
    // nothing yet.
    bool saleRecorded(const QString& accountKey, const QString& cartId) const;

private:
    // The reference of the account's sale in progress for this cart, made and written
    // when there is none.
    InvoiceReference referenceFor(const QString& accountKey, qint64 locationId, const Cart& cart) const;
    // The kept sale is recorded: its cart's next sale gets a new reference.
    void markRecorded(const QString& accountKey, const QString& code) const;

    std::shared_ptr<OfflineInvoiceRepositoryImpl> m_offline;
    std::shared_ptr<SyncApi> m_syncApi;
    const Clock& m_clock;
    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace brix::checkout
