#pragma once

#include <chrono>

namespace brix {

enum class CacheStrategy {
    networkOnly,   // fetch and write; errors reach the caller
    cacheOnly,     // the cached value or StateError("Cache miss for <key>")
    cacheFirst,    // the cached value, else as networkOnly
    networkFirst,  // fetch and write; on failure the cached value, else the error
};

struct CachePolicy {
    CacheStrategy strategy = CacheStrategy::networkFirst;
    std::chrono::seconds ttl{300};

    bool operator==(const CachePolicy&) const = default;

    // Network first, kept for 300 s.
    static CachePolicy networkFirstWithTtl() { return {CacheStrategy::networkFirst, std::chrono::seconds(300)}; }
};

}  // namespace brix
