/*
 * Turns JSON values into text and text back into values. tryParseJson first scans the bytes for
 * excess nesting, then runs a recursive parser over them, and when that gives up hands the same
 * bytes to the library from the start. The order matters: the recursive parser has no depth check
 * of its own and relies on the scan. A single cursor, m_p, moves forward through the quick parse;
 * a read method that returns false ends it, and the partly built value is thrown away.
 */
#include "platform/json/json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace brix {

QString jsonToQString(const Json& value)
{
    // Without the replace handler dump() throws on a string that is not valid UTF-8; with it the
    // bad bytes come out as U+FFFD. The -1 asks for one line without indentation, and false leaves
    // non-ASCII characters unescaped.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QByteArray jsonToBytes(const Json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

namespace {

// Whether the lists and objects of the text (valid or not) nest deeper than maxJsonDepth;
// brackets inside strings do not count.
bool nestsTooDeep(const QByteArray& bytes)
{
    int depth = 0;
    bool inString = false;
    // Set by a backslash for just the next character: in "a\"[" the escaped quote does not end the
    // string, so the bracket stays uncounted.
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 256, the 256th bracket open at once still passes and the 257th ends
            // the scan.
            if (++depth > maxJsonDepth)
                return true;
        } else if (c == ']' || c == '}') {
            // An unmatched closer can take this below zero. Both parsers refuse the text there at
            // the latest, so brackets after it are not parsed.
            --depth;
        }
    }
    return false;
}

