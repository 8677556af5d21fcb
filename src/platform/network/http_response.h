#pragma once

#include "platform/json/json.h"
#include "platform/network/http_headers.h"
#include "platform/network/http_request_options.h"

#include <QByteArray>
#include <QString>

namespace brix {

// A reply with a status line (whatever the status).
struct HttpResponse {
    int statusCode = 0;
    QString reasonPhrase;
    HttpHeaders headers;
    // The body decoded: its JSON value when it parses as JSON, else its text as a JSON
    // string; null when the body is empty.
    Json data;
    QByteArray rawBody;
    HttpRequestOptions requestOptions;

    bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
};

}  // namespace brix
