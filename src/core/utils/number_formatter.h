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
    // At most three fraction digits, trailing zeros dropped, none for a whole value:
    // 25000 -> "25.000", 12.5 -> "12,5", 0.1234 -> "0,123". The catalogue's amounts.
    static QString formatCompactDecimal(double value);

    // The currency format, built on first use and shared afterwards.
    static const CurrencyFormat& currencyFormat();
};

}  // namespace brix
