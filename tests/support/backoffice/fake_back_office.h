#pragma once

// The fake back office: an HTTP/1.1 server on 127.0.0.1 that serves the back-office
// endpoints from fixture data, records every request and can be told to fail.
// Tests start it in-process (listen() with no port picks an ephemeral one); the demo runs
// it as `brix-backoffice-sim --port N`.

#include "backoffice/fake_data_store.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace brix {
class TimerFactory;
}

namespace brix::testing {

// One part of a multipart/form-data body.
struct RecordedPart {
    QString name;                     // the form field name
    std::optional<QString> fileName;  // set for file parts
    QString contentType;              // empty when the part declared none
    QByteArray data;

    bool isFile() const { return fileName.has_value(); }
};

// One request as the server received it.
struct RecordedRequest {
    QString method;                     // upper case: "GET", "POST", ...
    QString path;                       // percent-decoded path without the query
    QByteArray rawPath;                 // the request target as sent (path and query)
    QByteArray rawQuery;                // the query as sent, without "?"
    QMap<QString, QString> queryItems;  // decoded keys and values ("params[paging][pageSize]" -> "500")
    Json query = Json::object();        // the same, bracketed keys nested; values are texts
    QMap<QString, QString> pathParams;  // ":name" segments of the matched route
    QString route;                      // the matched route pattern ("" when none matched)
    QList<QPair<QByteArray, QByteArray>> headers;  // as sent, in order
    QByteArray body;                    // raw body
    std::optional<Json> json;           // parsed body; empty when absent or not JSON
    QList<RecordedPart> parts;          // multipart/form-data parts, in order

    // Header value by case-insensitive name; empty when absent.
    QString header(const QString& name) const;
    bool hasHeader(const QString& name) const;
    // The token of an "Authorization: Bearer <token>" header; empty when absent.
    QString bearerToken() const;
    // The parsed body, or an empty object when the body is not JSON.
    const Json& jsonBody() const;
    // The first text part with this name; std::nullopt when there is none.
    std::optional<QString> formField(const QString& name) const;
    // The file parts with this field name, in order.
    QList<RecordedPart> files(const QString& name) const;
};

// The parts of a multipart/form-data body; empty when the content type is not multipart
// or has no boundary. Exposed for tests.
QList<RecordedPart> parseMultipartBody(const QByteArray& contentType, const QByteArray& body);

// What a handler answers.
struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;  // extra headers

    // Any JSON value as the body (object, list, ...).
    static FakeReply json(const Json& body, int status = 200);
    // The back office's envelope {"success", "message", "data", "count"}; count defaults
    // to the size of a list, 1 for any other non-null data and 0 for null.
    static FakeReply envelope(const Json& data, bool success = true, const QString& message = {},
                              std::optional<qint64> count = std::nullopt, int status = 200);
    static FakeReply ok(const Json& data, const QString& message = QStringLiteral("Success"));
    // {"success": false, "message": message, "data": null, "count": 0}
    static FakeReply error(int status, const QString& message);
    static FakeReply text(const QString& text, int status = 200);
    static FakeReply raw(const QByteArray& body, const QByteArray& contentType, int status = 200);
};

// A scripted misbehaviour. Apart from drop(), the reply (when set) replaces the route's
// own answer; delayMs holds the answer back, longer than a client's time-out if wanted.
struct Failure {
    std::optional<FakeReply> reply;  // empty: the route answers as usual
    int delayMs = 0;
    bool dropConnection = false;     // close the socket without answering
    bool handleBeforeDrop = false;   // with dropConnection: the route runs (and stores) first
    bool handleBeforeReply = false;  // with reply: the route runs (and stores) first
    // Set: the route answers as usual, then its JSON body is changed by this before it is
    // sent (a body that is not JSON is sent as it is). It runs on a worker thread: it may
    // touch nothing but the body and what it holds.
    std::function<void(Json&)> reshape = {};
    // Set: the answer (the route's own, stored first, or `reply`) goes out
    // trickleChunkBytes at a time, one chunk every trickleIntervalMs.
    int trickleIntervalMs = 0;
    qsizetype trickleChunkBytes = 1;

    // The status with an error envelope as the body.
    static Failure status(int status, const QString& message = QStringLiteral("Server error"));
    // A given JSON body (object or list).
    static Failure body(const Json& body, int status = 200);
    static Failure text(const QString& text, int status = 200);
    // A body that is not valid JSON, served as application/json.
    static Failure malformedJson(int status = 200);
    // The usual answer, held back for ms milliseconds.
    static Failure delay(int ms);
    // Closes the connection without answering. QNetworkAccessManager sends a request once
    // more when its connection closes before any answer, so script 2 (or Always) for the
    // client to see the failure.
    static Failure drop();
    // The route handles the request (what it stores stays stored), then the connection is
    // closed without an answer: an answer lost on the way back.
    static Failure dropAfterHandling();
    // The route handles the request (what it stores stays stored), then the status with an
    // error envelope is the answer: a server failing after its commit.
    static Failure statusAfterHandling(int status, const QString& message = QStringLiteral("Bad Gateway"));
    // A 2xx body announcing that the token is no longer valid.
    static Failure invalidToken(int status = 200);
    // {"success": false, "message": message, "data": null, "count": 0} with a 2xx status.
    static Failure successFalse(const QString& message = QStringLiteral("Operation failed"),
                                int status = 200);
    Failure withDelay(int ms) const;
    // The route handles the request (what it stores stays stored) and its answer trickles
    // in: `chunkBytes` every `intervalMs`, each chunk soon enough for any receive time-out
    // but the whole taking minutes, as over a failing mobile link.
    static Failure trickle(int intervalMs = 100, qsizetype chunkBytes = 1);

