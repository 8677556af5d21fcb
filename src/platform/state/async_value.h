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
        v.loading_ = false;
        v.value_.emplace(std::move(value));
        return v;
    }

    // An empty message is taken from the exception.
    static AsyncValue error(std::exception_ptr error, QString message = {})
    {
        AsyncValue v;
        v.loading_ = false;
        v.message_ = message.isEmpty() ? exceptionMessage(error) : std::move(message);
        v.error_ = std::move(error);
        return v;
    }

    template <class E>
        requires std::derived_from<std::decay_t<E>, std::exception>
    static AsyncValue error(E&& exception)
    {
        return error(std::make_exception_ptr(std::forward<E>(exception)));
    }

    bool isLoading() const { return loading_; }
    bool hasValue() const { return value_.has_value(); }
    bool hasError() const { return error_ != nullptr; }

    // The value, also while reloading; rethrows the error when there is no value, and throws
    // std::logic_error while the first load runs.
    const T& value() const
    {
        if (value_)
            return *value_;
        if (error_)
            std::rethrow_exception(error_);
        throw std::logic_error("AsyncValue has no value yet");
    }
    const T* valueOrNull() const { return value_ ? &*value_ : nullptr; }
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }

    const std::exception_ptr& error() const { return error_; }
    const QString& errorMessage() const { return message_; }

    // This value on top of an earlier one: loading keeps the earlier value and error, an
    // error keeps the earlier value; data replaces everything.
    AsyncValue withPrevious(const AsyncValue& previous) const
    {
        AsyncValue v = *this;
        if (loading_) {
            v.value_ = previous.value_;
            v.error_ = previous.error_;
            v.message_ = previous.message_;
        } else if (error_ && !value_) {
            v.value_ = previous.value_;
        }
        return v;
    }

    // Loading shows the previous value when there is one; otherwise `loading()`.
    // `onError` takes (std::exception_ptr, const QString&) or just (const QString&).
    template <class OnData, class OnError, class OnLoading>
    decltype(auto) when(OnData&& onData, OnError&& onError, OnLoading&& onLoading) const
    {
        if (loading_ && !value_)
            return onLoading();
        if (!loading_ && error_) {
            if constexpr (std::is_invocable_v<OnError, const std::exception_ptr&, const QString&>)
                return onError(error_, message_);
            else
                return onError(message_);
        }
        return onData(*value_);
    }

    bool operator==(const AsyncValue& other) const
        requires std::equality_comparable<T>
    {
        return loading_ == other.loading_ && value_ == other.value_ && error_ == other.error_
            && message_ == other.message_;
    }

private:
    bool loading_ = true;
    std::optional<T> value_;
    std::exception_ptr error_;
    QString message_;
};

template <class T>
struct IsAsyncValue : std::false_type {};
template <class T>
struct IsAsyncValue<AsyncValue<T>> : std::true_type {};
template <class T>
inline constexpr bool isAsyncValue = IsAsyncValue<T>::value;

}  // namespace brix
