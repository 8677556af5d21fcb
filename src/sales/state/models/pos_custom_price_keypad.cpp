/*
 * Holds the text rules of the custom-price keypad as functions without state. An amount is encoded
 * to the opening text, hardware events are mapped to key names, each key turns the old text into a
 * new one, and the final text is parsed and checked. "confirm" and "cancel" are for the caller:
 * appendPosCustomPriceKey returns the text unchanged for them.
 */
#include "sales/state/models/pos_custom_price_keypad.h"

#include "sales/data/pos_json_readers.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace brix {

QString encodePosCustomPriceInitialAmount(double amount)
{
    // NaN, infinities, zero and negative amounts open the keypad as empty.
    if (!std::isfinite(amount) || amount <= 0)
        return QStringLiteral("0");
    // Shortest round-trip digits, never in exponent form (the keypad has no "e" key).
    char buffer[400];
    // Fixed form can be long: the largest double has 309 digits and the smallest takes 326
    // characters, so 400 holds any finite value and the result needs no error check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount, std::chars_format::fixed);
    const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return text;
    QString fraction = text.mid(dot + 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const QString whole = text.left(dot);
    return fraction.isEmpty() ? whole : whole + QLatin1Char(',') + fraction;
}

QString appendPosCustomPriceKey(const QString& text, const QString& key)
{
    const QString zero = QStringLiteral("0");
    if (key == QLatin1String("backspace")) {
        if (text.size() < 2)
            return zero;
        const QString shorter = text.chopped(1);
        return shorter.isEmpty() ? zero : shorter;
    }
    // The comma is added even to a lone "0", so pressing "," then "5" gives "0,5". It has no
    // length check, so a text of 15 characters can grow to 16.
    if (key == QLatin1String(","))
        return text.contains(QLatin1Char(',')) ? text : text + key;
    if (key == QLatin1String("000")) {
        if (text == zero)
            return zero;
        // Starting from at most 12 characters, the three zeros end at 15 at the latest, the same
        // limit as for single digits. The comma counts as a character.
        return text.size() <= 12 ? text + key : text;
    }
    if (key.size() == 1 && key.at(0) >= QLatin1Char('0') && key.at(0) <= QLatin1Char('9')) {
        if (text == zero)
            return key;
        return text.size() < 15 ? text + key : text;
    }
    return text;
}

std::optional<double> parsePosCustomPriceInput(const QString& text)
{
    QString normalized = text.trimmed();
    // Grouping dots must go before the comma becomes the decimal point; the other way round the
    // decimal point would be removed too. "12.000,5" becomes "12000,5", then "12000.5".
    normalized.remove(QLatin1Char('.'));
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normalized.isEmpty() || normalized == QLatin1String("."))
        return std::nullopt;
    return pos_json::parseDecimal(normalized);
}

bool isValidPosCustomPriceAmount(std::optional<double> amount)
{
    // Zero is a valid price; a missing, infinite, NaN or negative amount is not.
    return amount && std::isfinite(*amount) && *amount >= 0;
}

std::optional<QString> posCustomPriceKeyForKeyEvent(const PosKeypadKeyEvent& event)
{
    // Shortcuts with Ctrl, Alt or Meta pass on to the window. Shift is let through, as some
    // layouts need it to type digits.
    if (event.isRelease || event.modifiers.testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    switch (event.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("confirm");
    case Qt::Key_Escape:
        return QStringLiteral("cancel");
    case Qt::Key_Backspace:
        return QStringLiteral("backspace");
    default:
        break;
    }
    // The typed text is asked before the key code, so the character the layout produces decides. A
    // typed dot becomes ",", the keypad's only separator.
    if (event.text.size() == 1) {
        const QChar c = event.text.at(0);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return QString(c);
        if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            return QStringLiteral(",");
    }
    // Qt reports the numeric keypad's digits, decimal and comma keys with the main-row key
    // codes plus Qt::KeypadModifier, so one check covers both.
    if (event.key >= Qt::Key_0 && event.key <= Qt::Key_9)
        return QString::number(event.key - Qt::Key_0);
    if (event.key == Qt::Key_Comma || event.key == Qt::Key_Period)
        return QStringLiteral(",");
    return std::nullopt;
}

PosAmountFieldValue posAmountLeadingZeroFormatter(const PosAmountFieldValue& value)
{
    // The lookahead leaves the last digit in place: "000" gives "0", and "0,5" is untouched.
    static const QRegularExpression leadingZeros(QStringLiteral("^0+(?=[0-9])"));
    const QRegularExpressionMatch match = leadingZeros.match(value.text);
    if (!match.hasMatch())
        return value;
    const qsizetype removed = match.capturedLength();
    const QString text = value.text.mid(removed);
    // A cursor inside the removed zeros lands at the start: "007" with the cursor at 1 gives 1 -
    // 2, clamped to 0.
    const int cursor = static_cast<int>(std::clamp<qsizetype>(value.cursorPosition - removed, 0, text.size()));
    return {text, cursor};
}

}  // namespace brix
