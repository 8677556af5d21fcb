/*
 * Stores JSON documents as text rows, by store and key, in one SQLite table, and copies declared
 * fields into extra columns that indexes, filters and sorts can use. A write encodes the document,
 * works out its declared keys and sends both in one statement. A query turns its filter into SQL
 * where it can; otherwise it reads a wider set and tests the records in memory. The map of columns
 * in m_keys has to match the file, so it is loaded at opening, extended with each new key and
 * loaded again when a declaration fails.
 */
#include "platform/storage/document_database.h"

#include "platform/storage/record_filter.h"
#include "platform/storage/record_filter_sql.h"
#include "platform/storage/sqlite_connection.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/storage_logging.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace brix {

namespace {

// 2: declared keys are kept in columns of the records table (k1, k2, ...) written with the
// record, rather than read from its JSON text by expression indexes.
constexpr int kFormatVersion = 2;
// A filter with more alternatives than this is run as one condition: beyond it, reading one
// index range per alternative would not pay.
constexpr size_t kMaxBranches = 16;

const QString kGetSql = QStringLiteral("SELECT value FROM records WHERE store = ? AND key = ?");
// The keys arrive as one JSON array in a single parameter, so the statement text is the same for
// two keys or two hundred. The rows come in no promised order, and a key without a record gives no
// row.
const QString kGetManySql = QStringLiteral(
    "SELECT key, value FROM records WHERE store = ? AND key IN (SELECT value FROM json_each(?))");
// For stores without declared keys; the others have their own putSql, which fills the key columns
// too.
const QString kPutSql = QStringLiteral(
    "INSERT INTO records (store, key, value) VALUES (?, ?, ?) "
    "ON CONFLICT (store, key) DO UPDATE SET value = excluded.value");
const QString kRemoveSql = QStringLiteral("DELETE FROM records WHERE store = ? AND key = ?");
const QString kClearSql = QStringLiteral("DELETE FROM records WHERE store = ?");

Json parseStored(std::string_view text, const QString& store, const QString& key)
{
    // The byte array only borrows the text, which has to stay valid until the parse returns.
    auto parsed = tryParseJson(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    if (!parsed)
        throw StorageError(QStringLiteral("Damaged record \"%1\" in store \"%2\"").arg(key, store));
    return std::move(*parsed);
}

// An indent of -1 puts everything on one line without spaces. The replace handler writes U+FFFD
// for malformed UTF-8, where the default one would throw.
std::string dumpCompact(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A text that dumpCompact writes as it is, between quotes: well-formed UTF-8 with no control
// character, quote or backslash.
bool writtenAsIs(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    // Tests the bound before it reads, so a character cut off at the end of the text is refused
    // and not read past.
    const auto continuation = [&](const unsigned char* at, unsigned char low, unsigned char high) {
        return at < end && *at >= low && *at <= high;
    };
    while (p < end) {
        // Eight plain ASCII characters at a time: no high bit, no control character, no
        // quote, no backslash (the long texts, descriptions and notes, are mostly these).
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            constexpr std::uint64_t ones = 0x0101010101010101ULL;
            constexpr std::uint64_t highs = 0x8080808080808080ULL;
            // Non-zero when some byte of x is below n (n up to 0x80). Such a byte borrows and gets
            // its high bit set: 0x1F - 0x20 gives 0xFF, while 0x20 - 0x20 gives 0. "& ~x" drops
            // bytes that had the high bit before. A borrow can spill into the next byte and flag
            // it wrongly, but only after a real hit, so the yes or no stays right.
            const auto hasLess = [](std::uint64_t x, unsigned char n) { return (x - ones * n) & ~x & highs; };
            // The XOR turns a byte equal to b into 0 and leaves the others non-zero, so the search
            // becomes one for a byte below 1.
            const auto hasByte = [&](std::uint64_t x, unsigned char b) { return hasLess(x ^ (ones * b), 1); };
            // A hit only ends the fast loop. The code below looks at the next character by itself,
            // because a byte with the high bit may belong to well-formed text.
            if ((word & highs) || hasLess(word, 0x20) || hasByte(word, '"') || hasByte(word, '\\'))
                break;
            p += 8;
        }
        if (p >= end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\')
                return false;
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (!continuation(p + 1, 0x80, 0xBF))
                return false;
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // After E0 a second byte below A0 would be an overlong form; after ED one above 9F
            // would make a surrogate: ED A0 80 would be U+D800.
            const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = c == 0xED ? 0x9F : 0xBF;
            if (!continuation(p + 1, low, high) || !continuation(p + 2, 0x80, 0xBF))
                return false;
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // After F0 a second byte below 90 would be overlong; after F4 one above 8F would go
            // past U+10FFFF, the last code point.
            const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
            if (!continuation(p + 1, low, high) || !continuation(p + 2, 0x80, 0xBF) || !continuation(p + 3, 0x80, 0xBF))
                return false;
            p += 4;
        } else {
            // 80 to C1 and F5 to FF cannot start a character: they are continuation bytes, leads
            // of overlong forms, or leads past U+10FFFF.
            return false;
        }
    }
    return true;
}

void appendText(std::string& out, const std::string& text)
{
    if (writtenAsIs(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += dumpCompact(Json(text));
    }
}

// dumpCompact's very text, written without its per-character decoding where a text needs
// no escape (most do); anything else is left to it.
void appendCompact(std::string& out, const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            appendText(out, it.key());
            out += ':';
            appendCompact(out, it.value());
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& item : value) {
            if (!first)
                out += ',';
            first = false;
            appendCompact(out, item);
        }
        out += ']';
        return;
    }
    case Json::value_t::string: appendText(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::null: out += "null"; return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        // Room for any 64-bit number: 18446744073709551615 has 20 digits, and -9223372036854775808
        // has 19 and a sign. So to_chars cannot run out of space, and its error code is not looked
        // at.
        char digits[24];
        char* const end = digits + sizeof digits;
        // Each number is read with its own signedness; 18446744073709551615 taken as signed would
        // be written as -1.
        const auto written = value.is_number_unsigned() ? std::to_chars(digits, end, value.get<std::uint64_t>())
                                                        : std::to_chars(digits, end, value.get<std::int64_t>());
        out.append(digits, written.ptr);
        return;
    }
    // Mainly decimals, whose digits have to come out just as dumpCompact writes them.
    default: out += dumpCompact(value); return;
    }
}

