#pragma once

// Readers of the back office's table-POS rows into the selling records: products with their
// units and toppings, favourite menus and their entries, areas, tables, catalogue
// discounts, and the toppings of an order line. Lenient as pos_json_readers: a missing or
// mistyped scalar takes its default; a list field holding something other than a list
// throws std::invalid_argument, failing the row.

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_favourite.h"
#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_table.h"
#include "platform/json/json.h"

namespace brix {

// One reader per record kind, so that a list reply can be read for any of them.
template <class Record>
Record readPosRecord(const Json& row) = delete;

// "product_unit_id", "unit_name", "price" (else "retail_price"), "barcode", "default_unit" "1".
template <>
PosProductUnit readPosRecord<PosProductUnit>(const Json& row);
// "topping_name" and its "options"; each option has quantity 1 and the group's name.
template <>
PosTopping readPosRecord<PosTopping>(const Json& row);
template <>
PosProduct readPosRecord<PosProduct>(const Json& row);
template <>
PosFavourite readPosRecord<PosFavourite>(const Json& row);
// A favourite menu's entry; a "position" there that reads as no number throws the
// unreadable answer (requireFigure), failing the menu.
template <>
PosFavouriteItem readPosRecord<PosFavouriteItem>(const Json& row);
// "area_id", "area_name", "position".
template <>
PosArea readPosRecord<PosArea>(const Json& row);
// "table_id", "table_name", "position".
template <>
PosTable readPosRecord<PosTable>(const Json& row);
// A discount or promotion row.
template <>
PosDiscount readPosRecord<PosDiscount>(const Json& row);

// A topping of an order line as the back office sends it back: "topping_option_id" (else
// "topping_id"), "topping_name", "topping_option_name", the price of
// posToppingPriceFromApiJson and a whole quantity of at least 1.
PosToppingOption posToppingOptionFromApiJson(const Json& json);
// "topping_amount" when it reads as a number, else "price", else 0.
double posToppingPriceFromApiJson(const Json& json);

}  // namespace brix
