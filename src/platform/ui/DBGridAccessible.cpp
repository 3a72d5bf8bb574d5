/*
 * Exposes a TDBGrid to assistive technology as a table whose children stand for every position of
 * the view: a title row, a record-number column and the data cells. TGridAccessible creates the
 * cell interfaces lazily in child(), registers them with QAccessible and caches their ids by child
 * index. It drops that cache when the column count or the model changes. Each TGridCellAccessible
 * keeps only a guarded grid pointer, a row and a column, and reads text, geometry and state afresh
 * from the grid's model and headers on every query. Cell actions and selectRow all go through
 * MakeCurrent, which moves the view's current index and selects the whole row.
 */
#include "platform/ui/DBGridAccessible.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/ControlName.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

namespace {

// The text that names the grid on its window; a window made for the grid
// alone (a search) is named by its title.
QString GridName(const QWidget *grid)
{
    const QString naming = NamingText(grid);
    return naming.isEmpty() ? grid->window()->windowTitle() : naming;
}

// A cell of the grid: row -1 is the title row, column -1 the (hidden)
// record-number column, both -1 the corner.
class TGridCellAccessible : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface
{
public:
    // Holds plain row and column numbers rather than a QModelIndex, so every query re-reads the
    // model.
    TGridCellAccessible(TDBGrid *grid, int row, int column) : m_grid(grid), m_row(row), m_column(column) {}

    bool isData() const { return m_row >= 0 && m_column >= 0; }

    bool isValid() const override
    {
        // Only upper bounds are checked, so the header positions at -1 stay valid; a destroyed
        // grid or a position past the model's current size makes the cell invalid.
        return m_grid && m_row < m_grid->model()->rowCount() && m_column < m_grid->model()->columnCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // Only the Name text is given. For example, row -1 and column 2 give the horizontal header
    // title of column 2, row 3 and column -1 give the vertical header text of row 3, and the
    // corner gives an empty string.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        if (isData())
            return m_grid->model()->index(m_row, m_column).data(Qt::DisplayRole).toString();
        if (m_row < 0 && m_column >= 0)
            return m_grid->model()->headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString();
        if (m_column < 0 && m_row >= 0)
            return m_grid->model()->headerData(m_row, Qt::Vertical, Qt::DisplayRole).toString();
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        if (isData()) {
            // visualRect is in viewport coordinates, so it is shifted by the viewport's global
            // origin to give the screen rectangle; a null rectangle (no visible cell) is passed on
            // unchanged.
            QRect r = m_grid->visualRect(m_grid->model()->index(m_row, m_column));
            if (r.isNull())
                return r;
            return r.translated(m_grid->viewport()->mapToGlobal(QPoint(0, 0)));
        }
        // Title-row cells use the horizontal header with their column as section, record-number
        // cells the vertical header with their row. The corner has section -1 and gets an empty
        // rectangle, as does any cell of a hidden header.
        QHeaderView *header = m_row < 0 ? m_grid->horizontalHeader() : m_grid->verticalHeader();
        const int section = m_row < 0 ? m_column : m_row;
        if (section < 0 || header->isHidden())
            return QRect();
        const QPoint zero = header->mapToGlobal(QPoint(0, 0));
        const int position = header->sectionViewportPosition(section);
        const int size = header->sectionSize(section);
        // Example: title cell of column 2 spans from the header's global x plus section 2's
        // viewport position, for the section's width and the header's full height.
        return header->orientation() == Qt::Horizontal ? QRect(zero.x() + position, zero.y(), size, header->height())
                                                       : QRect(zero.x(), zero.y() + position, header->width(), size);
    }

    QAccessible::Role role() const override
    {
        if (isData())
            return QAccessible::Cell;
        if (m_row < 0 && m_column < 0)
            return QAccessible::Pane;
        return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        // A header cell is invisible only when it has no rectangle; a data cell also when the grid
        // is hidden or the cell is scrolled out of the viewport.
        const QRect r = rect();
        const QRect view(m_grid->viewport()->mapToGlobal(QPoint(0, 0)), m_grid->viewport()->size());
        if (!isData()) {
            st.invisible = r.isNull();
            return st;
        }
        st.invisible = !m_grid->isVisible() || !view.intersects(r);
        st.selectable = true;
        st.focusable = true;
        // Selection is by row, so every cell of a selected row reports selected, while focused
        // needs the exact current cell and keyboard focus on the grid.
        st.selected = isSelected();
        const QModelIndex current = m_grid->currentIndex();
        st.focused = current.row() == m_row && current.column() == m_column && m_grid->hasFocus();
        return st;
    }

