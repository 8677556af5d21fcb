#pragma once

// Internal: one Qt SQL connection to one SQLite file, with cached prepared statements.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

namespace brix::detail {

class SqliteConnection {
public:
    // Opens or creates the file (and its folder) in WAL mode. Throws StorageError, also for
    // a file that is not a database.
    explicit SqliteConnection(const QString& filePath);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    QString filePath() const { return m_filePath; }
    bool isOpen() const { return m_open; }
    void close();

    // A prepared statement for sql, reused across calls; bind and run it with run().
    QSqlQuery& prepared(const QString& sql);
    // Runs a prepared statement; throws StorageError naming what failed.
    void run(QSqlQuery& query, const char* what);
    // Runs a statement without parameters.
    void execute(const QString& sql, const char* what);

    // Removes the file and its WAL side files. Throws StorageError when one stays.
    static void deleteFiles(const QString& filePath);

private:
    void ensureOpen() const;

    QString m_filePath;
    QString m_connectionName;
    bool m_open = false;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};

// Binds values by position; a null text binds as "" since keys and texts are never NULL.
void bindAll(QSqlQuery& query, const QVariantList& values);

}  // namespace brix::detail
