#include "platform/state/provider_consumer.h"

#include <QLoggingCategory>
#include <QMetaObject>

Q_DECLARE_LOGGING_CATEGORY(lcState)

namespace brix {

ProviderConsumer::ProviderConsumer(ProviderContainer& container, QObject* owner, std::function<void()> render)
    : QObject(owner), container_(container), render_(std::move(render))
{
}

ProviderConsumer::~ProviderConsumer() = default;

void ProviderConsumer::renderNow()
{
    if (rendering_ || !render_)
        return;
    for (auto& w : watched_)
        w.seen = false;
    rendering_ = true;
    try {
        render_();
    } catch (...) {
        rendering_ = false;
        throw;
    }
    rendering_ = false;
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
            try {
                renderNow();
            } catch (const std::exception& ex) {
                qCWarning(lcState) << "ProviderConsumer: render failed:" << ex.what();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace brix
