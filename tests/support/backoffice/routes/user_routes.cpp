// A user's own record and the password change.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"

namespace brix::testing {

namespace {

// The wanted user, when the caller may see it: themself, or any user of an owner's account.
Json* visibleUser(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& caller = signedInUser(request, store);
    Json* user = store.find("users", "user_id", request.pathParams.value(QStringLiteral("userId")).toStdString());
    if (!user)
        return nullptr;
    if (FakeDataStore::keyText(user->value("user_id", Json())) == FakeDataStore::keyText(caller.value("user_id", Json())))
        return user;
    if (isOwner(caller)
        && FakeDataStore::keyText(user->value("account_id", Json())) == FakeDataStore::keyText(caller.value("account_id", Json())))
        return user;
    return nullptr;
}

// A "locationId" that is given must be one of the caller's stores.
bool storeAllowed(const RecordedRequest& request, FakeDataStore& store)
{
    const Json raw = request.query.value("locationId", Json());
    return FakeDataStore::keyText(raw).empty() || permittedLocation(signedInUser(request, store), store, raw).has_value();
}

// Role ids back to the role records the store knows.
Json rolesFromIds(const Json& ids, FakeDataStore& store)
{
    Json roles = Json::array();
    for (const Json& id : ids) {
        Json found = {{"role_id", id}};
        for (const Json& user : store.collection("users")) {
            for (const Json& role : user.value("roles", Json::array())) {
                if (FakeDataStore::keyText(role.value("role_id", Json())) == FakeDataStore::keyText(id))
                    found = role;
            }
        }
        roles.push_back(found);
    }
    return roles;
}

FakeReply getUser(const RecordedRequest& request, FakeDataStore& store)
{
    if (!storeAllowed(request, store))
        return FakeReply::error(404, QStringLiteral("Location not found"));
    const Json* user = visibleUser(request, store);
    if (!user)
        return FakeReply::error(404, QStringLiteral("User not found"));
    return FakeReply::ok(FakeDataStore::publicUser(*user));
}

FakeReply updateUser(const RecordedRequest& request, FakeDataStore& store)
{
    if (FakeDataStore::keyText(request.query.value("locationId", Json())).empty())
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    if (!storeAllowed(request, store))
        return FakeReply::error(404, QStringLiteral("Location not found"));
    Json* user = visibleUser(request, store);
    if (!user)
        return FakeReply::error(404, QStringLiteral("User not found"));
    const Json& body = request.jsonBody();
    const std::string wantedName = FakeDataStore::keyText(body.value("user_name", Json()));
    for (const Json& other : store.collection("users")) {
        if (&other != user && !wantedName.empty() && FakeDataStore::keyText(other.value("user_name", Json())) == wantedName)
            return FakeReply::envelope(nullptr, false, QStringLiteral("Tên đăng nhập đã tồn tại"));
    }
    for (const auto& [key, value] : body.items()) {
        if (key == "user_id" || key == "password" || key == "account_id" || key == "locationId" || key == "accountId")
            continue;
        (*user)[key] = key == "roles" && value.is_array() ? rolesFromIds(value, store) : value;
    }
    return FakeReply::ok(FakeDataStore::publicUser(*user), QStringLiteral("Updated"));
}

FakeReply updatePassword(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    Json* user = store.find("users", "user_id", signedInUser(request, store).value("user_id", Json()));
    const Json current = body.value("old_password", Json());
    const Json password = body.value("password", Json());
    if (!current.is_string() || !password.is_string() || !user)
        return FakeReply::error(400, QStringLiteral("old_password and password are required"));
    if (current != user->value("password", Json()))
        return FakeReply::envelope(nullptr, false, QStringLiteral("Mật khẩu hiện tại không đúng"));
    if (password != body.value("confirm_password", Json()))
        return FakeReply::envelope(nullptr, false, QStringLiteral("Mật khẩu xác nhận không khớp"));
    if (QString::fromStdString(password.get<std::string>()).size() < 6)
        return FakeReply::envelope(nullptr, false, QStringLiteral("Mật khẩu mới phải có ít nhất 6 ký tự"));
    (*user)["password"] = password;
    return FakeReply::envelope(nullptr, true, QStringLiteral("Đổi mật khẩu thành công"));
}

}  // namespace

void registerUserRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/user/:userId"), getUser);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/user/:userId"), updateUser);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/auth/update-password"), updatePassword);
}

}  // namespace brix::testing
