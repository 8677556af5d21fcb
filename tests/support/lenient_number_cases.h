#pragma once

// One table of server values for the lenient number readers, run by every reader of
// server records that uses them (the readers themselves and the invoice records).
// Columns: "value" (Json), "hasInt" (bool), "expectedInt" (qint64), "expectedReal" (double).

#include "platform/json/json.h"

#include <QTest>

namespace brix::testing {

inline void addLenientNumberRows()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<bool>("hasInt");
    QTest::addColumn<qint64>("expectedInt");
    QTest::addColumn<double>("expectedReal");
    const auto row = [](const char* name, const Json& value, std::optional<qint64> whole, double real) {
        QTest::newRow(name) << value << whole.has_value() << whole.value_or(0) << real;
    };
    row("integer", Json(7), 7, 7.0);
    row("real truncated toward zero", Json(7.9), 7, 7.9);
    row("negative real", Json(-2.9), -2, -2.9);
    row("integer text", Json("8"), 8, 8.0);
    row("text with blanks", Json(" 8 \t"), 8, 8.0);
    row("decimal text", Json("8.6"), 8, 8.6);
    row("negative decimal text", Json("-8.6"), -8, -8.6);
    row("signed text", Json("+5"), 5, 5.0);
    row("exponent text", Json("1.5e3"), 1500, 1500.0);
    row("hexadecimal text", Json("0x10"), 16, 16.0);
    row("negative hexadecimal text", Json("-0x1A"), -26, -26.0);
    row("word", Json("tám"), std::nullopt, 0.0);
    row("empty text", Json(""), std::nullopt, 0.0);
    row("blank after the sign", Json("- 5"), std::nullopt, 0.0);
    row("not a number text", Json("nan"), std::nullopt, 0.0);
    row("infinite text", Json("-inf"), std::nullopt, 0.0);
    row("flag", Json(true), std::nullopt, 0.0);
    row("list", Json::array({1}), std::nullopt, 0.0);
    row("object", Json::object({{"n", 1}}), std::nullopt, 0.0);
    row("null", Json(), std::nullopt, 0.0);
}

}  // namespace brix::testing
