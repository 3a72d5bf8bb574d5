// The SIOPS data module on real databases: reading the client row, the
// next exercise's database test, and the revenue fragments run by the engine.
#include "geracao_ambiente.h"
#include "engine/UdmSIOPS.h"

#include "fixtures/Installation.h"
#include "base/System_log.h"
#include "base/funcoes.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"

#include <gtest/gtest.h>

namespace {

// Stub data source whose client row always carries exercise year 2024 and the state given here,
// and whose connection test always answers false.
class FonteSoUf : public TFonteDmSIOPS
{
public:
    explicit FonteSoUf(const QString &uf) : m_uf(uf) {}
    TLinhaCADCLI LeCADCLI() override { return {2024, m_uf}; }
    bool TESTA_CONEXAO(const QString &, const QString &) override { return false; }

private:
    QString m_uf;
};

class DmSIOPSBancoTest : public ::testing::Test
{
protected:
    EstadoModuloSIOPS estado;
    // Alias into the module state, so each test reads the error messages the module recorded
    // during creation.
    QStringList &erros = estado.erros;
};

} // namespace

TEST_F(DmSIOPSBancoTest, ReadsTheClientRow)
{
    fixtures::Installation inst(2024, QStringLiteral("PR"));
    auto conexao = inst.connect();
    const TLinhaCADCLI linha = LE_CADCLI(*conexao);
    EXPECT_EQ(linha.MEXER.toInt(), 2024);
    EXPECT_EQ(linha.EST, QStringLiteral("PR"));

    // With CADCLI emptied, the read must still return a row: MEXER null or invalid and EST an
    // empty string.
    inst.exec(QStringLiteral("DELETE FROM CADCLI;"));
    const TLinhaCADCLI vazia = LE_CADCLI(*conexao);
    EXPECT_FALSE(vazia.MEXER.isValid() && !vazia.MEXER.isNull());
    EXPECT_EQ(vazia.EST, QString());
}

TEST_F(DmSIOPSBancoTest, CreationThroughTheMainDataModuleConnection)
{
    fixtures::Installation inst(2024, QStringLiteral("MT"));
    // The module path sets the program directory against which RETORNA_CAMINHO resolves paths such
    // as the "BS" folder used below.
    setModulePath(inst.programDir() + QStringLiteral("SIOPS.EXE"));
    auto conexao = inst.connect();
    // Registering the connection as dm.Conexao is what lets TdmSIOPS find the exercise database;
    // the next test shows the outcome without it.
    TComponentRegistration registro(QStringLiteral("dm"), QStringLiteral("Conexao"), conexao.get());

    { TdmSIOPS dm; }
    // On failure, the collected errors are printed one per line.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ANO_EXERCICIO, 2024);
    EXPECT_EQ(UF_ENTIDADE, QStringLiteral("MT"));
    // No RERI2025.FDB exists yet, so the first creation must leave the flag false.
    EXPECT_FALSE(EXISTE_BASE_SEGUINTE);

    // The next exercise's database appears where the path resolver looks
    // for it: the next creation sees it.
    fixtures::createDatabase(RETORNA_CAMINHO(QStringLiteral("BS")) + QStringLiteral("RERI2025.FDB"),
                             fixtures::DatabaseKind::Exercise);
    { TdmSIOPS dm; }
    // The flag is computed at creation time, so only the second instance sees the file created
    // above.
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
}

TEST_F(DmSIOPSBancoTest, CreationWithoutTheMainConnectionIsReported)
{
    // Preset values that must survive a creation without a registered connection, which records
    // exactly one error instead.
    ANO_EXERCICIO = 2023;
    UF_ENTIDADE = QStringLiteral("SP");
    { TdmSIOPS dm; }
    EXPECT_EQ(ANO_EXERCICIO, 2023);
    EXPECT_EQ(UF_ENTIDADE, QStringLiteral("SP"));
    EXPECT_EQ(erros, QStringList({QStringLiteral("Conexão com a base de dados do exercício não disponível.")}));
}

