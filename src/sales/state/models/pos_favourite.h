#pragma once

#include <QString>

namespace brix {

// A favourite menu: one tab of the favourites grid.
struct PosFavourite {
    QString favouriteId;
    QString favouriteName;
    int position = 0;

    bool operator==(const PosFavourite&) const = default;
};

// One entry of a favourite menu: a product, a catalogue discount or a whole category
// (see buildPosFavouriteMenuSlots); `position` is its grid slot.
struct PosFavouriteItem {
    QString itemId;
    QString itemName;
    QString itemType = QStringLiteral("2");
    int position = 0;

    bool operator==(const PosFavouriteItem&) const = default;
};

}  // namespace brix
