/*
 * Implements the data set state machine, with subclasses supplying records through the Internal*
 * hooks. Open and Close move between dsInactive and dsBrowse, Edit, Insert and Append enter dsEdit
 * or dsInsert, and Post, Cancel and Delete return to dsBrowse. The base keeps the 0-based cursor,
 * the Bof/Eof flags and the modified flag itself, and passes each new position to
 * InternalSetPosition. Each state or position change ends in DataChanged, which calls the
 * listeners unless DisableControls has suspended them, in which case it sets one pending flag.
 * Navigation runs CheckBrowseMode first, so moving posts or drops a pending edit.
 */
#include "platform/db/DataSet.h"

#include "platform/os/Exceptions.h"

#include <algorithm>
#include <climits>

TDataSet::TDataSet() = default;

// Subclasses close themselves in their own destructors: the hooks are gone here.
TDataSet::~TDataSet() = default;

// ---- opening and closing -------------------------------------------------

void TDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    try {
        // InternalOpen creates the fields and loads records; if it fails, InternalClose runs and
        // any error it raises is swallowed, so the caller sees the original exception.
        InternalOpen();
    } catch (...) {
        // Leave nothing half-open behind: the data set stays closed.
        try {
            InternalClose();
        } catch (...) {
        }
        m_state = dsInactive;
        throw;
    }
    m_state = dsBrowse;
    m_modified = false;
    const int count = InternalRecordCount();
    // With 3 records the cursor lands on position 0 with Bof true and Eof false; with none it is
    // -1 and both flags are true.
    m_position = count > 0 ? 0 : -1;
    m_bof = true;
    m_eof = count == 0;
    InternalSetPosition(m_position);
    if (AfterOpen)
        AfterOpen(*this);
    // AfterOpen always fires, but AfterScroll fires only when there is a current record.
    if (count > 0 && AfterScroll)
        AfterScroll(*this);
    DataChanged();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    // Pending changes of an edit are dropped, not posted.
    if (m_state == dsEdit || m_state == dsInsert)
        InternalCancel();
    InternalClose();
    m_state = dsInactive;
    m_modified = false;
    m_position = -1;
    m_bof = m_eof = true;
    if (AfterClose)
        AfterClose(*this);
    DataChanged();
}

void TDataSet::setActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

// ---- navigation ----------------------------------------------------------

void TDataSet::First()
{
    CheckActive();
    // A pending edit is posted or dropped before BeforeScroll runs; if posting raises, the cursor
    // has not moved.
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    const int count = InternalRecordCount();
    m_position = count > 0 ? 0 : -1;
    m_bof = true;
    m_eof = count == 0;
    InternalSetPosition(m_position);
    if (AfterScroll)
        AfterScroll(*this);
    DataChanged();
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    // Fetches everything, so the last position is the true last record rather than the last one
    // fetched so far.
    EnsureRecords(INT_MAX);
    const int count = InternalRecordCount();
    m_position = count - 1;
    m_eof = true;
    m_bof = count == 0;
    InternalSetPosition(m_position);
    if (AfterScroll)
        AfterScroll(*this);
    DataChanged();
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

int TDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    if (distance == 0)
        return 0;
    if (BeforeScroll)
        BeforeScroll(*this);
    if (distance > 0)
        EnsureRecords(int(std::min<qint64>(INT_MAX, qint64(std::max(m_position, 0)) + distance + 1)));
    const int count = InternalRecordCount();
    int moved = 0;
    m_bof = m_eof = false;
    if (count == 0) {
        m_position = -1;
        m_bof = m_eof = true;
    } else {
        // The clamp covers a position of -1 left over from an earlier empty state.
        const int from = std::clamp(m_position, 0, count - 1);
        qint64 target = qint64(from) + distance;
        // Overshooting stops at the boundary and raises the flag. For example, with count 5, from
        // 3 and distance 4, the target 7 becomes 4, Eof is set and 1 is returned. Landing exactly
        // on the last record leaves Eof false.
        if (target > count - 1) {
            target = count - 1;
            m_eof = true;
        }
        if (target < 0) {
            target = 0;
            m_bof = true;
        }
        moved = int(target) - from;
        m_position = int(target);
    }
    InternalSetPosition(m_position);
    if (AfterScroll)
        AfterScroll(*this);
    DataChanged();
    return moved;
}

