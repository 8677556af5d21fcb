#include "features/settings/presentation/tables/area_table_requests.h"

#include "common_widgets/load_failure.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/path_segment.h"
#include "features/settings/presentation/tables/area_table_texts.h"
#include "platform/network/http_error.h"

namespace brix {

namespace floorTexts = area_table_texts;

AreaTableWrite AreaTableWrite::createArea(QString name)
{
    return {AreaTableWriteKind::createArea, {}, std::move(name), {}};
}

AreaTableWrite AreaTableWrite::renameArea(QString areaId, QString name)
{
    return {AreaTableWriteKind::renameArea, std::move(areaId), std::move(name), {}};
}

AreaTableWrite AreaTableWrite::deleteArea(QString areaId)
{
    return {AreaTableWriteKind::deleteArea, std::move(areaId), {}, {}};
}

AreaTableWrite AreaTableWrite::createTable(QString name, QString areaId)
{
    return {AreaTableWriteKind::createTable, {}, std::move(name), std::move(areaId)};
}

AreaTableWrite AreaTableWrite::updateTable(QString tableId, QString name, QString areaId)
{
    return {AreaTableWriteKind::updateTable, std::move(tableId), std::move(name), std::move(areaId)};
}

AreaTableWrite AreaTableWrite::deleteTable(QString tableId)
{
    return {AreaTableWriteKind::deleteTable, std::move(tableId), {}, {}};
}

AreaTableHttpRequest areaTableHttpRequest(const AreaTableWrite& write, const PosScopeSession& context)
{
    using K = AreaTableWriteKind;
    const bool isArea = write.kind == K::createArea || write.kind == K::renameArea || write.kind == K::deleteArea;
    const QString base = isArea ? QStringLiteral("/api/area") : QStringLiteral("/api/table");
    AreaTableHttpRequest request;
    if (write.kind == K::deleteArea || write.kind == K::deleteTable) {
        request.method = "DELETE";
        request.path = base + QLatin1Char('/') + encodePathSegment(write.id);
        request.query = context.identifiers();
        return request;
    }
    const bool creates = write.kind == K::createArea || write.kind == K::createTable;
    request.method = creates ? "POST" : "PUT";
    request.path = creates ? base : base + QLatin1Char('/') + encodePathSegment(write.id);
    Json body = Json::object();
    if (isArea) {
        body["area_name"] = write.name.toStdString();
    } else {
        body["table_name"] = write.name.toStdString();
        body["area_id"] = write.areaId.toStdString();
    }
    body["accountId"] = context.accountIdJson();
    body["locationId"] = context.locationId;
    request.body = std::move(body);
    return request;
}

std::optional<PosScopeSession> areaTableRequestContext(ProviderContainer& container)
{
    return posScopeSessionOf(container.read(sessionManagerProvider)->currentSession());
}

QString areaTableFailureMessage(const std::exception_ptr& error)
{
    return describeActionFailure(error, QStringLiteral("AreaTables"));
}

std::optional<QString> areaTableRefusalText(const Json& body)
{
    if (!body.is_object())
        return std::nullopt;
    const Json& success = record_json::member(body, "success");
    if (!success.is_boolean() || success.get<bool>())
        return std::nullopt;
    const AppLocalizations& t = AppLocalizations::of();
    const Json& message = record_json::member(body, "message");
    if (message.is_null())
        return t(floorTexts::genericError);
    // Only words meant for people: a code or a developer's text says the generic error.
    const std::optional<QString> reason =
        backOfficeReason(std::make_exception_ptr(ServerException(record_json::valueText(message))));
    if (!reason) {
        qDebug().noquote() << "AreaTables: refused with" << record_json::valueText(message).left(300);
        return t(floorTexts::genericError);
    }
    return t(floorTexts::error) + QStringLiteral(": ") + *reason;
}

QCoro::Task<bool> sendAreaTableWrite(ProviderContainer& container, AreaTableWrite write, AreaTableWriteHooks hooks)
{
    const std::optional<PosScopeSession> context = areaTableRequestContext(container);
    if (!context) {
        hooks.showMessage(AppLocalizations::of()(floorTexts::genericError));
        co_return false;
    }
    hooks.setBusy(true);
    const AreaTableHttpRequest request = areaTableHttpRequest(write, *context);
    std::optional<QString> failure;
    std::exception_ptr unexpected;
    try {
        const std::shared_ptr<BrixApi> client = container.read(apiClientRegistryProvider)->clientFor(context->accountKey);
        HttpResponse reply;
        if (request.method == "DELETE") {
            auto sending = client->deleteResource(request.path, request.query);
            reply = co_await sending;
        } else if (request.method == "POST") {
            auto sending = client->post(request.path, HttpBody(*request.body));
            reply = co_await sending;
        } else {
            auto sending = client->put(request.path, HttpBody(*request.body));
            reply = co_await sending;
        }
        failure = areaTableRefusalText(reply.data);
    } catch (const HttpError&) {
        failure = AppLocalizations::of()(floorTexts::error) + QStringLiteral(": ")
            + areaTableFailureMessage(std::current_exception());
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (!hooks.owner) {
        if (unexpected)
            std::rethrow_exception(unexpected);
        co_return false;
    }
    hooks.setBusy(false);
    if (unexpected)
        std::rethrow_exception(unexpected);
    if (failure) {
        hooks.showMessage(*failure);
        co_return false;
    }
    co_return true;
}

}  // namespace brix
