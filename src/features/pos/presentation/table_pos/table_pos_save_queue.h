#pragma once

// Saves of the server sales order, one in flight at a time. A save asked for while one
// runs waits, and all such asks are served together by one more save after it: so a change
// made before a create has answered is sent as an update of the created order, never as a
// second create.

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace brix {

// The outcome of something running that others may wait for; settled once.
class TablePosPendingResult final : public QObject {
    Q_OBJECT
public:
    void settle(bool value, std::exception_ptr error = nullptr)
    {
        if (m_value)
            return;
        m_error = error;
        m_value = value;
        emit settled();
    }
    bool isSettled() const { return m_value.has_value(); }

    // The value, or the failure rethrown.
    QCoro::Task<bool> wait()
    {
        if (!m_value) {
            auto settledSignal = qCoro(this, &TablePosPendingResult::settled);
            co_await settledSignal;
        }
        if (m_error)
            std::rethrow_exception(m_error);
        co_return *m_value;
    }

signals:
    void settled();

private:
    std::optional<bool> m_value;
    std::exception_ptr m_error;
};

class TablePosSaveQueue final : public QObject {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<bool>(bool showFeedbackOnError)>;

    explicit TablePosSaveQueue(Save save, QObject* parent = nullptr) : QObject(parent), m_save(std::move(save)) {}
    ~TablePosSaveQueue() override
    {
        if (m_next)
            m_next->settle(false);
    }

    bool isSaving() const { return m_running; }

    // True when the save that carried the caller's state went through.
    QCoro::Task<bool> save(bool showFeedbackOnError)
    {
        if (m_running) {
            if (!m_next)
                m_next = std::make_shared<TablePosPendingResult>();
            m_nextFeedback = m_nextFeedback || showFeedbackOnError;
            auto round = m_next;
            auto waiting = round->wait();
            co_return co_await waiting;
        }
        m_running = true;
        QPointer<TablePosSaveQueue> guard(this);
        bool result = false;
        try {
            auto first = m_save(showFeedbackOnError);
            result = co_await first;
            while (guard && m_next) {
                auto round = std::move(m_next);
                m_next.reset();
                const bool feedback = std::exchange(m_nextFeedback, false);
                try {
                    auto again = m_save(feedback);
                    const bool roundResult = co_await again;
                    round->settle(roundResult);
                } catch (...) {
                    // Whoever waits for this round hears of its failure, whatever it is.
                    round->settle(false, std::current_exception());
                    throw;
                }
            }
        } catch (...) {
            if (guard) {
                m_running = false;
                if (auto waiting = std::exchange(m_next, nullptr))
                    waiting->settle(false);
            }
            throw;
        }
        if (guard)
            m_running = false;
        co_return result;
    }

private:
    Save m_save;
    bool m_running = false;
    std::shared_ptr<TablePosPendingResult> m_next;
    bool m_nextFeedback = false;
};

}  // namespace brix
