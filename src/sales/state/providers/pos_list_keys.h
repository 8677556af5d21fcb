#pragma once

// The keys the selling screen keys its lists by. A list in which two items share one is an
// unreadable answer (ServerException kUnreadableReplyMessage, the repeated key in its text
// for the log): a table, product, discount or menu would stand for another on the screen and
// in the sale. The list is refused whole, never shown half or merged. Areas are not checked:
// each is shown under its own name even when two share an id.

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_favourite.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_table.h"

#include <QList>

namespace brix {

// By tableId: the open orders, drafts and sales of a table go by its id.
void requirePosTablesKeyedOnce(const QList<PosTable>& tables);
// By id: a line's discounts and the highlighted preset go by it.
void requirePosDiscountsKeyedOnce(const QList<PosDiscount>& discounts);
// By favouriteId: a tab loads its items by it.
void requirePosFavouritesKeyedOnce(const QList<PosFavourite>& favourites);
// By place: each entry but a category takes the grid slot its position names.
void requirePosFavouriteItemsKeyedOnce(const QList<PosFavouriteItem>& items);
// By productId, and within each product its topping options by optionId (the dialog counts
// the chosen options by id).
void requirePosProductsKeyedOnce(const QList<PosProduct>& products);
void requirePosToppingOptionsKeyedOnce(const PosProduct& product);
// A next page of products against those held: a held id may come again only with the same
// product (the pages moved while they were read), never with another one.
void requirePosProductPageKeyedOnce(const QList<PosProduct>& held, const QList<PosProduct>& page);

}  // namespace brix
