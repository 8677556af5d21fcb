#pragma once

#include "platform/json/json.h"
#include "platform/network/cancel_token.h"
#include "platform/network/http_body.h"
#include "platform/network/http_headers.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

namespace brix {

enum class HttpMethod { Get, Post, Put, Patch, Delete };

// "GET", "POST", "PUT", "PATCH", "DELETE".
QByteArray httpMethodName(HttpMethod method);

// Everything one request is sent with: the client's configuration merged with the
// call's own. Request interceptors may change any of it before it is sent.
struct HttpRequestOptions {
    HttpMethod method = HttpMethod::Get;
    QString baseUrl;
    QString path;                               // appended to baseUrl unless it is absolute
    Json queryParameters = Json::object();      // see encodeQueryParameters
    HttpHeaders headers;
    HttpBody body;
    std::chrono::milliseconds connectTimeout{0};  // 0: no limit
    std::chrono::milliseconds receiveTimeout{0};  // 0: no limit
    std::chrono::milliseconds totalTimeout{0};    // 0: no limit; see HttpClientConfig
    CancelToken cancelToken;
    qint64 maxResponseBytes = 0;  // 0: no limit; see HttpClientConfig
    qsizetype maxTextBytes = 0;   // 0: no limit; see HttpClientConfig
    // The request asks for a picture or a file: its answer may be bytes rather than JSON.
    bool wantsFile = false;

    // baseUrl + path with the encoded query parameters appended.
    QUrl url() const;
};

// Writes a JSON object as an encoded query string. Nested objects become one parameter
// per leaf named by the top key and each deeper key in brackets
// ({"params":{"paging":{"pageSize":500}}} -> params%5Bpaging%5D%5BpageSize%5D=500);
// arrays repeat the name for each item (objects in arrays are indexed: a[0][b]);
// strings go as they are, numbers and booleans in their JSON form, null as an empty value.
// Names and values are percent-encoded (space as %20). Anything but an object gives "".
QByteArray encodeQueryParameters(const Json& parameters);

}  // namespace brix
