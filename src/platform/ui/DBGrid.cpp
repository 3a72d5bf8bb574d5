/*
 * Shows an active data set as a read-only table by copying every record into TGridRow texts.
 * TDataSetGridModel::Load walks the data set once and restores its position, and the view then
 * reads cells from those copies in any order. TDBGrid registers a listener on the data set whose
 * callback refreshes the table, except during an edit or insert or while m_syncing is set. It
 * keeps the view's current row and the data set's RecNo in step both ways: SelectCurrentRecord
 * moves the view to RecNo, and RowActivated moves RecNo to the chosen row. m_syncing is raised
 * around each move so that one side's change does not bounce back, and TGridDelegate lets
 * OnDrawCell or OnDrawColumnCell set each cell's colours and boldness.
 */
#include "platform/ui/DBGrid.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/os/Application.h"
#include "platform/ui/DBGridAccessible.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

QString TGridRow::Value(const QString &fieldName) const
{
    // QList::value gives an empty string for index -1, so an unknown field name, or a row without
    // a field index, reads as "".
    return m_values.value(IndexOf(fieldName));
}

QString TGridRow::DisplayText(const QString &fieldName) const
{
    return m_displayTexts.value(IndexOf(fieldName));
}

int TGridRow::IndexOf(const QString &fieldName) const
{
    // Names are looked up upper-cased, matching the keys Load stores, so "Code" and "CODE" find
    // the same field.
    return m_fieldIndex ? m_fieldIndex->value(fieldName.toUpper(), -1) : -1;
}

// The records of the data set as texts, read in one pass: a view asks for
// cells in any order, while the data set only reads its current record.
class TDataSetGridModel : public QAbstractTableModel
{
public:
    explicit TDataSetGridModel(TDBGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    void Load(TDataSet *dataSet)
    {
        beginResetModel();
        m_rows.clear();
        m_fieldIndex.clear();
        m_alignments.clear();
        if (dataSet && dataSet->Active()) {
            for (int i = 0; i < dataSet->FieldCount(); ++i) {
                const TField *field = dataSet->Fields[i];
                m_fieldIndex.insert(field->FieldName.toUpper(), i);
                m_alignments.append(CellAlignment(*field));
            }
            // RecNo, Eof and Bof are saved before First moves the cursor, so the position can be
            // put back after the read.
            const int current = dataSet->RecNo();
            const bool eof = dataSet->Eof();
            const bool bof = dataSet->Bof();
            dataSet->DisableControls();
            // EnableControls and endResetModel run on the exception path too before the rethrow,
            // so a failing read leaves neither the data set nor the model half-open.
            try {
                dataSet->First();
                while (!dataSet->Eof()) {
                    TGridRow row;
                    // RecNo counts from 1 in reading order, so model row i holds RecNo i + 1;
                    // SelectCurrentRecord and RowActivated use the same offset.
                    row.RecNo = int(m_rows.size()) + 1;
                    // Each row points at the model's shared name-to-index map instead of copying
                    // it; the map is cleared together with the rows at the next Load.
                    row.m_fieldIndex = &m_fieldIndex;
                    for (int i = 0; i < dataSet->FieldCount(); ++i) {
                        row.m_values.append(dataSet->Fields[i]->AsString());
                        row.m_displayTexts.append(dataSet->Fields[i]->DisplayText());
                    }
                    m_rows.append(row);
                    dataSet->Next();
                }
                // A saved RecNo of 0 or less is not restored, and the cursor then stays past the
                // last record where the loop left it.
                if (current > 0) {
                    dataSet->setRecNo(current);
                    // A walk of the program's that stepped past the last
                    // record must find it so: the reading does not end it.
                    if (eof)
                        dataSet->Next();
                    else if (bof)
                        dataSet->Prior();
                }
            } catch (...) {
                dataSet->EnableControls();
                endResetModel();
                throw;
            }
            dataSet->EnableControls();
        }
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_grid->Columns().size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return CellText(index.row(), index.column());
        case Qt::TextAlignmentRole:
            // A column whose field is not among the data set's fields is left-aligned and
            // vertically centred.
            if (index.column() < m_grid->Columns().size()) {
                const int field = m_fieldIndex.value(m_grid->Columns().at(index.column()).FieldName.toUpper(), -1);
                if (field >= 0)
                    return QVariant::fromValue(m_alignments.at(field));
            }
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        case Qt::ToolTipRole: {
            // A text cut by its column's width is shown whole when pointed at.
            const QString text = CellText(index.row(), index.column());
            // The tooltip appears only when the text plus both margins is wider than the column: a
            // 96-pixel text in a 100-pixel column gets one, since 96 + 6 > 100.
            if (m_grid->fontMetrics().horizontalAdvance(text) + 2 * kCellMargin > m_grid->columnWidth(index.column()))
                return text;
            return QVariant();
        }
        default:
            return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_grid->Columns().size()) {
            const TDBGridColumn &column = m_grid->Columns().at(section);
            return column.Title.isEmpty() ? column.FieldName : column.Title;
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QString CellText(int row, int column) const
    {
        // A row or column out of range reads as an empty string.
        if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_grid->Columns().size())
            return QString();
        return m_rows.at(row).DisplayText(m_grid->Columns().at(column).FieldName);
    }
    const TGridRow &Row(int row) const { return m_rows.at(row); }
    // An empty reset makes views ask columnCount again after the grid's column list changed; the
    // rows read are kept.
    void ColumnsChanged()
    {
        beginResetModel();
        endResetModel();
    }

    // Room left and right of a cell's text.
    static constexpr int kCellMargin = 3;

private:
    // The field's own alignment, else amounts to the right; always centred
    // in the row's height.
    static Qt::Alignment CellAlignment(const TField &field)
    {
        Qt::Alignment horizontal = field.Alignment & Qt::AlignHorizontal_Mask;
        if (!horizontal) {
            const bool amount = field.DataType == ftFloat || field.DataType == ftCurrency || field.DataType == ftBCD
                                || field.DataType == ftFMTBcd;
            horizontal = amount ? Qt::AlignRight : Qt::AlignLeft;
        }
        return horizontal | Qt::AlignVCenter;
    }

    TDBGrid *m_grid;
    QHash<QString, int> m_fieldIndex;
    QList<Qt::Alignment> m_alignments;
    QList<TGridRow> m_rows;
};

namespace {

// Paints each cell with the style the grid's owner chooses.
class TGridDelegate : public QStyledItemDelegate
{
public:
    explicit TGridDelegate(TDBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        TGridCellStyle style;
        // The style starts from the palette's selected or normal colours, so a handler that
        // changes nothing paints the standard look.
        style.Background = selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base);
        style.Foreground = selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
        // OnDrawCell takes precedence and OnDrawColumnCell is called only when it is unset;
        // neither is called for a row index past RowCount.
        if (index.row() < m_grid->RowCount()) {
            if (m_grid->OnDrawCell)
                m_grid->OnDrawCell(m_grid->Row(index.row()), index.column(),
                                   m_grid->CellState(index.row(), index.column()), style);
            else if (m_grid->OnDrawColumnCell)
                m_grid->OnDrawColumnCell(m_grid->Row(index.row()), index.column(), selected, style);
        }

