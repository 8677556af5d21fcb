#pragma once

#include "core/network/api_client_registry.h"
#include "platform/json/json.h"
#include "platform/state/state.h"
#include "sales/state/providers/pos_session_scope.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace brix {

// The store's menus of favourites ("/api/favourite") and their slots. Every request carries
// the store's scope; a 2xx reply whose body says "success": false fails as a bad reply
// carrying the body, so its "message" is what is shown. Transport failures reach the caller
// as HttpError.
class StoreMenuRemoteDataSource {
public:
    explicit StoreMenuRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The object records of the reply's "data".
    QCoro::Task<QList<Json>> fetchMenus(PosScopeSession scope);
    QCoro::Task<QList<Json>> fetchItems(PosScopeSession scope, QString menuId);
    // A new empty menu.
    QCoro::Task<> createMenu(PosScopeSession scope, QString name);
    // The whole menu record as it is sent back (its "items" set the menu's slots).
    QCoro::Task<> updateMenu(PosScopeSession scope, QString menuId, Json menu);
    // The menu record with these items as its slots.
    QCoro::Task<> updateMenuItems(PosScopeSession scope, QString menuId, Json menu, QList<Json> items);
    QCoro::Task<> deleteMenu(PosScopeSession scope, QString menuId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

// A new data source around the registry whenever the registry changes.
extern const Provider<std::shared_ptr<StoreMenuRemoteDataSource>> storeMenuRemoteDataSourceProvider;

}  // namespace brix