// Makes the text for the value column. A std::exception thrown on the way becomes a StorageError,
// so callers have one error type to handle.
std::string encode(const Json& value)
{
    try {
        std::string out;
        out.reserve(1024);
        appendCompact(out, value);
        return out;
    } catch (const std::exception& e) {
        throw StorageError(QStringLiteral("Value cannot be stored as JSON: %1").arg(QLatin1String(e.what())));
    }
}

void lowerAscii(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

bool isAscii(std::string_view text)
{
    // Where char is signed, a byte such as 0xC3 is negative and would pass as below 0x80 without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// The application's lower-casing (QString::toLower), ASCII without the detour.
void lowerInPlace(std::string& text)
{
    if (isAscii(text)) {
        lowerAscii(text);
        return;
    }
    // Outside ASCII, lower-casing can change the number of bytes, so the result replaces the text
    // instead of being written over it.
    const QByteArray lowered = QString::fromStdString(text).toLower().toUtf8();
    text.assign(lowered.constData(), size_t(lowered.size()));
}

// The lower-cased text form of a JSON value given as JSON text, as lowerCasedText() makes
// it in memory; nothing for JSON null. Throws std::invalid_argument for text that is not
// JSON.
std::optional<std::string> lowerCasedJsonText(std::string_view json)
{
    std::string text;
    // In JSON, quotes at both ends and no backslash mean a string whose characters stand for
    // themselves, so it needs no parse. The size check keeps a lone quote from counting as both
    // ends.
    if (json.size() >= 2 && json.front() == '"' && json.back() == '"'
        && json.find('\\') == std::string_view::npos) {
        text = std::string(json.substr(1, json.size() - 2));  // a text without escapes
    } else {
        // The last argument turns the parser's exceptions off; bad input comes back as a discarded
        // value instead.
        const Json value = Json::parse(json.begin(), json.end(), nullptr, false);
        if (value.is_discarded())
            throw std::invalid_argument("not JSON");
        if (value.is_null())
            return std::nullopt;
        // A string gives its content without the quotes, other values their compact JSON: 12 stays
        // 12, and ["A"] ends up as ["a"] after the lower-casing.
        text = value.is_string() ? value.get<std::string>() : value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    lowerInPlace(text);
    return text;
}

// brix_lower_text(json): lowerCasedJsonText in SQL; NULL for SQL NULL (a missing value) and
// JSON null.
void lowerCasedTextSqlFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its byte count, because sqlite3_value_text may convert the value
    // and the count has to be that of the converted text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const std::string_view json(data ? data : "", size_t(sqlite3_value_bytes(arguments[0])));
    // SQLite calls this from C code, which an exception must not cross; a failure is reported as
    // an SQL error instead.
    try {
        const auto text = lowerCasedJsonText(json);
        // SQLITE_TRANSIENT makes SQLite take its own copy, as the text is gone when this block
        // ends.
        if (!text)
            sqlite3_result_null(context);
        else
            sqlite3_result_text64(context, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } catch (const std::exception&) {
        sqlite3_result_error(context, "brix_lower_text: not JSON", -1);
    }
}

void registerFunctions(detail::SqliteConnection& connection)
{
    // SQLite accepts a function in an index only when it is declared deterministic.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(connection.handle(), detail::lowerCasedTextFunction, 1, flags, nullptr,
                                   &lowerCasedTextSqlFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw StorageError(QStringLiteral("Cannot register the text functions on %1: %2")
                               .arg(connection.filePath(), QString::fromUtf8(sqlite3_errmsg(connection.handle()))));
}

// These names become part of an index name in the SQL, where no parameter can be bound, so a quote
// or a space in them throws.
void checkIndexName(const QString& part)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!valid.match(part).hasMatch())
        throw StorageError(QStringLiteral("Invalid index or store name \"%1\"").arg(part));
}

// A declared key's value as its column holds it.
struct KeyValue {
    // The type says which of the members below holds the value; for Null none does.
    enum class Type { Null, Integer, Real, Text };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    std::string text;
};

// Goes down one object per segment and gives nullptr once a step is missing or is not an object.
// For the path {a, b}, {"a":{"b":1}} gives the 1 and {"a":[1]} gives nullptr. The pointer leads
// into the given value and is good only as long as that is.
const Json* atPath(const Json& value, const std::vector<std::string>& path)
{
    const Json* current = &value;
    for (const std::string& segment : path) {
        if (!current->is_object())
            return nullptr;
        const auto it = current->find(segment);
        if (it == current->end())
            return nullptr;
        current = &*it;
    }
    return current;
}

// What json_extract(value, path) gives for the value at path: worked out here for the
// usual values, asked of SQLite itself for the rest (decimals, escaped texts, lists and
// objects), so that the column holds what the expression would.
KeyValue valueKey(detail::SqliteConnection& c, const Json* value)
{
    KeyValue key;
    // A missing field and a JSON null both become SQL NULL, as json_extract has it.
    if (!value || value->is_null())
        return key;
    switch (value->type()) {
    case Json::value_t::boolean:
        key.type = KeyValue::Type::Integer;
        // SQL has no separate booleans here: json_extract gives 1 and 0.
        key.integer = value->get<bool>() ? 1 : 0;
        return key;
    case Json::value_t::number_integer:
        key.type = KeyValue::Type::Integer;
        key.integer = value->get<std::int64_t>();
        return key;
    case Json::value_t::number_unsigned:
        // Above 9223372036854775807 the number does not fit SQLite's signed integers, so SQLite is
        // asked below what it makes of it.
        if (value->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max())) {
            key.type = KeyValue::Type::Integer;
            key.integer = qint64(value->get<std::uint64_t>());
            return key;
        }
        break;
    case Json::value_t::string:
        // The column has to match the stored text, not the one in memory: malformed UTF-8 is
        // stored with replacement characters. Such a string fails this test and is read back from
        // its encoded form below.
        if (writtenAsIs(value->get_ref<const std::string&>())) {
            key.type = KeyValue::Type::Text;
            key.text = value->get_ref<const std::string&>();
            return key;
        }
        break;
    default: break;
    }
    // atPath has picked the field already, so "$", the whole value, is enough, and one statement
    // serves all fields.
    auto& query = c.prepared(QStringLiteral("SELECT json_extract(?, '$')"));
    query.bindUtf8(0, encode(*value));
    if (query.next("read a key")) {
        switch (query.type(0)) {
        case SQLITE_INTEGER:
            key.type = KeyValue::Type::Integer;
            key.integer = query.integer(0);
            break;
        case SQLITE_FLOAT:
            key.type = KeyValue::Type::Real;
            key.real = query.real(0);
            break;
        case SQLITE_NULL: break;
        // Lists and objects arrive here as well, since json_extract returns them as JSON text.
        default:
            key.type = KeyValue::Type::Text;
            // Copied because SQLite keeps a column's bytes only until the statement is stepped or
            // reset.
            key.text = std::string(query.utf8(0));
            break;
        }
    }
    query.reset();
    return key;
}

