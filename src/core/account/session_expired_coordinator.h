#pragma once

#include "platform/async/reentrancy_guard.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace brix {

// Receives the HTTP clients' reports that the server rejected an account's session and
// runs the bound sign-out handler, then the bound navigation, one expiry at a time.
//
// HTTP clients hold `notifySessionExpired` as their session-expired callback, for example
//   [](const QString& key) { SessionExpiredCoordinator::instance().notifySessionExpired(key); }
// and never wait for it. A report that arrives while another is handled (same or another
// account) is dropped, not queued; so are reports while nothing is bound.
class SessionExpiredCoordinator {
public:
    using Handler = std::function<QCoro::Task<>(QString accountKey)>;
    using AfterHandled = std::function<void()>;

    // The shared instance used by the application.
    static SessionExpiredCoordinator& instance();

    SessionExpiredCoordinator() = default;
    SessionExpiredCoordinator(const SessionExpiredCoordinator&) = delete;
    SessionExpiredCoordinator& operator=(const SessionExpiredCoordinator&) = delete;

    // Replaces both callbacks. The root application object binds them once it is up.
    void bind(AfterHandled afterHandled, Handler handler);
    void clearBind();
    bool isBound() const { return m_afterHandled && m_handler; }
    bool isBusy() const { return m_busy.isBusy(); }

    // Fire and forget: returns at once, the handling goes on in the event loop.
    void notifySessionExpired(const QString& accountKey);
    // The same handling, awaitable. Never throws: failures end in one debug line.
    QCoro::Task<> handleSessionExpired(QString accountKey);

private:
    Handler m_handler;
    AfterHandled m_afterHandled;
    async::ReentrancyGuard m_busy;
    // Lets a handling that outlives the coordinator know it.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

}  // namespace brix
