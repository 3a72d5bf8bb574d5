/*
 * Keeps string lists per column index of a grid in a companion QObject parented to the grid, so
 * the companion lives as long as the grid. Of() returns the direct child found by Find() or
 * creates one, which keeps it to at most one per grid.
 */
#include "platform/ui/DBGridPickList.h"

#include "platform/ui/DBGrid.h"

TDBGridPickList::TDBGridPickList(TDBGrid *grid)
    : QObject(grid)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("PickList"));
}

TDBGridPickList *TDBGridPickList::Of(TDBGrid *grid)
{
    if (TDBGridPickList *existing = Find(grid))
        return existing;
    return new TDBGridPickList(grid);
}

TDBGridPickList *TDBGridPickList::Find(const TDBGrid *grid)
{
    return grid ? grid->findChild<TDBGridPickList *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Only the column's field name is upper-cased, so the given names must already be upper case to
// match.
int TDBGridPickList::ColumnOfField(const QStringList &fieldNames) const
{
    const QList<TDBGridColumn> &columns = m_grid->Columns();
    for (int i = 0; i < columns.size(); ++i)
        if (fieldNames.contains(columns.at(i).FieldName.toUpper()))
            return i;
    return -1;
}

QStringList TDBGridPickList::PickList(int column) const
{
    return m_lists.value(column);
}

void TDBGridPickList::ClearPickList(int column)
{
    m_lists.remove(column);
}

void TDBGridPickList::AddPickItem(int column, const QString &text)
{
    // operator[] creates an empty list for a column seen for the first time.
    m_lists[column].append(text);
}
