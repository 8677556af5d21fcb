/*
 * Substitutes in a copy, one UTF-16 unit for one, so the length stays the same and different
 * inputs can give equal results.
 */
#include "core/utils/safe_name_part.h"

namespace brix {

QString safeNamePart(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                          || u == '_' || u == '-';
        if (!kept)
            c = QLatin1Char('_');
    }
    return result;
}

}  // namespace brix
