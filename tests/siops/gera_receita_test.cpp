// The bimonthly generation run and its revenue file on real databases:
// byte-exact files for small exercises, the next exercise's forecast, the
// status list and gauges, the output folder and the failures of a run.
#include "diferencial.h"
#include "geracao_ambiente.h"
#include "engine/UdmGeraBimestral.h"

#include "fixtures/Databases.h"
#include "fixtures/Demo.h"
#include "fixtures/Installation.h"
#include "base/System_log.h"
#include "base/UTCE_verifica.h"
#include "base/funcoes.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"
#include "engine/ArquivoIMPT.h"
#include "engine/UdmSIOPS.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kReceita = QStringLiteral("Previsão e Execução das Receitas Orçamentárias.IMPT");
const QString kSucesso = QStringLiteral("Arquivos Gerados Com Sucesso!");

// A small revenue code list: two codes that format alike (11125001 and
// 111250010), one budgeted only in the next exercise (13210101) and one
// with FUNDEB deductions (17215001).
const QByteArray kListaReceita = fixtures::siopsCodeList(
    "<ROW CODIGO=\"17215001\" DESCRICAO=\"Cota-Parte do ICMS\" LINHA=\"#25\" LINHA_NUMERO=\"25\" TAG=\"#C2\"/>"
    "<ROW CODIGO=\"11125001\" DESCRICAO=\"IPTU\" LINHA=\"#4\" LINHA_NUMERO=\"4\" TAG=\"#C1\"/>"
    "<ROW CODIGO=\"111250010\" DESCRICAO=\"IPTU - Principal\" LINHA=\"#40\" LINHA_NUMERO=\"40\" TAG=\"#C1\"/>"
    "<ROW CODIGO=\"13210101\" DESCRICAO=\"Remunera&#231;&#227;o de Dep&#243;sitos\" LINHA=\"#12\" "
    "LINHA_NUMERO=\"12\" TAG=\"#C1\"/>");

// One revenue record as the file holds it. The amounts are V0, V1, V2, V3
// and V5 as texts; V4 and V6 are always 0,00; v7 only in the sixth bimester.
QByteArray LinhaReceita(const char *codigo, const char *linhaNumero, const QStringList &v, const char *v7,
                        const char *linha, const char *tag)
{
    QString s = QStringLiteral("1;") + QLatin1String(codigo) + QLatin1Char(';') + QLatin1String(linhaNumero)
        + QStringLiteral(";V0:[>R$") + v[0] + QStringLiteral("<]:-[17](Previsão Inicial das Receitas Brutas (a));")
        + QStringLiteral("V1:[>R$") + v[1] + QStringLiteral("<]:-[15](Previsão Atualizada das Receitas Brutas (b));")
        + QStringLiteral("V2:[>R$") + v[2] + QStringLiteral("<]:-[18](Receitas Realizadas Brutas (c));")
        + QStringLiteral("V3:[>R$") + v[3] + QStringLiteral("<]:-[6](Deduções das Receitas (d));")
        + QStringLiteral("V4:[>R$0,00<]:-[20](Receitas Realizadas da base para cálculo do percentual de aplicacao "
                         "em ASPS (e) = (c-d));")
        + QStringLiteral("V5:[>R$") + v[4] + QStringLiteral("<]:-[5](Dedução Para Formação do FUNDEB (f));")
        + QStringLiteral("V6:[>R$0,00<]:-[24](Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f));");
    if (v7)
        s += QStringLiteral("V7:[>R$") + QLatin1String(v7) + QStringLiteral("<]:-[22](Receitas Orçadas);");
    s += QLatin1String(linha) + QLatin1Char(';') + QLatin1String(tag) + QStringLiteral(";\r\n");
    // Every character of these texts is in Latin-1, whose bytes Windows-1252 shares.
    return s.toLatin1();
}

QByteArray LeArquivo(const QString &nome)
{
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return f.readAll();
}

