// The SIOPS-code relationship screen on two real exercise databases: codes
// chosen with F2 and spread to the uncoded accounts below, title rows
// refused, the grid colours, the next exercise's tabs, the question on a
// tab change and on closing, saves that are all or nothing on each
// database, the automatic relationship, the exchange file, and a code saved
// here reaching the next generation's revenue file.

#include "ProgramaDemo.h"
#include "ProgramaFixture.h"

#include "fixtures/Demo.h"
#include "fixtures/FullDisk.h"
#include "fixtures/RowLock.h"
#include "fixtures/SpecialFiles.h"
#include "frame/BaseDados.h"
#include "frame/ULista.h"
#include "base/System_log.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/PageControl.h"
#include "siops/UGeraBimestral.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/ArquivoRelacionamento.h"
#include "siops/URelacionar.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <iostream>

namespace {

// Header of the code-list packets, with the columns CODIGO, DESCRICAO, LINHA, LINHA_NUMERO and
// TAG. Each list appends its ROW elements after ROWDATA and closes the packet itself. The tests
// treat a row whose LINHA starts with "#" as a line that can be chosen, and a row with LINHA "N"
// and no TAG as a title row.
const QByteArray kCabecalhoLista =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
    "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>\n"
    "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>\n"
    "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"255\"/>\n"
    "<FIELD attrname=\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"/>\n"
    "<FIELD attrname=\"LINHA_NUMERO\" fieldtype=\"i4\"/>\n"
    "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"3\"/>\n"
    "</FIELDS><PARAMS/></METADATA><ROWDATA>\n";

// Revenue list: a title row, lines, a code that only totals others
// (11210000) and an intra-budget line.
const QByteArray kListaReceita = kCabecalhoLista
    + "<ROW CODIGO=\"11120000\" DESCRICAO=\"IMPOSTOS SOBRE O PATRIMONIO\" LINHA=\"N\" LINHA_NUMERO=\"1\"/>\n"
      "<ROW CODIGO=\"11125001\" DESCRICAO=\"IPTU\" LINHA=\"#2\" LINHA_NUMERO=\"2\" TAG=\"#C1\"/>\n"
      "<ROW CODIGO=\"11125301\" DESCRICAO=\"ITBI\" LINHA=\"#3\" LINHA_NUMERO=\"3\" TAG=\"#C1\"/>\n"
      "<ROW CODIGO=\"11130311\" DESCRICAO=\"IRRF\" LINHA=\"#4\" LINHA_NUMERO=\"4\" TAG=\"#C1\"/>\n"
      "<ROW CODIGO=\"11210000\" DESCRICAO=\"TAXAS\" LINHA=\"#5\" LINHA_NUMERO=\"5\" TAG=\"#C1\"/>\n"
      "<ROW CODIGO=\"11215001\" DESCRICAO=\"TAXAS DE POLICIA\" LINHA=\"#6\" LINHA_NUMERO=\"6\" TAG=\"#C1\"/>\n"
      "<ROW CODIGO=\"71215001\" DESCRICAO=\"TAXAS DE POLICIA INTRA\" LINHA=\"#7\" LINHA_NUMERO=\"7\" TAG=\"#C1\"/>\n"
      "</ROWDATA></DATAPACKET>\n";

// Expense list written as SIOPS_DESPESA_2018.XML: one title row (3300000000, LINHA "N") and three
// "#" lines. The automatic relationship matches categories to these codes by prefix, so 3390309900
// finds 3390300000 and 5590990000 finds nothing.
const QByteArray kListaDespesa = kCabecalhoLista
    + "<ROW CODIGO=\"3300000000\" DESCRICAO=\"OUTRAS DESPESAS CORRENTES\" LINHA=\"N\" LINHA_NUMERO=\"1\"/>\n"
      "<ROW CODIGO=\"3390140000\" DESCRICAO=\"Diarias\" LINHA=\"#2\" LINHA_NUMERO=\"2\" TAG=\"#C2\"/>\n"
      "<ROW CODIGO=\"3390300000\" DESCRICAO=\"Material de Consumo\" LINHA=\"#3\" LINHA_NUMERO=\"3\" TAG=\"#C2\"/>\n"
      "<ROW CODIGO=\"4490520000\" DESCRICAO=\"Equipamentos\" LINHA=\"#4\" LINHA_NUMERO=\"4\" TAG=\"#C2\"/>\n"
      "</ROWDATA></DATAPACKET>\n";

// Saving on a tab of the current exercise ends with this text and nothing else. The tests compare
// the whole dialog list with it, so any other message shown on a save would fail them.
const QString kSalvoAtual = QStringLiteral("Alteração Salva Com Sucesso [Bimestral/Anual - Exercicio Atual]");
// Success text of a save made on a next-exercise tab. It tells which database received the save,
// which is how the tests on both exercises check the save went to the right one.
const QString kSalvoSeguinte = QStringLiteral("Alteração Salva Com Sucesso [Anual - Exercicio Seguinte]");
// Question asked when unsaved changes would be left, on a tab change or on any way of closing. The
// answer is taken from dialogs.Answers. A save made from this question shows no success text of
// its own.
const QString kPendentes = QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
// Shown when F2 picks a row of the list that is not a line (LINHA "N"). After it the data set
// holds no change.
const QString kTitulo = QStringLiteral("A Conta Relacionada Não Pode Ser Título!");
// Shown before the revenue automatic relationship only. The expense case expects kAutoFeito alone.
// "\r" separates the lines of the message box.
const QString kAutoIntro = QStringLiteral(
    "Após o Relacionamento Automático ser feito,\rfavor verificar se o mesmo foi feito corretamente !\r"
    "Utilize a impressão do Relacionamento para uma melhor visualização");
// The closing message of every automatic relationship, revenue or expense.
const QString kAutoFeito = QStringLiteral("Relacionamento Automático Executado com Sucesso!");
// The single message of an import in which no row reached an account: an expense file on the
// revenue page, empty codes, rows without CONTA_SIOPS_2016, or no rows at all.
const QString kNenhuma = QStringLiteral("Nenhuma Conta Encontrada para Relacionamento no Arquivo!");

// Revenue accounts of both exercises: a synthetic account (1112) with two
// accounts below it, one already related, and an account of another group.
const QString kContasReceita = QStringLiteral(
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112', 'IMPOSTOS SOBRE O PATRIMONIO', 'S');"
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112500100', 'IPTU', 'A');"
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112530100', 'ITBI', 'A');"
    "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1113031100', 'IRRF', 'A');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (1, '1112', 'N');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (2, '1112500100', 'N');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (3, '1112530100', 'N', '11125301');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (4, '1113031100', 'N');");

// The value of a NULL column, in the tables of expected values below.
const QString kNulo = QStringLiteral("-");

// Turns a NULL column into kNulo so that NULL and a stored empty string stay apart in the compared
// maps. An empty string is returned as "" and NULL as "-".
QString Valor(const QVariant &v)
{
    return v.isNull() ? kNulo : v.toString();
}

// Shared fixture of the screen tests. From ProgramaTest it uses inst (the installation and its
// databases), programa, inicia, dialogos, dialogs and erros. The helpers open the screen as the
// main window does, read codes back from a database or from a data set, and drive the F2 list
// window.
class RelacionarTest : public ProgramaTest
{
protected:
    // Writes both code lists before each test. ProblemsAroundTheScreenAreNamedForWhatTheyAre calls
    // it again between its cases to put back the revenue list a case replaced with a FIFO, a link
    // or a list of another shape.
    void SetUp() override
    {
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceita);
        inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"), kListaDespesa);
    }

    // The screen as the main window prepares it, shown (not modally).
    std::unique_ptr<TFRelacionar> abre(TTabSheet *TFRelacionar::*pagina)
    {
        // The program is started only once per test. A test that already called inicia() reuses
        // its main window, and the next abre() builds on the same program.
        if (!programa)
            inicia();
        // The main window is the parent, as when it opens the screen. The unique_ptr deletes the
        // screen when the test drops it or resets it.
        auto tela = std::make_unique<TFRelacionar>(programa->frmPrincipalSIOPS2022.get());
        // The three kind tabs are hidden and one page is activated through the member pointer. The
        // user then sees only that kind of account and has no tab to switch to another kind. The
        // menu test checks that the kind control shows no tab at all.
        for (TTabSheet *p : {tela->TabSheetReceita, tela->TabSheetDespesa, tela->TabSheetDeduz})
            p->setTabVisible(false);
        tela->RzPageControlTipo->setActivePage(tela.get()->*pagina);
        // FormShow loads the grids and decides whether the next exercise's tabs show, so it runs
        // before show(). Anything it raises here reaches the test directly.
        // ProblemsAroundTheScreenAreNamedForWhatTheyAre routes it through Application.HandleEvent
        // instead.
        tela->FormShow();
        tela->show();
        return tela;
    }

    // The codes of a table by key, "-" for NULL.
    QMap<QString, QString> codigos(int ano, const QString &sql) const
    {
        // The first selected column is the key and the second is the code. QMap keeps the last
        // value for a repeated key and orders keys as strings, which does not matter because the
        // maps are only compared for equality.
        QMap<QString, QString> m;
        for (const QVariantList &l : inst.select(ano, sql))
            m.insert(l[0].toString(), Valor(l[1]));
        return m;
    }
    QMap<QString, QString> receita(int ano) const
    {
        // FICHA to CONTA_SIOPS_2016 of RECDIS in the given exercise's database. In the
        // two-exercise fixtures the same FICHA numbers name the same accounts in 2024 and 2025.
        return codigos(ano, QStringLiteral("SELECT FICHA, CONTA_SIOPS_2016 FROM RECDIS"));
    }

    // The code of each record of a data set, by its key field.
    static QMap<QString, QString> naTela(TClientDataSet &cds, const QString &chave)
    {
        // The map is keyed by the field `chave`. A repeated key keeps the last record.
        QMap<QString, QString> m;
        // The current record is remembered because tests go on working on it after reading, for
        // example with F2 or a save. AutomaticRelationshipOfEachTab also checks RecNo after a
        // read.
        const int rec = cds.RecNo();
        // Linked controls are disabled for the walk, so the grid does not follow the cursor
        // through every record.
        cds.DisableControls();
        for (cds.First(); !cds.Eof(); cds.Next())
            m.insert(cds.FieldByName(chave)->AsString(), Valor(cds.FieldByName(QStringLiteral("CONTA_SIOPS_2016"))->Value()));
        // The old record is restored only for a positive record number. On a data set that had no
        // current record, the walk ends where it ended.
        if (rec > 0)
            cds.setRecNo(rec);
        cds.EnableControls();
        return m;
    }

    // Presses F2 on the grid; in the list window picks `codigo` and
    // presses OK. Returns the list's title, typed code and status.
    static QStringList escolhe(TDBGrid *grade, const QString &codigo)
    {
        // The values seen in the list window before the pick, in order: its title, the code typed
        // from the account, and the status text. The list stays empty when no modal list window
        // appears.
        QStringList visto;
        // Guards the timer. If F2 opens no modal window, escolhe returns, contexto is destroyed
        // and the queued lambda is dropped, so it never touches the locals it captured by
        // reference.
        QObject contexto;
        // A zero-delay timer runs only when an event loop turns. Here that is the modal loop of
        // the list window that F2 opens, so the lambda finds that window active.
        QTimer::singleShot(0, &contexto, [&] {
            auto *lista = qobject_cast<TFLista *>(QApplication::activeModalWidget());
            if (!lista)
                return;
            // For example, on account 1112 the typed code is "1112" and on 1112500100 it is
            // "111250". The status text names the account, such as "1112 - IMPOSTOS SOBRE O
            // PATRIMONIO".
            visto << lista->pNome->Caption() << lista->edCodigo->text() << lista->lblStatus->text();
            // The typed code is cleared before the pick, so the choice depends only on Locate over
            // the list's data set.
            lista->edCodigo->clear();
            // A code missing from the list makes the window close through Voltar. The test then
            // goes on with nothing chosen, instead of waiting on an open modal window.
            if (lista->cdsDados.Locate(QStringLiteral("CODIGO"), codigo))
                lista->btnOK->click();
            else
                lista->btnVoltar->click();
        });
        // sendEvent delivers F2 synchronously. It returns only after the list window has closed,
        // so `visto` is complete on return.
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(grade, &f2);
        return visto;
    }

