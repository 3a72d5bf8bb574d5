// The two parameter windows opened from the main window's menu as a user
// opens them: the module flag written with its audit row, the health-entity
// setting with its entity search, its refusals, a first save into an empty
// table, a failed save, and the generation that the setting lets through.

#include "ProgramaDemo.h"
#include "ProgramaFixture.h"

#include "fixtures/Demo.h"
#include "fixtures/RowLock.h"
#include "frame/BaseDados.h"
#include "frame/LocalizaEmpresa.h"
#include "base/System_log.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRadioGroup.h"
#include "siops/UGeraBimestral.h"
#include "siops/UParamSIOPS.h"
#include "siops/UParamSIOPSArquivos.h"
#include "siops/UPrincipalSIOPS2022.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

const QString kSalvo = QStringLiteral("Salvo com sucesso!");
const QString kEscolhaEntidade = QStringLiteral("Por favor, escolha uma entidade da saúde.");
const QString kEntidadeSaude = QStringLiteral(
    "Para a geração do arquivo de disponibilidade, escolha se possui entidade de saúde ou não! \r"
    "Menu -> Configurações -> Configurações de Arquivos ");

// Sends one KeyPress per character, with key code 0 and the character as the event's text, so the
// edit inserts it at the cursor as typed input. For example, "3" is a single event carrying "3".
// After selectAll(), "9" replaces the whole old entry.
void Digita(QWidget *alvo, const QString &texto)
{
    for (const QChar c : texto) {
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(alvo, &tecla);
    }
}

// The focus moving on to the next control, as the Tab key does.
void Sai(QWidget *controle)
{
    // Only the event is sent and the focus does not really move, so the control's focus-out
    // handling, such as the entity lookup, runs while the window stays as it was.
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(controle, &saida);
}

// Shared fixture for the parameter windows: year 2024, state ES unless a subclass passes another.
// Three entities, coded 1 to 3, are inserted before each test starts the program, for the lookups
// and the search to find.
class ParametrosTest : public ProgramaTest
{
protected:
    explicit ParametrosTest(const QString &uf = QStringLiteral("ES"))
        : ProgramaTest(2024, uf)
    {
        // These names are what the lookups, the search grid and the saved rows are checked
        // against. Ordered by name, they come back as CAMARA, FUNDO, PREFEITURA.
        inst.exec(QStringLiteral(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL');"
            "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'FUNDO MUNICIPAL DE SAUDE');"
            "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (3, 'CAMARA MUNICIPAL');"));
    }

    // Valid only after inicia() has built the program; the window stays owned by programa.
    TfrmPrincipalSIOPS2022 *principal() const { return programa->frmPrincipalSIOPS2022.get(); }

    // Passes the menu action that opens the file-settings window, plus the user's steps, to
    // NaJanela and returns its result, which each test asserts so that steps never run go noticed.
    bool arquivos(const std::function<void(TFrmParamSIOPSArquivos *)> &usuario)
    {
        return NaJanela<TFrmParamSIOPSArquivos>([this] { principal()->ConfiguraesdosArquivos1->trigger(); },
                                                usuario);
    }
    // Same as arquivos, but through the FONTE_STN menu item, which the GO fixture shows and the ES
    // fixture hides.
    bool modulo(const std::function<void(TFrmParamSIOPS *)> &usuario)
    {
        return NaJanela<TFrmParamSIOPS>([this] { principal()->ParmetroFONTESTN1->trigger(); }, usuario);
    }

    // The rows of PARAMSIOPS as "CODIGO|CODIGO_EMPRESA|USA_FUNDO", NULL as "-".
    QStringList parametros() const
    {
        // Columns come in a fixed order and rows are sorted by CODIGO, so whole lists compare
        // stably. For example, CODIGO 1 with no entity and 'N' gives "1|-|N".
        QStringList linhas;
        for (const QVariantList &l :
             inst.select(QStringLiteral("SELECT CODIGO, CODIGO_EMPRESA, USA_FUNDO FROM PARAMSIOPS ORDER BY CODIGO"))) {
            QStringList campos;
            for (const QVariant &v : l)
                campos << (v.isNull() ? QStringLiteral("-") : v.toString());
            linhas << campos.join(QLatin1Char('|'));
        }
        return linhas;
    }
};

// A GO client, for which the main window shows the module-parameter menu item tested in the first
// group below.
class ParametrosGOTest : public ParametrosTest
{
protected:
    ParametrosGOTest()
        : ParametrosTest(QStringLiteral("GO"))
    {
    }
};

} // namespace

// ---- the module parameter ---------------------------------------------------