// What brix_lower_text(value -> path) gives: "value -> path" is the value's JSON text as
// stored.
KeyValue lowerCasedKey(const Json* value)
{
    KeyValue key;
    if (!value || value->is_null())
        return key;
    std::optional<std::string> text;
    // Such a string would only be put in quotes and stripped of them again, so its content is
    // lowered directly. Other values go through the JSON text that the SQL function would be
    // given.
    if (value->is_string() && writtenAsIs(value->get_ref<const std::string&>())) {
        text = value->get<std::string>();
        lowerInPlace(*text);
    } else {
        text = lowerCasedJsonText(encode(*value));
    }
    if (text) {
        key.type = KeyValue::Type::Text;
        key.text = std::move(*text);
    }
    return key;
}

const QString kValueKind = QStringLiteral("value");
const QString kLowerCasedKind = QStringLiteral("lower");

QString keyColumnName(int slot)
{
    return QStringLiteral("k%1").arg(slot);
}

}  // namespace

// The declared keys of each store and the columns holding them (slot n is column "kn"),
// as the table declared_keys keeps them.
struct DocumentDatabase::DeclaredKeys {
    struct Key {
        IndexKey::Kind kind;
        QString field;
        // The field split at its dots, as atPath takes it: "a.b" becomes {a, b}.
        std::vector<std::string> path;
        int slot;
    };
    struct Store {
        std::vector<Key> keys;
        detail::KeyColumns columns;
        // Its parameters after the first three follow the order of keys, and put() binds them that
        // way.
        QString putSql;
    };
    QHash<QString, Store> stores;
    // Slots are numbered per store: two stores may both use k1, each on its own rows and for a
    // field of its own.
    int columns = 0;  // k1 .. kN are in the records table

    // Changes the map in memory only. The column and the row in declared_keys have to be there
    // already, either read by loadKeys() or just made by addKeyColumns().
    void add(const QString& store, IndexKey::Kind kind, const QString& field, int slot)
    {
        Store& s = stores[store];
        std::vector<std::string> path;
        for (const QString& segment : field.split(QLatin1Char('.')))
            path.push_back(toStd(segment));
        s.keys.push_back({kind, field, std::move(path), slot});
        (kind == IndexKey::Kind::Value ? s.columns.values : s.columns.lowerCased).insert(field, keyColumnName(slot));
        // Built anew from all the store's keys. With slots 1 and 2 the statement names (store,
        // key, value, k1, k2) with five parameters, and on conflict it sets k1 and k2 as well, so
        // that a replaced record does not keep the keys of its old value.
        QString names, places, updates;
        for (const Key& key : s.keys) {
            const QString column = keyColumnName(key.slot);
            names += QStringLiteral(", ") + column;
            places += QStringLiteral(", ?");
            updates += QStringLiteral(", %1 = excluded.%1").arg(column);
        }
        s.putSql = QStringLiteral("INSERT INTO records (store, key, value%1) VALUES (?, ?, ?%2) "
                                  "ON CONFLICT (store, key) DO UPDATE SET value = excluded.value%3")
                       .arg(names, places, updates);
    }
};

