#pragma once

// A request body against the golden one kept in a test. Members are matched by name
// whatever their order; every value must have the golden one's kind as well as its value:
// the integer 3, the real 3.0 and the text "3" are three different answers to a server.

#include "platform/json/json.h"

#include <QString>

namespace brix::testing {

inline QString goldenKind(const Json& value)
{
    if (value.is_number_integer())  // signed and unsigned alike: the wire text is the same
        return QStringLiteral("integer");
    if (value.is_number_float())
        return QStringLiteral("real");
    return QString::fromLatin1(value.type_name());
}

// Where `actual` first departs from `expected`, "" when nowhere.
inline QString goldenDifference(const Json& actual, const Json& expected, const QString& path = QStringLiteral("$"))
{
    const QString actualKind = goldenKind(actual);
    const QString expectedKind = goldenKind(expected);
    if (actualKind != expectedKind) {
        return QStringLiteral("%1: %2 %3 where %4 %5 was expected")
            .arg(path, actualKind, jsonToQString(actual), expectedKind, jsonToQString(expected));
    }
    if (expected.is_object()) {
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QString member = path + QLatin1Char('.') + QString::fromStdString(it.key());
            if (!actual.contains(it.key()))
                return member + QStringLiteral(": missing");
            const QString difference = goldenDifference(actual[it.key()], it.value(), member);
            if (!difference.isEmpty())
                return difference;
        }
        for (auto it = actual.begin(); it != actual.end(); ++it) {
            if (!expected.contains(it.key()))
                return path + QLatin1Char('.') + QString::fromStdString(it.key()) + QStringLiteral(": not expected");
        }
        return {};
    }
    if (expected.is_array()) {
        if (actual.size() != expected.size())
            return QStringLiteral("%1: %2 items where %3 were expected").arg(path).arg(actual.size()).arg(expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const QString difference = goldenDifference(actual[i], expected[i], QStringLiteral("%1[%2]").arg(path).arg(i));
            if (!difference.isEmpty())
                return difference;
        }
        return {};
    }
    if (actual != expected)
        return QStringLiteral("%1: %2 where %3 was expected").arg(path, jsonToQString(actual), jsonToQString(expected));
    return {};
}

}  // namespace brix::testing
