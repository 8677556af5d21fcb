/*
 * Runs a small HTTP server on the loopback address that records requests, answers them from
 * registered routes over a data store, and spoils answers as scripted. onReadyRead collects bytes,
 * processBuffer cuts them into requests, and handleRequest decodes and records each one, picks the
 * route and at most one scripted failure, and builds the reply that answer and sendRaw write.
 * While a connection's waiting flag is set its later requests stay in the buffer, which keeps
 * answers in request order; code that clears the flag on a connection that stays open must call
 * processBuffer again. Everything runs on one event loop except the reshaping of reply bodies,
 * which works on copies.
 */
#include "backoffice/fake_back_office.h"

#include "backoffice/back_office_routes.h"
#include "platform/time/timer_factory.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <limits>

// A small HTTP/1.1 server of its own on QTcpServer rather than QHttpServer: scripted
// failures need to hold an answer back, close a socket without answering and send bytes
// that are not valid JSON, which Qt 6.4's QHttpServer does not let a handler do.

namespace brix::testing {

// ---------------------------------------------------------------------------------------
// RecordedRequest

QString RecordedRequest::header(const QString& name) const
{
    // Headers are kept as the client wrote them, so both names are lowered before comparing. The
    // first of several equal names wins, and a missing header gives an empty string.
    const QByteArray wanted = name.toLatin1().toLower();
    for (const auto& [key, value] : headers) {
        if (key.toLower() == wanted)
            return QString::fromUtf8(value);
    }
    return {};
}

// Tells an absent header from one sent with an empty value, as both look empty through header().
bool RecordedRequest::hasHeader(const QString& name) const
{
    const QByteArray wanted = name.toLatin1().toLower();
    for (const auto& entry : headers) {
        if (entry.first.toLower() == wanted)
            return true;
    }
    return false;
}

QString RecordedRequest::bearerToken() const
{
    const QString value = header(QStringLiteral("Authorization")).trimmed();
    if (!value.startsWith(QLatin1String("Bearer "), Qt::CaseInsensitive))
        return {};
    // Seven is the length of "Bearer " with its space. Another scheme, or no header, has already
    // given an empty token above.
    return value.mid(7).trimmed();
}

// Returns a reference in both cases: to the parsed body, which lives as long as the request, or to
// one shared empty object when there was no body or it did not parse. A valid body that is not an
// object, such as an array, comes back as it is.
const Json& RecordedRequest::jsonBody() const
{
    static const Json empty = Json::object();
    return json ? *json : empty;
}

std::optional<QString> RecordedRequest::formField(const QString& name) const
{
    for (const RecordedPart& part : parts) {
        if (!part.isFile() && part.name == name)
            return QString::fromUtf8(part.data);
    }
    return std::nullopt;
}

// Keeps all files sent under one name, in body order, whereas formField stops at the first match.
QList<RecordedPart> RecordedRequest::files(const QString& name) const
{
    QList<RecordedPart> out;
    for (const RecordedPart& part : parts) {
        if (part.isFile() && part.name == name)
            out.append(part);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Multipart bodies

namespace {

// A parameter of a header value ("name" of 'form-data; name="image"; filename="a.jpg"').
std::optional<QString> headerParameter(const QByteArray& value, const QByteArray& parameter)
{
    for (QByteArray item : value.split(';')) {
        item = item.trimmed();
        const int eq = item.indexOf('=');
        // Passes over items without a name before "=", such as the leading "form-data". Just the
        // item's side is lowered, so callers must give the parameter name in lower case.
        if (eq <= 0 || item.left(eq).trimmed().toLower() != parameter)
            continue;
        QByteArray raw = item.mid(eq + 1).trimmed();
        // The size test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (raw.size() >= 2 && raw.startsWith('"') && raw.endsWith('"'))
            raw = raw.mid(1, raw.size() - 2);
        return QUrl::fromPercentEncoding(raw);
    }
    return std::nullopt;
}

}  // namespace

// Steps from delimiter to delimiter, with pos just behind the one last found. Another content type
// or a missing boundary gives an empty list, so it can be called for any request.
QList<RecordedPart> parseMultipartBody(const QByteArray& contentType, const QByteArray& body)
{
    QList<RecordedPart> parts;
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return parts;
    const auto boundary = headerParameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary->toLatin1();
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break;  // closing delimiter
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        // The line break before a delimiter belongs to the delimiter, so it is searched for
        // together with it and does not end up in the part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        // Without a following delimiter the part is incomplete and is left out, while the parts
        // before it are kept.
        if (next < 0)
            break;
        const QByteArray raw = body.mid(pos, next - pos);
        // The first blank line ends the part's headers, and later ones belong to the data, so
        // binary content that contains such bytes stays whole. With no blank line the whole part
        // is read as headers and the data is empty.
        const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
        RecordedPart part;
        const QByteArray headers = headerEnd < 0 ? raw : raw.left(headerEnd);
        part.data = headerEnd < 0 ? QByteArray() : raw.mid(headerEnd + 4);
        for (const QByteArray& line : headers.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = headerParameter(value, "name").value_or(QString());
                part.fileName = headerParameter(value, "filename");
            } else if (name == "content-type") {
                part.contentType = QString::fromLatin1(value);
            }
        }
        parts.append(std::move(part));
        // next is where the line break starts, so two bytes further on is the delimiter itself,
        // which the top of the loop then skips.
        pos = next + 2;
    }
    return parts;
}

// ---------------------------------------------------------------------------------------
// FakeReply

FakeReply FakeReply::json(const Json& body, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = jsonToBytes(body);
    return reply;
}

FakeReply FakeReply::envelope(const Json& data, bool success, const QString& message,
                              std::optional<qint64> count, int status)
{
    // Without an explicit count the shape of the data decides: an array of three records gives 3,
    // null gives 0, and an object or any other single value gives 1. An explicit count wins, so
    // one page of a list can still report the full total.
    qint64 n = 0;
    if (count)
        n = *count;
    else if (data.is_array())
        n = qint64(data.size());
    else if (!data.is_null())
        n = 1;
    Json body = Json::object();
    body["success"] = success;
    body["message"] = message.toStdString();
    body["data"] = data;
    body["count"] = n;
    return json(body, status);
}

FakeReply FakeReply::ok(const Json& data, const QString& message)
{
    return envelope(data, true, message);
}

FakeReply FakeReply::error(int status, const QString& message)
{
    return envelope(nullptr, false, message, 0, status);
}

FakeReply FakeReply::text(const QString& text, int status)
{
    return raw(text.toUtf8(), "text/plain; charset=utf-8", status);
}

FakeReply FakeReply::raw(const QByteArray& body, const QByteArray& contentType, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

// ---------------------------------------------------------------------------------------
// Failure

Failure Failure::status(int status, const QString& message)
{
    return Failure{FakeReply::error(status, message)};
}

Failure Failure::body(const Json& body, int status)
{
    return Failure{FakeReply::json(body, status)};
}

Failure Failure::text(const QString& text, int status)
{
    return Failure{FakeReply::text(text, status)};
}

Failure Failure::malformedJson(int status)
{
    // The list and the object are left open, so the body is announced as JSON but cannot be
    // parsed.
    return Failure{FakeReply::raw(R"({"success": true, "data": [1, 2)", "application/json", status)};
}

// Sets no reply, so the route still runs and its own answer is the one held back.
Failure Failure::delay(int ms)
{
    Failure failure;
    failure.delayMs = ms;
    return failure;
}

// Leaves handleBeforeDrop as it is by default, which dropAfterHandling overrides: there the
// handler runs and its changes stay in the store, although the client gets no answer.
Failure Failure::drop()
{
    Failure failure;
    failure.dropConnection = true;
    return failure;
}

Failure Failure::dropAfterHandling()
{
    Failure failure = drop();
    failure.handleBeforeDrop = true;
    return failure;
}

// The handler runs first and its answer is then replaced by this one, so the client sees a failure
// for a change that was made.
Failure Failure::statusAfterHandling(int status, const QString& message)
{
    Failure failure = Failure::status(status, message);
    failure.handleBeforeReply = true;
    return failure;
}

Failure Failure::invalidToken(int status)
{
    // Built by hand because envelope() has no place for the "code" field.
    Json body = Json::object();
    body["success"] = false;
    body["code"] = "UNAUTHORIZED";
    body["message"] = "Invalid token";
    body["data"] = nullptr;
    body["count"] = 0;
    return Failure{FakeReply::json(body, status)};
}

Failure Failure::successFalse(const QString& message, int status)
{
    return Failure{FakeReply::envelope(nullptr, false, message, 0, status)};
}

Failure Failure::trickle(int intervalMs, qsizetype chunkBytes)
{
    Failure failure;
    // Zero would break both values: sendRaw reads an interval of 0 as no trickling, and with
    // chunks of 0 bytes sendTrickle would reschedule itself without ever getting through the rest.
    failure.trickleIntervalMs = std::max(intervalMs, 1);
    failure.trickleChunkBytes = std::max<qsizetype>(chunkBytes, 1);
    return failure;
}

// Works on a copy, so one Failure can be scripted both with and without the delay, whatever else
// it does.
Failure Failure::withDelay(int ms) const
{
    Failure copy = *this;
    copy.delayMs = ms;
    return copy;
}

Failure Failure::oversizedBody(qint64 bytes, int status)
{
    QByteArray body = R"({"success":true,"message":"","data":[],"count":0,"padding":")";
    const QByteArray tail = "\"}";
    // The padding is what the fixed text leaves over, so the body comes out exactly as long as
    // asked. For 1000 bytes the opening takes 60 and the tail 2, which leaves 938 letters. Asking
    // for less than the fixed text gives valid JSON without padding.
    const qint64 padding = std::max<qint64>(0, bytes - body.size() - tail.size());
    body += QByteArray(padding, 'x');
    body += tail;
    return Failure{FakeReply::raw(body, "application/json; charset=utf-8", status)};
}

namespace {

// The list a huge-list failure grows: the body itself, its "data", or the largest list
// directly inside "data".
Json* listToGrow(Json& body)
{
    // The pointer returned leads into the body, so the caller can replace the list in place. Null
    // means there is nothing to grow. Among lists of equal size inside "data" the first one met is
    // kept, because the comparison is strict.
    if (body.is_array())
        return &body;
    if (!body.is_object() || !body.contains("data"))
        return nullptr;
    Json& data = body["data"];
    if (data.is_array())
        return &data;
    if (!data.is_object())
        return nullptr;
    Json* largest = nullptr;
    for (auto& [key, value] : data.items()) {
        if (value.is_array() && (!largest || value.size() > largest->size()))
            largest = &value;
    }
    return largest;
}

// The record's own id: "id", "_id", or its first key ending in "_id" ("customer_id").
void renumberCopy(Json& item, qsizetype copy)
{
    if (!item.is_object())
        return;
    for (auto& [key, value] : item.items()) {
        if (key != "id" && key != "_id" && !key.ends_with("_id"))
            continue;
        // Copy 2 of id 7 becomes 20000007, and copy 2 of "A1" becomes "A1-2". Whole ids from 0 up
        // to ten million therefore cannot clash with those of the copies. After the first matching
        // key the function returns, so other ids of the record keep their values.
        if (value.is_number_integer())
            value = value.get<qint64>() + qint64(copy) * 10'000'000;
        else if (value.is_string())
            value = value.get<std::string>() + "-" + std::to_string(copy);
        return;
    }
}

// Picks the texts that must keep their value when the others are lengthened. It goes by the key
// alone and is broad: "update_note" is spared as well, because "update" contains "date".
bool isIdOrTimeKey(const std::string& key)
{
    const QString k = QString::fromStdString(key);
    return k.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 || k.endsWith(QLatin1String("_id"))
           || k.endsWith(QLatin1String("Id")) || k.contains(QLatin1String("date"), Qt::CaseInsensitive)
           || k.contains(QLatin1String("time"), Qt::CaseInsensitive) || k.endsWith(QLatin1String("_at"))
           || k.endsWith(QLatin1String("At")) || k == QLatin1String("token");
}

// Walks the value depth first. The counter is passed by reference, so it limits the whole walk and
// not each branch. It stops at exactly 0, so a negative start means no limit. Texts inside a list
// are judged by the key of that list.
void lengthenTexts(Json& value, const std::string& key, qsizetype length, int& left)
{
    if (left == 0)
        return;
    if (value.is_string()) {
        if (key.empty() || isIdOrTimeKey(key))
            return;
        std::string text = value.get<std::string>();
        // Lengths are UTF-8 bytes, not letters: for a length of 10, "Trà" takes 4 bytes and gains
        // six letters. A text that is long enough stays as it is but still uses up one of the
        // count.
        if (qsizetype(text.size()) < length)
            text.append(size_t(length - qsizetype(text.size())), 'W');
        value = std::move(text);
        --left;
        return;
    }
    if (value.is_array()) {
        for (auto& item : value)
            lengthenTexts(item, key, length, left);
    } else if (value.is_object()) {
        for (auto& [k, item] : value.items())
            lengthenTexts(item, k, length, left);
    }
}

}  // namespace

Failure Failure::hugeList(qsizetype rows)
{
    Failure failure;
    // The function is called later, on a worker thread, so it captures the row count by value.
    failure.reshape = [rows](Json& body) {
        Json* list = listToGrow(body);
        // An empty list has no record to copy, and its size is the divisor below.
        if (!list || list->empty())
            return;
        const Json original = *list;
        Json grown = Json::array();
        for (qsizetype i = 0; i < rows; ++i) {
            // Repeats the original records in order. With 3 originals, row 3 is copy 1 of the
            // first record and row 6 is copy 2 of it. Copy 0 keeps its id. Fewer rows than
            // originals shorten the list.
            const qsizetype copy = i / qsizetype(original.size());
            Json item = original[size_t(i % qsizetype(original.size()))];
            if (copy > 0)
                renumberCopy(item, copy);
            grown.push_back(std::move(item));
        }
        *list = std::move(grown);
        // The envelope's count has to follow the new length, or the client would see a total that
        // contradicts the rows.
        if (body.is_object() && body.contains("count"))
            body["count"] = qint64(rows);
    };
    return failure;
}

Failure Failure::longStrings(qsizetype length, int maxTexts)
{
    Failure failure;
    failure.reshape = [length, maxTexts](Json& body) {
        int left = maxTexts;
        // Starting at "data" leaves the envelope's message alone. The name is passed as the first
        // key because lengthenTexts skips texts under an empty key.
        if (body.is_object() && body.contains("data"))
            lengthenTexts(body["data"], "data", length, left);
        else
            lengthenTexts(body, "data", length, left);
    };
    return failure;
}

Failure Failure::htmlPage(int status)
{
    const QByteArray page =
        "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n"
        "<body><center><h1>502 Bad Gateway</h1></center><hr><center>proxy</center></body></html>\n";
    return Failure{FakeReply::raw(page, "text/html; charset=utf-8", status)};
}

// ---------------------------------------------------------------------------------------
// Query decoding

namespace {

QString decodeComponent(QByteArray part)
{
    // Plus signs are turned into spaces before the escapes are decoded, so an escaped plus
    // survives: "a+b%2Bc" gives "a b+c".
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

// "params[paging][pageSize]" -> {"params", "paging", "pageSize"}; "ids[]" -> {"ids", ""}.
// A key whose brackets do not close properly is taken literally.
QStringList splitBracketedKey(const QString& key)
{
    const int open = key.indexOf(QLatin1Char('['));
    // Covers both a key without brackets and one that starts with a bracket, which has no name to
    // nest under.
    if (open <= 0)
        return {key};
    QStringList parts{key.left(open)};
    int pos = open;
    while (pos < key.size()) {
        // Anything but an opening bracket after a closed one, as in "a[b]c", makes the whole key
        // literal.
        if (key.at(pos) != QLatin1Char('['))
            return {key};
        const int close = key.indexOf(QLatin1Char(']'), pos + 1);
        if (close < 0)
            return {key};
        parts << key.mid(pos + 1, close - pos - 1);
        pos = close + 1;
    }
    // Every level is one more nested copy when the request is recorded.
    if (parts.size() - 1 > maxQueryDepth)
        return {key};
    return parts;
}

// Goes down one level per part and creates what is missing. Values stay text, and a number in
// brackets is an ordinary object key: "items[0]=x" gives {"items": {"0": "x"}}.
void insertNested(Json& root, const QStringList& parts, const QString& value)
{
    Json* node = &root;
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const QString& part = parts.at(i);
        // Empty brackets add a new element each time: "ids[]=1&ids[]=2" gives {"ids": ["1", "2"]},
        // and "list[][a]=1&list[][b]=2" gives a list of two objects.
        if (part.isEmpty() && i > 0) {
            if (!node->is_array())
                *node = Json::array();
            node->push_back(last ? Json(value.toStdString()) : Json::object());
            node = &node->back();
            continue;
        }
        // A value of another kind makes way for the deeper key, so "a=1&a[b]=2" ends as {"a":
        // {"b": "2"}}.
        if (!node->is_object())
            *node = Json::object();
        Json& child = (*node)[part.toStdString()];
        if (last)
            child = value.toStdString();
        node = &child;
    }
}

}  // namespace

Json decodeBracketedQuery(const QByteArray& rawQuery, QMap<QString, QString>* flat)
{
    Json out = Json::object();
    // The raw text is split at "&" and "=" before decoding, so that escaped separators inside a
    // key or value are not taken for real ones. The flat map is optional, uses the full key with
    // its brackets and keeps the last value of a repeated key.
    for (const QByteArray& pair : rawQuery.split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        const QString key = decodeComponent(eq < 0 ? pair : pair.left(eq));
        const QString value = eq < 0 ? QString() : decodeComponent(pair.mid(eq + 1));
        if (key.isEmpty())
            continue;
        if (flat)
            flat->insert(key, value);
        insertNested(out, splitBracketedKey(key), value);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// FakeBackOffice

namespace {

// The segments are the pattern split once at registration, ready for match() to compare with those
// of a request path.
struct Route {
    QString method;
    QString pattern;
    QStringList segments;
    FakeBackOffice::Handler handler;
    FakeBackOffice::Auth auth;
};

// One scripted failure waiting for its request. takeScript lowers remaining at each use and
// removes the entry when it runs out.
struct Script {
    QString method;  // empty for a global script
    QString path;
    Failure failure;
    int remaining;   // FakeBackOffice::Always for no limit
};

// The state of one open socket, stored by value in a hash. A reference or iterator to it must not
// be kept across calls that can add or remove connections, which is why the code looks it up again
// after sending.
struct Connection {
    QByteArray buffer;
    bool waiting = false;  // a held-back answer is pending; later requests wait for it
    bool refused = false;  // answered with an error and closing: nothing more is read
    std::shared_ptr<Timer> idle;
    std::shared_ptr<Timer> held;  // the held-back answer's release
};

// The decimal digits of a Content-Length, nothing else; -1 when malformed. Lengths too
// long to count give the largest length.
qint64 parseContentLength(const QByteArray& value)
{
    if (value.isEmpty())
        return -1;
    // Checked digit by digit because toLongLong alone would also take a sign, as in "+5".
    for (const char c : value) {
        if (c < '0' || c > '9')
            return -1;
    }
    // Eighteen digits always fit into 64 bits, nineteen may not. The largest value given instead
    // then fails the body size limit and is answered with 413.
    return value.size() > 18 ? std::numeric_limits<qint64>::max() : value.toLongLong();
}

QStringList pathSegments(const QString& path)
{
    // Empty parts are skipped, so doubled or trailing slashes make no difference to route
    // matching: "/api//config/" has the same segments as "/api/config".
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Entity";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool methodMatches(const QString& wanted, const QString& actual)
{
    return wanted == QLatin1String("*") || wanted.compare(actual, Qt::CaseInsensitive) == 0;
}

}  // namespace

struct FakeBackOffice::Private {
    QTcpServer* server = nullptr;
    Limits limits;
    // Not owned, so a factory given to setTimerFactory has to outlive its use by this server.
    TimerFactory* timers = &QtTimerFactory::instance();
    QHash<QTcpSocket*, Connection> connections;
    QList<Route> routes;
    QList<Script> scripts;
    QList<RecordedRequest> requests;
    FakeDataStore store;

    // Scores the routes with the right number of segments: 2 for each literal segment and 1 for a
    // named method. For GET "/api/topping/search" a route with that exact pattern gets 7 and
    // "/api/topping/:id" gets 5, so the literal one wins. The result points into the routes list
    // and holds until that list changes. Without a match params is left untouched.
    const Route* match(const QString& method, const QString& path,
                       QMap<QString, QString>* params) const
    {
        const QStringList segments = pathSegments(path);
        const Route* best = nullptr;
        int bestScore = -1;
        QMap<QString, QString> bestParams;
        for (const Route& route : routes) {
            if (!methodMatches(route.method, method) || route.segments.size() != segments.size())
                continue;
            QMap<QString, QString> found;
            int score = 0;
            bool ok = true;
            for (int i = 0; i < segments.size() && ok; ++i) {
                const QString& expected = route.segments.at(i);
                if (expected.startsWith(QLatin1Char(':')))
                    found.insert(expected.mid(1), segments.at(i));
                else if (expected == segments.at(i))
                    score += 2;
                else
                    ok = false;
            }
            if (!ok)
                continue;
            if (route.method != QLatin1String("*"))
                score += 1;
            // Later registrations win ties, so a test can override a built-in route.
            if (score >= bestScore) {
                best = &route;
                bestScore = score;
                bestParams = found;
            }
        }
        if (best && params)
            *params = bestParams;
        return best;
    }

    // Uses up at most one script per request. Scripts for a method and path go before global ones,
    // and within each group the oldest goes first.
    std::optional<Failure> takeScript(const RecordedRequest& request)
    {
        auto consume = [this](qsizetype index) {
            // Copied out first, because removing the script from the list destroys it.
            Failure failure = scripts.at(index).failure;
            Script& script = scripts[index];
            if (script.remaining != Always && --script.remaining <= 0)
                scripts.removeAt(index);
            return failure;
        };
        for (qsizetype i = 0; i < scripts.size(); ++i) {
            const Script& script = scripts.at(i);
            if (script.method.isEmpty() || !methodMatches(script.method, request.method))
                continue;
            // A script's path may be the path as requested or the pattern of the matched route, so
            // "/api/topping/:id" covers every id.
            if (script.path == request.path
                || (!request.route.isEmpty() && script.path == request.route))
                return consume(i);
        }
        for (qsizetype i = 0; i < scripts.size(); ++i) {
            if (scripts.at(i).method.isEmpty())
                return consume(i);
        }
        return std::nullopt;
    }
};

FakeBackOffice::FakeBackOffice(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->server = new QTcpServer(this);
    connect(d->server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several pending connections, so they are all taken here.
        while (QTcpSocket* socket = d->server->nextPendingConnection()) {
            d->connections.insert(socket, Connection{});
            restartIdleTimer(socket);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                d->connections.remove(socket);
                // This runs inside the socket's own signal, so the deletion has to wait until
                // control is back in the event loop.
                socket->deleteLater();
            });
        }
    });
    // The built-in routes go in first, so a route added later replaces them or wins a tie.
    registerBackOfficeRoutes(*this);
}

FakeBackOffice::~FakeBackOffice()
{
    close();
}

// Gives the port in use, and a second call returns the same one and ignores its argument. With
// port 0 the system picks a free port. A result of 0 means listening failed.
quint16 FakeBackOffice::listen(quint16 port)
{
    if (d->server->isListening())
        return d->server->serverPort();
    if (!d->server->listen(QHostAddress::LocalHost, port)) {
        qWarning() << "FakeBackOffice: cannot listen on port" << port << d->server->errorString();
        return 0;
    }
    return d->server->serverPort();
}

void FakeBackOffice::close()
{
    d->server->close();
    const auto sockets = d->connections.keys();
    // The entries and signal connections go before abort(), which emits disconnected; that handler
    // would otherwise change the hash and schedule a second deletion.
    d->connections.clear();
    for (QTcpSocket* socket : sockets) {
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
    }
}

void FakeBackOffice::setLimits(const Limits& limits)
{
    d->limits = limits;
}

void FakeBackOffice::setTimerFactory(TimerFactory& timers)
{
    d->timers = &timers;
}

// For requests that cannot be read to their end, where the start of the next one is unknown. The
// buffer is emptied, the flag makes onReadyRead discard what still arrives, and the connection
// closes after the answer.
void FakeBackOffice::refuse(QTcpSocket* socket, int status, const QString& message)
{
    auto it = d->connections.find(socket);
    if (it != d->connections.end()) {
        it->refused = true;
        it->buffer.clear();
    }
    sendRaw(socket, FakeReply::error(status, message), true);
}

void FakeBackOffice::restartIdleTimer(QTcpSocket* socket)
{
    auto it = d->connections.find(socket);
    if (it == d->connections.end())
        return;
    // The guard turns null when the socket is deleted, so a timer that fires late does not touch a
    // dead object.
    QPointer<QTcpSocket> guard(socket);
    it->idle = d->timers->singleShot(d->limits.idleTimeout, [this, guard] {
        if (!guard)
            return;
        auto found = d->connections.find(guard.data());
        // A held-back answer is still to come: that is the server's silence, not the client's.
        if (found == d->connections.end() || found->waiting)
            return;
        guard->disconnectFromHost();
    });
}

bool FakeBackOffice::isListening() const
{
    return d->server->isListening();
}

quint16 FakeBackOffice::port() const
{
    return d->server->isListening() ? d->server->serverPort() : 0;
}

// Call it after listen(): before that the address contains port 0.
QString FakeBackOffice::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeBackOffice::route(const QString& method, const QString& pattern, Handler handler,
                           Auth auth)
{
    const QString upper = method.toUpper();
    // The same method and pattern replaces the handler but keeps its place in the list. Parameter
    // names are part of the pattern, so "/a/:id" and "/a/:key" are two routes, and the one
    // registered later wins.
    for (Route& existing : d->routes) {
        if (existing.method == upper && existing.pattern == pattern) {
            existing.handler = std::move(handler);
            existing.auth = auth;
            return;
        }
    }
    d->routes.append(Route{upper, pattern, pathSegments(pattern), std::move(handler), auth});
}

QList<QPair<QString, QString>> FakeBackOffice::routes() const
{
    QList<QPair<QString, QString>> served;
    for (const Route& route : d->routes)
        served.append({route.method, route.pattern});
    return served;
}

void FakeBackOffice::fail(const Failure& failure, int times)
{
    if (times == 0)
        return;
    // The empty method is what marks a script as global for takeScript.
    d->scripts.append(Script{QString(), QString(), failure, times});
}

void FakeBackOffice::fail(const QString& method, const QString& path, const Failure& failure,
                          int times)
{
    if (times == 0)
        return;
    // An empty method becomes "*" here, since takeScript would otherwise treat the script as
    // global and ignore its path.
    const QString m = method.isEmpty() ? QStringLiteral("*") : method.toUpper();
    d->scripts.append(Script{m, path, failure, times});
}

// Affects requests still to come; an answer that is already held back keeps its timer.
void FakeBackOffice::clearFailures()
{
    d->scripts.clear();
}

QList<RecordedRequest> FakeBackOffice::requests() const
{
    return d->requests;
}

QList<RecordedRequest> FakeBackOffice::requests(const QString& method, const QString& path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : d->requests) {
        // A request that matched no route has an empty pattern and can be found by its path alone.
        if (methodMatches(method, request.method)
            && (request.path == path || (!request.route.isEmpty() && request.route == path)))
            out.append(request);
    }
    return out;
}

