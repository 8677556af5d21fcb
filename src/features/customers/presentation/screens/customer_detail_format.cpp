/*
 * Turns customer history values into display text and works out page counts and page buttons,
 * keeping no state between calls.
 */
#include "features/customers/presentation/screens/customer_detail_format.h"

#include "core/utils/number_formatter.h"
#include "features/customers/presentation/providers/customer_history_providers.h"

#include <QDateTime>

namespace brix {

QString customerDetailMoney(double value)
{
    return NumberFormatter::formatCompactDecimal(value);
}

QString customerDetailAmountCell(const std::optional<double>& amount)
{
    return amount ? customerDetailMoney(*amount) : QStringLiteral("—");
}

QString customerDetailDateTime(const QString& text, bool withSeconds)
{
    if (text.isEmpty())
        return QStringLiteral("—");
    QString iso = text;
    const int blank = iso.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        iso[blank] = QLatin1Char('T');
    // Fractional seconds are tried first, then plain ISO. A text with an offset or "Z" is shifted
    // by toLocalTime; one without is already local.
    QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(iso, Qt::ISODate);
    if (!parsed.isValid())
        return text;
    return parsed.toLocalTime().toString(withSeconds ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                                     : QStringLiteral("dd/MM/yyyy HH:mm"));
}

int customerHistoryTotalPages(qint64 count)
{
    if (count <= 0)
        return 1;
    // Rounds up: 51 rows at 50 a page give (51 + 49) / 50 = 2.
    return int((count + kCustomerHistoryPageSize - 1) / kCustomerHistoryPageSize);
}

QList<int> customerPaginationItems(int page, int totalPages)
{
    QList<int> items;
    if (totalPages <= 5) {
        for (int i = 1; i <= totalPages; ++i)
            items << i;
        return items;
    }
    if (page <= 3)
        return {1, 2, 3, 0};
    if (page >= totalPages - 2)
        return {1, 0, totalPages - 2, totalPages - 1, totalPages};
    // Middle pages keep one neighbour on each side: page 5 of 10 gives 1, gap, 4, 5, 6, gap, while
    // page 8 gives 1, gap, 8, 9, 10.
    return {1, 0, page - 1, page, page + 1, 0};
}

}  // namespace brix