    // ASSERT_TRUE in a void helper ends only the helper. The failure is still recorded and names
    // the value sought, and the calling test goes on.
    static void vaiPara(TClientDataSet &cds, const QString &campo, const QString &valor)
    {
        ASSERT_TRUE(cds.Locate(campo, valor)) << valor.toStdString();
    }

    // The user clicking a tab of a page control.
    static void clicaAba(TPageControl *pc, int aba) { pc->TabBar()->setCurrentIndex(aba); }
};

// Adds the next exercise's database and loads the same revenue accounts into both. The two
// exercises then share FICHA numbers and CODRE values, and each has FICHA 3 already related to
// 11125301.
class RelacionarDoisAnosTest : public RelacionarTest
{
protected:
    // Order matters: the code lists come first, the 2025 database must exist before anything is
    // executed on it, and exec without a year writes to the current exercise (2024).
    void SetUp() override
    {
        RelacionarTest::SetUp();
        inst.addNextYearDatabase();
        inst.exec(kContasReceita);
        inst.exec(2025, kContasReceita);
    }
};

} // namespace

// F2 on the synthetic account 1112 gives 11125001 to 1112 and to the uncoded 1112500100 below it.
// It leaves 1112530100, which already has a code, and 1113031100 of another group untouched.
// Nothing is written until Salvar, and then only to 2024.
TEST_F(RelacionarDoisAnosTest, F2OnASyntheticAccountFillsOnlyItsUncodedAccountsBelow)
{
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    TClientDataSet &cds = tela->cdsRECEITA;
    // The status counts the four RECDIS records of the current exercise.
    EXPECT_EQ(tela->StatusPanel->text(), QStringLiteral("4 Registro Encontrados..."));
    vaiPara(cds, QStringLiteral("CODRE"), QStringLiteral("1112"));
    // The list window opens with the revenue title, the account's code typed as "1112" and the
    // account named in its status. The pick is 11125001.
    EXPECT_EQ(escolhe(tela->DBGridR_BIM, QStringLiteral("11125001")),
              (QStringList{QStringLiteral("Lista de Códigos da Receita do SIOPS"), QStringLiteral("1112"),
                           QStringLiteral("1112 - IMPOSTOS SOBRE O PATRIMONIO")}));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("CODRE"))->AsString(), QStringLiteral("1112")) << "back on the related row";
    // Nothing is written before the save.
    EXPECT_EQ(receita(2024).value(QStringLiteral("2")), kNulo);

    // The save writes the whole change log of the visible tab in one go. The map below shows FICHA
    // 1 and 2 filled, FICHA 3 kept and FICHA 4 still NULL.
    tela->btnOK->click();
    const QMap<QString, QString> esperado{{QStringLiteral("1"), QStringLiteral("11125001")},
                                          {QStringLiteral("2"), QStringLiteral("11125001")},
                                          {QStringLiteral("3"), QStringLiteral("11125301")},
                                          {QStringLiteral("4"), kNulo}};
    EXPECT_EQ(receita(2024), esperado);
    EXPECT_EQ(dialogos(), QStringList{kSalvoAtual});
    // A save on the current exercise's tab never reaches the 2025 database.
    EXPECT_EQ(receita(2025).value(QStringLiteral("1")), kNulo) << "the next exercise is another tab";
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Picking 11120000, the list's title row, on 1112500100 shows only kTitulo and leaves no pending
// change. The typed code "111250" is checked from the pick's return.
TEST_F(RelacionarDoisAnosTest, ATitleRowOfTheListChangesNothing)
{
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    vaiPara(tela->cdsRECEITA, QStringLiteral("CODRE"), QStringLiteral("1112500100"));
    const QStringList visto = escolhe(tela->DBGridR_BIM, QStringLiteral("11120000"));
    EXPECT_EQ(visto.value(1), QStringLiteral("111250"));
    EXPECT_EQ(dialogos(), QStringList{kTitulo});
    EXPECT_EQ(tela->cdsRECEITA.ChangeCount(), 0);
}

// Background of the code column: red when the code is empty, absent from the list or a title row,
// otherwise the row colour. Other columns take the row colour from the record number: odd records
// impar, even records par. Selected or focused cells go orange and bold, but the code column keeps
// its check colour and only turns bold.
TEST_F(RelacionarDoisAnosTest, GridColoursFollowTheCodeList)
{
    // Puts a code outside the list on FICHA 4 and the title row's code on FICHA 1, so the four
    // rows cover title, empty, listed and unknown codes.
    inst.exec(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = '99999999' WHERE FICHA = 4;"
                             "UPDATE RECDIS SET CONTA_SIOPS_2016 = '11120000' WHERE FICHA = 1;"));
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    TDBGrid *g = tela->DBGridR_BIM;
    // Four rows mean the grid shows the four RECDIS records and nothing else. Row indexes 0 to 3
    // are record numbers 1 to 4.
    ASSERT_EQ(g->RowCount(), 4);
    const QColor impar(0xDF, 0xDF, 0xCE), par(0xF9, 0xF9, 0xF7), vermelho(0xFF, 0x80, 0x80),
        laranja(0xFF, 0xB1, 0x64);
    // One drawn cell per case: row index, column, grid state, and the background, boldness and
    // reason expected. Row 2 is the third record, so an odd record; row 3 is the fourth, so an
    // even one.
    struct Caso
    {
        int linha, coluna;
        TGridDrawState estado;
        QColor fundo;
        bool negrito;
        const char *porque;
    };
    // Rows in CODRE order: 1112 (title code), 1112500100 (none),
    // 1112530100 (a line), 1113031100 (not in the list).
    const Caso casos[] = {
        {0, 0, 0, vermelho, false, "a title row of the list is no line"},
        {1, 0, 0, vermelho, false, "empty code"},
        {2, 0, 0, impar, false, "a line of the list, odd record"},
        {3, 0, 0, vermelho, false, "code absent from the list"},
        {2, 1, 0, impar, false, "other columns by record number"},
        {3, 2, 0, par, false, "even record"},
        {2, 1, gdSelected, laranja, true, "selected row"},
        {2, 0, gdSelected | gdFocused, impar, true, "the code column keeps its check when selected"},
        {1, 0, gdSelected, vermelho, true, "and its red"},
        {3, 3, gdFocused, laranja, true, "focused cell"},
    };
    // OnDrawCell is called directly with a row handle, so the colours are checked without
    // painting. The foreground is black in every case.
    for (const Caso &c : casos) {
        TGridCellStyle estilo;
        g->OnDrawCell(g->Row(c.linha), c.coluna, c.estado, estilo);
        EXPECT_EQ(estilo.Background, c.fundo) << c.porque;
        EXPECT_EQ(estilo.Foreground, QColor(Qt::black)) << c.porque;
        EXPECT_EQ(estilo.Bold, c.negrito) << c.porque;
    }
}

// The deduction grid is checked against SIOPS_RECEITA_2016.XML, a list with a CHAVE column and no
// DESCRICAO. Its only code, 49171511, is on a "#" line there and absent from the 2021 revenue
// list. The odd-row colour and the absence of any dialog show which list was used.
TEST_F(RelacionarTest, TheDeductionGridIsCheckedAgainstItsOwnList)
{
    inst.addNextYearDatabase();
    inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2016.XML"),
                         "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>\n"
                         "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>\n"
                         "<FIELD attrname=\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"/>\n"
                         "<FIELD attrname=\"TAG\" fieldtype=\"string\" WIDTH=\"3\"/>\n"
                         "<FIELD attrname=\"CHAVE\" fieldtype=\"string\" WIDTH=\"30\"/>\n"
                         "</FIELDS><PARAMS/></METADATA><ROWDATA>\n"
                         "<ROW CODIGO=\"49171511\" LINHA=\"#1\" TAG=\"#C1\" CHAVE=\"#1\"/>\n"
                         "</ROWDATA></DATAPACKET>\n");
    // The deduction and its account exist only in the next exercise's database. The current
    // exercise has no deduction rows at all.
    for (const QString &sql : {QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1711511100', 'FPM');"
                                              "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9510171151', 'DEDUCAO FPM');"
                                              "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (5, '1711511100', 'N');"
                                              "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, CONTA_SIOPS) "
                                              "VALUES (5, '1711511100', '9510171151', '49171511');")}) {
        inst.exec(2025, sql);
    }
    auto tela = abre(&TFRelacionar::TabSheetDeduz);
    // The deductions page has no current-exercise tab: it opens on the next exercise's tab.
    EXPECT_FALSE(tela->TabSheetA_BIM->TabVisible());
    EXPECT_EQ(tela->RzPageControlA->ActivePage(), tela->TabSheetA_ANU);
    TDBGrid *g = tela->DBGridDEDUZ_ANU;
    ASSERT_EQ(g->RowCount(), 1);
    TGridCellStyle estilo;
    g->OnDrawCell(g->Row(0), 0, 0, estilo);
    // The first record is odd, and a listed "#" code keeps the row colour instead of red.
    EXPECT_EQ(estilo.Background, QColor(0xDF, 0xDF, 0xCE));
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
}

// The texts the grid shows for its first column, row by row.
QStringList CodigosMostrados(TDBGrid *grade)
{
    // Reads the model's DisplayRole, the text the user sees, which may be masked, and not the
    // stored field value.
    QStringList codigos;
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        codigos << grade->model()->data(grade->model()->index(i, 0), Qt::DisplayRole).toString();
    return codigos;
}

// The grids show codes masked and NULL as an empty cell: 11125301 shows as 1112.53.0.1, the
// expense code 3190040000 as 3.1.90.04.00.00 and the deduction code 49171511 as 4917.15.1.1. The
// saved and stored values stay unmasked.
TEST_F(RelacionarDoisAnosTest, GridsShowTheCodesAsUsersWriteThemAndSaveThemAsStored)
{
    // FICHA 4 gets a listed code. The two health categories are reached through DESDIS with FUNCAO
    // 10, one of them coded and one not.
    inst.exec(QStringLiteral(
        "UPDATE RECDIS SET CONTA_SIOPS_2016 = '11130311' WHERE FICHA = 4;"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "VALUES ('3190040000', 'CONTRATACAO POR TEMPO DETERMINADO', '3', '1', '90', '04', '0000', '3190040000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('3390140000', 'DIARIAS', '3', '3', '90', '14', '0000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (101, 'N', '10', '3190040000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (102, 'N', '10', '3390140000');"));
    // A deduction only in the next exercise, the deductions page's only tab.
    inst.exec(2025, QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1711511100', 'FPM');"
                                   "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9510171151', 'DEDUCAO FPM');"
                                   "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (5, '1711511100', 'N');"
                                   "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, CONTA_SIOPS) "
                                   "VALUES (5, '1711511100', '9510171151', '49171511');"));

    // Revenue rows in CODRE order: 1112, 1112500100, 1112530100, 1113031100.
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    // Row order is CODRE order: 1112 and 1112500100 have no code, 1112530100 and 1113031100 show
    // masked.
    EXPECT_EQ(CodigosMostrados(tela->DBGridR_BIM),
              (QStringList{"", "", "1112.53.0.1", "1113.03.1.1"}));
    EXPECT_EQ(tela->DBGridR_BIM->CellText(3, 0), QStringLiteral("1113.03.1.1"));
    // The program itself reads the stored code.
    EXPECT_EQ(tela->DBGridR_BIM->Row(3).Value(QStringLiteral("CONTA_SIOPS_2016")), QStringLiteral("11130311"));

    // A code chosen with F2 shows masked and is written as the list holds it.
    vaiPara(tela->cdsRECEITA, QStringLiteral("FICHA"), QStringLiteral("2"));
    // F2 on FICHA 2 picks 11125001. The grid shows it masked at once, before any save.
    escolhe(tela->DBGridR_BIM, QStringLiteral("11125001"));
    EXPECT_EQ(CodigosMostrados(tela->DBGridR_BIM),
              (QStringList{"", "1112.50.0.1", "1112.53.0.1", "1113.03.1.1"}));
    // The saved value is the list's code, 11125001, not the masked text. FICHA 4's code, which was
    // not changed, is read back unchanged.
    tela->btnOK->click();
    EXPECT_EQ(receita(2024).value(QStringLiteral("2")), QStringLiteral("11125001"));
    EXPECT_EQ(receita(2024).value(QStringLiteral("4")), QStringLiteral("11130311"));
    // Reopened from the database, the tab shows the same.
    clicaAba(tela->RzPageControlR, 1);
    clicaAba(tela->RzPageControlR, 0);
    EXPECT_EQ(CodigosMostrados(tela->DBGridR_BIM),
              (QStringList{"", "1112.50.0.1", "1112.53.0.1", "1113.03.1.1"}));
    // The revenue screen is destroyed before the expense screen opens.
    tela.reset();

    tela = abre(&TFRelacionar::TabSheetDespesa);
    // Only the two categories used by DESDIS appear: the coded one masked, the uncoded one empty.
    EXPECT_EQ(CodigosMostrados(tela->DBGridD_BIM), (QStringList{"3.1.90.04.00.00", ""}));
    tela.reset();

    // Deductions carry revenue codes.
    tela = abre(&TFRelacionar::TabSheetDeduz);
    EXPECT_EQ(CodigosMostrados(tela->DBGridDEDUZ_ANU), (QStringList{"4917.15.1.1"}));
}