// ---- DocumentDatabase ----

DocumentDatabase::DocumentDatabase(const QString& filePath)
    : m_filePath(filePath), m_connection(std::make_unique<detail::SqliteConnection>(filePath))
{
    auto& c = *m_connection;
    // Comes first, because SQLite cannot prepare a statement that names the text function before
    // the function is registered on the connection.
    registerFunctions(c);
    auto& version = c.prepared(QStringLiteral("PRAGMA user_version"));
    const int found = version.next("read the format version") ? int(version.integer(0)) : 0;
    version.reset();
    // A new file has user_version 0 and passes as an older one. The check comes before the tables
    // are created, so a file of a newer format does not gain any.
    if (found > kFormatVersion)
        throw StorageError(QStringLiteral("Database %1 has a newer format (%2)").arg(filePath).arg(found));
    c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS records ("
                             "store TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
                             "PRIMARY KEY (store, key))"),
              "create the records table");
    c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS declared_keys ("
                             "store TEXT NOT NULL, kind TEXT NOT NULL, field TEXT NOT NULL, slot INTEGER NOT NULL, "
                             "PRIMARY KEY (store, kind, field))"),
              "create the declared keys table");
    // Needs both tables, so it follows their creation.
    loadKeys();
    // The number is written last: when a step above throws, the file keeps its old one. Missing
    // key columns are not added here but by declareIndex().
    if (found < kFormatVersion)
        c.execute(QStringLiteral("PRAGMA user_version = %1").arg(kFormatVersion),
                  "write the format version");
}

std::shared_ptr<DocumentDatabase> DocumentDatabase::open(const QString& filePath)
{
    // store() calls shared_from_this(), which works only on an object that a shared_ptr owns.
    return std::shared_ptr<DocumentDatabase>(new DocumentDatabase(filePath));
}

void DocumentDatabase::deleteDatabaseFile(const QString& filePath)
{
    detail::SqliteConnection::deleteFiles(filePath);
}

DocumentDatabase::~DocumentDatabase() = default;

// Builds a whole new map from the file and puts it in place at the end, so a read that throws
// leaves the former map untouched.
void DocumentDatabase::loadKeys()
{
    auto& c = *m_connection;
    auto keys = std::make_unique<DeclaredKeys>();
    auto& columns = c.prepared(QStringLiteral("SELECT name FROM pragma_table_info('records')"));
    // Matches k1 and k12, but not the column named key.
    static const QRegularExpression keyColumn(QStringLiteral("^k([0-9]+)$"));
    while (columns.next("read the columns")) {
        const auto match = keyColumn.match(columns.text(0));
        // The highest number counts, since addKeyColumns() compares slots with it.
        if (match.hasMatch())
            keys->columns = std::max(keys->columns, match.captured(1).toInt());
    }
    columns.reset();
    // Slots are handed out counting up, so this order gives back each store's keys as they were
    // declared.
    auto& declared = c.prepared(QStringLiteral("SELECT store, kind, field, slot FROM declared_keys ORDER BY store, slot"));
    while (declared.next("read the declared keys")) {
        const int slot = int(declared.integer(3));
        if (slot < 1 || slot > keys->columns)
            continue;  // never written so; left to the JSON text
        keys->add(declared.text(0),
                  declared.text(1) == kValueKind ? IndexKey::Kind::Value : IndexKey::Kind::LowerCasedText,
                  declared.text(2), slot);
    }
    declared.reset();
    m_keys = std::move(keys);
}

// The reference leads into m_keys and should not be held across a change: loadKeys() replaces the
// map, and add() may move its entries. A store without declared keys gets a shared empty set.
const detail::KeyColumns& DocumentDatabase::keyColumns(const QString& store) const
{
    static const detail::KeyColumns none;
    const auto it = m_keys->stores.constFind(store);
    return it == m_keys->stores.constEnd() ? none : it->columns;
}

void DocumentDatabase::addKeyColumns(const QString& store, const std::vector<IndexKey>& keys)
{
    auto& c = connection();
    for (const IndexKey& key : keys) {
        // Looked up anew for each key, because add() below changes the map. That way a key listed
        // twice is also skipped the second time.
        const auto& declared = keyColumns(store);
        if ((key.kind == IndexKey::Kind::Value ? declared.values : declared.lowerCased).contains(key.field))
            continue;
        // One past the keys the store has: after two, the next gets slot 3. Column k3 is added
        // only if the table does not reach that far yet; another store may have brought it.
        const int slot = int(m_keys->stores.value(store).keys.size()) + 1;
        const QString column = keyColumnName(slot);
        if (slot > m_keys->columns) {
            // No type: the column holds the very values the JSON expressions give.
            c.execute(QStringLiteral("ALTER TABLE records ADD COLUMN %1").arg(column), "add a key column");
            m_keys->columns = slot;
        }
        auto& insert = c.prepared(QStringLiteral("INSERT INTO declared_keys (store, kind, field, slot) VALUES (?, ?, ?, ?)"));
        insert.bind(0, store);
        insert.bind(1, key.kind == IndexKey::Kind::Value ? kValueKind : kLowerCasedKind);
        insert.bind(2, key.field);
        insert.bind(3, qint64(slot));
        insert.run("declare a key");
        // The records written before: their key from the JSON text, once.
        const detail::KeyColumns fromText;
        // Dereferenced without a check: declareIndex() has put the fields through sqlJsonPath
        // before they get here.
        const QString expression = *(key.kind == IndexKey::Kind::Value ? detail::fieldValueSql(key.field, fromText)
                                                                       : detail::lowerCasedTextSql(key.field, fromText));
        // Kept to this store's rows, because another store may hold a different field in the same
        // column.
        auto& fill = c.prepared(QStringLiteral("UPDATE records SET %1 = %2 WHERE store = ?").arg(column, expression));
        fill.bind(0, store);
        fill.run("fill a key column");
        // The map gains the key only after the statements above have succeeded, so put() never
        // names a column that is not there.
        m_keys->add(store, key.kind, key.field, slot);
    }
}

