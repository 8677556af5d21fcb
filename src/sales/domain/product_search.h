#pragma once

// The one rule of every product search, over the offline store as over a loaded menu: what
// a cashier types and a product's name and code are folded alike (lower case, Vietnamese
// letters to their base letters, "đ" to "d", white-space runs to one blank, trimmed), and
// the product matches when the typed text is part of its folded name or of its folded code.
// A blank text matches every product.

#include <QString>
#include <QStringList>

namespace brix::product_search {

// "  Cà   PHÊ Đá " gives "ca phe da".
QString foldedText(const QString& text);

// The folded texts (a product's names and codes) in one text, a line break between two:
// no folded text holds one, so a folded typed text is part of this text exactly when it is
// part of one of them. What the offline store keeps beside each product.
QString searchField(const QStringList& texts);

bool matches(const QString& typed, const QString& name, const QString& code);

}  // namespace brix::product_search
