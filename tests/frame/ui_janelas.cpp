// The common windows under the offscreen platform: the wait window's cursor
// and progress rules, the entity search returning the chosen row, the code
// list's searches; a screenshot of each under <build>/screenshots.

#include "fixtures/Installation.h"
#include "frame/LocalizaEmpresa.h"
#include "frame/UAguardeVista.h"
#include "frame/ULista.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/os/Dialogs.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Creates the screenshots folder under the build directory when needed, then saves a PNG of the
// widget as it renders now. mkpath also succeeds when the folder already exists, so every test can
// call this freely.
void SaveScreenshot(QWidget &window, const QString &name)
{
    QDir().mkpath(QStringLiteral(SIOPS_BINARY_DIR "/screenshots"));
    window.grab().save(QStringLiteral(SIOPS_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png"));
}

// Sends a press and then a release through sendEvent, so the target handles both before this
// returns. The events carry no modifiers and no text, so only handlers that look at the key code
// react.
void PressKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// A double click on a grid row, as the mouse sends it.
void DoubleClickRow(TDBGrid *grid, int row)
{
    // The click point is the centre of the row's first-column cell, in viewport coordinates. Item
    // views take their mouse input on the viewport, so the events go there rather than to the
    // grid.
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QWidget *viewport = grid->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // The button state is NoButton on the two releases and LeftButton otherwise, so the
        // receiver sees the button go down and up as it would with a real mouse.
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
}

QColor RowColour(TDBGrid *grid, int row)
{
    // The viewport is grabbed afresh, which repaints it, so the selection and any per-row
    // colouring done at paint time appear in the sample. The pixel one in from the cell's top-left
    // corner is read as the row's background.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    return grid->viewport()->grab().toImage().pixelColor(cell.left() + 1, cell.top() + 1);
}

QStringList Column(TDBGrid *grid, int column)
{
    // Rows are read top to bottom through RowCount and CellText. An empty grid gives an empty
    // list, which the searches with no match compare against.
    QStringList values;
    for (int row = 0; row < grid->RowCount(); ++row)
        values.append(grid->CellText(row, column));
    return values;
}

// ---- wait window ---------------------------------------------------------

class AguardeVista : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Every test here either assigns the global or leaves it null, and deleting a null pointer
        // does nothing. Resetting the cursor keeps a failed test from leaving the wait cursor for
        // the next one.
        delete frmAguardeVista;
        Screen.setCursor(crDefault);
    }
};

