#pragma once

#include <QHash>
#include <QString>

#include <utility>

namespace brix {

// Keeps the synchronisations of one account apart. Taken without waiting: a caller that
// finds the account busy gives up at once. Lives as long as the sync module, so engines
// rebuilt while a run is still going see the account as busy.
class SyncLock {
public:
    // False (and nothing changes) when the account's lock is held.
    bool tryAcquire(const QString& accountId);
    void release(const QString& accountId);
    bool isHeld(const QString& accountId) const { return m_held.value(accountId, false); }

private:
    QHash<QString, bool> m_held;
};

// Releases an account's lock when it goes out of scope.
class SyncLockHold {
public:
    SyncLockHold(SyncLock& lock, QString accountId) : m_lock(lock), m_accountId(std::move(accountId)) {}
    ~SyncLockHold() { releaseNow(); }
    // Releases before the end of the scope (once).
    void releaseNow()
    {
        if (std::exchange(m_held, false))
            m_lock.release(m_accountId);
    }
    SyncLockHold(const SyncLockHold&) = delete;
    SyncLockHold& operator=(const SyncLockHold&) = delete;

private:
    SyncLock& m_lock;
    QString m_accountId;
    bool m_held = true;
};

}  // namespace brix
