/*
 * Runs a widget's render callback and keeps its provider subscriptions in step: changes queue a
 * render, and watches that the render did not repeat are dropped afterwards.
 */
#include "platform/state/provider_consumer.h"

#include "platform/async/error_boundary.h"

#include <QMetaObject>

namespace brix {

ProviderConsumer::ProviderConsumer(ProviderContainer& container, QObject* owner, std::function<void()> render)
    : QObject(owner), m_container(container), m_render(std::move(render))
{
}

ProviderConsumer::~ProviderConsumer() = default;

void ProviderConsumer::renderNow()
{
    if (!m_render)
        return;
    const auto scope = m_rendering.enter();
    if (!scope)
        return;
    // watch() sets the mark again; if m_render() throws, the erase is skipped and the
    // subscriptions stay.
    for (auto& w : m_watched)
        w.seen = false;
    m_render();
    std::erase_if(m_watched, [](const Watched& w) { return !w.seen; });
}

void ProviderConsumer::scheduleRender()
{
    if (m_renderScheduled)
        return;
    m_renderScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so a change during the render can queue another.
            m_renderScheduled = false;
            async::guarded(QStringLiteral("ProviderConsumer: render"), [this] { renderNow(); });
        },
        Qt::QueuedConnection);
}

}  // namespace brix
