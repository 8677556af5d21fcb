#pragma once

#include "features/home/domain/models/home_config.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brix {

class ApiClientRegistry;

// The home layout the back office keeps for the account's domain.
class HomeRemoteDataSource {
public:
    explicit HomeRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // GET "/api/home-layout/by-domain": "data"."layout" and "data"."widgets" (panels read
    // from "id", "type", "title" and "settings"), each empty when absent. Failures: time-outs
    // TimeoutException, no connection NetworkException, 401 UnauthorizedException, 404
    // NotFoundException "Home configuration not found", other statuses ServerException with
    // the reply's "message" (else "Server error"); a reply of another shape ServerException
    // "Failed to get home configuration: …".
    QCoro::Task<HomeConfig> getHomeConfig(QString accountKey);

    // The configuration of a reply body; throws std::invalid_argument for another shape.
    static HomeConfig configOfReply(const Json& body);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

}  // namespace brix