        painter->save();
        painter->fillRect(option.rect, style.Background);
        QFont font = option.font;
        font.setBold(style.Bold);
        painter->setFont(font);
        painter->setPen(style.Foreground);
        const int margin = TDataSetGridModel::kCellMargin;
        // The text is elided at the right to fit inside the margins and placed with the alignment
        // data() reports for the cell.
        painter->drawText(option.rect.adjusted(margin, 0, -margin, 0),
                          index.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                          QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight,
                                                        option.rect.width() - 2 * margin));
        painter->restore();
    }

private:
    TDBGrid *m_grid;
};

} // namespace

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent), m_model(new TDataSetGridModel(this))
{
    // The factory is installed only when the first grid is built.
    static const bool accessible = (QAccessible::installFactory(&DBGridAccessibleFactory), true);
    Q_UNUSED(accessible);
    setModel(m_model);
    setItemDelegate(new TGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);

    // A change of current row, by keyboard or by click, moves the data set; RowActivated ignores
    // it while the grid is setting the row itself.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { RowActivated(current.row()); });
    OnEvent(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        RowActivated(index.row());
        if (OnDblClick)
            OnDblClick();
    });
    OnEvent(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnTitleClick && section >= 0 && section < Columns().size())
            OnTitleClick(Columns().at(section));
    });
}

TDBGrid::~TDBGrid()
{
    // Detaching removes the listener, so the data set is left with no callback into the destroyed
    // grid.
    setDataSet(nullptr);
}

void TDBGrid::setDataSet(TDataSet *dataSet)
{
    if (m_dataSet && m_listener)
        m_dataSet->RemoveListener(m_listener);
    m_dataSet = dataSet;
    // A listener id of 0 stands for none registered; the old listener is removed before the
    // pointer changes.
    m_listener = 0;
    if (m_dataSet)
        m_listener = m_dataSet->AddListener([this] { DataSetChanged(); });
    Refresh();
}

void TDBGrid::setColumns(const QList<TDBGridColumn> &columns)
{
    m_columns = columns;
    m_model->ColumnsChanged();
    // Only a positive width is applied; a width of 0 keeps the header's own size for that column.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].Width > 0)
            setColumnWidth(i, m_columns[i].Width);
    horizontalHeader()->setStretchLastSection(true);
    FitHeadings();
    // The model reset drops the view's current index, so the data set's record is selected again.
    SelectCurrentRecord();
}

