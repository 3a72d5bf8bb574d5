// Data-aware controls over a client data set held in memory: the edit and
// the radio group following the current row and writing it, and the grid's
// popup menu, title clicks, default columns and cell states.

#include "platform/db/ClientDataSet.h"
#include "platform/os/Application.h"
#include "platform/os/Exceptions.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/EditMask.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// PARAMSIOPS-like rows: CODIGO, CODIGO_EMPRESA, USA_FUNDO.
class DataControlsTest : public ::testing::Test
{
protected:
    // Builds an empty three-field data set and sends every exception that reaches
    // Application.OnException into errors, so a test can assert that the controls raised nothing.
    // CreateDataSet has to follow the AddField calls, because the fields make up the data set's
    // shape.
    DataControlsTest()
    {
        cds.AddField(QStringLiteral("CODIGO"), ftInteger);
        cds.AddField(QStringLiteral("CODIGO_EMPRESA"), ftInteger);
        cds.AddField(QStringLiteral("USA_FUNDO"), ftString, 1);
        cds.CreateDataSet();
        // The old handler is saved before it is replaced, so the destructor can put it back.
        // Otherwise a lambda that holds this would stay installed after the fixture is gone.
        previous = Application.OnException;
        Application.OnException = [this](QObject *, const Exception &e) { errors << e.Message(); };
    }
    ~DataControlsTest() override { Application.OnException = previous; }

    // Appends and posts one row, which leaves the data set browsing with that row current. Callers
    // pass an invalid QVariant for a field that should stay empty, as rows 2 to 4 of the radio
    // group test do.
    void add(int codigo, const QVariant &empresa, const QVariant &usaFundo)
    {
        cds.Append();
        cds.FieldByName(QStringLiteral("CODIGO"))->setAsInteger(codigo);
        cds.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->setValue(empresa);
        cds.FieldByName(QStringLiteral("USA_FUNDO"))->setValue(usaFundo);
        cds.Post();
    }
    // Reads the current row's field as it stands, including a value typed but not yet posted, as
    // the typing tests check before Post.
    QVariant value(const char *field) const { return cds.FieldByName(QLatin1String(field))->Value(); }

    TClientDataSet cds;
    QStringList errors;
    TApplication::TExceptionEvent previous;
};

// Sends one KeyPress per character, with key code 0 and the character as its text, so the widget
// takes it as typed text rather than a named key. sendEvent delivers each press before it returns,
// so the effect can be checked right after the call. No KeyRelease is sent.
void Type(QWidget *target, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
    }
}

} // namespace

// ---- data-aware edit -----------------------------------------------------------

TEST_F(DataControlsTest, EditFollowsTheCurrentRow)
{
    add(1, 2, "S");
    add(2, QVariant(), "N");
    TDBEdit edit;
    edit.setDataSet(&cds);
    edit.setDataField(QStringLiteral("CODIGO_EMPRESA"));
    // The edit is bound before the data set moves. First and Next then change the row it shows,
    // and row 2's empty CODIGO_EMPRESA shows as empty text. Once the data set is closed, the edit
    // shows nothing and no longer resolves a field.
    cds.First();
    EXPECT_EQ(edit.text(), QStringLiteral("2"));
    cds.Next();
    EXPECT_EQ(edit.text(), QString());
    cds.Close();
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(edit.Field(), nullptr);
}

