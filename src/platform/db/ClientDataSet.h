#pragma once
// In-memory client data set: records held in memory with a change log,
// fed by a provider or by a data packet, saved by applying the log through
// the provider. Indexes, filters, Locate/Lookup/FindKey, calculated fields
// and XML data-packet load and save.

#include "platform/db/CdsKeyIndex.h"
#include "platform/db/DataPacket.h"
#include "platform/db/DataSet.h"
#include "platform/db/FilterExpr.h"
#include "platform/db/Params.h"
#include "platform/os/Exceptions.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TDataSetProvider;
struct CdsRecord;

enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };

enum TIndexOption { ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8 };
using TIndexOptions = int;

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

struct TIndexDef
{
    QString Name;
    QString Fields;          // "A;B"
    TIndexOptions Options = 0;
    QString DescFields;      // fields sorted descending (all when ixDescending)
    QString CaseInsFields;   // fields compared without case (all when ixCaseInsensitive)
};

class TIndexDefs
{
public:
    TIndexDef &Add(const QString &name, const QString &fields, TIndexOptions options = 0);
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    TIndexDef &operator[](int i) { return m_defs[i]; }
    const TIndexDef &operator[](int i) const { return m_defs[i]; }
    int IndexOf(const QString &name) const;   // case-insensitive; -1 when absent

private:
    QList<TIndexDef> m_defs;
};

// Error of one row of an apply, handed to the reconcile-error event.
class EReconcileError : public EDatabaseError
{
public:
    EReconcileError(const QString &message, int errorCode = 0) : EDatabaseError(message), m_errorCode(errorCode) {}
    QString ClassName() const override { return QStringLiteral("EReconcileError"); }
    int ErrorCode() const { return m_errorCode; }

private:
    int m_errorCode = 0;
};

// Outcome of one change of an apply, filled by the provider.
struct TApplyResult
{
    bool applied = false;
    bool failed = false;
    QString message;
    int errorCode = 0;
    // Values the database holds after the statement, per data field of the
    // delta, where refreshedSet says so.
    std::vector<QVariant> refreshed;
    std::vector<bool> refreshedSet;
};

class TClientDataSet;
using TReconcileErrorEvent =
    std::function<void(TClientDataSet &dataSet, EReconcileError &e, TUpdateKind updateKind, TReconcileAction &action)>;

class TClientDataSet : public TDataSet
{
public:
    TClientDataSet();
    ~TClientDataSet() override;

    // ---- source ----------------------------------------------------------
    void SetProvider(TDataSetProvider *provider) { m_provider = provider; }
    TDataSetProvider *Provider() const { return m_provider; }
    QString ProviderName;       // kept for reference; the link is SetProvider
    QString CommandText;        // sent to the provider on open when not empty
    TParams Params;             // sent to the provider on open
    // Records asked of the provider at a time (-1 or 0: all of them at once).
    // The rest come as the records are walked past the last one fetched, or
    // at once when something needs them all: Last, RecordCount, searches,
    // an index or filter, the unique check of a new key, the data packet.
    int PacketRecords = -1;
    // Fetches the provider's next packet; returns how many records came.
    int GetNextPacket();

    // Creates an empty, open data set from the persistent fields or FieldDefs.
    void CreateDataSet();
    // Removes every record and the change log.
    void EmptyDataSet();
    // Fields of the program's own making, kept across Close/Open.
    TField *AddField(const QString &name, TFieldType type, int size = 0, TFieldKind kind = fkData);