TEST_F(AguardeVista, ShowsTheWaitCursorWhileVisible)
{
    frmAguardeVista = new TfrmAguardeVista();
    EXPECT_EQ(frmAguardeVista->size(), QSize(400, 100));
    EXPECT_TRUE(frmAguardeVista->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frmAguardeVista->palette().color(QPalette::Window), QColor(192, 220, 192));
    EXPECT_EQ(frmAguardeVista->lblCaption->text(), QStringLiteral("Aguarde..."));
    EXPECT_EQ(frmAguardeVista->Lmens1->text(), QStringLiteral("..."));

    frmAguardeVista->show();
    // Showing the window does two things: it sets the screen cursor to crSQLWait and pushes a Qt
    // override cursor. Hiding it must undo both, so no override cursor is left on Qt's stack.
    EXPECT_EQ(Screen.Cursor(), crSQLWait);
    // ASSERT rather than EXPECT, so the next line never dereferences a null cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SaveScreenshot(*frmAguardeVista, QStringLiteral("frmAguardeVista"));

    frmAguardeVista->hide();
    EXPECT_EQ(Screen.Cursor(), crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Each case builds a fresh local form, so the global pointer stays untouched. The tag and maximum
// are streamed into any failure message to name the failing case.
TEST_F(AguardeVista, ProgressBarShowsOnlyWithTag99AndAMaximumAboveOne)
{
    struct Case
    {
        int tag;
        int maximum;
        bool visible;
    };
    // The cases are chosen as boundaries. In {99, 1} the maximum is exactly one, which is not
    // above one. In {98, 50} a neighbouring tag does not count. With tag 99 the caption is reset
    // to "Aguarde..." even when the bar stays hidden.
    for (const Case c : {Case{99, 1, false}, Case{99, 10, true}, Case{0, 10, false}, Case{98, 50, false}}) {
        TfrmAguardeVista form;
        form.Tag = c.tag;
        form.Progress->setMaximum(c.maximum);
        form.lblCaption->setText(QStringLiteral("Gerando..."));
        form.show();
        EXPECT_EQ(form.Progress->isVisible(), c.visible) << c.tag << " " << c.maximum;
        EXPECT_EQ(form.lblCaption->text(),
                  c.tag == 99 ? QStringLiteral("Aguarde...") : QStringLiteral("Gerando...")) << c.tag;
        if (c.visible) {
            // A value of 4 out of a maximum of 10 shows a partly filled bar in the screenshot.
            form.Progress->setValue(4);
            SaveScreenshot(form, QStringLiteral("frmAguardeVista_progresso"));
        }
    }
}

TEST_F(AguardeVista, PaintsBeforeShowReturnsAndIgnoresKeys)
{
    class PaintCounter : public QObject
    {
    public:
        int paints = 0;
        // Counts the Paint events that reach the form. Returning false lets the form still handle
        // each one.
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    frmAguardeVista = new TfrmAguardeVista();
    frmAguardeVista->installEventFilter(&counter);
    frmAguardeVista->show();
    // The count is checked right after show, with no event loop run in between. It therefore
    // proves the form paints itself before show returns.
    EXPECT_GT(counter.paints, 0);

    // Escape must not close or hide the wait window.
    PressKey(frmAguardeVista, Qt::Key_Escape);
    EXPECT_TRUE(frmAguardeVista->isVisible());
}

TEST_F(AguardeVista, DestroyingItClearsTheGlobalAndTheCursor)
{
    frmAguardeVista = new TfrmAguardeVista();
    frmAguardeVista->show();
    delete frmAguardeVista;
    // The test reads the global right after delete, so the destructor itself must set
    // frmAguardeVista to null. TearDown then deletes a null pointer.
    EXPECT_EQ(frmAguardeVista, nullptr);
    EXPECT_EQ(Screen.Cursor(), crDefault);
}

TEST_F(AguardeVista, ClosedAsAChildWindowItFreesItself)
{
    QMdiArea area;
    // QPointer turns null when the form is deleted, so the check below can see the deletion
    // without touching a dangling pointer.
    QPointer<TfrmAguardeVista> form = new TfrmAguardeVista();
    area.addSubWindow(form);
    area.show();
    form->show();
    form->close();
    // Runs pending deleteLater requests now instead of waiting for an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    // A top-level wait window only hides when closed.
    TfrmAguardeVista alone;
    alone.show();
    alone.close();
    // Flushing deferred deletes must leave this stack object alone. If a close had scheduled its
    // deletion, it would be destroyed twice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alone.isVisible());
}

// ---- entity search -------------------------------------------------------

class PesquisaEmpresa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_installation = std::make_unique<fixtures::Installation>();
        // The three entities are inserted in EMPRESA order, but sorted by name they come out as
        // Câmara (3), Fundo (2), Prefeitura (1). So grid row 1 is EMPRESA 2 and row 2 is EMPRESA
        // 1.
        m_installation->insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 1},
                                                              {QStringLiteral("NOME"), QStringLiteral("Prefeitura Municipal")},
                                                              {QStringLiteral("CODAUDESP"), QStringLiteral("101")}});
        m_installation->insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 2},
                                                              {QStringLiteral("NOME"), QStringLiteral("Fundo Municipal de Saúde")},
                                                              {QStringLiteral("CODAUDESP"), QStringLiteral("102")}});
        m_installation->insert(QStringLiteral("TABEMPRESA"), {{QStringLiteral("EMPRESA"), 3},
                                                              {QStringLiteral("NOME"), QStringLiteral("Câmara Municipal")},
                                                              {QStringLiteral("CODAUDESP"), QStringLiteral("103")}});
        m_conexao = m_installation->connect();
    }
    void TearDown() override
    {
        // The connection obtained from the installation is released before the installation
        // itself.
        m_conexao.reset();
        m_installation.reset();
    }

    std::unique_ptr<fixtures::Installation> m_installation;
    std::unique_ptr<TSQLConnection> m_conexao;
};

