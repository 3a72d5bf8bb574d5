/*
 * Keeps a table of records in memory, loaded from a provider's packets or a packet given directly,
 * and edited through a cursor with a change log that can be applied back through the provider.
 * Each record is a vector of canonical values indexed by a per-field slot. The records are owned
 * in natural order by m_records, or by m_deleted once deleted. m_sorted points to them in index
 * order, m_view is m_sorted minus what the filter rejects, and m_position indexes m_view. Loading
 * goes Prepare (converts and may fail) then Install (swaps in), and later packets are appended by
 * FetchPacket. Edits go through m_buffer, and a post updates the log fields, the unique-key
 * indexes and the record's place in m_sorted and m_view.
 */
#include "platform/db/ClientDataSet.h"

#include "platform/db/CdsValues.h"
#include "platform/db/Provider.h"

#include <algorithm>
#include <utility>

// One row of the table; the same object is pointed to from m_records or m_deleted, m_sorted,
// m_view and the key indexes, so freeing it means first taking it out of every list.
struct CdsRecord
{
    std::vector<QVariant> values;     // one slot per field
    std::vector<QVariant> original;   // before the pending change (modified / deleted)
    TUpdateStatus status = usUnmodified;
    // Ranks start kRankStep apart so a record inserted mid-list can take the midpoint between its
    // neighbours; a deleted record keeps its rank, or 0 after a respread.
    quint64 rank = 0;                 // natural order
    // Zero once merged or reverted. A packet's rows give the row's number, and later changes take
    // ++m_changeSeq, which starts above every number a loaded packet used.
    quint64 changeSeq = 0;            // order of the first pending change
};

