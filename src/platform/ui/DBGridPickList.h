#pragma once
// The pick lists of a data grid's columns: the texts a cell of the column
// offers to choose from. They are kept by a companion object, a child of
// the grid, which the grid's owner creates with Of() when the grid is to
// carry pick lists.
//
// The companion's operations are invokable through Qt's object model, so
// that a library without widgets can find it among the grid's children (by
// class name, "TDBGridPickList") and fill the list of a column it names.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class TDBGrid;

class TDBGridPickList : public QObject
{
    Q_OBJECT

public:
    // The grid's companion, created on first use.
    static TDBGridPickList *Of(TDBGrid *grid);
    // The grid's companion, or null when it has none.
    static TDBGridPickList *Find(const TDBGrid *grid);

    // Index of the first column whose field name, in upper case, is one of
    // `fieldNames` (given in upper case); -1 when none is.
    Q_INVOKABLE int ColumnOfField(const QStringList &fieldNames) const;
    // The pick list of a column; empty for a column without one.
    Q_INVOKABLE QStringList PickList(int column) const;
    Q_INVOKABLE void ClearPickList(int column);
    Q_INVOKABLE void AddPickItem(int column, const QString &text);

private:
    explicit TDBGridPickList(TDBGrid *grid);

    TDBGrid *m_grid;
    QHash<int, QStringList> m_lists;
};