bool DocumentDatabase::isOpen() const { return m_connection->isOpen(); }

void DocumentDatabase::close()
{
    m_connection->close();
    // Open transactions end with the connection. A commit of one of them after this throws, as its
    // level no longer matches, while a rollback does nothing.
    m_depth = 0;
}

void DocumentDatabase::setDurableCommits(bool on)
{
    // SQLite refuses to change the sync mode while a transaction is open; checking first gives an
    // error that names the file.
    if (m_depth > 0)
        throw StorageError(QStringLiteral("Cannot change commit durability inside a transaction: %1").arg(m_filePath));
    connection().execute(on ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=NORMAL"),
                         "set the sync mode");
}

// Turns use after close() into a StorageError. rollbackTransaction() does not come through here,
// since it must not throw.
detail::SqliteConnection& DocumentDatabase::connection() const
{
    if (!m_connection->isOpen())
        throw StorageError(QStringLiteral("Database is closed: %1").arg(m_filePath));
    return *m_connection;
}

RecordStore DocumentDatabase::store(const QString& name)
{
    // The store shares ownership, so the database object lives at least as long as the stores made
    // from it.
    return RecordStore(shared_from_this(), name);
}

// Bad names, bad fields and an empty key list throw before anything is changed. A StorageError
// during the work itself is only logged: a missing index makes queries slower but does not change
// what they find.
void DocumentDatabase::declareIndex(const QString& store, const QString& name, const std::vector<IndexKey>& keys)
{
    checkIndexName(store);
    checkIndexName(name);
    if (keys.empty())
        throw StorageError(QStringLiteral("Index \"%1\" of store \"%2\" has no keys").arg(name, store));
    for (const IndexKey& key : keys) {
        if (!detail::sqlJsonPath(key.field))
            throw StorageError(QStringLiteral("Invalid index field \"%1\"").arg(key.field));
    }
    // Index names are shared by the whole file, so the store is part of them: index by_date of
    // store notes becomes brix_notes__by_date.
    const QString indexName = QStringLiteral("brix_%1__%2").arg(store, name);
    auto& c = connection();
    try {
        transaction([&] {
            // The keys go into columns first (a file written without them gains them here):
            // the index is on the columns, which the filters name too.
            addKeyColumns(store, keys);
            const detail::KeyColumns& columns = keyColumns(store);
            QStringList expressions;
            // SQLite allows no bound parameters in an index condition, so the store goes in as a
            // literal.
            QString only = QStringLiteral("store = %1").arg(detail::sqlLiteral(store));
            for (const IndexKey& key : keys) {
                const QString expression = *(key.kind == IndexKey::Kind::Value ? detail::fieldValueSql(key.field, columns)
                                                                               : detail::lowerCasedTextSql(key.field, columns));
                expressions << expression;
                // SQLite sees that the filters' "k = ?" implies it.
                if (key.present)
                    only += QStringLiteral(" AND %1 IS NOT NULL").arg(expression);
            }
            // Partial: only the store's own records pay for its index.
            const QString sql = QStringLiteral("CREATE INDEX \"%1\" ON records (%2) WHERE %3")
                                    .arg(indexName, expressions.join(QStringLiteral(", ")), only);
            // SQLite keeps the text an index was created with, so comparing texts tells whether
            // the definition changed. Declaring the same index again costs one lookup; another key
            // list or condition gives another text, and the index is built anew.
            auto& existing = c.prepared(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"));
            existing.bind(0, indexName);
            const std::optional<QString> found =
                existing.next("read the indexes") ? std::optional(existing.text(0)) : std::nullopt;
            // SQLite does not drop an index while a statement is still reading, so the lookup has
            // to be over first.
            existing.reset();
            // Leaves the lambda, not the function, so the enclosing transaction still ends in the
            // usual way.
            if (found == sql)
                return;
            if (found)
                c.execute(QStringLiteral("DROP INDEX \"%1\"").arg(indexName), "drop an index");
            c.execute(sql, "create an index");
        });
    } catch (const StorageError& e) {
        qCWarning(lcStorage) << "DocumentDatabase: index" << indexName << "left out:" << e.message();
        loadKeys();  // as the rollback left them
    }
}

int DocumentDatabase::beginTransaction()
{
    auto& c = connection();
    // SQLite has no BEGIN inside a transaction, so deeper levels are savepoints named by their
    // depth: the first inside level 1 is brix_tx_2.
    const int level = m_depth + 1;
    if (level == 1)
        c.execute(QStringLiteral("BEGIN"), "begin a transaction");
    else
        c.execute(QStringLiteral("SAVEPOINT brix_tx_%1").arg(level), "begin a nested transaction");
    // Raised only after the statement has worked; a begin that fails leaves the depth as it was.
    m_depth = level;
    return level;
}

void DocumentDatabase::commitTransaction(int level)
{
    // Only the innermost level may be committed. COMMIT at level 1 would also end the savepoints
    // still open within it.
    if (level != m_depth)
        throw StorageError(QStringLiteral("Transactions on %1 ended out of order").arg(m_filePath));
    auto& c = connection();
    if (level == 1)
        c.execute(QStringLiteral("COMMIT"), "commit a transaction");
    else
        c.execute(QStringLiteral("RELEASE brix_tx_%1").arg(level), "commit a nested transaction");
    // Reached only on success: after a failed commit the level still counts as open and can be
    // rolled back.
    m_depth = level - 1;
}

void DocumentDatabase::rollbackTransaction(int level) noexcept
{
    if (!m_connection->isOpen()) {
        m_depth = 0;
        return;
    }
    // That level has ended already, so there is nothing to undo.
    if (m_depth < level)
        return;
    try {
        if (level == 1) {
            m_connection->execute(QStringLiteral("ROLLBACK"), "roll back a transaction");
        } else {
            // ROLLBACK TO undoes the changes but leaves the savepoint standing; RELEASE then
            // removes it.
            m_connection->execute(QStringLiteral("ROLLBACK TO brix_tx_%1").arg(level),
                                  "roll back a nested transaction");
            m_connection->execute(QStringLiteral("RELEASE brix_tx_%1").arg(level),
                                  "end a nested transaction");
        }
    } catch (const StorageError& e) {
        qCWarning(lcStorage) << "DocumentDatabase:" << e.message();
    }
    // Lowered even when a statement failed, as ROLLBACK also does when SQLite has already ended
    // the transaction after an error. Taking it from level closes deeper ones too: level 1 at
    // depth 3 gives 0.
    m_depth = level - 1;
}

// ---- RecordStore ----

RecordStore::RecordStore(std::shared_ptr<DocumentDatabase> database, QString name)
    : m_db(std::move(database)), m_name(std::move(name))
{
}

std::optional<Json> RecordStore::get(const QString& key) const
{
    auto& c = m_db->connection();
    auto& query = c.prepared(kGetSql);
    query.bind(0, m_name);
    query.bind(1, key);
    if (!query.next("read a record")) {
        query.reset();
        return std::nullopt;
    }
    std::optional<Json> value;
    try {
        // Parsed while the statement is still on its row, because the bytes belong to SQLite and
        // are gone after the reset. So the reset follows the parse, on the failing path as well.
        value = parseStored(query.utf8(0), m_name, key);
    } catch (...) {
        query.reset();
        throw;
    }
    query.reset();
    return value;
}

std::vector<std::optional<Json>> RecordStore::getMany(const QStringList& keys) const
{
    // One place per key asked for, in that order; a key without a record leaves its place empty.
    std::vector<std::optional<Json>> values(size_t(keys.size()));
    if (keys.isEmpty())
        return values;
    // A key asked for twice is sent once and its record goes to both places: for a, b, a the list
    // is [a, b], and a has the positions 0 and 2.
    QHash<QString, std::vector<size_t>> positions;
    Json keyList = Json::array();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        auto& at = positions[keys[i]];
        if (at.empty())
            keyList.push_back(toStd(keys[i]));
        at.push_back(size_t(i));
    }
    auto& c = m_db->connection();
    auto& query = c.prepared(kGetManySql);
    query.bind(0, m_name);
    query.bindUtf8(1, encode(keyList));
    // Texts are copied first and parsed later, so that a damaged record throws only after the
    // statement has been reset.
    std::vector<std::pair<QString, std::string>> rows;
    while (query.next("read records"))
        rows.emplace_back(query.text(0), std::string(query.utf8(1)));
    query.reset();
    for (const auto& [key, text] : rows) {
        Json value = parseStored(text, m_name, key);
        const auto& at = positions.value(key);
        // Earlier places get copies and the last one takes the value itself: with positions 0 and
        // 2, the first is copied and the second moved.
        for (size_t i = 0; i < at.size(); ++i)
            values[at[i]] = i + 1 < at.size() ? value : std::move(value);
    }
    return values;
}

