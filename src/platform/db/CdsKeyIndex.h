#pragma once
// The records of a client data set by the values of one unique key, so that
// a post finds a duplicate without walking every record. A record with a
// NULL in the key is left out: a NULL key duplicates nothing.

#include <QVariant>
#include <unordered_map>
#include <vector>

class CdsKeyIndex
{
public:
    // The key is the values at these slots of a record, in this order.
    explicit CdsKeyIndex(std::vector<size_t> keySlots);

    // Files `record` under the key of `values`, wherever it stood before.
    void Put(const void *record, const std::vector<QVariant> &values);
    // The same for a record filed under `before`: nothing to do when its
    // key stays.
    void Move(const void *record, const std::vector<QVariant> &before, const std::vector<QVariant> &after);
    void Remove(const void *record);

    // True when a record other than `self` holds the key of `values`
    // (never for a key with a NULL). Keys are equal as the data set
    // compares values, case included. `filedUnder`: the values `self` is
    // filed under, when it is filed.
    bool Taken(const std::vector<QVariant> &values, const void *self,
               const std::vector<QVariant> *filedUnder = nullptr);

private:
    struct Filed
    {
        size_t hash;
        std::vector<QVariant> key;
    };

    // False when the key of `values` has a NULL; notes the kinds it holds.
    bool Keyed(const std::vector<QVariant> &values);
    // `parts`: where the key's values sit in `values` (m_slots for a
    // record's values, m_keyPositions for a filed key).
    size_t HashOf(const std::vector<QVariant> &values, const std::vector<size_t> &parts) const;
    bool SameKey(const std::vector<QVariant> &values, const std::vector<size_t> &parts,
                 const std::vector<QVariant> &key) const;
    // How many filed records other than `self` hold the key.
    size_t Holders(const std::vector<QVariant> &values, const std::vector<size_t> &parts, const void *self) const;
    bool KeepsKey(const std::vector<QVariant> &before, const std::vector<QVariant> &after) const;
    void Unfile(std::unordered_map<const void *, Filed>::iterator it);

    std::vector<size_t> m_slots;
    std::vector<size_t> m_keyPositions;   // 0, 1, ...: the parts of a filed key
    // Kind of value each key part has held (numbers, dates, text...): values
    // of one field have one kind. A part that ever holds two kinds is left
    // out of the hash, since values of two kinds may still compare equal.
    std::vector<int> m_kind;
    std::vector<bool> m_mixed;
    std::unordered_map<const void *, Filed> m_filed;
    size_t m_sharedPairs = 0;   // pairs of filed records with one key (loaded duplicates)
    std::unordered_multimap<size_t, std::pair<const void *, const Filed *>> m_byHash;
};
