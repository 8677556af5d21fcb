#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace brix {

// Cancels the requests it was given to. Copies share one state, so a caller keeps a copy
// and hands another to the request; cancel() aborts every request still running with it,
// and a request started with an already cancelled token fails at once.
class CancelToken {
public:
    CancelToken();

    void cancel(const QString& reason = {});
    bool isCancelled() const;
    QString reason() const;

    // Runs `callback` on cancel() (at once when already cancelled). Returns an id for
    // unsubscribe(). Used by the HTTP client.
    int subscribe(std::function<void()> callback) const;
    void unsubscribe(int id) const;

    bool operator==(const CancelToken& other) const { return m_state == other.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace brix
