#include "platform/network/http_client.h"

#include "platform/async/off_the_loop.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QIODevice>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QCoroTimer>

#include <algorithm>
#include <cstring>
#include <vector>

namespace brix {

Q_LOGGING_CATEGORY(lcHttp, "brix.network.http")

struct HttpClient::State {
    HttpClientConfig config;
    std::vector<HttpInterceptor> interceptors;
    std::shared_ptr<QNetworkAccessManager> manager;
};

namespace {

// The application thread's manager, kept between its clients until the application ends.
std::shared_ptr<QNetworkAccessManager>& applicationThreadManager()
{
    static std::shared_ptr<QNetworkAccessManager> kept;
    return kept;
}

// Runs inside the application object's destructor while the application still exists (its
// children, and anything released with them, go only after it is gone).
void releaseApplicationThreadManager()
{
    applicationThreadManager().reset();
}

}  // namespace

std::shared_ptr<QNetworkAccessManager> sharedNetworkAccessManager()
{
    thread_local std::weak_ptr<QNetworkAccessManager> shared;
    if (auto manager = shared.lock())
        return manager;
    // A manager deleted after the application object touches the application from its
    // worker threads; a holder that outlives it (a client in a static, a frame left
    // suspended) leaves the manager to the ending process instead.
    auto manager = std::shared_ptr<QNetworkAccessManager>(new QNetworkAccessManager, [](QNetworkAccessManager* m) {
        if (QCoreApplication::instance())
            delete m;
    });
    shared = manager;
    if (auto* app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread()) {
        if (!applicationThreadManager())
            qAddPostRoutine(releaseApplicationThreadManager);
        applicationThreadManager() = manager;
    }
    return manager;
}

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Most of a reply's body copied out of it in one turn of the event loop.
constexpr qint64 kReadPieceBytes = 1024 * 1024;

// Reads at most a piece of what arrived straight onto the end of `body`: a piece of its own
// would be a fresh megabyte (new pages) copied a second time, all on the loop.
void appendArrivedPiece(QByteArray& body, QIODevice& reply)
{
    const qint64 wanted = std::min(reply.bytesAvailable(), kReadPieceBytes);
    if (wanted <= 0)
        return;
    const qsizetype had = body.size();
    body.resize(had + qsizetype(wanted));
    const qint64 read = reply.read(body.data() + had, wanted);
    body.resize(had + qsizetype(std::max<qint64>(read, 0)));
}

// Header values must not be able to start a new header line: line breaks become blanks and
// every other control character (NUL, VT, FF, DEL, U+0085, ...) is dropped.
QByteArray headerBytes(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            clean += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control)
            clean += c;
    }
    return clean.toUtf8();
}

// A quoted parameter of Content-Disposition: no quote, backslash or line break may end it
// early.
QByteArray dispositionParameter(const QString& text)
{
    QByteArray bytes = headerBytes(text);
    bytes.replace('\\', "\\\\").replace('"', "%22");
    return bytes;
}

// The form as Qt's multipart writer lays it out, in bytes: a body held whole can be handed
// to the transport as one that cannot be read twice.
QByteArray multipartBytes(const MultipartForm& form, const QByteArray& boundary)
{
    QByteArray bytes;
    const auto addPart = [&](const QByteArray& headers, const QByteArray& content) {
        bytes += "--" + boundary + "\r\n" + headers + "\r\n" + content + "\r\n";
    };
    for (const auto& [name, value] : form.fields)
        addPart("Content-Disposition: form-data; name=\"" + dispositionParameter(name) + "\"\r\n",
                value.toUtf8());
    for (const auto& file : form.files)
        addPart("Content-Disposition: form-data; name=\"" + dispositionParameter(file.field) +
                    "\"; filename=\"" + dispositionParameter(file.fileName) + "\"\r\n" +
                    "Content-Type: " + headerBytes(file.contentType) + "\r\n",
                file.content);
    bytes += "--" + boundary + "--\r\n";
    return bytes;
}

QByteArray newBoundary()
{
    auto* random = QRandomGenerator::global();
    return "boundary_.oOo._" + QByteArray::number(random->generate64(), 36) +
           QByteArray::number(random->generate64(), 36);
}

