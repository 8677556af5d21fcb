#include "core/network/back_office_reachability.h"

#include "platform/network/http_client.h"
#include "platform/network/http_error.h"

#include <QDebug>
#include <QPointer>

namespace brix {

namespace {

bool noAnswer(const HttpError& error)
{
    switch (error.kind()) {
    case HttpErrorKind::ConnectTimeout:
    case HttpErrorKind::ReceiveTimeout:
    case HttpErrorKind::ConnectionError:
        return true;
    case HttpErrorKind::BadResponse: {
        // A gateway that could not reach the back office answers in its place.
        const std::optional<int> status = error.statusCode();
        return status == 502 || status == 504;
    }
    case HttpErrorKind::Cancelled:
    case HttpErrorKind::ResponseTooLarge:
    case HttpErrorKind::Unknown:
        return false;
    }
    return false;
}

}  // namespace

void BackOfficeReachability::answered(const QString& accountKey)
{
    if (!m_unanswered.remove(accountKey))
        return;
    qDebug().noquote() << "BackOfficeReachability: the back office answers" << accountKey << "again";
    emit answeredAgain(accountKey);
}

void BackOfficeReachability::unanswered(const QString& accountKey)
{
    m_unanswered.insert(accountKey, true);
}

void BackOfficeReachability::watch(HttpClient& client, const QString& accountKey)
{
    // The client may outlive this object (a request still in flight at shutdown).
    QPointer<BackOfficeReachability> self(this);
    HttpInterceptor interceptor;
    // Hooks added earlier throw for replies that are not the back office's: this one sees
    // its real answers only.
    interceptor.onResponse = [self, accountKey](HttpResponse&) {
        if (self)
            self->answered(accountKey);
    };
    interceptor.onError = [self, accountKey](HttpError& error) -> std::optional<HttpResponse> {
        if (self && noAnswer(error))
            self->unanswered(accountKey);
        return std::nullopt;
    };
    client.addInterceptor(std::move(interceptor));
}

const Provider<std::shared_ptr<BackOfficeReachability>> backOfficeReachabilityProvider{
    QStringLiteral("backOfficeReachabilityProvider"),
    [](Ref&) { return std::make_shared<BackOfficeReachability>(); }};

}  // namespace brix
