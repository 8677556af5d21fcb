#include "core/account/session_expired_coordinator.h"

#include "core/exceptions/app_exception.h"
#include "platform/async/detach.h"

#include <QDebug>

namespace brix {

SessionExpiredCoordinator& SessionExpiredCoordinator::instance()
{
    static SessionExpiredCoordinator coordinator;
    return coordinator;
}

void SessionExpiredCoordinator::bind(AfterHandled afterHandled, Handler handler)
{
    m_afterHandled = std::move(afterHandled);
    m_handler = std::move(handler);
}

void SessionExpiredCoordinator::clearBind()
{
    m_afterHandled = nullptr;
    m_handler = nullptr;
}

void SessionExpiredCoordinator::notifySessionExpired(const QString& accountKey)
{
    async::detach(handleSessionExpired(accountKey), QStringLiteral("SessionExpiredCoordinator"));
}

QCoro::Task<> SessionExpiredCoordinator::handleSessionExpired(QString accountKey)
{
    if (!isBound())
        co_return;
    const auto busy = m_busy.enter();
    if (!busy)
        co_return;
    // A copy: the handler keeps running even if it is unbound meanwhile.
    const Handler handler = m_handler;
    const std::weak_ptr<const bool> weak = m_lifetime;
    try {
        auto handling = handler(accountKey);
        co_await handling;
        // A coordinator gone meanwhile navigates nowhere.
        if (!weak.lock())
            co_return;
        // Read after the handler: an unbound coordinator no longer navigates.
        if (const AfterHandled afterHandled = m_afterHandled)
            afterHandled();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("SessionExpiredCoordinator: ")
                                  + exceptionText(std::current_exception());
    }
}

}  // namespace brix