void TDBGrid::setTitleColors(const QColor &background, const QColor &text)
{
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; color: %2; "
                                                     "font-weight: bold; padding: 2px; border: 1px solid %3; }")
                                          .arg(background.name(), text.name(), background.darker(130).name()));
    FitHeadings();
}

void TDBGrid::FitHeadings()
{
    // A column narrower than its title would cut the title mid-word.
    QHeaderView *header = horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        const int needed = header->sectionSizeHint(i);
        if (header->sectionSize(i) < needed)
            header->resizeSection(i, needed);
    }
}

void TDBGrid::TakeDefaultColumns()
{
    m_defaultColumns.clear();
    // m_defaultColumns is filled only when no columns were set and the data set is active;
    // otherwise it stays empty after the clear.
    if (!m_columns.isEmpty() || !m_dataSet || !m_dataSet->Active())
        return;
    for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
        const TField *field = m_dataSet->Fields[i];
        if (field->Visible)
            m_defaultColumns.append({field->FieldName, field->DisplayLabel, 0});
    }
}

void TDBGrid::Refresh()
{
    // While m_syncing is set, notifications raised by Load's walk do not start a nested Refresh,
    // and row changes caused by the model reset are not sent back to the data set.
    m_syncing = true;
    TakeDefaultColumns();
    m_model->Load(m_dataSet);
    m_syncing = false;
    FitHeadings();
    SelectCurrentRecord();
}

int TDBGrid::RowCount() const
{
    return m_model->rowCount();
}

QString TDBGrid::CellText(int row, int column) const
{
    return m_model->CellText(row, column);
}

const TGridRow &TDBGrid::Row(int row) const
{
    return m_model->Row(row);
}

TGridDrawState TDBGrid::CellState(int row, int column) const
{
    TGridDrawState state = 0;
    const QModelIndex current = currentIndex();
    // Only the current row counts as selected, and only its current cell counts as focused, and
    // only while the grid has the keyboard focus.
    if (current.isValid() && current.row() == row) {
        state |= gdSelected;
        if (current.column() == column && hasFocus())
            state |= gdFocused;
    }
    return state;
}

void TDBGrid::DataSetChanged()
{
    // Reading the records walks the data set, which would end an edit or
    // insert under way: the grid catches up once the row is posted or
    // cancelled.
    if (m_syncing || !m_dataSet || m_dataSet->State() == dsEdit || m_dataSet->State() == dsInsert)
        return;
    Refresh();
}

void TDBGrid::SelectCurrentRecord()
{
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->RecNo() < 1 || RowCount() == 0)
        return;
    m_syncing = true;
    // RecNo 5 selects model row 4; the current column is kept, and qMax turns a missing column of
    // -1 into 0.
    const QModelIndex index = m_model->index(m_dataSet->RecNo() - 1, qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void TDBGrid::RowActivated(int row)
{
    if (m_syncing || !m_dataSet || !m_dataSet->Active() || row < 0)
        return;
    m_syncing = true;
    // Row 3 of the view is RecNo 4, and nothing is set when they already match; m_syncing keeps
    // the data set's resulting notification from reloading the grid during its own move.
    Application.HandleEvent(this, [&] {
        if (m_dataSet->RecNo() != row + 1)
            m_dataSet->setRecNo(row + 1);
    });
    m_syncing = false;
}

void TDBGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    // The titles are measured again in the font and style they show in.
    FitHeadings();
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    if (OnKeyDown)
        Application.HandleEvent(this, [&] { handled = OnKeyDown(event->key(), event->modifiers()); });
    if (handled)
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

void TDBGrid::mousePressEvent(QMouseEvent *event)
{
    // Only the right button bypasses the base handler: it makes the row under the pointer current,
    // takes the focus, and changes no row when the click misses every cell.
    if (event->button() != Qt::RightButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    // A right click makes the clicked record the current one before the
    // popup menu acts on "the current record".
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TDBGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (!PopupMenu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    QPoint at = event->pos();
    // A menu opened by the mouse also moves to the clicked row; one opened from the keyboard
    // appears at the centre of the current cell.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex index = indexAt(at);
        if (index.isValid() && index != currentIndex())
            selectionModel()->setCurrentIndex(index,
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (currentIndex().isValid()) {
        at = visualRect(currentIndex()).center();
    }
    // Both the event position and visualRect are viewport coordinates, hence the mapping through
    // viewport().
    PopupMenu->popup(viewport()->mapToGlobal(at));
    event->accept();
}
