#pragma once

#include <QString>

namespace brix {

// Vietnamese number texts: "." groups thousands, "," separates decimals, "-" leads negatives,
// halves round away from zero (2.5 -> 3, -2.5 -> -3).
class NumberFormatter {
public:
    struct CurrencyFormat {
        QString symbol;
        int decimalDigits = 0;
    };

    NumberFormatter() = delete;

    // No fraction digits: 1234567 -> "1.234.567".
    static QString formatNumber(double value);
    // Amount in dong: 1234567 -> "1.234.567\u00A0đ".
    static QString formatCurrency(double value);
    // Exactly `fractionDigits` fraction digits: (1234.5, 2) -> "1.234,50".
    static QString formatDecimal(double value, int fractionDigits);

    // The currency format, built on first use and shared afterwards.
    static const CurrencyFormat& currencyFormat();
};

}  // namespace brix
