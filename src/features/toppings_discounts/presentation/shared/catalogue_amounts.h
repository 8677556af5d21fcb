#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

// How the topping and discount screens read and write amounts: "." groups thousands and
// "," is the decimal mark, so "10.000" is ten thousand and "12,5" twelve and a half.

// Trimmed, every "." removed, every "," turned into "."; nothing for an empty result or
// a text that is not a decimal number.
std::optional<double> parseCatalogueAmount(const QString& text);

// Vietnamese grouping, at most three fraction digits, none for whole values: 12500 ->
// "12.500", 10.5 -> "10,5".
QString formatCatalogueAmount(double value);

// The discount value field: a whole percentage in plain digits ("10"), a whole amount
// grouped ("15.000"), anything with a fraction in Vietnamese notation ("12,5").
QString formatDiscountFieldValue(bool isPercent, double value);

// The value a discount row shows: "15.000đ" for "AMOUNT", "10%" or "12,5%" otherwise.
QString discountTrailingValue(const QString& type, double value);

// Two letters of a product's name for its thumbnail: "trà sữa" -> "TS", "cafe" -> "CA",
// "x" -> "X", blank -> "?".
QString toppingProductInitials(const QString& name);

// Trimmed, blanks dropped, the first of equal ids kept, in order.
QStringList normalizeToppingProductIds(const QStringList& ids);

}  // namespace brix