// The next exercise's tabs on revenue, expense and deductions show only when the 2025 database
// exists, with a caption naming 2025. Without it the revenue page control has a single tab
// captioned with 2024.
TEST_F(RelacionarTest, NextExerciseTabsShowOnlyWithItsDatabase)
{
    inst.exec(kContasReceita);
    {
        // The inner scope destroys the first screen before the next exercise's database is added,
        // so the second screen is built with the database present.
        auto tela = abre(&TFRelacionar::TabSheetReceita);
        EXPECT_EQ(tela->TabSheetR_BIM->Caption(), QStringLiteral("Bimestral - Exercicio Atual - 2024"));
        for (TTabSheet *aba : {tela->TabSheetR_ANU, tela->TabSheetD_ANU, tela->TabSheetA_ANU})
            EXPECT_FALSE(aba->TabVisible()) << aba->objectName().toStdString();
        // The hidden tabs leave exactly one tab on the revenue page control.
        EXPECT_EQ(tela->RzPageControlR->TabBar()->count(), 1);
    }
    inst.addNextYearDatabase();
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    for (TTabSheet *aba : {tela->TabSheetR_ANU, tela->TabSheetD_ANU, tela->TabSheetA_ANU}) {
        EXPECT_TRUE(aba->TabVisible()) << aba->objectName().toStdString();
        EXPECT_EQ(aba->Caption(), QStringLiteral("Bimestral - Exercicio Seguinte (Valores Orçados) - 2025"));
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// What is wrong beside the screen is named for what it is: a code list of
// another shape by its file, a next exercise's database that is there but
// does not open with its reason (its tabs stay hidden).
TEST_F(RelacionarTest, ProblemsAroundTheScreenAreNamedForWhatTheyAre)
{
    // Each case prepares one problem and expects a single message. With `fim` empty the message
    // must equal `inicio`. Otherwise it must begin with `inicio`, end with `fim`, and hold a
    // reason between them.
    struct Caso
    {
        const char *nome;
        std::function<void()> prepara;
        QString inicio, fim;  // of the one message
    };
    // The 2025 database path is taken before any case, so the cases can create, damage and remove
    // the file there.
    const QString base2025 = inst.databasePath(2025);
    const QString listaReceita = inst.tabdefDir() + QStringLiteral("SIOPS_RECEITA_2021.XML");
    // Lives outside the case lambdas so the FIFO outlasts its preparation and can be checked after
    // the screen has tried it.
    std::unique_ptr<fixtures::Fifo> fifo;
    const Caso casos[] = {
        {"code list that is a FIFO",
         [&] {
             // The written list must go before a FIFO can be made at the same path.
             ASSERT_TRUE(QFile::remove(listaReceita));
             fifo = std::make_unique<fixtures::Fifo>(listaReceita);
             ASSERT_TRUE(fifo->created());
         },
         QStringLiteral("O seguinte erro ocorreu: Não foi possível ler o arquivo \"") + listaReceita
             + QStringLiteral("\": não é um arquivo comum"),
         QString()},
        {"code list that is a link to a device without end",
         [&] {
             // A link to /dev/zero would never reach an end if read. The expected message is the
             // same as for the FIFO, with the file named.
             ASSERT_TRUE(QFile::remove(listaReceita));
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), listaReceita));
         },
         QStringLiteral("O seguinte erro ocorreu: Não foi possível ler o arquivo \"") + listaReceita
             + QStringLiteral("\": não é um arquivo comum"),
         QString()},
        {"code list without CODIGO",
         [this] {
             // A list whose code column is COD and not CODIGO. The message names the file and the
             // missing field.
             inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"),
                                  "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA>"
                                  "<FIELDS><FIELD attrname=\"COD\" fieldtype=\"string\" WIDTH=\"30\"/>"
                                  "<FIELD attrname=\"LINHA\" fieldtype=\"string\" WIDTH=\"5\"/></FIELDS><PARAMS/>"
                                  "</METADATA><ROWDATA><ROW COD=\"11125001\" LINHA=\"#2\"/></ROWDATA></DATAPACKET>\n");
         },
         QStringLiteral("O seguinte erro ocorreu...\rErro:O arquivo SIOPS_RECEITA_2021.XML não tem o campo CODIGO "
                        "(lista de códigos SIOPS em formato diferente)"),
         QString()},
        {"damaged next exercise's database",
         [&] {
             // The folder of the 2025 database may not exist in RelacionarTest, so it is created
             // first. The file then holds bytes that are no database.
             ASSERT_TRUE(QDir().mkpath(QFileInfo(base2025).absolutePath()));
             QFile f(base2025);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, '\x5a'));
         },
         QStringLiteral("A base de dados de 2025 (") + base2025 + QStringLiteral(") existe, mas não pôde ser aberta:\r"),
         QStringLiteral("\rAs abas do exercício seguinte não serão mostradas.")},
        {"next exercise's database cut short",
         [&] {
             // A real next-exercise database is created and then released by the fixture before it
             // is cut to half its size. The expected reason names the file as damaged or
             // incomplete.
             inst.addNextYearDatabase();
             inst.releaseDatabases();
             QFile f(base2025);
             ASSERT_TRUE(f.resize(f.size() / 2));
         },
         QStringLiteral("A base de dados de 2025 (") + base2025
             + QStringLiteral(") existe, mas não pôde ser aberta:\rO arquivo do banco de dados ") + base2025
             + QStringLiteral(" está danificado ou incompleto. Restaure uma cópia de segurança ou procure o suporte.\r"),
         QStringLiteral("\rAs abas do exercício seguinte não serão mostradas.")},
    };
    // The program starts once for all cases. Each case builds a new screen on the same main
    // window.
    inicia();
    for (const Caso &c : casos) {
        // Writes both code lists again, undoing what the previous case did to the revenue list.
        RelacionarTest::SetUp();
        c.prepara();
        // Messages of the previous case and of the preparation are dropped, so the single message
        // belongs to FormShow.
        dialogs.clear();
        // As the main window shows it: what FormShow raises reaches the
        // program's handler.
        TFRelacionar *tela = new TFRelacionar(programa->frmPrincipalSIOPS2022.get());
        // dono deletes the screen at the end of each iteration, including when an ASSERT ends the
        // test early.
        const std::unique_ptr<TFRelacionar> dono(tela);
        for (TTabSheet *p : {tela->TabSheetReceita, tela->TabSheetDespesa, tela->TabSheetDeduz})
            p->setTabVisible(false);
        tela->RzPageControlTipo->setActivePage(tela->TabSheetReceita);
        Application.HandleEvent(tela, [tela] { tela->FormShow(); });
        // Exactly one message per case: the problem is reported once and nothing else is shown.
        ASSERT_EQ(dialogos().size(), 1) << c.nome << dialogos().join(QLatin1Char('|')).toStdString();
        const QString texto = dialogos()[0];
        if (c.fim.isEmpty()) {
            EXPECT_EQ(texto, c.inicio) << c.nome;
        } else {
            EXPECT_TRUE(texto.startsWith(c.inicio)) << c.nome << texto.toStdString();
            EXPECT_TRUE(texto.endsWith(c.fim)) << c.nome << texto.toStdString();
            EXPECT_GT(texto.size(), c.inicio.size() + c.fim.size()) << c.nome << "the reason";
        }
        // In every case the next exercise's tabs stay hidden: there is no 2025 database, or it did
        // not open.
        EXPECT_FALSE(tela->TabSheetR_ANU->TabVisible()) << c.nome;
        // The next case must start without a 2025 database. The last case creates its own through
        // addNextYearDatabase.
        QFile::remove(base2025);
        if (fifo) {
            // The refusal of the FIFO came without waiting on it, as the import test below also
            // requires.
            EXPECT_FALSE(fifo->waited()) << c.nome;
        }
        // Drops the FIFO fixture before the next case. The following check removes whatever
        // non-regular file is left at the list's path.
        fifo.reset();
        // The next case's list is written anew: a FIFO would take it and wait.
        if (!QFileInfo(listaReceita).isFile())
            QFile::remove(listaReceita);
    }
}

