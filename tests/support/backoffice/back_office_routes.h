#pragma once

#include "platform/json/json.h"

#include <QByteArray>

#include <optional>
#include <string>

namespace brix::testing {

class FakeBackOffice;
class FakeDataStore;
struct RecordedRequest;

// Registers the back-office endpoints the fake serves from its data store.
void registerBackOfficeRoutes(FakeBackOffice& backOffice);

// GET "/api/location/:locationId" (the store record) and the store logos under
// "/uploads/logos/": any ".png" name serves fakeStoreLogoPng(), "empty.png" an empty body,
// and kSlowLogoPath the same image held back kSlowLogoDelayMs (until clearFailures()).
void registerLocationRoutes(FakeBackOffice& backOffice);
inline constexpr const char* kSlowLogoPath = "/uploads/logos/slow.png";
inline constexpr int kSlowLogoDelayMs = 3000;
// A 96 × 96 coffee-brown PNG with a light disc in the middle.
QByteArray fakeStoreLogoPng();

// The areas of the back office (routes/<area>_routes.cpp).
void registerCatalogueRoutes(FakeBackOffice& backOffice);  // products, sizes, catalogue look-ups
void registerCustomerRoutes(FakeBackOffice& backOffice);   // customers, active promotions
// The sync requests: GET "/api/product" and "/api/promotion" and POST "/api/customer/search"
// page by page ("params" paging, optional upd_dttm greaterThan filter; records in stored
// order), POST "/api/invoice" de-duplicated on the "Idempotency-Key" header, and POST,
// PUT ":id" and DELETE ":id" of products, customers and promotions.
void registerSyncRoutes(FakeBackOffice& backOffice);
// GET and PUT "/api/user/:userId" (the caller itself, or a user of an owner's account; a
// given "locationId" must be one of the caller's stores) and POST "/api/auth/update-password".
void registerUserRoutes(FakeBackOffice& backOffice);

// Helpers shared by the route files of every area.

// The user of the request's bearer token; only valid inside Bearer routes.
const Json& signedInUser(const RecordedRequest& request, const FakeDataStore& store);
// user_type 1 is an owner; anything else is staff.
bool isOwner(const Json& user);
// The stores a user may work in: every store of the account for an owner, the user's
// own store for a staff member.
Json locationsOf(const Json& user, const FakeDataStore& store);
// The "locationId" given (query or body value), when the user may use that store.
std::optional<std::string> permittedLocation(const Json& user, const FakeDataStore& store,
                                             const Json& raw);

}  // namespace brix::testing
