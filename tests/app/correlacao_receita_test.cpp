// The revenue correlations of the reference database read once per state
// answer every prefix exactly as the search by prefix on the database does:
// rows of several states, codes that share prefixes or are prefixes of
// others, several former codes for one current code, rows inserted out of
// order, and prefixes of every length, the empty one, and ones that match
// nothing.

#include "fixtures/Databases.h"
#include "platform/db/Field.h"
#include "platform/db/SQLDataSet.h"
#include "siops/RelacionamentoAutomatico.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The search as one statement per prefix, the reference of the
// correlations held in memory.
std::optional<QString> BuscaPorPrefixo(TSQLConnection &conexao, const QString &prefixo, const QString &uf)
{
    TSQLQuery consulta;
    consulta.setSQLConnection(&conexao);
    consulta.SQL.setText(QStringLiteral("select first 1 CODRE_ANT from correlacao_receita "
                                        "where CODRE_ATUAL starting with :PREFIXO and UF = :UF "
                                        "order by CODRE_ATUAL, CODRE_ANT"));
    consulta.ParamByName(QStringLiteral("PREFIXO"))->setAsString(prefixo);
    consulta.ParamByName(QStringLiteral("UF"))->setAsString(uf);
    consulta.Open();
    std::optional<QString> achado;
    if (!consulta.IsEmpty())
        achado = consulta.FieldByName(QStringLiteral("CODRE_ANT"))->AsString();
    consulta.Close();
    return achado;
}

} // namespace

TEST(CorrelacaoReceita, EveryPrefixAnswersAsTheSearchOnTheDatabase)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.path() + QStringLiteral("/TCE_PCASP.FDB");
    fixtures::createDatabase(caminho, fixtures::DatabaseKind::Reference);
    std::unique_ptr<TSQLConnection> conexao = fixtures::openDatabase(caminho);

    // {CODRE_ATUAL, CODRE_ANT, UF}, deliberately out of order.
    const QList<QStringList> linhas = {
        {"1112500100", "11125301", "ES"}, {"1112500100", "11125001", "ES"}, {"1112500100", "11120000", "ES"},
        {"1112", "11120001", "ES"},       {"11125", "11125999", "ES"},      {"1112530100", "11125301", "ES"},
        {"1121500100", "11215001", "ES"}, {"1121", "11210000", "ES"},       {"7121500100", "71215001", "ES"},
        {"2411510100", "24115101", "ES"}, {"1A12", "1A120000", "ES"},       {"1a12", "1a120000", "ES"},
        {"1112500100", "99999999", "SP"}, {"1112500200", "11125002", "SP"}, {"1112400100", "11124001", "SP"},
        {"2411510100", "11130311", "SP"}, {"1321010100", "13210101", "MG"}, {"13210101", "13210000", "MG"},
        {"1321010100", "13200000", "MG"},
    };
    for (const QStringList &l : linhas)
        fixtures::insertRow(*conexao, QStringLiteral("CORRELACAO_RECEITA"),
                            {{QStringLiteral("CODRE_ATUAL"), l[0]}, {QStringLiteral("CODRE_ANT"), l[1]},
                             {QStringLiteral("UF"), l[2]}});

    // Every prefix of every code of any state, and ones that reach nothing.
    QSet<QString> prefixos = {QString(), QStringLiteral("9"), QStringLiteral("11129"), QStringLiteral("1112500100999"),
                              QStringLiteral("1A"), QStringLiteral("1a"), QStringLiteral("11%"), QStringLiteral("1 ")};
    for (const QStringList &l : linhas)
        for (qsizetype n = 0; n <= l[0].size(); ++n)
            prefixos.insert(l[0].left(n));

    int respondidos = 0;
    for (const QString &uf : {QStringLiteral("ES"), QStringLiteral("SP"), QStringLiteral("MG"), QStringLiteral("RJ"),
                             QStringLiteral("es")}) {
        const TBuscaCorrelacao busca = CarregaCorrelacoesReceita(*conexao, uf);
        for (const QString &prefixo : prefixos) {
            const std::optional<QString> esperado = BuscaPorPrefixo(*conexao, prefixo, uf);
            EXPECT_EQ(busca(prefixo), esperado) << qPrintable(uf) << " '" << qPrintable(prefixo) << "'";
            respondidos += esperado.has_value();
        }
    }
    // The comparison means something only when both kinds of answer occur.
    EXPECT_GT(respondidos, 40);
    EXPECT_LT(respondidos, 5 * prefixos.size());

    // A few answers written out: the first former code of the first
    // current code in order.
    const TBuscaCorrelacao es = CarregaCorrelacoesReceita(*conexao, QStringLiteral("ES"));
    EXPECT_EQ(es(QStringLiteral("1112")), QStringLiteral("11120001"));
    EXPECT_EQ(es(QStringLiteral("111250")), QStringLiteral("11120000"));
    EXPECT_EQ(es(QStringLiteral("1112530")), QStringLiteral("11125301"));
    EXPECT_EQ(es(QStringLiteral("1A")), QStringLiteral("1A120000"));
    EXPECT_EQ(es(QStringLiteral("1")), QStringLiteral("11120001"));
    EXPECT_EQ(es(QStringLiteral("11129")), std::nullopt);
    const TBuscaCorrelacao sp = CarregaCorrelacoesReceita(*conexao, QStringLiteral("SP"));
    EXPECT_EQ(sp(QStringLiteral("11125")), QStringLiteral("99999999"));
    EXPECT_EQ(sp(QStringLiteral("1112")), QStringLiteral("11124001"));
}
