#include "platform/storage/sqlite_connection.h"

#include "platform/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <atomic>

namespace brix::detail {

namespace {

QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("brix_sqlite_%1").arg(++counter);
}

// Prepared statements are cheap to keep, but a caller building many shapes of query should
// not grow the cache without bound.
constexpr int kMaxCachedStatements = 128;

}  // namespace

SqliteConnection::SqliteConnection(const QString& filePath)
    : m_filePath(filePath), m_connectionName(nextConnectionName())
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(filePath);
        if (!db.open()) {
            const QString error = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw StorageError(QStringLiteral("Cannot open database %1: %2").arg(filePath, error));
        }
    }
    m_open = true;
    try {
        // The first statement reads the header: a damaged file fails here.
        execute(QStringLiteral("PRAGMA journal_mode=WAL"), "set the journal mode");
        execute(QStringLiteral("PRAGMA synchronous=NORMAL"), "set the sync mode");
    } catch (...) {
        close();
        throw;
    }
}

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::close()
{
    if (!m_open)
        return;
    m_statements.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

void SqliteConnection::ensureOpen() const
{
    if (!m_open)
        throw StorageError(QStringLiteral("Database is closed: %1").arg(m_filePath));
}

QSqlQuery& SqliteConnection::prepared(const QString& sql)
{
    ensureOpen();
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return **it;
    if (m_statements.size() >= kMaxCachedStatements)
        m_statements.clear();
    auto query = std::make_shared<QSqlQuery>(QSqlDatabase::database(m_connectionName, false));
    query->setForwardOnly(true);
    if (!query->prepare(sql))
        throw StorageError(QStringLiteral("Cannot prepare a statement on %1: %2")
                               .arg(m_filePath, query->lastError().text()));
    return *m_statements.insert(sql, std::move(query)).value();
}

void SqliteConnection::run(QSqlQuery& query, const char* what)
{
    ensureOpen();
    if (!query.exec()) {
        const QString error = query.lastError().text();
        query.finish();
        throw StorageError(QStringLiteral("Cannot %1 (%2): %3")
                               .arg(QLatin1String(what), m_filePath, error));
    }
}

void SqliteConnection::execute(const QString& sql, const char* what)
{
    ensureOpen();
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(sql))
        throw StorageError(QStringLiteral("Cannot %1 (%2): %3")
                               .arg(QLatin1String(what), m_filePath, query.lastError().text()));
}

void SqliteConnection::deleteFiles(const QString& filePath)
{
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                  QStringLiteral("-journal")}) {
        QFile file(filePath + suffix);
        if (file.exists() && !file.remove())
            throw StorageError(QStringLiteral("Cannot delete database file %1: %2")
                                   .arg(file.fileName(), file.errorString()));
    }
}

}  // namespace brix::detail

namespace brix::detail {

void bindAll(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            query.bindValue(i, QStringLiteral(""));
        else
            query.bindValue(i, v);
    }
}

}  // namespace brix::detail