// A parser for the usual JSON text, which builds the very value the library's parser
// builds, at several times its speed. It gives up (nothing) on anything else: errors, a
// byte-order mark, control characters or invalid UTF-8 in texts, surrogate escapes, numbers
// out of the 64-bit or double range, repeated keys. The library then decides.
class QuickParser {
public:
    QuickParser(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    std::optional<Json> parse()
    {
        Json value;
        skipSpace();
        if (!readValue(value))
            return std::nullopt;
        skipSpace();
        // Only white space may follow the value: for the text 1 2 the cursor stops on the 2 and
        // the parse gives up.
        if (m_p != m_end)
            return std::nullopt;
        return value;
    }

private:
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool literal(const char* word, size_t length)
    {
        // The length is compared first so that memcmp stays inside the input. On a mismatch the
        // cursor does not move.
        if (size_t(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0)
            return false;
        m_p += length;
        return true;
    }

    // Picks the reader from the first character alone. For a text such as tru, out is already
    // overwritten when this returns false, so its content counts only on true.
    bool readValue(Json& out)
    {
        if (m_p >= m_end)
            return false;
        switch (*m_p) {
        case '{': return readObject(out);
        case '[': return readArray(out);
        case '"': {
            std::string text;
            if (!readString(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            out = true;
            return literal("true", 4);
        case 'f':
            out = false;
            return literal("false", 5);
        case 'n':
            out = nullptr;
            return literal("null", 4);
        // A stray bracket or comma also lands here; readNumber refuses it because it finds no
        // digit. That is how [1,] fails after its comma.
        default: return readNumber(out);
        }
    }

    bool readObject(Json& out)
    {
        ++m_p;
        out = Json::object();
        // The ordered object is a vector of pairs. Appending to it keeps the order of the text but
        // looks for no equal key, hence the loop over the earlier members below.
        auto& members = out.get_ref<Json::object_t&>();
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        for (;;) {
            skipSpace();
            // Also reached after a comma, so {"a":1,} fails here on the closing brace.
            if (m_p >= m_end || *m_p != '"')
                return false;
            std::string key;
            if (!readString(key))
                return false;
            for (const auto& member : members) {
                if (member.first == key)
                    return false;  // the library keeps the first place, the last value
            }
            skipSpace();
            if (m_p >= m_end || *m_p != ':')
                return false;
            ++m_p;
            skipSpace();
            Json value;
            if (!readValue(value))
                return false;
            members.emplace_back(std::move(key), std::move(value));
            skipSpace();
            if (m_p >= m_end)
                return false;
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p != '}')
                return false;
            ++m_p;
            return true;
        }
    }

    bool readArray(Json& out)
    {
        ++m_p;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        for (;;) {
            skipSpace();
            // The slot is added first and filled in place. The reference to it holds during
            // readValue, because nested reads grow their own lists and not this one.
            items.emplace_back();
            if (!readValue(items.back()))
                return false;
            skipSpace();
            if (m_p >= m_end)
                return false;
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p != ']')
                return false;
            ++m_p;
            return true;
        }
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Well-formed UTF-8 of one character at p (not past end); its length, or 0.
    static int utf8Length(const unsigned char* p, const unsigned char* end)
    {
        const auto in = [&](int at, unsigned char low, unsigned char high) {
            // The bound is tested before the byte is read, so a character cut off by the end of
            // the input gives 0.
            return p + at < end && p[at] >= low && p[at] <= high;
        };
        const unsigned char c = *p;
        // Of the bytes from 0x80 up, those below 0xC2 are continuation bytes or could only start
        // an overlong form; they fall through to 0.
        if (c >= 0xC2 && c <= 0xDF)
            return in(1, 0x80, 0xBF) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            // After 0xE0 a second byte under 0xA0 would be an overlong form; after 0xED one over
            // 0x9F would encode a surrogate.
            const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = c == 0xED ? 0x9F : 0xBF;
            return in(1, low, high) && in(2, 0x80, 0xBF) ? 3 : 0;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            // After 0xF0 a second byte under 0x90 would be overlong; after 0xF4 one over 0x8F
            // would pass U+10FFFF.
            const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
            return in(1, low, high) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    bool readString(std::string& out)
    {
        ++m_p;  // the opening quote
        // Start of the bytes not yet copied. Plain text is appended in one go at the next escape
        // or at the closing quote: ab\ncd adds ab, then the line feed, then cd.
        const char* run = m_p;
        for (;;) {
            if (m_p >= m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                out.append(run, m_p);
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c < 0x80) {
                if (c == '\\') {
                    out.append(run, m_p);
                    if (!readEscape(out))
                        return false;
                    run = m_p;
                    continue;
                }
                ++m_p;
                continue;
            }
            const int length = utf8Length(reinterpret_cast<const unsigned char*>(m_p),
                                          reinterpret_cast<const unsigned char*>(m_end));
            if (length == 0)
                return false;
            m_p += length;
        }
    }

    bool readEscape(std::string& out)
    {
        ++m_p;  // the backslash
        if (m_p >= m_end)
            return false;
        const char c = *m_p++;
        switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': {
            if (m_end - m_p < 4)
                return false;
            unsigned code = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexDigit(m_p[i]);
                if (digit < 0)
                    return false;
                code = code * 16 + unsigned(digit);
            }
            m_p += 4;
            if (code >= 0xD800 && code <= 0xDFFF)
                return false;  // pairs are left to the library
            if (code < 0x80) {
                out += char(code);
            } else if (code < 0x800) {
                out += char(0xC0 | (code >> 6));
                out += char(0x80 | (code & 0x3F));
            } else {
                out += char(0xE0 | (code >> 12));
                out += char(0x80 | ((code >> 6) & 0x3F));
                out += char(0x80 | (code & 0x3F));
            }
            return true;
        }
        default: return false;
        }
    }

    bool readNumber(Json& out)
    {
        // The JSON grammar is checked by hand before converting, since from_chars alone would also
        // take 01 or 1. as numbers.
        const char* start = m_p;
        const char* p = m_p;
        const bool negative = p < m_end && *p == '-';
        if (negative)
            ++p;
        const auto digits = [&] {
            const char* from = p;
            while (p < m_end && *p >= '0' && *p <= '9')
                ++p;
            return p - from;
        };
        const char* integerStart = p;
        const auto integerDigits = digits();
        // 0 and 0.5 pass, 01 does not.
        if (integerDigits == 0 || (*integerStart == '0' && integerDigits > 1))
            return false;
        bool isFloat = false;
        if (p < m_end && *p == '.') {
            ++p;
            if (digits() == 0)
                return false;
            isFloat = true;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_end && (*p == '+' || *p == '-'))
                ++p;
            if (digits() == 0)
                return false;
            isFloat = true;
        }
        m_p = p;
        // The spelling chooses the stored type: 2.0 and 2e0 become a double, -2 a signed integer
        // and 2 an unsigned one.
        if (isFloat) {
            double value = 0;
            const auto [end, error] = std::from_chars(start, p, value);
            if (error != std::errc() || end != p || !std::isfinite(value))
                return false;
            out = value;
            return true;
        }
        if (negative) {
            std::int64_t value = 0;
            const auto [end, error] = std::from_chars(start, p, value);
            if (error != std::errc() || end != p)
                return false;
            out = value;
            return true;
        }
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(start, p, value);
        // 18446744073709551615 still fits; one more is a range error, and the library then stores
        // the number as a double.
        if (error != std::errc() || end != p)
            return false;
        out = value;
        return true;
    }

    // Both point into the caller's bytes, which must outlive the parser.
    const char* m_p;
    const char* m_end;
};

}  // namespace

std::optional<Json> tryParseJson(const QByteArray& bytes)
{
    if (nestsTooDeep(bytes))
        return std::nullopt;
    if (auto quick = QuickParser(bytes.constBegin(), bytes.constEnd()).parse())
        return quick;
    // No callback, and no exceptions: a syntax error, empty input included, comes back as a
    // discarded value.
    Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<Json> tryParseJson(const QString& text)
{
    return tryParseJson(text.toUtf8());
}

QString jsonString(const Json& object, const char* key, const QString& fallback)
{
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // Strings are taken out above because dump() would put quotes around them. A double 2.0 gives
    // 2.0, and a list or object gives its compact JSON.
    return QString::fromStdString(it->dump());
}

}  // namespace brix
