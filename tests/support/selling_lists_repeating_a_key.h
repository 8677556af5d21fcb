#pragma once

// The selling screen's lists as a back office can send them with a key repeated (a sync
// duplicate, a copied record), in store 1 of the fixtures, and the same lists put right again:
//  - "tables": Bàn 102 under the table_id of Bàn 101;
//  - "discounts": "Giảm 5.000đ khách quen" under the discount_id of "Giảm 10% giờ vàng";
//  - "favourite menus": "Đồ uống mát" under the favourite_id of "Món bán chạy";
//  - "favourite entries": "Món bán chạy" with "Trà sữa trân châu" listed again at the place
//    of "Cà phê đen";
//  - "products": "Trà ô long sữa" (30.000) under the product_id of "Trà sữa trân châu" (35.000);
//  - "topping options": the "Thêm đường" option of "Cà phê đen" under the id of "Ít ngọt".

#include "backoffice/fake_data_store.h"

#include <QString>
#include <QStringList>

namespace brix::testing {

inline QStringList sellingListsRepeatingAKey()
{
    return {QStringLiteral("tables"),           QStringLiteral("discounts"), QStringLiteral("favourite menus"),
            QStringLiteral("favourite entries"), QStringLiteral("products"),  QStringLiteral("topping options")};
}

// `list` (one of sellingListsRepeatingAKey) served with its key repeated, or, with `repeat`
// false, as the fixtures have it.
inline void serveSellingListRepeatingAKey(FakeDataStore& store, const QString& list, bool repeat = true)
{
    if (list == QLatin1String("tables")) {
        for (Json& table : store.collection("tables")) {
            if (table.value("table_name", std::string()) == "Bàn 102")
                table["table_id"] = repeat ? 1 : 2;
        }
    } else if (list == QLatin1String("discounts")) {
        for (Json& discount : store.collection("discounts")) {
            if (discount.value("discount_name", std::string()) == "Giảm 5.000đ khách quen")
                discount["discount_id"] = repeat ? "D1" : "D2";
        }
    } else if (list == QLatin1String("favourite menus")) {
        for (Json& favourite : store.collection("favourites")) {
            if (favourite.value("favourite_name", std::string()) == "Đồ uống mát")
                favourite["favourite_id"] = repeat ? "F1" : "F2";
        }
    } else if (list == QLatin1String("favourite entries")) {
        for (Json& favourite : store.collection("favourites")) {
            if (favourite.value("favourite_id", std::string()) != "F1")
                continue;
            Json& items = favourite["items"];
            if (repeat)
                items.push_back(Json{{"item_id", "103"}, {"item_name", "Trà sữa trân châu"}, {"item_type", "2"}, {"position", 0}});
            else if (items.size() > 3)
                items.erase(items.size() - 1);
        }
    } else if (list == QLatin1String("products")) {
        for (Json& product : store.collection("menu_products_extra")) {
            if (product.value("product_name", std::string()) == "Trà ô long sữa")
                product["product_id"] = repeat ? "103" : "211";
        }
    } else if (list == QLatin1String("topping options")) {
        Json* product = store.find("products", "product_id", Json("101"));
        for (Json& topping : (*product)["toppings"]) {
            for (Json& option : topping["options"]) {
                if (option.value("topping_option_name", std::string()) == "Thêm đường")
                    option["topping_option_id"] = repeat ? "TO4" : "TO5";
            }
        }
    }
}

}  // namespace brix::testing
