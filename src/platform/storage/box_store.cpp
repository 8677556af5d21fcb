#include "platform/storage/box_store.h"

#include "platform/storage/sqlite_connection.h"
#include "platform/storage/storage_error.h"

#include <QDir>
#include <QRegularExpression>

namespace brix {

namespace {

void checkName(const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!valid.match(name).hasMatch())
        throw StorageError(QStringLiteral("Invalid box name \"%1\"").arg(name));
}

}  // namespace

QString BoxStore::filePathFor(const QString& folder, const QString& name)
{
    checkName(name);
    return QDir(folder).filePath(name + QStringLiteral(".box"));
}

std::unique_ptr<BoxStore> BoxStore::open(const QString& folder, const QString& name)
{
    auto connection = std::make_unique<detail::SqliteConnection>(filePathFor(folder, name));
    connection->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS box ("
                                       "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"),
                        "create the box table");
    return std::unique_ptr<BoxStore>(new BoxStore(name, std::move(connection)));
}

void BoxStore::deleteBox(const QString& folder, const QString& name)
{
    detail::SqliteConnection::deleteFiles(filePathFor(folder, name));
}

BoxStore::BoxStore(QString name, std::unique_ptr<detail::SqliteConnection> connection)
    : m_name(std::move(name)), m_connection(std::move(connection))
{
}

BoxStore::~BoxStore() = default;

bool BoxStore::isOpen() const { return m_connection->isOpen(); }

void BoxStore::close() { m_connection->close(); }

std::optional<QString> BoxStore::get(const QString& key) const
{
    QSqlQuery& query = m_connection->prepared(QStringLiteral("SELECT value FROM box WHERE key = ?"));
    detail::bindAll(query, {key});
    m_connection->run(query, "read a box entry");
    std::optional<QString> value;
    if (query.next())
        value = query.value(0).toString();
    query.finish();
    return value;
}

bool BoxStore::contains(const QString& key) const { return get(key).has_value(); }

void BoxStore::put(const QString& key, const QString& value)
{
    QSqlQuery& query = m_connection->prepared(QStringLiteral(
        "INSERT INTO box (key, value) VALUES (?, ?) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    detail::bindAll(query, {key, value});
    m_connection->run(query, "write a box entry");
}

bool BoxStore::remove(const QString& key)
{
    QSqlQuery& query = m_connection->prepared(QStringLiteral("DELETE FROM box WHERE key = ?"));
    detail::bindAll(query, {key});
    m_connection->run(query, "delete a box entry");
    return query.numRowsAffected() > 0;
}

QStringList BoxStore::keys() const
{
    QSqlQuery& query = m_connection->prepared(QStringLiteral("SELECT key FROM box ORDER BY key"));
    m_connection->run(query, "list the box keys");
    QStringList result;
    while (query.next())
        result << query.value(0).toString();
    query.finish();
    return result;
}

void BoxStore::clear()
{
    m_connection->execute(QStringLiteral("DELETE FROM box"), "clear the box");
}

}  // namespace brix