// Reads and parses the record as get() does, so a damaged one throws instead of counting as
// present.
bool RecordStore::contains(const QString& key) const { return get(key).has_value(); }

void RecordStore::put(const QString& key, const Json& value)
{
    auto& c = m_db->connection();
    // Encoded before a statement is taken, so a value that cannot be stored fails with nothing
    // bound.
    const std::string text = encode(value);
    const auto store = m_db->m_keys->stores.constFind(m_name);
    if (store == m_db->m_keys->stores.constEnd()) {
        auto& query = c.prepared(kPutSql);
        query.bind(0, m_name);
        query.bind(1, key);
        query.bindUtf8(2, text);
        query.run("write a record");
        return;
    }
    // The declared keys, before the write's statement is taken (reading one may prepare
    // another).
    std::vector<KeyValue> keys;
    keys.reserve(store->keys.size());
    for (const auto& declared : store->keys)
        keys.push_back(declared.kind == IndexKey::Kind::Value ? valueKey(c, atPath(value, declared.path))
                                                              : lowerCasedKey(atPath(value, declared.path)));
    auto& query = c.prepared(store->putSql);
    query.bind(0, m_name);
    query.bind(1, key);
    query.bindUtf8(2, text);
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyValue& k = keys[i];
        // Parameters count from 0 and the first three are store, key and value, so the first
        // declared key goes to 3 and the second to 4.
        const int at = int(i) + 3;
        switch (k.type) {
        case KeyValue::Type::Null: query.bindNull(at); break;
        case KeyValue::Type::Integer: query.bind(at, k.integer); break;
        case KeyValue::Type::Real: query.bind(at, k.real); break;
        case KeyValue::Type::Text: query.bindUtf8(at, k.text); break;
        }
    }
    query.run("write a record");
}

