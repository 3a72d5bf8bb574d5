/*
 * Stores rows as lists of variants indexed by field position, and keeps one buffer row for edits
 * and inserts. The base class calls the Internal hooks as its state changes. Edit copies the
 * current row into the buffer, Insert starts a blank one, and field writes go only to the buffer.
 * Post copies the buffer back over the current row or inserts it as a new row.
 */
#pragma once
// A minimal editable in-memory data set over the base class hooks, used to
// exercise the state machine and field conversions without a database.

#include "platform/db/DataSet.h"

#include <QVariant>
#include <vector>

class MemoryDataSet : public TDataSet
{
public:
    struct Column {
        QString name;
        TFieldType type;
        int size = 0;
    };

    explicit MemoryDataSet(std::vector<Column> columns, std::vector<QVariantList> rows = {})
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {
    }
    // Closing here, while this class's overrides can still be called, lets InternalClose release
    // the fields.
    ~MemoryDataSet() override { Close(); }

    bool readOnly = false;
    std::vector<QVariantList> &rows() { return m_rows; }

    QVariant GetFieldData(const TField &field) const override
    {
        const int i = field.Index();
        // While editing or inserting, reads come from the buffer, so pending changes are visible
        // before Post.
        if (State() == dsEdit || State() == dsInsert)
            return m_buffer.value(i);
        if (Position() < 0 || Position() >= int(m_rows.size()))
            return {};
        return m_rows[size_t(Position())].value(i);
    }

    void SetFieldData(TField &field, const QVariant &value) override
    {
        m_buffer[field.Index()] = value;
    }

protected:
    void InternalOpen() override
    {
        for (const auto &c : m_columns)
            Fields.Add(std::make_unique<TField>(this, c.name, c.type, c.size));
    }
    void InternalClose() override { Fields.Clear(); }
    int InternalRecordCount() const override { return int(m_rows.size()); }
    bool CanModify() const override { return !readOnly; }
    void InternalEdit() override { m_buffer = m_rows[size_t(Position())]; }
    void InternalInsert(bool append) override
    {
        m_buffer = QVariantList(int(m_columns.size()));
        // Appending, or inserting with no current row, places the new row at the end; otherwise it
        // goes before the current row.
        m_insertAt = append || Position() < 0 ? int(m_rows.size()) : Position();
    }
    void InternalPost() override
    {
        if (State() == dsInsert) {
            m_rows.insert(m_rows.begin() + m_insertAt, m_buffer);
            Resync(m_insertAt);
        } else {
            m_rows[size_t(Position())] = m_buffer;
        }
    }
    void InternalCancel() override { m_buffer.clear(); }
    void InternalDelete() override { m_rows.erase(m_rows.begin() + Position()); }

private:
    std::vector<Column> m_columns;
    std::vector<QVariantList> m_rows;
    QVariantList m_buffer;
    int m_insertAt = 0;
};