// A body that can be read once only. Qt sends a request again by itself when the
// connection closes before any answer; with this body it cannot rewind and fails instead, so
// a create the back office may already have stored is never sent twice behind the caller.
class BodyReadOnce : public QIODevice {
public:
    BodyReadOnce(QByteArray bytes, QObject* parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override
    {
        return (m_bytes.size() - m_read) + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 left = m_bytes.size() - m_read;
        if (left <= 0)
            return -1;
        const qint64 count = std::min(left, maxSize);
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

// POST and PATCH are not safe to repeat.
bool sentOnceOnly(HttpMethod method)
{
    return method == HttpMethod::Post || method == HttpMethod::Patch;
}

// Whether the request's URL lies under its base URL: same origin, no user info, and a path
// inside the base path once "." and ".." are resolved.
bool isUnderBaseUrl(const HttpRequestOptions& options)
{
    const QUrl base(options.baseUrl);
    const QUrl url = options.url().adjusted(QUrl::NormalizePathSegments);
    if (!base.isValid() || !url.isValid() || url.scheme() != base.scheme() || url.host() != base.host()
        || url.port() != base.port() || !url.userInfo().isEmpty())
        return false;
    QString basePath = base.path();
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    return (url.path() + QLatin1Char('/')).startsWith(basePath);
}

QNetworkReply* startReply(QNetworkAccessManager& manager, const HttpRequestOptions& options,
                          bool sameOriginRedirects)
{
    QNetworkRequest request(options.url());
    // No cookie jar: the back office is stateless apart from the bearer token.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (sameOriginRedirects)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);

    const bool multipart = options.body.isMultipart();
    for (const auto& [name, value] : options.headers) {
        // The multipart content type carries its boundary; it is written below.
        if (multipart && name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0)
            continue;
        request.setRawHeader(headerBytes(name), headerBytes(value));
    }
    if (options.body.isJson() && !options.headers.contains(QStringLiteral("Content-Type")))
        request.setRawHeader("Content-Type", "application/json");
    // Qt keeps every header on a redirect: credentials would reach whatever host it names.
    if (options.headers.contains(QStringLiteral("Authorization")))
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    const QByteArray verb = httpMethodName(options.method);
    QByteArray body;
    if (multipart) {
        const QByteArray boundary = newBoundary();
        request.setRawHeader("Content-Type", "multipart/form-data; boundary=\"" + boundary + '"');
        if (!request.hasRawHeader("MIME-Version"))
            request.setRawHeader("MIME-Version", "1.0");
        body = multipartBytes(options.body.multipart(), boundary);
    } else if (options.body.isJson()) {
        body = jsonToBytes(options.body.json());
    }
    if (sentOnceOnly(options.method)) {
        // Qt streams a body it may not buffer only with its length announced.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        auto* device = new BodyReadOnce(std::move(body), nullptr);
        QNetworkReply* reply = manager.sendCustomRequest(request, verb, device);
        device->setParent(reply);
        return reply;
    }
    if (multipart || options.body.isJson())
        return manager.sendCustomRequest(request, verb, body);
    if (options.method == HttpMethod::Get)
        return manager.get(request);
    return manager.sendCustomRequest(request, verb);
}

// Status and headers, with the raw body taken from the reply as it came; the body is
// decoded apart.
HttpResponse readResponse(QNetworkReply& reply, const HttpRequestOptions& options, QByteArray body)
{
    HttpResponse response;
    response.statusCode = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.reasonPhrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto& [name, value] : reply.rawHeaderPairs())
        response.headers.set(QString::fromUtf8(name), QString::fromUtf8(value));
    response.rawBody = std::move(body);
    response.requestOptions = options;
    return response;
}

// Decodes on a worker thread when the body is large: parsing and walking tens of megabytes
// would hold the event loop for seconds.
QCoro::Task<Json> decodeOffTheLoop(QByteArray bytes, qsizetype maxTextBytes)
{
    const bool large = bytes.size() >= offThreadDecodeBytes;
    auto decoding = async::runOffTheLoopIf(large, [bytes, maxTextBytes] { return decodeResponseBody(bytes, maxTextBytes); });
    Json data = co_await decoding;
    co_return data;
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // A body read once could not be sent again after the connection closed unanswered: a
    // dropped connection all the same.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
           || error == QNetworkReply::ContentReSendError;
}

QString pathForLog(const HttpRequestOptions& options)
{
    // Never the query or headers: they may carry tokens.
    return options.url().adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toDisplayString();
}

// Sends one request and waits for its reply; non-2xx and transport failures are thrown.
// The manager is shared so that a request outlives a dropped client.
QCoro::Task<HttpResponse> send(std::shared_ptr<QNetworkAccessManager> manager,
                               HttpRequestOptions options, bool confined)
{
    const QByteArray verb = httpMethodName(options.method);
    if (options.cancelToken.isCancelled())
        throw HttpError(HttpErrorKind::Cancelled, options,
                        QStringLiteral("Request cancelled before it was sent"));

    ReplyPtr reply(startReply(*manager, options, confined));
    QPointer<QNetworkReply> guard(reply.get());

    std::optional<HttpErrorKind> abortedAs;
    QByteArray body;
    // Aborting from the event loop keeps the coroutine from resuming inside a timer's
    // or the caller's stack frame.
    auto abortAs = [&abortedAs, guard](HttpErrorKind kind) {
        if (!abortedAs)
            abortedAs = kind;
        QTimer::singleShot(0, guard.data(), [guard] {
            if (guard && guard->isRunning())
                guard->abort();
        });
    };

    QTimer connectTimer;
    QTimer receiveTimer;
    QTimer deadlineTimer;
    connectTimer.setSingleShot(true);
    receiveTimer.setSingleShot(true);
    deadlineTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout,
                     [&abortAs] { abortAs(HttpErrorKind::ConnectTimeout); });
    QObject::connect(&receiveTimer, &QTimer::timeout,
                     [&abortAs] { abortAs(HttpErrorKind::ReceiveTimeout); });

    bool receiving = false;
    bool pastDeadline = false;
    // Callers map time-outs alone; the deadline is one, told apart in its message only.
    QObject::connect(&deadlineTimer, &QTimer::timeout, [&] {
        if (abortedAs)
            return;
        pastDeadline = true;
        abortAs(receiving ? HttpErrorKind::ReceiveTimeout : HttpErrorKind::ConnectTimeout);
    });
    const auto onData = [&] {
        if (!receiving) {
            receiving = true;
            connectTimer.stop();
        }
        if (options.receiveTimeout.count() > 0)
            receiveTimer.start(options.receiveTimeout);
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &receiveTimer, onData);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &receiveTimer, onData);
    if (options.maxResponseBytes > 0) {
        // Refused as soon as the announced length or what came passes the limit, before
        // the whole body sits in memory.
        QNetworkReply* watched = reply.get();
        const qint64 limit = options.maxResponseBytes;
        QObject::connect(watched, &QNetworkReply::metaDataChanged, &receiveTimer, [&abortAs, watched, limit] {
            bool known = false;
            const qint64 announced = watched->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced > limit)
                abortAs(HttpErrorKind::ResponseTooLarge);
        });
        QObject::connect(watched, &QNetworkReply::downloadProgress, &receiveTimer,
                         [&abortAs, limit](qint64 received, qint64) {
                             if (received > limit)
                                 abortAs(HttpErrorKind::ResponseTooLarge);
                         });
        // A body without a length is not always reported as progress: what came is counted
        // as it comes.
        QObject::connect(watched, &QNetworkReply::readyRead, &receiveTimer, [&abortAs, &body, watched, limit] {
            if (body.size() + watched->bytesAvailable() > limit)
                abortAs(HttpErrorKind::ResponseTooLarge);
        });
    }
    // The body is taken as it comes, a bounded piece at a time with the loop running in
    // between: the reply hands over what arrived in pieces of tens of megabytes, and copying
    // one in one go would hold the event loop. The room for it is made once, from the
    // announced length when it is within the limit.
    const qint64 roomLimit = options.maxResponseBytes > 0 ? options.maxResponseBytes : offThreadDecodeBytes;
    bool drainQueued = false;
    std::function<void()> drain = [&] {
        drainQueued = false;
        if (abortedAs || !guard)
            return;
        if (body.isEmpty()) {
            bool known = false;
            const qint64 announced = guard->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && announced > 0 && announced <= roomLimit)
                body.reserve(qsizetype(announced));
        }
        appendArrivedPiece(body, *guard);
        if (guard->bytesAvailable() > 0) {
            drainQueued = true;
            QTimer::singleShot(0, &receiveTimer, [&drain] { drain(); });
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &receiveTimer, [&] {
        if (!drainQueued)
            drain();
    });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &connectTimer, [&] {
        if (!receiving && options.connectTimeout.count() > 0)
            connectTimer.start(options.connectTimeout);
    });
    if (options.connectTimeout.count() > 0)
        connectTimer.start(options.connectTimeout);
    if (options.totalTimeout.count() > 0)
        deadlineTimer.start(options.totalTimeout);

    const int cancelId = options.cancelToken.subscribe(
        [&abortAs] { abortAs(HttpErrorKind::Cancelled); });

    co_await reply.get();

    options.cancelToken.unsubscribe(cancelId);
    connectTimer.stop();
    receiveTimer.stop();
    deadlineTimer.stop();

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString errorText = reply->errorString();

    // A body over the limit can finish arriving before the abort that it asked for runs:
    // it is refused all the same.
    const bool tooLarge = abortedAs == HttpErrorKind::ResponseTooLarge;
    if (error == QNetworkReply::OperationCanceledError || tooLarge) {
        const HttpErrorKind kind = abortedAs.value_or(HttpErrorKind::Cancelled);
        QString message;
        switch (kind) {
        case HttpErrorKind::ConnectTimeout:
            message = QStringLiteral("Connection timeout: no reply within %1 ms")
                          .arg(options.connectTimeout.count());
            break;
        case HttpErrorKind::ReceiveTimeout:
            message = QStringLiteral("Receive timeout: no data for %1 ms")
                          .arg(options.receiveTimeout.count());
            break;
        case HttpErrorKind::ResponseTooLarge:
            message = QStringLiteral("Response too large: more than %1 bytes")
                          .arg(options.maxResponseBytes);
            break;
        default:
            message = QStringLiteral("Request cancelled");
            if (!options.cancelToken.reason().isEmpty())
                message += QStringLiteral(": ") + options.cancelToken.reason();
            break;
        }
        if (pastDeadline)
            message = QStringLiteral("Deadline timeout: no whole reply within %1 ms").arg(options.totalTimeout.count());
        qCDebug(lcHttp).noquote() << "HttpClient:" << verb << pathForLog(options) << "failed:"
                                  << message;
        throw HttpError(kind, std::move(options), message);
    }

    if (isTransportError(error)) {
        // A body read once cannot follow a redirect that keeps it (307, 308): an answer
        // came, so it is no lost connection.
        const bool bodyRedirect = error == QNetworkReply::ContentReSendError && status.isValid();
        const bool redirect = error == QNetworkReply::TooManyRedirectsError ||
                              error == QNetworkReply::InsecureRedirectError || bodyRedirect;
        // Qt names a body it could not send again only as an unknown error.
        QString reason = reply->errorString();
        if (bodyRedirect)
            reason = QStringLiteral("Redirect not followed: the request's body is sent once only");
        else if (error == QNetworkReply::ContentReSendError)
            reason = QStringLiteral("Connection closed before any answer");
        const QString message = (redirect ? QString() : QStringLiteral("Connection error: ")) + reason;
        qCDebug(lcHttp).noquote() << "HttpClient:" << verb << pathForLog(options) << "failed:"
                                  << message;
        throw HttpError(redirect ? HttpErrorKind::Unknown : HttpErrorKind::ConnectionError,
                        std::move(options), message);
    }

    if (!status.isValid()) {
        const QString message = reply->errorString();
        qCDebug(lcHttp).noquote() << "HttpClient:" << verb << pathForLog(options) << "failed:"
                                  << message;
        throw HttpError(HttpErrorKind::Unknown, std::move(options), message);
    }

    while (reply->bytesAvailable() > 0) {
        appendArrivedPiece(body, *reply);
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    HttpResponse response = readResponse(*reply, options, std::move(body));
    reply.reset();
    auto decoding = decodeOffTheLoop(response.rawBody, options.maxTextBytes);
    response.data = co_await decoding;
    qCDebug(lcHttp).noquote() << "HttpClient:" << verb << pathForLog(options) << "->"
                              << response.statusCode;
    if (!response.isSuccess()) {
        const QString message =
            QStringLiteral("Bad response: status %1 %2")
                .arg(response.statusCode)
                .arg(response.reasonPhrase)
                .trimmed();
        throw HttpError(HttpErrorKind::BadResponse, std::move(options), message,
                        std::move(response));
    }
    if (error != QNetworkReply::NoError) {
        throw HttpError(HttpErrorKind::Unknown, std::move(options), errorText,
                        std::move(response));
    }
    co_return response;
}

