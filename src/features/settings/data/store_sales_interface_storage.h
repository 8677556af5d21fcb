#pragma once

#include <QString>

#include <optional>

namespace brix {

enum class StoreSalesInterfaceType { fashionRetail, restaurantCafe };

// Device settings of the store's sales interface, per account.
class StoreSalesInterfaceStorage {
public:
    StoreSalesInterfaceStorage() = delete;

    // The suffix of every per-account preference key: the account key with every
    // character other than an ASCII letter, an ASCII digit, "_" or "-" replaced by "_"
    // (so "12/34" gives "12_34" and "Hòa" gives "H_a"); "default" without a key.
    static QString accountPart(const std::optional<QString>& accountKey);

    // The route of the selling screen for a sales interface: "/table-pos" for both.
    static QString routeFor(StoreSalesInterfaceType type);
};

}  // namespace brix
