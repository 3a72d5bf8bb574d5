#pragma once
// A read-only data-aware grid: a QTableView over the visible records of a
// data set, whose current row follows the data set's cursor and moves it.
// The program draws the cells (colours, bold) through OnDrawColumnCell.

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>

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

private:
    friend class TDataSetGridModel;
    const QHash<QString, int> *m_fieldIndex = nullptr;
    QStringList m_values;
};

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
    void setColumns(const QList<TDBGridColumn> &columns);
    const QList<TDBGridColumn> &Columns() const { return m_columns; }

    // Title row colours.
    void setTitleColors(const QColor &background, const QColor &text);

    // Cell drawing: style starts as the view's colours; selected is true on
    // the current row.
    std::function<void(const TGridRow &row, int column, bool selected, TGridCellStyle &style)> OnDrawColumnCell;
    // A double click on a record (the data set is already on it).
    std::function<void()> OnDblClick;
    // Keys pressed in the grid; answer true to keep the grid from handling it.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;

    // Reads the records again (after the data set changed under the grid).
    void Refresh();
    int RowCount() const;
    QString CellText(int row, int column) const;
    const TGridRow &Row(int row) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void DataSetChanged();
    void SelectCurrentRecord();
    void RowActivated(int row);

    TDataSet *m_dataSet = nullptr;
    int m_listener = 0;
    TDataSetGridModel *m_model = nullptr;
    QList<TDBGridColumn> m_columns;
    bool m_syncing = false;
};
