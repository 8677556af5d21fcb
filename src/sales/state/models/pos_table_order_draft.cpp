/*
 * Keeps the drafts in a vector searched from the front, which preserves insertion order. set is
 * the one way in and looks for the key first, so a key occurs once.
 */
#include "sales/state/models/pos_table_order_draft.h"

#include <algorithm>

namespace brix {

const PosTableOrderDraft* PosTableDrafts::find(const QString& key) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
    // Points into the vector: a later set or erase can leave it dangling or showing another draft.
    return it == m_entries.end() ? nullptr : &it->second;
}

QStringList PosTableDrafts::keys() const
{
    QStringList keys;
    for (const Entry& e : m_entries)
        keys << e.first;
    return keys;
}

void PosTableDrafts::set(const QString& key, PosTableOrderDraft draft)
{
    for (Entry& e : m_entries) {
        if (e.first == key) {
            e.second = std::move(draft);
            return;
        }
    }
    m_entries.emplace_back(key, std::move(draft));
}

bool PosTableDrafts::erase(const QString& key)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

}  // namespace brix
