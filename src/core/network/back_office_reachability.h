#pragma once

#include "platform/state/provider.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace brix {

class HttpClient;

// Whether the back office answers each account's requests, as the account's HTTP clients
// see them. A request that got no reply at all (no connection, a time-out) or a gateway's
// 502 / 504 counts as unanswered; any 2xx reply of the back office as answered. Other
// replies (4xx, 500, 503) come from a back office that is there and change nothing.
class BackOfficeReachability : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void answered(const QString& accountKey);
    void unanswered(const QString& accountKey);
    // True until one of the account's requests goes unanswered, and again from its next answer.
    bool isAnswering(const QString& accountKey) const { return !m_unanswered.contains(accountKey); }

    // Reports the client's replies and failures for the account from now on.
    void watch(HttpClient& client, const QString& accountKey);

signals:
    // The first answer after the account's requests went unanswered.
    void answeredAgain(const QString& accountKey);

private:
    QHash<QString, bool> m_unanswered;
};

// One for the life of the root container: the client registries built over it report to it.
extern const Provider<std::shared_ptr<BackOfficeReachability>> backOfficeReachabilityProvider;

}  // namespace brix
