#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>

namespace brix::testing {

// A JSON text written in a test; a malformed one is a fault of the test itself.
inline Json parseJson(const char* text)
{
    return tryParseJson(QByteArray(text)).value();
}

// The elements of a JSON array written in a test: the rows of a reply.
inline QList<Json> parseJsonRows(const char* text)
{
    QList<Json> rows;
    for (const Json& row : parseJson(text))
        rows.append(row);
    return rows;
}

}  // namespace brix::testing

// Data-driven tests pass JSON values as rows; declared here only.
Q_DECLARE_METATYPE(brix::Json)
