#pragma once

#include "platform/async/latest_only.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace brix {

// The search of the checkout's product and customer dialogs: every change of the text
// searches at once; an empty text empties the results without a request. The newest search
// wins; a failure keeps the previous results and is handed on as caught, for the screen to
// say in the shop's words.
template <class T>
class CheckoutSearch {
public:
    using Fetch = std::function<QCoro::Task<QList<T>>(QString)>;

    CheckoutSearch(Fetch fetch, std::function<void()> changed, std::function<void(std::exception_ptr)> failed)
        : m_fetch(std::move(fetch)), m_changed(std::move(changed)), m_failed(std::move(failed))
    {
    }

    const QString& text() const { return m_text; }
    const QList<T>& results() const { return m_results; }
    bool isSearching() const { return m_searching; }

    // Results that arrive after the search object is gone are dropped.
    QCoro::Task<> search(QString text)
    {
        m_text = text;
        auto ticket = m_loads.take();
        if (text.isEmpty()) {
            m_results.clear();
            m_searching = false;
            m_changed();
            co_return;
        }
        m_searching = true;
        m_changed();
        QList<T> found;
        try {
            auto fetching = m_fetch(text);
            found = co_await fetching;
        } catch (...) {
            if (!ticket.isCurrent())
                co_return;
            m_searching = false;
            m_changed();
            m_failed(std::current_exception());
            co_return;
        }
        if (!ticket.isCurrent())
            co_return;
        m_results = std::move(found);
        m_searching = false;
        m_changed();
    }

private:
    Fetch m_fetch;
    std::function<void()> m_changed;
    std::function<void(std::exception_ptr)> m_failed;
    QString m_text;
    QList<T> m_results;
    bool m_searching = false;
    async::LatestOnly m_loads;
};

}  // namespace brix
