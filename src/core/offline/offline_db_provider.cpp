#include "core/offline/offline_db_provider.h"

#include "core/utils/safe_name_part.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/document_database.h"
#include "platform/storage/storage_error.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace brix {

namespace {

const QString kFolder = QStringLiteral("offline_dbs");
const QString kRebuilding = QStringLiteral(".rebuilding");
const QString kReplacement = QStringLiteral(".replacement");

// Older installations kept the databases in the documents folder. The copy is best
// effort: without it the account simply starts with an empty database.
void copyLegacyFile(const QString& fileName, const QString& path)
{
    try {
        const QString legacy = QDir(QDir(AppPaths::documents()).filePath(kFolder)).filePath(fileName);
        if (!QFile::exists(legacy))
            return;
        if (!QFile::copy(legacy, path)) {
            qDebug() << "OfflineDbProvider: cannot copy the legacy database" << legacy;
            return;
        }
        // Changes not yet folded into the file itself live in its log.
        const QString legacyLog = legacy + QStringLiteral("-wal");
        if (QFile::exists(legacyLog))
            QFile::copy(legacyLog, path + QStringLiteral("-wal"));
    } catch (const std::exception& e) {
        qDebug() << "OfflineDbProvider: legacy copy skipped:" << e.what();
    }
}

}  // namespace

OfflineDbProvider::~OfflineDbProvider() { closeAll(); }

QString OfflineDbProvider::fileNameFor(const QString& accountId)
{
    // A key of letters, digits, "_" and "-" keeps the name it always had. Any other key is
    // written with each byte outside letters, digits and "-" as "_" and two hex digits,
    // behind "tolva_offline-", which no kept name starts with: two keys never share a file.
    if (safeNamePart(accountId) == accountId)
        return QStringLiteral("tolva_offline_") + accountId + QStringLiteral(".db");
    QString encoded;
    for (const char byte : accountId.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')
            encoded += QLatin1Char(char(c));
        else
            encoded += QStringLiteral("_%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("tolva_offline-") + encoded + QStringLiteral(".db");
}

QString OfflineDbProvider::databasePath(const QString& accountId)
{
    const QString folder = QDir(AppPaths::applicationSupport()).filePath(kFolder);
    QDir().mkpath(folder);
    const QString fileName = fileNameFor(accountId);
    const QString path = QDir(folder).filePath(fileName);
    if (!QFile::exists(path))
        copyLegacyFile(fileName, path);
    return path;
}

void OfflineDbProvider::finishInterruptedReplacement(const QString& path)
{
    // A complete replacement wins over the old file: it holds everything that had to be kept.
    if (QFile::exists(path + kReplacement)) {
        DocumentDatabase::deleteDatabaseFile(path);
        if (!QFile::rename(path + kReplacement, path))
            throw StorageError(QStringLiteral("Cannot move the rebuilt database into place: %1").arg(path));
        qDebug() << "OfflineDbProvider: finished an interrupted replacement of" << path;
    }
    // A half-built file: the old one still holds everything.
    DocumentDatabase::deleteDatabaseFile(path + kRebuilding);
}

std::shared_ptr<DocumentDatabase> OfflineDbProvider::openDatabase(const QString& accountId)
{
    if (auto cached = m_open.value(accountId))
        return cached;
    const QString path = databasePath(accountId);
    finishInterruptedReplacement(path);
    auto database = DocumentDatabase::open(path);
    m_open.insert(accountId, database);
    return database;
}

void OfflineDbProvider::closeDatabase(const QString& accountId)
{
    const auto database = m_open.take(accountId);
    if (database)
        database->close();
}

void OfflineDbProvider::closeAll()
{
    const auto open = std::exchange(m_open, {});
    for (const auto& database : open)
        database->close();
}

void OfflineDbProvider::deleteDatabase(const QString& accountId)
{
    closeDatabase(accountId);
    const QString path = databasePath(accountId);
    DocumentDatabase::deleteDatabaseFile(path + kReplacement);
    DocumentDatabase::deleteDatabaseFile(path + kRebuilding);
    DocumentDatabase::deleteDatabaseFile(path);
}

void OfflineDbProvider::replaceDatabase(const QString& accountId,
                                        const std::function<void(const std::shared_ptr<DocumentDatabase>&)>& fill)
{
    const QString path = databasePath(accountId);
    const QString rebuilding = path + kRebuilding;
    DocumentDatabase::deleteDatabaseFile(rebuilding);
    {
        auto fresh = DocumentDatabase::open(rebuilding);
        try {
            fill(fresh);
        } catch (...) {
            fresh->close();
            DocumentDatabase::deleteDatabaseFile(rebuilding);
            throw;
        }
        fresh->close();
    }
    // Closing the last connection folds the log into the file; a log left over would not
    // travel with the rename.
    if (QFile::exists(rebuilding + QStringLiteral("-wal")))
        throw StorageError(QStringLiteral("The rebuilt database still has a write-ahead log: %1").arg(rebuilding));
    if (!QFile::rename(rebuilding, path + kReplacement))
        throw StorageError(QStringLiteral("Cannot keep the rebuilt database: %1").arg(rebuilding));
    closeDatabase(accountId);
    finishInterruptedReplacement(path);
}

}  // namespace brix
