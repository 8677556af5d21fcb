/*
 * Folds product texts and typed text the same way, so that a search is a plain substring test.
 */
#include "sales/domain/product_search.h"

#include "core/offline/text_folding.h"

namespace brix::product_search {

QString foldedText(const QString& text)
{
    const QString folded = foldForSearch(text);
    QString result;
    result.reserve(folded.size());
    bool pendingBlank = false;
    for (const QChar c : folded) {
        if (isFoldingWhiteSpace(c)) {
            pendingBlank = true;
            continue;
        }
        // A blank is written only once a further character follows, which drops trailing runs; the
        // empty check drops leading ones.
        if (pendingBlank && !result.isEmpty())
            result += QLatin1Char(' ');
        pendingBlank = false;
        result += c;
    }
    return result;
}

QString searchField(const QStringList& texts)
{
    QStringList folded;
    folded.reserve(texts.size());
    for (const QString& text : texts)
        folded << foldedText(text);
    // The separator stops a match from running across fields: "phe cf1" does not match name "ca
    // phe" with code "cf1".
    return folded.join(QLatin1Char('\n'));
}

bool matches(const QString& typed, const QString& name, const QString& code)
{
    return searchField({name, code}).contains(foldedText(typed));
}

}  // namespace brix::product_search
