#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace brix {

class DocumentDatabase;

// Finds, opens, caches and deletes the offline database files, one per account key:
// "<application support>/offline_dbs/tolva_offline_<account part>.db", where the account
// part is the key with every character outside letters, digits, "_" and "-" replaced by
// "_" (numeric keys stay as they are). A database that older installations kept under the
// documents folder is copied over on first use.
//
// A database is replaced without a moment where neither file holds what must be kept: the
// new file is built as "<file>.rebuilding", renamed to "<file>.replacement" once complete,
// and only then does it take the old file's place. Opening finishes a replacement that a
// kill interrupted and drops a half-built file.
class OfflineDbProvider {
public:
    OfflineDbProvider() = default;
    ~OfflineDbProvider();
    OfflineDbProvider(const OfflineDbProvider&) = delete;
    OfflineDbProvider& operator=(const OfflineDbProvider&) = delete;

    // The cached database of the account, else the file opened (or created) and cached.
    // Throws StorageError when the file cannot be opened.
    std::shared_ptr<DocumentDatabase> openDatabase(const QString& accountId);
    // Closes and forgets the account's database; nothing when none is cached.
    void closeDatabase(const QString& accountId);
    void closeAll();
    // Closes the account's database and deletes its file.
    void deleteDatabase(const QString& accountId);
    // Replaces the account's database by a new one that `fill` writes, closing the account's
    // database first. When `fill` throws the old database stays as it was.
    void replaceDatabase(const QString& accountId,
                         const std::function<void(const std::shared_ptr<DocumentDatabase>&)>& fill);

    // The file's path; creates the folder and copies a legacy file when there is none yet.
    static QString databasePath(const QString& accountId);
    static QString fileNameFor(const QString& accountId);

private:
    static void finishInterruptedReplacement(const QString& path);

    QHash<QString, std::shared_ptr<DocumentDatabase>> m_open;
};

}  // namespace brix