int TDataSet::RecordCount() const
{
    CheckActive();
    // Counting is one of the things that needs every record.
    const_cast<TDataSet *>(this)->EnsureRecords(INT_MAX);
    return InternalRecordCount();
}

int TDataSet::RecNo() const
{
    // Does not fetch anything, and gives 0 when the set is closed, empty or has no current record.
    if (!Active() || InternalRecordCount() == 0 || m_position < 0)
        return 0;
    return m_position + 1;
}

void TDataSet::setRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    EnsureRecords(recNo);
    const int count = InternalRecordCount();
    // An out-of-range number is ignored silently and fires no scroll events, but a pending edit
    // has already been settled by this point.
    if (recNo < 1 || recNo > count)
        return;
    if (BeforeScroll)
        BeforeScroll(*this);
    m_position = recNo - 1;
    m_bof = m_eof = false;
    InternalSetPosition(m_position);
    if (AfterScroll)
        AfterScroll(*this);
    DataChanged();
}

bool TDataSet::IsEmpty() const
{
    if (!Active())
        return true;
    // A record being inserted counts as content even when the set holds no rows.
    if (m_state == dsInsert)
        return false;
    return InternalRecordCount() == 0;
}

// ---- fields --------------------------------------------------------------

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *field = Fields.FindField(name);
    if (!field)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return field;
}

void TDataSet::SetFieldData(TField &, const QVariant &)
{
    DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::CheckFieldWritable(const TField &field) const
{
    switch (m_state) {
    // Writes are also allowed while setting keys, calculating or filtering, and in those three
    // states read-only fields may be written as well.
    case dsEdit: case dsInsert: case dsSetKey: case dsCalcFields: case dsFilter:
        break;
    default:
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    }
    if (field.ReadOnly && m_state != dsSetKey && m_state != dsCalcFields && m_state != dsFilter) {
        const QString name = field.DisplayLabel.isEmpty() ? field.FieldName : field.DisplayLabel;
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(name));
    }
}

void TDataSet::FieldChanged(TField &field)
{
    if (m_state == dsEdit || m_state == dsInsert)
        m_modified = true;
    DoFieldChange(field);
    // Writes during calculation do not notify listeners, which would otherwise fire once per
    // calculated field.
    if (m_state != dsCalcFields)
        DataChanged();
}

void TDataSet::DoFieldChange(TField &)
{
}

void TDataSet::CheckRequiredFields() const
{
    for (int i = 0; i < Fields.Count(); ++i) {
        const TField *f = Fields[i];
        // Only required, writable, plain data fields are checked. The first null one in field
        // order raises, naming its display label when set.
        if (f->Required && !f->ReadOnly && f->FieldKind == fkData && f->IsNull()) {
            const QString name = f->DisplayLabel.isEmpty() ? f->FieldName : f->DisplayLabel;
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(name));
        }
    }
}

// ---- editing -------------------------------------------------------------

