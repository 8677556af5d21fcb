/*
 * Both handles pair a weak reference to a provider element with the id the element knows them by,
 * so neither keeps the element's memory alive nor fails once it is gone. Closing locks the
 * element, takes the id out of it and drops the reference, which makes a second close do nothing.
 */
#include "platform/state/provider_subscription.h"

#include "platform/state/provider_element.h"

namespace brix {

ProviderSubscription::ProviderSubscription(std::weak_ptr<state_detail::ElementBase> element, quint64 id)
    : m_element(std::move(element)), m_id(id)
{
}

ProviderSubscription::~ProviderSubscription()
{
    close();
}

ProviderSubscription::ProviderSubscription(ProviderSubscription&& other) noexcept
    : m_element(std::move(other.m_element)), m_id(std::exchange(other.m_id, 0))
{
    other.m_element.reset();
}

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept
{
    if (this != &other) {
        // The registration held so far has to go first: once its id is overwritten, nothing could
        // remove that listener.
        close();
        m_element = std::move(other.m_element);
        other.m_element.reset();
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ProviderSubscription::close()
{
    if (auto e = m_element.lock())
        e->removeListener(m_id);
    m_element.reset();
    m_id = 0;
}

bool ProviderSubscription::isActive() const
{
    auto e = m_element.lock();
    return e && !e->disposed && e->hasListener(m_id);
}

KeepAliveLink::KeepAliveLink(std::weak_ptr<state_detail::ElementBase> element, quint64 id)
    : m_element(std::move(element)), m_id(id)
{
}

void KeepAliveLink::close()
{
    if (auto e = m_element.lock())
        e->removeKeepAlive(m_id);
    m_element.reset();
}

bool KeepAliveLink::isOpen() const
{
    auto e = m_element.lock();
    return e && !e->disposed && e->hasKeepAlive(m_id);
}

}  // namespace brix