TEST_F(ParametrosGOTest, BothWindowsOpenFromTheMenuWithTheirTexts)
{
    inicia();
    TfrmPrincipalSIOPS2022 *w = principal();
    // Both menu items must be visible and enabled before their actions are triggered, or the
    // window checks below would test a path no user can take.
    ASSERT_TRUE(w->ConfiguraesdosArquivos1->isVisible() && w->ConfiguraesdosArquivos1->isEnabled());
    ASSERT_TRUE(w->ParmetroFONTESTN1->isVisible() && w->ParmetroFONTESTN1->isEnabled());

    EXPECT_TRUE(modulo([](TFrmParamSIOPS *t) {
        EXPECT_EQ(t->windowTitle(), QStringLiteral("Na Geração.."));
        EXPECT_EQ(t->lblCabecalho->text(), QStringLiteral("Nos Relatórios ..."));
        EXPECT_EQ(t->GroupBox1->title(), QStringLiteral("Desconsiderar a FONTE_STN  de Recursos de anos anteriores?"));
        EXPECT_EQ(t->BitBtn1->text(), QStringLiteral("OK"));
        EXPECT_TRUE(t->BitBtn1->isDefault());
        EXPECT_EQ(t->BitBtn2->text(), QStringLiteral("Cancela"));
        // The checkbox's accessible name must match its visible text.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(t->chSIOPS_FONTE)->text(QAccessible::Name),
                  t->chSIOPS_FONTE->text());
        ProgramaTest::fotografa(t, QStringLiteral("parametros-modulo"));
    }));
    EXPECT_TRUE(arquivos([](TFrmParamSIOPSArquivos *t) {
        EXPECT_EQ(t->windowTitle(), QStringLiteral("Na Geração.."));
        EXPECT_EQ(t->lblCabecalho->text(), QStringLiteral("Para os Arquivos ..."));
        EXPECT_EQ(t->DBRadioGroup2->title(), QStringLiteral("Possui entidade de Saúde separada ?"));
        EXPECT_EQ(t->DBRadioGroup2->Items(), (QStringList{QStringLiteral("Sim"), QStringLiteral("Não")}));
        EXPECT_EQ(t->Label1->text(), QStringLiteral("Entidade"));
        EXPECT_EQ(t->SpeedButton4->toolTip(), QStringLiteral("Consulta tabela de Entidades"));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(t->editempresa)->text(QAccessible::Name),
                  QStringLiteral("Entidade"));
        // The entity panel starts hidden because PARAMSIOPS is empty and no choice is selected
        // yet.
        EXPECT_FALSE(t->PAINELEMPRESA->isVisible());
        ProgramaTest::fotografa(t, QStringLiteral("parametros-arquivos"));
    }));
    // erros, filled by the fixture, must stay empty through both windows.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

