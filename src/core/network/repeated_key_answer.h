#pragma once

#include "core/exceptions/app_exception.h"
#include "core/model/repeated_keys.h"
#include "core/network/remote_error_mapper.h"

#include <QList>
#include <QString>

namespace brix {

// A list answer in which two items share the key a screen keys it by (an id) is unreadable:
// one row would open, tick or stand for another. Throws ServerException "Invalid response
// format: <what> <key> repeats", which the screens say as the unreadable answer. Items
// whose trimmed key is blank have no key and are left to the list's own reading.
template <class Range, class KeyOf>
void ensureKeysDistinct(const Range& items, KeyOf keyOf, const char* what)
{
    QList<QString> keys;
    for (const auto& item : items) {
        QString key = QString(keyOf(item)).trimmed();
        if (!key.isEmpty())
            keys.append(std::move(key));
    }
    if (const auto repeated = firstRepeatedKey(keys, [](const QString& key) { return key; })) {
        throw ServerException(QStringLiteral("%1: %2 %3 repeats")
                                  .arg(QLatin1String(kUnreadableReplyMessage), QLatin1String(what), *repeated));
    }
}

}  // namespace brix
