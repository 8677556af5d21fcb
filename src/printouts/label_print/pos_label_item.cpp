/*
 * Keeps label counts in a vector of pairs searched from the front, so entries stay in the order
 * their keys were first set.
 */
#include "printouts/label_print/pos_label_item.h"

#include <algorithm>

namespace brix {

// Goes through set(), so a repeated key keeps its first place and takes the last count: A 1, B 2,
// A 3 becomes A 3, B 2.
PosLabelCounts::PosLabelCounts(std::initializer_list<std::pair<QString, int>> entries)
{
    for (const auto& [key, count] : entries)
        set(key, count);
}

int PosLabelCounts::value(const QString& key) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&key](const auto& e) { return e.first == key; });
    return it == m_entries.end() ? 0 : it->second;
}

bool PosLabelCounts::contains(const QString& key) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&key](const auto& e) { return e.first == key; });
}

void PosLabelCounts::set(const QString& key, int count)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&key](const auto& e) { return e.first == key; });
    if (it == m_entries.end())
        m_entries.emplace_back(key, count);
    else
        it->second = count;
}

void PosLabelCounts::remove(const QString& key)
{
    std::erase_if(m_entries, [&key](const auto& e) { return e.first == key; });
}

}  // namespace brix
