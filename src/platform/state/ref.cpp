/*
 * Gives provider code access to one build of an element. Calls that act on the element go through
 * current(), which hands it out only while it exists, is not disposed and still has the generation
 * given here, so a call left over from an earlier build cannot touch a later one.
 */
#include "platform/state/ref.h"

#include "platform/async/error_boundary.h"

namespace brix {

Ref::Ref(std::weak_ptr<state_detail::ElementBase> element, quint64 generation,
         std::weak_ptr<state_detail::ContainerCore> core)
    : m_element(std::move(element)), m_generation(generation), m_core(std::move(core))
{
}

std::shared_ptr<state_detail::ContainerCore> Ref::lockCore() const
{
    auto core = m_core.lock();
    BRIX_ASSERT(core, throw std::logic_error("Ref of " + providerName().toStdString()
                                             + " used after its container was destroyed"));
    return core;
}

std::shared_ptr<state_detail::ElementBase> Ref::current() const
{
    auto e = m_element.lock();
    if (!e || e->disposed || e->generation != m_generation)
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
    // Skips the generation check, so the name is still known after a rebuild; it is empty once the
    // element is gone.
    auto e = m_element.lock();
    return e ? e->name() : QString();
}

}  // namespace brix