TEST_F(DataControlsTest, TypingEditsTheRowAndWritesTheField)
{
    add(1, 2, "S");
    TDBEdit edit;
    edit.setDataSet(&cds);
    edit.setDataField(QStringLiteral("CODIGO_EMPRESA"));
    // Putting the cursor after the "2" makes the typed "5" append to it, giving "25". That first
    // keystroke also takes the browsing data set into dsEdit and writes 25 to the field before any
    // Post.
    edit.setCursorPosition(1);
    Type(&edit, QStringLiteral("5"));
    EXPECT_EQ(cds.State(), dsEdit);
    EXPECT_EQ(edit.text(), QStringLiteral("25"));
    EXPECT_EQ(value("CODIGO_EMPRESA"), QVariant(25));

    Type(&edit, QStringLiteral("x-"));  // an integer field takes digits only
    EXPECT_EQ(edit.text(), QStringLiteral("25"));

    // Cancel throws away the unposted 25, so the edit goes back to the stored 2. The empty errors
    // list shows that the refused "x" and "-" were dropped quietly, without an exception reaching
    // the application handler.
    cds.Cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("2"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(DataControlsTest, TypingIntoAnEmptyDataSetStartsANewRow)
{
    TDBEdit edit;
    edit.setDataSet(&cds);
    edit.setDataField(QStringLiteral("CODIGO_EMPRESA"));
    // With no rows there is nothing to edit, so the first keystroke appends a row: the data set is
    // in dsInsert and the unposted row holds 7.
    Type(&edit, QStringLiteral("7"));
    EXPECT_EQ(cds.State(), dsInsert);
    EXPECT_EQ(value("CODIGO_EMPRESA"), QVariant(7));
}

TEST_F(DataControlsTest, TheProgramsTextIsWrittenOnlyWhileTheRowIsBeingEdited)
{
    add(1, 2, "S");
    TDBEdit edit;
    edit.setDataSet(&cds);
    edit.setDataField(QStringLiteral("CODIGO_EMPRESA"));

    edit.Clear();  // browsing: the field keeps its value
    EXPECT_EQ(cds.State(), dsBrowse);
    EXPECT_EQ(value("CODIGO_EMPRESA"), QVariant(2));

    cds.Edit();
    EXPECT_EQ(edit.text(), QStringLiteral("2")) << "the field's value comes back with the next change";
    // In dsEdit the program's own text changes reach the field. Clear leaves it null, setText("3")
    // stores 3, and Post keeps that value.
    edit.Clear();
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->IsNull());
    edit.setText(QStringLiteral("3"));
    EXPECT_EQ(value("CODIGO_EMPRESA"), QVariant(3));
    cds.Post();
    EXPECT_EQ(value("CODIGO_EMPRESA"), QVariant(3));
}

TEST_F(DataControlsTest, AMaskedEditWritesTheMasksTextWithItsBlanks)
{
    TClientDataSet fontes;
    fontes.AddField(QStringLiteral("FONTE_STN"), ftString, 10);
    fontes.CreateDataSet();
    TDBEdit edit;
    SetEditMask(&edit, QStringLiteral("9.999;1;"));
    edit.setDataSet(&fontes);
    edit.setDataField(QStringLiteral("FONTE_STN"));
    edit.setCursorPosition(0);
    // Typing "15" from position 0 fills the mask's first two digit places around its literal dot.
    // The places left unfilled are written as blanks, so the ten-character field receives "1.5  ".
    Type(&edit, QStringLiteral("15"));
    EXPECT_EQ(fontes.FieldByName(QStringLiteral("FONTE_STN"))->AsString(), QStringLiteral("1.5  "));
    edit.setDataSet(nullptr);
}

// ---- data-aware radio group ------------------------------------------------------

namespace {

// Gives one mark per item, "x" for a checked button and "-" otherwise, so a group's whole state
// compares as one list. With only the second item checked, the result is {"-", "x"}.
QStringList Checks(const TDBRadioGroup &group)
{
    QStringList marks;
    for (int i = 0; i < group.Items().size(); ++i)
        marks << (group.Button(i)->isChecked() ? QStringLiteral("x") : QStringLiteral("-"));
    return marks;
}

} // namespace

TEST_F(DataControlsTest, RadioGroupShowsTheItemWhoseValueTheRowHolds)
{
    add(1, 2, "S");
    add(2, QVariant(), "N");
    add(3, QVariant(), QVariant());
    add(4, QVariant(), "X");
    cds.First();
    TDBRadioGroup group;
    group.setObjectName(QStringLiteral("DBRadioGroup2"));
    group.setItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    group.setValues({QStringLiteral("S"), QStringLiteral("N")});
    group.setDataSet(&cds);
    group.setDataField(QStringLiteral("USA_FUNDO"));
    int changes = 0;
    group.OnChange = [&] { ++changes; };

    struct Case
    {
        int recNo;
        QStringList checks;
        int itemIndex;
        int changes;
    };
    // Each step moves to recNo, then checks the marks, ItemIndex and the running count of OnChange
    // calls. Rows 3 (null) and 4 ("X") match no value, so nothing is checked and ItemIndex is -1.
    // Moving from row 3 to row 4 still counts a change (2 to 3), while the first step, which stays
    // on row 1, counts none. The count therefore follows the row's field value and not the checked
    // item.
    const QList<Case> cases{
        {1, {"x", "-"}, 0, 0},
        {2, {"-", "x"}, 1, 1},
        {3, {"-", "-"}, -1, 2},
        {4, {"-", "-"}, -1, 3},  // a value no item has
        {1, {"x", "-"}, 0, 4},
    };
    for (const Case &k : cases) {
        cds.setRecNo(k.recNo);
        EXPECT_EQ(Checks(group), k.checks) << k.recNo;
        EXPECT_EQ(group.ItemIndex(), k.itemIndex) << k.recNo;
        EXPECT_EQ(changes, k.changes) << k.recNo;
    }
    // A button's object name is the group's name plus "Item" and its index, and its accessible
    // name is the item's caption.
    EXPECT_EQ(group.Button(1)->objectName(), QStringLiteral("DBRadioGroup2Item1"));
    EXPECT_EQ(group.Button(1)->accessibleName(), QStringLiteral("Não"));
}

TEST_F(DataControlsTest, TheUsersChoiceWritesTheItemsValue)
{
    add(1, 2, "S");
    TDBRadioGroup group;
    group.setItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    group.setValues({QStringLiteral("S"), QStringLiteral("N")});
    group.setDataSet(&cds);
    group.setDataField(QStringLiteral("USA_FUNDO"));
    QStringList seen;
    group.OnChange = [&] { seen << group.Value() + QLatin1Char('/') + value("USA_FUNDO").toString(); };

    // Clicking the second button puts the browsing row into dsEdit and writes that item's value
    // "N". The second click on the already checked button changes nothing, so OnChange does not
    // run again.
    group.Button(1)->click();
    EXPECT_EQ(cds.State(), dsEdit);
    EXPECT_EQ(value("USA_FUNDO"), QVariant("N"));
    EXPECT_EQ(seen, QStringList{"N/N"}) << "the handler sees the field already written";
    group.Button(1)->click();
    EXPECT_EQ(seen.size(), 1) << "the same choice again is no change";
    EXPECT_EQ(Checks(group), (QStringList{"-", "x"}));
}

TEST_F(DataControlsTest, TheFirstChoiceOnAnEmptyDataSetStartsANewRow)
{
    TDBRadioGroup group;
    // Without values the captions are the values.
    group.setItems({QStringLiteral("S"), QStringLiteral("N")});
    group.setDataSet(&cds);
    group.setDataField(QStringLiteral("USA_FUNDO"));
    EXPECT_EQ(group.ItemIndex(), -1);
    // With no rows, ItemIndex starts at -1 and the click appends a row in dsInsert holding the
    // first caption. Post commits it, which gives one record.
    group.Button(0)->click();
    EXPECT_EQ(cds.State(), dsInsert);
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(value("USA_FUNDO"), QVariant("S"));
}

TEST_F(DataControlsTest, AChoiceWithNothingToWriteIntoDoesNotStay)
{
    TDBRadioGroup group;
    group.setItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    group.setValues({QStringLiteral("S"), QStringLiteral("N")});
    group.setDataSet(&cds);  // no field named
    // With no field to write into, the click is undone: no item stays checked and the data set is
    // not put into edit.
    group.Button(0)->click();
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(cds.State(), dsBrowse);
}

TEST_F(DataControlsTest, AControlThatGoesLeavesItsDataSetAndHandlersAlone)
{
    add(1, 2, "S");
    int changes = 0;
    auto *group = new TDBRadioGroup;
    group->setItems({QStringLiteral("Sim"), QStringLiteral("Não")});
    group->setValues({QStringLiteral("S"), QStringLiteral("N")});
    group->setDataSet(&cds);
    group->setDataField(QStringLiteral("USA_FUNDO"));
    group->OnChange = [&] { ++changes; };
    auto *edit = new TDBEdit;
    edit->setDataSet(&cds);
    edit->setDataField(QStringLiteral("CODIGO_EMPRESA"));
    // Both controls are deleted while cds lives on. The later edit and Post of USA_FUNDO must not
    // reach the deleted group's OnChange, so the counter stays 0.
    delete group;
    delete edit;
    EXPECT_EQ(changes, 0);
    cds.Edit();
    cds.FieldByName(QStringLiteral("USA_FUNDO"))->setAsString(QStringLiteral("N"));
    cds.Post();
    EXPECT_EQ(changes, 0);
}

// ---- grid ----------------------------------------------------------------------------

namespace {

// Adds three posted rows, with CODIGO 1 to 3 and CODIGO_EMPRESA 10, 20 and 30, and makes the first
// current so grid row 0 is the current record. The fixed size gives the grid cells with real
// geometry for visualRect and grabs.
class GridTest : public DataControlsTest
{
protected:
    GridTest()
    {
        add(1, 10, "S");
        add(2, 20, "N");
        add(3, 30, "S");
        cds.First();
        grid.resize(400, 200);
        grid.setDataSet(&cds);
    }
    ~GridTest() override { grid.setDataSet(nullptr); }

    // Gives the centre of a cell in viewport coordinates, as visualRect returns them, so it can
    // serve as the position of mouse events sent to the viewport.
    QPoint cellCentre(int row, int column) const
    {
        return grid.visualRect(grid.model()->index(row, column)).center();
    }

    TDBGrid grid;
};

} // namespace

TEST_F(GridTest, WithoutColumnsOfItsOwnItShowsEveryVisibleField)
{
    QStringList titles;
    for (int i = 0; i < grid.model()->columnCount(); ++i)
        titles << grid.model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"CODIGO", "CODIGO_EMPRESA", "USA_FUNDO"}));
    // Grid rows and columns count from zero: CellText(1, 1) is record 2's CODIGO_EMPRESA, 20.
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("20"));

    cds.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Visible = false;
    cds.FieldByName(QStringLiteral("USA_FUNDO"))->DisplayLabel = QStringLiteral("Usa Fundo");
    // The hidden field and the new DisplayLabel take effect on Refresh. Column 1 is now USA_FUNDO,
    // so CellText(2, 1) is record 3's "S".
    grid.Refresh();
    titles.clear();
    for (int i = 0; i < grid.model()->columnCount(); ++i)
        titles << grid.model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"CODIGO", "Usa Fundo"}));
    EXPECT_EQ(grid.CellText(2, 1), QStringLiteral("S"));

    // Columns of the grid's own replace the ones taken from the fields, leaving one.
    grid.setColumns({{QStringLiteral("USA_FUNDO"), QStringLiteral("Fundo"), 60}});
    EXPECT_EQ(grid.model()->columnCount(), 1);
}

