#pragma once
// The records of a client data set by the values of one unique key, so that
// a post finds a duplicate without walking every record. A record with a
// NULL in the key is left out: a NULL key duplicates nothing.

#include <QVariant>
#include <map>
#include <unordered_map>
#include <vector>

class CdsKeyIndex
{
public:
    // The key is the values at these slots of a record, in this order.
    explicit CdsKeyIndex(std::vector<size_t> keySlots) : m_slots(std::move(keySlots)) {}

    // Files `record` under the key of `values`, wherever it stood before.
    void Put(const void *record, const std::vector<QVariant> &values);
    void Remove(const void *record);

    // True when a record other than `self` holds the key of `values`
    // (never for a key with a NULL).
    bool Taken(const std::vector<QVariant> &values, const void *self) const;

private:
    // Keys compare as the data set compares values, case included.
    struct Less
    {
        bool operator()(const std::vector<QVariant> &a, const std::vector<QVariant> &b) const;
    };
    using Entries = std::multimap<std::vector<QVariant>, const void *, Less>;

    bool KeyOf(const std::vector<QVariant> &values, std::vector<QVariant> &key) const;

    std::vector<size_t> m_slots;
    Entries m_entries;
    std::unordered_map<const void *, Entries::iterator> m_entryOf;
};