QCoro::Task<HttpResponse> run(std::shared_ptr<QNetworkAccessManager> manager,
                              std::vector<HttpInterceptor> interceptors,
                              HttpRequestOptions options, bool confined)
{
    std::optional<HttpError> failure;
    try {
        for (const auto& interceptor : interceptors) {
            if (interceptor.onRequest)
                interceptor.onRequest(options);
        }
        if (confined && !isUnderBaseUrl(options)) {
            // The hooks may have added credentials: never send them elsewhere.
            qCDebug(lcHttp).noquote() << "HttpClient: refused" << pathForLog(options)
                                      << "outside the base URL";
            throw HttpError(HttpErrorKind::Unknown, options,
                            QStringLiteral("Refused: the request is not under the client's base URL"));
        }
        HttpResponse response = co_await send(manager, options, confined);
        for (const auto& interceptor : interceptors) {
            if (interceptor.onResponse)
                interceptor.onResponse(response);
        }
        co_return response;
    } catch (const HttpError& error) {
        failure = error;
    }
    for (const auto& interceptor : interceptors) {
        if (!interceptor.onError)
            continue;
        if (auto resolved = interceptor.onError(*failure))
            co_return std::move(*resolved);
    }
    throw *failure;
}

}  // namespace

void cutLongTexts(Json& value, qsizetype maxBytes)
{
    if (maxBytes <= 0)
        return;
    if (value.is_string()) {
        auto& text = value.get_ref<std::string&>();
        if (qsizetype(text.size()) <= maxBytes)
            return;
        size_t cut = size_t(maxBytes);
        // Back to the first byte of a character.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
        text.shrink_to_fit();
    } else if (value.is_structured()) {
        for (auto& item : value)
            cutLongTexts(item, maxBytes);
    }
}

