#pragma once

#include "features/home/data/datasources/revenue_report_remote_data_source.h"
#include "features/home/domain/models/overview_snapshot.h"
#include "common_widgets/date_filter/overview_date_range_provider.h"
#include "sales/data/datasources/order_remote_data_source.h"
#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "platform/async/latest_only.h"
#include "platform/state/state.h"

#include <QSet>

#include <memory>

namespace brix {

// The dashboard's own invoice service over the client registry (not the sales history's).
extern const Provider<std::shared_ptr<InvoiceRemoteDataSource>> overviewInvoiceRemoteDataSourceProvider;
extern const Provider<std::shared_ptr<RevenueReportRemoteDataSource>> revenueReportRemoteDataSourceProvider;

// The figures of one store and period: the invoices, the open orders and the best-seller
// report, asked together. Only a failed invoice search fails the load; the other two are
// logged and count as nothing. The orders named in `paidHere` (paid on this device, not
// deleted by the back office yet) are no open orders: their invoices count already.
QCoro::Task<OverviewSnapshot> loadOverviewSnapshot(QString accountKey, std::shared_ptr<InvoiceRemoteDataSource> invoices,
                                                   qint64 locationId, std::shared_ptr<OrderRemoteDataSource> orders,
                                                   OverviewDateRange range,
                                                   std::shared_ptr<RevenueReportRemoteDataSource> reports,
                                                   QSet<QString> paidHere = {});

// The dashboard's figures for the current account's store and period. Empty (no request)
// without a current session or without a chosen store. Loads again when the active account,
// the period, the session manager or a data source changes; the sign-in and the store choice
// invalidate it before they open "/home".
class OverviewController : public AsyncNotifier<OverviewSnapshot> {
public:
    QCoro::Task<OverviewSnapshot> build(Ref& ref) override;
    // Loading (the figures kept), then the new figures or the error. When refreshes overlap,
    // only the newest one sets the state.
    QCoro::Task<> refresh();

private:
    QCoro::Task<OverviewSnapshot> fetch();

    async::LatestOnly m_refreshes;
};

extern const AsyncNotifierProvider<OverviewController> overviewControllerProvider;

}  // namespace brix