namespace {

// With a gap of 1024, inserting again and again before the same record halves the gap (1024, 512,
// …, 2), so about ten inserts fit before InternalPost has to respread the ranks.
constexpr quint64 kRankStep = 1024;

// Splits a ';' list, trims each part and drops empty ones: "A; ;B;" gives ["A","B"].
QStringList splitNames(const QString &names)
{
    QStringList out;
    for (const QString &part : names.split(u';')) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

// Both calculated kinds have no column of their own in a packet; their slots are cleared and
// refilled by CalculateFields.
bool isCalc(const TField *f)
{
    return f->FieldKind == fkCalculated || f->FieldKind == fkInternalCalc;
}

}  // namespace

// ---- index definitions ------------------------------------------------------

TIndexDef &TIndexDefs::Add(const QString &name, const QString &fields, TIndexOptions options)
{
    // Returns the stored copy so the caller can go on to set members such as DescFields on the
    // definition actually kept.
    TIndexDef def;
    def.Name = name;
    def.Fields = fields;
    def.Options = options;
    m_defs.append(def);
    return m_defs.last();
}

// Names match without regard to case; with duplicate names the first one wins; -1 when none
// matches.
int TIndexDefs::IndexOf(const QString &name) const
{
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- construction -----------------------------------------------------------

TClientDataSet::TClientDataSet() = default;

// Close can raise from handlers, and a destructor must not let an exception out, so any error is
// dropped here.
TClientDataSet::~TClientDataSet()
{
    try {
        Close();
    } catch (...) {
    }
}

// Slots are handed out in the order fields are added and are not reused until Install or
// InternalClose resets m_slotCount.
TField *TClientDataSet::AddField(const QString &name, TFieldType type, int size, TFieldKind kind)
{
    auto field = std::make_unique<TField>(this, name, type, size);
    field->FieldKind = kind;
    TField *added = Fields.Add(std::move(field));
    m_slotByField.insert(added, m_slotCount++);
    return added;
}

// Gives a slot on first use to a field put into Fields without AddField; the map and counter are
// changed from a const method. Such a slot lies past the end of existing records' vectors, so
// every reader checks the bounds and takes NULL.
int TClientDataSet::SlotOf(const TField &field) const
{
    const auto it = m_slotByField.constFind(&field);
    if (it != m_slotByField.constEnd())
        return *it;
    // A field of another data set, or one no longer in Fields, has no slot: -1.
    if (field.DataSet() != this || Fields.IndexOf(&field) < 0)
        return -1;
    m_slotByField.insert(&field, m_slotCount);
    return m_slotCount++;
}

// Checked before each CalculateFields call, so records are not touched when no field is
// calculated.
bool TClientDataSet::HasCalcFields() const
{
    for (int i = 0; i < Fields.Count(); ++i)
        if (isCalc(Fields[i]))
            return true;
    return false;
}

// ---- opening ----------------------------------------------------------------

// What a packet becomes before anything of the data set is touched: the
// field plan and the converted records. Preparing may fail; installing may not.
struct TClientDataSet::Prepared
{
    // True when the fields are made from the packet rather than taken from the program's
    // persistent fields.
    bool createFields = false;
    QList<TPacketField> fields;
    std::vector<std::unique_ptr<CdsRecord>> records;
    std::vector<std::unique_ptr<CdsRecord>> deleted;
    // One past the packet's row count, so the changes made after loading sort after those the
    // packet brought.
    quint64 changeSeq = 0;
    QList<QPair<QString, QString>> params;
    QList<QStringList> uniqueKeys;
};

// Builds everything a packet becomes without changing the data set, so a failure here (missing
// field, value that will not convert) leaves the open data set as it was.
std::unique_ptr<TClientDataSet::Prepared> TClientDataSet::Prepare(const TDataPacket &packet) const
{
    auto prep = std::make_unique<Prepared>();
    // The program's own (persistent) fields, or fields made from the packet.
    const bool persistent = Fields.Count() > 0 && !m_defaultFields;
    prep->createFields = !persistent;
    const int nCols = int(packet.Fields.size());
    // -1 marks a packet column that no field keeps; its values are dropped.
    std::vector<int> slotOfColumn(static_cast<size_t>(nCols), -1);
    std::vector<TFieldType> types(static_cast<size_t>(nCols), ftUnknown);
    std::vector<int> sizes(static_cast<size_t>(nCols), 0);
    int slotCount = 0;
    // Every persistent field, calculated ones included, gets its slot first, so slotCount below
    // sizes records to hold calculated values too.
    if (persistent) {
        for (int i = 0; i < Fields.Count(); ++i)
            SlotOf(*Fields[i]);
        for (int i = 0; i < Fields.Count(); ++i) {
            const TField *f = Fields[i];
            if (f->FieldKind != fkData)
                continue;
            const int col = packet.FieldIndex(f->FieldName);
            // A persistent data field with no column in the packet is an error, raised before any
            // record is built.
            if (col < 0)
                DatabaseError(QStringLiteral("Field '%1' not found").arg(f->FieldName));
            slotOfColumn[size_t(col)] = SlotOf(*f);
            types[size_t(col)] = f->DataType;
            sizes[size_t(col)] = f->Size;
        }
        slotCount = m_slotCount;
    } else {
        // Column c goes to slot c, matching the slots Install's AddField calls will hand out after
        // clearing the fields.
        for (int c = 0; c < nCols; ++c) {
            slotOfColumn[size_t(c)] = c;
            types[size_t(c)] = packet.Fields[c].DataType;
            sizes[size_t(c)] = packet.Fields[c].Size;
        }
        slotCount = nCols;
    }

    // A row shorter than the column list leaves NULLs in the missing slots; values beyond the
    // columns are ignored.
    auto convert = [&](const TPacketRow &row) {
        std::vector<QVariant> values(static_cast<size_t>(slotCount));
        for (int c = 0; c < nCols && c < row.Values.size(); ++c) {
            const int slot = slotOfColumn[size_t(c)];
            if (slot < 0)
                continue;
            try {
                // Text is kept whole: a packet's value longer than its
                // declared width is not cut on the way in.
                const TFieldType type = types[size_t(c)];
                // Non-text values still get the declared size, so they are brought to the
                // canonical form the field's size calls for.
                values[size_t(slot)] = CdsValues::Canonical(type, CdsValues::IsText(type) ? -1 : sizes[size_t(c)],
                                                            row.Values[c]);
            } catch (const Exception &e) {
                // The conversion message is raised again with the column name appended, e.g. "…
                // (field 'PRICE')".
                DatabaseError(QStringLiteral("%1 (field '%2')").arg(e.Message(), packet.Fields[c].Name));
            }
        }
        return values;
    };

    quint64 rank = 0;
    prep->records.reserve(size_t(packet.Rows.size()));
    for (int r = 0; r < packet.Rows.size(); ++r) {
        const TPacketRow &row = packet.Rows[r];
        auto rec = std::make_unique<CdsRecord>();
        rec->values = convert(row);
        // The first record gets rank 1024, the next 2048, and so on; a modified pair counts as one
        // record and takes one step.
        rec->rank = (rank += kRankStep);
        switch (row.RowState) {
        // An original row followed by its modified row becomes one modified record. An original
        // row with no modification after it loads as an unmodified record.
        case rsOriginal:
            // The next row holds the modification.
            if (r + 1 < packet.Rows.size() && packet.Rows[r + 1].RowState == rsModified) {
                rec->original = std::move(rec->values);
                rec->values = convert(packet.Rows[r + 1]);
                rec->status = usModified;
                // For rows 4 and 5 (original, modified) this gives 5; ++r then skips the modified
                // row, which has been consumed.
                rec->changeSeq = quint64(r + 1);
                ++r;
            }
            break;
        case rsInserted:
            rec->status = usInserted;
            rec->changeSeq = quint64(r + 1);
            break;
        // Deleted rows keep their rank, so RevertOne and BuildPacket can put them back in natural
        // order, and their values as original, which OldValue reads.
        case rsDeleted:
            rec->status = usDeleted;
            rec->changeSeq = quint64(r + 1);
            rec->original = rec->values;
            prep->deleted.push_back(std::move(rec));
            continue;
        default:
            break;
        }
        prep->records.push_back(std::move(rec));
    }
    prep->fields = packet.Fields;
    // Greater than every changeSeq given above, which is at most the row count.
    prep->changeSeq = quint64(packet.Rows.size()) + 1;
    prep->params = packet.Params;
    prep->uniqueKeys = packet.UniqueKeys;
    return prep;
}

// Swaps the prepared contents in; called only after Close, so nothing of an earlier packet is
// still referenced.
void TClientDataSet::Install(Prepared &prep)
{
    // Fields made from the packet are rebuilt from scratch so their slots run 0..n-1 in column
    // order, as Prepare assumed.
    if (prep.createFields) {
        Fields.Clear();
        m_slotByField.clear();
        m_slotCount = 0;
        for (const TPacketField &pf : prep.fields) {
            TField *f = AddField(pf.Name, pf.DataType, pf.Size, pf.FieldKind);
            f->Precision = pf.Precision;
            f->Required = pf.Required;
            f->ReadOnly = pf.ReadOnly;
            f->Visible = !pf.Hidden;
            f->ProviderFlags = pf.ProviderFlags;
            f->Origin = pf.Origin;
            f->DisplayLabel = pf.DisplayLabel;
            f->DisplayWidth = pf.DisplayWidth;
            f->DisplayFormat = pf.DisplayFormat;
        }
        // Marks the fields as made from a packet, so InternalClose removes them and the next
        // packet builds its own.
        m_defaultFields = true;
    }
    // FieldDefs always describe the packet's columns, whether the fields were persistent or made
    // here.
    FieldDefs.Clear();
    for (const TPacketField &pf : prep.fields) {
        FieldDefs.Add(pf.Name, pf.DataType, pf.Size, pf.Required);
        FieldDefs[FieldDefs.Count() - 1].Precision = pf.Precision;
    }
    m_records = std::move(prep.records);
    m_deleted = std::move(prep.deleted);
    m_changeSeq = prep.changeSeq;
    m_packetParams = prep.params;
    m_packetUniqueKeys = prep.uniqueKeys;
    // Pads each record to the current slot count so every slot index the fields own is in range.
    for (auto &rec : m_records)
        rec->values.resize(size_t(m_slotCount));
    // Calculated values are filled in only once all records are installed.
    if (HasCalcFields() && OnCalcFields)
        for (auto &rec : m_records)
            CalculateFields(rec->values);
}

// Opens from the packet SetData left in m_pending, else from the provider's first packet.
void TClientDataSet::InternalOpen()
{
    DoBeforeOpen();
    if (m_pending) {
        Install(*m_pending);
        m_pending.reset();
    } else if (m_provider) {
        const TDataPacket packet = m_provider->GetRecords(CommandText, Params, PacketRecords, this);
        // Records left on the provider side are fetched later by FetchPacket, GetNextPacket or
        // FetchAll.
        m_moreRecords = m_provider->FetchingFor(this);
        std::unique_ptr<Prepared> prep = Prepare(packet);
        Install(*prep);
        // An index or a filter orders or picks among all the records.
        const bool filtered = m_filtered && !m_filterText.trimmed().isEmpty();
        // Sorting or filtering only part of the records would give a wrong order, so everything is
        // fetched before FinishOpen builds m_sorted and m_view.
        if (!m_indexFieldNames.isEmpty() || !m_indexName.isEmpty() || filtered)
            while (m_moreRecords)
                FetchPacket();
    } else {
        DatabaseError(QStringLiteral("Missing data provider or data packet"));
    }
    FinishOpen();
}

// Builds the derived state of an opened data set: unique keys, index, sorted list, filter, view
// and cursor, in that order, since each uses the one before.
void TClientDataSet::FinishOpen()
{
    // The key indexes are rebuilt lazily by the first CheckUniqueKeys, from the keys resolved
    // below.
    DropKeyIndexes();
    m_uniqueKeys.clear();
    for (const QStringList &key : m_packetUniqueKeys) {
        UniqueKey uk;
        bool complete = true;
        for (const QString &name : key) {
            TField *f = FindField(name);
            if (!f) {
                complete = false;
                break;
            }
            // Packet keys compare ascending and with case.
            uk.parts.push_back({SlotOf(*f), f->DataType, false, false});
        }
        // A key naming any field this data set lacks is dropped as a whole, not used in part.
        if (complete && !uk.parts.empty())
            m_uniqueKeys.push_back(std::move(uk));
    }
    // Raises when IndexName names no definition.
    m_index = CurrentIndexParts();
    RebuildSorted();
    ParseFilter();
    RebuildView();
    m_position = m_view.empty() ? -1 : 0;
    DoAfterOpen();
}

// Appends the next packet's records; it does not rebuild m_sorted or m_view, which its callers do
// once they stop fetching.
int TClientDataSet::FetchPacket()
{
    if (!m_moreRecords)
        return 0;
    // A fetch that fails leaves the flag set: what is missing is never
    // taken for the end of the records.
    const TDataPacket packet = m_provider->GetNextPacket(PacketRecords > 0 ? PacketRecords : -1, this);
    m_moreRecords = m_provider->FetchingFor(this);
    std::unique_ptr<Prepared> prep = Prepare(packet);
    // Ranks continue after the last record, overwriting those Prepare gave counting from zero.
    quint64 rank = m_records.empty() ? 0 : m_records.back()->rank;
    const bool calc = HasCalcFields() && OnCalcFields;
    for (auto &rec : prep->records) {
        rec->rank = (rank += kRankStep);
        rec->values.resize(size_t(m_slotCount));
        if (calc)
            CalculateFields(rec->values);
        // Key indexes that are already built get the new records, so later key checks see them.
        if (m_keyIndexesBuilt)
            IndexRecord(rec.get());
        m_records.push_back(std::move(rec));
    }
    return int(prep->records.size());
}

// Fetches one more packet and returns how many records it brought; 0 when the provider had nothing
// left.
int TClientDataSet::GetNextPacket()
{
    CheckActive();
    if (!m_moreRecords)
        return 0;
    const int fetched = FetchPacket();
    // Without an index or filter (both fetch everything) the new records
    // come after those there: the current one keeps its place.
    RebuildSorted();
    RebuildView();
    return fetched;
}

// Const so reading methods (Data, MatchRecord, ForEachValue) can see every record; it changes
// state through a cast.
void TClientDataSet::FetchAll() const
{
    if (!m_moreRecords)
        return;
    auto *self = const_cast<TClientDataSet *>(this);
    while (self->m_moreRecords)
        self->FetchPacket();
    self->RebuildSorted();
    self->RebuildView();
}

// Stops when the view holds count records or the provider runs out; with a filter the view may
// stay shorter.
void TClientDataSet::EnsureRecords(int count)
{
    while (m_moreRecords && int(m_view.size()) < count)
        GetNextPacket();
}

// Tells the provider to end the fetch only when one is still open.
void TClientDataSet::InternalClose()
{
    if (m_moreRecords) {
        m_moreRecords = false;
        try {
            m_provider->EndFetch(this);
        } catch (...) {
            // The cursor is given up either way.
        }
    }
    ClearRecords();
    m_filter.reset();
    m_uniqueKeys.clear();
    m_index.clear();
    m_packetParams.clear();
    m_packetUniqueKeys.clear();
    // Fields made from a packet go with it; persistent fields and their slots stay for the next
    // open.
    if (m_defaultFields) {
        Fields.Clear();
        m_slotByField.clear();
        m_slotCount = 0;
        m_defaultFields = false;
    }
}

// Clears the lists of pointers and the edit state together with the records they point to, so no
// pointer outlives its record.
void TClientDataSet::ClearRecords()
{
    DropKeyIndexes();
    m_view.clear();
    m_sorted.clear();
    m_records.clear();
    m_deleted.clear();
    m_buffer.clear();
    m_editRecord = nullptr;
    m_insertBefore = nullptr;
    m_position = -1;
}

// Opens an empty data set whose columns come from the persistent fields or, failing those, from
// FieldDefs.
void TClientDataSet::CreateDataSet()
{
    TDataPacket packet;
    const bool persistent = Fields.Count() > 0 && !m_defaultFields;
    if (persistent) {
        DescribeDataFields(packet.Fields, true);
    } else {
        for (int i = 0; i < FieldDefs.Count(); ++i) {
            const TFieldDef &def = FieldDefs[i];
            TPacketField pf;
            pf.Name = def.Name;
            pf.DataType = def.DataType;
            pf.Size = def.Size;
            pf.Precision = def.Precision;
            pf.Required = def.Required;
            packet.Fields.append(pf);
        }
    }
    // With neither persistent fields nor FieldDefs there is nothing to build a packet from.
    if (packet.Fields.isEmpty() && !persistent)
        DatabaseError(QStringLiteral("Missing data provider or data packet"));
    SetData(packet);
}

// m_pending carries the prepared packet to InternalOpen, which Open reaches after Close has
// emptied the data set.
void TClientDataSet::SetData(const TDataPacket &packet)
{
    // Everything that can fail happens before the data set lets go of what
    // it holds, so a packet that does not fit leaves it as it was.
    std::unique_ptr<Prepared> prep = Prepare(packet);
    Close();
    m_pending = std::move(prep);
    try {
        Open();
    } catch (...) {
        // Dropping the pending packet means a later Open fetches from the provider rather than
        // reusing this one.
        m_pending.reset();
        throw;
    }
}

// Removes all records, the change log and any records not yet fetched, leaving the data set open
// with its fields; nothing is left for ApplyUpdates.
void TClientDataSet::EmptyDataSet()
{
    CheckActive();
    Cancel();
    if (m_moreRecords) {
        // The records not fetched yet go with the rest.
        m_moreRecords = false;
        m_provider->EndFetch(this);
    }
    ClearRecords();
    RebuildSorted();
    RebuildView();
    Resync(-1);
}

// ---- records and cursor -----------------------------------------------------

int TClientDataSet::InternalRecordCount() const
{
    // Counts what the view holds: records fetched so far that pass the filter.
    return int(m_view.size());
}

void TClientDataSet::InternalSetPosition(int position)
{
    m_position = position;
}

CdsRecord *TClientDataSet::Current() const
{
    // Null when the cursor is before the first record or past the last one, e.g. on an empty view.
    if (m_position < 0 || m_position >= int(m_view.size()))
        return nullptr;
    return m_view[size_t(m_position)];
}

// Reads from the values being calculated during OnCalcFields, else from the edit buffer in edit or
// insert state, else from the current record; a missing slot or record gives NULL.
QVariant TClientDataSet::GetFieldData(const TField &field) const
{
    const int slot = SlotOf(field);
    if (slot < 0)
        return {};
    const std::vector<QVariant> *values = nullptr;
    if (m_calcValues)
        values = m_calcValues;
    else if (State() == dsEdit || State() == dsInsert)
        values = &m_buffer;
    else if (const CdsRecord *r = Current())
        values = &r->values;
    if (!values || slot >= int(values->size()))
        return {};
    return (*values)[size_t(slot)];
}

void TClientDataSet::SetFieldData(TField &field, const QVariant &value)
{
    const int slot = SlotOf(field);
    if (slot < 0)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(field.FieldName));
    // Converting with the declared size cuts text longer than the field, unlike the loading path,
    // which keeps text whole.
    QVariant v = CdsValues::Canonical(field.DataType, field.Size, value);
    std::vector<QVariant> *values = nullptr;
    // Writes go only to the values being calculated or to the edit buffer; records are changed
    // only by a post.
    if (m_calcValues)
        values = m_calcValues;
    else if (State() == dsEdit || State() == dsInsert)
        values = &m_buffer;
    else
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // A slot handed out after the buffer was sized is made to fit.
    if (slot >= int(values->size()))
        values->resize(size_t(slot) + 1);
    (*values)[size_t(slot)] = std::move(v);
}

// Recomputes the calculated fields of the edit buffer after each change of a data field; a
// calculated field's own change, or any change during the calculation, is skipped so the handler
// does not start itself again.
void TClientDataSet::DoFieldChange(TField &field)
{
    if (m_calculating || isCalc(&field))
        return;
    if ((State() == dsEdit || State() == dsInsert) && OnCalcFields && HasCalcFields())
        CalculateFields(m_buffer);
}

// Runs OnCalcFields with Get/SetFieldData pointed at values, whichever record or buffer they
// belong to.
void TClientDataSet::CalculateFields(std::vector<QVariant> &values)
{
    if (!OnCalcFields || m_calculating)
        return;
    // Calculated slots are cleared first, so the handler starts from NULL and a value it does not
    // set does not survive from an earlier run.
    for (int i = 0; i < Fields.Count(); ++i)
        if (isCalc(Fields[i])) {
            const int slot = SlotOf(*Fields[i]);
            if (slot >= 0 && slot < int(values.size()))
                values[size_t(slot)] = QVariant();
        }
    const TDataSetState saved = State();
    std::vector<QVariant> *savedValues = m_calcValues;
    m_calcValues = &values;
    m_calculating = true;
    // dsCalcFields state together with m_calcValues makes SetFieldData accept writes outside edit
    // mode.
    SetState(dsCalcFields);
    try {
        OnCalcFields(*this);
    } catch (...) {
        SetState(saved);
        m_calcValues = savedValues;
        m_calculating = false;
        throw;
    }
    SetState(saved);
    m_calcValues = savedValues;
    m_calculating = false;
}

// The edit works on a copy; m_editRecord keeps the record because InternalPost cannot find it
// again by position.
void TClientDataSet::InternalEdit()
{
    CdsRecord *r = Current();
    if (!r)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_editRecord = r;
    m_buffer = r->values;
    m_buffer.resize(size_t(m_slotCount));
}

// Inserts before the current record, or at the end when appending, when the view is empty, or when
// there is no current record.
void TClientDataSet::InternalInsert(bool append)
{
    m_buffer.assign(size_t(m_slotCount), QVariant());
    m_editRecord = nullptr;
    m_insertAppend = append || m_view.empty();
    m_insertBefore = m_insertAppend ? nullptr : Current();
    if (!m_insertBefore)
        m_insertAppend = true;
    // Subclasses fill defaults in insert state, before the program's own
    // new-record handler, which therefore has the last word.
    const TDataSetState saved = State();
    SetState(dsInsert);
    try {
        DoOnNewRecord();
    } catch (...) {
        SetState(saved);
        m_buffer.clear();
        throw;
    }
    SetState(saved);
}

void TClientDataSet::CheckRequiredFields() const
{
    // The post sequence: the program's BeforePost handler has run; the
    // subclass hook comes next, then the required check.
    const_cast<TClientDataSet *>(this)->DoBeforePost();
    TDataSet::CheckRequiredFields();
}

// Edit branch: the buffer replaces the record's values and the change log is updated; insert
// branch: a new record is placed by rank.
void TClientDataSet::InternalPost()
{
    if (State() == dsEdit) {
        CdsRecord *r = m_editRecord;
        if (!r)
            DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
        // The key check runs before anything changes, so a key violation leaves the record and
        // buffer as they were.
        CheckUniqueKeys(m_buffer, r);
        bool changed = false;
        for (int i = 0; i < Fields.Count(); ++i) {
            const TField *f = Fields[i];
            if (f->FieldKind != fkData)
                continue;
            const size_t slot = size_t(SlotOf(*f));
            // Only data fields count; a post that changes only calculated values adds nothing to
            // the log.
            const QVariant old = slot < r->values.size() ? r->values[slot] : QVariant();
            if (!CdsValues::Same(old, m_buffer[slot])) {
                changed = true;
                break;
            }
        }
        // The place is looked up while the record still has its old values, because FindIn
        // searches by the order those values hold.
        const int previous = m_position;
        const Place was = PlaceOf(r);
        // Only the first change saves the originals and the sequence number; a record already
        // modified or inserted keeps them.
        if (changed && r->status == usUnmodified) {
            r->original = r->values;
            r->status = usModified;
            r->changeSeq = ++m_changeSeq;
        }
        // The old values are kept so the key indexes can move the record from its old key to the
        // new one.
        const std::vector<QVariant> before = std::exchange(r->values, std::move(m_buffer));
        // An edit that brings every data field back to its original value takes the record out of
        // the log.
        if (r->status == usModified) {
            bool backToOriginal = true;
            for (int i = 0; i < Fields.Count() && backToOriginal; ++i) {
                const TField *f = Fields[i];
                if (f->FieldKind != fkData)
                    continue;
                const size_t slot = size_t(SlotOf(*f));
                if (!CdsValues::Same(slot < r->original.size() ? r->original[slot] : QVariant(), r->values[slot]))
                    backToOriginal = false;
            }
            if (backToOriginal) {
                r->status = usUnmodified;
                r->original.clear();
            }
        }
        m_buffer.clear();
        m_editRecord = nullptr;
        IndexRecord(r, &before);
        PlaceRecord(r, previous, was);
        return;
    }

    CheckUniqueKeys(m_buffer, nullptr);
    auto rec = std::make_unique<CdsRecord>();
    rec->values = std::move(m_buffer);
    rec->values.resize(size_t(m_slotCount));
    rec->status = usInserted;
    rec->changeSeq = ++m_changeSeq;
    CdsRecord *r = rec.get();
    // Appended: one step after the last record, or 1024 in an empty table.
    if (m_insertAppend || !m_insertBefore) {
        rec->rank = m_records.empty() ? kRankStep : m_records.back()->rank + kRankStep;
        m_records.push_back(std::move(rec));
    } else {
        auto it = RecordIn(m_insertBefore);
        // Past the end the upper bound is the last rank plus two steps; at the start the lower
        // bound is 0.
        const quint64 hi = it == m_records.end() ? m_records.back()->rank + 2 * kRankStep : (*it)->rank;
        const quint64 lo = it == m_records.begin() || it == m_records.end() ? 0 : (*(it - 1))->rank;
        // A gap of 0 or 1 leaves no integer between the neighbours, so all ranks are renumbered
        // 1024, 2048, …; deleted records no longer fit among these and get 0, which RevertOne and
        // BuildPacket treat specially.
        if (hi - lo < 2) {
            // No room between the neighbours: spread the ranks again.
            quint64 next = 0;
            for (auto &p : m_records)
                p->rank = (next += kRankStep);
            for (auto &p : m_deleted)
                p->rank = 0;
            RebuildSorted();
        }
        // Read again after a respread; it is still valid, since renumbering does not change the
        // vector.
        const quint64 hi2 = it == m_records.end() ? m_records.back()->rank + 2 * kRankStep : (*it)->rank;
        const quint64 lo2 = it == m_records.begin() || it == m_records.end() ? 0 : (*(it - 1))->rank;
        // Between ranks 2048 and 3072 the new record gets 2560.
        rec->rank = lo2 + (hi2 - lo2) / 2;
        m_records.insert(it, std::move(rec));
    }
    m_buffer.clear();
    m_insertBefore = nullptr;
    IndexRecord(r);
    // An empty Place means the new record is in neither list, so Reposition inserts it.
    PlaceRecord(r, m_position, Place());
}

void TClientDataSet::InternalCancel()
{
    // Nothing was written to a record before the post, so dropping the buffer undoes the edit or
    // insert.
    m_buffer.clear();
    m_editRecord = nullptr;
    m_insertBefore = nullptr;
}

// The record leaves the view, the sorted list and the key indexes before it leaves m_records, so
// no list keeps a pointer to it.
void TClientDataSet::InternalDelete()
{
    CdsRecord *r = Current();
    if (!r)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    RemoveFromVectors(r);
    UnindexRecord(r);
    auto it = RecordIn(r);
    std::unique_ptr<CdsRecord> owned = std::move(*it);
    m_records.erase(it);
    if (owned->status == usInserted)
        return;   // never reached the database: nothing to log
    // A modified record keeps its first originals and sequence number, so the log deletes the row
    // as it was loaded.
    if (owned->status == usUnmodified) {
        owned->original = owned->values;
        owned->changeSeq = ++m_changeSeq;
    }
    owned->status = usDeleted;
    // Kept with its rank, so RevertOne can put it back in its natural place.
    m_deleted.push_back(std::move(owned));
}

// Erases by place, so each list loses at most the one entry found.
void TClientDataSet::RemoveFromVectors(CdsRecord *r)
{
    const Place at = PlaceOf(r);
    if (at.view >= 0)
        m_view.erase(m_view.begin() + at.view);
    if (at.sorted >= 0)
        m_sorted.erase(m_sorted.begin() + at.sorted);
}

// The records stand in index order, ties in natural order: a record is found
// by its key, or by a walk where that order does not hold for it.
ptrdiff_t TClientDataSet::FindIn(const std::vector<CdsRecord *> &list, const CdsRecord *r) const
{
    // The binary search holds only when the list is in LessThan order for r's present values;
    // otherwise the linear search finds it.
    auto it = std::lower_bound(list.begin(), list.end(), r,
                               [this](const CdsRecord *a, const CdsRecord *b) { return LessThan(a, b); });
    if (it == list.end() || *it != r)
        it = std::find(list.begin(), list.end(), r);
    return it == list.end() ? -1 : it - list.begin();
}

// Finds r in the view and in the sorted list; -1 for a list that does not hold it.
TClientDataSet::Place TClientDataSet::PlaceOf(const CdsRecord *r) const
{
    Place at;
    // The current record is at the cursor, which saves a search.
    at.view = Current() == r ? m_position : FindIn(m_view, r);
    // Without a filter the view is the index order itself.
    const bool same = at.view >= 0 && size_t(at.view) < m_sorted.size() && m_sorted[size_t(at.view)] == r;
    at.sorted = same ? at.view : FindIn(m_sorted, r);
    return at;
}

// Puts r where the order wants it; a record still between its neighbours
// stays where it was (at; -1 when not in the list). Returns its place.
ptrdiff_t TClientDataSet::Reposition(std::vector<CdsRecord *> &list, CdsRecord *r, ptrdiff_t at) const
{
    // LessThan breaks ties by rank, so it is strict for two different records and a record equal
    // in key to a neighbour still counts as between them.
    if (at >= 0) {
        const size_t i = size_t(at);
        if ((i == 0 || LessThan(list[i - 1], r)) && (i + 1 == list.size() || LessThan(r, list[i + 1])))
            return at;
        list.erase(list.begin() + at);
    }
    // Placed after every record it is not less than.
    auto it = std::upper_bound(list.begin(), list.end(), r,
                               [this](const CdsRecord *a, const CdsRecord *b) { return LessThan(a, b); });
    const ptrdiff_t place = it - list.begin();
    list.insert(it, r);
    return place;
}

// Moves a posted record to its place in the index and the filter, and makes
// it current when it stays visible.
void TClientDataSet::PlaceRecord(CdsRecord *r, int previousPosition, Place was)
{
    if (OnCalcFields && HasCalcFields()) {
        CalculateFields(r->values);
        IndexRecord(r);   // a key may take a calculated field
    }
    // The sorted list always holds every record in m_records, so the record is placed there
    // unconditionally.
    Reposition(m_sorted, r, was.sorted);
    int pos = previousPosition;
    // A posted record the filter rejects leaves the view, and the cursor keeps its old number,
    // which now shows the record that followed.
    if (PassesFilter(r))
        pos = int(Reposition(m_view, r, was.view));
    else if (was.view >= 0)
        m_view.erase(m_view.begin() + was.view);
    Resync(pos);
}

// Records stand in natural order, which their ranks follow.
std::vector<std::unique_ptr<CdsRecord>>::iterator TClientDataSet::RecordIn(const CdsRecord *r)
{
    auto it = std::lower_bound(m_records.begin(), m_records.end(), r->rank,
                               [](const std::unique_ptr<CdsRecord> &p, quint64 rank) { return p->rank < rank; });
    if (it == m_records.end() || it->get() != r)
        it = std::find_if(m_records.begin(), m_records.end(),
                          [r](const std::unique_ptr<CdsRecord> &p) { return p.get() == r; });
    return it;
}

// ---- ordering ---------------------------------------------------------------

std::vector<TClientDataSet::KeyPart> TClientDataSet::ParseKeyFields(const QString &names, const QString &descFields,
                                                                    const QString &caseInsFields, bool allDesc,
                                                                    bool allCaseIns) const
{
    const QStringList desc = splitNames(descFields);
    const QStringList ci = splitNames(caseInsFields);
    std::vector<KeyPart> parts;
    for (const QString &name : splitNames(names)) {
        TField *f = FieldByName(name);
        KeyPart p;
        p.slot = SlotOf(*f);
        p.type = f->DataType;
        // Names in the descending and case-insensitive lists match without regard to case.
        p.descending = allDesc || desc.contains(name, Qt::CaseInsensitive);
        p.caseInsensitive = allCaseIns || ci.contains(name, Qt::CaseInsensitive);
        parts.push_back(p);
    }
    return parts;
}

// A named index wins over field names; its ixDescending and ixCaseInsensitive options apply to
// every field of the key.
std::vector<TClientDataSet::KeyPart> TClientDataSet::CurrentIndexParts() const
{
    if (!m_indexName.isEmpty()) {
        const int i = IndexDefs.IndexOf(m_indexName);
        if (i < 0)
            DatabaseError(QStringLiteral("Index '%1' not found").arg(m_indexName));
        const TIndexDef &def = IndexDefs[i];
        return ParseKeyFields(def.Fields, def.DescFields, def.CaseInsFields, def.Options & ixDescending,
                              def.Options & ixCaseInsensitive);
    }
    return ParseKeyFields(m_indexFieldNames);
}

// Compares full values, as the single-record paths need; ties fall back to rank, so records with
// equal keys keep their natural order.
bool TClientDataSet::LessThan(const CdsRecord *a, const CdsRecord *b) const
{
    for (const KeyPart &p : m_index) {
        const size_t s = size_t(p.slot);
        const int c = CdsValues::Compare(s < a->values.size() ? a->values[s] : QVariant(),
                                         s < b->values.size() ? b->values[s] : QVariant(), p.caseInsensitive);
        if (c != 0)
            return p.descending ? c > 0 : c < 0;
    }
    return a->rank < b->rank;
}

namespace {

// Keys stored inline with the record number: the sort walks memory in order
// instead of jumping to each record.
template <size_t N>
struct SortEntry
{
    // Each SortKey may point into the record's text, so the records must live until the sort ends.
    CdsValues::SortKey key[N];
    quint32 index;
};

// Sorts all records by a key of exactly N parts and appends them to out in that order.
template <size_t N>
void sortInline(const std::vector<std::unique_ptr<CdsRecord>> &records, const std::vector<int> &keySlots,
                const std::vector<bool> &descending, const std::vector<bool> &caseInsensitive,
                std::vector<CdsRecord *> &out)
{
    // Stands in for a slot past a short record's end: it sorts as NULL, first.
    static const QVariant null;
    std::vector<SortEntry<N>> entries(records.size());
    for (size_t r = 0; r < records.size(); ++r) {
        const std::vector<QVariant> &values = records[r]->values;
        for (size_t k = 0; k < N; ++k) {
            const size_t s = size_t(keySlots[k]);
            entries[r].key[k] = CdsValues::MakeSortKey(s < values.size() ? values[s] : null);
        }
        // The record's position in m_records; since that order is natural order, it also breaks
        // ties.
        entries[r].index = quint32(r);
    }
    std::sort(entries.begin(), entries.end(), [&](const SortEntry<N> &a, const SortEntry<N> &b) {
        for (size_t k = 0; k < N; ++k) {
            const int c = CdsValues::CompareKeysFast(a.key[k], b.key[k], caseInsensitive[k]);
            if (c != 0)
                return descending[k] ? c > 0 : c < 0;
        }
        return a.index < b.index;   // ties keep the natural order
    });
    for (const SortEntry<N> &e : entries)
        out.push_back(records[e.index].get());
}

}  // namespace

// Rebuilds the index order from scratch over every record in m_records; deleted records are never
// in it.
void TClientDataSet::RebuildSorted()
{
    const size_t n = m_records.size();
    m_sorted.clear();
    m_sorted.reserve(n);
    // With no index, the sorted list is natural order.
    if (m_index.empty()) {
        for (auto &p : m_records)
            m_sorted.push_back(p.get());
        return;
    }
    const size_t parts = m_index.size();
    std::vector<int> keySlots;
    std::vector<bool> descending, caseInsensitive;
    for (const KeyPart &p : m_index) {
        keySlots.push_back(p.slot);
        descending.push_back(p.descending);
        caseInsensitive.push_back(p.caseInsensitive);
    }
    // Keys of one to three parts use the inline entries; longer keys use the flat array below.
    switch (parts) {
    case 1: sortInline<1>(m_records, keySlots, descending, caseInsensitive, m_sorted); return;
    case 2: sortInline<2>(m_records, keySlots, descending, caseInsensitive, m_sorted); return;
    case 3: sortInline<3>(m_records, keySlots, descending, caseInsensitive, m_sorted); return;
    default: break;
    }
    // Longer keys: sort record numbers over one array of unpacked keys.
    std::vector<CdsValues::SortKey> keys(n * parts);
    static const QVariant null;
    for (size_t r = 0; r < n; ++r) {
        const std::vector<QVariant> &values = m_records[r]->values;
        for (size_t k = 0; k < parts; ++k) {
            const size_t s = size_t(keySlots[k]);
            keys[r * parts + k] = CdsValues::MakeSortKey(s < values.size() ? values[s] : null);
        }
    }
    std::vector<quint32> order(n);
    for (size_t r = 0; r < n; ++r)
        order[r] = quint32(r);
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        const CdsValues::SortKey *ka = &keys[a * parts], *kb = &keys[b * parts];
        for (size_t k = 0; k < parts; ++k) {
            const int c = CdsValues::CompareKeysFast(ka[k], kb[k], caseInsensitive[k]);
            if (c != 0)
                return descending[k] ? c > 0 : c < 0;
        }
        // Equal keys stay in natural order, as in the inline sort.
        return a < b;
    });
    for (quint32 r : order)
        m_sorted.push_back(m_records[r].get());
}

