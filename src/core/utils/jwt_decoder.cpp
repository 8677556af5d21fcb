/*
 * Extracts the payload of a three-part token as a JSON object. The middle part passes through
 * base64, UTF-8 and JSON decoding in turn, and the first step that fails ends the work with
 * nullopt. The header and signature are not examined, so a result says nothing about the token's
 * validity.
 */
#include "core/utils/jwt_decoder.h"

#include <QStringDecoder>

#include <cstdio>

namespace brix {

namespace {

// Accepts either base64 alphabet, with the exact "=" padding or none; nothing when invalid.
std::optional<QByteArray> decodeBase64Url(const QString& part)
{
    QByteArray text = part.toLatin1();
    // Latin-1 cannot hold every character, so a changed round trip reveals text that could not be
    // base64.
    if (QString::fromLatin1(text) != part)
        return std::nullopt;
    qsizetype padding = 0;
    while (text.endsWith('=')) {
        text.chop(1);
        ++padding;
    }
    // Six characters need two "=", so a single one is refused; a multiple of four allows none.
    if (padding != 0 && padding != (4 - text.size() % 4) % 4)
        return std::nullopt;
    for (char& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
        else if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                   || c == '-' || c == '_'))
            return std::nullopt;
    }
    // One leftover character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1)
        return std::nullopt;
    while (text.size() % 4 != 0)
        text.append('=');
    auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

void report(const char* error)
{
    // Only the kind of failure: the token's contents are never printed.
    std::fprintf(stdout, "Error decoding JWT: %s\n", error);
    std::fflush(stdout);
}

}  // namespace

std::optional<Json> JwtDecoder::decodeToken(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    // split() keeps empty parts, so "a.b." counts as three. A wrong count returns without a
    // report.
    if (parts.size() != 3)
        return std::nullopt;

    const auto bytes = decodeBase64Url(parts.at(1));
    if (!bytes) {
        report("FormatException: Invalid base64 payload");
        return std::nullopt;
    }
    // Stateless makes a sequence cut off at the end an error instead of holding it for a later
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing into a QString runs the decoding, which must happen before hasError() is asked.
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError()) {
        report("FormatException: Invalid UTF-8 payload");
        return std::nullopt;
    }
    const auto json = tryParseJson(text.toUtf8());
    if (!json) {
        report("FormatException: Invalid JSON payload");
        return std::nullopt;
    }
    // Valid JSON such as 42 or a list is refused too.
    if (!json->is_object()) {
        report("Payload is not a JSON object");
        return std::nullopt;
    }
    return json;
}

}  // namespace brix
