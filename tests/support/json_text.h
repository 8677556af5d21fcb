#pragma once

#include "platform/json/json.h"

#include <QByteArray>

namespace brix::testing {

// A JSON text written in a test; a malformed one is a fault of the test itself.
inline Json parseJson(const char* text)
{
    return tryParseJson(QByteArray(text)).value();
}

}  // namespace brix::testing
