#pragma once

// Lenient readers of the back office's table-POS rows. A missing, null or mistyped scalar
// never fails a row: each reader falls back to the default its caller gives. Each rule has
// its own reader; do not blur them into one "best effort" reader.

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>

namespace brix::pos_json {

using Keys = std::initializer_list<const char*>;

// A decimal number text with blanks around it allowed ("10.5", " -3 ", "1e3", ".5");
// std::nullopt for anything else, infinities and NaN included.
std::optional<double> parseDecimal(const QString& text);

// The value of the first key present with a non-null value; null when there is none.
const Json& firstNonNull(const Json& object, Keys keys);

// A JSON number as a double; any other non-null value parsed from its text form; null or
// text that does not parse gives std::nullopt.
std::optional<double> numberValue(const Json& value);

// Text field: the text form of the first non-null key (12 gives "12", true gives "true"),
// even when that text is empty; else the fallback.
QString readText(const Json& object, Keys keys, const QString& fallback = {});
std::optional<QString> readOptionalText(const Json& object, Keys keys);

// Picture address: the first key whose text form, trimmed, is not empty, taken trimmed.
std::optional<QString> readFirstNonBlankText(const Json& object, Keys keys);

// Number field: the first non-null key decides; when its value does not parse the fallback
// is taken and later keys are not consulted.
double readNumber(const Json& object, Keys keys, double fallback = 0);

// Position: a JSON integer as it is; anything else is parsed from its text as an integer
// (missing or null counting as "0"), so "3" gives 3 while 3.0 gives 0. Unparsable or out of
// range gives 0.
int readPosition(const Json& object, const char* key);

// List field: the object elements of an array, converted in order; other elements skipped;
// missing or null gives an empty list. Any other value throws std::invalid_argument, which
// fails the whole row.
template <typename T, typename Convert>
QList<T> readObjectList(const Json& object, const char* key, Convert convert)
{
    QList<T> result;
    if (!object.is_object())
        return result;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return result;
    if (!it->is_array())
        throw std::invalid_argument(std::string("\"") + key + "\" must be a list, got "
                                    + it->type_name());
    for (const Json& element : *it) {
        if (element.is_object())
            result.append(convert(element));
    }
    return result;
}

}  // namespace brix::pos_json
