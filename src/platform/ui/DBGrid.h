#pragma once
// A read-only data-aware grid: a QTableView over the visible records of a
// data set, whose current row follows the data set's cursor and moves it.
// The program draws the cells (colours, bold) through OnDrawColumnCell or,
// when it needs the cell's state, OnDrawCell. Without columns of its own
// the grid shows every visible field of the data set.

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>

class QMenu;
class TDataSet;
class TDataSetGridModel;

struct TDBGridColumn
{
    QString FieldName;
    QString Title;
    int Width = 0;  // pixels; 0 leaves it to the view
};

// One record as the grid shows it: its number (1-based) and field texts.
class TGridRow
{
public:
    int RecNo = 0;
    QString Value(const QString &fieldName) const;  // "" for an unknown field
    // The field as a user reads it: through its display format or edit mask.
    QString DisplayText(const QString &fieldName) const;

private:
    friend class TDataSetGridModel;
    int IndexOf(const QString &fieldName) const;  // -1 for an unknown field
    const QHash<QString, int> *m_fieldIndex = nullptr;
    QStringList m_values;
    QStringList m_displayTexts;
};

// State of a cell being drawn: selected (its row is the current record),
// focused (the current cell of the grid that has the keyboard focus),
// fixed (a title cell; the grid draws those itself).
enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = int;

struct TGridCellStyle
{
    QColor Background;
    QColor Foreground;
    bool Bold = false;
};

class TDBGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    void setDataSet(TDataSet *dataSet);
    TDataSet *DataSet() const { return m_dataSet; }
    // An empty list gives the default columns: every visible field of the
    // data set, titled with its display label, taken again at each Refresh.
    void setColumns(const QList<TDBGridColumn> &columns);
    const QList<TDBGridColumn> &Columns() const { return m_columns.isEmpty() ? m_defaultColumns : m_columns; }

    // Title row colours.
    void setTitleColors(const QColor &background, const QColor &text);

    // Cell drawing: style starts as the view's colours; selected is true on
    // the current row.
    std::function<void(const TGridRow &row, int column, bool selected, TGridCellStyle &style)> OnDrawColumnCell;
    // Cell drawing with the cell's state; when set it is used instead.
    std::function<void(const TGridRow &row, int column, TGridDrawState state, TGridCellStyle &style)> OnDrawCell;
    // A double click on a record (the data set is already on it).
    std::function<void()> OnDblClick;
    // Keys pressed in the grid; answer true to keep the grid from handling it.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    // A click on a column title.
    std::function<void(const TDBGridColumn &column)> OnTitleClick;
    // Shown on a right click, after the clicked record became the current
    // one (and on the keyboard's menu key, for the current record).
    QMenu *PopupMenu = nullptr;

    // Reads the records again (after the data set changed under the grid).
    void Refresh();
    int RowCount() const;
    QString CellText(int row, int column) const;
    const TGridRow &Row(int row) const;
    // The state in which a data cell is drawn now.
    TGridDrawState CellState(int row, int column) const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void DataSetChanged();
    void SelectCurrentRecord();
    void RowActivated(int row);
    void TakeDefaultColumns();
    // Widens each column that is narrower than its title.
    void FitHeadings();

    TDataSet *m_dataSet = nullptr;
    int m_listener = 0;
    TDataSetGridModel *m_model = nullptr;
    QList<TDBGridColumn> m_columns;
    QList<TDBGridColumn> m_defaultColumns;
    bool m_syncing = false;
};
