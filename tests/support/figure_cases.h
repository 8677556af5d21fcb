#pragma once

// One table of figures as a back office may send them, run by every reader of a figure a
// screen exists to show (a revenue, a cash total, an order's amount, a report's total).
// Columns: "value" (Json; null: the field is left out), "readable" (bool: read, not refused
// as an unreadable answer) and "expected" (double: the figure read).

#include "platform/json/json.h"

#include <QTest>

namespace brix::testing {

inline void addFigureRows()
{
    QTest::addColumn<Json>("value");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("expected");
    QTest::newRow("number") << Json(74000) << true << 74000.0;
    QTest::newRow("digits in a text") << Json("74000") << true << 74000.0;
    QTest::newRow("decimal text") << Json(" 74000.5 ") << true << 74000.5;
    QTest::newRow("words") << Json("một trăm") << false << 0.0;
    QTest::newRow("empty text") << Json("") << false << 0.0;
    QTest::newRow("flag") << Json(true) << false << 0.0;
    QTest::newRow("missing") << Json() << true << 0.0;
}

// `key` of `object` set to a row's value, or left out for the missing row.
inline void setFigure(Json& object, const char* key, const Json& value)
{
    if (value.is_null())
        object.erase(key);
    else
        object[key] = value;
}

}  // namespace brix::testing
