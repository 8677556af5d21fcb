#pragma once

#include <QObject>
#include <QString>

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

}  // namespace brix
