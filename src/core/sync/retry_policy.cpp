#include "core/sync/retry_policy.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace brix {

ErrorClass ErrorClassifier::classify(const QString&, std::optional<int> statusCode)
{
    if (!statusCode)
        return ErrorClass::retryable;
    const int status = *statusCode;
    // A 2xx that failed is the server's own "success": false: it read the request and
    // refused it, and sending it again gets the same answer.
    if (status >= 200 && status <= 299)
        return ErrorClass::dead;
    if (status == 409)
        return ErrorClass::conflict;
    if (status >= 500 && status <= 599)
        return ErrorClass::retryable;
    if (status == 401 || status == 408 || status == 429)
        return ErrorClass::retryable;
    if (status >= 400 && status <= 499)
        return ErrorClass::dead;
    return ErrorClass::retryable;
}

qint64 RetryPolicy::calculateNextRetryAt(int retryCount, qint64 nowSeconds, double unitRandom) const
{
    // A sale outlives the last step and keeps the longest wait: a longer one would leave it
    // unsent long after the back office takes invoices again.
    const int steps = std::clamp(retryCount, 0, maxRetries);
    const double delay = std::min(baseDelaySeconds * std::pow(multiplier, steps), maxDelaySeconds);
    // Tills that failed together spread out, each within the longest wait.
    const double shortest = delay * (1 - jitter);
    const double longest = std::min(delay * (1 + jitter), maxDelaySeconds);
    const double spread = std::max(shortest + (longest - shortest) * unitRandom, baseDelaySeconds);
    return nowSeconds + qint64(spread);
}

UnitRandom defaultUnitRandom()
{
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

}  // namespace brix
