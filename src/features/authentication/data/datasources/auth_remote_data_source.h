#pragma once

#include "core/network/brix_api.h"
#include "features/authentication/data/models/auth_dtos.h"
#include "platform/state/state.h"

#include <QCoroTask>

#include <memory>

namespace brix {

// The two sign-in requests over the session-less client of one environment. Failures are
// the AppException family: 401 UnauthorizedException; for the sign-in also 400
// ValidationException and 404 "Endpoint not found. Please check the API URL."; other
// statuses ServerException; "Request timeout" / "No internet connection" without a reply.
class AuthRemoteDataSource {
public:
    explicit AuthRemoteDataSource(std::shared_ptr<BrixApi> client);

    // POST "/api/auth/login"; the reply itself or its "data".
    QCoro::Task<AuthResponseDto> login(LoginRequestDto request);
    // GET "/api/auth/me" with the given bearer token.
    QCoro::Task<UserDto> getMe(QString token);

    // The user record inside a "/api/auth/me" reply, unwrapped from "data" at most twice.
    static Json normalizeMeResponse(const Json& body);
    static AuthResponseDto readLoginResponse(const Json& body);

private:
    std::shared_ptr<BrixApi> m_client;
};

// By environment name ("pro", "test", "production").
extern const Family<Provider<std::shared_ptr<AuthRemoteDataSource>>, QString> authRemoteDataSourceProvider;

}  // namespace brix
