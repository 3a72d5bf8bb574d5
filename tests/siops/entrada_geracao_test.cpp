// What a run takes from whoever starts it and what it reads: the inputs
// handed over as one value (no connection found by name, no database test
// of its own) and one moment of the database for all of its files.
#include "secoes_comum.h"

#include "ContadorConexoes.h"

using namespace secoes;

namespace {

const QString kOrdinarios301 = QStringLiteral(
    "Previsão e Execução das Despesas Orçamentárias_Fonte - Recursos Ordinários_Subfunção 301 Atenção Básica.IMPT");

// One health expense record: ficha 2, sub-function 301, 3.1.90.11,
// ordinary resources, appropriation 2000 and a commitment of 800 in January.
const char *kFicha2 =
    "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319011', 'VENCIMENTOS', '3190110000');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) "
    "VALUES (2, 'N', '10', '301', '319011', 2000, '1.500.0000', 0);";

// Every file of a folder with its bytes.
QMap<QString, QByteArray> Conjunto(const QString &pasta)
{
    QMap<QString, QByteArray> arquivos;
    for (const QString &nome : Arquivos(pasta))
        arquivos.insert(nome, LeArquivo(pasta + nome));
    return arquivos;
}

// A run during which another session commits a change to the expense
// appropriations, after the revenue is read and before the expenses are.
class GeracaoComOutraSessao : public TdmGeraBimestral
{
public:
    GeracaoComOutraSessao(TSQLConnection &conexao, TSQLConnection &outraSessao)
        : TdmGeraBimestral(conexao), FOutraSessao(outraSessao)
    {
    }

protected:
    void CARREGA_DESPESA() override
    {
        FOutraSessao.ExecuteDirect(QStringLiteral("UPDATE DESDIS SET DOTAC = 5000 WHERE FICHA = 2"));
        TdmGeraBimestral::CARREGA_DESPESA();
    }

private:
    TSQLConnection &FOutraSessao;
};

// The first bimester run before, during and after another session's commit,
// both sessions reaching the exercise's database through `servidor` (empty:
// the embedded engine).
void ConfereUmInstante(const QString &servidor)
{
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceitaVazia);
    inst.writeTabdefFile(QStringLiteral("SIOPS_DESPESA_2018.XML"), kListaDespesa);
    inst.exec(QLatin1String(kFicha2)
              + QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) "
                               "VALUES (1, 2, '2024-01-10', 800, '319011');"));
    inst.releaseDatabases();
    const QString local = (servidor.isEmpty() ? QString() : servidor + QLatin1Char(':')) + inst.databasePath();
    GeracaoAmbiente ambiente(inst.programDir(), fixtures::openDatabase(local));
    std::unique_ptr<TSQLConnection> outraSessao = fixtures::openDatabase(local);
    TDialogRecorder dialogs;
    QTemporaryDir pastas;
    auto gera = [&](TdmGeraBimestral &g, const QString &nome) {
        const QString pasta = pastas.filePath(nome) + QLatin1Char('/');
        QDir().mkpath(pasta);
        GeraComoTela(g, ambiente.entrada(QStringLiteral("1º_Bimestre_"), pasta, QStringLiteral("01.01.2024"),
                                         QStringLiteral("29.02.2024")));
        return Conjunto(pasta);
    };
    const QString despesa = QStringLiteral("1º_Bimestre_") + kOrdinarios301;

    TdmGeraBimestral referencia(ambiente.conexaoAtual());
    const QMap<QString, QByteArray> antes = gera(referencia, QStringLiteral("antes"));
    ASSERT_TRUE(antes.value(despesa).contains("V0:[>R$2000,00<]"));

    // The other session commits while the run reads its sections: the run
    // keeps to the moment it began, in every file.
    GeracaoComOutraSessao g(ambiente.conexaoAtual(), *outraSessao);
    EXPECT_EQ(gera(g, QStringLiteral("durante")), antes);

    // The next run sees the change.
    TdmGeraBimestral seguinte(ambiente.conexaoAtual());
    EXPECT_TRUE(gera(seguinte, QStringLiteral("depois")).value(despesa).contains("V0:[>R$5000,00<]"));
    EXPECT_EQ(dialogs.texts(), QStringList(3, kSucesso));
}

class EntradaGeracaoTest : public SecoesTest
{
protected:
    QString pasta(const QString &nome)
    {
        const QString p = saida + nome + QLatin1Char('/');
        QDir().mkpath(p);
        return p;
    }
};

} // namespace

TEST_F(EntradaGeracaoTest, ARunReadsTheConnectionsItIsHandedNotTheOnesRegisteredByName)
{
    inst.exec(QLatin1String(kFicha2));
    exercicioSeguinte(QString::fromLatin1(kFicha2).replace(QStringLiteral("2000"), QStringLiteral("2100")));
    TdmGeraBimestral g(ambiente.conexaoAtual());
    const TEntradaGeracao entrada = ambiente.entrada(prefixo(6), saida, QStringLiteral("01.01.2024"),
                                                     QStringLiteral("31.12.2024"));
    ASSERT_TRUE(entrada.baseSeguinte.abriu);
    // Nothing is left for the engine to find by name.
    ambiente.retiraNomes();
    GeraComoTela(g, entrada);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    // The next exercise's appropriation (V6) comes through the connection handed in.
    EXPECT_TRUE(arquivo(6, kOrdinarios301).contains("V6:[>R$2100,00<]")) << arquivo(6, kOrdinarios301).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EntradaGeracaoTest, TheEngineNeverTestsTheNextExerciseDatabaseItself)
{
    // Every database location of the installation now names a server that
    // counts the attempts to reach it; the exercise's connection is open.
    ContadorConexoes contador;
    ASSERT_TRUE(contador.ouvindo());
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Servidor"), contador.servidor());

    TEntradaGeracao entrada = ambiente.entrada(prefixo(5), saida, QStringLiteral("01.01.2024"),
                                               QStringLiteral("31.10.2024"));
    for (int bimestre : {5, 6}) {
        entrada.BIMESTRE_REF = prefixo(bimestre);
        entrada.DATA_FINAL = DataFinal(2024, bimestre);
        TdmGeraBimestral g(ambiente.conexaoAtual());
        GeraComoTela(g, entrada);
    }
    EXPECT_EQ(dialogs.texts(), QStringList(2, kSucesso));
    EXPECT_EQ(contador.conexoes(), 0);

    // The one test a caller makes is seen.
    EXPECT_FALSE(TdmGeraBimestral::TestaBaseSeguinte(2025).abriu);
    EXPECT_GE(contador.conexoes(), 1);
}

TEST(UmInstante, ACommitByAnotherSessionDuringARunReachesNoneOfItsFiles)
{
    ConfereUmInstante(QString());
}

TEST(UmInstante, ACommitByAnotherSessionDuringARunReachesNoneOfItsFilesOnAServer)
{
    const QString servidor = qEnvironmentVariable("SIOPS_TEST_FB_SERVER");
    if (servidor.isEmpty())
        GTEST_SKIP() << "SIOPS_TEST_FB_SERVER is not set";
    ConfereUmInstante(servidor);
}
