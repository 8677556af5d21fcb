#pragma once

#include <QObject>
#include <QString>

#include <QCoroSignal>
#include <QCoroTask>

#include <optional>

namespace brix {

// The first of several racing events (a socket signal, a time limit, an error) decides
// the outcome; later ones are ignored, so `settled` fires once. Await it with `wait()`,
// which also returns when the outcome was settled before anyone waited.
class PendingOutcome final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void succeed() { settle(QString()); }
    void fail(const QString& error) { settle(error.isEmpty() ? QStringLiteral("failed") : error); }
    bool isSettled() const { return m_error.has_value(); }

    // The error text, or an empty text on success.
    QCoro::Task<QString> wait()
    {
        if (!m_error) {
            auto settledSignal = qCoro(this, &PendingOutcome::settled);
            co_await settledSignal;
        }
        co_return *m_error;
    }

signals:
    void settled();

private:
    void settle(const QString& error)
    {
        if (m_error)
            return;
        m_error = error;
        emit settled();
    }

    std::optional<QString> m_error;
};

}  // namespace brix
