/*
 * Forwards each verb to the base class's HTTP client, whose hooks add the token and check the
 * replies. These are plain functions, not coroutines: each hands back the client's own task, so
 * its result and errors arrive unaltered.
 */
#include "core/network/brix_api.h"

namespace brix {

QCoro::Task<HttpResponse> BrixApi::get(QString path, Json queryParameters, HttpCallOptions options)
{
    return http().get(std::move(path), std::move(queryParameters), std::move(options));
}

QCoro::Task<HttpResponse> BrixApi::post(QString path, HttpBody body, Json queryParameters)
{
    return http().post(std::move(path), std::move(body), std::move(queryParameters));
}

QCoro::Task<HttpResponse> BrixApi::put(QString path, HttpBody body, Json queryParameters)
{
    return http().put(std::move(path), std::move(body), std::move(queryParameters));
}

QCoro::Task<HttpResponse> BrixApi::deleteResource(QString path, Json parameters)
{
    return http().deleteResource(std::move(path), std::move(parameters));
}

}  // namespace brix
