#pragma once

// The lenient number readers of server records: a number, or a text that reads as one,
// gives its value; anything else no value (or 0). Texts may carry blanks around them and a
// sign; integers may be written in hexadecimal after "0x". A reading that is not finite
// ("nan", "inf") counts as no reading.

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace brix {

// Decimal, or hexadecimal after "0x"; an optional sign first. None for anything else,
// a fraction or a value outside 64 bits included.
std::optional<qint64> parseIntegerText(const QString& text);
// A finite decimal with optional fraction and exponent; none for anything else.
std::optional<double> parseRealText(const QString& text);

// null: none; an integer as it is; a real truncated toward zero; a text read as an
// integer, else as a real truncated toward zero; anything else (flag, list, object) none.
std::optional<qint64> lenientIntFromJson(const Json& value);
// null: 0; numbers as they are; a text read as a real, else as an integer; anything else 0.
double lenientDoubleFromJson(const Json& value);

// A figure a screen exists to show (a revenue, a cash total, an order's amount, a report's
// total): what lenientDoubleFromJson reads ("74000" is 74000; absent or null is 0), but a
// value there that reads as no number (a word such as "một trăm", a flag, a list) throws the
// unreadable answer, ServerException "Invalid response format: ...": it is never shown as 0.
double figureFromJson(const Json& value, const char* key);
// The same check alone, for a reader that keeps the record as it came.
void requireFigure(const Json& value, const char* key);
// Whether figureFromJson reads the value (absent and null included).
bool readsAsFigure(const Json& value);

}  // namespace brix