RecordedRequest FakeBackOffice::lastRequest() const
{
    return d->requests.isEmpty() ? RecordedRequest{} : d->requests.last();
}

// Counts the requests still kept, so it stops rising once the limit on recorded requests is
// reached.
int FakeBackOffice::requestCount() const
{
    return int(d->requests.size());
}

void FakeBackOffice::clearRequests()
{
    d->requests.clear();
}

FakeDataStore& FakeBackOffice::store()
{
    return d->store;
}

// Concerns the records alone; routes, scripts and recorded requests stay as they are.
void FakeBackOffice::resetData()
{
    d->store.loadFixtures();
}

// Issues a token without a login request, so nothing is added to the recorded requests. The text
// is tried as user name, then e-mail, then id, and the first hit wins.
QString FakeBackOffice::tokenFor(const QString& userNameOrId)
{
    const Json key = userNameOrId.toStdString();
    const Json* user = d->store.find("users", "user_name", key);
    if (!user)
        user = d->store.find("users", "email", key);
    if (!user)
        user = d->store.find("users", "user_id", key);
    if (!user) {
        qWarning() << "FakeBackOffice: no fixture user" << userNameOrId;
        return {};
    }
    return d->store.issueToken(*user);
}

// Parses every complete request in the socket's buffer and answers it in order.
void FakeBackOffice::onReadyRead(QTcpSocket* socket)
{
    auto it = d->connections.find(socket);
    if (it == d->connections.end())
        return;
    if (it->refused) {
        // Read and thrown away, so that it does not pile up in the socket while the connection
        // closes.
        socket->readAll();
        return;
    }
    // The idle timer is not restarted here: a request trickling in a byte at a time must
    // still be all there within the limit.
    it->buffer += socket->readAll();
    processBuffer(socket);
}

