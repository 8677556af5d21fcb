#include "core/network/brix_base_api.h"

#include "core/constants/api_constants.h"
#include "core/diagnostics/app_version.h"
#include "core/diagnostics/client_platform.h"
#include "core/exceptions/app_exception.h"
#include "core/network/remote_error_mapper.h"

#include <QDebug>

namespace brix {

struct BrixBaseApi::Shared {
    QString env;
    std::optional<AccountSession> session;
    SessionExpiredCallback onSessionExpired;

    void reportExpired() const
    {
        if (session && onSessionExpired)
            onSessionExpired(session->config.id);
    }
};

namespace {

HttpClientConfig makeConfig(const std::optional<AccountSession>& session, const QString& env,
                            const BrixApiTimeouts& timeouts)
{
    HttpClientConfig config;
    // The environment decides the server; the config's own baseUrl field is not used.
    config.baseUrl = ApiConstants::getBaseUrl(session ? session->config.env : env);
    config.connectTimeout = timeouts.connect;
    config.receiveTimeout = timeouts.receive;
    config.totalTimeout = timeouts.total;
    config.maxResponseBytes = ApiConstants::maxResponseBytes;
    config.maxTextBytes = ApiConstants::maxReplyTextBytes;
    // The bearer token goes to the session's server only.
    config.confineToBaseUrl = session.has_value();
    config.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    config.headers.set(QStringLiteral("Accept"), QStringLiteral("application/json"));
    config.headers.set(QStringLiteral("X-BRIX-Client"),
                       ClientPlatform::clientHeaderFor(AppVersion::version()));
    return config;
}

}  // namespace

BrixBaseApi::BrixBaseApi(std::optional<AccountSession> session, QString env,
                         SessionExpiredCallback onSessionExpired, BrixApiTimeouts timeouts)
    : m_shared(std::make_shared<const Shared>(
          Shared{std::move(env), std::move(session), std::move(onSessionExpired)})),
      m_http(makeConfig(m_shared->session, m_shared->env, timeouts))
{
    // The hooks hold the shared state, not `this`: the expiry handler may drop this client
    // from the registry while one of its requests is still being answered.
    std::shared_ptr<const Shared> shared = m_shared;
    HttpInterceptor interceptor;
    interceptor.onRequest = [shared](HttpRequestOptions& options) {
        if (shared->session)
            options.headers.set(QStringLiteral("Authorization"),
                                QStringLiteral("Bearer ") + shared->session->token);
    };
    interceptor.onResponse = [shared](HttpResponse& response) {
        // A proxy or captive portal answers 200 with its own page: that is no answer of the
        // back office, and a write it "accepted" may never have reached the server. Thrown
        // as an application error, so it reaches every caller as the same unreadable answer.
        if (!isBackOfficeReply(response)) {
            qDebug().noquote() << "BrixApi: unreadable answer on" << response.requestOptions.path << "-"
                               << response.statusCode << response.headers.value(QStringLiteral("Content-Type"))
                               << response.rawBody.size() << "bytes";
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        }
        if (!shared->session)
            return;
        if (!shouldHandleUnauthorizedPath(response.requestOptions.path))
            return;
        if (!responseIndicatesInvalidSession(response.statusCode, response.data))
            return;
        const QString message =
            messageFromResponseData(response.data).value_or(QStringLiteral("Unauthorized access"));
        qDebug().noquote() << "BrixApi: session rejected on" << response.requestOptions.path;
        shared->reportExpired();
        HttpRequestOptions options = response.requestOptions;
        throw HttpError(HttpErrorKind::BadResponse, std::move(options), message, response,
                        std::make_exception_ptr(UnauthorizedException(message)));
    };
    interceptor.onError = [shared](HttpError& error) -> std::optional<HttpResponse> {
        // A 2xx reply rejected above arrives here too; only a real 401 is reported here.
        if (shared->session && shared->onSessionExpired && error.statusCode() == 401 &&
            shouldHandleUnauthorizedPath(error.requestOptions().path)) {
            qDebug().noquote() << "BrixApi: 401 on" << error.requestOptions().path;
            shared->reportExpired();
        }
        return std::nullopt;
    };
    m_http.addInterceptor(std::move(interceptor));
}

BrixBaseApi::~BrixBaseApi() = default;

const QString& BrixBaseApi::env() const { return m_shared->env; }

const std::optional<AccountSession>& BrixBaseApi::session() const { return m_shared->session; }

bool BrixBaseApi::shouldHandleUnauthorizedPath(const QString& path)
{
    static const QStringList exempt{QStringLiteral("/api/auth/login"),
                                    QStringLiteral("/api/auth/register"),
                                    QStringLiteral("/api/auth/forgot-password")};
    for (const QString& p : exempt) {
        if (path.contains(p))
            return false;
    }
    return true;
}

bool BrixBaseApi::responseIndicatesInvalidSession(int statusCode, const Json& body)
{
    if (statusCode == 401)
        return true;
    if (!body.is_object())
        return false;
    const auto success = body.find("success");
    if (success != body.end() && success->is_boolean() && success->get<bool>())
        return false;
    if (jsonString(body, "code").toUpper() == QLatin1String("UNAUTHORIZED"))
        return true;
    const QString message = jsonString(body, "message").toLower();
    if (message.contains(QLatin1String("invalid token")))
        return true;
    return message.contains(QLatin1String("unauthorized")) && message.contains(QLatin1String("token"));
}

std::optional<QString> BrixBaseApi::messageFromResponseData(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    const auto it = body.find("message");
    if (it == body.end() || it->is_null())
        return std::nullopt;
    return jsonString(body, "message");
}

}  // namespace brix