// Leaving a tab with unsaved changes asks kPendentes. Yes saves and No keeps the changes on the
// tab that was left. The tab changes either way, and returning asks again while changes remain.
// Back on the first tab the records are reloaded from the database.
TEST_F(RelacionarDoisAnosTest, ATabChangeAsksAboutUnsavedChanges)
{
    struct Caso
    {
        int resposta;          // leaving the current tab
        QString gravado;       // ficha 4 of 2024 then
        int respostaVolta;     // coming back, when asked again
        QString gravadoFinal;  // ficha 4 of 2024 in the end
    };
    // "No" keeps the changes on the tab left; coming back asks again, and
    // Yes then saves them although another tab is the one shown.
    const Caso casos[] = {
        {mrYes, QStringLiteral("11130311"), 0, QStringLiteral("11130311")},
        {mrNo, kNulo, mrNo, kNulo},
        {mrNo, kNulo, mrYes, QStringLiteral("11130311")},
    };
    for (const Caso &c : casos) {
        // Each case starts with FICHA 4 uncoded in 2024, since an earlier case may have saved its
        // code.
        inst.exec(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL WHERE FICHA = 4;"));
        dialogs.clear();
        auto tela = abre(&TFRelacionar::TabSheetReceita);
        // One pending change on FICHA 4 of the current exercise, then the click on the next
        // exercise's tab.
        vaiPara(tela->cdsRECEITA, QStringLiteral("CODRE"), QStringLiteral("1113031100"));
        escolhe(tela->DBGridR_BIM, QStringLiteral("11130311"));
        // One queued answer for the one question expected.
        dialogs.Answers = {c.resposta};
        clicaAba(tela->RzPageControlR, 1);
        // The question only; a save made from it shows no success message.
        EXPECT_EQ(dialogos(), QStringList{kPendentes}) << c.resposta;
        // The tab changes whatever the answer.
        EXPECT_EQ(tela->RzPageControlR->ActivePage(), tela->TabSheetR_ANU);
        // The next exercise's tab also shows four records, as the fixture loaded the same accounts
        // into 2025.
        EXPECT_EQ(tela->StatusPanel->text(), QStringLiteral("4 Registro Encontrados..."));
        EXPECT_EQ(receita(2024).value(QStringLiteral("4")), c.gravado) << c.resposta;

        dialogs.clear();
        // With 0 nothing is queued and no question is expected: after Yes there is nothing left
        // unsaved.
        dialogs.Answers = {c.respostaVolta};
        clicaAba(tela->RzPageControlR, 0);
        EXPECT_EQ(dialogos(), c.respostaVolta ? QStringList{kPendentes} : QStringList()) << c.resposta;
        // After No then Yes the change kept from the first tab is saved on the way back, although
        // the next exercise's tab was the one shown.
        EXPECT_EQ(receita(2024).value(QStringLiteral("4")), c.gravadoFinal) << c.resposta;
        // Back on the first tab, the records come again from the database.
        EXPECT_EQ(naTela(tela->cdsRECEITA, QStringLiteral("CODRE")).value(QStringLiteral("1113031100")),
                  c.gravadoFinal);
        // The reload leaves no pending change, even after two answers of No: the unsaved change is
        // dropped, and FICHA 4 shows what the database holds.
        EXPECT_EQ(tela->cdsRECEITA.ChangeCount(), 0);
    }
}

// Salvar on the Fechar button, Escape and the window's close each ask kPendentes. With Yes queued,
// each saves FICHA 4 and hides the screen.
TEST_F(RelacionarDoisAnosTest, ClosingAsksAboutUnsavedChangesWhicheverWay)
{
    struct Caso
    {
        const char *como;
        std::function<void(TFRelacionar *)> fecha;
    };
    const Caso casos[] = {
        {"Fechar", [](TFRelacionar *t) { t->btncancelar->click(); }},
        {"Esc", [](TFRelacionar *t) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(t, &esc);
         }},
        {"close box", [](TFRelacionar *t) { t->close(); }},
    };
    for (const Caso &c : casos) {
        // Each way of closing starts from an uncoded FICHA 4 and a new screen, so a save by an
        // earlier case does not hide a missing one.
        inst.exec(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL WHERE FICHA = 4;"));
        dialogs.clear();
        auto tela = abre(&TFRelacionar::TabSheetReceita);
        vaiPara(tela->cdsRECEITA, QStringLiteral("CODRE"), QStringLiteral("1113031100"));
        escolhe(tela->DBGridR_BIM, QStringLiteral("11130311"));
        dialogs.Answers = {mrYes};
        c.fecha(tela.get());
        EXPECT_EQ(dialogos(), QStringList{kPendentes}) << c.como;
        EXPECT_FALSE(tela->isVisible()) << c.como;
        EXPECT_EQ(receita(2024).value(QStringLiteral("4")), QStringLiteral("11130311")) << c.como;
    }
}

// A Firebird trigger refuses any update of FICHA 4. The save changes FICHA 2 as well, and FICHA
// 2's update alone would pass, so an unchanged table proves the save is all or nothing on each
// database. The failure leaves no transaction open and keeps both changes for another try.
TEST_F(RelacionarDoisAnosTest, ARefusedRowLeavesEitherDatabaseAsItWas)
{
    for (int ano : {2024, 2025}) {
        // The same exception and BEFORE UPDATE trigger are created in both databases, so each
        // exercise's tab meets the refusal on its own database.
        inst.exec(ano, QStringLiteral("CREATE EXCEPTION TESTE_RECUSA 'Conta recusada pelo teste';"
                                      "SET TERM ^ ;"
                                      "CREATE TRIGGER TESTE_RECUSA_BU FOR RECDIS ACTIVE BEFORE UPDATE POSITION 9 AS "
                                      "BEGIN IF (NEW.FICHA = 4) THEN EXCEPTION TESTE_RECUSA; END^"
                                      "SET TERM ; ^"));
    }
    // Tab 0 saves to 2024 and tab 1 to 2025. The table is read before the screen opens so the
    // comparison covers both changes.
    for (int aba : {0, 1}) {
        const int ano = 2024 + aba;
        dialogs.clear();
        const QMap<QString, QString> antes = receita(ano);
        auto tela = abre(&TFRelacionar::TabSheetReceita);
        if (aba == 1)
            clicaAba(tela->RzPageControlR, 1);
        // DadosVisiveis and GradeVisivel follow the visible tab, so the same steps drive either
        // exercise.
        TClientDataSet *cds = tela->DadosVisiveis();
        TDBGrid *grade = tela->GradeVisivel();
        // The first change goes to an account the trigger accepts, the second to the refused FICHA
        // 4.
        vaiPara(*cds, QStringLiteral("CODRE"), QStringLiteral("1112500100"));
        escolhe(grade, QStringLiteral("11125001"));
        vaiPara(*cds, QStringLiteral("CODRE"), QStringLiteral("1113031100"));
        escolhe(grade, QStringLiteral("11130311"));
        tela->btnOK->click();
        EXPECT_EQ(receita(ano), antes) << ano;
        ASSERT_EQ(dialogos().size(), 1) << ano;
        // The message says nothing was saved and carries the trigger's exception text.
        EXPECT_TRUE(dialogos()[0].startsWith(QStringLiteral("Não foi possível gravar as alterações; nada foi gravado.")))
            << dialogos()[0].toStdString();
        EXPECT_TRUE(dialogos()[0].contains(QStringLiteral("Conta recusada pelo teste"))) << dialogos()[0].toStdString();
        EXPECT_EQ(cds->ChangeCount(), 2) << "both changes wait for another save";
        // Neither connection is left inside a transaction after the rollback.
        EXPECT_FALSE(dm->Conexao.InTransaction());
        EXPECT_FALSE(dm->ConexaoSeg.InTransaction());
        // Closing with Yes tries again; the failure keeps the window and
        // its changes. Then the user leaves without saving.
        dialogs.clear();
        dialogs.Answers = {mrYes};
        // Closing with Yes retries the save. The failure shows the question and the error, keeps
        // the window open and keeps both changes.
        tela->btncancelar->click();
        EXPECT_TRUE(tela->isVisible()) << ano;
        EXPECT_EQ(dialogos().size(), 2) << dialogos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(cds->ChangeCount(), 2);
        // Closing again with No leaves without saving. Each table is still as it was before the
        // screen opened.
        dialogs.Answers = {mrNo};
        tela->btncancelar->click();
        EXPECT_FALSE(tela->isVisible()) << ano;
        EXPECT_EQ(receita(ano), antes) << ano;
    }
}

// A save waiting on another session's lock of an account, on either
// exercise's database: the screen answers meanwhile with its tabs and
// grids still; Escape asks, and Yes abandons the save within seconds,
// nothing written and the change kept; once the other session has
// committed, the save goes through.
TEST_F(RelacionarDoisAnosTest, ASaveWaitingOnAnotherSessionsLockIsAbandonedWithEscape)
{
    // On each exercise's tab, another session holds FICHA 4 through an uncommitted update. The
    // save then waits on that row lock.
    for (int aba : {0, 1}) {
        const int ano = 2024 + aba;
        auto tela = abre(&TFRelacionar::TabSheetReceita);
        if (aba == 1)
            clicaAba(tela->RzPageControlR, 1);
        TClientDataSet *cds = tela->DadosVisiveis();
        vaiPara(*cds, QStringLiteral("CODRE"), QStringLiteral("1113031100"));
        escolhe(tela->GradeVisivel(), QStringLiteral("11130311"));
        // Read before the lock is taken, from a connection that does not wait on it.
        const QMap<QString, QString> antes = receita(ano);
        // Another connection to the same exercise updates FICHA 4 and holds the lock until
        // outra.commit().
        fixtures::RowLock outra(inst.connect(ano), QStringLiteral("UPDATE RECDIS SET EXTRA = 'N' WHERE FICHA = 4"));

        dialogs.clear();
        // Set from inside the wait: true only when the kind control and Salvar are disabled and
        // Fechar still works.
        bool parada = false;
        // Clicks Salvar and, while the save is held, runs the middle lambda, which answers Yes to
        // the abandon question through Escape. The returned number must be at least 0 and below
        // 5000.
        const qint64 ate = DuranteAGravacao(
            outra,
            [&] {
                parada = !tela->RzPageControlTipo->isEnabled() && !tela->btnOK->isEnabled()
                         && tela->btncancelar->isEnabled();
                // The answer must be queued before Escape, which asks at once.
                dialogs.Answers = {mrYes};
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(tela.get(), &esc);
            },
            [&] { tela->btnOK->click(); });
        EXPECT_TRUE(parada) << ano;
        EXPECT_GE(ate, 0) << ano;
        EXPECT_LT(ate, 5000) << ano;
        // Exactly two messages: the abandon question and the notice that the save was abandoned.
        EXPECT_EQ(dialogos(), (QStringList{kPerguntaAbandono, kGravacaoAbandonada})) << ano;
        EXPECT_TRUE(tela->isVisible()) << ano;
        EXPECT_EQ(receita(ano), antes) << ano;
        // The abandoned save keeps its one change and re-enables the controls for another try.
        EXPECT_EQ(cds->ChangeCount(), 1) << ano;
        EXPECT_TRUE(tela->RzPageControlTipo->isEnabled()) << ano;
        EXPECT_FALSE(dm->Conexao.InTransaction());
        EXPECT_FALSE(dm->ConexaoSeg.InTransaction());

        // Once the other session commits, the same save goes through and shows the message of its
        // exercise.
        outra.commit();
        dialogs.clear();
        tela->btnOK->click();
        EXPECT_EQ(dialogos(), QStringList{aba == 0 ? kSalvoAtual : kSalvoSeguinte}) << ano;
        EXPECT_EQ(receita(ano).value(QStringLiteral("4")), QStringLiteral("11130311")) << ano;
        // Closes the screen before the next tab's round builds a new one.
        tela->btncancelar->click();
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// The automatic relationship fills only the visible tab's data set and writes nothing. In the
// current exercise revenue is matched by prefix to "#" codes of the list. In the next exercise it
// goes through the reference database's correlation. Expense categories are matched by prefix too.
// The expected values note each rule.
TEST_F(RelacionarTest, AutomaticRelationshipOfEachTab)
{
    inst.addNextYearDatabase();
    // Current exercise: CODRE, TIPO, code before.
    inst.exec(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112', 'SINTETICA', 'S');"
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1112500100', 'IPTU', 'A');"
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('11125301', 'ITBI', 'A');"
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1113031100', 'IRRF', 'A');"
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('1121990100', 'TAXA NOVA', 'A');"
        "INSERT INTO RECTAB (CODRE, NOMRE, TIPO) VALUES ('7112500100', 'IPTU INTRA', 'A');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (1, '1112', 'N');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (2, '1112500100', 'N');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (3, '11125301', 'N', '11120000');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (4, '1113031100', 'N', '11125001');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (5, '1121990100', 'N');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (6, '7112500100', 'N');"));
    // Next exercise, with the correlation of the reference database.
    inst.exec(2025, QStringLiteral(
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1121500100', 'TAXA DE POLICIA');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('7121500100', 'TAXA DE POLICIA INTRA');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112530100', 'ITBI');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2411510100', 'CONVENIO');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (1, '1121500100', 'N');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (2, '7121500100', 'N');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (3, '1112500100', 'N');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (4, '1112530100', 'N', '11130311');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (5, '2411510100', 'N');"));
    // Two correlations for 1112500100: the first in order, 11125301, is expected to be taken. Only
    // the ES rows lead to codes: the SP row leaves 2411510100 uncoded.
    inst.execReference(QStringLiteral(
        "INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) VALUES ('1121500100', '11215001', 'ES');"
        "INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) VALUES ('1112500100', '11125301', 'ES');"
        "INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) VALUES ('1112500100', '11125001', 'ES');"
        "INSERT INTO CORRELACAO_RECEITA (CODRE_ATUAL, CODRE_ANT, UF) VALUES ('2411510100', '11130311', 'SP');"));
    // Health expense categories.
    inst.exec(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('3390140000', 'DIARIAS', '3', '3', '90', '14', '0000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('3390309900', 'MATERIAL DIVERSO', '3', '3', '90', '30', '9900');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('5590990000', 'SEM PAR', '5', '5', '90', '99', '0000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('55', 'CURTA SEM PAR', '5', '5', '99', '99', '9999');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "VALUES ('4490520000', 'EQUIPAMENTOS', '4', '4', '90', '52', '0000', '4490510000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('3390360000', 'FORA DA SAUDE', '3', '3', '90', '36', '0000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (101, 'N', '10', '3390140000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (102, 'N', '10', '3390309900');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (103, 'N', '10', '5590990000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (104, 'N', '10', '55');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (105, 'N', '10', '4490520000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (106, 'N', '04', '3390360000');"));

    // One automatic run per case: the page, the tab (0 current, 1 next), the key field, the
    // messages and the codes expected on the visible data set.
    struct Caso
    {
        TTabSheet *TFRelacionar::*pagina;
        int aba;
        QString chave;
        QStringList mensagens;
        QMap<QString, QString> esperado;
    };
    const QList<Caso> casos{
        {&TFRelacionar::TabSheetReceita, 0, QStringLiteral("CODRE"), {kAutoIntro, kAutoFeito},
         {
             {QStringLiteral("1112"), kNulo},                          // synthetic account
             {QStringLiteral("1112500100"), QStringLiteral("11125001")},  // longest prefix
             {QStringLiteral("11125301"), QStringLiteral("11125301")},  // a code ending in 0000 is replaced
             {QStringLiteral("1113031100"), QStringLiteral("11125001")},  // a code of its own stays
             {QStringLiteral("1121990100"), kNulo},                    // every match only totals others
             {QStringLiteral("7112500100"), QStringLiteral("11125001")},  // 7 read as 1
         }},
        {&TFRelacionar::TabSheetReceita, 1, QStringLiteral("CODRE"), {kAutoIntro, kAutoFeito},
         {
             {QStringLiteral("1121500100"), QStringLiteral("11215001")},
             {QStringLiteral("7121500100"), QStringLiteral("71215001")},  // intra-budget
             {QStringLiteral("1112500100"), QStringLiteral("11125001")},  // two correlations: the first in order
             {QStringLiteral("1112530100"), QStringLiteral("11130311")},  // related already
             {QStringLiteral("2411510100"), kNulo},                    // a correlation of another state only
         }},
        {&TFRelacionar::TabSheetDespesa, 0, QStringLiteral("CATEC"), {kAutoFeito},
         {
             {QStringLiteral("3390140000"), QStringLiteral("3390140000")},
             {QStringLiteral("3390309900"), QStringLiteral("3390300000")},  // shorter prefix
             {QStringLiteral("5590990000"), kNulo},                      // no match
             {QStringLiteral("55"), kNulo},                              // nothing left to match
             {QStringLiteral("4490520000"), QStringLiteral("4490510000")},  // related already
         }},
    };
    // Each case opens its own screen and closes it answering No, so the codes filled by one case
    // never reach a database or the next case.
    for (const Caso &c : casos) {
        dialogs.clear();
        auto tela = abre(c.pagina);
        if (c.aba == 1)
            clicaAba(tela->RzPageControlR, 1);
        tela->BitRelacionar->click();
        EXPECT_EQ(dialogos(), c.mensagens) << c.chave.toStdString() << c.aba;
        EXPECT_EQ(naTela(*tela->DadosVisiveis(), c.chave), c.esperado) << c.chave.toStdString() << c.aba;
        // After the run the cursor is back on the first record.
        EXPECT_EQ(tela->DadosVisiveis()->RecNo(), 1);
        dialogs.Answers = {mrNo};
        tela->btncancelar->click();
    }
    // Nothing reached a database.
    EXPECT_EQ(receita(2024).value(QStringLiteral("2")), kNulo);
    EXPECT_EQ(receita(2025).value(QStringLiteral("1")), kNulo);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Relates FICHA 2 and 4 in 2024 only, so 2024 has three related accounts and 1112 none. Every file
// dialog is answered through the lambda: each request is recorded and `resposta` is returned, an
// empty string standing for a cancelled dialog.
class RelacionarArquivoTest : public RelacionarDoisAnosTest
{
protected:
    void SetUp() override
    {
        RelacionarDoisAnosTest::SetUp();
        inst.exec(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = '11125001' WHERE FICHA = 2;"
                                 "UPDATE RECDIS SET CONTA_SIOPS_2016 = '11130311' WHERE FICHA = 4;"));
        // The previous answerer is kept so TearDown can put it back for tests that run after this
        // fixture.
        anterior = SetFileDialogAnswer([this](const TFileDialogRequest &r) {
            pedidos << r;
            return resposta;
        });
    }
    void TearDown() override { SetFileDialogAnswer(anterior); }

    // The folder the dialogs point into, removed with the fixture.
    QTemporaryDir pasta;
    QString resposta;
    QList<TFileDialogRequest> pedidos;
    TFileDialogAnswer anterior;
};

// Export writes one row per related account, its code and then CODRE as CODIGO, in CODRE order.
// The uncoded 1112 is left out. A name without an extension gets ".xml" appended; a name ending in
// ".XML" keeps its own.
TEST_F(RelacionarArquivoTest, TheExportWritesThePacketOfTheRelatedAccounts)
{
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    resposta = pasta.filePath(QStringLiteral("receita"));
    // The export asks one Save dialog with its title and filter and reports success once.
    tela->BntExportar->click();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].Kind, TFileDialogKind::Save);
    EXPECT_EQ(pedidos[0].Title, QStringLiteral("Exportar Arquivos de Relacionamento"));
    EXPECT_EQ(pedidos[0].Filter, QStringLiteral("Arquivos de Exportação|*.xml"));
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("Exportado Com Sucesso!")});
    // "receita" was answered, so the file is "receita.xml".
    QFile f(resposta + QStringLiteral(".xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                         "<FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
                         "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/>"
                         "</FIELDS><PARAMS/></METADATA><ROWDATA>"
                         "<ROW CONTA_SIOPS_2016=\"11125001\" CODIGO=\"1112500100\"/>"
                         "<ROW CONTA_SIOPS_2016=\"11125301\" CODIGO=\"1112530100\"/>"
                         "<ROW CONTA_SIOPS_2016=\"11130311\" CODIGO=\"1113031100\"/>"
                         "</ROWDATA></DATAPACKET>"));
    // A name that already ends in .xml (any case) keeps it.
    resposta = pasta.filePath(QStringLiteral("Outro.XML"));
    tela->BntExportar->click();
    EXPECT_TRUE(QFile::exists(resposta));
    EXPECT_FALSE(QFile::exists(resposta + QStringLiteral(".xml")));
}

