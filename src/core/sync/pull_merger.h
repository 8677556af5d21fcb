#pragma once

#include "platform/json/json.h"
#include "platform/time/clock.h"

#include <QString>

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
    MergeResult mergeRecord(const QString& accountId, const QString& entity, const Json& record);

private:
    std::shared_ptr<DocumentStore> m_documents;
    const Clock& m_clock;
};

}  // namespace brix
