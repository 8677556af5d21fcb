/*
 * Provides the function that opens one sales invoice over a given widget, held in a provider so
 * callers get it from the container.
 */
#include "features/customers/presentation/providers/customer_invoice_opener.h"

#include "features/sales_history/presentation/screens/invoice_detail_screen.h"
#include "platform/async/detach.h"

namespace brix {

const Provider<CustomerInvoiceOpener> customerInvoiceDetailOpenerProvider{
    QStringLiteral("customerInvoiceDetailOpenerProvider"), [](Ref&) -> CustomerInvoiceOpener {
        return [](QWidget* host, ProviderContainer& container, Router* router, const QString& accountKey,
                  qint64 locationId, const QString& invoiceId) {
            // The opener returns at once and gives no result, so the dialog's task is detached
            // under a label instead of awaited.
            async::detach(sales_history::showInvoiceDetailScreen(host, container, router, accountKey, locationId,
                                                                 invoiceId),
                          QStringLiteral("customer detail: invoice"));
        };
    }};

}  // namespace brix