// Without an active filter every record passes.
bool TClientDataSet::PassesFilter(const CdsRecord *r) const
{
    if (!m_filtered || !m_filter)
        return true;
    // The filter reads values by the slot numbers ParseFilter resolved, so the record's vector
    // must cover them.
    return m_filter->Matches(r->values.data());
}

// The view keeps index order, so FindKey's binary search over it still holds with a filter.
void TClientDataSet::RebuildView()
{
    if (!m_filtered || !m_filter) {
        m_view = m_sorted;
        return;
    }
    m_view.clear();
    for (CdsRecord *r : m_sorted)
        if (PassesFilter(r))
            m_view.push_back(r);
}

// Rebuilds both lists and keeps the cursor on the same record; if that record is gone or filtered
// out, the cursor goes to the first record.
void TClientDataSet::ReorderKeepingCurrent(bool toFirst)
{
    CdsRecord *current = Current();
    RebuildSorted();
    RebuildView();
    int pos = 0;
    if (!toFirst && current) {
        auto it = std::find(m_view.begin(), m_view.end(), current);
        if (it != m_view.end())
            pos = int(it - m_view.begin());
    }
    Resync(m_view.empty() ? -1 : pos);
}

void TClientDataSet::setIndexFieldNames(const QString &names)
{
    ChangeIndex(names, QString());
}

