#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace brix {

// Reads the date-times the back office and its promotions carry: a date alone, or a date and
// a time joined by "T" or a blank, with or without seconds and a fraction, optionally ending
// in "Z" or a numeric offset. A text with a zone gives the instant in UTC; one without is a
// wall-clock time of `zone`. Anything else gives none.
std::optional<QDateTime> parseSaleDateTime(const QString& text,
                                           const QTimeZone& zone = QTimeZone::systemTimeZone());

// ISO 8601 text of a record's date-time: UTC values end in "Z", others carry no zone.
QString saleDateTimeText(const QDateTime& value);
// That text, or null without a value.
Json saleDateTimeJson(const std::optional<QDateTime>& value);

}  // namespace brix
