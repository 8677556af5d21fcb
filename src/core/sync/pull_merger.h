#pragma once

#include "core/offline/offline_document.h"
#include "platform/json/json.h"
#include "platform/time/clock.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace brix {

class DocumentStore;

enum class MergeDecision { accept, skip, conflict };

struct MergeResult {
    MergeDecision decision = MergeDecision::accept;
    std::optional<QString> reason;

    bool operator==(const MergeResult&) const = default;

    static MergeResult accept() { return {}; }
    static MergeResult skip(QString reason) { return {MergeDecision::skip, std::move(reason)}; }
    static MergeResult conflict()
    {
        return {MergeDecision::conflict, QStringLiteral("Local dirty, server newer")};
    }
};

// Decides what a pulled record does to the stored document: insert, update, soft delete,
// skip, or conflict with local changes that are not yet sent.
class PullMerger {
public:
    PullMerger(std::shared_ptr<DocumentStore> documents, const Clock& clock);

    // `record` is the transformed server record. Throws std::invalid_argument for an "id"
    // that is not text, a "deleted" that is not a boolean, an "updatedAt" (or, for a new
    // document, "createdAt") that is not an integer.
    MergeResult mergeRecord(const QString& accountId, const QString& entity, Json record);

    // Reads the stored copies of the documents about to be merged in one go; each is used
    // by the next merge of its id only (a later merge of the same id reads it again). A
    // read that fails leaves each merge to read its own.
    void prefetch(const QString& entity, const QStringList& ids);

private:
    std::optional<OfflineDocument> stored(const QString& entity, const QString& id);

    std::shared_ptr<DocumentStore> m_documents;
    const Clock& m_clock;
    QString m_prefetchedEntity;
    QHash<QString, std::optional<Json>> m_prefetched;
};

}  // namespace brix
