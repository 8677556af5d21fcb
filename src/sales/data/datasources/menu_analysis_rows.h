#pragma once

// How the product rows the back office read from menu photos (analyzeMenuImage's reply)
// are read.

#include "platform/json/json.h"

#include <QList>
#include <QString>

namespace brix {

// One price of a product read from a menu photo; the price stays text until a body is built.
struct MenuImagePriceRow {
    QString unitName;  // "" when the price has no size
    QString price;
};

// One product read from a menu photo.
struct MenuAnalysisRow {
    QString productName;
    QList<MenuImagePriceRow> prices;
    QString categoryName;
    QString note;
};

namespace menu_analysis_rows {

// A reply row. Its prices are its "prices" list (an element that is no object an empty
// price), else its one "price" (an empty price when blank).
MenuAnalysisRow rowOf(const Json& product);

}  // namespace menu_analysis_rows

}  // namespace brix
