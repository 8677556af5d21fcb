#pragma once

#include "core/offline/outbox_event.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace brix {

class ApiClientRegistry;
class TimerFactory;

// The outcome of one outbox send. Also read by the invoice outbox service.
struct SyncApiResponse {
    bool success = false;
    std::optional<int> statusCode;    // none when no reply came
    std::optional<Json> data;         // on success: the body object, or {"result": body}
    std::optional<QString> errorCode;
    std::optional<QString> errorMessage;

    bool operator==(const SyncApiResponse&) const = default;

    static SyncApiResponse ok(Json data, std::optional<int> statusCode);
    static SyncApiResponse error(QString errorCode, QString errorMessage,
                                 std::optional<int> statusCode);
};

// One page of changed records of an entity.
struct PullPageResponse {
    std::vector<Json> records;  // objects, as the server sent them
    bool hasMore = false;
    std::optional<QString> errorMessage;
    bool success = false;

    bool operator==(const PullPageResponse&) const = default;

    static PullPageResponse ok(bool hasMore, std::vector<Json> records);
    static PullPageResponse error(QString message);
};

// The server check ran out of time; never leaves the sync API.
class SyncTimeoutException : public std::exception {
public:
    const char* what() const noexcept override { return "Connection timeout"; }
};

// How the sync engine talks to the back office. No operation throws: every failure is a
// result value (or false).
class SyncApi {
public:
    static constexpr int pageSize = 500;

    virtual ~SyncApi() = default;
    virtual QCoro::Task<SyncApiResponse> sendOutbox(OutboxEvent event) = 0;
    // Page numbers start at 1; `since` is epoch seconds, 0 for everything. The page size
    // sent is always 500 whatever `limit` says.
    virtual QCoro::Task<PullPageResponse> pullUpdatedSince(QString entity, qint64 since, int page,
                                                           int limit = pageSize) = 0;
    // Whether GET "/api/auth/me" answers 2xx within 5 s.
    virtual QCoro::Task<bool> isOnline() = 0;
};

// The back-office implementation: every request goes through the bound account's client
// from the client registry that is current at the time of the call.
class BrixSyncApi final : public SyncApi {
public:
    static constexpr std::chrono::seconds onlineCheckLimit{5};

    // The timer factory times the server check and must outlive the API.
    explicit BrixSyncApi(std::shared_ptr<ApiClientRegistry> registry, TimerFactory& timers);

    // A rebuilt registry (after a sign-in or sign-out) replaces the old one.
    void setClientRegistry(std::shared_ptr<ApiClientRegistry> registry);
    const std::shared_ptr<ApiClientRegistry>& clientRegistry() const { return m_registry; }
    // The account whose client every later call uses; read again at every call.
    void setAccountId(const QString& accountId) { m_accountId = accountId; }
    const std::optional<QString>& accountId() const { return m_accountId; }

    QCoro::Task<SyncApiResponse> sendOutbox(OutboxEvent event) override;
    QCoro::Task<PullPageResponse> pullUpdatedSince(QString entity, qint64 since, int page,
                                                   int limit = pageSize) override;
    QCoro::Task<bool> isOnline() override;

    // "/api/product", "/api/customer", "/api/invoice", else "/api/<entity>".
    static QString entityPath(const QString& entity);
    // The "greaterThan" text of an updated-since filter: UTC "yyyy-MM-dd HH:mm:ss".
    static QString sinceText(qint64 epochSeconds);
    // Reads a pull reply body; hasMore follows the page-size and count rules.
    static PullPageResponse readPullPage(Json body, const QString& entity, int page);

private:
    std::shared_ptr<class BrixApi> client() const;

    std::shared_ptr<ApiClientRegistry> m_registry;
    TimerFactory& m_timers;
    std::optional<QString> m_accountId;
};

}  // namespace brix
