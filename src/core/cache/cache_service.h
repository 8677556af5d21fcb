#pragma once

#include "core/cache/cache_policy.h"
#include "core/cache/cache_store.h"
#include "core/exceptions/app_exception.h"
#include "platform/time/clock.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace brix {

// Runs a fetch under a cache policy and keeps its answer, with an expiry of the policy's
// ttl, in a CacheStore.
//   auto config = co_await service.getOrFetch<HomeConfig>(fetch, CacheKey::perAccount(id),
//                                                          CachePolicy::networkFirstWithTtl());
// Only an unexpired entry holding a value of type T counts as cached: a value read back
// from disk is JSON, so it serves callers that ask for Json only. A store that cannot be
// read fails the call before any fetch. Made by std::make_shared: a fetch holds the service
// until it has written its answer.
class CacheService : public std::enable_shared_from_this<CacheService> {
public:
    explicit CacheService(std::shared_ptr<CacheStore> store, const Clock& clock = SystemClock::instance());

    template <class T>
    QCoro::Task<T> getOrFetch(std::function<QCoro::Task<T>()> fetch, CacheKey key, CachePolicy policy);

private:
    template <class T>
    QCoro::Task<T> fetchAndWrite(std::function<QCoro::Task<T>()> fetch, CacheKey key, CachePolicy policy);
    void writeValue(const CacheKey& key, CacheValue value, const CachePolicy& policy);

    std::shared_ptr<CacheStore> m_store;
    const Clock& m_clock;
};

template <class T>
QCoro::Task<T> CacheService::fetchAndWrite(std::function<QCoro::Task<T>()> fetch, CacheKey key, CachePolicy policy)
{
    const auto self = shared_from_this();
    auto task = fetch();
    T value = co_await task;
    writeValue(key, CacheValue::of<T>(value), policy);
    co_return value;
}

template <class T>
QCoro::Task<T> CacheService::getOrFetch(std::function<QCoro::Task<T>()> fetch, CacheKey key, CachePolicy policy)
{
    std::optional<T> cached;
    if (const auto entry = m_store->read(key); entry && !entry->isExpired(m_clock.now())) {
        if (const T* value = entry->value.template as<T>())
            cached = *value;
    }
    switch (policy.strategy) {
    case CacheStrategy::cacheOnly:
        if (!cached)
            throw StateError(QStringLiteral("Cache miss for ") + key.compositeKey());
        co_return std::move(*cached);
    case CacheStrategy::cacheFirst:
        if (cached)
            co_return std::move(*cached);
        break;
    case CacheStrategy::networkFirst: {
        std::exception_ptr failure;
        try {
            auto fetched = fetchAndWrite<T>(fetch, key, policy);
            co_return co_await fetched;
        } catch (...) {
            failure = std::current_exception();
        }
        if (cached)
            co_return std::move(*cached);
        std::rethrow_exception(failure);
    }
    case CacheStrategy::networkOnly:
        break;
    }
    auto fetched = fetchAndWrite<T>(fetch, key, policy);
    co_return co_await fetched;
}

}  // namespace brix
