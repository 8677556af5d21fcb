#pragma once

#include <QString>

namespace brix {

// Longest text from a record that a list row or a label shows: a name, a note, a code or
// an address is far shorter; a longer one only slows the views that lay it out.
inline constexpr qsizetype maxShownTextLength = 500;

// The text cut to at most maxLength characters, never between the two halves of a
// surrogate pair.
QString boundedText(const QString& text, qsizetype maxLength = maxShownTextLength);

}  // namespace brix