TEST_F(PesquisaEmpresa, ListsTheEntitiesByNameAndReturnsTheDoubleClickedOne)
{
    TFrmPesquisaEmpresa form(nullptr, m_conexao.get());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pesquisa de Empresas"));
    EXPECT_EQ(form.size(), QSize(512, 297));
    EXPECT_EQ(form.gridpesquisa->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("EMPRESA"));
    EXPECT_EQ(form.gridpesquisa->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    EXPECT_TRUE(form.btnOk->isDefault());

    QStringList shown;
    // A zero-delay timer runs once ShowModal's event loop starts, so the grid is already filled
    // and on screen when the lambda reads, grabs and double-clicks. Double-clicking row 1, "Fundo
    // Municipal de Saúde", closes the form with mrOk and leaves the dataset on EMPRESA 2.
    QTimer::singleShot(0, &form, [&] {
        shown = Column(form.gridpesquisa, 1);
        SaveScreenshot(form, QStringLiteral("FrmPesquisaEmpresa"));
        DoubleClickRow(form.gridpesquisa, 1);
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Câmara Municipal"), QStringLiteral("Fundo Municipal de Saúde"),
                                  QStringLiteral("Prefeitura Municipal")}));
    EXPECT_EQ(form.cdsLocEmpresa.FieldByName(QStringLiteral("EMPRESA"))->AsInteger(), 2);
    EXPECT_EQ(form.cdsLocEmpresa.FieldByName(QStringLiteral("NOME"))->AsString(),
              QStringLiteral("Fundo Municipal de Saúde"));
}

