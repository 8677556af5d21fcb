#pragma once

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <any>
#include <concepts>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace brix {

// A cached answer as the caller gave it, with the way to write it as JSON. What is read
// back from disk is the decoded JSON (a Json value), never the caller's record, so a
// caller that expects a record finds no value of its type there.
class CacheValue {
public:
    CacheValue() = default;

    // Json itself, records with toJson(), QString, and what Json holds directly (numbers,
    // booleans, standard strings and containers). Anything else can be cached in memory,
    // but writing it to disk throws std::invalid_argument.
    template <class T>
    static CacheValue of(T value);
    static CacheValue fromJson(Json json) { return of<Json>(std::move(json)); }

    bool hasValue() const { return m_value.has_value(); }
    // The value when it is of type T, else nullptr.
    template <class T>
    const T* as() const
    {
        return std::any_cast<T>(&m_value);
    }
    // Throws std::invalid_argument (or the JSON library's error) when it cannot be written.
    Json toJson() const;

private:
    std::any m_value;
    std::function<Json(const std::any&)> m_encode;
};

struct CacheEntry {
    CacheValue value;
    QDateTime createdAt;
    std::optional<QDateTime> expiresAt;  // absent: never expires

    bool isExpired(const QDateTime& now) const { return expiresAt && now > *expiresAt; }

    // The stored text: {"value": ..., "createdAt": local ISO time, "expiresAt": ... or null}.
    QString toStoredText() const;
    // Throws for text that is not such an object or whose times cannot be read.
    static CacheEntry fromStoredText(const QString& text);
};

template <class T>
CacheValue CacheValue::of(T value)
{
    CacheValue result;
    result.m_value = std::move(value);
    result.m_encode = [](const std::any& any) -> Json {
        const T& v = std::any_cast<const T&>(any);
        if constexpr (std::same_as<T, Json>)
            return v;
        else if constexpr (requires { { v.toJson() } -> std::convertible_to<Json>; })
            return v.toJson();
        else if constexpr (std::same_as<T, QString>)
            return toStd(v);
        else if constexpr (std::is_constructible_v<Json, const T&>)
            return Json(v);
        else
            throw std::invalid_argument("Converting object to an encodable object failed");
    };
    return result;
}

}  // namespace brix