void TDataSet::CheckCanModify() const
{
    if (!CanModify())
        DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::Edit()
{
    CheckActive();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    // Edit on an empty set turns into an Insert, so its insert events fire instead of the edit
    // ones.
    if (InternalRecordCount() == 0) {
        Insert();
        return;
    }
    // The read-only check runs before BeforeEdit, so no event fires on a set that cannot be
    // modified.
    CheckCanModify();
    if (BeforeEdit)
        BeforeEdit(*this);
    InternalEdit();
    m_state = dsEdit;
    m_modified = false;
    DataChanged();
    if (AfterEdit)
        AfterEdit(*this);
}

void TDataSet::Append()
{
    BeginInsert(true);
}

void TDataSet::Insert()
{
    BeginInsert(false);
}

void TDataSet::BeginInsert(bool append)
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    if (BeforeInsert)
        BeforeInsert(*this);
    // The new record becomes the current one, so the scroll events bracket the insert.
    if (BeforeScroll)
        BeforeScroll(*this);
    InternalInsert(append);
    m_state = dsInsert;
    if (OnNewRecord) {
        try {
            OnNewRecord(*this);
        } catch (...) {
            // A failing OnNewRecord discards the new record and returns the set to browse mode
            // before rethrowing.
            InternalCancel();
            m_state = dsBrowse;
            SettleCursor();
            throw;
        }
    }
    // Defaults filled by OnNewRecord do not count as changes of the user.
    m_modified = false;
    // Append places the cursor after every record, which is why Eof is set; Insert leaves both
    // flags as they were.
    if (append) {
        m_bof = false;
        m_eof = true;
    }
    DataChanged();
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::Post()
{
    CheckActive();
    if (m_state != dsEdit && m_state != dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (BeforePost)
        BeforePost(*this);
    // This runs after BeforePost so that the handler can still fill fields. If this check or
    // InternalPost raises, the set stays in edit or insert mode.
    CheckRequiredFields();
    InternalPost();
    m_state = dsBrowse;
    m_modified = false;
    // The record count may have changed, so the position is clamped again.
    SettleCursor();
    DataChanged();
    if (AfterPost)
        AfterPost(*this);
}

void TDataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    InternalCancel();
    m_state = dsBrowse;
    m_modified = false;
    SettleCursor();
    DataChanged();
    if (AfterCancel)
        AfterCancel(*this);
}

void TDataSet::Delete()
{
    CheckActive();
    if (m_state == dsInsert) {
        // Deleting a record that is still being inserted only cancels it.
        Cancel();
        return;
    }
    if (InternalRecordCount() == 0)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    // Changes in an open edit are discarded before the record is deleted.
    if (m_state == dsEdit) {
        InternalCancel();
        m_state = dsBrowse;
    }
    InternalDelete();
    m_state = dsBrowse;
    m_modified = false;
    SettleCursor();
    DataChanged();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (m_state == dsEdit || m_state == dsInsert) {
        // An untouched new or edited record is dropped rather than posted.
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::InternalSetPosition(int) {}

void TDataSet::InternalEdit()
{
    DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::InternalInsert(bool)
{
    DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::InternalPost()
{
    DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// A no-op in the base, so Close and Cancel also work on sets that never edit.
void TDataSet::InternalCancel() {}

void TDataSet::InternalDelete()
{
    DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// ---- cursor bookkeeping --------------------------------------------------

void TDataSet::SettleCursor()
{
    const int count = InternalRecordCount();
    if (count == 0) {
        m_position = -1;
        m_bof = m_eof = true;
    } else {
        // With count 3, position 5 becomes 2 and position -1 becomes 0; both flags are cleared,
        // unlike after navigation.
        m_position = std::clamp(m_position, 0, count - 1);
        m_bof = m_eof = false;
    }
    InternalSetPosition(m_position);
}

void TDataSet::Resync(int position)
{
    // Subclasses pass the position the cursor should take, such as that of a newly posted insert;
    // it is clamped like any other.
    m_position = position;
    SettleCursor();
    DataChanged();
}

// ---- listeners -----------------------------------------------------------

void TDataSet::DisableControls()
{
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    // Calls nest, so each DisableControls needs one EnableControls, and extra calls are ignored.
    // Any number of changes made meanwhile lead to a single notification.
    if (--m_disableCount == 0 && m_pendingNotify) {
        m_pendingNotify = false;
        DataChanged();
    }
}

int TDataSet::AddListener(Listener listener)
{
    // Ids start at 1 and are never reused, so removing a stale id does nothing.
    const int id = m_nextListenerId++;
    m_listeners.append({id, std::move(listener)});
    return id;
}

void TDataSet::RemoveListener(int id)
{
    for (int i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners[i].first == id) {
            m_listeners.removeAt(i);
            return;
        }
    }
}

void TDataSet::DataChanged()
{
    if (m_disableCount > 0) {
        m_pendingNotify = true;
        return;
    }
    // A listener may add or remove listeners while being called.
    const auto listeners = m_listeners;
    for (const auto &entry : listeners)
        if (entry.second)
            entry.second();
}

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::DatabaseError(const QString &message) const
{
    // An unnamed set raises the bare message; otherwise the message is prefixed with the name and
    // a colon.
    if (Name.isEmpty())
        throw EDatabaseError(message);
    throw EDatabaseError(Name + QStringLiteral(": ") + message);
}