TEST_F(DmSIOPSBancoTest, RevenueFragmentsRunOnTheEngine)
{
    fixtures::Installation inst(2024);
    // Fichas 1 and 2 are revenues with a SIOPS account; 3 and 4 carry the 9510 and 9110 prefixes.
    // Every deduction row sits on RECORC ficha 10 and is matched to a ficha through CODRE.
    inst.exec(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1721010100', 'FPM');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9510000000', 'Deducao FUNDEB');"
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9110000000', 'Renuncia');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', '11180111');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, CONTA_SIOPS_2016) VALUES (2, '1721010100', 'N', '17210101');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (3, '9510000000', 'N');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA) VALUES (4, '9110000000', 'N');"
        "INSERT INTO RECORC (FICHA, CODRE, VALOR) VALUES (10, '1112500100', 1000);"
        "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, VALOR) VALUES (10, '1112500100', '9510111111', 100);"
        "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, VALOR) VALUES (10, '1112500100', '9110000001', 30);"
        "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, VALOR) VALUES (10, '1112500100', '9210000001', 5);"
        "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, VALOR) VALUES (10, '1721010100', '9710000001', 40);"
        "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, VALOR) VALUES (10, '1721010100', '9810000001', 7);"));

    // The fragments are concatenated at call time, so each call picks up what the most recent
    // TdmSIOPS creation produced for its source's state.
    auto consulta = [&] {
        return inst.select(QStringLiteral("SELECT R.FICHA, ") + SQL_FUNDEB_INICIAL + SQL_RENUNCIA_INICIAL
                           + SQL_OUTRAS_DEDUCOES_INICIAL
                           + QStringLiteral("R.CODRE FROM RECDIS R WHERE (R.EXTRA = 'N') AND ") + FILTRO_RECEITA_UF
                           + QStringLiteral("ORDER BY R.FICHA"));
    };
    struct Linha { int ficha; double fundeb, renuncia, outras; };
    // Sums can come back as Decimal or as another numeric type; both are compared as double.
    auto num = [](const QVariant &v) {
        return v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble();
    };
    auto confere = [&](const QList<QVariantList> &linhas, const QList<Linha> &esperado, const char *uf) {
        // ASSERT_EQ here only leaves the lambda, so a size mismatch skips that state's row checks
        // and the test continues.
        ASSERT_EQ(linhas.size(), esperado.size()) << uf;
        for (int i = 0; i < esperado.size(); ++i) {
            EXPECT_EQ(linhas[i][0].toInt(), esperado[i].ficha) << uf;
            EXPECT_DOUBLE_EQ(num(linhas[i][1]), esperado[i].fundeb) << uf << " " << i;
            EXPECT_DOUBLE_EQ(num(linhas[i][2]), esperado[i].renuncia) << uf << " " << i;
            EXPECT_DOUBLE_EQ(num(linhas[i][3]), esperado[i].outras) << uf << " " << i;
        }
    };

    // RS leaves out the 9110 and 9510 accounts; the deductions of one SIOPS
    // code never count for another.
    FonteSoUf rs(QStringLiteral("RS"));
    { TdmSIOPS dm(nullptr, rs); }
    // For ficha 1, CODRE_REF 9510… gives fundeb -100, 9110… renuncia -30 and 9210… outras -5;
    // ficha 2's 9710… and 9810… rows give -40 and -7. Fichas 3 and 4 are filtered out.
    confere(consulta(), {{1, -100, -30, -5}, {2, -40, 0, -7}}, "RS");

    // Any other state leaves out the 9510 accounts only; its tax-waiver and
    // other-deduction prefixes match nothing.
    FonteSoUf es(QStringLiteral("ES"));
    { TdmSIOPS dm(nullptr, es); }
    // Only ficha 3 is filtered out; ficha 4 stays with all sums 0, and the renuncia and outras
    // sums are 0 for fichas 1 and 2.
    confere(consulta(), {{1, -100, 0, 0}, {2, -40, 0, 0}, {4, 0, 0, 0}}, "ES");
    EXPECT_TRUE(erros.isEmpty());
}
