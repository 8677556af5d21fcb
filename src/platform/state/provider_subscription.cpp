#include "platform/state/provider_subscription.h"

#include "platform/state/provider_element.h"

namespace brix {

ProviderSubscription::ProviderSubscription(std::weak_ptr<state_detail::ElementBase> element, quint64 id)
    : element_(std::move(element)), id_(id)
{
}

ProviderSubscription::~ProviderSubscription()
{
    close();
}

ProviderSubscription::ProviderSubscription(ProviderSubscription&& other) noexcept
    : element_(std::move(other.element_)), id_(std::exchange(other.id_, 0))
{
    other.element_.reset();
}

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept
{
    if (this != &other) {
        close();
        element_ = std::move(other.element_);
        other.element_.reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ProviderSubscription::close()
{
    if (auto e = element_.lock())
        e->removeListener(id_);
    element_.reset();
    id_ = 0;
}

bool ProviderSubscription::isActive() const
{
    auto e = element_.lock();
    return e && !e->disposed && e->hasListener(id_);
}

KeepAliveLink::KeepAliveLink(std::weak_ptr<state_detail::ElementBase> element, quint64 id)
    : element_(std::move(element)), id_(id)
{
}

void KeepAliveLink::close()
{
    if (auto e = element_.lock())
        e->removeKeepAlive(id_);
    element_.reset();
}

bool KeepAliveLink::isOpen() const
{
    auto e = element_.lock();
    return e && !e->disposed && e->hasKeepAlive(id_);
}

}  // namespace brix
