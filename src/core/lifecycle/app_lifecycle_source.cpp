/*
 * Turns Qt's application state changes into AppLifecycleState values and broadcasts them through
 * one shared source. Each call of reloadOnForegroundReturn subscribes with a ForegroundReturn mark
 * of its own, so listeners track their returns separately. The source must first be used after the
 * QGuiApplication exists, because it connects to the application only in its constructor, which
 * runs once.
 */
#include "core/lifecycle/app_lifecycle_source.h"

#include <QGuiApplication>

#include <memory>

namespace brix {

QString toString(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed:
        return QStringLiteral("AppLifecycleState.resumed");
    case AppLifecycleState::inactive:
        return QStringLiteral("AppLifecycleState.inactive");
    case AppLifecycleState::hidden:
        return QStringLiteral("AppLifecycleState.hidden");
    case AppLifecycleState::paused:
        return QStringLiteral("AppLifecycleState.paused");
    case AppLifecycleState::detached:
        return QStringLiteral("AppLifecycleState.detached");
    }
    return {};
}

AppLifecycleSource::AppLifecycleSource()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { emitState(fromApplicationState(state)); });
    }
}

AppLifecycleSource& AppLifecycleSource::instance()
{
    static AppLifecycleSource* source = new AppLifecycleSource();  // lives as long as the process
    return *source;
}

// No platform state gives detached here; that value can still be sent with emitState.
AppLifecycleState AppLifecycleSource::fromApplicationState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    return AppLifecycleState::inactive;
}

// For inactive, hidden, resumed, resumed the answers are false, false, true, false. A resumed that
// comes first gives false too, since the mark starts unset.
bool ForegroundReturn::onState(AppLifecycleState state)
{
    if (state != AppLifecycleState::resumed) {
        m_wasInBackground = true;
        return false;
    }
    if (!m_wasInBackground)
        return false;
    m_wasInBackground = false;
    return true;
}

void reloadOnForegroundReturn(QObject* owner, std::function<void()> reload)
{
    // Held by shared pointer because the lambda is not mutable while onState changes the mark; the
    // connection's copy keeps it alive.
    auto mark = std::make_shared<ForegroundReturn>();
    QObject::connect(&AppLifecycleSource::instance(), &AppLifecycleSource::stateChanged, owner,
                     [mark, reload = std::move(reload)](AppLifecycleState state) {
                         if (mark->onState(state))
                             reload();
                     });
}

}  // namespace brix