TEST_F(GridTest, ARightClickMakesTheRowCurrentAndPopsTheMenuUp)
{
    QMenu menu;
    QAction *limpar = menu.addAction(QStringLiteral("Limpar Campo [SIOPS]"));
    grid.PopupMenu = &menu;
    grid.show();
    int cleared = 0;
    QObject::connect(limpar, &QAction::triggered, [&] {
        cds.Edit();
        cds.FieldByName(QStringLiteral("USA_FUNDO"))->Clear();
        cds.Post();
        ++cleared;
    });

    // The right-button press on grid row 2 makes record 3 current before the context-menu event
    // opens PopupMenu. The action then clears USA_FUNDO on that record, not on record 1, which was
    // current before the click.
    const QPoint at = cellCentre(2, 1);
    QWidget *viewport = grid.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &context);

    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_TRUE(menu.isVisible());
    limpar->trigger();
    menu.close();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(grid.CellText(2, 2), QString()) << "the grid shows the posted row";
    // Going back to record 3 finds the field null and leaves RecNo at 3, so posting the cleared
    // row did not move it. Record 1 keeps its "S".
    cds.setRecNo(3);
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("USA_FUNDO"))->IsNull());
    EXPECT_EQ(cds.RecNo(), 3);
    cds.setRecNo(1);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("USA_FUNDO"))->AsString(), QStringLiteral("S"));
}

