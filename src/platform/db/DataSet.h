#pragma once
// Base class of every data set: state machine, navigation, fields and
// events. Subclasses (SQL data sets, client data sets) supply the records
// through the protected hooks.

#include "platform/db/Field.h"

#include <QObject>
#include <QString>
#include <functional>

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter };

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet &)>;

class TDataSet
{
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    QString Name;

    // Opening and closing; Open on an open data set does nothing.
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void setActive(bool active);
    TDataSetState State() const { return m_state; }

    // Navigation over the visible records (0-based position internally,
    // RecNo 1-based as on the platform; 0 when empty).
    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const;
    int RecNo() const;
    void setRecNo(int recNo);
    bool IsEmpty() const;

    // Fields. FieldByName raises EDatabaseError "<Name>: Field 'X' not found"
    // (just "Field 'X' not found" when the data set has no name).
    TFields Fields;
    TFieldDefs FieldDefs;
    TField *FieldByName(const QString &name) const;
    TField *FindField(const QString &name) const { return Fields.FindField(name); }
    int FieldCount() const { return Fields.Count(); }

    // Editing; a data set that cannot edit raises "Cannot modify a read-only dataset".
    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();   // posts a pending edit or insert (cancels it when nothing was changed)
    bool Modified() const { return m_modified; }  // a field was written since Edit/Insert

    // Screens and models listen here; DisableControls stops notifications.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    using Listener = std::function<void()>;
    int AddListener(Listener listener);     // called after data or position change
    void RemoveListener(int id);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;

    // Used by TField: value of a field in the current record (or edit buffer).
    virtual QVariant GetFieldData(const TField &field) const = 0;
    virtual void SetFieldData(TField &field, const QVariant &value);

protected:
    // Hooks for subclasses. InternalClose also runs after a failed InternalOpen.
    // InternalPost of an insert calls Resync(position of the new record); the
    // editing hooks of the base raise "Cannot modify a read-only dataset".
    virtual void InternalOpen() = 0;          // create Fields (from FieldDefs or the source) and load records
    virtual void InternalClose() = 0;
    virtual int InternalRecordCount() const = 0;
    virtual void InternalSetPosition(int position);  // 0-based current record; -1 when empty
    // Makes at least `count` records available where the source fetches
    // them in parts (INT_MAX: all); navigation and RecordCount call it.
    virtual void EnsureRecords(int count) { Q_UNUSED(count); }
    virtual void InternalEdit();
    virtual void InternalInsert(bool append);
    virtual void InternalPost();
    virtual void InternalCancel();
    virtual void InternalDelete();
    // False makes Edit/Insert/Append/Delete raise "Cannot modify a read-only dataset"
    // before any event runs.
    virtual bool CanModify() const { return true; }
    // Raises "Field 'X' must have a value" for an empty required data field; Post calls it.
    virtual void CheckRequiredFields() const;

    int Position() const { return m_position; }
    void SetState(TDataSetState state) { m_state = state; }
    void Resync(int position);   // after the record set changed under the cursor
    void DataChanged();          // notify listeners
    void CheckActive() const;    // "Cannot perform this operation on a closed dataset"
    [[noreturn]] void DatabaseError(const QString &message) const;  // raises EDatabaseError, prefixed with Name when set
    void CheckCanModify() const; // "Cannot modify a read-only dataset" unless CanModify()
    virtual void DoFieldChange(TField &field);  // after a field of the current record was written

private:
    friend class TField;
    void CheckFieldWritable(const TField &field) const;  // state and read-only checks before a write
    void FieldChanged(TField &field);                    // after a field was written
    void BeginInsert(bool append);
    void SettleCursor();   // clamps the position after the record set changed

    TDataSetState m_state = dsInactive;
    int m_position = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    int m_disableCount = 0;
    bool m_pendingNotify = false;
    int m_nextListenerId = 1;
    QList<QPair<int, Listener>> m_listeners;
};