// The writes share one commit instead of having one each. Within an open transaction they form a
// savepoint of it.
void RecordStore::putMany(const std::vector<DocumentRecord>& records)
{
    m_db->transaction([&] {
        for (const auto& record : records)
            put(record.key, record.value);
    });
}

bool RecordStore::remove(const QString& key)
{
    auto& c = m_db->connection();
    auto& query = c.prepared(kRemoveSql);
    query.bind(0, m_name);
    query.bind(1, key);
    query.run("delete a record");
    // Has to be asked before another write on the connection replaces the count.
    return c.changes() > 0;
}

int RecordStore::clear()
{
    auto& c = m_db->connection();
    auto& query = c.prepared(kClearSql);
    query.bind(0, m_name);
    query.run("clear a store");
    return c.changes();
}

namespace {

// The WHERE clause of a query on one store: its alternatives (each to be read from its own
// index range), or one condition; with inMemory, a narrowing the filter still runs after.
struct StoreCondition {
    std::vector<detail::SqlFragment> branches;
    bool inMemory = false;
};

// Tries alternatives that can each use an index, then one exact condition, and last a narrowing
// that may let too many records through, which the filter itself then has to test. Without a
// filter the condition is 1, which holds for all rows.
StoreCondition conditionOf(const std::optional<RecordFilter>& filter, const detail::KeyColumns& keys)
{
    StoreCondition condition;
    if (!filter) {
        condition.branches.push_back({QStringLiteral("1"), {}});
        return condition;
    }
    if (auto branches = detail::branchSql(filter->node(), kMaxBranches, keys)) {
        condition.branches = std::move(*branches);
        // No alternatives means no record can match. WHERE still needs a condition, and 0 holds
        // for no row.
        if (condition.branches.empty())
            condition.branches.push_back({QStringLiteral("0"), {}});
        return condition;
    }
    if (auto exact = detail::positiveSql(filter->node(), keys)) {
        condition.branches.push_back(std::move(*exact));
        return condition;
    }
    condition.inMemory = true;
    auto narrowing = detail::narrowingSql(filter->node(), keys);
    // Without a narrowing the whole store is read and tested.
    condition.branches.push_back(narrowing ? std::move(*narrowing) : detail::SqlFragment{QStringLiteral("1"), {}});
    return condition;
}

// "(store = ? AND b1) OR (store = ? AND b2) ...": the store in every alternative, so that
// each one can use an index of the store.
void appendWhere(QString& sql, QVariantList& bindings, const QString& store, const StoreCondition& condition)
{
    for (size_t i = 0; i < condition.branches.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(" OR ");
        sql += QStringLiteral("(store = ? AND %1)").arg(condition.branches[i].sql);
        // Values are matched to the question marks by position, so they are added in the order of
        // the text: the store, then the branch's own.
        bindings << store;
        bindings += condition.branches[i].bindings;
    }
}

}  // namespace