TEST_F(GridTest, ATitleClickNamesTheColumn)
{
    QStringList clicked;
    grid.OnTitleClick = [&](const TDBGridColumn &column) { clicked << column.FieldName; };
    grid.show();
    // Emitting the header's signal directly is enough: section 1 and section 2 reach OnTitleClick
    // as the default columns built from CODIGO_EMPRESA and USA_FUNDO.
    emit grid.horizontalHeader()->sectionClicked(1);
    emit grid.horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(clicked, (QStringList{"CODIGO_EMPRESA", "USA_FUNDO"}));
}

TEST_F(GridTest, AWalkOfTheDataSetEndsWhileTheGridFollowsIt)
{
    grid.show();
    QStringList visitados;
    // Bounded, so that a walk that never ends fails instead of hanging.
    for (cds.First(); !cds.Eof() && visitados.size() < 10; cds.Next())
        visitados << cds.FieldByName(QStringLiteral("CODIGO"))->AsString();
    EXPECT_EQ(visitados, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // After the walk reaches Eof, RecNo stays on the last record (3), and the grid's current row
    // follows it to row 2.
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    QStringList volta;
    for (cds.Last(); !cds.Bof() && volta.size() < 10; cds.Prior())
        volta << cds.FieldByName(QStringLiteral("CODIGO"))->AsString();
    EXPECT_EQ(volta, (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
}

TEST_F(GridTest, CellsAreDrawnWithTheirState)
{
    const QColor selected(0x64, 0xB1, 0xFF), focused(0xFF, 0x80, 0x80), plain(0xF7, 0xF9, 0xF9);
    grid.OnDrawCell = [&](const TGridRow &, int, TGridDrawState state, TGridCellStyle &style) {
        // A focused cell takes the focused colour even though it is also selected, because
        // gdFocused is tested first. Any non-zero state draws bold.
        style.Background = state & gdFocused ? focused : state & gdSelected ? selected : plain;
        style.Bold = state != 0;
    };
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    QApplication::processEvents();
    cds.setRecNo(2);
    // Record 2 becomes current and the grid's current cell is row 1, column 1. In the
    // expectations, every cell in the current row is gdSelected, and the current cell adds
    // gdFocused only while the grid has focus.
    grid.setCurrentIndex(grid.model()->index(1, 1));

    EXPECT_EQ(grid.CellState(0, 0), 0);
    EXPECT_EQ(grid.CellState(1, 0), gdSelected);
    ASSERT_TRUE(grid.hasFocus());
    EXPECT_EQ(grid.CellState(1, 1), gdSelected | gdFocused);

    const QImage image = grid.viewport()->grab().toImage();
    // Samples one pixel in from a cell's top-left corner in the grabbed viewport, which is where
    // the cell background is read.
    auto colourAt = [&](int row, int column) {
        const QRect r = grid.visualRect(grid.model()->index(row, column));
        return image.pixelColor(r.left() + 1, r.top() + 1);
    };
    EXPECT_EQ(colourAt(0, 1), plain);
    EXPECT_EQ(colourAt(1, 0), selected);
    EXPECT_EQ(colourAt(1, 1), focused);
    EXPECT_EQ(colourAt(1, 2), selected);

    grid.clearFocus();
    EXPECT_EQ(grid.CellState(1, 1), gdSelected);
}

// Amounts stand to the right of their cells, other values to the left,
// unless the field says otherwise; the drawn text follows.
TEST(GridAlignmentTest, AmountsAreRightAlignedUnlessTheFieldSaysOtherwise)
{
    const struct
    {
        TFieldType type;
        Qt::Alignment own;
        Qt::Alignment shown;
    } cases[] = {
        {ftFloat, {}, Qt::AlignRight},
        {ftCurrency, {}, Qt::AlignRight},
        {ftBCD, {}, Qt::AlignRight},
        {ftFMTBcd, {}, Qt::AlignRight},
        {ftInteger, {}, Qt::AlignLeft},
        {ftString, {}, Qt::AlignLeft},
        {ftFMTBcd, Qt::AlignLeft, Qt::AlignLeft},
        {ftString, Qt::AlignHCenter, Qt::AlignHCenter},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.type));
        TClientDataSet cds;
        // String fields are created with size 12 and the others with 2. A field's own Alignment is
        // empty in the first six cases, which leaves the grid to choose by type.
        cds.AddField(QStringLiteral("DOTAC"), c.type, c.type == ftString ? 12 : 2)->Alignment = c.own;
        cds.CreateDataSet();
        cds.Append();
        cds.FieldByName(QStringLiteral("DOTAC"))->setAsString(QStringLiteral("7"));
        cds.Post();
        TDBGrid grid;
        grid.resize(300, 100);
        // A white background and black text make the dark pixels found below, those with a grey
        // level under 100, just the text's ink.
        grid.OnDrawColumnCell = [](const TGridRow &, int, bool, TGridCellStyle &style) {
            style.Background = Qt::white;
            style.Foreground = Qt::black;
        };
        grid.setDataSet(&cds);
        const QModelIndex cell = grid.model()->index(0, 0);
        EXPECT_EQ(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), c.shown | Qt::AlignVCenter);

        // The text's ink lies on the side it is aligned to.
        grid.show();
        QApplication::processEvents();
        const QImage image = grid.viewport()->grab().toImage();
        const QRect r = grid.visualRect(cell);
        // The bounds start crossed, left at the right edge and right at the left edge, so a cell
        // with no dark pixel fails ASSERT_LE instead of passing.
        int left = r.right(), right = r.left();
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (qGray(image.pixel(x, y)) < 100) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_LE(left, right);
        // Right-aligned ink leaves the larger gap on its left, and left-aligned ink the larger gap
        // on its right. The centred case is checked only through the alignment role.
        if (c.shown == Qt::AlignRight) {
            EXPECT_GT(left - r.left(), r.right() - right);
        } else if (c.shown == Qt::AlignLeft) {
            EXPECT_LT(left - r.left(), r.right() - right);
        }
    }
}