    // ---- data packets ----------------------------------------------------
    TDataPacket Data() const;                 // records and change log
    void SetData(const TDataPacket &packet);  // replaces the content and opens
    QString XMLData() const;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName, TDataPacketFormat format = dfXML) const;

    // ---- change log ------------------------------------------------------
    int ChangeCount() const;
    TUpdateStatus UpdateStatus() const;       // of the current record
    int ApplyUpdates(int maxErrors);          // error count
    // The same, with the provider's statements handed to `runner`, which
    // calls them once (on another thread if it likes, the calling one
    // waiting) and returns when they are over. The data set itself is read
    // and changed on the calling thread only. When the runner raises, the
    // exception travels on and the change log stays as it was.
    using TApplyRunner = std::function<void(const std::function<void()> &statements)>;
    int ApplyUpdates(int maxErrors, const TApplyRunner &runner);
    void CancelUpdates();
    void MergeChangeLog();
    bool RevertRecord();                      // undoes the current record's pending change
    // Value of a field before the pending change of the current record
    // (the current value when unchanged or inserted).
    QVariant OldValue(const TField *field) const;
    TReconcileErrorEvent OnReconcileError;

    // ---- indexes ---------------------------------------------------------
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &names);
    QString IndexName() const { return m_indexName; }
    void setIndexName(const QString &name);
    TIndexDefs IndexDefs;
    // Exact match on the fields of the current index, in order.
    bool FindKey(const QVariantList &values);

    // ---- search ----------------------------------------------------------
    // keyFields "A;B"; a single value or a QVariantList with one value per field.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = 0);
    // The result field (a QVariantList for "A;B"), or NULL when no record matches.
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields);

    // ---- filters ---------------------------------------------------------
    QString Filter() const { return m_filterText; }
    void setFilter(const QString &text);
    bool Filtered() const { return m_filtered; }
    void setFiltered(bool filtered);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void setFilterOptions(TFilterOptions options);

    // ---- TDataSet --------------------------------------------------------
    QVariant GetFieldData(const TField &field) const override;
    void SetFieldData(TField &field, const QVariant &value) override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int InternalRecordCount() const override;
    void InternalSetPosition(int position) override;
    void EnsureRecords(int count) override;
    void InternalEdit() override;
    void InternalInsert(bool append) override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void CheckRequiredFields() const override;
    void DoFieldChange(TField &field) override;

    // Hooks for subclasses, run inside the platform's sequence: before the
    // records are fetched, after the fields exist, when a new record has
    // been started (in insert state, just before the program's OnNewRecord
    // handler) and before a post's required check.
    virtual void DoBeforeOpen() {}
    virtual void DoAfterOpen() {}
    virtual void DoOnNewRecord() {}
    virtual void DoBeforePost() {}

    // Every value the field holds: in the records, in the deleted records
    // still logged and in the record being edited or inserted. Used to keep
    // generated keys apart.
    void ForEachValue(const TField *field, const std::function<void(const QVariant &)> &visit) const;

