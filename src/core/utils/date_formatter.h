#pragma once

#include <QDateTime>
#include <QString>

namespace brix {

// The back office's date-time text: local time "yyyy-MM-dd HH:mm:ss", no zone, no millis.
class DateFormatter {
public:
    DateFormatter() = delete;

    // A UTC (or other non-local) value is converted to local time first.
    static QString toApiDateTime(const QDateTime& dateTime);
    // The local date of the value at 00:00:00.
    static QString toApiDateStartOfDay(const QDateTime& dateTime);
    // The local date of the value at 23:59:59.
    static QString toApiDateEndOfDay(const QDateTime& dateTime);
};

}  // namespace brix
