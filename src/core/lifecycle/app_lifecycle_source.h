#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace brix {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };
QString toString(AppLifecycleState state);

// The application's state as the screens see it: the platform's application state mapped
// to resumed, inactive, hidden or paused. One source for every listener (the sign-out
// guard, the screens that reload on return); tests emit states through it.
class AppLifecycleSource : public QObject {
    Q_OBJECT
public:
    // Follows the running QGuiApplication (created on first use).
    static AppLifecycleSource& instance();

    static AppLifecycleState fromApplicationState(Qt::ApplicationState state);

    void emitState(AppLifecycleState state) { emit stateChanged(state); }

signals:
    void stateChanged(brix::AppLifecycleState state);

private:
    AppLifecycleSource();
};

// The return to the foreground as the screens that reload on it see it: any state but
// resumed marks the screen; the next resumed clears the mark and asks for one reload.
class ForegroundReturn {
public:
    // Whether the screen reloads now.
    bool onState(AppLifecycleState state);

private:
    bool m_wasInBackground = false;
};

// Runs `reload` once at each return to the foreground of the application source, for as
// long as `owner` lives (a screen observes the lifecycle while it exists).
void reloadOnForegroundReturn(QObject* owner, std::function<void()> reload);

}  // namespace brix