    // A valid JSON envelope padded to `bytes` bytes, for the client's size limit.
    static Failure oversizedBody(qint64 bytes, int status = 200);
    // The route's answer with its list (the body, its "data", or the largest list inside
    // "data") repeated to `rows` items; copies get a new own id (the first "id", "_id" or
    // "..._id" key) and "count" follows. An empty list stays empty.
    static Failure hugeList(qsizetype rows);
    // The route's answer with its texts (not ids, dates or times) made `length` bytes
    // long, the original text first; at most `maxTexts` of them, in the order they come,
    // so that the body stays within reach.
    static Failure longStrings(qsizetype length = 10 * 1024 * 1024, int maxTexts = 4);
    // An HTML error page from a proxy in front of the back office, with this status.
    static Failure htmlPage(int status = 200);
};

// How an answer trickles out: chunkBytes every intervalMs (0: all at once).
struct ReplyTrickle {
    int intervalMs = 0;
    qsizetype chunkBytes = 1;
};

class FakeBackOffice : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeReply(const RecordedRequest&, FakeDataStore&)>;
    enum class Auth { Bearer, None };
    static constexpr int Always = -1;

    // What one connection may send: a request line and headers longer than maxHeaderBytes
    // get 431, a body over maxBodyBytes 413, a malformed Content-Length 400 (each closing
    // the connection); a connection whose next request is not all there idleTimeout after
    // it opened or after the last answer is closed, however it trickles in. The server
    // keeps the last maxRecordedRequests requests (it runs for hours in the demo).
    struct Limits {
        qsizetype maxHeaderBytes = 64 * 1024;
        qint64 maxBodyBytes = 32 * 1024 * 1024;
        std::chrono::milliseconds idleTimeout{std::chrono::seconds(60)};
        qsizetype maxRecordedRequests = 2000;
    };

    // Starts with the fixture data and the built-in back-office routes.
    explicit FakeBackOffice(QObject* parent = nullptr);
    ~FakeBackOffice() override;

    // Listens on 127.0.0.1; port 0 picks an ephemeral port. Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    void close();
    bool isListening() const;
    // Applies to connections opened afterwards.
    void setLimits(const Limits& limits);
    // Times the idle connections and the held-back answers (Failure::delay); QtTimerFactory
    // by default. Must outlive the server, or be replaced before it goes.
    void setTimerFactory(TimerFactory& timers);
    quint16 port() const;
    QString baseUrl() const;  // "http://127.0.0.1:<port>"

    // Routes: method ("GET", ...; "*" for any) and a path pattern whose ":name" segments
    // match one segment each. A later registration of the same method and pattern
    // replaces the earlier one. Bearer routes answer 401 without a valid token.
    void route(const QString& method, const QString& pattern, Handler handler,
               Auth auth = Auth::Bearer);
    // The routes it serves: method and pattern, in the order registered.
    QList<QPair<QString, QString>> routes() const;

    // Scripted failures, for the next `times` matching requests or Always.
    // Per route: method ("*" for any) and either the route pattern or the exact path.
    void fail(const Failure& failure, int times = 1);
    void fail(const QString& method, const QString& path, const Failure& failure, int times = 1);
    void clearFailures();

    // Recorded requests (the last Limits::maxRecordedRequests), oldest first.
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString& method, const QString& path) const;
    RecordedRequest lastRequest() const;  // empty record when none
    int requestCount() const;
    void clearRequests();

    // The in-memory data; resetData() seeds it again from the fixtures.
    FakeDataStore& store();
    void resetData();

    // A valid bearer token for a fixture user (by "user_name" / e-mail or "user_id").
    QString tokenFor(const QString& userNameOrId);

signals:
    void requestReceived(const brix::testing::RecordedRequest& request);
    // An answer was handed to the socket (the request's method and path, the body's size).
    void answerSent(const QString& method, const QString& path, qint64 bodyBytes);

private:
    void onReadyRead(QTcpSocket* socket);
    void processBuffer(QTcpSocket* socket);
    void handleRequest(QTcpSocket* socket, RecordedRequest request, bool closeAfter);
    void answer(QTcpSocket* socket, const QString& method, const QString& path, const FakeReply& reply, bool drop,
                bool closeAfter, int delayMs, ReplyTrickle trickle = {});
    void sendRaw(QTcpSocket* socket, const FakeReply& reply, bool closeAfter, ReplyTrickle trickle = {});
    void sendTrickle(QTcpSocket* socket, QByteArray rest, bool closeAfter, ReplyTrickle trickle);
    void restartIdleTimer(QTcpSocket* socket);
    void refuse(QTcpSocket* socket, int status, const QString& message);

    struct Private;
    std::unique_ptr<Private> d;
};

// Decodes a query string ("a=1&params[paging][pageSize]=500", raw or percent-encoded)
// into nested JSON; "key[]" appends to a list. A key nested deeper than maxQueryDepth
// brackets is taken literally. Exposed for tests.
inline constexpr int maxQueryDepth = 20;
Json decodeBracketedQuery(const QByteArray& rawQuery, QMap<QString, QString>* flat = nullptr);

}  // namespace brix::testing

// Scripted failures are rows of data-driven tests in many files of one unity batch.
Q_DECLARE_METATYPE(brix::testing::Failure)