private:
    friend class TDataSetProvider;
    struct KeyPart
    {
        int slot;
        TFieldType type;
        bool descending;
        bool caseInsensitive;
    };
    struct UniqueKey
    {
        std::vector<KeyPart> parts;
    };

    struct Prepared;
    std::unique_ptr<Prepared> Prepare(const TDataPacket &packet) const;
    void Install(Prepared &prepared);
    void FinishOpen();
    int FetchPacket();   // appends the next packet's records; the views are not rebuilt
    void FetchAll() const;
    std::vector<std::vector<size_t>> UniqueKeySlots() const;
    void ClearRecords();
    std::vector<KeyPart> CurrentIndexParts() const;
    void ReorderKeepingCurrent(bool toFirst);
    void ChangeIndex(const QString &fieldNames, const QString &indexName);
    void ApplyFilterChange(const QString &text, bool filtered, TFilterOptions options);
    std::unique_ptr<TClientDataSet> CreateDelta(const std::vector<CdsRecord *> &changes) const;
    int SlotOf(const TField &field) const;
    std::vector<KeyPart> ParseKeyFields(const QString &names, const QString &descFields = QString(),
                                        const QString &caseInsFields = QString(), bool allDesc = false,
                                        bool allCaseIns = false) const;
    bool LessThan(const CdsRecord *a, const CdsRecord *b) const;
    void RebuildSorted();
    void RebuildView();
    bool PassesFilter(const CdsRecord *r) const;
    // Where a record stands in m_sorted and m_view (-1: not there).
    struct Place
    {
        ptrdiff_t sorted = -1;
        ptrdiff_t view = -1;
    };
    Place PlaceOf(const CdsRecord *r) const;
    ptrdiff_t FindIn(const std::vector<CdsRecord *> &list, const CdsRecord *r) const;
    ptrdiff_t Reposition(std::vector<CdsRecord *> &list, CdsRecord *r, ptrdiff_t at) const;
    void PlaceRecord(CdsRecord *r, int previousPosition, Place was);
    std::vector<std::unique_ptr<CdsRecord>>::iterator RecordIn(const CdsRecord *r);
    void CalculateFields(std::vector<QVariant> &values);
    bool HasCalcFields() const;
    void CheckUniqueKeys(const std::vector<QVariant> &values, const CdsRecord *self);
    QString UniqueDefsSignature() const;
    void BuildKeyIndexes();
    void DropKeyIndexes();
    // `before`: the values the record was filed under, when known.
    void IndexRecord(const CdsRecord *r, const std::vector<QVariant> *before = nullptr);
    void UnindexRecord(const CdsRecord *r);
    CdsRecord *Current() const;
    void RemoveFromVectors(CdsRecord *r);
    void MergeRecord(CdsRecord *r);
    void RevertOne(CdsRecord *r);
    std::vector<CdsRecord *> Changes() const;
    void ParseFilter();
    int MatchRecord(const QString &keyFields, const QVariant &keyValues, TLocateOptions options) const;
    std::vector<size_t> DescribeDataFields(QList<TPacketField> &out, bool withFieldProps) const;
    TDataPacket BuildPacket(bool withChangeLog) const;

    TDataSetProvider *m_provider = nullptr;
    bool m_moreRecords = false;   // the provider holds records not fetched yet
    std::unique_ptr<Prepared> m_pending;   // what SetData is opening
    bool m_defaultFields = false;   // fields created by Open, dropped by Close
    // Where each field's value sits in a record; fields the program adds to
    // Fields by hand get their place on first use.
    mutable QHash<const TField *, int> m_slotByField;
    mutable int m_slotCount = 0;

    std::vector<std::unique_ptr<CdsRecord>> m_records;   // live records, natural order
    std::vector<std::unique_ptr<CdsRecord>> m_deleted;   // deleted records kept for the log
    std::vector<CdsRecord *> m_sorted;                   // live records in index order
    std::vector<CdsRecord *> m_view;                     // m_sorted after the filter
    int m_position = -1;
    quint64 m_changeSeq = 0;
    bool m_isDelta = false;

    std::vector<QVariant> m_buffer;        // edit/insert buffer
    CdsRecord *m_editRecord = nullptr;
    CdsRecord *m_insertBefore = nullptr;   // natural-order neighbour of an insert
    bool m_insertAppend = true;
    std::vector<QVariant> *m_calcValues = nullptr;   // record under calculation
    bool m_calculating = false;

    QString m_indexFieldNames;
    QString m_indexName;
    std::vector<KeyPart> m_index;
    std::vector<UniqueKey> m_uniqueKeys;
    // One index per unique key (the packet's and the unique IndexDefs), built
    // on the first post and kept up to date with every change of the records;
    // built again when the unique definitions change.
    std::vector<CdsKeyIndex> m_keyIndexes;
    bool m_keyIndexesBuilt = false;
    QString m_keyIndexesSignature;
    QList<QStringList> m_packetUniqueKeys;

    QString m_filterText;
    bool m_filtered = false;
    TFilterOptions m_filterOptions = 0;
    std::unique_ptr<TFilterExpr> m_filter;
    QList<QPair<QString, QString>> m_packetParams;
};