void TClientDataSet::setIndexName(const QString &name)
{
    ChangeIndex(QString(), name);
}

// One of the two is empty: field names and a named index exclude each other.
// A bad index leaves the previous one in force.
void TClientDataSet::ChangeIndex(const QString &fieldNames, const QString &indexName)
{
    // Kept so a bad index name can be undone.
    const QString oldNames = m_indexFieldNames, oldName = m_indexName;
    m_indexFieldNames = fieldNames;
    m_indexName = indexName;
    // On a closed data set the names are only stored; FinishOpen applies them on open.
    if (!Active())
        return;
    CheckBrowseMode();
    try {
        // A named index that does not exist raises here, before any list is touched.
        m_index = CurrentIndexParts();
    } catch (...) {
        m_indexFieldNames = oldNames;
        m_indexName = oldName;
        throw;
    }
    // As on open, an index needs every record; clearing the index fetches nothing.
    if (!m_index.empty())
        FetchAll();
    ReorderKeepingCurrent(false);
}

// Raises "Key violation" when any unique key in values is held by a record other than self; self
// is null for an insert.
void TClientDataSet::CheckUniqueKeys(const std::vector<QVariant> &values, const CdsRecord *self)
{
    if (m_moreRecords) {
        // A key the post gives a record may be held by one not fetched yet.
        bool newKey = false;
        // A key counts as new when one of its slots differs from self's, or always for an insert;
        // an edit of non-key fields alone fetches nothing.
        for (const std::vector<size_t> &keySlots : UniqueKeySlots())
            for (size_t slot : keySlots)
                if (!self || !CdsValues::Same(slot < values.size() ? values[slot] : QVariant(),
                                              slot < self->values.size() ? self->values[slot] : QVariant()))
                    newKey = true;
        if (newKey)
            FetchAll();
    }
    // The indexes are rebuilt when not yet built, or when the field count or the unique IndexDefs
    // have changed since they were built.
    if (!m_keyIndexesBuilt || m_keyIndexesSignature != UniqueDefsSignature())
        BuildKeyIndexes();
    for (CdsKeyIndex &index : m_keyIndexes)
        if (index.Taken(values, self, self ? &self->values : nullptr))
            throw EDatabaseError(QStringLiteral("Key violation"));
}

