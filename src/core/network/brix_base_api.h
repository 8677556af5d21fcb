#pragma once

#include "core/account/account_session.h"
#include "platform/json/json.h"
#include "platform/network/http_client.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brix {

// Told the account key when the back office no longer accepts that account's session.
// Called without waiting: the failing request does not wait for the sign-out.
using SessionExpiredCallback = std::function<void(const QString& accountKey)>;

struct BrixApiTimeouts {
    std::chrono::milliseconds connect{std::chrono::seconds(30)};
    std::chrono::milliseconds receive{std::chrono::seconds(30)};
    // The whole request, however its reply trickles in: the connect and receive limits
    // back to back. Large lists come in pages well inside it; a payment that reaches it
    // counts as an answer lost on the way, so no cashier waits longer.
    std::chrono::milliseconds total{std::chrono::seconds(60)};
};

// The back-office transport of one account (or of the sign-in, without a session): base
// URL of the session's environment, the client identification headers, the bearer token,
// and the watch for replies saying that the session is no longer valid. Everything is
// fixed at construction; a client with changed tokens is a new client.
class BrixBaseApi {
public:
    BrixBaseApi(std::optional<AccountSession> session, QString env,
                SessionExpiredCallback onSessionExpired, BrixApiTimeouts timeouts = {});
    virtual ~BrixBaseApi();
    BrixBaseApi(const BrixBaseApi&) = delete;
    BrixBaseApi& operator=(const BrixBaseApi&) = delete;

    const QString& env() const;
    // The session snapshot this client was built with.
    const std::optional<AccountSession>& session() const;
    HttpClient& http() { return m_http; }
    const HttpClient& http() const { return m_http; }

    // False for the sign-in paths, whose 401 means wrong credentials, not an expired session.
    static bool shouldHandleUnauthorizedPath(const QString& path);
    // Whether a reply says the server no longer accepts the session.
    static bool responseIndicatesInvalidSession(int statusCode, const Json& body);
    // The body's "message" as text, when it is an object with a non-null "message".
    static std::optional<QString> messageFromResponseData(const Json& body);

private:
    struct Shared;
    std::shared_ptr<const Shared> m_shared;
    HttpClient m_http;
};

}  // namespace brix
