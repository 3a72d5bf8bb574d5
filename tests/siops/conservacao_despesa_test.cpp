// The health expenses are conserved across the expense files: every
// function-10 record whose funding source belongs to a group and whose
// category has a code in the list reaches exactly one file (one funding-
// source group, one sub-function), so the files' amounts add up to the
// database's, on the demonstration installation and on the synthetic
// exercise; and the administrative sub-functions (12x) all go to the
// "Administrativas" file.
#include "exercicio_sintetico.h"
#include "secoes_comum.h"

#include "fixtures/Demo.h"
#include "fixtures/Synthetic.h"

#include <QRegularExpression>
#include <array>

using namespace secoes;

namespace {

// Amounts V0 to V4 (initial and updated appropriation, committed,
// liquidated, paid) in cents.
using Totais = std::array<qint64, 5>;

qint64 Centavos(double valor)
{
    return qRound64(valor * 100.0);
}

// The sums of V0 to V4 over every record of every expense file of the
// bimester in `pasta`.
Totais TotaisDosArquivos(const QString &pasta, const QString &prefixo)
{
    static const QRegularExpression valor(QStringLiteral("V([0-4]):\\[>R\\$(-?\\d+),(\\d\\d)<\\]"));
    Totais t{};
    for (const QString &nome : Arquivos(pasta).filter(QStringLiteral("Despesas Orçamentárias"))) {
        if (!nome.startsWith(prefixo))
            continue;
        const QString texto = QString::fromLatin1(LeArquivo(pasta + nome));
        for (auto m = valor.globalMatch(texto); m.hasNext();) {
            const QRegularExpressionMatch v = m.next();
            const QString inteiro = v.captured(2);
            const qint64 absoluto = qAbs(inteiro.toLongLong()) * 100 + v.captured(3).toLongLong();
            t[size_t(v.captured(1).toInt())] += inteiro.startsWith(QLatin1Char('-')) ? -absoluto : absoluto;
        }
    }
    return t;
}

// The codes of an expense code list file.
QStringList CodigosDaLista(const QString &arquivo)
{
    static const QRegularExpression codigo(QStringLiteral("CODIGO=\"(\\d+)\""));
    QStringList codigos;
    for (auto m = codigo.globalMatch(QString::fromLatin1(LeArquivo(arquivo))); m.hasNext();)
        codigos << QLatin1Char('\'') + m.next().captured(1) + QLatin1Char('\'');
    return codigos;
}

// The database's amounts of the health records (function 10, budget cards)
// from January to `dataFinal`, of the funding sources the expense files
// take from 2022 (500 with complement 0 or 1002; 600 to 604; 621; 631 to
// 635; 659; 706) and the categories whose code is in the list.
Totais TotaisDoBanco(TSQLConnection &conexao, const QString &dataFinal, const QStringList &codigos)
{
    TSQLQuery q;
    q.setSQLConnection(&conexao);
    q.SQL.setText(QStringLiteral(
                      "SELECT SUM(A.DOTAC), SUM(A.DOTAC) + SUM(A.ALTDO), SUM(A.EMPATUAL), SUM(A.LIQATUAL), "
                      "SUM(A.PAGOATUAL) FROM DESPESA_NIVEL('01.01.2024', '%1') A "
                      "INNER JOIN DESDIS D ON D.FICHA = A.FICHA INNER JOIN TABCATEC C ON C.CATEC = A.CATEC "
                      "WHERE D.EXTRA = 'N' AND D.FUNCAO LIKE '10%' AND C.CONTA_SIOPS_2016 IN (%2) "
                      "AND ((SUBSTRING(D.FONTE_STN FROM 3 FOR 3) = '500' AND COALESCE(D.COMPFR_STN, 0) IN (0, 1002)) "
                      "OR SUBSTRING(D.FONTE_STN FROM 3 FOR 3) IN ('600', '601', '602', '603', '604', '621', '631', "
                      "'632', '633', '634', '635', '659', '706'))")
                      .arg(dataFinal, codigos.join(QLatin1Char(','))));
    q.Open();
    Totais t{};
    for (int i = 0; i < 5; ++i)
        t[size_t(i)] = Centavos(q.Fields[i]->AsFloat());
    q.Close();
    return t;
}

void ConfereConservacao(GeracaoAmbiente &ambiente, const QString &saida, TSQLConnection &conexao,
                        const QString &listaDespesa, int bimestre, const QString &dataFinal)
{
    SCOPED_TRACE(bimestre);
    const QString prefixo = QString::number(bimestre) + QStringLiteral("º_Bimestre_");
    TdmGeraBimestral g(ambiente.conexaoAtual());
    GeraComoTela(g, ambiente.entrada(prefixo, saida, QStringLiteral("01.01.2024"), dataFinal));
    const Totais banco = TotaisDoBanco(conexao, dataFinal, CodigosDaLista(listaDespesa));
    // Something of every amount, so that a record lost or counted twice shows.
    for (qint64 v : banco)
        EXPECT_GT(v, 0);
    EXPECT_EQ(TotaisDosArquivos(saida, prefixo), banco);
}

} // namespace