// An export that fails keeps the earlier file's contents and leaves no other file in the folder.
// Each failure names the file and the reason: a full disk with its folder, or the system's file
// size limit.
TEST_F(RelacionarArquivoTest, AnExportThatCannotBeWrittenKeepsTheEarlierFileAndSaysWhy)
{
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    const QByteArray anterior = "<?xml version=\"1.0\"?><DATAPACKET/>";
    // Writes a known earlier file at the destination, applies the obstacle after that write, then
    // exports over it.
    auto exporta = [&](const QString &pastaDestino, const std::function<void()> &obstaculo) {
        resposta = pastaDestino + QStringLiteral("/relacionamento.xml");
        QFile f(resposta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(anterior);
        f.close();
        obstaculo();
        dialogs.clear();
        tela->BntExportar->click();
    };
    // The expected message holds the destination path, so `resposta` must be the value `exporta`
    // set.
    auto confere = [&](const QString &pastaDestino, const QString &motivo, const QStringList &outros) {
        // The program's error box, and no word of success.
        EXPECT_EQ(dialogos(), QStringList{QStringLiteral("O seguinte erro ocorreu...\rErro:Não foi possível gravar o "
                                                         "arquivo \"")
                                          + resposta + QStringLiteral("\": ") + motivo});
        QFile f(resposta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), anterior);
        // No temporary is left behind.
        QStringList nomes = QDir(pastaDestino).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        nomes.sort();
        EXPECT_EQ(nomes, outros);
    };

    fixtures::FullDisk disco;
    // The disk case runs only when the fixture could mount its volume. The filler file
    // ".enchimento" is expected beside the kept file.
    if (disco.mounted()) {
        exporta(disco.path(), [&] { disco.fill(); });
        confere(disco.path(), QStringLiteral("espaço em disco insuficiente na pasta ") + disco.path(),
                {QStringLiteral(".enchimento"), QStringLiteral("relacionamento.xml")});
    } else {
        // Without the right to mount, the size limit below stands for it.
        std::cout << "[ note ] full disk not tried: " << disco.why().toStdString() << std::endl;
    }

    {
        std::unique_ptr<fixtures::FileSizeLimit> limite;
        // The limit is in force for the export only and is lifted before the file is read back and
        // listed.
        exporta(pasta.path(), [&] { limite = std::make_unique<fixtures::FileSizeLimit>(100); });
        limite.reset();
        confere(pasta.path(), QStringLiteral("o arquivo passa do tamanho que o sistema permite"),
                {QStringLiteral("relacionamento.xml")});
    }

    // With room again the same export replaces the file.
    dialogs.clear();
    // With the limit gone, the same answered path is exported again and replaced with the
    // accounts' packet.
    tela->BntExportar->click();
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("Exportado Com Sucesso!")});
    QFile f(resposta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("CODIGO=\"1112500100\""));
}

// Folders that cannot take a file are named with the reason: /proc/self exists and accepts no new
// file, /proc/nao-existe does not exist.
TEST_F(RelacionarArquivoTest, AnExportToAFolderThatTakesNoFileSaysWhichFolderAndWhy)
{
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    // /proc is there and takes no new file; a folder under it that is not there is named as missing.
    const struct { const char *arquivo, *motivo; } casos[] = {
        {"/proc/self/relacionamento.xml", "a pasta /proc/self não aceita arquivos novos"},
        {"/proc/nao-existe/relacionamento.xml", "a pasta /proc/nao-existe não existe"},
    };
    for (const auto &c : casos) {
        resposta = QString::fromUtf8(c.arquivo);
        dialogs.clear();
        tela->BntExportar->click();
        EXPECT_EQ(dialogos(), QStringList{QStringLiteral("O seguinte erro ocorreu...\rErro:Não foi possível gravar o "
                                                         "arquivo \"")
                                          + resposta + QStringLiteral("\": ") + QString::fromUtf8(c.motivo)})
            << dialogos().join(QLatin1Char('|')).toStdString();
    }
}

// The 2024 relationships exported and imported on the 2025 tab fill only the data set until
// Salvar. After the save 2025 holds the same codes by FICHA, as both databases have the same
// accounts under the same FICHA numbers.
TEST_F(RelacionarArquivoTest, ExportedFromOneExerciseAndImportedIntoTheOther)
{
    // The next exercise starts with no codes, so every code it ends with comes from the file.
    inst.exec(2025, QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = NULL;"));
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    resposta = pasta.filePath(QStringLiteral("relacionamento.xml"));
    tela->BntExportar->click();
    clicaAba(tela->RzPageControlR, 1);
    dialogs.clear();
    tela->BntImportar->click();
    // The import asks one Open dialog with its own title and the export's filter.
    EXPECT_EQ(pedidos.last().Kind, TFileDialogKind::Open);
    EXPECT_EQ(pedidos.last().Title, QStringLiteral("Importar Arquivos de Relacionamento"));
    EXPECT_EQ(pedidos.last().Filter, QStringLiteral("Arquivos de Exportação|*.xml"));
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("Arquivo Importado Com Sucesso!")});
    EXPECT_EQ(receita(2025).value(QStringLiteral("2")), kNulo) << "nothing written before the save";
    tela->btnOK->click();
    EXPECT_EQ(dialogos().last(), kSalvoSeguinte);
    EXPECT_EQ(receita(2025), receita(2024));
}

