/*
 * Each filed record is kept twice: m_filed maps the record to a copy of its key and that key's
 * hash, and m_byHash maps the hash back to (record, filed entry) so a look-up compares only the
 * records in one bucket. Put, Move and Remove keep both maps and m_sharedPairs in step. Taken
 * answers from them, and skips the look-up when no two records share a key. Each key part's kind
 * of value is tracked, and the first time a part holds a second kind, every filed hash is rebuilt
 * without that part.
 */
#include "platform/db/CdsKeyIndex.h"

#include "platform/db/CdsValues.h"
#include "platform/db/FieldText.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

namespace {

// Broad classes of value that decide how a key part hashes; kOther values all hash to 0 and are
// told apart only by SameKey.
enum Kind { kNumber, kDate, kText, kOther };

Kind kindOf(const QVariant &v)
{
    const int id = v.metaType().id();
    // Decimals count as numbers along with integer and float types, so a part holding 5 and later
    // 5.0 keeps one kind and its hash.
    if (FieldText::isIntegerType(id) || FieldText::isFloatType(id) || FieldText::isDecimal(v))
        return kNumber;
    if (id == QMetaType::QDate || id == QMetaType::QDateTime)
        return kDate;
    if (id == QMetaType::QString)
        return kText;
    return kOther;
}

// Equal values hash alike: numbers by their value whatever their type,
// dates by their day.
size_t hashOf(const QVariant &v, Kind kind)
{
    switch (kind) {
    case kNumber: {
        const double d = FieldText::isDecimal(v) ? v.value<Decimal>().toDouble() : v.toDouble();
        // An integral double below 9e18 hashes as a qint64, so int 3, double 3.0 and Decimal 3.00
        // land in one bucket, as CdsValues::Same holds them equal; 2.5 hashes as a double.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18)
            return qHash(qint64(d));
        return qHash(d);
    }
    case kDate:
        // A date-time hashes by its day alone, since the data set holds a date equal to a
        // date-time at midnight; date-times on one day share a bucket and SameKey tells them
        // apart.
        return qHash(v.metaType().id() == QMetaType::QDate ? v.toDate().toJulianDay()
                                                            : v.toDateTime().date().toJulianDay());
    case kText:
        // Case-sensitive, as Same compares text.
        return qHash(*static_cast<const QString *>(v.constData()));
    case kOther:
        break;
    }
    return 0;
}

}  // namespace

CdsKeyIndex::CdsKeyIndex(std::vector<size_t> keySlots)
    : m_slots(std::move(keySlots)), m_kind(m_slots.size(), -1), m_mixed(m_slots.size(), false)
{
    // A filed key stores only the key's values, so its parts sit at 0, 1, ... rather than at
    // m_slots.
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_keyPositions.push_back(i);
}

bool CdsKeyIndex::Keyed(const std::vector<QVariant> &values)
{
    bool rehash = false;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const size_t slot = m_slots[i];
        // A slot past the record's values counts like a NULL; IsNull also takes an empty string as
        // NULL, so such a record is not filed.
        if (slot >= values.size() || CdsValues::IsNull(values[slot]))
            return false;
        const int kind = kindOf(values[slot]);
        // -1 means the part has held no value yet, so the first non-NULL value fixes its kind.
        if (m_kind[i] < 0) {
            m_kind[i] = kind;
        } else if (m_kind[i] != kind && !m_mixed[i]) {
            m_mixed[i] = true;
            rehash = true;
        }
    }
    // The kinds must be settled before any hash is taken, so a part that has just become mixed is
    // dropped from every filed hash here and the buckets are rebuilt from the stored keys.
    if (rehash) {
        m_byHash.clear();
        for (auto &[record, filed] : m_filed) {
            filed.hash = HashOf(filed.key, m_keyPositions);
            m_byHash.emplace(filed.hash, std::make_pair(record, &filed));
        }
    }
    return true;
}