TEST_F(ParametrosGOTest, TheFlagIsShownAndWrittenWithItsAuditRow)
{
    // Each case stores a value in CADCLI.SIOPS_FONTE, opens the window, optionally clicks the box
    // once, then presses OK. The expected text, colour and stored value follow.
    struct Caso
    {
        const char *inicial;   // CADCLI.SIOPS_FONTE before; nullptr for NULL
        bool clica;            // the user clicks the box once
        QString texto;         // the box's text after the click
        QColor cor;
        const char *gravado;   // after OK
    };
    const QColor azul(0, 0, 255), vermelho(255, 0, 0);
    // NULL case traced: the box is unchecked and shows red "Não". OK with no click still writes
    // "N" and an audit row, so NULL is stored as an explicit N.
    const QList<Caso> casos{
        {"S", false, QStringLiteral("Sim"), azul, "S"},
        {"S", true, QStringLiteral("Não"), vermelho, "N"},
        {nullptr, false, QStringLiteral("Não"), vermelho, "N"},
        {"N", true, QStringLiteral("Sim"), azul, "S"},
    };
    inicia();
    // Expected LOG row count. Every OK adds exactly one row, even the first case, where "S" is
    // rewritten unchanged without a click.
    int linhasLog = 0;
    for (const Caso &c : casos) {
        inst.exec(c.inicial ? QStringLiteral("UPDATE CADCLI SET SIOPS_FONTE = '%1';").arg(QLatin1String(c.inicial))
                            : QStringLiteral("UPDATE CADCLI SET SIOPS_FONTE = NULL;"));
        ASSERT_TRUE(modulo([&](TFrmParamSIOPS *t) {
            // The box is checked only for a stored "S"; NULL and "N" both leave it unchecked.
            EXPECT_EQ(t->chSIOPS_FONTE->isChecked(), c.inicial && QLatin1String(c.inicial) == QLatin1String("S"));
            if (c.clica)
                t->chSIOPS_FONTE->click();
            EXPECT_EQ(t->chSIOPS_FONTE->text(), c.texto);
            EXPECT_EQ(t->chSIOPS_FONTE->palette().color(QPalette::WindowText), c.cor);
            t->BitBtn1->click();
            EXPECT_FALSE(t->isVisible());
            EXPECT_EQ(t->result(), int(mrOk));
        }));
        EXPECT_EQ(inst.scalar(QStringLiteral("SELECT SIOPS_FONTE FROM CADCLI")).toString(), QLatin1String(c.gravado));
        const QList<QVariantList> log =
            inst.select(QStringLiteral("SELECT USUARIO, ACAO, TIPO, CODIGO FROM LOG ORDER BY PK_LOG"));
        ASSERT_EQ(log.size(), ++linhasLog);
        // Audit row: user ADMIN, action "ALTEROU " with its trailing space, type CADCLI, and
        // "SIOPS_FONTE = " followed by the stored letter.
        EXPECT_EQ(log.last(), (QVariantList{QStringLiteral("ADMIN"), QStringLiteral("ALTEROU "),
                                            QStringLiteral("CADCLI"),
                                            QStringLiteral("SIOPS_FONTE = ") + QLatin1String(c.gravado)}));
    }
    // After all four windows have closed, the client query must no longer be open.
    EXPECT_FALSE(dm->qrCliente.Active());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

TEST_F(ParametrosGOTest, CancelWritesNothing)
{
    inst.exec(QStringLiteral("UPDATE CADCLI SET SIOPS_FONTE = 'S';"));
    inicia();
    // Both ways to cancel are tried, the Cancel button and the Escape key, each after the box has
    // been changed.
    for (bool porTecla : {false, true}) {
        ASSERT_TRUE(modulo([&](TFrmParamSIOPS *t) {
            t->chSIOPS_FONTE->click();
            if (porTecla) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(t, &esc);
            } else {
                t->BitBtn2->click();
            }
            EXPECT_FALSE(t->isVisible());
            EXPECT_EQ(t->result(), int(mrCancel));
        }));
    }
    // The stored "S" survives both cancels, and no audit row is written.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT SIOPS_FONTE FROM CADCLI")).toString(), QStringLiteral("S"));
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 0);
    EXPECT_FALSE(dm->qrCliente.Active());
}

TEST_F(ParametrosGOTest, AFailedWriteOfTheFlagIsReportedAndTheWindowStays)
{
    // A trigger raises an exception before any update of CADCLI, so the engine fails the write.
    // SET TERM switches the terminator to ^ so the trigger body, which contains a semicolon, is
    // sent as one statement.
    inst.exec(QStringLiteral(
        "UPDATE CADCLI SET SIOPS_FONTE = 'N';"
        "CREATE EXCEPTION E_CADCLI_TESTE 'Cadastro bloqueado pelo teste';"
        "SET TERM ^ ;"
        "CREATE TRIGGER CADCLI_TESTE FOR CADCLI ACTIVE BEFORE UPDATE POSITION 10 AS "
        "BEGIN EXCEPTION E_CADCLI_TESTE; END^"
        "SET TERM ; ^"));
    inicia();
    ASSERT_TRUE(modulo([&](TFrmParamSIOPS *t) {
        t->chSIOPS_FONTE->click();
        t->BitBtn1->click();
        // On failure the window stays open, and exactly one dialog carries the engine's exception
        // text.
        EXPECT_TRUE(t->isVisible()) << "the user sees the error and may try again or cancel";
        // The program's exception handler shows the engine's text.
        ASSERT_EQ(dialogs.Shown.size(), 1);
        EXPECT_TRUE(dialogs.Shown[0].Text.contains(QStringLiteral("Cadastro bloqueado pelo teste")))
            << dialogs.Shown[0].Text.toStdString();
    }));
    // The value stays "N", and the failed write leaves no audit row behind.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT SIOPS_FONTE FROM CADCLI")).toString(), QStringLiteral("N"));
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 0);
}

// ---- the file settings ------------------------------------------------------

