/*
 * Fetches an account's home page configuration and turns the JSON reply into a HomeConfig. Parsing
 * is strict about types but lenient about absence: missing or null optional parts become empty
 * values, while a wrong type throws. Those exceptions and the ones from the request leave
 * getHomeConfig() through the same error mapping.
 */
#include "features/home/data/datasources/home_remote_data_source.h"

#include "core/network/api_client_registry.h"
#include "core/network/remote_error_mapper.h"

#include <stdexcept>

namespace brix {

namespace {

const Json& homeReplyList(const Json& data, const char* key)
{
    // Static because the function returns a reference, which must still be valid after the call
    // when the list is missing or null.
    static const Json none = Json::array();
    const auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return none;
    if (!it->is_array())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a list");
    return *it;
}

std::optional<QString> homeOptionalText(const Json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
    return toQString(it->get<std::string>());
}

HomeWidget homeWidgetOfReply(const Json& json)
{
    if (!json.is_object())
        throw std::invalid_argument("a panel is not an object");
    HomeWidget widget;
    const std::optional<QString> id = homeOptionalText(json, "id");
    const std::optional<QString> type = homeOptionalText(json, "type");
    // Tests presence, not content: an empty text passes, a missing or null one rejects the panel.
    if (!id || !type)
        throw std::invalid_argument("a panel has no \"id\" or \"type\"");
    widget.id = *id;
    widget.type = *type;
    widget.title = homeOptionalText(json, "title");
    const auto settings = json.find("settings");
    if (settings != json.end() && !settings->is_null()) {
        if (!settings->is_object())
            throw std::invalid_argument("\"settings\" is not an object");
        widget.config = *settings;
    }
    return widget;
}

}  // namespace

HomeRemoteDataSource::HomeRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry) : m_registry(std::move(registry))
{
}

HomeConfig HomeRemoteDataSource::configOfReply(const Json& body)
{
    if (!body.is_object())
        throw std::invalid_argument("the reply is not an object");
    const auto dataIt = body.find("data");
    HomeConfig config;
    // A reply without data is a valid, empty configuration, not an error.
    if (dataIt == body.end() || dataIt->is_null())
        return config;
    if (!dataIt->is_object())
        throw std::invalid_argument("\"data\" is not an object");
    for (const Json& item : homeReplyList(*dataIt, "layout"))
        config.layout.append(HomeLayoutItem::fromJson(item));
    // One malformed panel throws and so rejects the whole reply; no partial configuration is
    // returned.
    for (const Json& panel : homeReplyList(*dataIt, "widgets"))
        config.widgets.append(homeWidgetOfReply(panel));
    return config;
}

QCoro::Task<HomeConfig> HomeRemoteDataSource::getHomeConfig(QString accountKey)
{
    try {
        // Held in a local, so it stays in the coroutine's frame while the request is awaited.
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(QStringLiteral("/api/home-layout/by-domain"));
        const HttpResponse reply = co_await request;
        // Parsed inside the try block, so a malformed reply is mapped like a failed request.
        co_return configOfReply(reply.data);
    } catch (...) {
        throwRemoteError(std::current_exception(),
                         {QStringLiteral("Failed to get home configuration: "),
                          QStringLiteral("Home configuration not found"), textMessageOrServerError});
    }
}

}  // namespace brix