size_t CdsKeyIndex::HashOf(const std::vector<QVariant> &values, const std::vector<size_t> &parts) const
{
    // Each part is folded in as h * 31 + part hash. When every part is mixed, the hash is 0 and
    // all filed records share one bucket.
    size_t h = 0;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!m_mixed[i])
            h = h * 31 + hashOf(values[parts[i]], Kind(m_kind[i]));
    return h;
}

bool CdsKeyIndex::SameKey(const std::vector<QVariant> &values, const std::vector<size_t> &parts,
                          const std::vector<QVariant> &key) const
{
    for (size_t i = 0; i < parts.size(); ++i)
        if (!CdsValues::Same(values[parts[i]], key[i]))
            return false;
    return true;
}

size_t CdsKeyIndex::Holders(const std::vector<QVariant> &values, const std::vector<size_t> &parts,
                            const void *self) const
{
    size_t n = 0;
    // Only records in the bucket of this hash are compared, and `self` is skipped by pointer, so a
    // record never counts itself.
    const auto [first, last] = m_byHash.equal_range(HashOf(values, parts));
    for (auto e = first; e != last; ++e)
        if (e->second.first != self && SameKey(values, parts, e->second.second->key))
            ++n;
    return n;
}

void CdsKeyIndex::Unfile(std::unordered_map<const void *, Filed>::iterator it)
{
    // The bucket entry goes first, so the Holders call below finds only the other records with
    // this key. For example, records A, B and C share one key with 1 + 2 = 3 pairs; unfiling C
    // subtracts its 2.
    const auto [first, last] = m_byHash.equal_range(it->second.hash);
    for (auto e = first; e != last; ++e)
        if (e->second.first == it->first) {
            m_byHash.erase(e);
            break;
        }
    m_sharedPairs -= Holders(it->second.key, m_keyPositions, it->first);
    m_filed.erase(it);
}

void CdsKeyIndex::Put(const void *record, const std::vector<QVariant> &values)
{
    // Keyed runs before any hash is taken, because it may mark a part mixed and rehash every filed
    // record.
    const bool keyed = Keyed(values);
    const auto it = m_filed.find(record);
    if (it != m_filed.end()) {
        // Most edits leave the key as it was.
        if (keyed && SameKey(values, m_slots, it->second.key))
            return;
        // The key changed or gained a NULL, so the old entry and its pairs go before the record is
        // filed again.
        Unfile(it);
    }
    if (!keyed)
        return;
    // Counted before the record is filed, so the new pairs are those it forms with records already
    // filed.
    m_sharedPairs += Holders(values, m_slots, record);
    Filed filed;
    filed.hash = HashOf(values, m_slots);
    for (size_t slot : m_slots)
        filed.key.push_back(values[slot]);
    const auto added = m_filed.emplace(record, std::move(filed)).first;
    // The bucket points at the entry inside m_filed, and Unfile erases both together.
    m_byHash.emplace(added->second.hash, std::make_pair(record, &added->second));
}

void CdsKeyIndex::Move(const void *record, const std::vector<QVariant> &before, const std::vector<QVariant> &after)
{
    if (!KeepsKey(before, after))
        Put(record, after);
}

bool CdsKeyIndex::KeepsKey(const std::vector<QVariant> &before, const std::vector<QVariant> &after) const
{
    // A slot past either set of values counts as a changed key, so Move then files the record
    // again.
    for (size_t slot : m_slots)
        if (slot >= before.size() || slot >= after.size() || !CdsValues::Same(before[slot], after[slot]))
            return false;
    return true;
}

void CdsKeyIndex::Remove(const void *record)
{
    const auto it = m_filed.find(record);
    if (it != m_filed.end())
        Unfile(it);
}

bool CdsKeyIndex::Taken(const std::vector<QVariant> &values, const void *self, const std::vector<QVariant> *filedUnder)
{
    // A record that keeps the key it is filed under, where no two records
    // share a key, duplicates nothing: no look-up needed.
    if (filedUnder && m_sharedPairs == 0 && KeepsKey(*filedUnder, values))
        return false;
    // Keyed here can also note a new kind and rehash, even though nothing is filed.
    return Keyed(values) && Holders(values, m_slots, self) > 0;
}
