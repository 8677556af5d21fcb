#pragma once

#include <QString>

#include <concepts>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace brix {

// Text of a captured exception: what() for std::exception, a fixed text otherwise.
QString exceptionMessage(const std::exception_ptr& error);

// Result of asynchronous work: loading, data or error. A reload keeps the previous value
// (and error) so that screens can go on showing it while `isLoading()` is true.
template <class T>
class AsyncValue {
public:
    using ValueType = T;

    AsyncValue() = default;  // loading, nothing known yet

    static AsyncValue loading() { return AsyncValue(); }

    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_loading = false;
        v.m_value.emplace(std::move(value));
        return v;
    }

    // An empty message is taken from the exception.
    static AsyncValue error(std::exception_ptr error, QString message = {})
    {
        AsyncValue v;
        v.m_loading = false;
        v.m_message = message.isEmpty() ? exceptionMessage(error) : std::move(message);
        v.m_error = std::move(error);
        return v;
    }

    template <class E>
        requires std::derived_from<std::decay_t<E>, std::exception>
    static AsyncValue error(E&& exception)
    {
        return error(std::make_exception_ptr(std::forward<E>(exception)));
    }

    bool isLoading() const { return m_loading; }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return m_error != nullptr; }

    // The value, also while reloading; rethrows the error when there is no value, and throws
    // std::logic_error while the first load runs.
    const T& value() const
    {
        if (m_value)
            return *m_value;
        if (m_error)
            std::rethrow_exception(m_error);
        throw std::logic_error("AsyncValue has no value yet");
    }
    const T* valueOrNull() const { return m_value ? &*m_value : nullptr; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    const std::exception_ptr& error() const { return m_error; }
    const QString& errorMessage() const { return m_message; }

    // This value on top of an earlier one: loading keeps the earlier value and error, an
    // error keeps the earlier value; data replaces everything.
    AsyncValue withPrevious(const AsyncValue& previous) const
    {
        AsyncValue v = *this;
        if (m_loading) {
            v.m_value = previous.m_value;
            v.m_error = previous.m_error;
            v.m_message = previous.m_message;
        } else if (m_error && !m_value) {
            v.m_value = previous.m_value;
        }
        return v;
    }

    // Loading shows the previous value when there is one; otherwise `loading()`.
    // `onError` takes (std::exception_ptr, const QString&) or just (const QString&).
    template <class OnData, class OnError, class OnLoading>
    decltype(auto) when(OnData&& onData, OnError&& onError, OnLoading&& onLoading) const
    {
        if (m_loading && !m_value)
            return onLoading();
        if (!m_loading && m_error) {
            if constexpr (std::is_invocable_v<OnError, const std::exception_ptr&, const QString&>)
                return onError(m_error, m_message);
            else
                return onError(m_message);
        }
        return onData(*m_value);
    }

    bool operator==(const AsyncValue& other) const
        requires std::equality_comparable<T>
    {
        return m_loading == other.m_loading && m_value == other.m_value && m_error == other.m_error
            && m_message == other.m_message;
    }

private:
    bool m_loading = true;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    QString m_message;
};

template <class T>
struct IsAsyncValue : std::false_type {};
template <class T>
struct IsAsyncValue<AsyncValue<T>> : std::true_type {};
template <class T>
inline constexpr bool isAsyncValue = IsAsyncValue<T>::value;

}  // namespace brix
