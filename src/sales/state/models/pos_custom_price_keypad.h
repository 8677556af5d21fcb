#pragma once

// Rules of the custom-price keypad. The typed amount is a text of digits with at most one
// "," as decimal separator; "0" is the empty amount. Keys are "0".."9", "000", ",",
// "backspace", and from hardware keys also "confirm" and "cancel".

#include <QString>
#include <Qt>

#include <optional>

namespace brix {

// The keypad text shown when the keypad opens on `amount`: "0" for nothing, else the
// shortest text that reads back to the amount, with "," before a fraction (12.5 gives 12,5).
QString encodePosCustomPriceInitialAmount(double amount);

// The text after pressing `key`: digits replace a lone "0" and stop at 15 characters, "000"
// stops at 12, one "," at most, backspace falls back to "0".
QString appendPosCustomPriceKey(const QString& text, const QString& key);

// The amount of a keypad text ("1.500,5" reads 1500.5); std::nullopt when it is no number.
std::optional<double> parsePosCustomPriceInput(const QString& text);

bool isValidPosCustomPriceAmount(std::optional<double> amount);

// A hardware key as the keypad sees it, taken from a key event.
struct PosKeypadKeyEvent {
    int key = 0;                     // Qt::Key
    QString text;                    // the typed text, empty for keys that type nothing
    Qt::KeyboardModifiers modifiers; // Qt::KeypadModifier marks the numeric keypad
    bool isRelease = false;
};

// The keypad key a hardware key stands for; std::nullopt lets the event pass on.
std::optional<QString> posCustomPriceKeyForKeyEvent(const PosKeypadKeyEvent& event);

// An amount field's text with its cursor.
struct PosAmountFieldValue {
    QString text;
    int cursorPosition = 0;

    bool operator==(const PosAmountFieldValue&) const = default;
};

// Filter for every new value of an amount field: leading zeros before a digit are removed
// ("007" gives "7") and the cursor moves left by as many; other texts pass unchanged.
PosAmountFieldValue posAmountLeadingZeroFormatter(const PosAmountFieldValue& value);

}  // namespace brix
