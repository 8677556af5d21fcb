#pragma once

#include "core/network/brix_base_api.h"

namespace brix {

// The four verbs over BrixBaseApi. Each returns the reply for a 2xx status and throws the
// HTTP client's HttpError otherwise; mapping errors to the AppException family is the
// calling data source's work (see remote_error_mapper.h). A 2xx whose body is not the back
// office's JSON (isBackOfficeReply) throws ServerException kUnreadableReplyMessage.
class BrixApi : public BrixBaseApi {
public:
    using BrixBaseApi::BrixBaseApi;

    QCoro::Task<HttpResponse> get(QString path, Json queryParameters = Json::object(),
                                  HttpCallOptions options = {});
    // The body is any JSON value, or a multipart form for uploads.
    QCoro::Task<HttpResponse> post(QString path, HttpBody body,
                                   Json queryParameters = Json::object());
    QCoro::Task<HttpResponse> put(QString path, HttpBody body,
                                  Json queryParameters = Json::object());
    // DELETE with the parameters sent as the query and no body.
    QCoro::Task<HttpResponse> deleteResource(QString path, Json parameters = Json::object());
};

}  // namespace brix