// A text its column cuts is shown whole when pointed at; one that fits has no tip.
TEST(GridTipTest, ACutTextIsShownWholeAsItsTip)
{
    TClientDataSet nomes;
    nomes.AddField(QStringLiteral("NOME"), ftString, 200);
    nomes.CreateDataSet();
    const QString longo = QStringLiteral("Transferências de Recursos do Sistema Único de Saúde - SUS, Bloco de Manutenção");
    for (const QString &nome : {QStringLiteral("Pessoal"), longo}) {
        nomes.Append();
        nomes.FieldByName(QStringLiteral("NOME"))->setAsString(nome);
        nomes.Post();
    }
    TDBGrid descricoes;
    descricoes.setDataSet(&nomes);
    descricoes.setColumns({{QStringLiteral("NOME"), QStringLiteral("Descrição"), 200}});
    // A stretched last section would widen the column past 200 to fill the 400-pixel grid. With
    // stretching off, the column keeps its 200 pixels, which cut longo but not "Pessoal".
    descricoes.horizontalHeader()->setStretchLastSection(false);
    descricoes.resize(400, 100);
    EXPECT_EQ(descricoes.model()->index(1, 0).data(Qt::ToolTipRole).toString(), longo);
    EXPECT_FALSE(descricoes.model()->index(0, 0).data(Qt::ToolTipRole).isValid());
    // Wide enough, the whole text shows and no tip is needed.
    descricoes.setColumnWidth(0, descricoes.fontMetrics().horizontalAdvance(longo) + 20);
    EXPECT_FALSE(descricoes.model()->index(1, 0).data(Qt::ToolTipRole).isValid());
}

