/*
 * Copies a topping option and the selling scope into JSON fragments with no checks of its own;
 * posScopeIdentifiers takes its account from posScopeAccountIdJson, so both send one form.
 */
#include "sales/data/pos_selling_bodies.h"

namespace brix {

Json posToppingOptionToApiJson(const PosToppingOption& option)
{
    Json json = Json::object();
    // One id, one price and one quantity each go out under two keys; change such a pair together.
    json["topping_id"] = option.optionId.toStdString();
    json["topping_option_id"] = option.optionId.toStdString();
    json["topping_name"] = option.toppingName.toStdString();
    json["topping_option_name"] = option.optionName.toStdString();
    json["topping_amount"] = option.price;
    json["price"] = option.price;
    json["quantity"] = option.quantity;
    json["topping_quantity"] = option.quantity;
    return json;
}

Json posScopeAccountIdJson(const PosScopeSession& scope)
{
    // Presence decides, not value: an id of 0 still goes out as a number.
    if (scope.accountId)
        return Json(*scope.accountId);
    return Json(scope.accountKey.toStdString());
}

Json posScopeIdentifiers(const PosScopeSession& scope)
{
    return Json{{"accountId", posScopeAccountIdJson(scope)}, {"locationId", scope.locationId}};
}

}  // namespace brix
