/*
 * Reduces an account key to characters fit for a preference key and gives the route of the selling
 * screen; both functions are stateless.
 */
#include "features/settings/data/store_sales_interface_storage.h"

namespace brix {

QString StoreSalesInterfaceStorage::accountPart(const std::optional<QString>& accountKey)
{
    if (!accountKey || accountKey->isEmpty())
        return QStringLiteral("default");
    QString part = *accountKey;
    // Works per UTF-16 unit, so a character stored as a surrogate pair becomes "__".
    for (QChar& c : part) {
        const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                          || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        if (!keep)
            c = u'_';
    }
    return part;
}

QString StoreSalesInterfaceStorage::routeFor(StoreSalesInterfaceType type)
{
    // Without a default branch a compiler can warn when a new type is not listed here.
    switch (type) {
    case StoreSalesInterfaceType::fashionRetail:
    case StoreSalesInterfaceType::restaurantCafe:
        break;
    }
    return QStringLiteral("/table-pos");
}

}  // namespace brix
