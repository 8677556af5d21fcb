/*
 * Keeps a cancelled flag, a reason and numbered callbacks in one state shared by the token's
 * copies. The first cancel() runs the callbacks in order of subscription; later calls change
 * nothing, the reason included.
 */
#include "platform/network/cancel_token.h"

#include <map>

namespace brix {

struct CancelToken::State {
    bool cancelled = false;
    QString reason;
    int nextId = 1;
    std::map<int, std::function<void()>> callbacks;
};

CancelToken::CancelToken() : m_state(std::make_shared<State>()) {}

void CancelToken::cancel(const QString& reason)
{
    if (m_state->cancelled)
        return;
    // Set before the callbacks run, so that they see the reason and a subscription made by one of
    // them runs at once.
    m_state->cancelled = true;
    m_state->reason = reason;
    // A callback may unsubscribe others; run from a detached copy.
    auto callbacks = std::move(m_state->callbacks);
    m_state->callbacks.clear();
    for (auto& [id, callback] : callbacks)
        callback();
}

bool CancelToken::isCancelled() const { return m_state->cancelled; }

QString CancelToken::reason() const { return m_state->reason; }

int CancelToken::subscribe(std::function<void()> callback) const
{
    const int id = m_state->nextId++;
    if (m_state->cancelled)
        callback();
    else
        m_state->callbacks.emplace(id, std::move(callback));
    return id;
}

void CancelToken::unsubscribe(int id) const { m_state->callbacks.erase(id); }

}  // namespace brix