TEST(ConservacaoDespesa, DemoFilesHoldEveryHealthRecordOnce)
{
    QTemporaryDir pasta;
    const fixtures::DemoInstallation demo = fixtures::buildDemoInstallation(pasta.path() + QStringLiteral("/demo/"));
    GeracaoAmbiente ambiente(demo.folder, fixtures::openDatabase(demo.exercisePath));
    ambiente.defineConexaoSeg(fixtures::openDatabase(demo.nextYearPath));
    TDialogRecorder dialogs;
    const QString saida = pasta.path() + QStringLiteral("/saida/");
    QDir().mkpath(saida);
    auto conexao = fixtures::openDatabase(demo.exercisePath);
    ConfereConservacao(ambiente, saida, *conexao, demo.tabdefDir + QStringLiteral("SIOPS_DESPESA_2018.XML"), 3,
                       QStringLiteral("30.06.2024"));
    ConfereConservacao(ambiente, saida, *conexao, demo.tabdefDir + QStringLiteral("SIOPS_DESPESA_2018.XML"), 6,
                       QStringLiteral("31.12.2024"));
    EXPECT_EQ(dialogs.texts(), QStringList(2, kSucesso));
    conexao->Close();
}

TEST(ConservacaoDespesa, SyntheticFilesHoldEveryHealthRecordOnce)
{
    ExercicioSintetico sintetico;
    fixtures::Installation &inst = sintetico.inst;
    GeracaoAmbiente &ambiente = sintetico.ambiente;
    TDialogRecorder dialogs;
    QTemporaryDir pasta;
    auto conexao = inst.connect();
    ConfereConservacao(ambiente, pasta.path() + QLatin1Char('/'), *conexao,
                       inst.tabdefDir() + QStringLiteral("SIOPS_DESPESA_2018.XML"), 3, QStringLiteral("30.06.2024"));
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    EXPECT_TRUE(ambiente.erros.isEmpty()) << ambiente.erros.join(QLatin1Char('\n')).toStdString();
}

namespace {

class AdministrativasTest : public SecoesTest
{
};

} // namespace

// Every sub-function 12x is administrative: 121 and 123 to 129 all go to
// the one file; 130 and 131, outside the family, to the complementary one.
TEST_F(AdministrativasTest, EverySubFunctionTwelveGoesToTheAdministrativeFile)
{
    inst.exec(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319011', 'VENCIMENTOS', '3190110000');"));
    QString fichas;
    for (int sub = 121; sub <= 131; ++sub)
        if (sub != 122)
            fichas += QStringLiteral("INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, "
                                     "COMPFR_STN) VALUES (%1, 'N', '10', '%1', '319011', %1, '1.500.0000', 0);")
                          .arg(sub);
    inst.exec(fichas);
    gera(1);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    const QString ordinarios =
        QStringLiteral("Previsão e Execução das Despesas Orçamentárias_Fonte - Recursos Ordinários_Subfunção ");
    EXPECT_EQ(Arquivos(saida).filter(QStringLiteral("Despesas Orçamentárias")),
              (QStringList{prefixo(1) + ordinarios + QStringLiteral("Administrativas.IMPT"),
                           prefixo(1) + ordinarios + QStringLiteral("Informações complementares.IMPT")}));
    const auto linha = [](const char *tipo, const char *valor) {
        return W(QStringLiteral("%1;3.1.90.11.00.00;4;V0:[>R$%2<]:-[13](Dotação Inicial);V1:[>R$%2<]:-[12](Dotação "
                                "Atualizada);V2:[>R$0,00<]:-[9](Despesas Empenhadas);V3:[>R$0,00<]:-[10](Despesas "
                                "Liquidadas);V4:[>R$0,00<]:-[11](Despesas Pagas);V5:[>R$0,00<]:-[14](Inscritas em "
                                "restos a pagar não processados);#4;#C2;\r\n")
                     .arg(QLatin1String(tipo), QLatin1String(valor)));
    };
    // 121 + 123 + ... + 129 = 1003; 130 + 131 = 261.
    EXPECT_EQ(arquivo(1, ordinarios + QStringLiteral("Administrativas.IMPT")), linha("3_11", "1003,00"));
    EXPECT_EQ(arquivo(1, ordinarios + QStringLiteral("Informações complementares.IMPT")), linha("3_18", "261,00"));
}
