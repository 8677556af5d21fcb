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
//       ProviderConsumer consumer_{container, this, [this] { render(); }};
//       void render() { label_->setText(QString::number(consumer_.watch(counterProvider))); }
//   };
// and call consumer_.renderNow() once the widget is set up. A change of any watched provider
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
        return container_.read(provider);
    }

    template <ProviderLike P>
    typename P::Value read(const P& provider)
    {
        return container_.read(provider);
    }

    template <NotifierProviderLike P>
    std::shared_ptr<typename P::NotifierType> notifier(const P& provider)
    {
        return container_.notifier(provider);
    }

    // A callback for as long as the consumer lives (for messages, navigation).
    template <ProviderLike P>
    void listen(const P& provider, ChangeCallback<typename P::Value> onChange, bool fireImmediately = false)
    {
        listens_.push_back(container_.listen(provider, std::move(onChange), fireImmediately));
    }

    // Runs render() now.
    void renderNow();
    // Runs render() in a coming turn of the event loop; repeated calls before then count once.
    void scheduleRender();

    ProviderContainer& container() const { return container_; }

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
        for (auto& w : watched_) {
            if (w.def->sameKey(def)) {
                w.seen = true;
                return;
            }
        }
        Watched w;
        w.def = provider.definition();
        w.subscription = container_.listen(
            provider, [this](const auto&, const auto&) { scheduleRender(); }, false,
            [this](const std::exception_ptr&) { scheduleRender(); });
        watched_.push_back(std::move(w));
    }

    ProviderContainer& container_;
    std::function<void()> render_;
    std::vector<Watched> watched_;
    std::vector<ProviderSubscription> listens_;
    bool renderScheduled_ = false;
    async::ReentrancyGuard rendering_;
};

}  // namespace brix
