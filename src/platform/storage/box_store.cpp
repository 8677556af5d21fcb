/*
 * Keeps text values under text keys in a SQLite file with a single table. open() checks the name,
 * builds the path and creates the table when it is missing; after that the operations run their
 * statements on the connection the box owns.
 */
#include "platform/storage/box_store.h"

#include "platform/storage/sqlite_connection.h"
#include "platform/storage/storage_error.h"

#include <QDir>
#include <QRegularExpression>

namespace brix {

namespace {

// The name becomes part of a file name, so it is checked before a path is built: "a/b" and ".."
// throw, and so does an empty name, as the pattern asks for at least one character.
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
    // make_unique cannot reach the private constructor, hence the plain new.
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
    auto& query = m_connection->prepared(QStringLiteral("SELECT value FROM box WHERE key = ?"));
    query.bind(0, key);
    std::optional<QString> value;
    if (query.next("read a box entry"))
        value = query.text(0);
    // After returning a row a SQLite statement stays active, with its read open, until it is
    // reset.
    query.reset();
    return value;
}

bool BoxStore::contains(const QString& key) const { return get(key).has_value(); }

void BoxStore::put(const QString& key, const QString& value)
{
    // A known key keeps its row and only gets the new value.
    auto& query = m_connection->prepared(QStringLiteral(
        "INSERT INTO box (key, value) VALUES (?, ?) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value"));
    query.bind(0, key);
    query.bind(1, value);
    query.run("write a box entry");
}

bool BoxStore::remove(const QString& key)
{
    auto& query = m_connection->prepared(QStringLiteral("DELETE FROM box WHERE key = ?"));
    query.bind(0, key);
    query.run("delete a box entry");
    // Asked right after the delete: the key is unique, so the count is 1 when it was there and 0
    // when not.
    return m_connection->changes() > 0;
}

QStringList BoxStore::keys() const
{
    auto& query = m_connection->prepared(QStringLiteral("SELECT key FROM box ORDER BY key"));
    QStringList result;
    while (query.next("list the box keys"))
        result << query.text(0);
    query.reset();
    return result;
}

void BoxStore::clear()
{
    m_connection->execute(QStringLiteral("DELETE FROM box"), "clear the box");
}

}  // namespace brix