TEST_F(PesquisaEmpresa, OkTakesTheSelectedRowAndCancelAnswersCancel)
{
    TFrmPesquisaEmpresa form(nullptr, m_conexao.get());
    QTimer::singleShot(0, &form, [&] {
        // In name order, row 2 is "Prefeitura Municipal", EMPRESA 1. That row becomes the current
        // record when Ok is clicked.
        form.gridpesquisa->selectRow(2);
        form.btnOk->click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.cdsLocEmpresa.FieldByName(QStringLiteral("EMPRESA"))->AsInteger(), 1);

    // The same form is shown modally twice more. The Cancel button and Escape must each answer
    // mrCancel.
    QTimer::singleShot(0, &form, [&] { form.btnCancela->click(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    QTimer::singleShot(0, &form, [&] { PressKey(&form, Qt::Key_Escape); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST_F(PesquisaEmpresa, UsesTheMainDataModuleConnectionByDefault)
{
    // The form is built without a connection, so it must find the one registered under "dm" and
    // "Conexao". FormShow is called directly to load the data without showing the window.
    TComponentRegistration registration(QStringLiteral("dm"), QStringLiteral("Conexao"), m_conexao.get());
    TFrmPesquisaEmpresa form;
    form.FormShow();
    EXPECT_EQ(form.cdsLocEmpresa.RecordCount(), 3);
}

TEST_F(PesquisaEmpresa, RowsAlternateTheirColoursAndTheSelectedRowIsHighlighted)
{
    TFrmPesquisaEmpresa form(nullptr, m_conexao.get());
    form.FormShow();
    // The form is shown so the viewport has geometry for visualRect and something to grab. Rows 0
    // and 1 test the alternating colours, and row 2 the selection.
    form.show();
    form.gridpesquisa->selectRow(2);
    EXPECT_EQ(RowColour(form.gridpesquisa, 0), QColor(239, 239, 230));
    EXPECT_EQ(RowColour(form.gridpesquisa, 1), QColor(247, 247, 239));
    EXPECT_EQ(RowColour(form.gridpesquisa, 2), QColor(247, 222, 156));
}

// ---- code list -----------------------------------------------------------

const char *const kListaXml = R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="CODIGO" fieldtype="string" WIDTH="30"/>
<FIELD attrname="DESCRICAO" fieldtype="string" WIDTH="255"/>
<FIELD attrname="LINHA" fieldtype="string" WIDTH="5"/>
<FIELD attrname="LINHA_NUMERO" fieldtype="i4"/>
<FIELD attrname="TAG" fieldtype="string" WIDTH="3"/>
</FIELDS><PARAMS/></METADATA><ROWDATA>
<ROW CODIGO="4911125000" DESCRICAO="Dedução do IPTU" LINHA="S" LINHA_NUMERO="40" TAG="DED"/>
<ROW CODIGO="1000000000" DESCRICAO="RECEITAS CORRENTES" LINHA="N"/>
<ROW CODIGO="1112500000" DESCRICAO="Imposto sobre a Propriedade Predial e Territorial Urbana - IPTU" LINHA="S" LINHA_NUMERO="3" TAG="RIM"/>
<ROW CODIGO="4900000000" DESCRICAO="DEDUÇÕES DA RECEITA" LINHA=""/>
<ROW CODIGO="4917180000" DESCRICAO="Dedução da Cota-Parte do Fundo d'Água" LINHA="S" LINHA_NUMERO="41" TAG="DED"/>
<ROW CODIGO="1249000000" DESCRICAO="Contribuições" LINHA="S" LINHA_NUMERO="7" TAG="CON"/>
<ROW CODIGO="1718000000" DESCRICAO="Transferências da União" LINHA="S" LINHA_NUMERO="10" TAG="TRF"/>
</ROWDATA></DATAPACKET>
)";

class Lista : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT failures in SetUp stop the test before it runs. The QFile closes at the end of
        // SetUp, so the whole packet is on disk before any test reads it.
        ASSERT_TRUE(m_dir.isValid());
        m_arquivo = m_dir.filePath(QStringLiteral("SIOPS_RECEITA_2021.XML"));
        QFile file(m_arquivo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The rows are written out of code order, and some have a LINHA other than "S". The tests
        // check the sorting and the heading rows against this.
        file.write(kListaXml);
    }

    QStringList Codigos(TFLista &lista) { return Column(lista.DBGrid1, 0); }

    // QTemporaryDir removes its folder, and the XML file with it, when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_arquivo;
};

TEST_F(Lista, ShowsTheWholeListOrderedByCode)
{
    TFLista lista;
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("LISTA"));
    EXPECT_EQ(lista.size(), QSize(743, 457));
    EXPECT_EQ(lista.pNome->Caption(), QStringLiteral("..."));
    EXPECT_EQ(lista.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(lista.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(lista.edCodigo->maxLength(), 10);
    // Each event has key code 0 and carries only text, so only the line edit's text input decides
    // what is accepted. Of "4", "a", "-" and "9", just the digits remain.
    for (const char *typed : {"4", "a", "-", "9"}) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
        QCoreApplication::sendEvent(lista.edCodigo, &key);
    }
    EXPECT_EQ(lista.edCodigo->text(), QStringLiteral("49"));  // digits only
    lista.edCodigo->clear();

    lista.Arquivo = m_arquivo;
    lista.pNome->setCaption(QStringLiteral("Receitas SIOPS"));
    lista.lblStatus->setText(QStringLiteral("Escolha a conta"));
    lista.FormShow();
    lista.show();
    SaveScreenshot(lista, QStringLiteral("FLista"));
    EXPECT_EQ(Codigos(lista),
              (QStringList{QStringLiteral("1000000000"), QStringLiteral("1112500000"), QStringLiteral("1249000000"),
                           QStringLiteral("1718000000"), QStringLiteral("4900000000"), QStringLiteral("4911125000"),
                           QStringLiteral("4917180000")}));
    // After loading, the current record is the first in code order, 1000000000, not the first row
    // of the file.
    EXPECT_EQ(lista.cdsDados.FieldByName(QStringLiteral("CODIGO"))->AsString(), QStringLiteral("1000000000"));
}

struct SearchCase
{
    // An empty string leaves that field unfiltered. The expected codes are listed in display
    // order.
    const char *codigo;
    const char *descricao;
    QStringList expected;
};

TEST_F(Lista, SearchesByCodePrefixAndByDescriptionInAnyCase)
{
    // The code matches as a prefix. "12" finds 1249000000 but not 1112500000, which holds "12"
    // further in, and "7" finds nothing although 1718000000 contains a 7. The description matches
    // anywhere in the text, ignoring case, accented letters included: "DEDUÇÃO" matches both
    // "Dedução" rows but not "DEDUÇÕES". When both texts are given, a row must match both.
    const SearchCase cases[] = {
        {"49", "", {QStringLiteral("4900000000"), QStringLiteral("4911125000"), QStringLiteral("4917180000")}},
        {"", "iptu", {QStringLiteral("1112500000"), QStringLiteral("4911125000")}},
        {"", "DEDUÇÃO", {QStringLiteral("4911125000"), QStringLiteral("4917180000")}},
        {"49", "iptu", {QStringLiteral("4911125000")}},
        {"", "d'água", {QStringLiteral("4917180000")}},
        {"", "'", {QStringLiteral("4917180000")}},
        {"12", "", {QStringLiteral("1249000000")}},
        {"7", "", {}},
        {"", "", {QStringLiteral("1000000000"), QStringLiteral("1112500000"), QStringLiteral("1249000000"),
                  QStringLiteral("1718000000"), QStringLiteral("4900000000"), QStringLiteral("4911125000"),
                  QStringLiteral("4917180000")}},
    };
    TFLista lista;
    lista.Arquivo = m_arquivo;
    lista.FormShow();
    lista.show();
    // Records every message box shown while it exists. The check after the loop expects none
    // across all cases, including the lone apostrophe.
    TDialogRecorder recorder;
    for (const SearchCase &c : cases) {
        lista.edPesquisa->setText(QString::fromUtf8(c.descricao));
        lista.edCodigo->setText(QString::fromUtf8(c.codigo));  // filters at once
        lista.BitPesquisar->click();
        EXPECT_EQ(Codigos(lista), c.expected) << c.codigo << " / " << c.descricao;
    }
    EXPECT_TRUE(recorder.Shown.isEmpty()) << recorder.texts().join(u'|').toStdString();
}

TEST_F(Lista, EnterInTheDescriptionSearchesWithoutClosing)
{
    TFLista lista;
    lista.Arquivo = m_arquivo;
    lista.FormShow();
    lista.show();
    lista.edPesquisa->setText(QStringLiteral("união"));
    // Return in the description box runs the lowercase search "união" and must not close the list.
    PressKey(lista.edPesquisa, Qt::Key_Return);
    EXPECT_EQ(Codigos(lista), QStringList{QStringLiteral("1718000000")});
    EXPECT_TRUE(lista.isVisible());
}

TEST_F(Lista, TextsGivenBeforeShowingFilterOnceTheListIsLoaded)
{
    TFLista lista;
    lista.Arquivo = m_arquivo;
    // The code typed before FormShow is applied as soon as the file is loaded.
    lista.edCodigo->setText(QStringLiteral("17"));
    lista.FormShow();
    EXPECT_EQ(Codigos(lista), QStringList{QStringLiteral("1718000000")});
}

TEST_F(Lista, ReadsTheFileOncePerShowing)
{
    TFLista lista;
    lista.Arquivo = m_arquivo;
    lista.FormShow();
    // The file is deleted after the first load, so the narrowing from "4" to "49" to "491" below
    // must filter the rows already in memory.
    ASSERT_TRUE(QFile::remove(m_arquivo));
    lista.edCodigo->setText(QStringLiteral("4"));
    lista.edCodigo->setText(QStringLiteral("49"));
    lista.edCodigo->setText(QStringLiteral("491"));
    EXPECT_EQ(Codigos(lista), (QStringList{QStringLiteral("4911125000"), QStringLiteral("4917180000")}));
    // The next showing reads it again, and a missing file is an error.
    EXPECT_THROW(lista.FormShow(), EFOpenError);
    EXPECT_THROW(lista.ShowModal(), EFOpenError);
    // ShowModal fails while loading, before the window appears, so it stays hidden.
    EXPECT_FALSE(lista.isVisible());
}

TEST_F(Lista, DoubleClickOnAHeadingWarnsAndStaysOpen)
{
    TFLista lista;
    lista.Arquivo = m_arquivo;
    TDialogRecorder recorder;
    int result = -1;
    QTimer::singleShot(0, &lista, [&] {
        // In code order the rows are 1000000000, 1112500000, 1249000000, 1718000000, 4900000000,
        // 4911125000 and 4917180000. Rows 0 and 4 are headings, so each double-click there shows a
        // box and leaves the list open. Row 5, 4911125000, has LINHA "S" and accepts.
        DoubleClickRow(lista.DBGrid1, 0);  // "RECEITAS CORRENTES", LINHA "N"
        EXPECT_TRUE(lista.isVisible());
        DoubleClickRow(lista.DBGrid1, 4);  // "DEDUÇÕES DA RECEITA", LINHA empty
        EXPECT_TRUE(lista.isVisible());
        DoubleClickRow(lista.DBGrid1, 5);
    });
    result = lista.ShowModal();
    EXPECT_EQ(result, mrOk);
    // Exactly two boxes are expected, one per heading double-click, and none for the accepted row.
    ASSERT_EQ(recorder.Shown.size(), 2);
    for (const TShownDialog &shown : recorder.Shown) {
        EXPECT_EQ(shown.Text, QStringLiteral("A Conta Relacionada Não Pode Ser Título."));
        EXPECT_EQ(shown.Icon, TMsgIcon::Information);
        EXPECT_EQ(shown.Buttons, QList<TMsgDlgBtn>{mbOK});
    }
    EXPECT_EQ(lista.cdsDados.FieldByName(QStringLiteral("CODIGO"))->AsString(), QStringLiteral("4911125000"));
    EXPECT_EQ(lista.cdsDados.FieldByName(QStringLiteral("TAG"))->AsString(), QStringLiteral("DED"));
}

TEST_F(Lista, KeysMoveToTheGridAndEnterThereAccepts)
{
    TFLista lista;
    lista.Arquivo = m_arquivo;
    QTimer::singleShot(0, &lista, [&] {
        // Qt reports focus only within the active window, so the form is made active before focus
        // moves and hasFocus is checked.
        QApplication::setActiveWindow(&lista);
        lista.edCodigo->setFocus();
        // Down in the code box moves focus to the grid. Return there accepts row 3, 1718000000,
        // whose tag is TRF.
        PressKey(lista.edCodigo, Qt::Key_Down);
        EXPECT_TRUE(lista.DBGrid1->hasFocus());
        lista.DBGrid1->selectRow(3);
        PressKey(lista.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(lista.ShowModal(), mrOk);
    EXPECT_EQ(lista.cdsDados.FieldByName(QStringLiteral("CODIGO"))->AsString(), QStringLiteral("1718000000"));
    EXPECT_EQ(lista.cdsDados.FieldByName(QStringLiteral("TAG"))->AsString(), QStringLiteral("TRF"));

    // The same list is shown a second time, and the Voltar button answers mrCancel.
    QTimer::singleShot(0, &lista, [&] { lista.btnVoltar->click(); });
    EXPECT_EQ(lista.ShowModal(), mrCancel);
}

TEST_F(Lista, RowsAreColouredByParityHeadingAndSelection)
{
    TFLista lista;
    lista.Arquivo = m_arquivo;
    lista.FormShow();
    lista.show();
    // Selecting a heading row shows that the selection colour overrides the heading colour. Rows
    // 0, 1 and 2 cover a heading, an even record and an odd record.
    lista.DBGrid1->selectRow(4);  // a heading row, selected
    EXPECT_EQ(RowColour(lista.DBGrid1, 0), QColor(106, 181, 181));  // heading
    EXPECT_EQ(RowColour(lista.DBGrid1, 1), QColor(249, 249, 247));  // record 2: even
    EXPECT_EQ(RowColour(lista.DBGrid1, 2), QColor(218, 218, 197));  // record 3: odd
    EXPECT_EQ(RowColour(lista.DBGrid1, 4), QColor(255, 182, 108));
    SaveScreenshot(lista, QStringLiteral("FLista_titulo_selecionado"));
}

} // namespace
