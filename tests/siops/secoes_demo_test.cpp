// The demonstration installation's full delivery: every bimester writes
// every section, and a few amounts worked out by hand from its movements.
#include "secoes_comum.h"

#include "fixtures/Demo.h"

using namespace secoes;

namespace {

// Runs against the demonstration installation, using its exercise database and its next-year
// database instead of the small SecoesTest setup.
class SecoesDemoTest : public ::testing::Test
{
protected:
    // The demo installation and the output folder both sit in one temporary folder that lives as
    // long as the test.
    void SetUp() override
    {
        demo = fixtures::buildDemoInstallation(pasta.path() + QStringLiteral("/demo/"));
        ambiente = std::make_unique<GeracaoAmbiente>(demo.folder, fixtures::openDatabase(demo.exercisePath));
        // The next-year database becomes the second connection, so the sections that read the
        // following exercise have data.
        ambiente->defineConexaoSeg(fixtures::openDatabase(demo.nextYearPath));
        saida = pasta.path() + QStringLiteral("/saida/");
        // The output folder is created here; every run of a test writes into this same folder.
        QDir().mkpath(saida);
    }

    // Destroys the environment here, while the demo installation and its temporary folder still
    // exist.
    void TearDown() override { ambiente.reset(); }

    QTemporaryDir pasta;
    fixtures::DemoInstallation demo;
    QString saida;
    TDialogRecorder dialogs;
    std::unique_ptr<GeracaoAmbiente> ambiente;
};

} // namespace

