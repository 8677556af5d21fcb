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

// How a write treats an answer that is not a JSON object.
enum class NonObjectAnswer { Fails, Succeeds, GivesNothing };

// Checks a write's answer: a non-object answer throws ServerException(invalidAnswer) when
// the rule says it fails; a "success" false throws ServerException with the message or
// `failureCode`. Returns true when the answer is an object to read a result from.
bool acceptWriteAnswer(const Json& body, NonObjectAnswer rule, const QString& invalidAnswer,
                       const QString& failureCode);

}  // namespace brix::remote_reply