// Takes one request per pass and stops when the buffer holds no complete one, an answer is pending
// or the socket is gone. The connection is looked up afresh each time, because handling a request
// can change the hash.
void FakeBackOffice::processBuffer(QTcpSocket* socket)
{
    QPointer<QTcpSocket> guard(socket);
    while (guard) {
        auto it = d->connections.find(socket);
        if (it == d->connections.end() || it->waiting)
            return;
        QByteArray& buffer = it->buffer;
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        // Until the blank line arrives the whole buffer counts as header, so an endless header is
        // refused as soon as it passes the limit.
        if ((headerEnd < 0 ? buffer.size() : headerEnd) > d->limits.maxHeaderBytes) {
            refuse(socket, 431, QStringLiteral("Request header too large"));
            return;
        }
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() < 2) {
            refuse(socket, 400, QStringLiteral("Bad request line"));
            return;
        }
        RecordedRequest request;
        request.method = QString::fromLatin1(requestLine.at(0)).toUpper();
        request.rawPath = requestLine.at(1);
        qint64 contentLength = 0;
        bool lengthSeen = false;
        bool badLength = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                const qint64 length = parseContentLength(value);
                // A repeated length is accepted when it agrees: 5 and 5 pass, 5 and 6 are refused,
                // since the end of the body would be ambiguous.
                badLength = badLength || length < 0 || (lengthSeen && length != contentLength);
                contentLength = length;
                lengthSeen = true;
            }
        }
        if (badLength) {
            refuse(socket, 400, QStringLiteral("Bad Content-Length"));
            return;
        }
        if (contentLength > d->limits.maxBodyBytes) {
            refuse(socket, 413, QStringLiteral("Request body too large"));
            return;
        }
        // Bodies are delimited by Content-Length alone, so a chunked one is refused before its
        // chunks could be read as the next request.
        if (request.header(QStringLiteral("Transfer-Encoding")).contains(QLatin1String("chunked"),
                                                                        Qt::CaseInsensitive)) {
            refuse(socket, 411, QStringLiteral("Length required"));
            return;
        }
        // The 4 is the blank line after the headers: with 100 header bytes and a body of 20, 124
        // bytes must be there before the request is taken.
        const qint64 total = headerEnd + 4 + contentLength;
        if (buffer.size() < total)
            return;
        request.body = buffer.mid(headerEnd + 4, contentLength);
        // Removed before the request is handled, so the next pass starts at the request behind it.
        buffer.remove(0, total);

        const bool closeAfter =
            request.header(QStringLiteral("Connection")).compare(QLatin1String("close"),
                                                                  Qt::CaseInsensitive) == 0;
        handleRequest(socket, std::move(request), closeAfter);
    }
}