TEST_F(ParametrosTest, ChoosingNoEmptiesTheEntity)
{
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, CODIGO_EMPRESA, USA_FUNDO) VALUES (1, 2, 'S');"));
    inicia();
    // The ES fixture hides the module-parameter menu item.
    EXPECT_FALSE(principal()->ParmetroFONTESTN1->isVisible()) << "the module parameter is for GO clients";
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        // USA_FUNDO 'S' selects item 0 ("Sim"), which shows the panel with entity 2's code and
        // name.
        EXPECT_EQ(t->DBRadioGroup2->ItemIndex(), 0);
        EXPECT_TRUE(t->PAINELEMPRESA->isVisible());
        EXPECT_EQ(t->editempresa->text(), QStringLiteral("2"));
        EXPECT_EQ(t->LABELEMPRESA->text(), QStringLiteral("FUNDO MUNICIPAL DE SAUDE"));
        ProgramaTest::fotografa(t, QStringLiteral("parametros-arquivos-entidade"));

        // Choosing "Não" hides the panel and clears both the code and the name at once.
        t->DBRadioGroup2->Button(1)->click();
        EXPECT_FALSE(t->PAINELEMPRESA->isVisible());
        EXPECT_EQ(t->editempresa->text(), QString());
        EXPECT_EQ(t->LABELEMPRESA->text(), QString());
        t->BitBtn1->click();
        EXPECT_FALSE(t->isVisible());
        EXPECT_EQ(t->result(), int(mrOk));
    }));
    EXPECT_EQ(dialogos(), QStringList{kSalvo});
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Information);
    // The entity is stored as NULL rather than keeping 2, and USA_FUNDO becomes 'N'.
    EXPECT_EQ(parametros(), QStringList{QStringLiteral("1|-|N")});
    // Saving leaves no global transaction open.
    EXPECT_EQ(TRANSACAO_GLOBAL, nullptr);
}

TEST_F(ParametrosTest, ChoosingYesAndTypingAnEntityNamesItAndSavesIt)
{
    // With USA_FUNDO 'N' and no entity, the panel starts hidden.
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'N');"));
    inicia();
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        EXPECT_FALSE(t->PAINELEMPRESA->isVisible());
        t->DBRadioGroup2->Button(0)->click();
        EXPECT_TRUE(t->PAINELEMPRESA->isVisible());
        // Typing 3 and leaving the edit looks up and shows that entity's name before saving.
        Digita(t->editempresa, QStringLiteral("3"));
        Sai(t->editempresa);
        EXPECT_EQ(t->LABELEMPRESA->text(), QStringLiteral("CAMARA MUNICIPAL"));
        t->BitBtn1->click();
        EXPECT_FALSE(t->isVisible());
    }));
    EXPECT_EQ(dialogos(), QStringList{kSalvo});
    EXPECT_EQ(parametros(), QStringList{QStringLiteral("1|3|S")});
}

TEST_F(ParametrosTest, AnUnknownEntityOpensTheSearchWhoseCancelEmptiesIt)
{
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, CODIGO_EMPRESA, USA_FUNDO) VALUES (1, 2, 'S');"));
    inicia();
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        // selectAll makes the typed "9" replace the stored "2"; no entity has that code.
        t->editempresa->selectAll();
        Digita(t->editempresa, QStringLiteral("9"));
        QStringList listadas;
        // Leaving the edit with an unknown code opens the entity search. Column 1 of its grid
        // holds the names of all three entities, ordered by name, and Cancel closes it.
        const bool pesquisou = NaJanela<TFrmPesquisaEmpresa>([&] { Sai(t->editempresa); },
                                                             [&](TFrmPesquisaEmpresa *p) {
                                                                 for (int i = 0; i < p->gridpesquisa->RowCount(); ++i)
                                                                     listadas << p->gridpesquisa->CellText(i, 1);
                                                                 p->btnCancela->click();
                                                             });
        EXPECT_TRUE(pesquisou);
        EXPECT_EQ(listadas, (QStringList{QStringLiteral("CAMARA MUNICIPAL"), QStringLiteral("FUNDO MUNICIPAL DE SAUDE"),
                                         QStringLiteral("PREFEITURA MUNICIPAL")}));
        EXPECT_EQ(t->editempresa->text(), QString());
        EXPECT_EQ(t->LABELEMPRESA->text(), QString());
        // Cancelling the search empties the edit and the name, and sets the dataset field itself
        // to NULL.
        EXPECT_TRUE(t->cdsParamSIOPS.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->IsNull());

        // "Sim" without an entity is refused and the window stays.
        t->BitBtn1->click();
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(dialogos(), QStringList{kEscolhaEntidade});
        EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Information);
        EXPECT_EQ(dialogs.Shown[0].Buttons, QList<TMsgDlgBtn>{mbOK});
    }));
    // The refusal writes nothing: the row still holds entity 2, and the refusal is the only
    // dialog.
    EXPECT_EQ(parametros(), QStringList{QStringLiteral("1|2|S")});
    EXPECT_EQ(dialogos(), QStringList{kEscolhaEntidade});
}

