#include "core/account/session_expired_coordinator.h"

#include "core/exceptions/app_exception.h"

#include <QDebug>

namespace brix {

SessionExpiredCoordinator& SessionExpiredCoordinator::instance()
{
    static SessionExpiredCoordinator coordinator;
    return coordinator;
}

void SessionExpiredCoordinator::bind(AfterHandled afterHandled, Handler handler)
{
    afterHandled_ = std::move(afterHandled);
    handler_ = std::move(handler);
}

void SessionExpiredCoordinator::clearBind()
{
    afterHandled_ = nullptr;
    handler_ = nullptr;
}

void SessionExpiredCoordinator::notifySessionExpired(const QString& accountKey)
{
    // A discarded QCoro task runs on to its end.
    [[maybe_unused]] auto task = handleSessionExpired(accountKey);
}

QCoro::Task<> SessionExpiredCoordinator::handleSessionExpired(QString accountKey)
{
    if (busy_ || !isBound())
        co_return;
    busy_ = true;
    // A copy: the handler keeps running even if it is unbound meanwhile.
    const Handler handler = handler_;
    try {
        co_await handler(accountKey);
        // Read after the handler: an unbound coordinator no longer navigates.
        if (const AfterHandled afterHandled = afterHandled_)
            afterHandled();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("SessionExpiredCoordinator: ")
                                  + exceptionText(std::current_exception());
    }
    busy_ = false;
}

}  // namespace brix