QStringList Arquivos(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString DataFinal(int bimestre)
{
    static const char *datas[] = {"29.02.2024", "30.04.2024", "30.06.2024", "31.08.2024", "31.10.2024", "31.12.2024"};
    return QLatin1String(datas[bimestre - 1]);
}

// An installation of exercise 2024 whose current-year connection is the
// main data module's, the program's folder pointed at it, every dialog
// recorded and an empty output folder.
class GeraTest : public ::testing::Test
{
protected:
    explicit GeraTest(const QString &uf = QStringLiteral("ES"))
        : inst(2024, uf), ambiente(inst.programDir(), inst.connect()), erros(ambiente.erros)
    {
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceita);
        inst.copyIntoTabdef(QStringLiteral(SIOPS_SOURCE_DIR) + QStringLiteral("/db/tabdef/SIOPS_DESPESA_2018.XML"));
        saida = QDir(pastaSaida.path()).absolutePath() + QLatin1Char('/');
    }

    // The exercise of the revenue tests (hand-computed in each test):
    //   ficha 1, SIOPS 11125001, forecast 1000; collected 100 (15/01), 50 (10/03), 10 (20/11)
    //   ficha 2, SIOPS 111250010 (same dotted code), forecast 500; collected 20 (10/02)
    //   ficha 3, SIOPS 17215001, forecast 2000, +250 on 10/05; collected 300 (20/01)
    //   ficha 4, SIOPS 19999901 (not in the list), forecast 300; collected 70
    //   ficha 5, FUNDEB deduction (9510...) of ficha 3: -60 (20/01)
    //   ficha 6, other deduction (9210...) of ficha 1: -5 (05/02)
    //   ficha 7, extra-budgetary, SIOPS 11125001: never counted
    void exercicio()
    {
        inst.exec(QStringLiteral(
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500200', 'IPTU PRINCIPAL');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1721500100', 'ICMS');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999990100', 'OUTRAS');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9510172150', 'DEDUCAO FUNDEB ICMS');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9210111111', 'OUTRAS DEDUCOES IPTU');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500900', 'EXTRA');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 1000, '11125001');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (2, '1112500200', 'N', 500, '111250010');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (3, '1721500100', 'N', 2000, '17215001');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (4, '1999990100', 'N', 300, '19999901');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (5, '9510172150', 'N', -400);"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (6, '9210111111', 'N', 0);"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (7, '1112500900', 'S', 900, '11125001');"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-01-15', 100);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-03-10', 50);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2024-11-20', 10);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (2, '2024-02-10', 20);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (3, '2024-01-20', 300);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (4, '2024-01-05', 70);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (5, '2024-01-20', -60, 3);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (6, '2024-02-05', -5, 1);"
            "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (7, '2024-01-10', 900);"
            "INSERT INTO RECALP (FICHA, DTLAN, VALOR) VALUES (3, '2024-05-10', 250);"));
    }

    // The next exercise's database where the path resolver looks for it,
    // as the main data module's next-year connection:
    //   SIOPS 11125001 forecast 1100, 17215001 2100, 13210101 400 (only in
    //   the next exercise), 19999901 50 (not in the list).
    void exercicioSeguinte()
    {
        const QString caminho = RETORNA_CAMINHO(QStringLiteral("BS")) + QStringLiteral("RERI2025.FDB");
        fixtures::createDatabase(caminho, fixtures::DatabaseKind::Exercise);
        fixtures::executeScript(caminho, QStringLiteral(
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1721500100', 'ICMS');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1321010100', 'REMUNERACAO');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999990100', 'OUTRAS');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 1100, '11125001');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (3, '1721500100', 'N', 2100, '17215001');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (8, '1321010100', 'N', 400, '13210101');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (9, '1999990100', 'N', 50, '19999901');"));
        ambiente.defineConexaoSeg(fixtures::openDatabase(caminho));
    }

    TEntradaGeracao prepara(int bimestre)
    {
        return ambiente.entrada(QString::number(bimestre) + QStringLiteral("º_Bimestre_"), saida,
                                QStringLiteral("01.01.2024"), DataFinal(bimestre));
    }

    // A run of the bimester without a screen; returns the revenue file.
    QByteArray gera(int bimestre)
    {
        TdmGeraBimestral g(ambiente.conexaoAtual());
        GeraComoTela(g, prepara(bimestre));
        return LeArquivo(saida + QString::number(bimestre) + QStringLiteral("º_Bimestre_") + kReceita);
    }

    fixtures::Installation inst;
    GeracaoAmbiente ambiente;
    QStringList &erros;
    QTemporaryDir pastaSaida;
    QString saida;
    TDialogRecorder dialogs;
};

} // namespace