TEST_F(ParametrosTest, TheSearchsChoiceIsShownAndSaved)
{
    // The row is not being edited when the user goes straight to the search.
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, CODIGO_EMPRESA, USA_FUNDO) VALUES (1, 2, 'S');"));
    inicia();
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        // The search button opens the search. Locate moves its cursor to entity 1, and OK hands
        // that entity back to the window.
        EXPECT_TRUE(NaJanela<TFrmPesquisaEmpresa>([&] { t->SpeedButton4->click(); },
                                                  [](TFrmPesquisaEmpresa *p) {
                                                      p->cdsLocEmpresa.Locate(QStringLiteral("EMPRESA"), 1);
                                                      p->btnOk->click();
                                                  }));
        EXPECT_EQ(t->editempresa->text(), QStringLiteral("1"));
        EXPECT_EQ(t->LABELEMPRESA->text(), QStringLiteral("PREFEITURA MUNICIPAL"));
        t->BitBtn1->click();
        EXPECT_FALSE(t->isVisible());
    }));
    EXPECT_EQ(dialogos(), QStringList{kSalvo});
    EXPECT_EQ(parametros(), QStringList{QStringLiteral("1|1|S")});
}

TEST_F(ParametrosTest, YesWithoutAnEntityIsRefused)
{
    // The table is empty. Choosing "Sim" with no entity is refused, and Cancel then closes the
    // window.
    inicia();
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        t->DBRadioGroup2->Button(0)->click();
        t->BitBtn1->click();
        EXPECT_TRUE(t->isVisible());
        t->BitBtn2->click();
        EXPECT_FALSE(t->isVisible());
    }));
    EXPECT_EQ(dialogos(), QStringList{kEscolhaEntidade});
    // Neither the refusal nor the cancel inserts a row.
    EXPECT_TRUE(parametros().isEmpty());
}

TEST_F(ParametrosTest, AnEmptyTableGetsItsRowAndLaterSavesChangeThatRow)
{
    inicia();
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        // An empty table leaves no item selected (-1).
        EXPECT_EQ(t->DBRadioGroup2->ItemIndex(), -1);
        t->DBRadioGroup2->Button(1)->click();
        t->BitBtn1->click();
        EXPECT_FALSE(t->isVisible());
    }));
    EXPECT_EQ(dialogos(), QStringList{kSalvo});
    const QStringList primeira = parametros();
    ASSERT_EQ(primeira.size(), 1);
    // The database assigns CODIGO, so only the tail is checked exactly. The key must be positive.
    EXPECT_TRUE(primeira[0].endsWith(QStringLiteral("|-|N"))) << primeira[0].toStdString();
    EXPECT_GT(primeira[0].section(QLatin1Char('|'), 0, 0).toInt(), 0) << "the database gave the key";

    dialogs.clear();
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        // Reopening reads the new row back as "Não".
        EXPECT_EQ(t->DBRadioGroup2->ItemIndex(), 1);
        t->DBRadioGroup2->Button(0)->click();
        Digita(t->editempresa, QStringLiteral("2"));
        Sai(t->editempresa);
        t->BitBtn1->click();
    }));
    EXPECT_EQ(dialogos(), QStringList{kSalvo});
    // The second save updates the same row under its database-given key instead of adding a second
    // one.
    EXPECT_EQ(parametros(), QStringList{primeira[0].section(QLatin1Char('|'), 0, 0) + QStringLiteral("|2|S")});
}

TEST_F(ParametrosTest, AFailedSaveKeepsTheWindowAndTheInputAndSaysWhy)
{
    // The trigger fires only on UPDATE, so saving over the existing row fails in the engine.
    inst.exec(QStringLiteral(
        "INSERT INTO PARAMSIOPS (CODIGO, CODIGO_EMPRESA, USA_FUNDO) VALUES (1, 2, 'S');"
        "CREATE EXCEPTION E_PARAMETROS_TESTE 'Parametros bloqueados pelo teste';"
        "SET TERM ^ ;"
        "CREATE TRIGGER PARAMSIOPS_TESTE FOR PARAMSIOPS ACTIVE BEFORE UPDATE POSITION 10 AS "
        "BEGIN EXCEPTION E_PARAMETROS_TESTE; END^"
        "SET TERM ; ^"));
    inicia();
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        t->DBRadioGroup2->Button(1)->click();
        t->BitBtn1->click();
        EXPECT_TRUE(t->isVisible());
        // After the failure the choice is kept in the window and the transaction is rolled back.
        EXPECT_EQ(t->DBRadioGroup2->ItemIndex(), 1) << "the choice is still there";
        EXPECT_EQ(TRANSACAO_GLOBAL, nullptr) << "rolled back";
        ASSERT_EQ(dialogs.Shown.size(), 1);
        // One Error dialog opens with the program's own sentence and includes the engine's
        // message.
        EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Error);
        EXPECT_TRUE(dialogs.Shown[0].Text.startsWith(QStringLiteral("Não foi possível gravar as alterações")))
            << dialogs.Shown[0].Text.toStdString();
        EXPECT_TRUE(dialogs.Shown[0].Text.contains(QStringLiteral("Parametros bloqueados pelo teste")))
            << dialogs.Shown[0].Text.toStdString();
        t->BitBtn2->click();
    }));
    EXPECT_FALSE(dialogos().contains(kSalvo));
    // Cancel closes the window, no success message appears, and the row keeps entity 2 and 'S'.
    EXPECT_EQ(parametros(), QStringList{QStringLiteral("1|2|S")});
}

