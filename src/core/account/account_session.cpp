/*
 * Builds sessions and their changed copies, numbering lineages from one process-wide counter. Only
 * the constructor and renewed() draw a new number.
 */
#include "core/account/account_session.h"

#include <atomic>

namespace brix {

namespace {

quint64 nextLineage()
{
    // Atomic, so sessions built on different threads still get distinct numbers; the first one is
    // 1.
    static std::atomic<quint64> counter{0};
    return ++counter;
}

}  // namespace

AccountSession::AccountSession(AccountConfig config, QString token, QString refreshToken)
    : config(std::move(config)), token(std::move(token)), refreshToken(std::move(refreshToken)),
      m_lineage(nextLineage())
{
}

AccountSession AccountSession::withConfig(AccountConfig newConfig) const
{
    // Copying instead of constructing carries m_lineage along.
    AccountSession copy = *this;
    copy.config = std::move(newConfig);
    return copy;
}

AccountSession AccountSession::withTokens(QString newToken, QString newRefreshToken) const
{
    AccountSession copy = *this;
    copy.token = std::move(newToken);
    copy.refreshToken = std::move(newRefreshToken);
    return copy;
}

AccountSession AccountSession::renewed() const
{
    AccountSession copy = *this;
    copy.m_lineage = nextLineage();
    return copy;
}

}  // namespace brix