// What the unique keys of the IndexDefs depend on: their fields, and the
// fields of the data set their names resolve to.
QString TClientDataSet::UniqueDefsSignature() const
{
    QString signature = QString::number(Fields.Count());
    for (int i = 0; i < IndexDefs.Count(); ++i)
        if (IndexDefs[i].Options & (ixUnique | ixPrimary))
            signature += u'\n' + IndexDefs[i].Fields;
    return signature;
}

// Where the values of each unique key sit: the packet's keys and the
// unique IndexDefs.
std::vector<std::vector<size_t>> TClientDataSet::UniqueKeySlots() const
{
    std::vector<std::vector<size_t>> keys;
    auto add = [&keys](const std::vector<KeyPart> &parts) {
        std::vector<size_t> keySlots;
        for (const KeyPart &p : parts)
            keySlots.push_back(size_t(p.slot));
        keys.push_back(std::move(keySlots));
    };
    for (const UniqueKey &uk : m_uniqueKeys)
        add(uk.parts);
    for (int i = 0; i < IndexDefs.Count(); ++i)
        if (IndexDefs[i].Options & (ixUnique | ixPrimary)) {
            try {
                add(ParseKeyFields(IndexDefs[i].Fields));
            } catch (const Exception &) {
                // A definition naming no field of this data set keeps nothing unique.
            }
        }
    return keys;
}

