/*
 * Keeps secrets either in a hash in memory or in the system keychain, behind one coroutine
 * interface. createDefault picks between the two once: it awaits a probe read, and the answer
 * decides which store the caller gets for good. Each keychain operation builds a one-shot job,
 * starts it, suspends until its finished signal, then turns the job's error into a value, an empty
 * result or a StorageError.
 */
#include "platform/storage/secure_store.h"

#include "platform/storage/storage_error.h"
#include "platform/storage/storage_logging.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace brix {

namespace {

// Deletion goes through the event loop because the coroutine resumes from the job's own finished
// signal; a plain delete there could destroy the object while it is still emitting.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename JobT>
using JobPtr = std::unique_ptr<JobT, DeleteLater>;

template <typename JobT>
JobPtr<JobT> makeJob(const QString& service, const QString& key)
{
    JobPtr<JobT> job(new JobT(service));
    // The JobPtr owns the job, and its error and text are read after finished, so the job must not
    // delete itself at that point.
    job->setAutoDelete(false);
    // Never fall back to a plain file when no keychain answers.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

StorageError keychainError(const char* operation, const QString& key, const QKeychain::Job& job)
{
    return StorageError(QStringLiteral("SecureStore: %1 of \"%2\" failed: %3")
                            .arg(QLatin1String(operation), key, job.errorString()));
}

const QString kProbeKey = QStringLiteral("brix_keychain_probe");

}  // namespace

// ---- InMemorySecureStore ----

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key)
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<> InMemorySecureStore::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> InMemorySecureStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

// ---- KeychainSecureStore ----

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    // A missing entry is an ordinary answer, kept apart from a stored empty text; any other error
    // throws.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw keychainError("read", key, *job);
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() != QKeychain::NoError)
        throw keychainError("write", key, *job);
}

QCoro::Task<> KeychainSecureStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    // An entry that is already gone counts as removed, as in the in-memory store.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw keychainError("delete", key, *job);
}

QCoro::Task<bool> KeychainSecureStore::probe(QString service, std::chrono::milliseconds timeout)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, kProbeKey);
    job->start();
    const auto finished = co_await qCoro(job.get(), &QKeychain::Job::finished, timeout);
    if (!finished) {
        // The job may still end some day; let it clean up after itself then.
        job->setAutoDelete(true);
        // Gives up ownership without running DeleteLater, so the pending job outlives this
        // coroutine; auto-delete has to be on before this.
        job.release();
        qCDebug(lcStorage) << "SecureStore: keychain probe timed out";
        co_return false;
    }
    const auto error = job->error();
    // EntryNotFound proves that a keychain answered, so the probe key never needs to be written.
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound) {
        qCDebug(lcStorage) << "SecureStore: keychain probe failed:" << job->errorString();
        co_return false;
    }
    co_return true;
}

// ---- factory ----

QCoro::Task<std::shared_ptr<SecureStore>> SecureStore::createDefault(
    QString service, std::chrono::milliseconds probeTimeout)
{
    // The name falls back from the argument to the application name to "brix". Entries are filed
    // under it, so a changed name no longer finds the earlier ones.
    if (service.isEmpty())
        service = QCoreApplication::applicationName();
    if (service.isEmpty())
        service = QStringLiteral("brix");
    if (co_await KeychainSecureStore::probe(service, probeTimeout))
        co_return std::make_shared<KeychainSecureStore>(service);
    qCWarning(lcStorage) << "SecureStore: no keychain service available; secrets are kept in "
                            "memory only and are lost when the application ends";
    co_return std::make_shared<InMemorySecureStore>();
}

}  // namespace brix
