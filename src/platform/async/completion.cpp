/*
 * Settles a one-shot state and hands each of its waiters to the application's event queue as a
 * separate call.
 */
#include "platform/async/completion.h"

#include <QCoreApplication>
#include <QObject>

namespace brix::async::completion_detail {

void post(std::function<void()> work)
{
    if (auto* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        return;
    }
    work();
}

StateBase::~StateBase()
{
    QObject::disconnect(m_ownerConnection);
}

void StateBase::addWaiter(std::function<void()> resume)
{
    m_waiters.push_back(std::move(resume));
}

bool StateBase::settle(std::exception_ptr error)
{
    if (m_done)
        return false;
    m_done = true;
    m_error = std::move(error);
    QObject::disconnect(m_ownerConnection);
    // The list is emptied first because post() runs a waiter at once when there is no application,
    // and that waiter may reach this state again.
    for (auto& waiter : std::exchange(m_waiters, {}))
        post(std::move(waiter));
    return true;
}

void StateBase::watchOwner(QObject* owner, std::weak_ptr<StateBase> self)
{
    // A shared pointer here would keep the state alive as long as the owner.
    m_ownerConnection = QObject::connect(owner, &QObject::destroyed, [self] {
        if (auto state = self.lock())
            state->settle(std::make_exception_ptr(OwnerDestroyed()));
    });
}

}  // namespace brix::async::completion_detail
