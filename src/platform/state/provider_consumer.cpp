#include "platform/state/provider_consumer.h"

#include "platform/async/error_boundary.h"

#include <QMetaObject>

namespace brix {

ProviderConsumer::ProviderConsumer(ProviderContainer& container, QObject* owner, std::function<void()> render)
    : QObject(owner), container_(container), render_(std::move(render))
{
}

ProviderConsumer::~ProviderConsumer() = default;

void ProviderConsumer::renderNow()
{
    if (!render_)
        return;
    const auto scope = rendering_.enter();
    if (!scope)
        return;
    for (auto& w : watched_)
        w.seen = false;
    render_();
    std::erase_if(watched_, [](const Watched& w) { return !w.seen; });
}

void ProviderConsumer::scheduleRender()
{
    if (renderScheduled_)
        return;
    renderScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            renderScheduled_ = false;
            async::guarded(QStringLiteral("ProviderConsumer: render"), [this] { renderNow(); });
        },
        Qt::QueuedConnection);
}

}  // namespace brix
