/*
 * Serves sign-in, the user's profile and stores, and the configuration parameters of the fake back
 * office, and connects these handlers and those of the other areas to the server. A handler that
 * works on one store resolves the user from the token, then passes the requested id through
 * permittedLocation, so a store outside the user's reach gets the same 404 as one that does not
 * exist. Ids are compared in their keyText form on both sides. Configuration reads hand out
 * copies, while the update writes into the data store's own records.
 */
#include "backoffice/back_office_routes.h"

#include "backoffice/fake_back_office.h"

namespace brix::testing {

// The server looks the token up before a Bearer handler runs and answers 401 itself, which is why
// the result is dereferenced without a check. A route registered with Auth::None must not call
// this.
const Json& signedInUser(const RecordedRequest& request, const FakeDataStore& store)
{
    // Bearer routes only run with a known token, so the user is there.
    return *store.userForToken(request.bearerToken());
}

bool isOwner(const Json& user)
{
    return FakeDataStore::keyText(user.value("user_type", Json())) == "1";
}

// The stores a user may work in: every store of the account for an owner, the user's
// own store for a staff member.
Json locationsOf(const Json& user, const FakeDataStore& store)
{
    Json out = Json::array();
    const std::string accountId = FakeDataStore::keyText(user.value("account_id", Json()));
    const std::string ownLocation = FakeDataStore::keyText(user.value("location_id", Json()));
    for (const Json& location : store.collection("locations")) {
        // The account is compared before the role, so an owner does not see the stores of another
        // account either.
        if (FakeDataStore::keyText(location.value("account_id", Json())) != accountId)
            continue;
        if (!isOwner(user)
            && FakeDataStore::keyText(location.value("location_id", Json())) != ownLocation)
            continue;
        out.push_back(location);
    }
    return out;
}

// The "locationId" of the query (or of the body), when the user may use that store.
std::optional<std::string> permittedLocation(const Json& user, const FakeDataStore& store,
                                             const Json& raw)
{
    const std::string wanted = FakeDataStore::keyText(raw);
    // A missing id and a refused one both come back as nullopt. Handlers that answer them
    // differently test the raw value first, for 400, and then read nullopt as 404.
    if (wanted.empty())
        return std::nullopt;
    for (const Json& location : locationsOf(user, store)) {
        if (FakeDataStore::keyText(location.value("location_id", Json())) == wanted)
            return wanted;
    }
    return std::nullopt;
}

// Works letter by letter on ASCII capitals, so a leading capital gains an underscore too ("Name"
// gives "_name") and a run of capitals is split up ("userID" gives "user_i_d").
std::string snakeCaseKey(const std::string& key)
{
    std::string snake;
    for (const char c : key) {
        if (c >= 'A' && c <= 'Z') {
            snake += '_';
            snake += char(c - 'A' + 'a');
        } else {
            snake += c;
        }
    }
    return snake;
}

// Returns string literals, so the pointer stays valid for the whole run and the caller frees
// nothing.
const char* paymentMethodName(const std::string& type)
{
    if (type == "1")
        return "Tiền mặt";
    if (type == "2")
        return "Chuyển khoản";
    if (type == "3")
        return "Trả trước";
    if (type == "4")
        return "Voucher";
    return "Điểm";
}

namespace {

// Copies the matching records, so changing the result does not change the store. A location
// without parameters gives an empty array, not null.
Json configsOf(const FakeDataStore& store, const std::string& locationId)
{
    Json out = Json::array();
    for (const Json& record : store.collection("configs")) {
        if (FakeDataStore::keyText(record.value("location_id", Json())) == locationId)
            out.push_back(record);
    }
    return out;
}

FakeReply login(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    const Json userName = body.value("user_name", Json());
    const Json password = body.value("password", Json());
    // Wrong types and an empty name are bad input and end in 400. An empty password text passes
    // this test and is left to authenticate to judge.
    if (!userName.is_string() || !password.is_string() || userName.get<std::string>().empty())
        return FakeReply::error(400, QStringLiteral("user_name and password are required"));
    const Json* user = store.authenticate(QString::fromStdString(userName.get<std::string>()),
                                          QString::fromStdString(password.get<std::string>()));
    if (!user)
        return FakeReply::error(401, QStringLiteral("Invalid username or password"));
    Json data = Json::object();
    data["token"] = store.issueToken(*user).toStdString();
    data["token_type"] = "Bearer";
    data["expires_in"] = kTokenLifetimeSeconds;
    return FakeReply::ok(data, QStringLiteral("Login successful"));
}

FakeReply me(const RecordedRequest& request, FakeDataStore& store)
{
    return FakeReply::ok(FakeDataStore::publicUser(signedInUser(request, store)));
}

FakeReply myLocations(const RecordedRequest& request, FakeDataStore& store)
{
    return FakeReply::ok(locationsOf(signedInUser(request, store), store));
}

FakeReply getConfig(const RecordedRequest& request, FakeDataStore& store)
{
    const Json raw = request.query.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    const auto location = permittedLocation(signedInUser(request, store), store, raw);
    if (!location)
        return FakeReply::error(404, QStringLiteral("Location not found"));
    return FakeReply::ok(configsOf(store, *location));
}

FakeReply getConfigByParamName(const RecordedRequest& request, FakeDataStore& store)
{
    const Json raw = request.query.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    const auto location = permittedLocation(signedInUser(request, store), store, raw);
    if (!location)
        return FakeReply::error(404, QStringLiteral("Location not found"));
    const std::string name = request.pathParams.value(QStringLiteral("name")).toStdString();
    for (const Json& record : configsOf(store, *location)) {
        if (FakeDataStore::keyText(record.value("param_name", Json())) == name)
            return FakeReply::ok(record);
    }
    // An unknown parameter is reported in the envelope, with success false, null data and a count
    // of 0, and does not go through FakeReply::error as an unknown store does.
    return FakeReply::envelope(nullptr, false, QStringLiteral("Config not found"));
}

// Updates or adds parameters by name within one store, one item after another. When a name comes
// twice in the same request, the second item finds the record the first one wrote, so its fields
// win.
FakeReply updateConfigs(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    const Json raw = body.value("locationId", Json());
    const Json configs = body.value("configs", Json());
    if (FakeDataStore::keyText(raw).empty() || !configs.is_array())
        return FakeReply::error(400, QStringLiteral("locationId and configs are required"));
    const auto location = permittedLocation(signedInUser(request, store), store, raw);
    if (!location)
        return FakeReply::error(404, QStringLiteral("Location not found"));
    Json& all = store.collection("configs");
    for (const Json& incoming : configs) {
        if (!incoming.is_object() || !incoming.value("param_name", Json()).is_string())
            return FakeReply::error(400, QStringLiteral("Each config needs a param_name"));
        const std::string name = incoming["param_name"].get<std::string>();
        // Points into the store's array so that the copy loop below writes to the real record.
        // Appending can move the elements, so for a new record the pointer is taken from the array
        // after push_back.
        Json* target = nullptr;
        for (Json& record : all) {
            if (FakeDataStore::keyText(record.value("location_id", Json())) == *location
                && FakeDataStore::keyText(record.value("param_name", Json())) == name) {
                target = &record;
                break;
            }
        }
        if (!target) {
            Json fresh = Json::object();
            fresh["param_id"] = store.nextId("configs", "param_id");
            // A numeric id is stored as it was sent, and a text id such as "3" becomes the number
            // 3. The text has already matched an existing store in permittedLocation.
            fresh["location_id"] = raw.is_number() ? raw : Json(std::stoll(*location));
            fresh["param_name"] = name;
            all.push_back(std::move(fresh));
            target = &all.back();
        }
        for (const auto& [key, value] : incoming.items()) {
            // The two ids say which record this is, so values sent for them are ignored. Other
            // keys are copied over, including ones the record did not have before.
            if (key != "location_id" && key != "param_id")
                (*target)[key] = value;
        }
    }
    return FakeReply::ok(configsOf(store, *location), QStringLiteral("Updated"));
}

}  // namespace

void registerBackOfficeRoutes(FakeBackOffice& backOffice)
{
    using Auth = FakeBackOffice::Auth;
    // The client has no token before it signs in, so this route opts out of the token check that
    // signedInUser depends on.
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/auth/login"), login, Auth::None);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/auth/me"), me);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/auth/my-locations"), myLocations);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/config"), getConfig);
    // The segment in place of ":name" reaches the handler as pathParams "name".
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/config/by-param-name/:name"),
                     getConfigByParamName);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/config"), updateConfigs);

    // Each area of the back office registers its own routes (routes/<area>_routes.cpp).
    registerLocationRoutes(backOffice);
    registerCatalogueRoutes(backOffice);
    registerCustomerRoutes(backOffice);
    registerCustomerGroupRoutes(backOffice);
    registerSyncRoutes(backOffice);
    registerOrderRoutes(backOffice);
    registerInvoiceRoutes(backOffice);
    registerInvoiceHistoryRoutes(backOffice);
    registerDashboardRoutes(backOffice);
    registerReportRoutes(backOffice);
    registerUserRoutes(backOffice);
    registerSellingScopeRoutes(backOffice);
    registerAreaTableRoutes(backOffice);
    registerDiscountRoutes(backOffice);
    registerStoreDataRoutes(backOffice);
}

}  // namespace brix::testing
