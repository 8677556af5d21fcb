#pragma once

// Internal: one SQLite connection to one file, with cached prepared statements. Texts go
// to and come from SQLite as UTF-8, without a detour through UTF-16.

#include <QHash>
#include <QString>
#include <QVariantList>

#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace brix::detail {

// One prepared statement. Parameters and columns are numbered from 0.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* statement, const QString& filePath);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindNull(int index);
    void bind(int index, qint64 value);
    void bind(int index, double value);
    // A null QString binds as "" since keys and texts are never NULL.
    void bind(int index, const QString& value);
    // UTF-8 text, copied by SQLite.
    void bindUtf8(int index, std::string_view value);
    // Texts, integers, doubles; anything else binds as NULL.
    void bind(int index, const QVariant& value);

    // Steps once; true while there is a row. Throws StorageError naming what failed, after
    // resetting the statement.
    bool next(const char* what);
    // Steps to the end (a write); then resets.
    void run(const char* what);
    // Ends the current run: the statement lets go of the database until run again.
    void reset();
    // Resets and forgets every binding.
    void restart();

    std::string_view utf8(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    QString m_filePath;
};

class SqliteConnection {
public:
    // Opens or creates the file (and its folder) in WAL mode. Throws StorageError, also for
    // a file that is not a database.
    explicit SqliteConnection(const QString& filePath);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    QString filePath() const { return m_filePath; }
    bool isOpen() const { return m_db != nullptr; }
    void close();

    // A prepared statement for sql, reset and without bindings, reused across calls.
    Statement& prepared(const QString& sql);
    // Runs statements without parameters.
    void execute(const QString& sql, const char* what);
    // Rows changed by the last write.
    int changes() const;

    // The raw handle, for registering functions.
    sqlite3* handle() const { return m_db; }

    // Removes the file and its WAL side files. Throws StorageError when one stays.
    static void deleteFiles(const QString& filePath);

private:
    void ensureOpen() const;

    QString m_filePath;
    sqlite3* m_db = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
};

// Binds values by position; a null text binds as "" since keys and texts are never NULL.
void bindAll(Statement& statement, const QVariantList& values);

}  // namespace brix::detail
