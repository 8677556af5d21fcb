/*
 * Builds the URL of a request: joins base and path, flattens the JSON parameters into name=value
 * pairs and adds them after a query the path may already have. Percent-encoding of the pairs
 * happens only in appendPair, so flatten hands raw names with literal brackets down its recursion.
 */
#include "platform/network/http_request_options.h"

namespace brix {

namespace {

QByteArray scalarText(const Json& value)
{
    if (value.is_null())
        return {};
    // dump() would put quotes around a string, so its text is taken directly.
    if (value.is_string())
        return QByteArray::fromStdString(value.get<std::string>());
    return QByteArray::fromStdString(value.dump());
}

void appendPair(QByteArray& out, const QByteArray& name, const QByteArray& value)
{
    // Each pair writes at least '=', so a non-empty out means that a pair came before.
    if (!out.isEmpty())
        out += '&';
    out += QUrl::toPercentEncoding(QString::fromUtf8(name));
    out += '=';
    out += QUrl::toPercentEncoding(QString::fromUtf8(value));
}

void flatten(QByteArray& out, const QByteArray& name, const Json& value)
{
    if (value.is_object()) {
        for (const auto& [key, item] : value.items())
            flatten(out, name + '[' + QByteArray::fromStdString(key) + ']', item);
    } else if (value.is_array()) {
        int index = 0;
        for (const auto& item : value) {
            // The index counts scalar items too, though only nested ones show it: a = [1, {b: 2}]
            // gives a=1&a[1][b]=2 before encoding. An empty array or object writes nothing.
            if (item.is_object() || item.is_array())
                flatten(out, name + '[' + QByteArray::number(index) + ']', item);
            else
                appendPair(out, name, scalarText(item));
            ++index;
        }
    } else {
        appendPair(out, name, scalarText(value));
    }
}

}  // namespace

QByteArray httpMethodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Patch: return "PATCH";
    case HttpMethod::Delete: return "DELETE";
    }
    return "GET";
}

QByteArray encodeQueryParameters(const Json& parameters)
{
    QByteArray out;
    if (!parameters.is_object())
        return out;
    for (const auto& [key, value] : parameters.items())
        flatten(out, QByteArray::fromStdString(key), value);
    return out;
}

QUrl HttpRequestOptions::url() const
{
    QString text;
    const QUrl asGiven(path);
    if (!asGiven.isRelative() && !asGiven.scheme().isEmpty()) {
        text = path;
    } else {
        QString base = baseUrl;
        // With the trailing slashes gone, "base/" and "/v1" join as "base/v1", with a single
        // slash.
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        if (path.isEmpty())
            text = base;
        else if (path.startsWith(QLatin1Char('/')))
            text = base + path;
        else
            text = base + QLatin1Char('/') + path;
    }
    QUrl url(text);
    const QByteArray extra = encodeQueryParameters(queryParameters);
    if (!extra.isEmpty()) {
        const QString existing = url.query(QUrl::FullyEncoded);
        const QString query = existing.isEmpty()
                                  ? QString::fromLatin1(extra)
                                  : existing + QLatin1Char('&') + QString::fromLatin1(extra);
        // Both parts are percent-encoded already and StrictMode reads them as such; DecodedMode
        // would turn %20 into %2520.
        url.setQuery(query, QUrl::StrictMode);
    }
    return url;
}

}  // namespace brix
