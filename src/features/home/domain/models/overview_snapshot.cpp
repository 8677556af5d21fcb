/*
 * Gives each invoice status its fixed text. The switch has no default, so a compiler can warn when
 * a status is added; a value outside the enum gives an empty text.
 */
#include "features/home/domain/models/overview_snapshot.h"

namespace brix {

QString overviewInvoiceStatusText(OverviewInvoiceStatus status)
{
    switch (status) {
    case OverviewInvoiceStatus::pending:
        return QStringLiteral("OverviewInvoiceStatus.pending");
    case OverviewInvoiceStatus::paid:
        return QStringLiteral("OverviewInvoiceStatus.paid");
    case OverviewInvoiceStatus::cancelled:
        return QStringLiteral("OverviewInvoiceStatus.cancelled");
    }
    return {};
}

}  // namespace brix
