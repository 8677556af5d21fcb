// A user's own record and the password change; the store's staff: search, creation and
// deletion of the users of an owner's stores.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

namespace brix::testing {

namespace {

// The wanted user, when the caller may see it: themself, or any user of an owner's account.
Json* visibleUser(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& caller = signedInUser(request, store);
    // Reads the path parameter "userId", so this works only for routes that declare it. The result
    // points into the stored users and changes through it are kept; null stands both for an
    // unknown user and for one the caller may not see.
    Json* user = store.find("users", "user_id", request.pathParams.value(QStringLiteral("userId")).toStdString());
    if (!user)
        return nullptr;
    if (FakeDataStore::keyText(user->value("user_id", Json())) == FakeDataStore::keyText(caller.value("user_id", Json())))
        return user;
    // An owner reaches users in all stores of the account; the store is not looked at here, so
    // deleteStaff checks it separately.
    if (isOwner(caller)
        && FakeDataStore::keyText(user->value("account_id", Json())) == FakeDataStore::keyText(caller.value("account_id", Json())))
        return user;
    return nullptr;
}

// A "locationId" that is given must be one of the caller's stores.
bool storeAllowed(const RecordedRequest& request, FakeDataStore& store)
{
    const Json raw = request.query.value("locationId", Json());
    // A request without locationId passes. Handlers that need one, such as updateUser, must test
    // for it themselves first.
    return FakeDataStore::keyText(raw).empty() || permittedLocation(signedInUser(request, store), store, raw).has_value();
}

// The back office's role catalogue: the roles a staff member can be given.
Json staffCatalogueRole(const Json& id)
{
    // Parsed once, on the first call, and shared by later ones.
    static const Json roles = Json::parse(R"([
        {"role_id": 1, "role_code": "NVBH", "role_name": "Nhân viên bán hàng"},
        {"role_id": 3, "role_code": "NVKHO", "role_name": "Nhân viên kho"},
        {"role_id": 4, "role_code": "KTCH", "role_name": "Kế toán cửa hàng"},
        {"role_id": 5, "role_code": "QLCH", "role_name": "Quản lý cửa hàng"},
        {"role_id": 8, "role_code": "NVTN", "role_name": "Nhân viên thu ngân"}
    ])");
    for (const Json& role : roles)
        if (FakeDataStore::keyText(role["role_id"]) == FakeDataStore::keyText(id))
            return role;
    // Becomes a null Json, which rolesFromIds tests for to tell an unknown id from a known role.
    return nullptr;
}

// Role ids back to role records: the catalogue's, else those the store's users carry.
Json rolesFromIds(const Json& ids, FakeDataStore& store)
{
    Json roles = Json::array();
    for (const Json& id : ids) {
        // The catalogue wins over what users carry. For the ids [1, 9], 1 gives the NVBH record,
        // while 9 is looked up among the users' roles and, if nobody has it, stays as a bare
        // record with role_id 9.
        if (Json known = staffCatalogueRole(id); !known.is_null()) {
            roles.push_back(known);
            continue;
        }
        Json found = {{"role_id", id}};
        for (const Json& user : store.collection("users")) {
            // The search does not stop at a match, so when users carry different records for the
            // same role id, the last one is taken.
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
    // User records leave these handlers through publicUser instead of being returned as stored;
    // keep to that in new replies.
    return FakeReply::ok(FakeDataStore::publicUser(*user));
}

FakeReply updateUser(const RecordedRequest& request, FakeDataStore& store)
{
    // This test comes before storeAllowed, which would let a missing locationId pass.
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
        // Login names must be unique over all accounts, not just the caller's. The addresses are
        // compared so that a user can send their own unchanged name, which works only because
        // other is a reference into the same collection. Without a name in the body nothing can
        // clash.
        if (&other != user && !wantedName.empty() && FakeDataStore::keyText(other.value("user_name", Json())) == wantedName)
            return FakeReply::envelope(nullptr, false, QStringLiteral("Tên đăng nhập đã tồn tại"));
    }
    // The remaining keys are merged into the stored record. The user's id and account stay fixed,
    // the password changes only through updatePassword, and locationId and accountId describe the
    // request, not the user. Roles sent as a list of ids are stored as full role records, the form
    // in which rolesFromIds later finds them again.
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
    // The user is always the caller, taken from the sign-in and not from the path, so nobody
    // changes another user's password here, not even an owner.
    Json* user = store.find("users", "user_id", signedInUser(request, store).value("user_id", Json()));
    const Json current = body.value("old_password", Json());
    const Json password = body.value("password", Json());
    // The type tests also protect the get<std::string>() further down, which throws on other
    // types. A malformed request is an error reply, while the refusals that follow are envelopes
    // with a false success flag and a message.
    if (!current.is_string() || !password.is_string() || !user)
        return FakeReply::error(400, QStringLiteral("old_password and password are required"));
    if (current != user->value("password", Json()))
        return FakeReply::envelope(nullptr, false, QStringLiteral("Mật khẩu hiện tại không đúng"));
    if (password != body.value("confirm_password", Json()))
        return FakeReply::envelope(nullptr, false, QStringLiteral("Mật khẩu xác nhận không khớp"));
    // The length is measured on a QString, in UTF-16 units and not UTF-8 bytes: "mật12" counts as
    // 5 and is refused, although it takes 7 bytes in UTF-8.
    if (QString::fromStdString(password.get<std::string>()).size() < 6)
        return FakeReply::envelope(nullptr, false, QStringLiteral("Mật khẩu mới phải có ít nhất 6 ký tự"));
    (*user)["password"] = password;
    return FakeReply::envelope(nullptr, true, QStringLiteral("Đổi mật khẩu thành công"));
}

// The users of the caller's account that work in the store, and the account's owner.
Json staffOfStore(const Json& caller, const FakeDataStore& store, const std::string& location)
{
    Json out = Json::array();
    const std::string account = FakeDataStore::keyText(caller.value("account_id", Json()));
    for (const Json& user : store.collection("users")) {
        if (FakeDataStore::keyText(user.value("account_id", Json())) != account)
            continue;
        // The owner is listed in every store of the account, whatever their own location_id says;
        // other users appear only in the store they are assigned to.
        if (isOwner(user) || FakeDataStore::keyText(user.value("location_id", Json())) == location)
            out.push_back(FakeDataStore::publicUser(user));
    }
    return out;
}

FakeReply searchStaff(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    const Json params = body.value("params", Json::object());
    Json raw = body.value("locationId", Json());
    // The store may be named at the top of the body or inside "params"; the top one is preferred.
    if (FakeDataStore::keyText(raw).empty())
        raw = params.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    const Json& caller = signedInUser(request, store);
    const auto location = permittedLocation(caller, store, raw);
    if (!location)
        return FakeReply::error(404, QStringLiteral("Location not found"));
    // The search runs over the public records of this store's staff, so its total leaves out other
    // stores and accounts.
    const SearchResult found = searchRecords(staffOfStore(caller, store, *location), params,
                                             {"user_full_name", "contact_phone", "user_name", "email"});
    return FakeReply::envelope(found.rows, true, QStringLiteral("Success"), found.total);
}

// A trimmed text member of the body ("" when absent or not a text).
std::string staffBodyText(const Json& body, const char* key)
{
    const Json value = body.value(key, Json());
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).trimmed().toStdString() : std::string();
}

FakeReply createStaff(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& caller = signedInUser(request, store);
    // Checked before the body is looked at, so a caller who is not an owner gets the 403 whatever
    // they sent.
    if (!isOwner(caller))
        return FakeReply::error(403, QStringLiteral("Chỉ chủ cửa hàng mới được thêm nhân viên"));
    const Json& body = request.jsonBody();
    const auto location = permittedLocation(caller, store, body.value("locationId", Json()));
    if (!location)
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    const std::string userName = staffBodyText(body, "user_name");
    const std::string fullName = staffBodyText(body, "user_full_name");
    // The body calls it user_password, but the record stores it under "password", the key
    // updatePassword compares with. It is not trimmed, unlike the names.
    const Json password = body.value("user_password", Json());
    // Both names are already trimmed, so blanks count as missing.
    if (userName.empty() || fullName.empty() || !password.is_string())
        return FakeReply::error(400, QStringLiteral("user_full_name, user_name and user_password are required"));
    if (QString::fromStdString(password.get<std::string>()).size() < 6)
        return FakeReply::envelope(nullptr, false, QStringLiteral("Mật khẩu phải có ít nhất 6 ký tự"));
    // The new login name is compared with the names and also the phone numbers of users in all
    // accounts. A name equal to somebody's contact_phone is therefore refused even if that user
    // signs in under another name.
    for (const Json& other : store.collection("users")) {
        if (FakeDataStore::keyText(other.value("user_name", Json())) == userName
            || FakeDataStore::keyText(other.value("contact_phone", Json())) == userName)
            return FakeReply::envelope(nullptr, false, QStringLiteral("Số điện thoại đã được sử dụng"));
    }
    Json user = Json::object();
    user["user_id"] = nullptr;
    user["user_type"] = body.value("user_type", Json("2"));
    user["user_name"] = userName;
    user["password"] = password;
    user["user_full_name"] = fullName;
    user["contact_phone"] = staffBodyText(body, "contact_phone");
    user["email"] = staffBodyText(body, "email");
    user["gender"] = nullptr;
    // location holds the key text, so it is converted back to a number for storage; staffOfStore
    // compares key texts and finds the new user again.
    user["location_id"] = std::stoll(*location);
    user["account_id"] = caller.value("account_id", Json());
    user["account_no"] = caller.value("account_no", Json());
    user["address"] = staffBodyText(body, "address");
    user["disp_status"] = body.value("disp_status", Json("1"));
    user["is_default"] = "0";
    const Json roles = body.value("roles", Json::array());
    // Anything but an array counts as no roles, because rolesFromIds expects a list of ids.
    user["roles"] = rolesFromIds(roles.is_array() ? roles : Json::array(), store);
    user["reg_dttm"] = backOfficeNow();
    user["upd_dttm"] = backOfficeNow();
    // user is moved from here, so the reply is built from the record that insert returns.
    const Json& created = store.insert("users", std::move(user), "user_id");
    return FakeReply::ok(FakeDataStore::publicUser(created), QStringLiteral("Created"));
}

FakeReply deleteStaff(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& caller = signedInUser(request, store);
    if (!isOwner(caller))
        return FakeReply::error(403, QStringLiteral("Chỉ chủ cửa hàng mới được xóa nhân viên"));
    const Json raw = request.query.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    const auto location = permittedLocation(caller, store, raw);
    if (!location)
        return FakeReply::error(404, QStringLiteral("Location not found"));
    const Json* user = visibleUser(request, store);
    // visibleUser has settled the account; this adds that the user must belong to the store named
    // in the query. A user of another store gets a 404 even when the owner could see them.
    if (!user || FakeDataStore::keyText(user->value("location_id", Json())) != *location)
        return FakeReply::error(404, QStringLiteral("User not found"));
    // Reached only for a user of the named store, so an owner assigned elsewhere has already ended
    // in the 404 above.
    if (isOwner(*user))
        return FakeReply::envelope(nullptr, false, QStringLiteral("Không thể xóa chủ cửa hàng"));
    // value() returns the id as a copy, so it does not depend on the stored record that is being
    // removed. The pointer must not be used after this line.
    store.remove("users", "user_id", user->value("user_id", Json()));
    return FakeReply::envelope(nullptr, true, QStringLiteral("Deleted"));
}

}  // namespace

// The parameter has to be called ":userId" in these paths, since visibleUser reads it by that
// name. The password route carries no id because it acts on the signed-in user.
void registerUserRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/user/search"), searchStaff);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/user"), createStaff);
    backOffice.route(QStringLiteral("DELETE"), QStringLiteral("/api/user/:userId"), deleteStaff);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/user/:userId"), getUser);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/user/:userId"), updateUser);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/auth/update-password"), updatePassword);
}

}  // namespace brix::testing
