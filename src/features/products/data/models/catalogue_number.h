#pragma once

#include "platform/json/json.h"

namespace brix {

// A number of the catalogue's replies (a discount's value, a topping option's price): a
// missing value (absent or null) reads 0; a number as it is; any other value as its text
// with every "," removed, 0 when that does not read as a number.
double readCatalogueNumber(const Json& value);

}  // namespace brix
