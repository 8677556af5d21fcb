#pragma once

// Folding of Vietnamese text to plain lower-case ASCII, for accent- and case-insensitive
// matching and for the name index. Only precomposed letters are folded; a base letter
// followed by a combining mark keeps its mark.

#include <QString>
#include <QStringList>

namespace brix {

// The indexing form: lower-cased, Vietnamese letters folded, everything but a-z, 0-9, "_"
// and white space turned into blanks, white-space runs collapsed to one blank, trimmed.
// "Cà Phê  Sữa-Đá!!" gives "ca phe sua da".
QString normalizeText(const QString& text);

// Splits at every single blank, dropping empty pieces.
QStringList tokenize(const QString& text);

// Lower-cased and folded; nothing else changes (punctuation, spaces, other letters stay).
QString foldForSearch(const QString& text);

// Vietnamese letters folded to their base letters in the same case ("Đà" gives "Da");
// nothing else changes.
QString foldVietnameseLetters(const QString& text);

// Whether the folded text contains the trimmed, folded query; a blank query matches all.
bool foldContains(const QString& text, const QString& query);

// The white space of the indexing rules: the regular-expression class \s (ASCII controls
// tab to carriage return, space, no-break space, the Unicode space separators, line and
// paragraph separators, U+FEFF).
bool isFoldingWhiteSpace(QChar c);

}  // namespace brix
