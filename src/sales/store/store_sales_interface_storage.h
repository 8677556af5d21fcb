#pragma once

#include "core/model/system_parameters.h"

#include <QString>

#include <optional>

namespace brix {

class PreferencesStore;

enum class StoreSalesInterfaceType { fashionRetail, restaurantCafe };

// "restaurantCafe" / "fashionRetail": how a type is stored.
QString storeSalesInterfaceTypeName(StoreSalesInterfaceType type);
// "StoreSalesInterfaceType." and the name.
QString storeSalesInterfaceTypeText(StoreSalesInterfaceType type);

// A store parameter in text form: a record's non-null "param_value" in text form, or a
// plain text; a missing map or entry, a record without value or any other kind of value
// gives nothing. Shared by the device switches that a store parameter can override.
std::optional<QString> storeParameterText(const std::optional<SystemParameters>& parameters, const char* name);

// The store's sales interface: the store's SP_POS_SALES_INTERFACE when it is set and not
// empty, else the per-account device value that the sales interface page writes.
class StoreSalesInterfaceStorage {
public:
    StoreSalesInterfaceStorage() = delete;

    static constexpr const char* kParameterName = "SP_POS_SALES_INTERFACE";

    // The suffix of every per-account preference key: the account key with every
    // character other than an ASCII letter, an ASCII digit, "_" or "-" replaced by "_"
    // (so "12/34" gives "12_34" and "Hòa" gives "H_a"); "default" without a key.
    static QString accountPart(const std::optional<QString>& accountKey);
    // "store_sales_interface_" and the account part.
    static QString preferenceKey(const std::optional<QString>& accountKey);

    // The store value when present and not empty, else the device value; `restaurantCafe`
    // when neither says "fashionRetail". A failing preferences store throws.
    static StoreSalesInterfaceType load(const PreferencesStore& preferences, const std::optional<QString>& accountKey,
                                        const std::optional<SystemParameters>& systemParameters);
    // Writes the type's name as the device value; false when the store could not write.
    static bool save(PreferencesStore& preferences, const std::optional<QString>& accountKey,
                     StoreSalesInterfaceType type);

    // The type of the store value alone (`restaurantCafe` when missing or empty).
    static StoreSalesInterfaceType typeFromConfig(const std::optional<SystemParameters>& systemParameters);
    // The selling screen of the store's type: "/table-pos" for both.
    static QString routeFromConfig(const std::optional<SystemParameters>& systemParameters);
    // The route of the selling screen for a sales interface: "/table-pos" for both.
    static QString routeFor(StoreSalesInterfaceType type);

    // `fashionRetail` for exactly "fashionRetail" (letter case counts), else `restaurantCafe`.
    static StoreSalesInterfaceType fromRaw(const std::optional<QString>& raw);
};

}  // namespace brix