// Indexes only records in m_records; a deleted record does not hold its key.
void TClientDataSet::BuildKeyIndexes()
{
    m_keyIndexes.clear();
    for (std::vector<size_t> &keySlots : UniqueKeySlots())
        m_keyIndexes.emplace_back(std::move(keySlots));
    for (CdsKeyIndex &index : m_keyIndexes)
        for (const auto &r : m_records)
            index.Put(r.get(), r->values);
    m_keyIndexesSignature = UniqueDefsSignature();
    m_keyIndexesBuilt = true;
}

void TClientDataSet::DropKeyIndexes()
{
    m_keyIndexes.clear();
    m_keyIndexesBuilt = false;
}

// With before given, the record is moved from its old key to its new one; without, it is put under
// its current key.
void TClientDataSet::IndexRecord(const CdsRecord *r, const std::vector<QVariant> *before)
{
    for (CdsKeyIndex &index : m_keyIndexes)
        if (before)
            index.Move(r, *before, r->values);
        else
            index.Put(r, r->values);
}

// Called before a record is freed or leaves m_records.
void TClientDataSet::UnindexRecord(const CdsRecord *r)
{
    for (CdsKeyIndex &index : m_keyIndexes)
        index.Remove(r);
}

// ---- filters ----------------------------------------------------------------

void TClientDataSet::ParseFilter()
{
    m_filter.reset();
    if (!m_filtered || m_filterText.trimmed().isEmpty())
        return;
    // The filter keeps field slots, not fields, so it is parsed again whenever the text, options
    // or fields change.
    m_filter = std::make_unique<TFilterExpr>(
        m_filterText,
        [this](const QString &name) {
            TField *f = FieldByName(name);
            return TFilterExpr::FieldRef{SlotOf(*f), f->DataType};
        },
        m_filterOptions);
}

void TClientDataSet::ApplyFilterChange(const QString &text, bool filtered, TFilterOptions options)
{
    // Kept so a filter that fails to parse can be undone.
    const QString oldText = m_filterText;
    const bool oldFiltered = m_filtered;
    const TFilterOptions oldOptions = m_filterOptions;
    m_filterText = text;
    m_filtered = filtered;
    m_filterOptions = options;
    if (!Active())
        return;
    CheckBrowseMode();
    try {
        ParseFilter();
    } catch (...) {
        m_filterText = oldText;
        m_filtered = oldFiltered;
        m_filterOptions = oldOptions;
        ParseFilter();
        throw;
    }
    // A filter is applied to all records, so the rest are fetched first.
    if (m_filter)
        FetchAll();
    RebuildView();
    // The cursor goes to the first record that passes, or -1 when none does.
    Resync(m_view.empty() ? -1 : 0);
}

void TClientDataSet::setFilter(const QString &text)
{
    ApplyFilterChange(text, m_filtered, m_filterOptions);
}

void TClientDataSet::setFiltered(bool filtered)
{
    ApplyFilterChange(m_filterText, filtered, m_filterOptions);
}

void TClientDataSet::setFilterOptions(TFilterOptions options)
{
    ApplyFilterChange(m_filterText, m_filtered, options);
}

// ---- search -----------------------------------------------------------------

int TClientDataSet::MatchRecord(const QString &keyFields, const QVariant &keyValues, TLocateOptions options) const
{
    CheckActive();
    FetchAll();
    const QStringList names = splitNames(keyFields);
    QVariantList values;
    // A single field may take a bare value; otherwise the values come as a list, one per name.
    if (names.size() == 1 && keyValues.metaType().id() != QMetaType::QVariantList)
        values.append(keyValues);
    else
        values = keyValues.toList();
    if (names.isEmpty() || values.size() != names.size())
        DatabaseError(QStringLiteral("Wrong number of key values"));

    struct Probe
    {
        size_t slot;
        bool text;
        QVariant value;
    };
    std::vector<Probe> probes;
    const bool partial = options & loPartialKey;
    const bool ci = options & loCaseInsensitive;
    for (int i = 0; i < names.size(); ++i) {
        const TField *f = FieldByName(names[i]);
        Probe p;
        p.slot = size_t(SlotOf(*f));
        p.text = CdsValues::IsText(f->DataType);
        // Text probes stay plain strings so a partial or case-insensitive comparison can be
        // applied; other types are converted as the field holds them, with no size limit.
        p.value = p.text ? (CdsValues::IsNull(values[i]) ? QVariant() : QVariant(values[i].toString()))
                         : CdsValues::Canonical(f->DataType, -1, values[i]);
        probes.push_back(p);
    }
    for (size_t i = 0; i < m_view.size(); ++i) {
        const std::vector<QVariant> &v = m_view[i]->values;
        bool ok = true;
        for (const Probe &p : probes) {
            const QVariant &field = p.slot < v.size() ? v[p.slot] : QVariant();
            const bool fieldNull = CdsValues::IsNull(field), probeNull = CdsValues::IsNull(p.value);
            // NULL matches only NULL: a NULL field against 5 fails, NULL against NULL matches.
            if (fieldNull || probeNull) {
                // An empty partial key matches any text.
                if (!(fieldNull && probeNull) && !(partial && p.text && probeNull)) {
                    ok = false;
                    break;
                }
                continue;
            }
            if (p.text) {
                const QString a = field.toString();
                const QString b = p.value.toString();
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // With a partial key, the probe "Sm" matches "Smith".
                if (partial ? !a.startsWith(b, cs) : a.compare(b, cs) != 0) {
                    ok = false;
                    break;
                }
            } else if (CdsValues::Compare(field, p.value, false) != 0) {
                ok = false;
                break;
            }
        }
        if (ok)
            return int(i);
    }
    return -1;
}

