#pragma once

#include <QSet>

#include <iterator>
#include <optional>
#include <type_traits>

namespace brix {

// The first key that two items of `items` share, if any. A list the till keys by id is
// unreadable when a key repeats: one item would stand for another on the screen and in a sale.
template <class Range, class KeyOf>
auto firstRepeatedKey(const Range& items, KeyOf keyOf)
    -> std::optional<std::decay_t<decltype(keyOf(*std::begin(items)))>>
{
    using Key = std::decay_t<decltype(keyOf(*std::begin(items)))>;
    QSet<Key> seen;
    for (const auto& item : items) {
        Key key = keyOf(item);
        if (seen.contains(key))
            return key;
        seen.insert(std::move(key));
    }
    return std::nullopt;
}

}  // namespace brix