TEST_F(SecoesDemoTest, EveryBimesterWritesEverySection)
{
    // Indexed directly by bimester number: finais[1] is 29.02.2024 and finais[6] is 31.12.2024.
    const char *finais[] = {"31.12.2024", "29.02.2024", "30.04.2024", "30.06.2024", "31.08.2024", "31.10.2024",
                            "31.12.2024"};
    for (int bimestre = 1; bimestre <= 6; ++bimestre) {
        // Cleared before each run, so each comparison sees only that bimester's dialogs.
        dialogs.clear();
        TdmGeraBimestral g(ambiente->conexaoAtual());
        GeraComoTela(g, ambiente->entrada(QString::number(bimestre) + QStringLiteral("º_Bimestre_"), saida,
                                          QStringLiteral("01.01.2024"), QLatin1String(finais[bimestre])));
        EXPECT_EQ(dialogs.texts(), QStringList{kSucesso}) << bimestre;

        // Every bimester writes into one folder, so keeping the names with this run's prefix
        // leaves only this run's files.
        const QStringList arquivos = Arquivos(saida).filter(g.BIMESTRE_REF);
        const auto linhas = [&](const QString &nome) {
            // The CRLF count is the number of records in the file.
            return LeArquivo(saida + g.BIMESTRE_REF + nome).count("\r\n");
        };
        EXPECT_GE(arquivos.filter(QStringLiteral("Despesas Orçamentárias")).size(), 5) << bimestre;
        // The row counts are fixed: the same for every bimester, whatever the amounts.
        EXPECT_EQ(linhas(QStringLiteral("Despesa Custeada Restos a Pagar Cancelados.IMPT")), 10) << bimestre;
        EXPECT_EQ(linhas(QStringLiteral("Despesa Custeada Limite Não Cumprido.IMPT")), 9) << bimestre;
        EXPECT_EQ(linhas(QStringLiteral("Disponibilidade de Caixa.IMPT")), 15) << bimestre;
        EXPECT_EQ(linhas(QStringLiteral("Despesa por Fonte de Recursos - Executadas em Consórcios Públicos.IMPT")), 11)
            << bimestre;
        EXPECT_EQ(linhas(QStringLiteral(
                      "Restos a Pagar Inscritos no Ano e em Exercícios Anteriores - por Exercício de Inscrição.IMPT")),
                  13)
            << bimestre;
        EXPECT_EQ(linhas(QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição.IMPT")), 13)
            << bimestre;
        EXPECT_EQ(linhas(QStringLiteral(
                      "Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição.IMPT")),
                  13)
            << bimestre;
    }
}

TEST_F(SecoesDemoTest, SecondAndThirdBimesterAmountsWorkedOutByHand)
{
    // Bimesters 2 and 3 write side by side in one folder, with no clearing between the runs.
    for (int bimestre : {2, 3}) {
        TdmGeraBimestral g(ambiente->conexaoAtual());
        GeraComoTela(g, ambiente->entrada(QString::number(bimestre) + QStringLiteral("º_Bimestre_"), saida,
                                          QStringLiteral("01.01.2024"),
                                          bimestre == 2 ? QStringLiteral("30.04.2024") : QStringLiteral("30.06.2024")));
    }
    // One success message for each of the two runs.
    EXPECT_EQ(dialogs.texts(), QStringList(2, kSucesso));
    const auto le = [&](int bimestre, const char *nome) {
        return LeArquivo(saida + QString::number(bimestre) + QStringLiteral("º_Bimestre_") + QString::fromUtf8(nome));
    };

    // Consortium statements of January to April: 38000, 36000, 34000 a month
    // on the ordinary resources (type 1), 12000, 11500, 11000 on SUS federal
    // maintenance (type 4), 3000, 3000, 2800 on SUS state (type 8).
    const QByteArray consorcios = le(2, "Despesa por Fonte de Recursos - Executadas em Consórcios Públicos.IMPT");
    // Four monthly statements: 4 × 38000 = 152000 committed, 4 × 36000 = 144000 liquidated and 4 ×
    // 34000 = 136000 paid. \xE9 is the Windows-1252 byte for the é of "até".
    EXPECT_TRUE(Registro(consorcios, "40;5555555501;1;").startsWith(
        "40;5555555501;1;V0:[>R$152000,00<]:-[56](Despesas Empenhadas at\xE9 o Bimestre);"
        "V1:[>R$144000,00<]:-[57](Despesas Liquidadas at\xE9 o Bimestre);"
        "V2:[>R$136000,00<]:-[58](Despesas Pagas at\xE9 o Bimestre);L0;"));
    // 4 × 12000 = 48000 committed for type 4.
    EXPECT_TRUE(Registro(consorcios, "40;5555555502;2;").contains("V0:[>R$48000,00<]"));
    // 4 × 11000 = 44000 paid for type 4.
    EXPECT_TRUE(Registro(consorcios, "40;5555555502;2;").contains("V2:[>R$44000,00<]"));
    // 4 × 2800 = 11200 paid, the SUS state amount.
    EXPECT_TRUE(Registro(consorcios, "40;5555555512;1625;").contains("V2:[>R$11200,00<]"));
    // Type 1 in June: the statement of June annuls 2000 of its commitments.
    EXPECT_TRUE(Registro(le(3, "Despesa por Fonte de Recursos - Executadas em Consórcios Públicos.IMPT"),
                         "40;5555555501;1;")
                    .contains("V0:[>R$226000,00<]"));

    // Spending in place of the commitments cancelled in 2023: committed
    // 80000 in March, liquidated in April, 70000 paid on 30 April.
    EXPECT_EQ(Registro(le(2, "Despesa Custeada Restos a Pagar Cancelados.IMPT"), "52; ;1624;"),
              QByteArray("52; ;1624;V0:[>R$80000,00<]:-[9](Despesas Empenhadas);V1:[>R$80000,00<]:-[10](Despesas "
                         "Liquidadas);V2:[>R$70000,00<]:-[11](Despesas Pagas);L2;#C3;\r\n"));
    // Towards the minimum not met in 2022: committed in May, 45000
    // liquidated in June, paid only in July.
    EXPECT_EQ(Registro(le(3, "Despesa Custeada Limite Não Cumprido.IMPT"), "53; ;1623;"),
              QByteArray("53; ;1623;V0:[>R$50000,00<]:-[9](Despesas Empenhadas);V1:[>R$45000,00<]:-[10](Despesas "
                         "Liquidadas);V2:[>R$0,00<]:-[11](Despesas Pagas);L2;#C3;\r\n"));

    // Payments to April of the processed commitments with the SD funding
    // source (type 2): 50000 + 36400 of 2023 and 12000 of 2022.
    const QByteArray pagos = Registro(le(2, "Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição.IMPT"),
                                      "42;5555555502;2;");
    // 50000 + 36400 of 2023 are summed into V0.
    EXPECT_TRUE(pagos.contains("V0:[>R$86400,00<]:-[290](Restos a Pagar Pagos Processados - 2023);"));
    // The 12000 of 2022 goes in V3, not V0.
    EXPECT_TRUE(pagos.contains("V3:[>R$12000,00<]:-[267]((Restos a Pagar Pagos Processados - 2022);"));
}

TEST_F(SecoesDemoTest, EveryFileARunWritesIsAmongTheNamesARunReplaces)
{
    // Names a later run would not know to replace would pile up beside its
    // set, two runs mixed.
    const QStringList nomes = TdmGeraBimestral::NomesArquivos();
    // The first and the last bimester.
    const struct { int bimestre; const char *final; } casos[] = {{1, "29.02.2024"}, {6, "31.12.2024"}};
    for (const auto &c : casos) {
        dialogs.clear();
        TdmGeraBimestral g(ambiente->conexaoAtual());
        GeraComoTela(g, ambiente->entrada(QString::number(c.bimestre) + QStringLiteral("º_Bimestre_"), saida,
                                          QStringLiteral("01.01.2024"), QLatin1String(c.final)));
        // ASSERT stops the test here, because the file checks mean nothing after a failed run.
        ASSERT_EQ(dialogs.texts(), QStringList{kSucesso}) << c.bimestre;
        const QStringList escritos = Arquivos(saida).filter(g.BIMESTRE_REF);
        // At least 15 files per run, so an empty or short set cannot pass the name check.
        EXPECT_GE(escritos.size(), 15) << c.bimestre;
        for (const QString &nome : escritos) {
            // Checked first so that mid() really removes the prefix before the name is looked up.
            ASSERT_TRUE(nome.startsWith(g.BIMESTRE_REF));
            // Every name a run writes, without its prefix, must be among the names NomesArquivos()
            // gives.
            EXPECT_TRUE(nomes.contains(nome.mid(g.BIMESTRE_REF.size()))) << nome.toStdString();
        }
    }
}
