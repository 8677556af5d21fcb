#include "features/customers/presentation/providers/customer_invoice_opener.h"

#include <QDebug>

namespace brix {

const Provider<CustomerInvoiceOpener> customerInvoiceDetailOpenerProvider{
    QStringLiteral("customerInvoiceDetailOpenerProvider"), [](Ref&) -> CustomerInvoiceOpener {
        return [](QWidget*, const QString&, qint64, const QString& invoiceId) {
            qDebug() << "CustomerInvoiceOpener: no invoice detail to open" << invoiceId;
        };
    }};

}  // namespace brix
