#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace brix {

enum class ErrorClass { retryable, conflict, dead };

// Which failed sends are worth another attempt, by HTTP status.
struct ErrorClassifier {
    // No status (no reply), 5xx, 401, 408, 429 and anything else outside 2xx and 4xx:
    // retryable; 409: conflict; a 2xx refusal ("success": false) and any other 4xx: dead,
    // whatever the code.
    static ErrorClass classify(const QString& errorCode, std::optional<int> statusCode);
};

// When a failed event may be sent again: exponential back-off with jitter.
struct RetryPolicy {
    double baseDelaySeconds = 5;
    double maxDelaySeconds = 300;
    int maxRetries = 10;
    double multiplier = 2.0;
    double jitter = 0.3;

    // Epoch seconds of the next attempt after `retryCount` failures, given now and a
    // uniform random number in [0, 1): base × multiplier^n capped at the maximum, ±30 %
    // jitter, never below the base, cut to whole seconds. From maxRetries on: now + 3000.
    qint64 calculateNextRetryAt(int retryCount, qint64 nowSeconds, double unitRandom) const;
};

// The next attempt of a sale, which is never given up: the policy's own wait up to its last
// step, and past it the last step's wait again (at most maxDelay + 30 %), so that a sale
// goes within that of the server taking it again however long it failed.
qint64 nextSaleRetryAt(const RetryPolicy& policy, int retryCount, qint64 nowSeconds, double unitRandom);

// A uniform random number in [0, 1); the default draws from a seeded Mersenne twister.
using UnitRandom = std::function<double()>;
UnitRandom defaultUnitRandom();

}  // namespace brix