// Each file reaches no account and shows only kNenhuma. The data set keeps its values and gets no
// pending change. The same file path is rewritten for every case.
TEST_F(RelacionarArquivoTest, ImportRowsThatFindNoAccountChangeNothing)
{
    struct Caso
    {
        const char *porque;
        QByteArray linhas;
    };
    const QByteArray cabecalho = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                                 "<FIELDS><FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
                                 "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS><PARAMS/>"
                                 "</METADATA><ROWDATA>";
    const Caso casos[] = {
        {"an expense file", "<ROW CONTA_SIOPS_2016=\"3390140000\" CODIGO=\"3390140000\"/>"},
        {"an empty account code", "<ROW CONTA_SIOPS_2016=\"11215001\" CODIGO=\"\"/><ROW CONTA_SIOPS_2016=\"11215001\"/>"},
        {"no code to give", "<ROW CODIGO=\"1112\"/>"},
        {"no row", ""},
    };
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    // Taken once: no case may change the grid, so each must end with the same map.
    const QMap<QString, QString> antes = naTela(tela->cdsRECEITA, QStringLiteral("CODRE"));
    for (const Caso &c : casos) {
        resposta = pasta.filePath(QStringLiteral("importa.xml"));
        QFile f(resposta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cabecalho + c.linhas + "</ROWDATA></DATAPACKET>");
        f.close();
        dialogs.clear();
        tela->BntImportar->click();
        EXPECT_EQ(dialogos(), QStringList{kNenhuma}) << c.porque;
        EXPECT_EQ(naTela(tela->cdsRECEITA, QStringLiteral("CODRE")), antes) << c.porque;
        EXPECT_EQ(tela->cdsRECEITA.ChangeCount(), 0) << c.porque;
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// On the expense page a row's CODIGO is a prefix: its code fills every category under it that has
// no code, and a category that already has one keeps it. 339014 fills 3390140000; 33903 fills only
// 3390309900, as 3390300000 has a code; "%" matches no category; the last row finds 3390140000
// already filled by the first.
TEST_F(RelacionarArquivoTest, ImportOnTheExpensePageFillsOnlyCategoriesWithoutACode)
{
    inst.exec(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('3390140000', 'DIARIAS', '3', '3', '90', '14', '0000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
        "VALUES ('3390300000', 'MATERIAL', '3', '3', '90', '30', '0000', '3390300000');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('3390309900', 'MATERIAL DIVERSO', '3', '3', '90', '30', '9900');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (101, 'N', '10', '3390140000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (102, 'N', '10', '3390300000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, CATEC) VALUES (103, 'N', '10', '3390309900');"));
    resposta = pasta.filePath(QStringLiteral("despesa.xml"));
    QFile f(resposta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
            "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
            // A prefix fills every category below it that has no code.
            "<ROW CONTA_SIOPS_2016=\"3390140000\" CODIGO=\"339014\"/>"
            "<ROW CONTA_SIOPS_2016=\"3390300000\" CODIGO=\"33903\"/>"
            // A pattern character of the file is a character like any other.
            "<ROW CONTA_SIOPS_2016=\"4490520000\" CODIGO=\"%\"/>"
            // An earlier row wins: only empty codes are filled.
            "<ROW CONTA_SIOPS_2016=\"4490520000\" CODIGO=\"3390140000\"/>"
            "</ROWDATA></DATAPACKET>");
    f.close();
    auto tela = abre(&TFRelacionar::TabSheetDespesa);
    tela->BntImportar->click();
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("Arquivo Importado Com Sucesso!")});
    const QMap<QString, QString> esperado{{QStringLiteral("3390140000"), QStringLiteral("3390140000")},
                                          {QStringLiteral("3390300000"), QStringLiteral("3390300000")},
                                          {QStringLiteral("3390309900"), QStringLiteral("3390300000")}};
    // Only the three categories used through DESDIS are on the page.
    EXPECT_EQ(naTela(tela->cdsDESPESA, QStringLiteral("CATEC")), esperado);
    // The masked column follows the imported code at once: 3390300000 shows as 3.3.90.30.00.00.
    EXPECT_EQ(tela->cdsDESPESA.Lookup(QStringLiteral("CATEC"), QStringLiteral("3390309900"),
                                      QStringLiteral("CONTA_SIOPS_FORMATADO")),
              QVariant(QStringLiteral("3.3.90.30.00.00")));
    // The save writes the imported codes to TABCATEC, where the expense codes are kept.
    tela->btnOK->click();
    EXPECT_EQ(codigos(2024, QStringLiteral("SELECT CATEC, CONTA_SIOPS_2016 FROM TABCATEC")), esperado);
}

// The exchange file of the revenue page with the given rows.
QByteArray ArquivoReceita(const QByteArray &linhas)
{
    // A packet with the columns the export writes. Callers pass the ROW elements. It serves
    // revenue and expense files alike, since the columns are the same.
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
           "<FIELD attrname=\"CONTA_SIOPS_2016\" fieldtype=\"string\" WIDTH=\"30\"/>"
           "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"30\"/></FIELDS><PARAMS/></METADATA><ROWDATA>"
        + linhas + "</ROWDATA></DATAPACKET>";
}

// The file is refused as a whole: the first row's 25-character code fits, the second's 26 do not.
// The message names that code and its account, and even the first row is not applied.
TEST_F(RelacionarArquivoTest, ACodeLongerThanItsColumnRefusesTheFileAndIsNamed)
{
    resposta = pasta.filePath(QStringLiteral("longo.xml"));
    QFile f(resposta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 25 characters fit; 26 would be cut to a code of another account.
    f.write(ArquivoReceita("<ROW CONTA_SIOPS_2016=\"1112530100000000000000000\" CODIGO=\"1112530100\"/>"
                           "<ROW CONTA_SIOPS_2016=\"11125001000000000000000001\" CODIGO=\"1112500100\"/>"));
    f.close();
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    const QMap<QString, QString> antes = naTela(tela->cdsRECEITA, QStringLiteral("CODRE"));
    tela->BntImportar->click();
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("O seguinte erro ocorreu...\rErro:O arquivo ") + resposta
                                      + QStringLiteral(" não foi importado: o código 11125001000000000000000001 "
                                                       "(conta 1112500100) tem mais de 25 caracteres, o tamanho da "
                                                       "coluna CONTA_SIOPS_2016. Nenhuma conta foi alterada.")});
    EXPECT_EQ(naTela(tela->cdsRECEITA, QStringLiteral("CODRE")), antes);
    EXPECT_EQ(tela->cdsRECEITA.ChangeCount(), 0);
}

// A FIFO answered to the import is refused by its kind without being waited on. The grid and the
// change log stay as they were.
TEST_F(RelacionarArquivoTest, AnImportFileThatIsNotARegularFileIsRefusedByNameWithoutWaiting)
{
    resposta = pasta.filePath(QStringLiteral("relacionamento.xml"));
    const fixtures::Fifo fifo(resposta);
    ASSERT_TRUE(fifo.created());
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    const QMap<QString, QString> antes = naTela(tela->cdsRECEITA, QStringLiteral("CODRE"));
    tela->BntImportar->click();
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("O seguinte erro ocorreu...\rErro:Não foi possível ler o arquivo \"")
                                      + resposta + QStringLiteral("\": não é um arquivo comum")});
    EXPECT_FALSE(fifo.waited());
    EXPECT_EQ(naTela(tela->cdsRECEITA, QStringLiteral("CODRE")), antes);
    EXPECT_EQ(tela->cdsRECEITA.ChangeCount(), 0);
}

// Codes missing from the list are still taken. The message counts the accounts and names them in
// account order, not file order. "&apos;1112&apos;" arrives as '1112' with its quotes. Those
// accounts show red in the code column.
TEST_F(RelacionarArquivoTest, CodesTheListLacksAreTakenCountedNamedAndShownInTheUnknownColour)
{
    resposta = pasta.filePath(QStringLiteral("fora.xml"));
    QFile f(resposta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ArquivoReceita("<ROW CONTA_SIOPS_2016=\"99999999\" CODIGO=\"1113031100\"/>"
                           "<ROW CONTA_SIOPS_2016=\"11125001\" CODIGO=\"1112500100\"/>"
                           "<ROW CONTA_SIOPS_2016=\"&apos;1112&apos;\" CODIGO=\"1112530100\"/>"));
    f.close();
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    tela->BntImportar->click();
    EXPECT_EQ(dialogos(),
              QStringList{QStringLiteral("Arquivo Importado Com Sucesso!\r\r2 contas receberam códigos que não estão na "
                                         "lista de códigos do SIOPS do exercício (destacadas na tabela) e ficarão "
                                         "fora dos arquivos gerados até receberem um código da lista:\r"
                                         "1112530100 - '1112'\r1113031100 - 99999999")});
    // Every account named in the file gets its code, including the listed 11125001 given again to
    // 1112500100. 1112 keeps NULL.
    const QMap<QString, QString> esperado{{QStringLiteral("1112"), kNulo},
                                          {QStringLiteral("1112500100"), QStringLiteral("11125001")},
                                          {QStringLiteral("1112530100"), QStringLiteral("'1112'")},
                                          {QStringLiteral("1113031100"), QStringLiteral("99999999")}};
    EXPECT_EQ(naTela(tela->cdsRECEITA, QStringLiteral("CODRE")), esperado);
    // Rows in CODRE order; the code column of the codes the list lacks in
    // the colour of an unknown code, the one it has in the row's own.
    TDBGrid *g = tela->DBGridR_BIM;
    const QColor vermelho(0xFF, 0x80, 0x80), par(0xF9, 0xF9, 0xF7), impar(0xDF, 0xDF, 0xCE);
    // The second record is even and its code is listed, so it takes the even-row colour. The other
    // three are red: no code, a quoted code and 99999999.
    const QColor fundos[] = {vermelho, par, vermelho, vermelho};
    for (int linha = 0; linha < 4; ++linha) {
        TGridCellStyle estilo;
        g->OnDrawCell(g->Row(linha), 0, 0, estilo);
        EXPECT_EQ(estilo.Background, fundos[linha]) << linha;
    }

    // One account outside the list is told in the singular.
    dialogs.clear();
    // The same file is rewritten with one unlisted code, for X1 on 1112, beside the listed
    // 11130311. The message then uses the singular.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ArquivoReceita("<ROW CONTA_SIOPS_2016=\"11130311\" CODIGO=\"1113031100\"/>"
                           "<ROW CONTA_SIOPS_2016=\"X1\" CODIGO=\"1112\"/>"));
    f.close();
    tela->BntImportar->click();
    EXPECT_EQ(dialogos(),
              QStringList{QStringLiteral("Arquivo Importado Com Sucesso!\r\r1 conta recebeu um código que não está na "
                                         "lista de códigos do SIOPS do exercício (destacada na tabela) e ficará "
                                         "fora dos arquivos gerados até receber um código da lista:\r1112 - X1")});
}

