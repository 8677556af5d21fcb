/*
 * Percent-encodes the id's UTF-8 bytes, so "a/b" becomes "a%2Fb".
 */
#include "core/network/path_segment.h"

#include <QUrl>

namespace brix {

QString encodePathSegment(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

}  // namespace brix
