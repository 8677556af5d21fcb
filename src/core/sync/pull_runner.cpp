#include "core/sync/pull_runner.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/index_store.h"
#include "core/offline/sync_state_store.h"
#include "core/sync/sync_api.h"
#include "platform/async/off_the_loop.h"
#include "platform/storage/document_database.h"

#include <QDebug>

#include <algorithm>

#include <exception>
#include <stdexcept>

namespace brix {

namespace {

const QString kPullStopped = QStringLiteral("Sync stopped");

}  // namespace

Json PullResult::toJson() const
{
    return Json{{"success", success},
                {"recordCount", recordCount},
                {"mergedCount", mergedCount},
                {"skippedCount", skippedCount},
                {"conflictCount", conflictCount},
                {"errorMessage", errorMessage ? Json(toStd(*errorMessage)) : Json()}};
}

PullRunner::PullRunner(std::shared_ptr<SyncStateStore> cursors, std::shared_ptr<IndexStore> indexes,
                       std::shared_ptr<SyncApi> api, std::shared_ptr<DocumentStore> documents,
                       const Clock& clock)
    : m_cursors(std::move(cursors)),
      m_indexes(std::move(indexes)),
      m_api(std::move(api)),
      m_merger(std::move(documents), clock),
      m_clock(clock)
{
}

QCoro::Task<PullResult> PullRunner::pullEntity(QString accountId, bool skipUpdatedSinceFilter, SyncSpec spec)
{
    if (!spec.supportsPull())
        co_return PullResult::error(QStringLiteral("Entity does not support pull"));
    try {
        auto check = m_api->isOnline();
        const bool online = co_await check;
        if (m_stopped)
            co_return PullResult::error(kPullStopped);
        if (!online)
            co_return PullResult::error(QStringLiteral("Offline"));

        const qint64 cursor = skipUpdatedSinceFilter ? 0 : m_cursors->getLastPulledAt(accountId, spec.entity);
        const qint64 since = cursor > 0 ? cursor - spec.overlapSeconds : 0;
        qint64 newest = cursor;
        int records = 0, merged = 0, skipped = 0, conflicts = 0;

        for (int page = 1;; ++page) {
            auto fetch = m_api->pullUpdatedSince(spec.entity, since, page, spec.pageSize);
            PullPageResponse response = co_await fetch;
            if (m_stopped)
                co_return PullResult::error(kPullStopped);
            if (!response.success)
                co_return PullResult::error(response.errorMessage.value_or(QStringLiteral("Pull failed")));

            // A page is written one slice of at most a page size at a time, each slice in one
            // transaction with its accepted records indexed together: one commit per slice,
            // one write per index entry. A page larger than asked for is still taken whole,
            // a slice at a time, with a turn of the event loop between slices so that the
            // window keeps answering. A failure keeps what came before it, indexed, as
            // writing record by record would, and ends the pull.
            const size_t slice = size_t(std::max(1, spec.pageSize));
            for (size_t first = 0; first < response.records.size(); first += slice) {
                if (first > 0) {
                    auto turn = async::nextTurn();
                    co_await turn;
                    if (m_stopped)
                        co_return PullResult::error(kPullStopped);
                }
                const size_t last = std::min(response.records.size(), first + slice);
                std::exception_ptr failure;
                m_indexes->database()->transaction([&] {
                    // What the indexes read of each accepted record, with its id.
                    std::vector<std::pair<Json, QString>> accepted;
                    accepted.reserve(last - first);
                    try {
                        // The page's records as stored, then their stored copies in one read.
                        std::vector<Json> page;
                        page.reserve(last - first);
                        QStringList ids;
                        try {
                            for (size_t i = first; i < last; ++i) {
                                Json& serverRecord = response.records[i];
                                page.push_back(spec.transform ? spec.transform(std::move(serverRecord))
                                                              : std::move(serverRecord));
                                const auto id = page.back().find("id");
                                if (id != page.back().end() && id->is_string())
                                    ids << toQString(id->get<std::string>());
                            }
                        } catch (...) {
                            // Merged up to the record that failed, as one at a time would.
                            failure = std::current_exception();
                        }
                        m_merger.prefetch(spec.entity, ids);
                        for (Json& record : page) {
                            // Read before the merge, which takes the record over.
                            std::optional<qint64> updatedAt;
                            const auto updated = record.find("updatedAt");
                            if (updated != record.end() && updated->is_number_integer())
                                updatedAt = updated->get<qint64>();
                            std::optional<std::pair<Json, QString>> indexed;
                            const auto id = record.find("id");
                            if (id != record.end() && id->is_string())
                                indexed.emplace(IndexStore::indexedPart(record), toQString(id->get<std::string>()));
                            const MergeResult result = m_merger.mergeRecord(accountId, spec.entity, std::move(record));
                            switch (result.decision) {
                            case MergeDecision::accept: ++merged; break;
                            case MergeDecision::skip: ++skipped; break;
                            case MergeDecision::conflict: ++conflicts; break;
                            }
                            if (updatedAt && *updatedAt > 0 && *updatedAt > newest)
                                newest = *updatedAt;
                            if (result.decision == MergeDecision::accept && indexed)
                                accepted.push_back(std::move(*indexed));
                        }
                    } catch (...) {
                        failure = std::current_exception();
                    }
                    m_merger.prefetch(spec.entity, {});
                    // Records stored before a failing one are committed with the page, so they
                    // are indexed too: a later pull skips them as not newer.
                    try {
                        std::vector<IndexStore::Document> toIndex;
                        toIndex.reserve(accepted.size());
                        for (const auto& [data, id] : accepted)
                            toIndex.push_back({data, spec.entity, id});
                        try {
                            m_indexes->indexDocuments(toIndex);
                        } catch (const std::invalid_argument&) {
                            // A batch with a bad record writes nothing: index up to that record.
                            for (const IndexStore::Document& document : toIndex)
                                m_indexes->indexDocument(document.data, document.entity, document.id);
                        }
                    } catch (...) {
                        if (!failure)
                            failure = std::current_exception();
                    }
                });
                if (failure)
                    std::rethrow_exception(failure);
            }
            records += int(response.records.size());
            if (!response.hasMore || int(response.records.size()) < SyncApi::pageSize)
                break;
        }
        if (newest < 1)
            newest = m_clock.epochSeconds();
        m_cursors->setLastPulledAt(accountId, spec.entity, newest);
        co_return PullResult::ok(records, merged, skipped, conflicts);
    } catch (const std::exception& e) {
        qDebug().noquote() << "PullRunner: pull of" << spec.entity << "failed -" << exceptionText(e);
        co_return PullResult::error(exceptionText(e));
    }
}

}  // namespace brix
