#pragma once

#include "platform/storage/record_store.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <type_traits>

namespace brix {

// One key of a declared index: the value at a field path (what equals, comparisons and
// sorts look at), or the lower-cased text form of it (what startsWithLowerCased looks at).
// With onlyPresent, records where the key is missing or null are left out of the index:
// they cost no entry to write. A filter that compares the key with a value or a range
// (never true for a missing one) still reads the index; one that does not reads the store.
struct IndexKey {
    enum class Kind { Value, LowerCasedText };
    Kind kind = Kind::Value;
    QString field;
    bool present = false;

    static IndexKey value(const QString& field) { return {Kind::Value, field}; }
    static IndexKey lowerCasedText(const QString& field) { return {Kind::LowerCasedText, field}; }
    IndexKey onlyPresent() const { return {kind, field, true}; }
};

namespace detail {
class SqliteConnection;
struct KeyColumns;
template <typename T> struct TaskResult : std::false_type {};
template <typename T> struct TaskResult<QCoro::Task<T>> : std::true_type { using type = T; };
}  // namespace detail

// One SQLite file (WAL) holding named stores of JSON records keyed by text.
// Everything runs on the calling thread; calls are short local reads and writes.
class DocumentDatabase : public std::enable_shared_from_this<DocumentDatabase> {
public:
    // Opens or creates the file (and its folder). Throws StorageError, also for a file that
    // is not a database of this kind.
    static std::shared_ptr<DocumentDatabase> open(const QString& filePath);
    // Deletes a database file with its side files; a missing file is no error. Close the
    // database first.
    static void deleteDatabaseFile(const QString& filePath);

    ~DocumentDatabase();
    DocumentDatabase(const DocumentDatabase&) = delete;
    DocumentDatabase& operator=(const DocumentDatabase&) = delete;

    QString filePath() const { return m_filePath; }
    bool isOpen() const;
    // Closes the file; an open transaction is rolled back. Later operations throw.
    void close();

    RecordStore store(const QString& name);

    // Keeps an index on the keys (in this order) of the store's records, so that a filter
    // testing them, and a sort by them, reads a range rather than every record. Created
    // when missing (a file written without it gains it here) and rebuilt when declared with
    // other keys; any filter works without it too. store and name hold only letters, digits
    // and "_" (StorageError otherwise). An index that cannot be built (a damaged record) is
    // left out with a warning: queries then read every record, as they would without it.
    // Each key is kept in a column of its own, worked out when a record is written (not
    // read from its JSON text by SQLite); a file written without the column gains it here,
    // filled once. A key stays kept once declared. Another connection to the same file
    // learns of keys declared here when it opens.
    void declareIndex(const QString& store, const QString& name, const std::vector<IndexKey>& keys);

    // Runs body inside a transaction: committed when body returns, rolled back when it throws
    // (the exception then goes on to the caller). body may be a plain function or a coroutine
    // returning QCoro::Task<T>; for a coroutine, transaction() gives a QCoro::Task<T> to await.
    // Transactions nest (an inner one rolls back on its own). A transaction spans everything
    // done on this database until it ends, so a coroutine transaction should wait on nothing
    // but this database.
    template <typename F>
    auto transaction(F body);

    bool inTransaction() const { return m_depth > 0; }

    // Off (the default): a committed change survives a crash of the application. On: a
    // commit also waits until the disk itself has it, so it survives a power cut; much
    // slower, for the few writes that must never be lost. Throws StorageError inside a
    // transaction.
    void setDurableCommits(bool on);

private:
    friend class RecordStore;

    struct DeclaredKeys;

    explicit DocumentDatabase(const QString& filePath);
    detail::SqliteConnection& connection() const;
    // Reads the declared keys and their columns from the file.
    void loadKeys();
    // The columns of the store's declared keys.
    const detail::KeyColumns& keyColumns(const QString& store) const;
    // Gives each key of the store a column of its own, filled from the records there.
    void addKeyColumns(const QString& store, const std::vector<IndexKey>& keys);

    int beginTransaction();
    void commitTransaction(int level);
    void rollbackTransaction(int level) noexcept;

    template <typename T, typename F>
    static QCoro::Task<T> runTransactionTask(std::shared_ptr<DocumentDatabase> self, F body);

    QString m_filePath;
    std::unique_ptr<detail::SqliteConnection> m_connection;
    std::unique_ptr<DeclaredKeys> m_keys;
    int m_depth = 0;
};

template <typename F>
auto DocumentDatabase::transaction(F body)
{
    using R = std::invoke_result_t<F&>;
    if constexpr (detail::TaskResult<R>::value) {
        return runTransactionTask<typename detail::TaskResult<R>::type>(shared_from_this(),
                                                                         std::move(body));
    } else {
        const int level = beginTransaction();
        try {
            if constexpr (std::is_void_v<R>) {
                body();
                commitTransaction(level);
            } else {
                R result = body();
                commitTransaction(level);
                return result;
            }
        } catch (...) {
            rollbackTransaction(level);
            throw;
        }
    }
}

template <typename T, typename F>
QCoro::Task<T> DocumentDatabase::runTransactionTask(std::shared_ptr<DocumentDatabase> self, F body)
{
    const int level = self->beginTransaction();
    try {
        if constexpr (std::is_void_v<T>) {
            co_await body();
            self->commitTransaction(level);
        } else {
            T result = co_await body();
            self->commitTransaction(level);
            co_return result;
        }
    } catch (...) {
        self->rollbackTransaction(level);
        throw;
    }
}

}  // namespace brix
