/*
 * Builds the shared core that holds a container's providers, handing it the plain data of the
 * overrides in their given order.
 */
#include "platform/state/provider_container.h"

#include "platform/state/container_core_p.h"

namespace brix {

namespace {
std::vector<state_detail::OverrideData> unwrap(std::vector<Override> overrides)
{
    std::vector<state_detail::OverrideData> out;
    out.reserve(overrides.size());
    for (auto& o : overrides)
        out.push_back(o.data());
    return out;
}
}  // namespace

ProviderContainer::ProviderContainer() : ProviderContainer(std::vector<Override>{}) {}

// Shared ownership is required: liveness() and rebuild() take weak pointers to the core.
ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : m_core(std::make_shared<state_detail::ContainerCore>(unwrap(std::move(overrides))))
{
}

ProviderContainer::~ProviderContainer() = default;

}  // namespace brix
