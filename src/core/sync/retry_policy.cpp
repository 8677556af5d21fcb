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
    if (retryCount >= maxRetries)
        return nowSeconds + 3000;
    double delay = baseDelaySeconds * std::pow(multiplier, retryCount);
    delay = std::min(delay, maxDelaySeconds);
    delay += delay * jitter * (2 * unitRandom - 1);
    delay = std::max(delay, baseDelaySeconds);
    return nowSeconds + qint64(delay);
}

qint64 nextSaleRetryAt(const RetryPolicy& policy, int retryCount, qint64 nowSeconds, double unitRandom)
{
    // Past the last step a sale asks for the last step's wait, never the policy's long one.
    const int step = std::clamp(retryCount, 0, std::max(policy.maxRetries - 1, 0));
    return policy.calculateNextRetryAt(step, nowSeconds, unitRandom);
}

UnitRandom defaultUnitRandom()
{
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

}  // namespace brix
