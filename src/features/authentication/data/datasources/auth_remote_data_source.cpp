/*
 * Sends the sign-in and current-user requests and turns their replies into DTOs. Each coroutine
 * awaits the client, unwraps the JSON body and parses it inside a try block, so transport failures
 * and malformed replies take the same path into the error mapping. The sign-in adds its own
 * reading of statuses 400 and 404 before it falls back to the common mapper. The static readers
 * depend on no instance state.
 */
#include "features/authentication/data/datasources/auth_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/json_type_name.h"
#include "core/network/remote_error_mapper.h"
#include "platform/network/http_error.h"

namespace brix {

namespace {

[[noreturn]] void throwExpectedMap(const Json& value)
{
    throw ServerException(QStringLiteral("Invalid response format: expected Map, got ") + jsonTypeName(value));
}

RemoteErrorOptions errorOptions(const char* operation)
{
    RemoteErrorOptions options;
    options.operation = QString::fromLatin1(operation);
    options.replyMessage = serverMessage;
    return options;
}

// The sign-in's own readings of a refused request; everything else as for any request.
[[noreturn]] void throwLoginError(std::exception_ptr error)
{
    // Rethrows the stored exception only to learn its type; whatever is not handled here reaches
    // the common mapper below unchanged.
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& httpError) {
        // The status counts only when a reply arrived and no inner error is recorded. The
        // exceptions thrown in this handler leave the function, as the catch-all beside it does
        // not cover them.
        if (!httpError.innerError() && httpError.response()) {
            const HttpResponse& response = *httpError.response();
            if (response.statusCode == 400)
                throw ValidationException(serverMessage(response));
            if (response.statusCode == 404)
                throw ServerException(QStringLiteral("Endpoint not found. Please check the API URL."), 404);
        }
    } catch (...) {
    }
    throwRemoteError(error, errorOptions("Unexpected error: "));
}

}  // namespace

AuthRemoteDataSource::AuthRemoteDataSource(std::shared_ptr<BrixApi> client) : m_client(std::move(client)) {}

AuthResponseDto AuthRemoteDataSource::readLoginResponse(const Json& body)
{
    // A "data" key wins whenever it is present, even if it holds null; such a reply then fails as
    // not being a map.
    const Json& value = body.is_object() && body.contains("data") ? body["data"] : body;
    if (!value.is_object())
        throwExpectedMap(value);
    return AuthResponseDto::fromJson(value);
}

Json AuthRemoteDataSource::normalizeMeResponse(const Json& body)
{
    if (!body.is_object())
        throwExpectedMap(body);
    Json current = body;
    for (int level = 0; level < 2; ++level) {
        const Json& data = record_json::member(current, "data");
        if (!data.is_object())
            break;
        // A record with its own "user_id" and no "success" is already the user, so its "data" is
        // an ordinary field and must not be unwrapped.
        if (!current.contains("success") && !record_json::member(current, "user_id").is_null())
            break;
        // Copied out first, because data may refer into current, which the next line overwrites.
        Json inner = data;
        current = std::move(inner);
    }
    return current;
}

QCoro::Task<AuthResponseDto> AuthRemoteDataSource::login(LoginRequestDto request)
{
    // The local copy keeps the client alive while the coroutine is suspended, even if this object
    // is destroyed meanwhile.
    auto client = m_client;
    std::exception_ptr failure;
    try {
        auto reply = client->post(QStringLiteral("/api/auth/login"), HttpBody(request.toJson()));
        const HttpResponse response = co_await reply;
        co_return readLoginResponse(response.data);
    } catch (...) {
        failure = std::current_exception();
    }
    throwLoginError(failure);
}

QCoro::Task<UserDto> AuthRemoteDataSource::getMe(QString token)
{
    auto client = m_client;
    try {
        HttpCallOptions options;
        options.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
        auto reply = client->get(QStringLiteral("/api/auth/me"), Json::object(), std::move(options));
        const HttpResponse response = co_await reply;
        // Parsing stays inside the try, so a reply without a usable user record is reported as a
        // failed user request too.
        co_return UserDto::fromJson(normalizeMeResponse(response.data));
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions("Failed to get user info: "));
    }
}

const Family<Provider<std::shared_ptr<AuthRemoteDataSource>>, QString> authRemoteDataSourceProvider{
    QStringLiteral("authRemoteDataSourceProvider"), [](Ref& ref, const QString& env) {
        return std::make_shared<AuthRemoteDataSource>(ref.watch(brixApiProvider(env)));
    }};

}  // namespace brix