    // Only data cells offer the table-cell and action interfaces; title, record-number and corner
    // cells offer neither.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (!isData())
            return nullptr;
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    // In the child numbering, index 0 is the corner and the title row follows it, so the title of
    // column c is child c + 1 (column 0 gives child 1).
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleInterface *grid = parent();
        return grid ? QList<QAccessibleInterface *>{grid->child(m_column + 1)} : QList<QAccessibleInterface *>();
    }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    bool isSelected() const override
    {
        return isValid() && m_grid->selectionModel()->isRowSelected(m_row, QModelIndex());
    }
    QAccessibleInterface *table() const override { return parent(); }

    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    // Both actions make this cell current; only setFocus also moves the keyboard focus to the
    // grid.
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        // The grid shows one record as the current one: selecting a cell
        // (or toggling the selected one) keeps its row selected.
        if (name == toggleAction() || name == setFocusAction())
            MakeCurrent(m_grid, m_row, m_column);
        if (name == setFocusAction())
            m_grid->setFocus(Qt::OtherFocusReason);
    }

    static void MakeCurrent(TDBGrid *grid, int row, int column)
    {
        const QModelIndex index = grid->model()->index(row, column);
        // ClearAndSelect with Rows replaces the whole selection with this cell's row and moves the
        // current index in one call, so exactly one row stays selected.
        grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private:
    // The QPointer turns null when the grid is destroyed, so cells that outlive it report invalid
    // instead of touching a deleted widget.
    QPointer<TDBGrid> m_grid;
    int m_row;
    int m_column;
};

class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TGridAccessible(TDBGrid *grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Deletes every registered cell interface, so none outlives the table that created it.
    ~TGridAccessible() override { ClearCells(); }

    TDBGrid *grid() const { return static_cast<TDBGrid *>(widget()); }
    int rows() const { return grid()->model()->rowCount(); }
    int columns() const { return grid()->model()->columnCount(); }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString own = grid()->accessibleName();
        return own.isEmpty() ? GridName(grid()) : own;
    }

    // Laid out as the view numbers them: a title row, then one row per
    // record; each row starts with the record-number column.
    int childCount() const override { return (rows() + 1) * (columns() + 1); }
    // Children are numbered row by row with width = columns + 1. With 3 columns the width is 4, so
    // index 9 gives row 9 / 4 - 1 = 1 and column 9 % 4 - 1 = 0, and index 0 gives the corner. A
    // changed column count renumbers every position, so the cache is cleared then. A changed row
    // count leaves the numbering as it is; cells past the last row then report invalid.
    // m_cellColumns starts at -1, so the first call only clears an empty cache.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A cell stands for a position; other columns number the positions anew.
        if (m_cellColumns != columns()) {
            ClearCells();
            m_cellColumns = columns();
        }
        // A missing index yields a default-constructed id, which counts as no cell created yet.
        if (const QAccessible::Id id = m_cells.value(index))
            return QAccessible::accessibleInterface(id);
        const int width = columns() + 1;
        auto *cell = new TGridCellAccessible(grid(), index / width - 1, index % width - 1);
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(cell);
        m_cells.insert(index, id);
        return cell;
    }
    // Searches only the cells created so far; a cell never handed out gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Maps the screen point into the viewport; only data cells can be hit, so points on the
        // headers give null.
        const QModelIndex index = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    // Only data positions are accepted. They are turned into child indexes past the title row and
    // the record-number column: row 0, column 0 with 3 columns gives child 1 * 4 + 1 = 5.
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rows() || column < 0 || column >= columns())
            return nullptr;
        return child((row + 1) * (columns() + 1) + column + 1);
    }
    QString columnDescription(int column) const override
    {
        return grid()->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override { return columns(); }
    int rowCount() const override { return rows(); }
    QList<int> selectedRows() const override
    {
        QList<int> selected;
        for (const QModelIndex &index : grid()->selectionModel()->selectedRows())
            selected << index.row();
        return selected;
    }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    // The selection always covers whole rows, so the cell count is selected rows times columns:
    // one selected row of 5 columns gives 5.
    int selectedCellCount() const override { return selectedRowCount() * columns(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (int row : selectedRows())
            for (int column = 0; column < columns(); ++column)
                cells << cellAt(row, column);
        return cells;
    }
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return grid()->selectionModel()->isRowSelected(row, QModelIndex()); }
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rows())
            return false;
        // Keeps the column of the current cell, or column 0 when there is no current index (column
        // -1).
        TGridCellAccessible::MakeCurrent(grid(), row, qMax(0, grid()->currentIndex().column()));
        return true;
    }
    bool selectColumn(int) override { return false; }
    // The current record stays selected: there is always one.
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Any model change drops all cells; the next child() call creates them anew for the new
    // layout.
    void modelChange(QAccessibleTableModelChangeEvent *) override { ClearCells(); }

private:
    // Declared const, with a mutable cache, because the const child() must be able to reset the
    // cache.
    void ClearCells() const
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    mutable QHash<int, QAccessible::Id> m_cells;
    mutable int m_cellColumns = -1;
};

} // namespace

// The class name is checked before qobject_cast; any other object gets null, which leaves it to
// Qt's other factories.
QAccessibleInterface *DBGridAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TDBGrid"))
        if (auto *grid = qobject_cast<TDBGrid *>(object))
            return new TGridAccessible(grid);
    return nullptr;
}