TEST_F(GeraTest, FirstBimesterRevenueFileByteExact)
{
    exercicio();
    const QByteArray arquivo = gera(1);

    // 11125001 and 111250010 merge into 1.1.1.2.50.0.1 with the list row of
    // the first: forecast 1000 + 500, collected 100 + 20 to February, the
    // other deduction 5 of ficha 1. 17215001: collected 300, FUNDEB 60.
    // 19999901 is not in the list; ficha 7 is extra-budgetary.
    const QByteArray esperado =
        QStringLiteral(
            "1;1.1.1.2.50.0.1;4;V0:[>R$1500,00<]:-[17](Previsão Inicial das Receitas Brutas (a));"
            "V1:[>R$1500,00<]:-[15](Previsão Atualizada das Receitas Brutas (b));"
            "V2:[>R$120,00<]:-[18](Receitas Realizadas Brutas (c));V3:[>R$5,00<]:-[6](Deduções das Receitas (d));"
            "V4:[>R$0,00<]:-[20](Receitas Realizadas da base para cálculo do percentual de aplicacao em ASPS (e) = (c-d));"
            "V5:[>R$0,00<]:-[5](Dedução Para Formação do FUNDEB (f));"
            "V6:[>R$0,00<]:-[24](Total Geral das Receitas Liquidas Realizadas (g) = (c-d-f));#4;#C1;\r\n")
            .toLatin1()
        + LinhaReceita("1.7.2.1.50.0.1", "25", {"2000,00", "2000,00", "300,00", "0,00", "60,00"}, nullptr, "#25", "#C2");
    EXPECT_EQ(arquivo, esperado);
    // Windows-1252: "ç" and "ã" of the labels are single bytes.
    EXPECT_TRUE(arquivo.contains("Dedu\xE7\xF5" "es das Receitas"));

    // Every file of the run carries the bimester's prefix and its final name.
    for (const QString &nome : Arquivos(saida)) {
        EXPECT_TRUE(nome.startsWith(QStringLiteral("1º_Bimestre_"))) << nome.toStdString();
        EXPECT_TRUE(nome.endsWith(QStringLiteral(".IMPT"))) << nome.toStdString();
    }
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GeraTest, EveryBimesterIsCumulativeFromJanuary)
{
    exercicio();
    // V1 and V2 of the two records by bimester: the forecast change of May
    // and the collections of March and November; V3 of IPTU. The last row
    // first posts another deduction of 7 from IPTU on its bimester's last
    // day, which the bimester counts.
    const struct {
        int bimestre;
        const char *v1Icms;
        const char *v2Iptu;
        const char *v3Iptu;
        const char *deducaoNoUltimoDia;
    } casos[] = {
        {1, "2000,00", "120,00", "5,00", nullptr},  {2, "2000,00", "170,00", "5,00", nullptr},
        {3, "2250,00", "170,00", "5,00", nullptr},  {4, "2250,00", "170,00", "5,00", nullptr},
        {5, "2250,00", "170,00", "5,00", nullptr},  {2, "2000,00", "170,00", "12,00", "2024-04-30"},
    };
    for (const auto &c : casos) {
        if (c.deducaoNoUltimoDia)
            inst.exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (6, '%1', -7, 1);")
                          .arg(QLatin1String(c.deducaoNoUltimoDia)));
        const QByteArray esperado =
            LinhaReceita("1.1.1.2.50.0.1", "4",
                         {"1500,00", "1500,00", QLatin1String(c.v2Iptu), QLatin1String(c.v3Iptu), "0,00"}, nullptr,
                         "#4", "#C1")
            + LinhaReceita("1.7.2.1.50.0.1", "25", {"2000,00", QLatin1String(c.v1Icms), "300,00", "0,00", "60,00"},
                           nullptr, "#25", "#C2");
        EXPECT_EQ(gera(c.bimestre), esperado) << c.bimestre << (c.deducaoNoUltimoDia ? " with the last day's" : "");
    }
    EXPECT_EQ(Arquivos(saida).filter(kReceita).size(), 5);
    EXPECT_EQ(dialogs.texts(), QStringList(int(std::size(casos)), kSucesso));
}

