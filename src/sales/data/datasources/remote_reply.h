#pragma once

// Small pieces shared by the sale data sources: the store query, the reply envelope
// checks and the failure options of the product, customer and promotion sources.

#include "core/network/remote_error_mapper.h"
#include "platform/json/json.h"

#include <QString>

namespace brix::remote_reply {

// {"locationId": store id}
Json locationQuery(qint64 locationId);

// True when the body is an object whose "success" is the boolean false.
bool refused(const Json& body);

// The text form of the body's "message", or `fallback` when it has none.
QString messageOr(const Json& body, const QString& fallback);

// Failure mapping of a source whose 404 has its own message: the operation's prefix
// followed by ": ", and a failed reply's message only from a text "message".
RemoteErrorOptions errorOptions(const QString& prefix, const QString& notFoundMessage);

// Checks a write's answer as every write's is (ensureWriteAcknowledged), a refusal without
// a message of its own saying `failureCode`.
void acceptWriteAnswer(const HttpResponse& reply, const QString& failureCode);

}  // namespace brix::remote_reply