void FakeBackOffice::handleRequest(QTcpSocket* socket, RecordedRequest request, bool closeAfter)
{
    // The query is cut off before the path is decoded, so an escaped question mark stays part of
    // the path.
    const int queryStart = request.rawPath.indexOf('?');
    const QByteArray rawPathOnly = queryStart < 0 ? request.rawPath : request.rawPath.left(queryStart);
    request.rawQuery = queryStart < 0 ? QByteArray() : request.rawPath.mid(queryStart + 1);
    request.path = QUrl::fromPercentEncoding(rawPathOnly);
    request.query = decodeBracketedQuery(request.rawQuery, &request.queryItems);
    if (!request.body.isEmpty())
        request.json = tryParseJson(request.body);
    request.parts = parseMultipartBody(request.header(QStringLiteral("Content-Type")).toLatin1(),
                                       request.body);

    const Route* route = d->match(request.method, request.path, &request.pathParams);
    if (route)
        request.route = route->pattern;

    // Recorded before the script and the handler have their turn, so requests that fail are listed
    // too. Those refused in processBuffer do not get this far.
    d->requests.append(request);
    if (d->requests.size() > std::max<qsizetype>(d->limits.maxRecordedRequests, 1))
        d->requests.removeFirst();
    emit requestReceived(request);

    // Needs the route set above, because scripts may name a route pattern instead of a path.
    const std::optional<Failure> failure = d->takeScript(request);
    const int delayMs = failure ? failure->delayMs : 0;
    const bool drop = failure && failure->dropConnection;
    const ReplyTrickle trickle = failure ? ReplyTrickle{failure->trickleIntervalMs, failure->trickleChunkBytes} : ReplyTrickle{};

    FakeReply reply;
    if (drop && !failure->handleBeforeDrop) {
        // nothing to answer
    } else if (failure && failure->reply && !failure->handleBeforeReply) {
        reply = *failure->reply;
    } else if (!route) {
        reply = FakeReply::error(404, QStringLiteral("Not found: %1 %2").arg(request.method, request.path));
    } else if (route->auth == Auth::Bearer && !d->store.userForToken(request.bearerToken())) {
        reply = FakeReply::error(401, QStringLiteral("Invalid token"));
    } else {
        // An exception from a handler, such as a JSON type error, becomes a 500 answer and does
        // not escape into the event loop.
        try {
            reply = route->handler(request, d->store);
        } catch (const std::exception& e) {
            reply = FakeReply::error(500, QStringLiteral("Internal error: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    if (failure && failure->reply && failure->handleBeforeReply)
        reply = *failure->reply;
    // Just an answer built here is reshaped, not a scripted one or one that will be dropped.
    if (failure && failure->reshape && !drop && !failure->reply) {
        // Growing an answer to tens of thousands of rows (and writing it out) takes seconds:
        // done on a worker, as a real back office does it elsewhere, so that the loop the
        // client under test shares with this server keeps turning meanwhile.
        d->connections[socket].waiting = true;
        QPointer<QTcpSocket> guard(socket);
        auto* reshaping = new QFutureWatcher<QByteArray>(this);
        connect(reshaping, &QFutureWatcherBase::finished, this,
                [this, reshaping, guard, reply, delayMs, closeAfter, trickle, method = request.method,
                 path = request.path]() mutable {
                    reshaping->deleteLater();
                    reply.body = reshaping->result();
                    // The client may have hung up while the worker was busy, in which case the
                    // result is thrown away.
                    if (!guard || !d->connections.contains(guard.data()))
                        return;
                    d->connections[guard.data()].waiting = false;
                    answer(guard.data(), method, path, reply, false, closeAfter, delayMs, trickle);
                    // Requests that came in behind it (a held-back answer waits on its own).
                    if (guard && d->connections.contains(guard.data()))
                        processBuffer(guard.data());
                });
        // The worker gets its own copies of the function and the body and touches nothing of the
        // server. A body that is not JSON comes back unchanged.
        reshaping->setFuture(QtConcurrent::run([reshape = failure->reshape, body = reply.body] {
            std::optional<Json> json = tryParseJson(body);
            if (!json)
                return body;
            reshape(*json);
            return jsonToBytes(*json);
        }));
        return;
    }
    answer(socket, request.method, request.path, reply, drop, closeAfter, delayMs, trickle);
}

// Sends the answer (or drops the connection), now or delayMs later; requests behind it on
// the same connection wait for it.
void FakeBackOffice::answer(QTcpSocket* socket, const QString& method, const QString& path, const FakeReply& reply,
                            bool drop, bool closeAfter, int delayMs, ReplyTrickle trickle)
{
    // Needs no waiting flag, since the answer is written before the caller goes on to the next
    // request.
    if (delayMs <= 0) {
        if (drop) {
            socket->abort();
        } else {
            sendRaw(socket, reply, closeAfter, trickle);
            // For a trickled answer this signal comes when sending starts, not after the last
            // chunk.
            emit answerSent(method, path, reply.body.size());
        }
        return;
    }
    Connection& connection = d->connections[socket];
    connection.waiting = true;
    QPointer<QTcpSocket> guard(socket);
    // On the server's timers: a test that gives it its fake clock releases the answer by
    // moving that clock, never racing it. Gone with the connection.
    connection.held = d->timers->singleShot(std::chrono::milliseconds(delayMs), [this, guard, reply, drop, closeAfter,
                                                                                 method, path, trickle] {
        if (!guard || !d->connections.contains(guard.data()))
            return;
        // Cleared before sending, because a trickled answer sets the flag again and must keep it
        // until its last chunk.
        d->connections[guard.data()].waiting = false;
        if (drop) {
            guard->abort();
            return;
        }
        sendRaw(guard.data(), reply, closeAfter, trickle);
        emit answerSent(method, path, reply.body.size());
        if (guard && d->connections.contains(guard.data()))
            processBuffer(guard.data());
    });
}

void FakeBackOffice::sendRaw(QTcpSocket* socket, const FakeReply& reply, bool closeAfter, ReplyTrickle trickle)
{
    // The client can be gone by the time a held-back answer is due, and then there is nothing to
    // write to.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                     + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    // Always the full size, so a client reading a trickled answer knows that more is to come.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    out += "\r\n";
    out += reply.body;
    if (trickle.intervalMs > 0) {
        // Requests behind it on the connection wait until the last chunk is out.
        d->connections[socket].waiting = true;
        sendTrickle(socket, out, closeAfter, trickle);
        return;
    }
    socket->write(out);
    // Unlike abort(), disconnectFromHost() lets the written bytes go out before it closes.
    if (closeAfter)
        socket->disconnectFromHost();
    else
        restartIdleTimer(socket);
}

// Writes one chunk per interval and schedules itself for the rest: 10 bytes in chunks of 4 go out
// as 4, 4 and 2, the first after one interval. Status line and headers are split up too. It uses
// QTimer directly, so a factory set with setTimerFactory has no say in its pace.
void FakeBackOffice::sendTrickle(QTcpSocket* socket, QByteArray rest, bool closeAfter, ReplyTrickle trickle)
{
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(trickle.intervalMs, this, [this, guard, rest = std::move(rest), closeAfter, trickle] {
        if (!guard || !d->connections.contains(guard.data()) || guard->state() != QAbstractSocket::ConnectedState)
            return;
        guard->write(rest.left(trickle.chunkBytes));
        if (rest.size() > trickle.chunkBytes) {
            sendTrickle(guard.data(), rest.mid(trickle.chunkBytes), closeAfter, trickle);
            return;
        }
        // Has to come before processBuffer below, which returns at once while the flag is set.
        d->connections[guard.data()].waiting = false;
        if (closeAfter) {
            guard->disconnectFromHost();
            return;
        }
        restartIdleTimer(guard.data());
        processBuffer(guard.data());
    });
}

}  // namespace brix::testing
