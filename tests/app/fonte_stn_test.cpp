// The funding-source screens as a user reaches them: the lookup window of
// the federal codes (what it lists by year and tick, its code and
// description searches, its colours, its page views, a registry object that
// cannot be created), and the relationship screen opened from the menu and
// from the generation button (the records it lists, F2, sorting, saving,
// its refusal to close and its question about unsaved codes).

#include "ProgramaFixture.h"
#include "LoopbackCollector.h"

#include "analytics/GA.Constants.h"
#include "analytics/GA.Invoker.h"
#include "analytics/GoogleAnalytics.h"
#include "fixtures/RowLock.h"
#include "frame/BaseDados.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EditMask.h"
#include "siops/UFonteSTN.h"
#include "siops/UGeraBimestral.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/URelacionarFONTESTN.h"
#include "siops/UdmRelatorio.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

// Expected dialog texts, compared whole against what the dialog recorder captured.
const QString kFaltaFonte =
    QStringLiteral("Existem Fichas de Despesa que não possuem a Fonte STN. Relacione primeiro para continuar.");
const QString kObrigatorio2024 = QStringLiteral(
    "É obrigatório o preenchimento da FONTE STN para a geração dos Valores do SIOPS 2024, por favor relacione todas!");
const QString kSemGravar = QStringLiteral("Existem Dados Sem Gravar, Deseja Gravar Antes de Fechar?");
const QString kSalva = QStringLiteral("Alteração Salva Com Sucesso [Bimestral - Exercicio Atual]");
const QString kAlterarNoRavezo =
    QStringLiteral("Caso necessite alterar a FONTE STN da ficha, faça-o pelo módulo Ravezo");

// A colour written as the suite writes it: $BBGGRR.
QColor Cor(unsigned bgr)
{
    // Splits the $BBGGRR value byte by byte. For 0x8080FF, red is 0xFF, green is 0x80 and blue is
    // 0x80.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The codes the lookup window lists, in order.
QStringList Codigos(const TDBGrid *grid)
{
    // Reads column 0 of every row, so the result follows the grid's current order.
    QStringList codigos;
    for (int r = 0; r < grid->RowCount(); ++r)
        codigos << grid->CellText(r, 0);
    return codigos;
}

// A grid's column of a field, in order.
QStringList Coluna(const TDBGrid *grid, const QString &campo)
{
    // Field names match case-insensitively, and the last matching column wins. If no column
    // matches, coluna stays -1 and is passed to CellText as it is.
    int coluna = -1;
    for (int c = 0; c < grid->Columns().size(); ++c)
        if (grid->Columns().at(c).FieldName.compare(campo, Qt::CaseInsensitive) == 0)
            coluna = c;
    QStringList valores;
    for (int r = 0; r < grid->RowCount(); ++r)
        valores << grid->CellText(r, coluna);
    return valores;
}

// The style the grid's owner gives a cell, as the grid paints it.
TGridCellStyle Estilo(const TDBGrid *grid, int row, int column)
{
    // Both colours start as magenta, so a colour the draw handler leaves unset fails the
    // comparison instead of passing on a default.
    TGridCellStyle style;
    style.Background = Qt::magenta;
    style.Foreground = Qt::magenta;
    // The handler receives the grid's record for the display row and that cell's state, as it does
    // when painting.
    grid->OnDrawCell(grid->Row(row), column, grid->CellState(row, column), style);
    return style;
}

// Sends only the key press, with no release, straight to the widget.
void Tecla(QWidget *alvo, int tecla)
{
    QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(alvo, &press);
}

// Fixture for a 2024 exercise of the state ES, unless a subclass passes another year.
class FonteSTNTest : public ProgramaTest
{
protected:
    explicit FonteSTNTest(int ano = 2024)
        : ProgramaTest(ano, QStringLiteral("ES"))
    {
    }

    // Null until the program has been started.
    TfrmPrincipalSIOPS2022 *principal() const { return programa->frmPrincipalSIOPS2022.get(); }

    // Each code gets the name "Fonte " plus the code; "1.500" becomes "Fonte 1.500".
    void fontes(const QStringList &codigos)
    {
        for (const QString &c : codigos)
            inst.insert(QStringLiteral("FONTE_STN"), {{QStringLiteral("FONTE_STN"), c},
                                                      {QStringLiteral("NOME"), QStringLiteral("Fonte ") + c}});
    }

    // The records of a relationship screen, by FICHA.
    static QStringList fichas(TfrmRelacionarFONTESTN *tela) { return Coluna(tela->DBGrid1, QStringLiteral("FICHA")); }

    // DESDIS.FONTE_STN by FICHA, "-" for NULL.
    QString fonteGravada(int ficha) const
    {
        // Reads the database rather than the screen's dataset, so only saved codes show here.
        const QVariant v = inst.scalar(QStringLiteral("SELECT FONTE_STN FROM DESDIS WHERE FICHA = %1").arg(ficha));
        return v.isNull() ? QStringLiteral("-") : v.toString();
    }

    // qobject_cast yields null when the open window is another screen or there is none.
    TfrmRelacionarFONTESTN *telaFonte() const { return qobject_cast<TfrmRelacionarFONTESTN *>(telaAberta()); }

    // Starts the program and opens the funding-source relationship screen.
    TfrmRelacionarFONTESTN *abreTela()
    {
        // The program must be started before the menu item exists, so the order here matters.
        inicia();
        principal()->RelacionamentodaFONTSTN1->trigger();
        return telaFonte();
    }

    // F2 on the relationship screen's current record; in the lookup window
    // the user picks `codigo` and confirms (an empty code: cancels).
    bool escolhe(TfrmRelacionarFONTESTN *tela, const QString &codigo)
    {
        // The first lambda presses F2 to open the window; the second acts inside it. The result is
        // NaJanela's, which the tests read as whether the window opened.
        return NaJanela<TFrmFonteSTN>([tela] { Tecla(tela->DBGrid1, Qt::Key_F2); },
                                      [&](TFrmFonteSTN *f) {
                                          if (codigo.isEmpty()) {
                                              f->BtnCancelar->click();
                                              return;
                                          }
                                          // Locate makes the chosen code the window's current
                                          // record, so Confirmar returns that code. A code not
                                          // listed fails here before anything is confirmed.
                                          ASSERT_TRUE(f->CDSFonteSTN.Locate(QStringLiteral("FONTE_STN"), codigo));
                                          f->BtnConfirmar->click();
                                      });
    }

    // Health records 101 and 102 without a code (102 names a category, a
    // funding-source group and code and an application group that the
    // descriptive tables lack), 103 with one, and three records the check
    // leaves out: extra-budget, another function, and function "101".
    void fichasDeSaude()
    {
        // Only record 101 finds rows in every descriptive table (TABCATEC, FONGRUPO, FONCODIGO,
        // VINGRUPO and VINCODIGO). That is why only its grid cells show a description and an
        // application code.
        inst.exec(QStringLiteral(
            "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3390390000', 'OUTROS SERVICOS DE TERCEIROS - PJ');"
            "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPODESC) VALUES ('500', 'Recursos nao Vinculados de Impostos');"
            "INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC) VALUES ('1002', 'Saude');"
            "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('310', 'Saude - Recursos Proprios');"
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('310', '000', 'Geral');"
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONGRUPO, FONCODIGO, VINGRUPO, "
            "VINCODIGO) VALUES (101, 2, 'N', '10', '301', '3390390000', 300, '500', '1002', '310', '000');"
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, DOTAC, FONGRUPO, FONCODIGO, VINGRUPO) "
            "VALUES (102, 2, 'N', '10', '302', 100, '777', '9999', '999');"
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FUNCAO, SUBFUNCAO, DOTAC, FONTE_STN) "
            "VALUES (103, 2, 'N', '10', '122', 200, '1.600');"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO) VALUES (104, 'S', '10');"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO) VALUES (105, 'N', '12');"
            "INSERT INTO PARAMSIOPS (CODIGO, USA_FUNDO) VALUES (1, 'N');"));
        // These are the codes the tests pick through F2: 1.500, 1.600 and 1.601.
        fontes({QStringLiteral("1.500"), QStringLiteral("1.600"), QStringLiteral("1.601")});
    }
};

