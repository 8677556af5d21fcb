#pragma once

// A list answer in which two items share an id, as a back office repeating an id sends it
// (a sync duplicate, a copied record): the route answers as usual, then the item named
// `taker` is given the id of the item named `owner`.

#include "backoffice/fake_back_office.h"

#include <QString>

#include <string>

namespace brix::testing {

namespace ids_sharing_detail {

// The first list of objects in `value` (depth first) holding an item whose `nameKey` is `name`.
inline Json* listHolding(Json& value, const std::string& nameKey, const std::string& name)
{
    if (value.is_array()) {
        for (const Json& item : value) {
            if (item.is_object() && item.contains(nameKey) && item[nameKey] == name)
                return &value;
        }
    }
    if (value.is_array() || value.is_object()) {
        for (Json& child : value) {
            if (Json* found = listHolding(child, nameKey, name))
                return found;
        }
    }
    return nullptr;
}

}  // namespace ids_sharing_detail

inline Failure sharingAnId(const char* idKey, const char* nameKey, const QString& owner, const QString& taker)
{
    Failure failure;
    failure.reshape = [idKey = std::string(idKey), nameKey = std::string(nameKey), owner = owner.toStdString(),
                       taker = taker.toStdString()](Json& body) {
        Json* list = ids_sharing_detail::listHolding(body, nameKey, taker);
        if (!list)
            return;
        const Json* ownerId = nullptr;
        for (const Json& item : *list) {
            if (item.is_object() && item.contains(nameKey) && item[nameKey] == owner && item.contains(idKey))
                ownerId = &item[idKey];
        }
        if (!ownerId)
            return;
        const Json id = *ownerId;
        for (Json& item : *list) {
            if (item.is_object() && item.contains(nameKey) && item[nameKey] == taker)
                item[idKey] = id;
        }
    };
    return failure;
}

}  // namespace brix::testing