// A save waiting on another session's row lock: the window answers
// meanwhile with its input still; closing it asks, and Yes abandons the save
// within seconds, nothing written and the choice kept for a later save.
TEST_F(ParametrosTest, ASaveWaitingOnAnotherSessionsLockIsAbandonedByTheCloseBox)
{
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, CODIGO_EMPRESA, USA_FUNDO) VALUES (1, 2, 'S');"));
    inicia();
    // A second connection holds an uncommitted update of row 1, so the window's save has to wait
    // on that row.
    fixtures::RowLock outra(inst.connect(), QStringLiteral("UPDATE PARAMSIOPS SET CODIGO_EMPRESA = 3 WHERE CODIGO = 1"));
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        t->DBRadioGroup2->Button(1)->click();
        bool parada = false;
        // DuranteAGravacao runs the first lambda while the save started by the second is waiting.
        // Its return value must fall between 0 and 5000.
        const qint64 ate = DuranteAGravacao(
            outra,
            [&] {
                // While the save waits, OK and the choice are disabled, but Cancel stays usable.
                parada = !t->BitBtn1->isEnabled() && !t->DBRadioGroup2->isEnabled() && t->BitBtn2->isEnabled();
                // The queued Yes answers the question that closing the window asks, and the save
                // is abandoned.
                dialogs.Answers = {mrYes};
                t->close();
            },
            [&] { t->BitBtn1->click(); });
        EXPECT_TRUE(parada) << "the input is still while the save waits";
        EXPECT_GE(ate, 0);
        EXPECT_LT(ate, 5000);
        // Two dialogs appear, the question and then the abandonment notice; no success message
        // follows.
        EXPECT_EQ(dialogos(), (QStringList{kPerguntaAbandono, kGravacaoAbandonada}));
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->DBRadioGroup2->ItemIndex(), 1) << "the choice is still there";
        // The window stays open and is enabled again. No transaction remains, and nothing has been
        // written.
        EXPECT_TRUE(t->BitBtn1->isEnabled() && t->DBRadioGroup2->isEnabled());
        EXPECT_EQ(TRANSACAO_GLOBAL, nullptr);
        EXPECT_FALSE(dm->Conexao.InTransaction());
        EXPECT_EQ(parametros(), QStringList{QStringLiteral("1|2|S")});

        // The other session commits; the same save then goes through.
        outra.commit();
        EXPECT_EQ(parametros(), QStringList{QStringLiteral("1|3|S")});
        dialogs.clear();
        t->BitBtn1->click();
        EXPECT_FALSE(t->isVisible());
    }));
    EXPECT_EQ(dialogos(), QStringList{kSalvo});
    EXPECT_EQ(parametros(), QStringList{QStringLiteral("1|-|N")});
}

// No to the question: the save goes on waiting and ends once the other
// session lets the row go. The entity edit losing the focus meanwhile looks
// nothing up: the connection is the save's.
TEST_F(ParametrosTest, ASaveNotAbandonedEndsWhenTheOtherSessionLetsGo)
{
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, CODIGO_EMPRESA, USA_FUNDO) VALUES (1, NULL, 'N');"));
    inicia();
    fixtures::RowLock outra(inst.connect(), QStringLiteral("UPDATE PARAMSIOPS SET CODIGO_EMPRESA = 2 WHERE CODIGO = 1"));
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        // A "Sim" with entity 3 typed but not yet looked up.
        t->DBRadioGroup2->Button(0)->click();
        Digita(t->editempresa, QStringLiteral("3"));
        bool esperando = false;
        DuranteAGravacao(
            outra,
            [&] {
                // Leaving the edit while the save waits leaves the name empty, because no lookup
                // runs.
                Sai(t->editempresa);
                EXPECT_TRUE(t->LABELEMPRESA->text().isEmpty());
                // No answers Cancel's question, so the save keeps waiting. 500 ms later the timer
                // records that OK is still disabled and rolls back the other session, releasing
                // the row.
                dialogs.Answers = {mrNo};
                t->BitBtn2->click();
                QTimer::singleShot(500, t, [&] {
                    esperando = !t->BitBtn1->isEnabled();
                    outra.rollback();
                });
            },
            [&] { t->BitBtn1->click(); });
        EXPECT_TRUE(esperando) << "still waiting after the No";
        EXPECT_FALSE(t->isVisible());
    }));
    // After the question, the save completes with the typed entity 3 and 'S'.
    EXPECT_EQ(dialogos(), (QStringList{kPerguntaAbandono, kSalvo}));
    EXPECT_EQ(parametros(), QStringList{QStringLiteral("1|3|S")});
}

