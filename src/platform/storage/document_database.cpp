#include "platform/storage/document_database.h"

#include "platform/storage/record_filter_sql.h"
#include "platform/storage/sqlite_connection.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/storage_logging.h"

#include <QSqlQuery>

namespace brix {

namespace {

constexpr int kFormatVersion = 1;

const QString kGetSql = QStringLiteral("SELECT value FROM records WHERE store = ? AND key = ?");
const QString kPutSql = QStringLiteral(
    "INSERT INTO records (store, key, value) VALUES (?, ?, ?) "
    "ON CONFLICT (store, key) DO UPDATE SET value = excluded.value");
const QString kRemoveSql = QStringLiteral("DELETE FROM records WHERE store = ? AND key = ?");
const QString kClearSql = QStringLiteral("DELETE FROM records WHERE store = ?");

Json parseStored(const QString& text, const QString& store, const QString& key)
{
    auto parsed = tryParseJson(text);
    if (!parsed)
        throw StorageError(QStringLiteral("Damaged record \"%1\" in store \"%2\"").arg(key, store));
    return std::move(*parsed);
}

QString encode(const Json& value)
{
    try {
        return jsonToQString(value);
    } catch (const std::exception& e) {
        throw StorageError(QStringLiteral("Value cannot be stored as JSON: %1").arg(QLatin1String(e.what())));
    }
}

}  // namespace

// ---- DocumentDatabase ----

DocumentDatabase::DocumentDatabase(const QString& filePath)
    : m_filePath(filePath), m_connection(std::make_unique<detail::SqliteConnection>(filePath))
{
    auto& c = *m_connection;
    QSqlQuery& version = c.prepared(QStringLiteral("PRAGMA user_version"));
    c.run(version, "read the format version");
    const int found = version.next() ? version.value(0).toInt() : 0;
    version.finish();
    if (found > kFormatVersion)
        throw StorageError(QStringLiteral("Database %1 has a newer format (%2)").arg(filePath).arg(found));
    c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS records ("
                             "store TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
                             "PRIMARY KEY (store, key))"),
              "create the records table");
    if (found < kFormatVersion)
        c.execute(QStringLiteral("PRAGMA user_version = %1").arg(kFormatVersion),
                  "write the format version");
}

std::shared_ptr<DocumentDatabase> DocumentDatabase::open(const QString& filePath)
{
    return std::shared_ptr<DocumentDatabase>(new DocumentDatabase(filePath));
}

void DocumentDatabase::deleteDatabaseFile(const QString& filePath)
{
    detail::SqliteConnection::deleteFiles(filePath);
}

DocumentDatabase::~DocumentDatabase() = default;

bool DocumentDatabase::isOpen() const { return m_connection->isOpen(); }

void DocumentDatabase::close()
{
    m_connection->close();
    m_depth = 0;
}

void DocumentDatabase::setDurableCommits(bool on)
{
    if (m_depth > 0)
        throw StorageError(QStringLiteral("Cannot change commit durability inside a transaction: %1").arg(m_filePath));
    connection().execute(on ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=NORMAL"),
                         "set the sync mode");
}

detail::SqliteConnection& DocumentDatabase::connection() const
{
    if (!m_connection->isOpen())
        throw StorageError(QStringLiteral("Database is closed: %1").arg(m_filePath));
    return *m_connection;
}

RecordStore DocumentDatabase::store(const QString& name)
{
    return RecordStore(shared_from_this(), name);
}

int DocumentDatabase::beginTransaction()
{
    auto& c = connection();
    const int level = m_depth + 1;
    if (level == 1)
        c.execute(QStringLiteral("BEGIN"), "begin a transaction");
    else
        c.execute(QStringLiteral("SAVEPOINT brix_tx_%1").arg(level), "begin a nested transaction");
    m_depth = level;
    return level;
}

void DocumentDatabase::commitTransaction(int level)
{
    if (level != m_depth)
        throw StorageError(QStringLiteral("Transactions on %1 ended out of order").arg(m_filePath));
    auto& c = connection();
    if (level == 1)
        c.execute(QStringLiteral("COMMIT"), "commit a transaction");
    else
        c.execute(QStringLiteral("RELEASE brix_tx_%1").arg(level), "commit a nested transaction");
    m_depth = level - 1;
}

