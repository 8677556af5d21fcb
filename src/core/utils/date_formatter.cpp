/*
 * Formats date-times as fixed-width local text by padding the numbers itself, so the locale plays
 * no part. Each method returns an empty string for an invalid value and converts to local time
 * before taking the date.
 */
#include "core/utils/date_formatter.h"

namespace brix {

namespace {

QDateTime toLocal(const QDateTime& dateTime)
{
    return dateTime.timeSpec() == Qt::LocalTime ? dateTime : dateTime.toLocalTime();
}

QString dateText(const QDate& date)
{
    // Zero padding keeps the width fixed: 5 March 2024 gives "2024-03-05".
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace

QString DateFormatter::toApiDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    const QDateTime local = toLocal(dateTime);
    const QTime time = local.time();
    return dateText(local.date())
           + QStringLiteral(" %1:%2:%3")
                 .arg(time.hour(), 2, 10, QLatin1Char('0'))
                 .arg(time.minute(), 2, 10, QLatin1Char('0'))
                 .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QString DateFormatter::toApiDateStartOfDay(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    // The order matters: 23:30 UTC in a zone two hours ahead belongs to the next local day.
    return dateText(toLocal(dateTime).date()) + QStringLiteral(" 00:00:00");
}

QString DateFormatter::toApiDateEndOfDay(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return {};
    return dateText(toLocal(dateTime).date()) + QStringLiteral(" 23:59:59");
}

}  // namespace brix
