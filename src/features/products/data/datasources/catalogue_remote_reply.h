#pragma once

// The request failures and reply checks the topping and discount sources share: both talk
// to the same back-office catalogue with the same envelope and the same failure rules.

#include "platform/json/json.h"
#include "platform/network/http_response.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix::catalogue_reply {

// Call from a catch block. Reads fail as ServerExceptions led by `prefix`; writes let a
// StateError (a missing session) and their refusals through unchanged. A 404 reads "Not found",
// a 401 without a text "message" "Unauthorized access".
[[noreturn]] void fail(const QString& prefix, bool isWrite);

// A list's answer: one that is no object fails as "Invalid response format", a refusal with
// the reply's own failure.
void ensureListAnswer(const HttpResponse& reply);

// A record's answer: the object "data"; no object fails as `invalidAnswer`, an object with
// neither "success" nor "data" as the unreadable answer, a refusal with its message or
// `notFound`, a missing record as `notFound` (ServerExceptions).
const Json& recordData(const Json& body, const QString& invalidAnswer, const QString& notFound);

// A write's answer, read as every write's (ensureWriteAcknowledged): a refusal throws
// ServerException (no status) with its message or `failureCode`; any answer but the
// acknowledgement throws the unreadable answer.
void ensureWriteAccepted(const HttpResponse& reply, const QString& failureCode);

// The rows of an array that read; other elements are skipped.
template <class Row>
QList<Row> rows(const Json& array)
{
    QList<Row> result;
    for (const Json& element : array) {
        if (!element.is_object())
            continue;
        if (std::optional<Row> row = Row::fromJson(element))
            result.append(std::move(*row));
    }
    return result;
}

}  // namespace brix::catalogue_reply