TEST_F(GeraTest, SixthBimesterWithTheNextExerciseForecast)
{
    exercicio();
    exercicioSeguinte();
    // V7 from the next exercise; 13210101 budgeted only there gets its own
    // record with the current amounts at zero; 19999901 is not in the list.
    const QByteArray esperado =
        LinhaReceita("1.1.1.2.50.0.1", "4", {"1500,00", "1500,00", "180,00", "5,00", "0,00"}, "1100,00", "#4", "#C1")
        + LinhaReceita("1.3.2.1.01.0.1", "12", {"0,00", "0,00", "0,00", "0,00", "0,00"}, "400,00", "#12", "#C1")
        + LinhaReceita("1.7.2.1.50.0.1", "25", {"2000,00", "2250,00", "300,00", "0,00", "60,00"}, "2100,00", "#25",
                       "#C2");
    EXPECT_EQ(gera(6), esperado);
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
}

TEST_F(GeraTest, SixthBimesterWithoutTheNextExerciseWritesAZeroForecast)
{
    exercicio();
    const QByteArray esperado =
        LinhaReceita("1.1.1.2.50.0.1", "4", {"1500,00", "1500,00", "180,00", "5,00", "0,00"}, "0,00", "#4", "#C1")
        + LinhaReceita("1.7.2.1.50.0.1", "25", {"2000,00", "2250,00", "300,00", "0,00", "60,00"}, "0,00", "#25", "#C2");
    EXPECT_EQ(gera(6), esperado);
    EXPECT_FALSE(EXISTE_BASE_SEGUINTE);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
}

TEST_F(GeraTest, FirstBimesterIgnoresTheNextExercise)
{
    exercicio();
    exercicioSeguinte();
    const QByteArray arquivo = gera(1);
    EXPECT_FALSE(arquivo.contains("V7:"));
    EXPECT_FALSE(arquivo.contains("1.3.2.1.01.0.1"));
    EXPECT_EQ(arquivo.count("\r\n"), 2);
}

TEST_F(GeraTest, NoQualifyingRevenueGivesAnEmptyFile)
{
    // Revenue related to SIOPS but with no forecast or collection, and a
    // collected code absent from the list.
    inst.exec(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999990100', 'OUTRAS');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 0, '11125001');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (4, '1999990100', 'N', 10, '19999901');"
        "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (4, '2024-01-05', 70);"));
    for (int bimestre : {1, 6}) {
        EXPECT_EQ(gera(bimestre), QByteArray()) << bimestre;
        EXPECT_TRUE(QFile::exists(saida + QString::number(bimestre) + QStringLiteral("º_Bimestre_") + kReceita));
    }
    EXPECT_EQ(dialogs.texts(), QStringList(2, kSucesso));
}