// setRecNo counts from 1, the view index from 0.
bool TClientDataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    const int i = MatchRecord(keyFields, keyValues, options);
    if (i < 0)
        return false;
    setRecNo(i + 1);
    return true;
}

// Searches exactly and with case, without moving the cursor; NULL when no record matches, a list
// when several result fields are named.
QVariant TClientDataSet::Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields)
{
    const int i = MatchRecord(keyFields, keyValues, 0);
    const QStringList names = splitNames(resultFields);
    QVariantList out;
    for (const QString &name : names) {
        const TField *f = FieldByName(name);
        const size_t slot = size_t(SlotOf(*f));
        out.append(i < 0 || slot >= m_view[size_t(i)]->values.size() ? QVariant() : m_view[size_t(i)]->values[slot]);
    }
    if (i < 0)
        return QVariant();
    return names.size() == 1 ? out.first() : QVariant(out);
}

// The values may cover only a leading part of the index: with an index on NAME;AGE, ["Ann"] finds
// the first Ann.
bool TClientDataSet::FindKey(const QVariantList &values)
{
    CheckBrowseMode();
    if (m_index.empty())
        DatabaseError(QStringLiteral("No index currently active"));
    if (values.isEmpty() || values.size() > int(m_index.size()))
        DatabaseError(QStringLiteral("Wrong number of key values"));
    FetchAll();
    std::vector<QVariant> probe;
    for (int i = 0; i < values.size(); ++i)
        probe.push_back(CdsValues::Canonical(m_index[size_t(i)].type, -1, values[i]));
    auto cmp = [&](const CdsRecord *r) {
        for (size_t i = 0; i < probe.size(); ++i) {
            const KeyPart &p = m_index[i];
            const size_t s = size_t(p.slot);
            int c = CdsValues::Compare(s < r->values.size() ? r->values[s] : QVariant(), probe[i], p.caseInsensitive);
            // Negated so the comparison follows the descending order the view is in.
            if (p.descending)
                c = -c;
            if (c != 0)
                return c;
        }
        return 0;
    };
    // The first record of the view not ordered before the probe; it matches only when its key
    // compares equal.
    auto it = std::partition_point(m_view.begin(), m_view.end(), [&](const CdsRecord *r) { return cmp(r) < 0; });
    if (it == m_view.end() || cmp(*it) != 0)
        return false;
    setRecNo(int(it - m_view.begin()) + 1);
    return true;
}

// ---- change log -------------------------------------------------------------

int TClientDataSet::ChangeCount() const
{
    if (!Active())
        return 0;
    int n = int(m_deleted.size());
    for (const auto &r : m_records)
        if (r->status != usUnmodified)
            ++n;
    return n;
}

TUpdateStatus TClientDataSet::UpdateStatus() const
{
    // In insert state the record does not exist yet, but it is reported as inserted.
    if (State() == dsInsert)
        return usInserted;
    const CdsRecord *r = Current();
    return r ? r->status : usUnmodified;
}

// The value as loaded for modified and deleted records; for others the current value, since that
// is what they hold.
QVariant TClientDataSet::OldValue(const TField *field) const
{
    const CdsRecord *r = Current();
    if (!r || !field)
        return {};
    const size_t slot = size_t(SlotOf(*field));
    const std::vector<QVariant> &src = (r->status == usModified || r->status == usDeleted) ? r->original : r->values;
    return slot < src.size() ? src[slot] : QVariant();
}

// All pending changes in the order they were first made; records with the same number keep
// live-then-deleted order.
std::vector<CdsRecord *> TClientDataSet::Changes() const
{
    std::vector<CdsRecord *> out;
    for (const auto &r : m_records)
        if (r->status != usUnmodified)
            out.push_back(r.get());
    for (const auto &r : m_deleted)
        out.push_back(r.get());
    std::stable_sort(out.begin(), out.end(),
                     [](const CdsRecord *a, const CdsRecord *b) { return a->changeSeq < b->changeSeq; });
    return out;
}

// Takes the record out of the log: a deleted record is freed for good, the others keep their
// current values as unmodified.
void TClientDataSet::MergeRecord(CdsRecord *r)
{
    if (r->status == usDeleted) {
        auto it = std::find_if(m_deleted.begin(), m_deleted.end(),
                               [r](const std::unique_ptr<CdsRecord> &p) { return p.get() == r; });
        if (it != m_deleted.end())
            m_deleted.erase(it);
        return;
    }
    r->status = usUnmodified;
    r->original.clear();
    r->changeSeq = 0;
}

// Undoes one pending change. It does not touch m_sorted or m_view, so callers rebuild them
// afterwards.
void TClientDataSet::RevertOne(CdsRecord *r)
{
    switch (r->status) {
    case usModified:
        r->values = r->original;
        r->values.resize(size_t(m_slotCount));
        r->original.clear();
        r->status = usUnmodified;
        r->changeSeq = 0;
        if (OnCalcFields && HasCalcFields())
            CalculateFields(r->values);
        IndexRecord(r);
        break;
    // An inserted record disappears entirely and is freed.
    case usInserted: {
        RemoveFromVectors(r);
        UnindexRecord(r);
        auto it = RecordIn(r);
        if (it != m_records.end())
            m_records.erase(it);
        break;
    }
    case usDeleted: {
        auto it = std::find_if(m_deleted.begin(), m_deleted.end(),
                               [r](const std::unique_ptr<CdsRecord> &p) { return p.get() == r; });
        if (it == m_deleted.end())
            break;
        std::unique_ptr<CdsRecord> owned = std::move(*it);
        m_deleted.erase(it);
        owned->values = owned->original;
        owned->values.resize(size_t(m_slotCount));
        owned->original.clear();
        owned->status = usUnmodified;
        owned->changeSeq = 0;
        if (OnCalcFields && HasCalcFields())
            CalculateFields(owned->values);
        // Back to its natural place.
        const quint64 rank = owned->rank;
        // Goes before the first record with a higher rank: rank 3072 among 2048 and 4096 lands
        // between them.
        auto pos = std::find_if(m_records.begin(), m_records.end(),
                                [rank](const std::unique_ptr<CdsRecord> &p) { return p->rank > rank; });
        // Rank 0, given by a respread, no longer marks a place, so the record goes to the end.
        if (rank == 0)
            pos = m_records.end();
        if (pos == m_records.end())
            owned->rank = m_records.empty() ? kRankStep : std::max(rank, m_records.back()->rank + kRankStep);
        IndexRecord(owned.get());
        m_records.insert(pos, std::move(owned));
        break;
    }
    case usUnmodified:
        break;
    }
}

// Cancel drops an unposted edit first; then every change is undone in the order it was made.
void TClientDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    for (CdsRecord *r : Changes())
        RevertOne(r);
    ReorderKeepingCurrent(false);
}

// Merging moves no record in or out of the view, so the lists are not rebuilt.
void TClientDataSet::MergeChangeLog()
{
    if (!Active())
        return;
    for (CdsRecord *r : Changes())
        MergeRecord(r);
}

// Reverts only the current record; deleted records are not in the view and cannot be current, so
// false for them and for unmodified ones.
bool TClientDataSet::RevertRecord()
{
    CheckActive();
    Cancel();
    CdsRecord *r = Current();
    if (!r || r->status == usUnmodified)
        return false;
    RevertOne(r);
    ReorderKeepingCurrent(false);
    return true;
}

// Visits every value the field holds anywhere: records outside the filter, originals of deleted
// records and an unposted edit buffer.
void TClientDataSet::ForEachValue(const TField *field, const std::function<void(const QVariant &)> &visit) const
{
    FetchAll();
    const size_t slot = size_t(SlotOf(*field));
    for (const auto &r : m_records)
        if (slot < r->values.size())
            visit(r->values[slot]);
    for (const auto &r : m_deleted)
        if (slot < r->original.size())
            visit(r->original[slot]);
    if ((State() == dsEdit || State() == dsInsert) && slot < m_buffer.size())
        visit(m_buffer[slot]);
}

// ---- applying ---------------------------------------------------------------

