#include "features/customers/presentation/screens/customer_detail_format.h"

#include "core/model/record_json.h"
#include "core/utils/number_formatter.h"
#include "features/customers/presentation/providers/customer_history_providers.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace brix {

namespace {

std::optional<double> customerDetailPlainNumber(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!plain.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toDouble();
}

}  // namespace

QString customerDetailMoney(double value)
{
    return NumberFormatter::formatCompactDecimal(value);
}

QString customerDetailMoney(const Json& value)
{
    if (value.is_number())
        return customerDetailMoney(value.get<double>());
    if (value.is_string()) {
        if (const auto number = customerDetailPlainNumber(QString::fromStdString(value.get<std::string>())))
            return customerDetailMoney(*number);
    }
    return QStringLiteral("—");
}

QString customerDetailAmountCell(const Json& value)
{
    if (value.is_null())
        return customerDetailMoney(0.0);
    if (value.is_number())
        return customerDetailMoney(value.get<double>());
    if (const auto number = customerDetailPlainNumber(record_json::valueText(value)))
        return customerDetailMoney(*number);
    return QStringLiteral("—");
}

QString customerDetailDateTime(const QString& text, bool withSeconds)
{
    if (text.isEmpty())
        return QStringLiteral("—");
    QString iso = text;
    const int blank = iso.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        iso[blank] = QLatin1Char('T');
    QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(iso, Qt::ISODate);
    if (!parsed.isValid())
        return text;
    return parsed.toLocalTime().toString(withSeconds ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                                     : QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString customerDetailQuantity(const Json& value)
{
    if (value.is_null())
        return QStringLiteral("—");
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number()) {
        const double number = value.get<double>();
        if (std::floor(number) == number && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    return record_json::valueText(value);
}

int customerHistoryTotalPages(qint64 count)
{
    if (count <= 0)
        return 1;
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
    return {1, 0, page - 1, page, page + 1, 0};
}

}  // namespace brix