TEST_F(GeraTest, SubCentAndNegativeAmountsAreRoundedAtEverySum)
{
    // The accounting database's procedure may carry more decimals: the two
    // codes that merge each bring 0.006, rounded when stored (0.01) and
    // again after the sum (0.016 -> 0.02); negatives keep their sign, and a
    // sum that rounds to zero has none.
    inst.exec(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500200', 'IPTU PRINCIPAL');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 0, '11125001');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (2, '1112500200', 'N', 0, '111250010');"
        "SET TERM ^ ;"
        "ALTER PROCEDURE RECEITA_NIVEL (DATA_INICIAL DATE, DATA_FINAL DATE) "
        "RETURNS (FICHA INTEGER, ORCADA_INICIAL NUMERIC(18,4), ORCADA_ATUAL NUMERIC(18,4), ATUAL NUMERIC(18,4), "
        "MES NUMERIC(18,4)) AS "
        "BEGIN "
        "  FICHA = 1; ORCADA_INICIAL = 0.006; ORCADA_ATUAL = -1234.5; ATUAL = 0.004; MES = 0.004; SUSPEND; "
        "  FICHA = 2; ORCADA_INICIAL = 0.006; ORCADA_ATUAL = -0.004; ATUAL = -0.004; MES = 1; SUSPEND; "
        "END^"
        "SET TERM ; ^"));
    EXPECT_EQ(gera(2), LinhaReceita("1.1.1.2.50.0.1", "4", {"0,02", "-1234,50", "0,00", "0,00", "0,00"}, nullptr,
                                    "#4", "#C1"));
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
}

TEST_F(GeraTest, RunningTwiceOverwritesTheFile)
{
    exercicio();
    const QByteArray primeiro = gera(1);
    inst.exec(QStringLiteral("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (3, '2024-02-01', 0.5);"));
    const QByteArray segundo = gera(1);
    EXPECT_NE(primeiro, segundo);
    EXPECT_TRUE(segundo.contains("V2:[>R$300,50<]"));
    EXPECT_EQ(Arquivos(saida).filter(kReceita), QStringList{QStringLiteral("1º_Bimestre_") + kReceita});
}

TEST_F(GeraTest, OutputFolderWithOrWithoutItsSeparator)
{
    exercicio();
    QDir(saida).mkpath(QStringLiteral("SIOPS"));
    const QString pasta = saida + QStringLiteral("SIOPS");
    for (const QString &caminho : {pasta, pasta + QLatin1Char('/')}) {
        TdmGeraBimestral g(ambiente.conexaoAtual());
        TEntradaGeracao entrada = prepara(2);
        entrada.CAMINHO_ARQUIVO = caminho;
        GeraComoTela(g, entrada);
        // The files go into the folder, never beside it as "SIOPS2º_...".
        EXPECT_TRUE(Arquivos(pasta).contains(QStringLiteral("2º_Bimestre_") + kReceita)) << caminho.toStdString();
        EXPECT_EQ(Arquivos(saida), QStringList()) << caminho.toStdString();
    }
    EXPECT_EQ(dialogs.texts(), QStringList(2, kSucesso));
}

TEST_F(GeraTest, TheObserverFollowsEveryFileInWritingOrder)
{
    exercicio();
    ObservadorGravador observador;
    TdmGeraBimestral g(ambiente.conexaoAtual());
    GeraComoTela(g, prepara(3), &observador);

    // The data phase ends before the first file; each file is announced,
    // then written. No expense record: no expense file.
    const QStringList secoes = {
        QStringLiteral("Previsão e Execução das Receitas Orçamentárias "),
        QStringLiteral("Despesa Custeada Restos a Pagar Cancelados "),
        QStringLiteral("Despesa Custeada Limite Não Cumprido"),
        QStringLiteral("Disponibilidade de Caixa "),
        QStringLiteral("Despesa por fonte - Executadas em consórcio"),
        QStringLiteral("Restos a Pagar Inscritos no Ano e em Exercicios Anteriores - por Exercício de Inscrição"),
        QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição"),
        QStringLiteral("Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição"),
    };
    const QStringList finais = {
        QStringLiteral("Previsão e Execução das Receitas Orçamentárias "),
        QStringLiteral("Despesa Custeada Restos a Pagar Cancelados"),
        QStringLiteral("Despesa Custeada Limite Não Cumprido"),
        QStringLiteral("Disponibilidade de Caixa"),
        QStringLiteral("Despesa por fonte - Executadas em consórcio"),
        QStringLiteral("Restos a Pagar Inscritos no Ano e em Exercicios Anteriores - por Exercício de Inscrição"),
        QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição"),
        QStringLiteral("Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição"),
    };
    QStringList esperado{QStringLiteral("dados")};
    for (int i = 0; i < secoes.size(); ++i)
        esperado << QStringLiteral("iniciado:") + secoes[i] << QStringLiteral("gravado:") + finais[i];
    EXPECT_EQ(observador.arquivos, esperado);
    // Overall: maximum 3, one step after the data and one per section
    // written (a gauge holds it at the maximum).
    EXPECT_EQ(observador.todos.maximo, 3);
    EXPECT_GE(observador.todos.progresso, 2);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
}