// ---- the grid as assistive technology reads it ---------------------------------

namespace {

QAccessibleTableInterface *Table(TDBGrid &grid)
{
    // Returns the table interface of the grid's accessible object, or nullptr when there is none,
    // so the tests can stop on ASSERT_NE.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    return table ? table->tableInterface() : nullptr;
}

} // namespace

TEST_F(GridTest, AccessibleCellsAreTheGridsRowsUnderItsTitles)
{
    grid.show();
    QAccessibleTableInterface *table = Table(grid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->columnDescription(2), QStringLiteral("USA_FUNDO"));
    QAccessibleInterface *cell = table->cellAt(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("20"));
    EXPECT_EQ(cell->parent(), QAccessible::queryAccessibleInterface(&grid));
    // A cell's rect is in screen coordinates: the cell's top-left in the viewport mapped to
    // global, with the size of its visualRect.
    const QRect shown(grid.viewport()->mapToGlobal(grid.visualRect(grid.model()->index(1, 1)).topLeft()),
                      grid.visualRect(grid.model()->index(1, 1)).size());
    EXPECT_EQ(cell->rect(), shown);
    const QList<QAccessibleInterface *> titles = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.first()->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(titles.first()->text(QAccessible::Name), QStringLiteral("CODIGO_EMPRESA"));
    // Numbered as the view numbers them in its own focus events.
    QAccessibleInterface *grade = QAccessible::queryAccessibleInterface(&grid);
    // The expression is (row + 1) * (columns + 1) + column + 1 for row 1, column 1 of 3 columns,
    // which gives 10. child() maps that number back to the same cell.
    EXPECT_EQ(grade->indexOfChild(cell), (1 + 1) * (3 + 1) + 1 + 1);
    EXPECT_EQ(grade->child(grade->indexOfChild(cell)), cell);

    // A new reading of the records drops the cells read before.
    add(4, 40, "N");
    // The table pointer taken before the Refresh stays usable, and it now reports 4 rows, the
    // fourth with CODIGO_EMPRESA 40.
    grid.Refresh();
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->cellAt(3, 1)->text(QAccessible::Name), QStringLiteral("40"));
    // So does a change of columns.
    grid.setColumns({{QStringLiteral("USA_FUNDO"), QStringLiteral("Fundo"), 60},
                     {QStringLiteral("CODIGO"), QStringLiteral("Código"), 60}});
    EXPECT_EQ(table->columnCount(), 2);
    // After the columns become USA_FUNDO then CODIGO, cell (1, 1) is record 2's CODIGO, "2".
    EXPECT_EQ(table->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("2"));
    EXPECT_EQ(table->cellAt(1, 1)->tableCellInterface()->columnIndex(), 1);
}