std::unique_ptr<TClientDataSet> TClientDataSet::CreateDelta(const std::vector<CdsRecord *> &changes) const
{
    auto delta = std::make_unique<TClientDataSet>();
    delta->Name = Name;
    delta->m_isDelta = true;
    TDataPacket packet;
    const std::vector<size_t> columnSlots = DescribeDataFields(packet.Fields, false);
    // Opening on an empty packet makes default fields whose slots are the column numbers used for
    // the values below.
    delta->SetData(packet);
    quint64 rank = 0;
    for (const CdsRecord *src : changes) {
        auto rec = std::make_unique<CdsRecord>();
        rec->status = src->status;
        rec->rank = (rank += kRankStep);
        rec->changeSeq = src->changeSeq;
        for (size_t s : columnSlots) {
            rec->values.push_back(s < src->values.size() ? src->values[s] : QVariant());
            if (src->status == usModified || src->status == usDeleted)
                rec->original.push_back(s < src->original.size() ? src->original[s] : QVariant());
        }
        // A deleted row shows its loaded values, not any values it had after an edit.
        if (src->status == usDeleted)
            rec->values = rec->original;
        delta->m_records.push_back(std::move(rec));
    }
    // Records were pushed directly, so the lists are built here and the cursor is put on the first
    // change.
    delta->RebuildSorted();
    delta->RebuildView();
    delta->Resync(delta->m_view.empty() ? -1 : 0);
    return delta;
}

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    return ApplyUpdates(maxErrors, TApplyRunner());
}

// runner, when set, is given the provider call to run; results come back in the order of changes,
// which is also the delta's row order.
int TClientDataSet::ApplyUpdates(int maxErrors, const TApplyRunner &runner)
{
    CheckActive();
    CheckBrowseMode();
    const std::vector<CdsRecord *> changes = Changes();
    if (changes.empty())
        return 0;
    if (!m_provider)
        DatabaseError(QStringLiteral("Missing data provider or data packet"));

    std::unique_ptr<TClientDataSet> delta = CreateDelta(changes);
    std::vector<TApplyResult> results(changes.size());
    int errors = 0;
    const auto statements = [&] { errors = m_provider->ApplyUpdates(*delta, maxErrors, results); };
    if (runner)
        runner(statements);
    else
        statements();

    // Successful rows leave the log (unless the provider rolled the whole
    // apply back); failed rows stay and go to the reconcile handler.
    std::vector<size_t> dataSlots;
    for (int i = 0; i < Fields.Count(); ++i)
        if (Fields[i]->FieldKind == fkData)
            dataSlots.push_back(size_t(SlotOf(*Fields[i])));
    bool abort = false;
    for (size_t i = 0; i < changes.size(); ++i) {
        CdsRecord *r = changes[i];
        const TApplyResult &res = results[i];
        // Applied rows take any refreshed values that are flagged as set, then leave the log.
        if (res.applied) {
            if (!res.refreshed.empty()) {
                for (size_t k = 0; k < dataSlots.size() && k < res.refreshed.size(); ++k)
                    if (k < res.refreshedSet.size() && res.refreshedSet[k])
                        r->values[dataSlots[k]] = res.refreshed[k];
                if (OnCalcFields && HasCalcFields())
                    CalculateFields(r->values);
                IndexRecord(r);
            }
            MergeRecord(r);
            continue;
        }
        // A row neither applied nor failed stays in the log; after an abort, further failures stay
        // too without calling the handler.
        if (!res.failed || abort)
            continue;
        TReconcileAction action = raSkip;
        if (OnReconcileError) {
            EReconcileError e(res.message, res.errorCode);
            // The delta is placed on the failing row so the handler reads that row's values.
            delta->setRecNo(int(i) + 1);
            const TUpdateKind kind = r->status == usInserted ? ukInsert : r->status == usDeleted ? ukDelete : ukModify;
            OnReconcileError(*delta, e, kind, action);
        }
        switch (action) {
        // Both actions undo the local change; neither reads the row from the database again here.
        case raCancel: case raRefresh:
            RevertOne(r);
            break;
        // Keeps the local values and drops the change from the log.
        case raMerge:
            MergeRecord(r);
            break;
        case raAbort:
            abort = true;
            break;
        default:
            break;
        }
    }
    // Reverts and refreshed values may have moved records, so both lists are rebuilt.
    ReorderKeepingCurrent(false);
    return errors;
}

// ---- packets ----------------------------------------------------------------

// The data fields as a packet describes them, with the slot of each. A
// delta carries only what resolving needs: its fields stay writable and
// optional for the provider's handlers.
std::vector<size_t> TClientDataSet::DescribeDataFields(QList<TPacketField> &out, bool withFieldProps) const
{
    std::vector<size_t> columnSlots;
    for (int i = 0; i < Fields.Count(); ++i) {
        const TField *f = Fields[i];
        if (f->FieldKind != fkData)
            continue;
        TPacketField pf;
        pf.Name = f->FieldName;
        pf.DataType = f->DataType;
        pf.Size = f->Size;
        pf.Precision = f->Precision;
        pf.ProviderFlags = f->ProviderFlags;
        pf.Origin = f->Origin;
        if (withFieldProps) {
            pf.Required = f->Required;
            pf.ReadOnly = f->ReadOnly;
            pf.Hidden = !f->Visible;
            pf.DisplayLabel = f->DisplayLabel;
            pf.DisplayWidth = f->DisplayWidth;
            pf.DisplayFormat = f->DisplayFormat;
        }
        out.append(pf);
        columnSlots.push_back(size_t(SlotOf(*f)));
    }
    return columnSlots;
}

// Writes the records as a packet; with the change log, each row carries its state, in the form
// Prepare reads back.
TDataPacket TClientDataSet::BuildPacket(bool withChangeLog) const
{
    TDataPacket packet;
    const std::vector<size_t> columnSlots = DescribeDataFields(packet.Fields, true);
    packet.Params = m_packetParams;
    packet.UniqueKeys = m_packetUniqueKeys;
    auto pick = [&columnSlots](const std::vector<QVariant> &values) {
        QVector<QVariant> out;
        out.reserve(qsizetype(columnSlots.size()));
        for (size_t s : columnSlots)
            out.append(s < values.size() ? values[s] : QVariant());
        return out;
    };
    // Natural order, as the records were loaded and added.
    std::vector<const CdsRecord *> all;
    for (const auto &r : m_records)
        all.push_back(r.get());
    if (withChangeLog)
        for (const auto &r : m_deleted)
            all.push_back(r.get());
    // Natural order by rank; deleted records whose rank a respread set to 0 come first.
    std::stable_sort(all.begin(), all.end(), [](const CdsRecord *a, const CdsRecord *b) { return a->rank < b->rank; });
    for (const CdsRecord *r : all) {
        // Without the change log every live record goes out as unmodified with its current values,
        // and deleted records are left out.
        if (!withChangeLog || r->status == usUnmodified) {
            packet.Rows.append({pick(r->values), rsUnmodified});
            continue;
        }
        switch (r->status) {
        case usInserted:
            packet.Rows.append({pick(r->values), rsInserted});
            break;
        case usDeleted:
            packet.Rows.append({pick(r->original), rsDeleted});
            break;
        case usModified:
            // A modified record becomes the original row followed by the modified row, the pair
            // Prepare joins again.
            packet.Rows.append({pick(r->original), rsOriginal});
            packet.Rows.append({pick(r->values), rsModified});
            break;
        default:
            break;
        }
    }
    return packet;
}

// An inactive data set gives an empty packet; an active one fetches everything first, so the
// packet is complete.
TDataPacket TClientDataSet::Data() const
{
    if (!Active())
        return TDataPacket();
    FetchAll();
    return BuildPacket(true);
}

QString TClientDataSet::XMLData() const
{
    // The full packet, change log included, written as UTF-8 XML.
    return QString::fromUtf8(DataPacketXml::Write(Data(), dfXMLUTF8));
}

void TClientDataSet::LoadFromFile(const QString &fileName)
{
    // A file that cannot be read raises before SetData, and SetData keeps the old contents when
    // the packet does not fit.
    const TDataPacket packet = DataPacketXml::ReadFile(fileName);
    SetData(packet);
}

void TClientDataSet::SaveToFile(const QString &fileName, TDataPacketFormat format) const
{
    CheckActive();
    // The full packet, change log included, in the requested format.
    DataPacketXml::WriteFile(fileName, Data(), format);
}
