/*
 * Shortens text to a limit counted in UTF-16 units.
 */
#include "core/utils/bounded_text.h"

namespace brix {

QString boundedText(const QString& text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype cut = std::max<qsizetype>(0, maxLength);
    // A pair at the start with limit 1 gives empty text.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

}  // namespace brix