TEST_F(GeraTest, ARunWithoutObserverWritesTheSameFiles)
{
    exercicio();
    const QByteArray semObservador = gera(1);
    ObservadorGravador observador;
    TdmGeraBimestral g(ambiente.conexaoAtual());
    GeraComoTela(g, prepara(1), &observador);
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("1º_Bimestre_") + kReceita), semObservador);
    EXPECT_EQ(dialogs.texts(), QStringList(2, kSucesso));
}

// ---------------------------------------------------------------------------
// Failures

namespace {

// A run whose section after the revenue fails halfway through its file.
class GeracaoComFalha : public TdmGeraBimestral
{
public:
    using TdmGeraBimestral::TdmGeraBimestral;

protected:
    QList<TSecaoArquivo> SecoesFinais() const override
    {
        return {{QStringLiteral("Disponibilidade de Caixa "), QStringLiteral("Disponibilidade de Caixa"),
                 static_cast<void (TdmGeraBimestral::*)()>(&GeracaoComFalha::GeraComFalha)}};
    }

public:
    void GeraComFalha()
    {
        TArquivoIMPT arquivo(NomeArquivo(QStringLiteral("Disponibilidade de Caixa.IMPT")));
        arquivo.GravaCampos({QStringLiteral("38"), QStringLiteral("5555555501")});
        throw Exception(QStringLiteral("Falha simulada na gravação"));
    }
};

} // namespace

TEST_F(GeraTest, FailureWhileWritingLeavesThePreviousRunsFilesAsTheyWere)
{
    exercicio();
    // A file of an earlier run of the same bimester.
    QFile antigo(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();

    ObservadorGravador observador;
    GeracaoComFalha g(ambiente.conexaoAtual());
    GeraComoTela(g, prepara(1), &observador);

    // The files of a run appear together or not at all: the revenue file
    // completed before the failure never reaches the folder, the earlier
    // run's file is untouched, and no temporary file is left.
    EXPECT_EQ(QDir(saida).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")});
    EXPECT_EQ(LeArquivo(saida + QStringLiteral("1º_Bimestre_Disponibilidade de Caixa.IMPT")), QByteArray("antigo"));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ocorreram Problemas...\rFalha simulada na gravação")});
    // The failing file was announced and never reported as written.
    EXPECT_EQ(observador.arquivos.mid(3), QStringList{QStringLiteral("iniciado:Disponibilidade de Caixa ")});
}

TEST_F(GeraTest, AMissingCodeListStopsTheRunAndKeepsEarlierFiles)
{
    exercicio();
    ASSERT_FALSE(gera(1).isEmpty());
    dialogs.clear();

    // Without the code list: the earlier file stays and nothing is written.
    QFile::remove(inst.tabdefDir() + QStringLiteral("SIOPS_RECEITA_2021.XML"));
    gera(2);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Ocorreram Problemas...\rArquivo SIOPS_RECEITA_2021.XML "
                                                             "não encontrado na pasta ")))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(Arquivos(saida).filter(kReceita), QStringList{QStringLiteral("1º_Bimestre_") + kReceita});
    EXPECT_EQ(Arquivos(saida).filter(QStringLiteral("2º_")), QStringList());
}

