#pragma once

#include "platform/json/json.h"
#include "platform/network/cancel_token.h"
#include "platform/network/http_body.h"
#include "platform/network/http_error.h"
#include "platform/network/http_headers.h"
#include "platform/network/http_request_options.h"
#include "platform/network/http_response.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace brix {

struct HttpClientConfig {
    QString baseUrl;
    // Until the status line and headers arrive (sending the body counts as activity).
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(30)};
    // Longest silence while the reply body arrives.
    std::chrono::milliseconds receiveTimeout{std::chrono::seconds(30)};
    // Longest a whole request may take, from sending it to the last byte of the reply. A
    // reply that trickles in restarts the receive time-out with every chunk; this ends it
    // (as a receive time-out, or a connect time-out before the headers). 0: no limit.
    std::chrono::milliseconds totalTimeout{0};
    // Sent with every request; a call's own headers are set over them.
    HttpHeaders headers;
    // For clients that carry credentials: a request whose URL (after the request hooks) is
    // not under baseUrl fails before anything is sent, and redirects are followed only to
    // the same origin (scheme, host and port).
    bool confineToBaseUrl = false;
    // A reply body larger than this fails with ResponseTooLarge; the download is aborted as
    // soon as the announced length or the bytes received pass it. 0: no limit.
    qint64 maxResponseBytes = 0;
    // Texts in a decoded reply longer than this many UTF-8 bytes are cut (at a character
    // boundary), so that no outside text of any size reaches the screens. 0: no limit.
    qsizetype maxTextBytes = 0;
};

// What one call adds to or changes in the client's configuration.
struct HttpCallOptions {
    HttpHeaders headers;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<std::chrono::milliseconds> totalTimeout;
    std::optional<CancelToken> cancelToken;
    // See HttpRequestOptions::wantsFile.
    bool wantsFile = false;
};

// Hooks run around every request, interceptors in the order they were added. Any of the
// three may be left empty.
//  - onRequest may change the options before they are sent; throwing an HttpError fails
//    the request (the error interceptors see it).
//  - onResponse sees each 2xx reply and may change it; throwing an HttpError rejects the
//    reply (the error interceptors see it; the remaining response hooks do not run).
//  - onError sees each failure: transport errors, non-2xx replies (BadResponse) and the
//    errors thrown by the other hooks. It may change the error in place (the next one
//    sees the change) or return a response, which ends the request successfully with it.
//    Returning std::nullopt passes the error on.
// Exceptions other than HttpError thrown by a hook reach the caller unchanged.
struct HttpInterceptor {
    std::function<void(HttpRequestOptions&)> onRequest;
    std::function<void(HttpResponse&)> onResponse;
    std::function<std::optional<HttpResponse>(HttpError&)> onError;
};

// An HTTP client over QNetworkAccessManager. Every call is awaitable, returns the reply
// for a 2xx status and throws HttpError otherwise. Replies are decoded as JSON when they
// parse (see HttpResponse::data); large ones on a worker thread, so that the event loop
// keeps running while they are read. Qt's default redirect policy applies unless the client is
// confined to its base URL; no cookies are stored or sent. Requests in flight keep what they need, so a client may be dropped
// while they run.
class HttpClient {
public:
    // Without a manager the client uses the calling thread's shared one, so clients made
    // one after another (a new token makes a new client) reuse its connections.
    explicit HttpClient(HttpClientConfig config = {}, std::shared_ptr<QNetworkAccessManager> manager = nullptr);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpClientConfig& config() const;
    void addInterceptor(HttpInterceptor interceptor);

    QCoro::Task<HttpResponse> get(QString path, Json queryParameters = Json::object(),
                                  HttpCallOptions options = {});
    QCoro::Task<HttpResponse> post(QString path, HttpBody body = {},
                                   Json queryParameters = Json::object(),
                                   HttpCallOptions options = {});
    QCoro::Task<HttpResponse> put(QString path, HttpBody body = {},
                                  Json queryParameters = Json::object(),
                                  HttpCallOptions options = {});
    QCoro::Task<HttpResponse> patch(QString path, HttpBody body = {},
                                    Json queryParameters = Json::object(),
                                    HttpCallOptions options = {});
    // DELETE with the parameters in the query and no body.
    QCoro::Task<HttpResponse> deleteResource(QString path, Json queryParameters = Json::object(),
                                             HttpCallOptions options = {});

    QCoro::Task<HttpResponse> request(HttpMethod method, QString path, HttpBody body = {},
                                      Json queryParameters = Json::object(),
                                      HttpCallOptions options = {});

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Reply bodies from this size on are decoded on a worker thread.
inline constexpr qsizetype offThreadDecodeBytes = 64 * 1024;

// The body decoded as HttpResponse::data describes, texts cut to maxTextBytes (0: not cut).
Json decodeResponseBody(const QByteArray& bytes, qsizetype maxTextBytes = 0);

// Cuts every text of the value (not the keys) longer than maxBytes UTF-8 bytes to at most
// maxBytes, at a character boundary.
void cutLongTexts(Json& value, qsizetype maxBytes);

// The calling thread's network access manager shared by its HTTP clients. It lives while
// a client uses it, and in the application's thread until the application object goes.
std::shared_ptr<QNetworkAccessManager> sharedNetworkAccessManager();

}  // namespace brix
