#include "platform/state/ref.h"

#include "platform/async/error_boundary.h"

namespace brix {

Ref::Ref(std::weak_ptr<state_detail::ElementBase> element, quint64 generation,
         std::weak_ptr<state_detail::ContainerCore> core)
    : element_(std::move(element)), generation_(generation), core_(std::move(core))
{
}

std::shared_ptr<state_detail::ContainerCore> Ref::lockCore() const
{
    auto core = core_.lock();
    BRIX_ASSERT(core, throw std::logic_error("Ref of " + providerName().toStdString()
                                             + " used after its container was destroyed"));
    return core;
}

std::shared_ptr<state_detail::ElementBase> Ref::current() const
{
    auto e = element_.lock();
    if (!e || e->disposed || e->generation != generation_)
        return nullptr;
    return e;
}

void Ref::invalidateSelf()
{
    if (auto e = current())
        state_detail::invalidate(e->core, *e);
}

void Ref::onDispose(std::function<void()> callback)
{
    if (!callback)
        return;
    if (auto e = current())
        e->addDisposer(std::move(callback));
    else
        callback();  // this build is over already
}

KeepAliveLink Ref::keepAlive()
{
    auto e = current();
    if (!e)
        return {};
    return KeepAliveLink(e, e->addKeepAlive());
}

bool Ref::mounted() const
{
    return current() != nullptr;
}

QString Ref::providerName() const
{
    auto e = element_.lock();
    return e ? e->name() : QString();
}

}  // namespace brix