TEST_F(GeraTest, AFailingStatementShowsTheEngineMessage)
{
    exercicio();
    inst.exec(QStringLiteral("DROP PROCEDURE RECEITA_NIVEL;"));
    gera(1);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Ocorreram Problemas...\r")));
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("RECEITA_NIVEL"))) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(Arquivos(saida), QStringList());
}

TEST_F(GeraTest, APeriodThatIsNotADateIsRefused)
{
    exercicio();
    for (const QString &data : {QStringLiteral("31.02.2024"), QStringLiteral("30.04.2024' OR '1'='1"),
                                QStringLiteral("")}) {
        dialogs.clear();
        TdmGeraBimestral g(ambiente.conexaoAtual());
        TEntradaGeracao entrada = prepara(2);
        entrada.DATA_FINAL = data;
        GeraComoTela(g, entrada);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Ocorreram Problemas...\rPeríodo de geração inválido: \"")
                                               + data + QStringLiteral("\".")});
    }
    EXPECT_EQ(Arquivos(saida), QStringList());
}

TEST_F(GeraTest, CashFilterByExerciseAndEntity)
{
    // PARAMSIOPS names the health entity; before 2020 it is not applied.
    const struct { int ano; QVariant empresa; const char *filtro; } casos[] = {
        {2024, 2, "AND Y.EMPRESA = 2"},
        {2024, QVariant(), ""},
        {2020, 7, "AND Y.EMPRESA = 7"},
        {2019, 2, ""},
    };
    for (const auto &c : casos) {
        inst.exec(QStringLiteral("DELETE FROM PARAMSIOPS;"));
        inst.insert(QStringLiteral("PARAMSIOPS"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("CODIGO_EMPRESA"), c.empresa}});
        inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = ") + QString::number(c.ano) + QLatin1Char(';'));
        ambiente.reabreCliente();
        TdmGeraBimestral g(ambiente.conexaoAtual());
        TEntradaGeracao entrada = prepara(1);
        entrada.DATA_INICIAL = QStringLiteral("01.01.") + QString::number(c.ano);
        entrada.DATA_FINAL = QStringLiteral("28.02.") + QString::number(c.ano);
        GeraComoTela(g, entrada);
        EXPECT_EQ(g.FILTRO_FUNDO, QLatin1String(c.filtro)) << c.ano;
        EXPECT_EQ(g.PARAMETRO_FONTE, QStringLiteral("_"));
    }
}

namespace {

class GeraSPTest : public GeraTest
{
protected:
    GeraSPTest() : GeraTest(QStringLiteral("SP")) {}
};

} // namespace

TEST_F(GeraSPTest, ClientOfTheSPCourtFiltersByApplicationGroup)
{
    inst.insert(QStringLiteral("PARAMSIOPS"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("CODIGO_EMPRESA"), 2}});
    TdmGeraBimestral g(ambiente.conexaoAtual());
    GeraComoTela(g, prepara(1));
    EXPECT_EQ(g.FILTRO_FUNDO, QStringLiteral("AND Z.VINGRUPO LIKE '3%' "));
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
}

// ---------------------------------------------------------------------------
// The demonstration installation

namespace {

class GeraDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        demo = fixtures::buildDemoInstallation(pasta.path() + QStringLiteral("/demo/"));
        ambiente = std::make_unique<GeracaoAmbiente>(demo.folder, fixtures::openDatabase(demo.exercisePath));
        ambiente->defineConexaoSeg(fixtures::openDatabase(demo.nextYearPath));
        saida = pasta.path() + QStringLiteral("/saida/");
        QDir().mkpath(saida);
    }

    void TearDown() override { ambiente.reset(); }

    // The revenue file's record of a dotted code ("" when absent).
    QByteArray registro_(const QByteArray &arquivo, const QByteArray &codigo) const
    {
        for (const QByteArray &linha : arquivo.split('\n')) {
            if (linha.startsWith("1;" + codigo + ";"))
                return linha + '\n';
        }
        return QByteArray();
    }

    QTemporaryDir pasta;
    fixtures::DemoInstallation demo;
    QString saida;
    TDialogRecorder dialogs;
    std::unique_ptr<GeracaoAmbiente> ambiente;
};

} // namespace

