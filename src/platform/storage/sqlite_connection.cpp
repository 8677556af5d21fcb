/*
 * Wraps SQLite's C interface in a connection that owns its handle and a cache of prepared
 * statements keyed by SQL text. A caller asks prepared for a statement, binds values, steps with
 * next or run, reads columns between steps, and resets when it stops early. Failures while
 * opening, preparing, stepping or executing become StorageError with SQLite's message and the file
 * path. Closing drops the cached statements first, then the handle, and later calls to prepared,
 * execute or changes throw.
 */
#include "platform/storage/sqlite_connection.h"

#include "platform/storage/storage_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace brix::detail {

namespace {

// Prepared statements are cheap to keep, but a caller building many shapes of query should
// not grow the cache without bound.
constexpr int kMaxCachedStatements = 128;
// How long a write waits for another connection to the same file before it fails.
constexpr int kBusyTimeoutMs = 5000;
// In pages, not bytes: with 4096-byte pages, 4000 of them make 16,384,000 bytes of log.
constexpr int kWalCheckpointPages = 4000;

QString errorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

}  // namespace

// ---- Statement ----

Statement::Statement(sqlite3* db, sqlite3_stmt* statement, const QString& filePath)
    : m_db(db), m_statement(statement), m_filePath(filePath)
{
}

// The statement owns its sqlite3_stmt but only borrows the connection handle, so it has to be
// destroyed before the connection goes.
Statement::~Statement() { sqlite3_finalize(m_statement); }

// SQLite numbers parameters from 1 and columns from 0; the + 1 in the bind methods lets callers
// count both from 0.
void Statement::bindNull(int index) { sqlite3_bind_null(m_statement, index + 1); }

void Statement::bind(int index, qint64 value) { sqlite3_bind_int64(m_statement, index + 1, value); }

void Statement::bind(int index, double value) { sqlite3_bind_double(m_statement, index + 1, value); }

void Statement::bind(int index, const QString& value)
{
    // This buffer dies on return, which is fine only because bindUtf8 has SQLite copy the bytes
    // (SQLITE_TRANSIENT).
    const QByteArray utf8 = value.toUtf8();
    bindUtf8(index, std::string_view(utf8.constData(), size_t(utf8.size())));
}

void Statement::bindUtf8(int index, std::string_view value)
{
    // A non-null pointer even for "": SQLite binds a null pointer as NULL.
    sqlite3_bind_text64(m_statement, index + 1, value.empty() ? "" : value.data(), value.size(),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::bind(int index, const QVariant& value)
{
    // The integer types share one 64-bit path, so true is stored as 1 and false as 0.
    switch (value.typeId()) {
    case QMetaType::QString: bind(index, value.toString()); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool: bind(index, value.toLongLong()); break;
    case QMetaType::Double: bind(index, value.toDouble()); break;
    default: bindNull(index); break;
    }
}

bool Statement::next(const char* what)
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is taken before the reset, since a later call on the connection may replace it.
    const QString error = errorText(m_db);
    sqlite3_reset(m_statement);
    throw StorageError(QStringLiteral("Cannot %1 (%2): %3").arg(QLatin1String(what), m_filePath, error));
}

void Statement::run(const char* what)
{
    // Rows the statement yields are skipped. The reset afterwards keeps the bindings, so the same
    // values could be run again.
    while (next(what)) {
    }
    reset();
}

void Statement::reset() { sqlite3_reset(m_statement); }

void Statement::restart()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

// The view points into SQLite's memory and holds only until the next step, reset or conversion of
// that column; text makes a lasting copy. NULL and "" both give an empty view, and isNull tells
// them apart.
std::string_view Statement::utf8(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!text)
        return {};
    // The length is asked for after sqlite3_column_text, which may convert the value; only then
    // does it count the UTF-8 bytes.
    return std::string_view(text, size_t(sqlite3_column_bytes(m_statement, column)));
}

