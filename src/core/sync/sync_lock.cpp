/*
 * Holds one busy flag per account id; an id not seen before starts as free.
 */
#include "core/sync/sync_lock.h"

namespace brix {

bool SyncLock::tryAcquire(const QString& accountId)
{
    bool& held = m_held[accountId];
    if (held)
        return false;
    held = true;
    return true;
}

void SyncLock::release(const QString& accountId)
{
    m_held[accountId] = false;
}

}  // namespace brix
