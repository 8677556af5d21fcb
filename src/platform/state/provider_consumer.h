#pragma once

#include "platform/async/reentrancy_guard.h"
#include "platform/state/provider_container.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace brix {

// Connects a widget to providers. Put one in the widget and read providers through it in
// render():
//   class Panel : public QWidget {
//       ProviderConsumer m_consumer{container, this, [this] { render(); }};
//       void render() { m_label->setText(QString::number(m_consumer.watch(counterProvider))); }
//   };
// and call m_consumer.renderNow() once the widget is set up. A change of any watched provider
// calls render() again, at most once per event-loop turn. Providers a render (run through
// the consumer) no longer watches are let go. Everything is unsubscribed when the consumer
// (and so its widget) is destroyed. The container must outlive the consumer.
class ProviderConsumer : public QObject {
public:
    ProviderConsumer(ProviderContainer& container, QObject* owner, std::function<void()> render);
    ~ProviderConsumer() override;

    template <ProviderLike P>
    typename P::Value watch(const P& provider)
    {
        subscribe(provider);
        return m_container.read(provider);
    }

    template <ProviderLike P>
    typename P::Value read(const P& provider)
    {
        return m_container.read(provider);
    }

    template <NotifierProviderLike P>
    std::shared_ptr<typename P::NotifierType> notifier(const P& provider)
    {
        return m_container.notifier(provider);
    }

    // A callback for as long as the consumer lives (for messages, navigation).
    template <ProviderLike P>
    void listen(const P& provider, ChangeCallback<typename P::Value> onChange, bool fireImmediately = false)
    {
        m_listens.push_back(m_container.listen(provider, std::move(onChange), fireImmediately));
    }

    // Runs render() now.
    void renderNow();
    // Runs render() in a coming turn of the event loop; repeated calls before then count once.
    void scheduleRender();

    ProviderContainer& container() const { return m_container; }

private:
    struct Watched {
        std::shared_ptr<const state_detail::DefBase> def;
        ProviderSubscription subscription;
        bool seen = true;
    };

    template <ProviderLike P>
    void subscribe(const P& provider)
    {
        const auto& def = *provider.definition();
        for (auto& w : m_watched) {
            if (w.def->sameKey(def)) {
                w.seen = true;
                return;
            }
        }
        Watched w;
        w.def = provider.definition();
        w.subscription = m_container.listen(
            provider, [this](const auto&, const auto&) { scheduleRender(); }, false,
            [this](const std::exception_ptr&) { scheduleRender(); });
        m_watched.push_back(std::move(w));
    }

    ProviderContainer& m_container;
    std::function<void()> m_render;
    std::vector<Watched> m_watched;
    std::vector<ProviderSubscription> m_listens;
    bool m_renderScheduled = false;
    async::ReentrancyGuard m_rendering;
};

}  // namespace brix