QString Statement::text(int column) const
{
    const std::string_view bytes = utf8(column);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

qint64 Statement::integer(int column) const { return sqlite3_column_int64(m_statement, column); }

double Statement::real(int column) const { return sqlite3_column_double(m_statement, column); }

bool Statement::isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

// Ask for the type, or isNull, before reading the column as text: SQLite leaves the type undefined
// after a conversion.
int Statement::type(int column) const { return sqlite3_column_type(m_statement, column); }

// ---- SqliteConnection ----

SqliteConnection::SqliteConnection(const QString& filePath) : m_filePath(filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed;
        // without one, the message comes from the result code alone.
        const QString error = db ? errorText(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw StorageError(QStringLiteral("Cannot open database %1: %2").arg(filePath, error));
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    try {
        // The first statement reads the header: a damaged file fails here.
        execute(QStringLiteral("PRAGMA journal_mode=WAL"), "set the journal mode");
        // In WAL mode this level skips the disk sync at each commit: a power cut may lose the
        // latest commits but does not corrupt the file.
        execute(QStringLiteral("PRAGMA synchronous=NORMAL"), "set the sync mode");
        // Checkpoints every 16 MB of log rather than every 4 MB: a pull commits page after
        // page, and each checkpoint copies the pages written since (index pages again and
        // again) and waits for the disk twice.
        execute(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(kWalCheckpointPages), "set the checkpoint size");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handle is released here.
        close();
        throw;
    }
}

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::close()
{
    if (!m_db)
        return;
    // Finalizes the cached statements first; sqlite3_close_v2 would otherwise keep the connection
    // alive until the last of them was gone.
    m_statements.clear();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteConnection::ensureOpen() const
{
    if (!m_db)
        throw StorageError(QStringLiteral("Database is closed: %1").arg(m_filePath));
}

// The same text gives the same Statement, so asking again restarts a run still in progress. The
// reference holds until the cache is emptied, by close or by a call with new SQL when the cache is
// full.
Statement& SqliteConnection::prepared(const QString& sql)
{
    ensureOpen();
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        Statement& statement = **it;
        statement.restart();
        return statement;
    }
    // The whole cache goes at once: with 128 texts held, a new one clears them all and becomes the
    // only entry.
    if (m_statements.size() >= kMaxCachedStatements)
        m_statements.clear();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for long. Only the first
    // statement in the text is compiled.
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr)
        != SQLITE_OK) {
        const QString error = errorText(m_db);
        sqlite3_finalize(raw);
        throw StorageError(QStringLiteral("Cannot prepare a statement on %1: %2").arg(m_filePath, error));
    }
    auto statement = std::make_shared<Statement>(m_db, raw, m_filePath);
    return *m_statements.insert(sql, std::move(statement)).value();
}

void SqliteConnection::execute(const QString& sql, const char* what)
{
    ensureOpen();
    char* message = nullptr;
    // sqlite3_exec runs every statement in the text, and without a callback their rows are
    // dropped.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString error = message ? QString::fromUtf8(message) : errorText(m_db);
        sqlite3_free(message);
        throw StorageError(QStringLiteral("Cannot %1 (%2): %3").arg(QLatin1String(what), m_filePath, error));
    }
}

int SqliteConnection::changes() const
{
    ensureOpen();
    return sqlite3_changes(m_db);
}

void SqliteConnection::deleteFiles(const QString& filePath)
{
    // For "a.db" these are a.db, a.db-wal, a.db-shm and a.db-journal. Missing ones are skipped,
    // and the first that cannot be removed ends the loop with an exception.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                  QStringLiteral("-journal")}) {
        QFile file(filePath + suffix);
        if (file.exists() && !file.remove())
            throw StorageError(QStringLiteral("Cannot delete database file %1: %2")
                                   .arg(file.fileName(), file.errorString()));
    }
}

void bindAll(Statement& statement, const QVariantList& values)
{
    // Value 0 goes to the first parameter. Parameters beyond the list keep what they had, which is
    // NULL on a statement fresh from prepared.
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values[i]);
}

}  // namespace brix::detail
