#pragma once

// Readers for numbers a person types (prices, amounts, percents in dialogs and forms).
// Numbers that come from the server keep their own readers.

#include <QString>

#include <optional>

namespace brix {

struct TypedNumber {
    std::optional<double> value;  // set when the text was read
    bool blank = false;           // nothing but spaces (and "đ")
    QString error;                // why the text was refused, in the active language

    explicit operator bool() const { return value.has_value(); }
    double valueOr(double fallback) const { return value.value_or(fallback); }
};

// Money as the application shows it or as people type it: spaces and "đ" are ignored. With a
// "," the "," is the decimal mark and "." groups thousands ("1.250.000,5"); without one, dots
// that form thousand groups group ("25.000", "1.250.000") and a single "." followed by one or
// two digits is a decimal point ("7.5", "25000.00"). Anything else (letters, an exponent,
// "inf", a lone separator) is refused. A negative amount is refused unless allowed.
TypedNumber parseTypedMoney(const QString& text, bool allowNegative = false);

// A percent: spaces and "%" are ignored, one "." or "," is the decimal mark, at most three
// decimals, 0..100.
TypedNumber parseTypedPercent(const QString& text);

}  // namespace brix
