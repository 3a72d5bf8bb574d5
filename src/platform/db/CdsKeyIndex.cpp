#include "platform/db/CdsKeyIndex.h"

#include "platform/db/CdsValues.h"

bool CdsKeyIndex::Less::operator()(const std::vector<QVariant> &a, const std::vector<QVariant> &b) const
{
    for (size_t i = 0; i < a.size(); ++i) {
        const int c = CdsValues::Compare(a[i], b[i], false);
        if (c != 0)
            return c < 0;
    }
    return false;
}

bool CdsKeyIndex::KeyOf(const std::vector<QVariant> &values, std::vector<QVariant> &key) const
{
    key.clear();
    key.reserve(m_slots.size());
    for (size_t slot : m_slots) {
        if (slot >= values.size() || CdsValues::IsNull(values[slot]))
            return false;
        key.push_back(values[slot]);
    }
    return true;
}

void CdsKeyIndex::Put(const void *record, const std::vector<QVariant> &values)
{
    std::vector<QVariant> key;
    const bool keyed = KeyOf(values, key);
    const auto it = m_entryOf.find(record);
    if (it != m_entryOf.end()) {
        // Most edits leave the key as it was.
        const std::vector<QVariant> &filed = it->second->first;
        if (keyed && !Less()(filed, key) && !Less()(key, filed))
            return;
        m_entries.erase(it->second);
        m_entryOf.erase(it);
    }
    if (keyed)
        m_entryOf.emplace(record, m_entries.emplace(std::move(key), record));
}

void CdsKeyIndex::Remove(const void *record)
{
    const auto it = m_entryOf.find(record);
    if (it == m_entryOf.end())
        return;
    m_entries.erase(it->second);
    m_entryOf.erase(it);
}

bool CdsKeyIndex::Taken(const std::vector<QVariant> &values, const void *self) const
{
    std::vector<QVariant> key;
    if (!KeyOf(values, key))
        return false;
    const auto [first, last] = m_entries.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second != self)
            return true;
    return false;
}