void DocumentDatabase::rollbackTransaction(int level) noexcept
{
    if (!m_connection->isOpen()) {
        m_depth = 0;
        return;
    }
    if (m_depth < level)
        return;
    try {
        if (level == 1) {
            m_connection->execute(QStringLiteral("ROLLBACK"), "roll back a transaction");
        } else {
            m_connection->execute(QStringLiteral("ROLLBACK TO brix_tx_%1").arg(level),
                                  "roll back a nested transaction");
            m_connection->execute(QStringLiteral("RELEASE brix_tx_%1").arg(level),
                                  "end a nested transaction");
        }
    } catch (const StorageError& e) {
        qCWarning(lcStorage) << "DocumentDatabase:" << e.message();
    }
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
    QSqlQuery& query = c.prepared(kGetSql);
    detail::bindAll(query, {m_name, key});
    c.run(query, "read a record");
    if (!query.next()) {
        query.finish();
        return std::nullopt;
    }
    const QString text = query.value(0).toString();
    query.finish();
    return parseStored(text, m_name, key);
}

bool RecordStore::contains(const QString& key) const { return get(key).has_value(); }

void RecordStore::put(const QString& key, const Json& value)
{
    auto& c = m_db->connection();
    const QString text = encode(value);
    QSqlQuery& query = c.prepared(kPutSql);
    detail::bindAll(query, {m_name, key, text});
    c.run(query, "write a record");
}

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
    QSqlQuery& query = c.prepared(kRemoveSql);
    detail::bindAll(query, {m_name, key});
    c.run(query, "delete a record");
    return query.numRowsAffected() > 0;
}

int RecordStore::clear()
{
    auto& c = m_db->connection();
    QSqlQuery& query = c.prepared(kClearSql);
    detail::bindAll(query, {m_name});
    c.run(query, "clear a store");
    return query.numRowsAffected();
}

std::vector<DocumentRecord> RecordStore::find(const RecordQuery& q) const
{
    auto& c = m_db->connection();
    QString sql = QStringLiteral("SELECT key, value FROM records WHERE store = ?");
    QVariantList bindings{m_name};
    bool filterInMemory = false;
    if (q.filter) {
        auto fragment = detail::exactSql(q.filter->node());
        if (!fragment) {
            filterInMemory = true;
            fragment = detail::narrowingSql(q.filter->node());
        }
        if (fragment) {
            sql += QStringLiteral(" AND ") + fragment->sql;
            bindings += fragment->bindings;
        }
    }
    sql += QStringLiteral(" ORDER BY ");
    for (const auto& sort : q.sortOrders) {
        const auto path = detail::sqlJsonPath(sort.field);
        if (!path)
            throw StorageError(QStringLiteral("Invalid sort field \"%1\"").arg(sort.field));
        sql += sort.ascending ? QStringLiteral("json_extract(value, ?) ASC, ")
                              : QStringLiteral("json_extract(value, ?) DESC, ");
        bindings << *path;
    }
    sql += QStringLiteral("key ASC");
    const int offset = std::max(0, q.offset);
    if (!filterInMemory && (q.limit || offset > 0)) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        bindings << (q.limit ? std::max(0, *q.limit) : -1) << offset;
    }

    QSqlQuery& query = c.prepared(sql);
    detail::bindAll(query, bindings);
    c.run(query, "find records");
    std::vector<std::pair<QString, QString>> rows;
    while (query.next())
        rows.emplace_back(query.value(0).toString(), query.value(1).toString());
    // Decoded after the statement is done, so that a predicate may use the database.
    query.finish();

    std::vector<DocumentRecord> records;
    records.reserve(rows.size());
    int skipped = 0;
    for (auto& [key, text] : rows) {
        Json value = parseStored(text, m_name, key);
        DocumentRecord record{std::move(key), std::move(value)};
        if (filterInMemory) {
            if (!q.filter->test(record))
                continue;
            if (skipped < offset) {
                ++skipped;
                continue;
            }
            if (q.limit && int(records.size()) >= std::max(0, *q.limit))
                break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

std::optional<DocumentRecord> RecordStore::findFirst(RecordQuery query) const
{
    query.limit = 1;
    auto found = find(query);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

int RecordStore::count(const std::optional<RecordFilter>& filter) const
{
    if (filter && !detail::exactSql(filter->node()))
        return int(find(RecordQuery(*filter)).size());
    auto& c = m_db->connection();
    QString sql = QStringLiteral("SELECT COUNT(*) FROM records WHERE store = ?");
    QVariantList bindings{m_name};
    if (filter) {
        const auto fragment = detail::exactSql(filter->node());
        sql += QStringLiteral(" AND ") + fragment->sql;
        bindings += fragment->bindings;
    }
    QSqlQuery& query = c.prepared(sql);
    detail::bindAll(query, bindings);
    c.run(query, "count records");
    const int n = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return n;
}

}  // namespace brix