TEST_F(GeraDemoTest, RevenueFileOfEveryBimester)
{
    // Per bimester: the collections of the União covenant (ficha 12: 250000
    // in May and September) and of the SUS structuring block (ficha 10:
    // 225000 in March and August).
    const struct { int bimestre; const char *convenio; const char *estruturacao; } casos[] = {
        {1, "0,00", "0,00"},         {2, "0,00", "225000,00"},      {3, "250000,00", "225000,00"},
        {4, "250000,00", "450000,00"}, {5, "500000,00", "450000,00"}, {6, "500000,00", "450000,00"},
    };
    QByteArray sexto;
    for (const auto &c : casos) {
        TdmGeraBimestral g(ambiente->conexaoAtual());
        GeraComoTela(g, ambiente->entrada(QString::number(c.bimestre) + QStringLiteral("º_Bimestre_"), saida,
                                          QStringLiteral("01.01.2024"), DataFinal(c.bimestre)));
        const QByteArray arquivo = LeArquivo(saida + g.BIMESTRE_REF + kReceita);
        // The fourteen SIOPS codes the demo relates, in ascending order.
        EXPECT_EQ(arquivo.count("\r\n"), 14) << c.bimestre;
        const char *v7 = c.bimestre == 6 ? "530000,00" : nullptr;
        EXPECT_EQ(registro_(arquivo, "2.4.1.1.51.0.1"),
                  LinhaReceita("2.4.1.1.51.0.1", "24", {"500000,00", "500000,00", QLatin1String(c.convenio), "0,00",
                                                        "0,00"}, v7, "#24", "#C1"))
            << c.bimestre;
        const char *v7e = c.bimestre == 6 ? "477000,00" : nullptr;
        EXPECT_EQ(registro_(arquivo, "1.7.1.3.51.0.1"),
                  LinhaReceita("1.7.1.3.51.0.1", "17", {"450000,00", "450000,00", QLatin1String(c.estruturacao),
                                                        "0,00", "0,00"}, v7e, "#17", "#C1"))
            << c.bimestre;
        if (c.bimestre == 1) {
            // ICMS share: 14200000 / 12 = 1183333.33 a month, times 1.08 in
            // January (1278000.00) and 1.00 in February; 20% of each goes to
            // FUNDEB (255600.00 + 236666.67).
            EXPECT_EQ(registro_(arquivo, "1.7.2.1.50.0.1"),
                      LinhaReceita("1.7.2.1.50.0.1", "18", {"14200000,00", "14200000,00", "2461333,33", "0,00",
                                                            "492266,67"}, nullptr, "#18", "#C1"));
        }
        if (c.bimestre == 6)
            sexto = arquivo;
    }
    // The SUS maintenance block: forecast raised by 400000 in June, and 6%
    // more in the next exercise's budget.
    EXPECT_TRUE(registro_(sexto, "1.7.1.3.50.0.1").contains("V1:[>R$7200000,00<]")) << sexto.toStdString();
    EXPECT_TRUE(registro_(sexto, "1.7.1.3.50.0.1").contains("V7:[>R$7208000,00<]")) << sexto.toStdString();
    EXPECT_EQ(dialogs.texts(), QStringList(6, kSucesso));
}

TEST_F(GeraTest, SameRowsTablesAndFilesAsTheGivenStatements)
{
    exercicio();
    diferencial::ConfereDiferencial(ambiente, saida, 2, DataFinal(2), "receita");
    exercicioSeguinte();
    diferencial::ConfereDiferencial(ambiente, saida, 6, DataFinal(6), "receita com o exercicio seguinte");
    EXPECT_EQ(dialogs.texts(), QStringList(4, kSucesso));
}
