#pragma once

#include <QString>

#include <optional>

namespace brix {

// The quantity as the fields show it: two decimals, trailing zeros and point dropped, ","
// as separator (1.5 gives "1,5", 3 gives "3").
QString formatTablePosQuantityField(double quantity);
// A quantity typed in such a field ("1,5" or "1.5"); std::nullopt when it is no number.
std::optional<double> parseTablePosQuantityField(const QString& text);

}  // namespace brix