Json decodeResponseBody(const QByteArray& bytes, qsizetype maxTextBytes)
{
    if (bytes.isEmpty())
        return nullptr;
    Json data;
    if (auto parsed = tryParseJson(bytes))
        data = std::move(*parsed);
    else
        data = QString::fromUtf8(maxTextBytes > 0 ? bytes.left(maxTextBytes + 4) : bytes).toStdString();
    cutLongTexts(data, maxTextBytes);
    return data;
}

HttpClient::HttpClient(HttpClientConfig config, std::shared_ptr<QNetworkAccessManager> manager)
    : m_state(std::make_shared<State>())
{
    m_state->config = std::move(config);
    m_state->manager = manager ? std::move(manager) : sharedNetworkAccessManager();
}

HttpClient::~HttpClient() = default;

const HttpClientConfig& HttpClient::config() const { return m_state->config; }

void HttpClient::addInterceptor(HttpInterceptor interceptor)
{
    m_state->interceptors.push_back(std::move(interceptor));
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, Json queryParameters,
                                          HttpCallOptions options)
{
    return request(HttpMethod::Get, std::move(path), {}, std::move(queryParameters),
                   std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::post(QString path, HttpBody body, Json queryParameters,
                                           HttpCallOptions options)
{
    return request(HttpMethod::Post, std::move(path), std::move(body),
                   std::move(queryParameters), std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::put(QString path, HttpBody body, Json queryParameters,
                                          HttpCallOptions options)
{
    return request(HttpMethod::Put, std::move(path), std::move(body),
                   std::move(queryParameters), std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::patch(QString path, HttpBody body, Json queryParameters,
                                            HttpCallOptions options)
{
    return request(HttpMethod::Patch, std::move(path), std::move(body),
                   std::move(queryParameters), std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::deleteResource(QString path, Json queryParameters,
                                                     HttpCallOptions options)
{
    return request(HttpMethod::Delete, std::move(path), {}, std::move(queryParameters),
                   std::move(options));
}

QCoro::Task<HttpResponse> HttpClient::request(HttpMethod method, QString path, HttpBody body,
                                              Json queryParameters, HttpCallOptions call)
{
    const HttpClientConfig& config = m_state->config;
    HttpRequestOptions options;
    options.method = method;
    options.baseUrl = config.baseUrl;
    options.path = std::move(path);
    options.queryParameters = queryParameters.is_null() ? Json::object()
                                                        : std::move(queryParameters);
    options.headers = config.headers;
    options.headers.merge(call.headers);
    options.body = std::move(body);
    options.connectTimeout = call.connectTimeout.value_or(config.connectTimeout);
    options.receiveTimeout = call.receiveTimeout.value_or(config.receiveTimeout);
    options.totalTimeout = call.totalTimeout.value_or(config.totalTimeout);
    options.maxResponseBytes = config.maxResponseBytes;
    options.maxTextBytes = config.maxTextBytes;
    options.wantsFile = call.wantsFile;
    if (call.cancelToken)
        options.cancelToken = *call.cancelToken;
    return run(m_state->manager, m_state->interceptors, std::move(options),
               config.confineToBaseUrl);
}

}  // namespace brix
