/*
 * Turns date-time text into a QDateTime, and a QDateTime back into text or JSON. Parsing first
 * checks the shape with one pattern, then the ranges of date and time, and finally takes one of
 * two ways out: local time in the caller's zone, or UTC when the text names a zone.
 */
#include "sales/domain/models/sale_date_time.h"

#include <QRegularExpression>

namespace brix {

std::optional<QDateTime> parseSaleDateTime(const QString& text, const QTimeZone& zone)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?)?"
        "\\s*(Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    QString fraction = match.captured(7);
    // Padding before the cut gives the digits their place value: "5" becomes 500 ms, while
    // "123456789" is cut, not rounded, to 123.
    const int millis = fraction.isEmpty() ? 0 : fraction.leftJustified(3, QLatin1Char('0')).left(3).toInt();
    // Groups that took no part in the match are empty and read as 0, so a date alone means
    // midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), millis);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    const QString zoneText = match.captured(8);
    if (zoneText.isEmpty()) {
        QDateTime local(date, time, zone);
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    int offsetSeconds = 0;
    if (zoneText != QLatin1String("Z")) {
        // "+07:00" gives "0700" and 25200 seconds; "-0530" gives -19800. Thus "2024-05-01+07:00"
        // comes out as 2024-04-30 17:00 UTC.
        const QString digits = QString(zoneText.mid(1)).remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zoneText.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    const QDateTime zoned(date, time, QTimeZone(offsetSeconds));
    if (!zoned.isValid())
        return std::nullopt;
    return zoned.toUTC();
}

QString saleDateTimeText(const QDateTime& value)
{
    return value.toString(Qt::ISODateWithMs);
}

Json saleDateTimeJson(const std::optional<QDateTime>& value)
{
    return value ? Json(saleDateTimeText(*value).toStdString()) : Json();
}

}  // namespace brix
