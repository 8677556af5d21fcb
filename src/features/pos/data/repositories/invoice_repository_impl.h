#pragma once

#include "features/pos/data/datasources/invoice_remote_data_source.h"
#include "features/pos/domain/repositories/invoice_repository.h"

#include <QDateTime>

#include <memory>

namespace brix {
class InvoiceOutboxService;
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

private:
    std::shared_ptr<InvoiceOutboxService> m_outbox;
    std::shared_ptr<InvoiceRemoteDataSource> m_remote;
};

// Online first when the back office answers the reachability probe; a network failure or a
// time-out of the online attempt queues the same sale, under the same reference, offline.
// Any other failure reaches the caller.
class InvoiceRepositoryWrapper : public InvoiceRepository {
public:
    InvoiceRepositoryWrapper(std::shared_ptr<InvoiceRepositoryImpl> online,
                             std::shared_ptr<OfflineInvoiceRepositoryImpl> offline,
                             std::shared_ptr<SyncApi> syncApi, const Clock& clock = SystemClock::instance());

    QCoro::Task<Invoice> createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                       QList<Payment> payments) override;

private:
    std::shared_ptr<InvoiceRepositoryImpl> m_online;
    std::shared_ptr<OfflineInvoiceRepositoryImpl> m_offline;
    std::shared_ptr<SyncApi> m_syncApi;
    const Clock& m_clock;
};

}  // namespace brix::checkout
