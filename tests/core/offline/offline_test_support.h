/*
 * Shared set-up for the offline tests: temporary folders, a database on disk with a clock the test
 * moves by hand, and builders for valid records. A test creates a fixture on its stack, builds
 * records with times relative to that clock, and changes the fields it cares about. Cleanup
 * follows from member order and destructors.
 */
#pragma once

#include "core/offline/offline_document.h"
#include "core/offline/outbox_event.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/document_database.h"
#include "platform/storage/storage_error.h"
#include "platform/time/fake_clock.h"

#include <QTemporaryDir>

#include <memory>

namespace brix::testing {

// Application folders under a temporary root for the life of the object.
struct TemporaryAppPaths {
    // Created before the constructor body reads its path and removed after the destructor body has
    // run, so the override is cleared while the folder still exists.
    QTemporaryDir root;
    TemporaryAppPaths() { AppPaths::setOverrideRoot(root.path()); }
    ~TemporaryAppPaths() { AppPaths::clearOverrideRoot(); }
    TemporaryAppPaths(const TemporaryAppPaths&) = delete;
    TemporaryAppPaths& operator=(const TemporaryAppPaths&) = delete;
};

// A fresh database file and a clock at 2024-01-01T00:00:00Z (epoch second 1704067200).
struct DatabaseFixture {
    static constexpr qint64 start = 1704067200;
    // Must stay above db: members are initialised in order and db opens a file inside this folder.
    // On destruction db lets go of its handle first.
    QTemporaryDir dir;
    FakeClock clock;
    std::shared_ptr<DocumentDatabase> db = DocumentDatabase::open(dir.filePath(QStringLiteral("offline.db")));

    qint64 now() const { return clock.epochSeconds(); }
    void advanceSeconds(int seconds) { clock.advance(std::chrono::seconds(seconds)); }
};

inline OfflineDocument makeDocument(const QString& entity, const QString& id, Json data = Json::object(),
                                    qint64 updatedAt = DatabaseFixture::start)
{
    OfflineDocument document;
    document.id = id;
    document.entity = entity;
    document.data = std::move(data);
    document.meta = {QStringLiteral("42"), updatedAt, updatedAt, false};
    document.sync.state = SyncState::synced;
    return document;
}

// One time fills createdAt, updatedAt and nextRetryAt, so passing now() - 10 gives an event ten
// seconds old and due. The idempotency key contains the id, so events with different ids do not
// share a key unless a test overwrites it.
inline OutboxEvent makeEvent(const QString& id, qint64 nextRetryAt = DatabaseFixture::start,
                             const QString& accountId = QStringLiteral("42"),
                             OutboxStatus status = OutboxStatus::pending)
{
    OutboxEvent event;
    event.id = id;
    event.accountId = accountId;
    event.entity = QStringLiteral("invoice");
    event.entityId = id;
    event.op = OutboxOp::create;
    event.payload = Json{{"location_id", 12}, {"total", 45000}};
    event.createdAt = nextRetryAt;
    event.updatedAt = nextRetryAt;
    event.status = status;
    event.nextRetryAt = nextRetryAt;
    event.idempotencyKey = QStringLiteral("invoice|create|") + id;
    return event;
}

}  // namespace brix::testing
