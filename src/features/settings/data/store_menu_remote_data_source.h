#pragma once

#include "core/network/api_client_registry.h"
#include "features/settings/data/store_menu_bodies.h"
#include "platform/state/state.h"
#include "sales/state/providers/pos_session_scope.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

// The store's menus of favourites ("/api/favourite") and their slots. Every request carries
// the store's scope; a 2xx reply whose body says "success": false fails as a bad reply
// carrying the body, so its "message" is what is shown. A write is done only when the back
// office acknowledged it (ensureWriteAcknowledged); any other answer throws the unreadable
// answer. Transport failures reach the caller as HttpError.
class StoreMenuRemoteDataSource {
public:
    explicit StoreMenuRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The object records of the reply's "data"; an item whose "position" is given but reads
    // as no number makes the items' answer unreadable (ServerException).
    QCoro::Task<QList<StoreMenu>> fetchMenus(PosScopeSession scope);
    QCoro::Task<QList<StoreMenuItem>> fetchItems(PosScopeSession scope, QString menuId);
    // A new empty menu.
    QCoro::Task<> createMenu(PosScopeSession scope, QString name);
    // The whole menu record at its place in the list.
    QCoro::Task<> updateMenuPosition(PosScopeSession scope, StoreMenu menu, int position);
    // The menu record, renamed when a name is given, with these items as its slots.
    QCoro::Task<> updateMenuItems(PosScopeSession scope, StoreMenu menu, QList<StoreMenuItem> items,
                                  std::optional<QString> newName = std::nullopt);
    QCoro::Task<> deleteMenu(PosScopeSession scope, QString menuId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

// A new data source around the registry whenever the registry changes.
extern const Provider<std::shared_ptr<StoreMenuRemoteDataSource>> storeMenuRemoteDataSourceProvider;

}  // namespace brix