TEST_F(GridTest, ARowChosenThroughAccessibilityIsTheCurrentRecord)
{
    grid.show();
    QAccessibleTableInterface *table = Table(grid);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(cds.RecNo(), 1);

    // Selecting row 2 makes record 3 current and moves the grid's current row with it. The
    // selection always holds just the current record's row.
    EXPECT_TRUE(table->selectRow(2));
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(table->selectedRows(), QList<int>{2});
    EXPECT_TRUE(table->isRowSelected(2));
    // The current record cannot be left without one.
    EXPECT_FALSE(table->unselectRow(2));
    EXPECT_EQ(table->selectedRows(), QList<int>{2});

    // A cell's own selection action does the same.
    QAccessibleInterface *cell = table->cellAt(1, 0);
    ASSERT_NE(cell->actionInterface(), nullptr);
    // The toggle action on row 1's cell makes record 2 current and marks the cell selected.
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_TRUE(cell->state().selected);
}

TEST_F(GridTest, ACellTakesTheFocusThroughAccessibility)
{
    grid.show();
    QApplication::setActiveWindow(&grid);
    QApplication::processEvents();
    QAccessibleInterface *cell = Table(grid)->cellAt(2, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->state().focusable);
    EXPECT_FALSE(cell->state().focused);
    ASSERT_TRUE(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    // The set-focus action gives the grid focus, makes that cell current, and so moves to record
    // 3, whose cell then reports focused.
    cell->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(grid.hasFocus());
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 1));
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_TRUE(cell->state().focused);
}

TEST(GridNameTest, AGridIsCalledByTheLabelThatNamesIt)
{
    QWidget window;
    auto *label = new QLabel(QStringLiteral("&Fichas"), &window);
    auto *grid = new TDBGrid(&window);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    window.setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(grid);
    // Nothing on the window names it but the window's title; never its system name.
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Pesquisa de Empresas"));
    label->setBuddy(grid);
    // The "&" in the label marks a mnemonic and is not read, so "&Fichas" gives "Fichas".
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Fichas"));
    // Kept in step with the label.
    label->setText(QStringLiteral("Fichas sem Fonte"));
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Fichas sem Fonte"));

    QGroupBox box(QStringLiteral("Contas"));
    auto *inBox = new TDBGrid(&box);
    // A grid placed in a titled group box, with no label naming it, takes the box's title.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(inBox)->text(QAccessible::Name), QStringLiteral("Contas"));
}
