#pragma once

#include "core/model/location.h"
#include "core/model/system_parameters.h"
#include "core/network/api_client_registry.h"
#include "platform/json/json.h"
#include "platform/network/http_response.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

// The signed-in account's stores and the chosen store's configuration, over the
// account's own client. Transport failures become the AppException family; a reply the
// server marks as refused ("success" present and not true) is a ServerException with its
// message, never read as data.
class InitializationRemoteDataSource {
public:
    explicit InitializationRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // GET "/api/auth/my-locations": the list itself or under "data", in the server's order.
    QCoro::Task<std::vector<LocationDto>> getMyLocations(QString accountKey);
    // GET "/api/config?locationId=<id>": the store's system parameters.
    QCoro::Task<SystemParameters> getConfig(QString accountKey, qint64 locationId);
    // getConfig for a page that shows the store's settings: a lenient reading that is no
    // store's parameters (an envelope without its "data", a list filed under positions)
    // throws the unreadable answer, never defaults.
    QCoro::Task<SystemParameters> getStoreParameters(QString accountKey, qint64 locationId);
    // GET "/api/config/by-param-name/<name>?locationId=<id>": the parameter's record, or
    // none when the server refuses or sends no record.
    QCoro::Task<std::optional<Json>> getConfigByParamName(QString accountKey, qint64 locationId, QString paramName);
    // The store's sell VAT percent alone, read from its "SP_SELL_VAT_VALUE" record; none
    // when the server refuses or sends no record.
    QCoro::Task<std::optional<double>> getSellVatPercent(QString accountKey, qint64 locationId);
    // PUT "/api/config" with {"locationId", "configs"}. Done only when the back office
    // acknowledged it (checkUpdateReply).
    QCoro::Task<> updateConfigs(QString accountKey, Json configs, qint64 locationId);

    // The reply readers, without the transport.
    static std::vector<LocationDto> readLocations(const Json& body);
    static SystemParameters readConfig(const Json& body);
    static std::optional<Json> readConfigByParamName(const Json& body);
    // ensureWriteAcknowledged, a refusal without a message saying "Failed to update config".
    static void checkUpdateReply(const HttpResponse& response);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

// A new data source whenever the client registry changes.
extern const Provider<std::shared_ptr<InitializationRemoteDataSource>> initializationRemoteDataSourceProvider;

}  // namespace brix