// The generation writes every code of the list, on a "#" line or not, and
// leaves out only the codes the list lacks: the message says "fora dos
// arquivos gerados" of these alone and names the others for what they are.
TEST_F(RelacionarArquivoTest, TheImportMessageSaysLeftOutOnlyOfCodesTheListLacks)
{
    // The success text comes first, then one section per kind of code: missing from the list, only
    // beginning listed codes, then on a line without "#". Each section lists "account - code"
    // pairs.
    const QString sucesso = QStringLiteral("Arquivo Importado Com Sucesso!");
    const QString ausente1 = QStringLiteral(
        "\r\r1 conta recebeu um código que não está na lista de códigos do SIOPS do exercício (destacada na "
        "tabela) e ficará fora dos arquivos gerados até receber um código da lista:");
    const QString ausentes2 = QStringLiteral(
        "\r\r2 contas receberam códigos que não estão na lista de códigos do SIOPS do exercício (destacadas na "
        "tabela) e ficarão fora dos arquivos gerados até receberem um código da lista:");
    // Codes the list lacks that only begin codes of its lines with "#": the
    // grid leaves them unmarked, and the message says so.
    const QString comeco1 = QStringLiteral(
        "\r\r1 conta recebeu um código que não está na lista de códigos do SIOPS do exercício, só começa códigos "
        "dela (por isso não está destacada na tabela), e ficará fora dos arquivos gerados até receber um código "
        "da lista:");
    const QString comeco2 = QStringLiteral(
        "\r\r2 contas receberam códigos que não estão na lista de códigos do SIOPS do exercício, só começam "
        "códigos dela (por isso não estão destacadas na tabela), e ficarão fora dos arquivos gerados até "
        "receberem um código da lista:");
    const QString semCerquilha1 = QStringLiteral(
        "\r\r1 conta recebeu um código que está na lista de códigos do SIOPS do exercício numa linha sem \"#\" "
        "(destacada na tabela):");
    const QString semCerquilha2 = QStringLiteral(
        "\r\r2 contas receberam códigos que estão na lista de códigos do SIOPS do exercício em linhas sem \"#\" "
        "(destacadas na tabela):");
    // `marcadas` is empty by default, and such cases check no colour.
    struct Caso
    {
        const char *porque;
        QByteArray linhas;
        QString mensagem;
        // Whether the grid marks the code of its first rows (CODRE 1112,
        // 1112500100), as the message says.
        QList<bool> marcadas = {};
    };
    // 11120000 is the list's line without "#", 11125301 and 11130311 lines
    // with it; 88888888 and 99999999 are not in it.
    const Caso casos[] = {
        {"a code of each kind",
         "<ROW CONTA_SIOPS_2016=\"11120000\" CODIGO=\"1112\"/>"
         "<ROW CONTA_SIOPS_2016=\"11125301\" CODIGO=\"1112500100\"/>"
         "<ROW CONTA_SIOPS_2016=\"99999999\" CODIGO=\"1113031100\"/>",
         sucesso + ausente1 + QStringLiteral("\r1113031100 - 99999999") + semCerquilha1
             + QStringLiteral("\r1112 - 11120000")},
        {"only codes of a line without \"#\"",
         "<ROW CONTA_SIOPS_2016=\"11120000\" CODIGO=\"1112\"/>"
         "<ROW CONTA_SIOPS_2016=\"11120000\" CODIGO=\"1112500100\"/>",
         sucesso + semCerquilha2 + QStringLiteral("\r1112 - 11120000\r1112500100 - 11120000")},
        {"two of each",
         "<ROW CONTA_SIOPS_2016=\"11120000\" CODIGO=\"1112\"/>"
         "<ROW CONTA_SIOPS_2016=\"11120000\" CODIGO=\"1112500100\"/>"
         "<ROW CONTA_SIOPS_2016=\"88888888\" CODIGO=\"1112530100\"/>"
         "<ROW CONTA_SIOPS_2016=\"99999999\" CODIGO=\"1113031100\"/>",
         sucesso + ausentes2 + QStringLiteral("\r1112530100 - 88888888\r1113031100 - 99999999") + semCerquilha2
             + QStringLiteral("\r1112 - 11120000\r1112500100 - 11120000")},
        // 111253 and 1112 only begin codes of the list (11125301; 11120000
        // and others): neither is one of its codes.
        {"codes that only begin listed codes",
         "<ROW CONTA_SIOPS_2016=\"1112\" CODIGO=\"1112\"/>"
         "<ROW CONTA_SIOPS_2016=\"111253\" CODIGO=\"1112500100\"/>",
         sucesso + comeco2 + QStringLiteral("\r1112 - 1112\r1112500100 - 111253")},
        {"a code that only begins listed codes beside one the list lacks",
         "<ROW CONTA_SIOPS_2016=\"111253\" CODIGO=\"1112\"/>"
         "<ROW CONTA_SIOPS_2016=\"99999999\" CODIGO=\"1112500100\"/>",
         sucesso + ausente1 + QStringLiteral("\r1112500100 - 99999999") + comeco1
             + QStringLiteral("\r1112 - 111253"),
         {false, true}},
        {"only codes of lines with \"#\"",
         "<ROW CONTA_SIOPS_2016=\"11130311\" CODIGO=\"1112\"/>"
         "<ROW CONTA_SIOPS_2016=\"11125301\" CODIGO=\"1112500100\"/>",
         sucesso},
    };
    // One file, truncated and rewritten per case. Each case opens a new screen and closes it with
    // No, so every import starts from the fixture's codes.
    resposta = pasta.filePath(QStringLiteral("linhas.xml"));
    for (const Caso &c : casos) {
        QFile f(resposta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ArquivoReceita(c.linhas));
        f.close();
        auto tela = abre(&TFRelacionar::TabSheetReceita);
        dialogs.clear();
        tela->BntImportar->click();
        EXPECT_EQ(dialogos(), QStringList{c.mensagem}) << c.porque;
        TDBGrid *g = tela->DBGridR_BIM;
        for (int linha = 0; linha < c.marcadas.size(); ++linha) {
            TGridCellStyle estilo;
            g->OnDrawCell(g->Row(linha), 0, 0, estilo);
            // Red marks the code column of the first rows exactly as the message says: a code that
            // only begins listed codes is not marked, a missing one is.
            EXPECT_EQ(estilo.Background == QColor(0xFF, 0x80, 0x80), c.marcadas[linha]) << c.porque << ' ' << linha;
        }
        dialogs.Answers = {mrNo};
        tela->btncancelar->click();
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// An empty answer cancels both dialogs. Both are asked, but no message shows, no file is written
// in the folder and no change is made.
TEST_F(RelacionarArquivoTest, ACancelledDialogWritesAndReadsNothing)
{
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    resposta.clear();
    tela->BntExportar->click();
    tela->BntImportar->click();
    EXPECT_EQ(pedidos.size(), 2);
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_EQ(tela->cdsRECEITA.ChangeCount(), 0);
}

// Each menu item opens the screen modally on its page, with the title of its kind, no kind tabs
// and the shared buttons. Relacionar, Exportar and Importar are visible only on revenue and
// expense. The checks run inside the modal loop and end by closing with Fechar.
TEST_F(RelacionarDoisAnosTest, TheMenuItemsOpenTheScreenOnTheirPage)
{
    // The menu items are checked enabled only after the program starts.
    inicia();
    TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
    struct Caso
    {
        QAction *item;
        TTabSheet *TFRelacionar::*pagina;
        QString titulo;
        bool botoes;
    };
    const Caso casos[] = {
        {w->Relacionamentoda1, &TFRelacionar::TabSheetReceita,
         QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA]"), true},
        {w->RelacionamentodaReceitadeDeduoAdmDireta1, &TFRelacionar::TabSheetDeduz,
         QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA DEDUÇÃO]"), false},
        {w->RelacionamentodaDespesaAdmDireta1, &TFRelacionar::TabSheetDespesa,
         QStringLiteral("Relacionamento dos Códigos SIOPS [DESPESA]"), true},
    };
    EXPECT_TRUE(w->Relacionamentoda1->isEnabled());
    EXPECT_TRUE(w->RelacionamentodaDespesaAdmDireta1->isEnabled());
    for (const Caso &c : casos) {
        bool viu = false;
        QObject contexto;
        // Runs in the modal loop that the menu action starts. If no TFRelacionar is active, `viu`
        // stays false and the test reports the item.
        QTimer::singleShot(0, &contexto, [&] {
            auto *t = qobject_cast<TFRelacionar *>(QApplication::activeModalWidget());
            if (!t)
                return;
            viu = true;
            EXPECT_EQ(t->windowTitle(), QStringLiteral("(RERI - SIOPS)"));
            EXPECT_EQ(t->lblTitulo->text(), c.titulo);
            EXPECT_EQ(t->RzPageControlTipo->ActivePage(), t->*c.pagina);
            EXPECT_EQ(t->RzPageControlTipo->TabBar()->count(), 0);
            for (QPushButton *b : {t->BitRelacionar, t->BntExportar, t->BntImportar})
                EXPECT_EQ(b->isVisible(), c.botoes) << b->objectName().toStdString();
            EXPECT_EQ(t->btnOK->text(), QStringLiteral("&Salvar"));
            EXPECT_EQ(t->btncancelar->text(), QStringLiteral("&Fechar"));
            EXPECT_EQ(t->PopLimpar->actions().value(0)->text(), QStringLiteral("Limpar Campo [SIOPS]"));
            EXPECT_EQ(t->PopLimpar->actions().value(1)->text(), QStringLiteral("Limpar Todos [SIOPS]"));
            // The current-exercise revenue grid carries its tab's caption as its accessible name.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(t->DBGridR_BIM)->text(QAccessible::Name),
                      QStringLiteral("Bimestral - Exercicio Atual - 2024"));
            // Only pages with the three buttons are photographed, named after the active page.
            if (c.botoes)
                ProgramaTest::fotografa(t, QStringLiteral("relacionar-") + t->RzPageControlTipo->ActivePage()->objectName());
            t->btncancelar->click();
        });
        // trigger() returns after the modal screen has been closed by the queued lambda.
        c.item->trigger();
        EXPECT_TRUE(viu) << c.titulo.toStdString();
    }
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

TEST_F(RelacionarDoisAnosTest, ClearingOneOrAllCodesOfTheVisibleTab)
{
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    clicaAba(tela->RzPageControlR, 1);
    // Changed behind the screen's back; leaving the tab and coming back reloads it, so FICHA 4
    // shows the new code before it is cleared.
    inst.exec(2025, QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = '11130311' WHERE FICHA = 4;"));
    clicaAba(tela->RzPageControlR, 0);
    clicaAba(tela->RzPageControlR, 1);
    vaiPara(tela->cdsRECEITA_S, QStringLiteral("CODRE"), QStringLiteral("1113031100"));
    tela->LimparaCampo1->trigger();
    EXPECT_EQ(naTela(tela->cdsRECEITA_S, QStringLiteral("CODRE")).value(QStringLiteral("1112530100")),
              QStringLiteral("11125301"));
    EXPECT_EQ(naTela(tela->cdsRECEITA_S, QStringLiteral("CODRE")).value(QStringLiteral("1113031100")), kNulo);
    tela->LimparTodosSIOPS1->trigger();
    tela->btnOK->click();
    EXPECT_EQ(dialogos(), QStringList{kSalvoSeguinte});
    for (const QString &codigo : receita(2025))
        EXPECT_EQ(codigo, kNulo);
    EXPECT_EQ(receita(2024).value(QStringLiteral("3")), QStringLiteral("11125301")) << "the other exercise untouched";
}

// Building the screen leaves an open transaction of the main connection untouched: the connection
// stays connected, the transaction stays active, and its uncommitted update is committed
// afterwards.
TEST_F(RelacionarTest, TheScreenLeavesAnOpenTransactionOfTheConnectionAlone)
{
    inst.exec(kContasReceita);
    inicia();
    // The comma expression opens the connection when it is closed and still yields true, so the
    // ASSERT fails only if Open raises.
    ASSERT_TRUE(dm->Conexao.Connected() || (dm->Conexao.Open(), true));
    TRANSACAO_GLOBAL = dm->Conexao.BeginTransaction();
    dm->Conexao.ExecuteDirect(QStringLiteral("UPDATE RECDIS SET CONTA_SIOPS_2016 = '11130311' WHERE FICHA = 4"));
    {
        TFRelacionar tela(programa->frmPrincipalSIOPS2022.get());
        EXPECT_TRUE(dm->Conexao.Connected());
        ASSERT_NE(TRANSACAO_GLOBAL, nullptr);
        EXPECT_TRUE(TRANSACAO_GLOBAL->Active());
    }
    // The update made inside the global transaction is found after the commit, so the screen did
    // not roll it back.
    dm->Conexao.CommitFreeAndNil(TRANSACAO_GLOBAL);
    EXPECT_EQ(receita(2024).value(QStringLiteral("4")), QStringLiteral("11130311"));
}

// A code saved on the screen reaches the revenue file of the next generation.
TEST_F(RelacionarTest, ARelationshipSavedHereReachesTheRevenueFile)
{
    // One revenue account with a forecast of 1000, a receipt of 100 in January 2024 and parameters
    // for the generation.
    inst.exec(QStringLiteral(
        "INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'N');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (1, '1112500100', 'N', 1000);"
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-01-15', 100);"));
    auto tela = abre(&TFRelacionar::TabSheetReceita);
    // No record is sought: the only account is the current record when the screen opens.
    escolhe(tela->DBGridR_BIM, QStringLiteral("11125001"));
    tela->btnOK->click();
    tela.reset();

    QTemporaryDir saida;
    // The bimestral generation opens through the main window's button and leaves its window in
    // frmGerarBimestral. The dialogs are shown if it did not open.
    programa->frmPrincipalSIOPS2022->spGeraBim->click();
    ASSERT_NE(frmGerarBimestral, nullptr) << dialogos().join(QLatin1Char('|')).toStdString();
    // The first reference in the combo, and the output folder given with a trailing slash.
    frmGerarBimestral->cboReferencia->setCurrentIndex(0);
    frmGerarBimestral->edCaminho->setText(saida.path() + QLatin1Char('/'));
    dialogs.clear();
    frmGerarBimestral->btnGeraArq->click();
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("Arquivos Gerados Com Sucesso!")});
    QFile f(saida.path() + QStringLiteral("/1º_Bimestre_Previsão e Execução das Receitas Orçamentárias.IMPT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    // The first line carries the code saved on the screen, as the file writes it, and the forecast
    // of 1000. The receipt of 100 appears further on.
    EXPECT_TRUE(conteudo.startsWith("1;1.1.1.2.50.0.1;2;V0:[>R$1000,00<]")) << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(";V2:[>R$100,00<]")) << conteudo.toStdString();
}

// The demonstration installation: accounts without a code to relate, and
// the next exercise's automatic relationship from its correlation.
using RelacionarDemo = ProgramaDemo;

// In the demonstration installation the current exercise's revenue and expense are fully related.
// The next exercise has two revenue accounts and one category without a code. The automatic
// relationship fills the two revenue accounts from the correlation: FICHA 15 gets 11215001 and
// FICHA 16 gets 11225001.
TEST_F(RelacionarDemo, TheDemoOffersAccountsToRelate)
{
    TfrmPrincipalSIOPS2022 *w = inicia();
    ASSERT_NE(w, nullptr);
    {
        TFRelacionar tela(w);
        for (TTabSheet *p : {tela.TabSheetReceita, tela.TabSheetDespesa, tela.TabSheetDeduz})
            p->setTabVisible(false);
        tela.RzPageControlTipo->setActivePage(tela.TabSheetReceita);
        tela.FormShow();
        tela.show();
        EXPECT_TRUE(tela.TabSheetR_ANU->TabVisible());
        // The codes not yet given, by grid: the exercise is related, the
        // budget of the next one has new accounts.
        auto semCodigo = [](TDBGrid *grade, int coluna) {
            // Collects the given column of every row whose code column shows nothing.
            QStringList contas;
            for (int i = 0; i < grade->RowCount(); ++i)
                if (grade->CellText(i, 0).isEmpty())
                    contas << grade->CellText(i, coluna);
            return contas;
        };
        EXPECT_EQ(semCodigo(tela.DBGridR_BIM, 2), QStringList());
        tela.RzPageControlR->TabBar()->setCurrentIndex(1);
        EXPECT_EQ(semCodigo(tela.DBGrid1, 2), (QStringList{QStringLiteral("1121500100"), QStringLiteral("1122500100")}));
        tela.BitRelacionar->click();
        EXPECT_EQ(semCodigo(tela.DBGrid1, 2), QStringList());
        EXPECT_EQ(tela.cdsRECEITA_S.Lookup(QStringLiteral("FICHA"), 15, QStringLiteral("CONTA_SIOPS_2016")).toString(),
                  QStringLiteral("11215001"));
        EXPECT_EQ(tela.cdsRECEITA_S.Lookup(QStringLiteral("FICHA"), 16, QStringLiteral("CONTA_SIOPS_2016")).toString(),
                  QStringLiteral("11225001"));
        // The automatic codes are discarded by answering No before the expense screen is built.
        dialogs.Answers = {mrNo};
        tela.btncancelar->click();

        TFRelacionar despesa(w);
        for (TTabSheet *p : {despesa.TabSheetReceita, despesa.TabSheetDespesa, despesa.TabSheetDeduz})
            p->setTabVisible(false);
        despesa.RzPageControlTipo->setActivePage(despesa.TabSheetDespesa);
        despesa.FormShow();
        despesa.show();
        // More than five categories, so an empty list of uncoded categories means more than an
        // empty grid.
        EXPECT_GT(despesa.DBGridD_BIM->RowCount(), 5);
        EXPECT_EQ(semCodigo(despesa.DBGridD_BIM, 1), QStringList());
        despesa.RzPageControlD->TabBar()->setCurrentIndex(1);
        EXPECT_EQ(semCodigo(despesa.DBGridD_ANU, 1), QStringList{QStringLiteral("3390140000")});
    }
}

// An intra-budget account of the next exercise for which the correlation
// has nothing is left without a code: a bare "7" would take whichever
// intra-budget line the list holds first.
TEST(RelacionamentoAutomatico, AnIntraBudgetAccountWithoutCorrelationStaysWithoutCode)
{
    // A list of two "#" codes, an ordinary one and an intra-budget one, and two accounts. The
    // lookup answers 11215001 only for prefixes of 1121500100 longer than one character.
    // 7999000100 is asked as 1999000100 shortened one character at a time down to "1". None of
    // these is answered, so it stays NULL instead of taking 71215001. 1121500100 is answered on
    // its first question.
    TClientDataSet lista;
    lista.AddField(QStringLiteral("CODIGO"), ftString, 30);
    lista.AddField(QStringLiteral("LINHA"), ftString, 5);
    lista.AddField(QStringLiteral("TAG"), ftString, 3);
    lista.CreateDataSet();
    for (const char *codigo : {"11215001", "71215001"}) {
        lista.Append();
        lista.FieldByName(QStringLiteral("CODIGO"))->setAsString(QLatin1String(codigo));
        lista.FieldByName(QStringLiteral("LINHA"))->setAsString(QStringLiteral("#1"));
        lista.FieldByName(QStringLiteral("TAG"))->setAsString(QStringLiteral("#C1"));
        lista.Post();
    }
    // Carrega reads the list from the data set. RelacionaReceitaSeguinte takes it together with
    // the lookup function.
    TListaSIOPS siops;
    siops.Carrega(lista);

    TClientDataSet contas;
    contas.AddField(QStringLiteral("CODRE"), ftString, 25);
    contas.AddField(QStringLiteral("CONTA_SIOPS_2016"), ftString, 25);
    contas.CreateDataSet();
    for (const char *codre : {"7999000100", "1121500100"}) {
        contas.Append();
        contas.FieldByName(QStringLiteral("CODRE"))->setAsString(QLatin1String(codre));
        contas.Post();
    }
    QStringList perguntas;
    RelacionaReceitaSeguinte(contas, siops, [&](const QString &prefixo) -> std::optional<QString> {
        perguntas << prefixo;
        if (QStringLiteral("1121500100").startsWith(prefixo) && prefixo.size() > 1)
            return QStringLiteral("11215001");
        return std::nullopt;
    });
    contas.First();
    EXPECT_TRUE(contas.FieldByName(QStringLiteral("CONTA_SIOPS_2016"))->IsNull());
    contas.Next();
    EXPECT_EQ(contas.FieldByName(QStringLiteral("CONTA_SIOPS_2016"))->AsString(), QStringLiteral("11215001"));
    // The intra-budget account asked with 1 in place of 7, down to one character.
    EXPECT_EQ(perguntas.mid(0, 10), (QStringList{"1999000100", "199900010", "19990001", "1999000", "199900", "19990",
                                                  "1999", "199", "19", "1"}));
    EXPECT_EQ(perguntas.mid(10), QStringList{QStringLiteral("1121500100")});
}

// The rules of the import on accounts held in memory: many accounts under
// one prefix, letters in either case, several rows for one account.
TEST(ImportaRelacionamento, EachRowReachesTheAccountsItsCodeBegins)
{
    // Import on data sets built in memory. Revenue: each row reaches only the first account in
    // CODRE order whose key begins with its code, ignoring case, and a later row replaces an
    // earlier one. Expense: every uncoded category under the code, case kept, and a filled code
    // stays. Alteradas matches the rows that changed a value.
    struct Caso
    {
        const char *pagina;
        bool receita;
        QStringList chaves;
        QStringList antes;   // "" for no code
        QByteArray linhas;
        QStringList depois;
        int alteradas;
    };
    // Revenue trace: X reaches 1112500100, Y reaches 1112, Z reaches AB10, the first W replaces X,
    // the second W changes nothing, Q finds no key: 4. Expense trace: P fills 3390140000 and
    // 3390309900, R finds 3390309900 filled, S fills 4490520000, T misses AB10 by case: 3.
    const Caso casos[] = {
        {"revenue: the first account of the prefix, the later row winning, case ignored",
         true,
         {QStringLiteral("1112"), QStringLiteral("1112500100"), QStringLiteral("1112530100"),
          QStringLiteral("1113031100"), QStringLiteral("AB10")},
         {QString(), QStringLiteral("11125001"), QString(), QString(), QString()},
         "<ROW CONTA_SIOPS_2016=\"X\" CODIGO=\"11125\"/>"
         "<ROW CONTA_SIOPS_2016=\"Y\" CODIGO=\"1112\"/>"
         "<ROW CONTA_SIOPS_2016=\"Z\" CODIGO=\"ab\"/>"
         "<ROW CONTA_SIOPS_2016=\"W\" CODIGO=\"11125\"/>"
         "<ROW CONTA_SIOPS_2016=\"W\" CODIGO=\"1112500\"/>"
         "<ROW CONTA_SIOPS_2016=\"Q\" CODIGO=\"9\"/>",
         {QStringLiteral("Y"), QStringLiteral("W"), QString(), QString(), QStringLiteral("Z")},
         4},
        {"expense: every uncoded category of the prefix, the earlier row winning, case kept",
         false,
         {QStringLiteral("3390140000"), QStringLiteral("3390300000"), QStringLiteral("3390309900"),
          QStringLiteral("4490520000"), QStringLiteral("AB10")},
         {QString(), QStringLiteral("A"), QString(), QString(), QString()},
         "<ROW CONTA_SIOPS_2016=\"P\" CODIGO=\"3390\"/>"
         "<ROW CONTA_SIOPS_2016=\"R\" CODIGO=\"339030\"/>"
         "<ROW CONTA_SIOPS_2016=\"S\" CODIGO=\"4\"/>"
         "<ROW CONTA_SIOPS_2016=\"T\" CODIGO=\"ab\"/>",
         {QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("S"), QString()},
         3},
    };
    QTemporaryDir pasta;
    for (const Caso &c : casos) {
        const QString chave = c.receita ? QStringLiteral("CODRE") : QStringLiteral("CATEC");
        TClientDataSet contas;
        contas.AddField(QStringLiteral("CONTA_SIOPS_2016"), ftString, 25);
        contas.AddField(chave, ftString, 25);
        contas.CreateDataSet();
        for (int i = 0; i < c.chaves.size(); ++i) {
            contas.Append();
            contas.FieldByName(chave)->setAsString(c.chaves[i]);
            if (!c.antes[i].isEmpty())
                contas.FieldByName(QStringLiteral("CONTA_SIOPS_2016"))->setAsString(c.antes[i]);
            contas.Post();
        }
        // Merging the change log makes the prepared codes the base values, so only the import's
        // assignments can count as changes.
        contas.MergeChangeLog();
        // The revenue data set is ordered by CODRE, which sets the "first account of the prefix".
        // The expense one stays in insertion order.
        if (c.receita)
            contas.setIndexFieldNames(chave);
        const QString arquivo = pasta.filePath(QStringLiteral("rel.xml"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ArquivoReceita(c.linhas));
        f.close();

        const TResultadoImportacao r = ImportaRelacionamento(arquivo, contas, c.receita);
        EXPECT_EQ(r.Alteradas, c.alteradas) << c.pagina;
        // The import leaves the cursor on the first record.
        EXPECT_EQ(contas.RecNo(), 1) << c.pagina;
        QStringList depois;
        for (contas.First(); !contas.Eof(); contas.Next())
            depois << contas.FieldByName(QStringLiteral("CONTA_SIOPS_2016"))->AsString();
        EXPECT_EQ(depois, c.depois) << c.pagina;
    }
}