TEST_F(ParametrosTest, TheEntityLookUpTakesTheTextAsANumberOnly)
{
    inicia();
    struct Caso
    {
        QString texto;
        QString nome;
        bool encontrada;
    };
    // Surrounding spaces are ignored, so " 3 " finds 3. An unknown code, empty text, or text
    // holding anything beyond a number finds no name.
    const QList<Caso> casos{
        {QStringLiteral("2"), QStringLiteral("FUNDO MUNICIPAL DE SAUDE"), true},
        {QStringLiteral(" 3 "), QStringLiteral("CAMARA MUNICIPAL"), true},
        {QStringLiteral("7"), QString(), false},
        {QString(), QString(), false},
        {QStringLiteral("2 or 1=1"), QString(), false},
        {QStringLiteral("0; DELETE FROM TABEMPRESA"), QString(), false},
    };
    for (const Caso &c : casos) {
        // Starts as true, so a false result must be written by the call itself.
        bool encontrada = true;
        EXPECT_EQ(TFrmParamSIOPSArquivos::NomeEmpresa(c.texto, &encontrada), c.nome) << c.texto.toStdString();
        EXPECT_EQ(encontrada, c.encontrada) << c.texto.toStdString();
    }
    // All three entities are still there after every lookup.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")).toInt(), 3);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

TEST_F(ParametrosTest, AYesWithoutEntityStoredOpensWithAnEmptyName)
{
    // Such a row breaks no statement: the window shows the panel, no name.
    inst.exec(QStringLiteral("INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'S');"));
    inicia();
    ASSERT_TRUE(arquivos([&](TFrmParamSIOPSArquivos *t) {
        // A "Sim" row with no entity opens with the panel shown and the name empty.
        EXPECT_TRUE(t->PAINELEMPRESA->isVisible());
        EXPECT_EQ(t->LABELEMPRESA->text(), QString());
    }));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// ---- the setting lets the generation through ------------------------------------

namespace {

// The cash-availability file with `recursosOrdinarios` in the row of the
// ordinary resources and zero everywhere else.
QByteArray Caixa(const QString &recursosOrdinarios)
{
    // Builds the expected file bytes with one line per entry. Only code "01" gets
    // recursosOrdinarios; every other entry gets "0,00". Each line ends in CR LF.
    struct Linha
    {
        const char *codigo;
        const char *numero;
        const char *linha;
    };
    const QList<Linha> linhas{
        {"01", "1", "L0"},   {"02", "2", "L1"},       {"03", "3", "L2"},       {"04", "4", "L3"},
        {"05", "5", "L4"},   {"06", "6", "L9"},       {"07", "7", "L10"},      {"08", "8", "L12"},
        {"09", "9", "L13"},  {"10", "10", "L14"},     {"12", "1625", "L5"},    {"13", "1626", "L6"},
        {"14", "1627", "L7"}, {"15", "1628", "L8"},   {"16", "2131", "L11"},
    };
    QString s;
    for (const Linha &l : linhas) {
        const QString valor = QLatin1String(l.codigo) == QLatin1String("01") ? recursosOrdinarios : QStringLiteral("0,00");
        s += QStringLiteral("38;55555555") + QLatin1String(l.codigo) + QLatin1Char(';') + QLatin1String(l.numero)
            + QStringLiteral(";V0:[>R$") + valor
            + QStringLiteral("<]:-[51](Até o Bimestre (Fundo de Saúde));V1:[>R$0,00<]:-[52](Até o Bimestre "
                             "(Consórcios Públicos em Saúde));V2:[>R$<]:-[53](Total Até o Bimestre);V3:[>R$<]:-[54]"
                             "(Total disponibilidade até o bimestre);")
            + QLatin1String(l.linha) + QStringLiteral(";#C4;\r\n");
    }
    // Latin-1 gives one byte per accented character, so the result compares byte for byte with the
    // file read back.
    return s.toLatin1();
}

QByteArray LeArquivo(const QString &nome)
{
    QFile f(nome);
    // An unopened file yields "<no file>", so the comparison fails and shows that marker rather
    // than an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return f.readAll();
}

} // namespace

TEST_F(ParametrosTest, AfterChoosingNoTheGenerationRunsWithTheCashOfEveryEntity)
{
    // The receipt and expense table definitions the generation reads are loaded before the program
    // starts.
    inst.copyIntoTabdef(QStringLiteral(SIOPS_SOURCE_DIR "/db/tabdef/SIOPS_RECEITA_2021.XML"));
    inst.copyIntoTabdef(QStringLiteral(SIOPS_SOURCE_DIR "/db/tabdef/SIOPS_DESPESA_2018.XML"));
    // Cash of ordinary resources: 300 in an account of the health fund
    // (entity 2), 400 in one of the chamber (entity 3).
    inst.exec(QStringLiteral(
        "INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA) VALUES (1, 1, 2);"
        "INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA) VALUES (2, 2, 3);"
        "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN, VINGRUPO) "
        "VALUES (1, 1, 1, 1, '1.500.0000', '310');"
        "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN, VINGRUPO) "
        "VALUES (2, 2, 2, 1, '1.500.0000', '100');"
        "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (1, 1, 1, '2024-01-10', 300, 0);"
        "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (2, 2, 1, '2024-01-25', 400, 0);"));
    inicia();
    TfrmPrincipalSIOPS2022 *w = principal();

    // Before any setting is stored, generation is refused with the health-entity message, and no
    // generation window is created.
    w->spGeraBim->click();
    EXPECT_EQ(dialogos(), QStringList{kEntidadeSaude});
    EXPECT_EQ(frmGerarBimestral, nullptr);

    dialogs.clear();
    // Saving "Não" stores the setting that lets generation go through.
    ASSERT_TRUE(arquivos([](TFrmParamSIOPSArquivos *t) {
        t->DBRadioGroup2->Button(1)->click();
        t->BitBtn1->click();
    }));
    EXPECT_EQ(dialogos(), QStringList{kSalvo});

    dialogs.clear();
    w->spGeraBim->click();
    // The second click opens the generation window, which becomes the active window.
    ASSERT_NE(frmGerarBimestral, nullptr) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(telaAberta(), frmGerarBimestral);

    QTemporaryDir pasta;
    // A trailing slash is added because file names are appended directly to this path.
    const QString saida = QDir(pasta.path()).absolutePath() + QLatin1Char('/');
    frmGerarBimestral->cboReferencia->setCurrentIndex(0);
    frmGerarBimestral->edCaminho->setText(saida);
    frmGerarBimestral->btnGeraArq->click();
    EXPECT_EQ(dialogos(), QStringList{QStringLiteral("Arquivos Gerados Com Sucesso!")});
    // Ordinary-resource cash is 300 from entity 2 plus 400 from entity 3, which is 700,00. With
    // "Não", every entity's cash counts.
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")), Caixa(QStringLiteral("700,00")));
}

using ParametrosDemo = ProgramaDemo;

TEST_F(ParametrosDemo, TheFileSettingsOfTheDemoShowItsHealthFund)
{
    // The demo's data: inicia returns the main window, or null if it could not be opened.
    TfrmPrincipalSIOPS2022 *w = inicia();
    ASSERT_NE(w, nullptr);
    {
        // An ES client: the file settings only.
        EXPECT_TRUE(w->ConfiguraesdosArquivos1->isVisible());
        EXPECT_FALSE(w->ParmetroFONTESTN1->isVisible());
        EXPECT_TRUE(NaJanela<TFrmParamSIOPSArquivos>([w] { w->ConfiguraesdosArquivos1->trigger(); },
                                                     [](TFrmParamSIOPSArquivos *t) {
                                                         // The demo stores "Sim" with entity 2, so the panel
                                                         // opens with that code and its full name.
                                                         EXPECT_EQ(t->DBRadioGroup2->ItemIndex(), 0);
                                                         EXPECT_TRUE(t->PAINELEMPRESA->isVisible());
                                                         EXPECT_EQ(t->editempresa->text(), QStringLiteral("2"));
                                                         EXPECT_EQ(t->LABELEMPRESA->text(),
                                                                   QStringLiteral("FUNDO MUNICIPAL DE SAÚDE DE VILA "
                                                                                  "ESPERANÇA"));
                                                         t->BitBtn2->click();
                                                     }));
        // Opening and cancelling the window shows no dialog.
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    }
}