// ---- the lookup window ------------------------------------------------------

struct CasoValidade
{
    // The year the fixture is built for; it also decides the expected mask, colours and panels.
    int ano;
    // The edit mask the code field is expected to carry, in EditMask's form.
    const char *mascara;
    QStringList tabela;        // FONTE_STN rows
    QStringList marcada;       // listed with "Listar apenas as Fontes Válidas" ticked
    QStringList desmarcada;    // listed without it
};

// The year has to reach the base constructor, so it is read from GetParam() there and not set
// later.
class ValidadeTest : public FonteSTNTest, public ::testing::WithParamInterface<CasoValidade>
{
protected:
    ValidadeTest()
        : FonteSTNTest(GetParam().ano)
    {
    }
};

// Ticking, unticking and ticking again checks that the listing follows the box both ways and
// returns to the first list.
TEST_P(ValidadeTest, CodesListedByYearAndTick)
{
    const CasoValidade c = GetParam();
    fontes(c.tabela);
    inicia();
    TFrmFonteSTN f;
    f.show();
    EXPECT_TRUE(f.ckValido->isChecked());
    EXPECT_EQ(Codigos(f.gridpesquisa), c.marcada);
    f.ckValido->click();
    EXPECT_EQ(Codigos(f.gridpesquisa), c.desmarcada);
    f.ckValido->click();
    EXPECT_EQ(Codigos(f.gridpesquisa), c.marcada);

    // The code is typed through the year's mask.
    EXPECT_EQ(EditMask(f.editcodigo), QLatin1String(c.mascara));
    // The field's maximum length must be the length the mask allows, so no more characters can be
    // typed than the mask holds.
    EXPECT_EQ(f.editcodigo->maxLength(), EditMaskLength(QLatin1String(c.mascara)));
    // The description of the function and the legend belong to 2022 on.
    EXPECT_EQ(f.MemoFonteSTN->isVisible(), c.ano >= 2022);
    EXPECT_EQ(f.pnlegenda->isVisible(), c.ano >= 2022);
    EXPECT_EQ(f.windowTitle(), VERSAO_EXE());
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Each instance is named by its year through the lambda, giving "2024" and "2021".
INSTANTIATE_TEST_SUITE_P(
    Exercicios, ValidadeTest,
    ::testing::Values(
        // From 2022 the codes are four digits; the complement is not part of
        // them. "x.86yy" codes never show.
        CasoValidade{2024, "9.999;1;",
                     {"1.500", "1.500.1002", "1.860", "1.860.0000", "1.999", "2.500", "9.600"},
                     {"1.500", "1.860", "2.500", "9.600"},
                     {"1.500", "1.500.1002", "1.860", "1.999", "2.500", "9.600"}},
        // Up to 2021 the codes carry eight digits; 1.970.0000 and 2.970.0000
        // never show.
        CasoValidade{2021, "9.999.9999;1;",
                     {"1.001.0000", "1.211.0000", "1.500", "1.970.0000", "2.970.0000"},
                     {"1.001.0000", "1.211.0000"},
                     {"1.001.0000", "1.211.0000", "1.500"}}),
    [](const auto &info) { return std::to_string(info.param.ano); });

TEST_F(FonteSTNTest, BlanksInTheTypedCodeStandForAnyOneCharacter)
{
    fontes({QStringLiteral("1.500"), QStringLiteral("1.540"), QStringLiteral("1.600"), QStringLiteral("1.601"),
            QStringLiteral("2.500"), QStringLiteral("2.600")});
    inicia();
    TFrmFonteSTN f;
    f.show();
    struct Caso
    {
        const char *digitado;  // as the mask shows it, "_" a blank position
        QStringList listadas;
    };
    // The last case leaves every position blank and so must list the whole table.
    const QList<Caso> casos{
        {"1.5__", {"1.500", "1.540"}},
        {"_.500", {"1.500", "2.500"}},
        {"_._00", {"1.500", "1.600", "2.500", "2.600"}},
        {"1.60_", {"1.600", "1.601"}},
        {"_.___", {"1.500", "1.540", "1.600", "1.601", "2.500", "2.600"}},
    };
    for (const Caso &c : casos) {
        f.editcodigo->setText(QLatin1String(c.digitado));
        f.Btnlocaliza->click();
        EXPECT_EQ(Codigos(f.gridpesquisa), c.listadas) << c.digitado << " read as \""
                                                       << EditMaskText(f.editcodigo).toStdString() << '"';
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// The third description contains a doubled quote in SQL, which is stored as the single quote of
// "d'Oeste".
TEST_F(FonteSTNTest, DescriptionSearchFindsWordsAndTakesAQuoteAsACharacter)
{
    inst.exec(QStringLiteral(
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.500', 'Recursos nao Vinculados de Impostos');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.659', 'Outros Recursos Vinculados a Saude');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME) VALUES ('1.753', 'Recursos de Taxas de Agua d''Oeste');"));
    inicia();
    TFrmFonteSTN f;
    f.show();
    struct Caso
    {
        const char *texto;
        QStringList listadas;
    };
    // The last text is shaped like a condition; it must match nothing, the same as any other text.
    const QList<Caso> casos{
        {"recursos", {"1.500", "1.753"}},           // from the beginning of the description
        {";saude", {"1.659"}},                      // anywhere, after ";"
        {";vinculados;impostos", {"1.500"}},        // every word
        {"recursos de taxas de agua d'oeste", {"1.753"}},
        {"d'", {}},
        {"x' OR 1=1 OR NOME LIKE '", {}},
    };
    for (const Caso &c : casos) {
        f.Editnome->setText(QString::fromUtf8(c.texto));
        f.Btnlocaliza->click();
        EXPECT_EQ(Codigos(f.gridpesquisa), c.listadas) << c.texto;
    }
    // The table still holds three rows after all the searches, so no typed text changed it.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONTE_STN")).toInt(), 3);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
}

// The box is unticked first so that the invalid codes are listed too and each kind can be drawn.
TEST_F(FonteSTNTest, CodesAreDrawnByValidityAndKind)
{
    fontes({QStringLiteral("1.500"), QStringLiteral("1.500.1002"), QStringLiteral("1.600"), QStringLiteral("2.500"),
            QStringLiteral("9.600"), QStringLiteral("9999999999")});
    inicia();
    TFrmFonteSTN f;
    f.show();
    f.ckValido->click();
    ASSERT_EQ(Codigos(f.gridpesquisa),
              (QStringList{"1.500", "1.500.1002", "1.600", "2.500", "9.600", "9999999999"}));
    struct Caso
    {
        int linha;
        unsigned fundo;
        QColor letra;
    };
    const QList<Caso> casos{
        {0, 0x00FFFF, Qt::black},  // the current record
        {1, 0x0000FF, Qt::white},  // not a code of the exercise
        {2, 0xCCFFCC, Qt::black},  // resources of the exercise
        {3, 0xFFD2A6, Qt::black},  // of earlier exercises
        {4, 0x9FCFFF, Qt::black},  // conditioned
        {5, 0x0000FF, Qt::white},  // too large for a number: not a code either
    };
    // Both columns of each row must carry the same colours.
    for (const Caso &c : casos)
        for (int coluna = 0; coluna < 2; ++coluna) {
            const TGridCellStyle s = Estilo(f.gridpesquisa, c.linha, coluna);
            EXPECT_EQ(s.Background, Cor(c.fundo)) << c.linha << '/' << coluna;
            EXPECT_EQ(s.Foreground, c.letra) << c.linha << '/' << coluna;
        }
    ProgramaTest::fotografa(&f, QStringLiteral("pesquisa-fonte-stn"));
    // The current record moves: the first row takes its own colour again.
    f.CDSFonteSTN.Last();
    EXPECT_EQ(Estilo(f.gridpesquisa, 0, 0).Background, Cor(0xCCFFCC));
    EXPECT_EQ(Estilo(f.gridpesquisa, 5, 0).Background, Cor(0x00FFFF));
}

// The memo follows the current record; Next moves it from 1.500 to 1.600.
TEST_F(FonteSTNTest, FunctionTextOfTheCurrentCodeShows)
{
    inst.exec(QStringLiteral(
        "INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) VALUES ('1.500', 'Livres', 'Recursos sem destinacao.');"
        "INSERT INTO FONTE_STN (FONTE_STN, NOME, FUNCAO) VALUES ('1.600', 'SUS', 'Bloco de manutencao.');"));
    inicia();
    TFrmFonteSTN f;
    f.show();
    EXPECT_EQ(f.MemoFonteSTN->toPlainText(), QStringLiteral("Recursos sem destinacao."));
    f.CDSFonteSTN.Next();
    EXPECT_EQ(f.MemoFonteSTN->toPlainText(), QStringLiteral("Bloco de manutencao."));
}

// A 2021 exercise, for the colours used before 2022.
class FonteSTN2021Test : public FonteSTNTest
{
protected:
    FonteSTN2021Test()
        : FonteSTNTest(2021)
    {
    }
};

// Rows 1 and 2 alternate their backgrounds. Row 0 is the current record and has its own colour, so
// it is not checked.
TEST_F(FonteSTN2021Test, ValidCodesKeepTheRowColoursBefore2022)
{
    fontes({QStringLiteral("1.001.0000"), QStringLiteral("1.211.0000"), QStringLiteral("2.001.0000")});
    inicia();
    TFrmFonteSTN f;
    f.show();
    ASSERT_EQ(f.gridpesquisa->RowCount(), 3);
    EXPECT_EQ(Estilo(f.gridpesquisa, 1, 0).Background, Cor(0xEFF7F7));
    EXPECT_EQ(Estilo(f.gridpesquisa, 2, 0).Background, Cor(0xE6EFEF));
    EXPECT_EQ(Estilo(f.gridpesquisa, 2, 1).Foreground, QColor(Qt::black));
}

// The registry object cannot be created (the database holds two clients):
// one message, and the codes are still judged by the federal rules.
TEST_F(FonteSTNTest, ARegistryThatCannotBeCreatedIsReportedOnceAndValidityStillHolds)
{
    // The second CADCLI row is inserted after inicia, so starting the program meets one client and
    // only the window meets two.
    fontes({QStringLiteral("1.500"), QStringLiteral("1.500.1002"), QStringLiteral("2.600")});
    inicia();
    inst.exec(QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC) VALUES (2024, 'ES', '99.999.999/0001-99');"));
    TFrmFonteSTN f;
    f.show();
    // Searching and ticking twice are further chances for the message to come again; only one
    // dialog may appear.
    f.Btnlocaliza->click();
    f.ckValido->click();
    f.ckValido->click();
    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.Shown[0].Text.contains(QStringLiteral("TVerificacoesCadastro")))
        << dialogs.Shown[0].Text.toStdString();
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Warning);
    // Even without the registry object, 1.500.1002 is left out of the listing while 1.500 and
    // 2.600 stay.
    EXPECT_EQ(Codigos(f.gridpesquisa), (QStringList{"1.500", "2.600"}));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Sets the analytics setting first_open to "N" before the program starts.
TEST_F(FonteSTNTest, EveryShowingOfTheLookupSendsOnePageView)
{
    fichasDeSaude();
    inst.setIniValue(QStringLiteral("analytics"), QStringLiteral("first_open"), QStringLiteral("N"));
    LoopbackCollector coletor;
    GA::TestOverrides overrides;
    overrides.measurementId = QStringLiteral("G-TESTE123");
    overrides.collectorBaseUrl = coletor.baseUrl();
    overrides.internetConnected = [] { return true; };
    // Sends hits to the local collector, with the internet connection reported as present.
    GA::SetTestOverrides(overrides);

    TfrmRelacionarFONTESTN *tela = abreTela();
    ASSERT_NE(tela, nullptr);
    // Two showings, each cancelled, must give exactly two page views.
    EXPECT_TRUE(escolhe(tela, QString()));
    EXPECT_TRUE(escolhe(tela, QString()));
    // The relationship screen itself sends nothing.
    ASSERT_TRUE(GA::WaitForRunningHits(std::chrono::seconds(20)));
    ReleaseAnalyticsClient();
    GA::SetTestOverrides({});

    int paginas = 0;
    // Only page_view events are counted; other events are skipped.
    for (const CapturedRequest &r : coletor.requests()) {
        if (r.queryValue(QStringLiteral("en")) != QLatin1String("page_view"))
            continue;
        ++paginas;
        EXPECT_EQ(r.queryValue(QStringLiteral("dl")), QStringLiteral("TFrmFonteSTN"));
        EXPECT_EQ(r.queryValue(QStringLiteral("dt")), QStringLiteral("TFrmFonteSTN"));
    }
    EXPECT_EQ(paginas, 2);
}

// ---- the relationship screen ------------------------------------------------

TEST_F(FonteSTNTest, GenerationButtonListsExactlyTheRecordsWithoutCode)
{
    fichasDeSaude();
    inicia();
    // The click first shows the missing-code message, then opens the relationship screen in place
    // of the generation screen.
    principal()->spGeraBim->click();
    EXPECT_EQ(dialogos(), QStringList{kFaltaFonte});
    TfrmRelacionarFONTESTN *tela = telaFonte();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela, frmRelacionarFONTESTN);
    EXPECT_TRUE(principal()->FilhoAtivoVisivel()->isMaximized());
    // 102 lacks its category, group, code and application rows, and is listed all the same.
    EXPECT_EQ(fichas(tela), (QStringList{"101", "102"}));
    EXPECT_EQ(tela->StatusBar1Panel0->text(), QStringLiteral("2 Registros Encontrados..."));
    EXPECT_EQ(tela->DBGrid1->Columns().first().FieldName, QStringLiteral("FICHA"));
    EXPECT_EQ(Coluna(tela->DBGrid1, QStringLiteral("NOME")),
              (QStringList{"OUTROS SERVICOS DE TERCEIROS - PJ", ""}));
    // The application code joins VINGRUPO and VINCODIGO with "-": '310' and '000' become
    // "310-000".
    EXPECT_EQ(Coluna(tela->DBGrid1, QStringLiteral("COD_APLICACAO")), (QStringList{"310-000", ""}));
    EXPECT_EQ(Coluna(tela->DBGrid1, QStringLiteral("FONGRUPODESC")),
              (QStringList{"Recursos nao Vinculados de Impostos", ""}));
    EXPECT_EQ(tela->lblTitulo->text(), QStringLiteral("Relacionamento da Fonte STN"));
    EXPECT_EQ(tela->lblDica->text(), QStringLiteral("F2 - Parametrizar com a FICHA"));
    EXPECT_EQ(tela->btnOK->text(), QStringLiteral("&Salvar"));
    EXPECT_EQ(tela->btncancelar->text(), QStringLiteral("&Fechar"));
    // The grid's accessible name is the screen's title.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tela->DBGrid1)->text(QAccessible::Name),
              QStringLiteral("Relacionamento da Fonte STN"));
    ProgramaTest::fotografa(principal(), QStringLiteral("relacionar-fonte-stn"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

TEST_F(FonteSTNTest, MenuItemListsEveryHealthRecord)
{
    fichasDeSaude();
    inicia();
    ASSERT_TRUE(principal()->RelacionamentodaFONTSTN1->isEnabled());
    // A filter is left behind before the menu is used. The menu must clear it, so 103, which has a
    // code, is listed as well.
    dm->FILTRO_TELA_STN = QStringLiteral("and D.fonte_stn is NULL ");
    principal()->RelacionamentodaFONTSTN1->trigger();
    EXPECT_TRUE(dm->FILTRO_TELA_STN.isEmpty());
    TfrmRelacionarFONTESTN *tela = telaFonte();
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(fichas(tela), (QStringList{"101", "102", "103"}));
    EXPECT_EQ(tela->StatusBar1Panel0->text(), QStringLiteral("3 Registros Encontrados..."));

    // Sorting by a title click, then back to the first record.
    const QList<TDBGridColumn> colunas = tela->DBGrid1->Columns();
    int dotac = -1;
    for (int c = 0; c < colunas.size(); ++c)
        if (colunas[c].FieldName == QLatin1String("DOTAC"))
            dotac = c;
    ASSERT_GE(dotac, 0);
    tela->FDmRelatorio->cdsFichas.Last();
    // The header click is emitted directly. DOTAC is 300, 100 and 200 for records 101, 102 and
    // 103, giving the order 102, 103, 101.
    emit tela->DBGrid1->horizontalHeader()->sectionClicked(dotac);
    EXPECT_EQ(fichas(tela), (QStringList{"102", "103", "101"}));
    // Although Last had been current, sorting returns to record 1.
    EXPECT_EQ(tela->FDmRelatorio->cdsFichas.RecNo(), 1);

    // Closing with nothing to save asks nothing.
    tela->btncancelar->click();
    // With no code given, closing asks nothing and leaves no screen open.
    EXPECT_EQ(telaAberta(), nullptr);
    EXPECT_EQ(frmRelacionarFONTESTN, nullptr);
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
}

TEST_F(FonteSTNTest, AllocationsShowAsAmountsUnderHeadingsAUserReads)
{
    fichasDeSaude();
    inst.exec(QStringLiteral("UPDATE DESDIS SET DOTAC = 472882.51 WHERE FICHA = 101;"
                             "UPDATE DESDIS SET DOTAC = -1234.5 WHERE FICHA = 102;"
                             "UPDATE DESDIS SET DOTAC = 0 WHERE FICHA = 103;"));
    TfrmRelacionarFONTESTN *tela = abreTela();
    ASSERT_NE(tela, nullptr);
    // Amounts show with dots for thousands and a comma with two decimals: -1234.5 shows as
    // "-1.234,50".
    EXPECT_EQ(Coluna(tela->DBGrid1, QStringLiteral("DOTAC")), (QStringList{"472.882,51", "-1.234,50", "0,00"}));
    // Only what is shown changes: the record keeps the amount.
    tela->FDmRelatorio->cdsFichas.First();
    // Formatting changes only the display; the field still holds 472882.51.
    EXPECT_DOUBLE_EQ(tela->FDmRelatorio->cdsFichas.FieldByName(QStringLiteral("DOTAC"))->AsFloat(), 472882.51);

    QStringList titulos;
    const QAbstractItemModel *modelo = tela->DBGrid1->model();
    // Titles are read from the model's DisplayRole, as the header shows them.
    for (int c = 0; c < modelo->columnCount(); ++c)
        titulos << modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, (QStringList{"Ficha", "Fonte STN", "Empresa", "Subfunção", "Função", "Tipo", "Dotação",
                                    "Código da Despesa", "Descrição da Despesa", "Código do Local",
                                    "Funcional Programática", "Código de Aplicação", "Grupo do Vínculo", "Vínculo",
                                    "Indicador de Uso", "Grupo da Fonte", "Código da Fonte", "Descrição da Fonte",
                                    "Descrição do Grupo da Fonte"}));
}

// A description the grid cuts, at whatever size of the window, is read
// whole when pointed at; the amounts stand to the right of their column.
TEST_F(FonteSTNTest, DescriptionsAreReadWholeAtAnySizeAndAmountsStandRight)
{
    // Collects descriptions over two window widths and checks tooltips only where the text does
    // not fit.
    fichasDeSaude();
    TfrmRelacionarFONTESTN *tela = abreTela();
    ASSERT_NE(tela, nullptr);
    TDBGrid *grade = tela->DBGrid1;
    const QAbstractItemModel *modelo = grade->model();
    int descritas = 0;
    for (const int largura : {1024, 1600}) {
        SCOPED_TRACE(largura);
        // The window is made normal first so that the resize applies; processEvents then lets the
        // column widths settle.
        tela->window()->showNormal();
        tela->window()->resize(largura, 700);
        QApplication::processEvents();
        for (int c = 0; c < modelo->columnCount(); ++c) {
            const QString campo = grade->Columns().at(c).FieldName.toUpper();
            // Every DOTAC cell must carry right alignment; other flags in the value are masked
            // off.
            if (campo == QLatin1String("DOTAC")) {
                for (int r = 0; r < modelo->rowCount(); ++r)
                    EXPECT_EQ(modelo->index(r, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                              Qt::AlignRight);
                continue;
            }
            // Only the five description fields are checked for tooltips.
            if (!QStringList{"NOME", "VINGRUPONOME", "VINCODIGONOME", "FONCODIGODESC", "FONGRUPODESC"}.contains(campo))
                continue;
            for (int r = 0; r < modelo->rowCount(); ++r) {
                const QString texto = grade->CellText(r, c);
                // A text fits when its width plus 6 pixels is within the column. A 200-pixel text
                // in a 205-pixel column does not fit, so its tooltip must be the whole text.
                const bool cabe = grade->fontMetrics().horizontalAdvance(texto) + 6 <= grade->columnWidth(c);
                if (!cabe) {
                    EXPECT_EQ(modelo->index(r, c).data(Qt::ToolTipRole).toString(), texto) << campo.toStdString();
                }
                descritas += texto.isEmpty() ? 0 : 1;
            }
        }
    }
    // At least one description must be non-empty, so the checks above did not pass on empty cells
    // alone.
    EXPECT_GT(descritas, 0);
}

TEST_F(FonteSTNTest, F2GivesTheChosenCodeAndSavingWritesIt)
{
    fichasDeSaude();
    TfrmRelacionarFONTESTN *tela = abreTela();
    ASSERT_NE(tela, nullptr);
    TClientDataSet &cds = tela->FDmRelatorio->cdsFichas;

    // Records without a code are marked in the first column.
    EXPECT_EQ(Estilo(tela->DBGrid1, 1, 0).Background, Cor(0x8080FF));
    EXPECT_EQ(Estilo(tela->DBGrid1, 2, 0).Background, Cor(0xCEDFDF));
    EXPECT_EQ(Estilo(tela->DBGrid1, 1, 3).Background, Cor(0xF7F9F9));
    EXPECT_TRUE(Estilo(tela->DBGrid1, 0, 3).Bold);
    EXPECT_EQ(Estilo(tela->DBGrid1, 0, 3).Background, Cor(0x64B1FF));

    ASSERT_TRUE(cds.Locate(QStringLiteral("FICHA"), 101));
    ASSERT_TRUE(escolhe(tela, QStringLiteral("1.500")));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("FONTE_STN"))->AsString(), QStringLiteral("1.500"));
    ASSERT_TRUE(cds.Locate(QStringLiteral("FICHA"), 102));
    // Cancelling leaves 102 NULL, and 101's chosen code is still unsaved.
    ASSERT_TRUE(escolhe(tela, QString()));  // cancelled: nothing changes
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("FONTE_STN"))->IsNull());
    EXPECT_EQ(fonteGravada(101), QStringLiteral("-"));

    // A record that has its code is changed elsewhere.
    ASSERT_TRUE(cds.Locate(QStringLiteral("FICHA"), 103));
    // 103 already has a code, so F2 shows the message instead of opening the window, and the
    // second lambda never runs.
    const bool abriu = NaJanela<TFrmFonteSTN>([tela] { Tecla(tela->DBGrid1, Qt::Key_F2); }, [](TFrmFonteSTN *) {});
    EXPECT_FALSE(abriu);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_EQ(dialogs.Shown[0].Text, kAlterarNoRavezo);
    EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Information);

    dialogs.clear();
    // Saving writes 101's code, leaves 102 NULL and keeps 103's own code. It leaves no pending
    // changes and returns to record 1.
    tela->btnOK->click();
    EXPECT_EQ(dialogos(), QStringList{kSalva});
    EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("Atenção"));
    EXPECT_EQ(fonteGravada(101), QStringLiteral("1.500"));
    EXPECT_EQ(fonteGravada(102), QStringLiteral("-"));
    EXPECT_EQ(fonteGravada(103), QStringLiteral("1.600"));
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(cds.RecNo(), 1);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Opened by the generation button: closing is refused while a listed
// record has no code; codes given and not saved are offered for saving;
// then the button goes on to the generation screen.
TEST_F(FonteSTNTest, CloseIsRefusedUntilEveryRecordHasItsCodeThenGenerationOpens)
{
    // Reached through the generation button, which makes closing depend on every listed record
    // having a code.
    fichasDeSaude();
    inicia();
    principal()->spGeraBim->click();
    TfrmRelacionarFONTESTN *tela = telaFonte();
    ASSERT_NE(tela, nullptr);
    TClientDataSet &cds = tela->FDmRelatorio->cdsFichas;

    dialogs.clear();
    // Closing while 101 and 102 both lack a code is refused with the 2024 message, and the screen
    // stays open.
    tela->btncancelar->click();
    EXPECT_EQ(dialogos(), QStringList{kObrigatorio2024});
    EXPECT_EQ(dialogs.Shown[0].Caption, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Information);
    EXPECT_EQ(telaFonte(), tela);

    ASSERT_TRUE(cds.Locate(QStringLiteral("FICHA"), 101));
    ASSERT_TRUE(escolhe(tela, QStringLiteral("1.500")));
    dialogs.clear();
    tela->btncancelar->click();
    EXPECT_EQ(dialogos(), QStringList{kObrigatorio2024});
    // The walk stops on the record still without its code.
    EXPECT_EQ(cds.FieldByName(QStringLiteral("FICHA"))->AsInteger(), 102);
    EXPECT_EQ(telaFonte(), tela);

    // The refusal left 102 as the current record, so F2 here gives 102 its code without a Locate.
    ASSERT_TRUE(escolhe(tela, QStringLiteral("1.601")));
    dialogs.clear();
    // Yes answers the unsaved-codes question; the codes are saved and the screen closes.
    dialogs.Answers = {IDYES};
    tela->btncancelar->click();
    EXPECT_EQ(dialogos(), QStringList{kSemGravar});
    EXPECT_EQ(dialogs.Shown[0].Buttons, (QList<TMsgDlgBtn>{mbYes, mbNo}));
    EXPECT_EQ(telaAberta(), nullptr);
    EXPECT_EQ(fonteGravada(101), QStringLiteral("1.500"));
    EXPECT_EQ(fonteGravada(102), QStringLiteral("1.601"));

    dialogs.clear();
    // With every code saved, the button opens the generation screen directly and shows no message.
    principal()->spGeraBim->click();
    EXPECT_TRUE(dialogos().isEmpty()) << dialogos().join(QLatin1Char('|')).toStdString();
    ASSERT_NE(frmGerarBimestral, nullptr);
    EXPECT_EQ(telaAberta(), frmGerarBimestral);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Closing by other ways than the screen's own button asks about codes
// given and not saved; "Não" lets them go.
struct CasoFecha
{
    // Part of the instance name.
    const char *nome;
    // Answer given to the unsaved-codes question.
    int resposta;   // IDYES or IDNO
    // Expected DESDIS.FONTE_STN of 101 afterwards, in fonteGravada's form.
    const char *gravada;
};

// Each instance pairs a way of closing (0 to 2) with an answer.
class FechaTest : public FonteSTNTest, public ::testing::WithParamInterface<std::tuple<int, CasoFecha>>
{
};

TEST_P(FechaTest, OtherWaysOfClosingAskAboutUnsavedCodes)
{
    const int como = std::get<0>(GetParam());
    const CasoFecha c = std::get<1>(GetParam());
    fichasDeSaude();
    TfrmRelacionarFONTESTN *tela = abreTela();
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(tela->FDmRelatorio->cdsFichas.Locate(QStringLiteral("FICHA"), 101));
    ASSERT_TRUE(escolhe(tela, QStringLiteral("1.500")));

    dialogs.clear();
    dialogs.Answers = {c.resposta};
    // Each way must ask the same question before anything is closed or reopened.
    switch (como) {
    case 0:  // the main window's exit button
        principal()->btnFechar->click();
        break;
    case 1:  // the window's close box
        principal()->FilhoAtivoVisivel()->close();
        break;
    case 2:  // the menu opens the screen anew
        principal()->RelacionamentodaFONTSTN1->trigger();
        break;
    }
    ASSERT_FALSE(dialogs.Shown.isEmpty());
    EXPECT_EQ(dialogs.Shown[0].Text, kSemGravar);
    EXPECT_EQ(fonteGravada(101), QLatin1String(c.gravada));
    // The menu reopens the screen with 101 on its first row. It shows 1.500 only when the answer
    // saved it, and empty otherwise.
    if (como == 2) {
        ASSERT_NE(telaFonte(), nullptr);
        EXPECT_EQ(Coluna(telaFonte()->DBGrid1, QStringLiteral("FONTE_STN")).first(),
                  c.resposta == IDYES ? QStringLiteral("1.500") : QString());
    } else {
        EXPECT_EQ(telaAberta(), nullptr);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// For example, way 1 with the Descarta case gives "CaixaFecharDescarta".
std::string NomeFecha(const ::testing::TestParamInfo<std::tuple<int, CasoFecha>> &info)
{
    static const char *const comos[] = {"Sair", "CaixaFechar", "Menu"};
    return std::string(comos[std::get<0>(info.param)]) + std::get<1>(info.param).nome;
}

// Combine yields 3 ways × 2 answers = 6 instances.
INSTANTIATE_TEST_SUITE_P(Caminhos, FechaTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Values(CasoFecha{"Grava", IDYES, "1.500"},
                                                              CasoFecha{"Descarta", IDNO, "-"})),
                         NomeFecha);

// A save the database refuses says why, writes nothing and keeps the screen
// and its codes.
TEST_F(FonteSTNTest, AFailedSaveSaysWhyAndKeepsTheCodes)
{
    fichasDeSaude();
    // The trigger rejects only updates that set 1.601. Both codes are written in one save, so
    // 102's rejection leaves 101 unwritten as well.
    inst.exec(QStringLiteral(
        "CREATE EXCEPTION E_FONTE_BLOQUEADA 'Fonte 1.601 bloqueada para fichas de saude';"
        "SET TERM ^ ;"
        "CREATE TRIGGER DESDIS_BU_TESTE FOR DESDIS ACTIVE BEFORE UPDATE POSITION 0 AS "
        "BEGIN IF (NEW.FONTE_STN = '1.601') THEN EXCEPTION E_FONTE_BLOQUEADA; END^"
        "SET TERM ; ^"));
    inicia();
    principal()->spGeraBim->click();
    TfrmRelacionarFONTESTN *tela = telaFonte();
    ASSERT_NE(tela, nullptr);
    TClientDataSet &cds = tela->FDmRelatorio->cdsFichas;
    ASSERT_TRUE(cds.Locate(QStringLiteral("FICHA"), 101));
    ASSERT_TRUE(escolhe(tela, QStringLiteral("1.500")));
    ASSERT_TRUE(cds.Locate(QStringLiteral("FICHA"), 102));
    ASSERT_TRUE(escolhe(tela, QStringLiteral("1.601")));

    dialogs.clear();
    tela->btnOK->click();
    // One error dialog carrying the exception's text. Nothing is written and the changes stay
    // pending.
    ASSERT_EQ(dialogs.Shown.size(), 1) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.Shown[0].Text.contains(QStringLiteral("Fonte 1.601 bloqueada para fichas de saude")))
        << dialogs.Shown[0].Text.toStdString();
    EXPECT_EQ(dialogs.Shown[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(fonteGravada(101), QStringLiteral("-"));
    EXPECT_EQ(fonteGravada(102), QStringLiteral("-"));
    EXPECT_GT(cds.ChangeCount(), 0);

    // Closing offers the save again; it fails again and the screen stays.
    dialogs.clear();
    // Yes to the question tries the save again: the question is dialog 0 and the error is dialog
    // 1, and the screen stays.
    dialogs.Answers = {IDYES};
    tela->btncancelar->click();
    ASSERT_EQ(dialogs.Shown.size(), 2) << dialogos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.Shown[0].Text, kSemGravar);
    EXPECT_EQ(dialogs.Shown[1].Icon, TMsgIcon::Error);
    EXPECT_EQ(telaFonte(), tela);
    EXPECT_EQ(fonteGravada(101), QStringLiteral("-"));

    // Another code for 102 and the save goes through.
    ASSERT_TRUE(cds.Locate(QStringLiteral("FICHA"), 102));
    // 102's code is cleared first because F2 on a record that has a code shows the message instead
    // of the window.
    cds.Edit();
    cds.FieldByName(QStringLiteral("FONTE_STN"))->Clear();
    cds.Post();
    // 1.600 passes the trigger, so the save now writes both records.
    ASSERT_TRUE(escolhe(tela, QStringLiteral("1.600")));
    dialogs.clear();
    tela->btnOK->click();
    EXPECT_EQ(dialogos(), QStringList{kSalva});
    EXPECT_EQ(fonteGravada(101), QStringLiteral("1.500"));
    EXPECT_EQ(fonteGravada(102), QStringLiteral("1.600"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

} // namespace

// A save waiting on another session's lock of a record: the program answers
// meanwhile, with the grid and the menus still; the main window's "Sair"
// asks, and Yes abandons the save within seconds, nothing written, the
// screen kept with its codes; once the other session is done, the save
// goes through.
TEST_F(FonteSTNTest, ASaveWaitingOnAnotherSessionsLockIsAbandonedFromSair)
{
    fichasDeSaude();
    TfrmRelacionarFONTESTN *tela = abreTela();
    ASSERT_NE(tela, nullptr);
    TClientDataSet &cds = tela->FDmRelatorio->cdsFichas;
    ASSERT_TRUE(cds.Locate(QStringLiteral("FICHA"), 101));
    ASSERT_TRUE(escolhe(tela, QStringLiteral("1.500")));
    // The other session holds an uncommitted update of 101 until rollback, so the save has to wait
    // on it.
    fixtures::RowLock outra(inst.connect(), QStringLiteral("UPDATE DESDIS SET DOTAC = 301 WHERE FICHA = 101"));

    dialogs.clear();
    bool parada = false;
    // The second lambda starts the save; the first runs while the save waits. The returned value
    // is checked to lie between 0 and 5000.
    const qint64 ate = DuranteAGravacao(
        outra,
        [&] {
            // While waiting, the grid, Salvar, the menu item and the generation button are
            // disabled; Fechar and Sair stay enabled.
            parada = !tela->DBGrid1->isEnabled() && !tela->btnOK->isEnabled() && tela->btncancelar->isEnabled()
                     && !principal()->RelacionamentodaFONTSTN1->isEnabled() && !principal()->spGeraBim->isEnabled()
                     && principal()->btnFechar->isEnabled();
            // mrYes answers Sair's question and abandons the save.
            dialogs.Answers = {mrYes};
            principal()->btnFechar->click();
        },
        [&] { tela->btnOK->click(); });
    EXPECT_TRUE(parada) << "the grid and the menus are still while the save waits";
    EXPECT_GE(ate, 0);
    EXPECT_LT(ate, 5000);
    // The question is followed by the notice that the save was abandoned; nothing is written and
    // the changes stay pending.
    EXPECT_EQ(dialogos(), (QStringList{kPerguntaAbandono, kGravacaoAbandonada}));
    EXPECT_EQ(telaFonte(), tela);
    EXPECT_EQ(fonteGravada(101), QStringLiteral("-"));
    EXPECT_GT(cds.ChangeCount(), 0);
    EXPECT_TRUE(tela->DBGrid1->isEnabled() && principal()->RelacionamentodaFONTSTN1->isEnabled()
                && principal()->spGeraBim->isEnabled());

    // Rollback releases the lock, so the same save now goes through.
    outra.rollback();
    dialogs.clear();
    tela->btnOK->click();
    EXPECT_EQ(dialogos(), QStringList{kSalva});
    EXPECT_EQ(fonteGravada(101), QStringLiteral("1.500"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}