namespace {

struct FindSql {
    QString sql;
    QVariantList bindings;
    bool inMemory = false;  // the filter still runs on what the SQL gives, then the page
};

FindSql findSql(const QString& store, const RecordQuery& q, const detail::KeyColumns& keys)
{
    QStringList sortExpressions;
    // Sort expressions become part of the SQL text, so a field that gives none is refused.
    for (const auto& sort : q.sortOrders) {
        const auto expression = detail::fieldValueSql(sort.field, keys);
        if (!expression)
            throw StorageError(QStringLiteral("Invalid sort field \"%1\"").arg(sort.field));
        sortExpressions << *expression;
    }
    const auto orderBy = [&](const QStringList& columns) {
        QString order;
        for (qsizetype i = 0; i < columns.size(); ++i)
            order += columns[i] + (q.sortOrders[size_t(i)].ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, "));
        // The key comes last in each order: it is unique within a store, so records with equal
        // sort values have a fixed order, and pages of unchanged data neither repeat nor miss one.
        return order + QStringLiteral("key ASC");
    };

    const StoreCondition condition = conditionOf(q.filter, keys);
    const int offset = std::max(0, q.offset);
    const bool limited = q.limit || offset > 0;
    // SQLite has no OFFSET without LIMIT and takes a negative limit as none, so offset 20 alone
    // becomes LIMIT -1 OFFSET 20. A negative limit in the query counts as 0.
    const qint64 limit = q.limit ? std::max(0, *q.limit) : -1;
    FindSql result;
    result.inMemory = condition.inMemory;
    QString& sql = result.sql;
    QVariantList& bindings = result.bindings;
    if (!condition.inMemory && limited && condition.branches.size() > 1) {
        // Each alternative reads its own range, in order, up to what the page needs; the
        // union then drops a record two alternatives found and takes the page. Only keys
        // and sort values go through the sorts and the union: the page's values are read
        // at the end, by key.
        QStringList columns;
        QString selected;
        // The sort values get the names s0, s1 and so on, by which the outer levels can order once
        // the columns of records are out of reach.
        for (qsizetype i = 0; i < sortExpressions.size(); ++i) {
            columns << QStringLiteral("s%1").arg(i);
            selected += QStringLiteral(", %1 AS s%2").arg(sortExpressions[i]).arg(i);
        }
        QStringList parts;
        for (const auto& branch : condition.branches) {
            // SQLite allows no ORDER BY or LIMIT directly on one part of a UNION, hence the SELECT
            // around each.
            parts << QStringLiteral("SELECT * FROM (SELECT key%1 FROM records WHERE store = ? AND %2 "
                                    "ORDER BY %3 LIMIT ?)")
                         .arg(selected, branch.sql, orderBy(sortExpressions));
            bindings << store;
            bindings += branch.bindings;
            // The skipped records and the page may all come from one alternative, so with limit 10
            // and offset 20 each gives up to 30 keys.
            bindings << (limit < 0 ? qint64(-1) : limit + offset);
        }
        QStringList pageOrder;
        for (qsizetype i = 0; i < columns.size(); ++i)
            pageOrder << QStringLiteral("page.%1 %2")
                             .arg(columns[i], q.sortOrders[size_t(i)].ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
        pageOrder << QStringLiteral("page.key ASC");
        // The last ORDER BY repeats the page's order, because a join does not promise to keep it.
        sql = QStringLiteral("SELECT page.key, records.value "
                             "FROM (SELECT * FROM (%1) ORDER BY %2 LIMIT ? OFFSET ?) AS page "
                             "JOIN records ON records.store = ? AND records.key = page.key ORDER BY %3")
                  .arg(parts.join(QStringLiteral(" UNION ")), orderBy(columns), pageOrder.join(QStringLiteral(", ")));
        // Follows the parts' own values: LIMIT, OFFSET, then the store for the join, as they stand
        // in the text.
        bindings << limit << qint64(offset) << store;
    } else {
        sql = QStringLiteral("SELECT key, value FROM records WHERE ");
        appendWhere(sql, bindings, store, condition);
        sql += QStringLiteral(" ORDER BY ") + orderBy(sortExpressions);
        // A limit here would cut off rows before the filter has seen them; with inMemory set,
        // find() takes the page itself.
        if (!condition.inMemory && limited) {
            sql += QStringLiteral(" LIMIT ? OFFSET ?");
            bindings << limit << qint64(offset);
        }
    }
    return result;
}

}  // namespace

QStringList RecordStore::queryPlan(const RecordQuery& q) const
{
    auto& c = m_db->connection();
    const FindSql found = findSql(m_name, q, m_db->keyColumns(m_name));
    // Uses the SQL and the bindings of find(), so the plan is that of the real query.
    auto& query = c.prepared(QStringLiteral("EXPLAIN QUERY PLAN ") + found.sql);
    detail::bindAll(query, found.bindings);
    QStringList steps;
    // Column 3, counted from 0, is the readable description of a step.
    while (query.next("explain a query"))
        steps << query.text(3);
    query.reset();
    return steps;
}

std::vector<DocumentRecord> RecordStore::find(const RecordQuery& q) const
{
    auto& c = m_db->connection();
    const FindSql found = findSql(m_name, q, m_db->keyColumns(m_name));
    const int offset = std::max(0, q.offset);
    auto& query = c.prepared(found.sql);
    detail::bindAll(query, found.bindings);
    std::vector<std::pair<QString, std::string>> rows;
    while (query.next("find records"))
        rows.emplace_back(query.text(0), std::string(query.utf8(1)));
    // Decoded after the statement is done, so that a predicate may use the database.
    query.reset();

    std::vector<DocumentRecord> records;
    records.reserve(rows.size());
    int skipped = 0;
    for (auto& [key, text] : rows) {
        Json value = parseStored(text, m_name, key);
        // The key is moved only now, as parseStored() names it in its error.
        DocumentRecord record{std::move(key), std::move(value)};
        if (found.inMemory) {
            if (!q.filter->test(record))
                continue;
            // Only records that passed the test count here: offset 2 and limit 3 drop the first
            // two matches and keep the third to the fifth.
            if (skipped < offset) {
                ++skipped;
                continue;
            }
            // Checked before the record is added, so a limit of 0 gives an empty result.
            if (q.limit && int(records.size()) >= std::max(0, *q.limit))
                break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::optional<DocumentRecord> RecordStore::findFirst(RecordQuery query) const
{
    // Set on this function's own copy of the query. The offset still applies: with offset 2 the
    // third match is returned.
    query.limit = 1;
    auto found = find(query);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

int RecordStore::count(const std::optional<RecordFilter>& filter) const
{
    const StoreCondition condition = conditionOf(filter, m_db->keyColumns(m_name));
    // SQL could only count the wider set, so the records are read and tested. inMemory is set only
    // when there is a filter, so *filter holds one.
    if (condition.inMemory)
        return int(find(RecordQuery(*filter)).size());
    auto& c = m_db->connection();
    QString sql = QStringLiteral("SELECT COUNT(*) FROM records WHERE ");
    QVariantList bindings;
    // The alternatives are joined by OR in one WHERE, so a record that fits two of them is counted
    // once.
    appendWhere(sql, bindings, m_name, condition);
    auto& query = c.prepared(sql);
    detail::bindAll(query, bindings);
    const int n = query.next("count records") ? int(query.integer(0)) : 0;
    query.reset();
    return n;
}

}  // namespace brix
