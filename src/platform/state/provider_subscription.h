#pragma once

#include <QtGlobal>

#include <memory>

namespace brix {

namespace state_detail {
class ElementBase;
}

// A listener registration; closes itself when destroyed. Keeps the provider alive (an
// auto-dispose provider is not disposed while a subscription is open).
class ProviderSubscription {
public:
    ProviderSubscription() = default;
    ProviderSubscription(std::weak_ptr<state_detail::ElementBase> element, quint64 id);
    ~ProviderSubscription();
    ProviderSubscription(ProviderSubscription&& other) noexcept;
    ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
    ProviderSubscription(const ProviderSubscription&) = delete;
    ProviderSubscription& operator=(const ProviderSubscription&) = delete;

    void close();
    // False once closed or when the provider's container is gone.
    bool isActive() const;

private:
    std::weak_ptr<state_detail::ElementBase> m_element;
    quint64 m_id = 0;
};

// Keeps an auto-dispose provider alive until closed or until the provider rebuilds.
// Dropping the link without closing it keeps the provider alive.
class KeepAliveLink {
public:
    KeepAliveLink() = default;
    KeepAliveLink(std::weak_ptr<state_detail::ElementBase> element, quint64 id);

    void close();
    bool isOpen() const;

private:
    std::weak_ptr<state_detail::ElementBase> m_element;
    quint64 m_id = 0;
};

}  // namespace brix
