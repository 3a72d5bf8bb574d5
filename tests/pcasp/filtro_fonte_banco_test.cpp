// The funding-source filters inside real statements on an exercise
// database: every text the engine must accept is prepared (not run), and
// the corrected conditions are run over a few rows.
//
// The exercise schema lacks some columns the filters name (TIPO_RERI,
// CFPRO_ANT, CONTA, EVGRUPO, EVCODIGO) and the table EVCODIGO; the test
// adds them in a table of its own, FONTE_LINHA, which carries every
// column of both aliases, and in EVCODIGO.

#include "pcasp/PCASP.h"

#include "fixtures/Installation.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace {

const char *const ddlTeste = R"(
CREATE TABLE FONTE_LINHA (
    ID          INTEGER NOT NULL PRIMARY KEY,
    CFPRO       VARCHAR(21),
    CFPRO_ANT   VARCHAR(21),
    FUNCAO      VARCHAR(2),
    SUBFUNCAO   VARCHAR(3),
    TIPO_RERI   VARCHAR(2),
    FONTE_STN   DM_FONTE_STN,
    COMPFR_STN  INTEGER,
    TIPO_MSC    VARCHAR(2),
    CONTA       DM_BALCO,
    BALCO       DM_BALCO,
    FONRO       BIGINT,
    FONGRUPO    VARCHAR(3),
    FONCODIGO   VARCHAR(4),
    VINGRUPO    VARCHAR(3),
    VINCODIGO   VARCHAR(3),
    EVGRUPO     VARCHAR(3),
    EVCODIGO    VARCHAR(3)
);
CREATE TABLE EVCODIGO (
    EVGRUPO       VARCHAR(3) NOT NULL,
    EVCODIGO      VARCHAR(3) NOT NULL,
    FILTROPADRAO  VARCHAR(250)
);
)";

const char *const estados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                               "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

class FiltroFonteBancoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        inst = new fixtures::Installation(2024, QStringLiteral("ES"));
        inst->exec(QString::fromLatin1(ddlTeste));
    }

    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }

    void SetUp() override
    {
        conexao = inst->connect();
        conexaoPCASP = inst->connectReference();
    }

    void TearDown() override
    {
        conexao->Close();
        conexaoPCASP->Close();
    }

    std::shared_ptr<IPCASP> cria(const QString &estado, int ano)
    {
        return std::make_shared<TPCASP>(estado, QString::number(ano),
                                        std::make_shared<TPCASPDataRERI>(conexao.get(), conexaoPCASP.get()), 0);
    }

    // Prepares the statement; the engine's message on failure.
    QString prepara(const QString &sql)
    {
        TSQLDataSet consulta;
        consulta.setSQLConnection(conexao.get());
        consulta.setParamCheck(false);
        consulta.setCommandText(sql);
        try {
            consulta.setPrepared(true);
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    }

    QSet<int> ids(const QString &de, const QString &condicao)
    {
        QSet<int> resultado;
        for (const QVariantList &linha : inst->select(QStringLiteral("select D.ID from ") + de + QStringLiteral(" where ") + condicao))
            resultado.insert(linha.at(0).toInt());
        return resultado;
    }

    static fixtures::Installation *inst;
    std::unique_ptr<TSQLConnection> conexao;
    std::unique_ptr<TSQLConnection> conexaoPCASP;
};

fixtures::Installation *FiltroFonteBancoTest::inst = nullptr;

const QString umaLinha = QStringLiteral("select count(*) from FONTE_LINHA X where ");
const QString duasLinhas = QStringLiteral("select count(*) from FONTE_LINHA D join FONTE_LINHA R on R.ID = D.ID where ");

}  // namespace

TEST_F(FiltroFonteBancoTest, EveryGroupConditionPreparesInsideAStatement)
{
    int preparadas = 0;
    for (int ano : {2004, 2019, 2020, 2021, 2022, 2031}) {
        for (const char *uf : estados) {
            const auto regras = cria(QString::fromLatin1(uf), ano);
            // The state matters to group 10 only.
            const int ultimo = QLatin1String(uf) == QLatin1String("ES") ? 15 : 10;
            for (int grupo = QLatin1String(uf) == QLatin1String("ES") ? 0 : 10; grupo <= ultimo; ++grupo) {
                const std::string rotulo = std::string(uf) + " " + std::to_string(ano) + " group " + std::to_string(grupo);
                for (const auto &[atual, anterior] : {QPair<QString, QString>{"D", "R"}, {"D", ""}}) {
                    const QString filtro = regras->FiltroGrupoFonte(atual, anterior, grupo, nullptr);
                    ASSERT_FALSE(filtro.isEmpty()) << rotulo;
                    EXPECT_EQ(prepara(duasLinhas + filtro), QString()) << rotulo << " " << filtro.toStdString();
                    ++preparadas;
                }
                // Without the first alias, the texts that test BALCO over it
                // name ".BALCO" and fail loudly; the others stand alone.
                const QString soAnterior = regras->FiltroGrupoFonte(QString(), QStringLiteral("R"), grupo, nullptr);
                static const QRegularExpression semAlias(QStringLiteral("(^|[^A-Za-z0-9_])\\.[A-Za-z]"));
                if (semAlias.match(soAnterior).hasMatch())
                    EXPECT_NE(prepara(duasLinhas + soAnterior), QString()) << rotulo;
                else
                    EXPECT_EQ(prepara(duasLinhas + soAnterior), QString()) << rotulo << " " << soAnterior.toStdString();
            }
        }
        // The union of every group in one statement.
        const QList<int> todos = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        EXPECT_EQ(prepara(duasLinhas + cria(QStringLiteral("SP"), ano)->FiltroGrupoFonte("D", "R", 16, &todos)), QString());
    }
    EXPECT_GT(preparadas, 0);
}

TEST_F(FiltroFonteBancoTest, EveryOtherFilterPreparesInsideAStatement)
{
    for (int ano : {2004, 2019, 2020, 2021, 2022, 2031}) {
        for (const char *uf : estados) {
            const auto regras = cria(QString::fromLatin1(uf), ano);
            const std::string rotulo = std::string(uf) + " " + std::to_string(ano);
            for (int grupo = 0; grupo <= 7; ++grupo) {
                const QString filtro = regras->FiltroEducacaoSaude(QStringLiteral("X"), grupo, nullptr);
                EXPECT_EQ(prepara(umaLinha + filtro), QString()) << rotulo << " education/health " << grupo << " "
                                                                 << filtro.toStdString();
            }
            for (int grupo = 0; grupo <= 2; ++grupo) {
                const QString filtro = regras->FiltroCovidEmenda(QStringLiteral("X"), grupo, nullptr);
                EXPECT_EQ(prepara(umaLinha + filtro), QString()) << rotulo << " covid/amendment " << grupo << " "
                                                                 << filtro.toStdString();
            }
            const QString livre = regras->FiltroRecursoLivre(QStringLiteral("X"));
            if (!livre.isEmpty()) {
                EXPECT_EQ(prepara(umaLinha + livre), QString()) << rotulo << " untied " << livre.toStdString();
            }
        }
    }
}

TEST_F(FiltroFonteBancoTest, CorrectedConditionsSelectTheIntendedRows)
{
    inst->exec(QStringLiteral(
        "DELETE FROM FONTE_LINHA;"
        // Education tied to function 12 in 2020, current exercise.
        "INSERT INTO FONTE_LINHA (ID, FUNCAO, SUBFUNCAO, FONTE_STN, TIPO_MSC) VALUES (1, '12', '361', '1.120.0000', NULL);"
        "INSERT INTO FONTE_LINHA (ID, FUNCAO, SUBFUNCAO, FONTE_STN, TIPO_MSC) VALUES (2, '12', '362', '1.111.0000', NULL);"
        "INSERT INTO FONTE_LINHA (ID, FUNCAO, SUBFUNCAO, FONTE_STN, TIPO_MSC) VALUES (3, '12', '362', '1.001.0000', 'ED');"
        "INSERT INTO FONTE_LINHA (ID, FUNCAO, SUBFUNCAO, FONTE_STN, TIPO_MSC) VALUES (4, '08', '362', '1.001.0000', 'ED');"
        "INSERT INTO FONTE_LINHA (ID, FUNCAO, SUBFUNCAO, FONTE_STN, TIPO_MSC) VALUES (5, '12', '365', '1.111.0000', NULL);"
        "INSERT INTO FONTE_LINHA (ID, FUNCAO, SUBFUNCAO, FONTE_STN, TIPO_MSC) VALUES (6, '10', NULL, '1.111.0000', NULL);"
        // ... and unpaid commitments of earlier exercises.
        "INSERT INTO FONTE_LINHA (ID, BALCO, CFPRO_ANT, FONTE_STN, TIPO_MSC) VALUES (7, '321110101', '12.362.0001', '1.001.0000', 'ED');"
        "INSERT INTO FONTE_LINHA (ID, BALCO, CFPRO_ANT, FONTE_STN, TIPO_MSC) VALUES (8, '111110101', '12.362.0001', '1.001.0000', 'ED');"
        "INSERT INTO FONTE_LINHA (ID, BALCO, CFPRO_ANT, FONTE_STN, TIPO_MSC) VALUES (9, '111110101', '08.122.0001', '1.001.0000', 'ED');"
        "INSERT INTO FONTE_LINHA (ID, BALCO, CFPRO_ANT, FONTE_STN, TIPO_MSC) VALUES (10, '321110101', '12.361.0001', '1.120.0000', NULL);"
        // Primary education from own resources, unpaid commitments, from 2022.
        "INSERT INTO FONTE_LINHA (ID, BALCO, CFPRO_ANT, TIPO_RERI, FONTE_STN, COMPFR_STN) VALUES (11, '321110101', '12.367.0001', 'EF', '1.500.0000', 1001);"
        "INSERT INTO FONTE_LINHA (ID, BALCO, CFPRO_ANT, TIPO_RERI, FONTE_STN, COMPFR_STN) VALUES (12, '111110101', '12.367.0001', 'EF', '1.500.0000', 1001);"
        "INSERT INTO FONTE_LINHA (ID, BALCO, CFPRO_ANT, TIPO_RERI, FONTE_STN, COMPFR_STN) VALUES (13, '111110101', '12.361.0001', NULL, '1.500.0000', 1001);"
        "INSERT INTO FONTE_LINHA (ID, BALCO, CFPRO_ANT, TIPO_RERI, FONTE_STN, COMPFR_STN) VALUES (14, '321110101', '12.361.0001', NULL, '1.502.0000', 1001);"
        // Health from own resources from 2022.
        "INSERT INTO FONTE_LINHA (ID, FONTE_STN, COMPFR_STN) VALUES (15, '1.500.0000', NULL);"
        "INSERT INTO FONTE_LINHA (ID, FONTE_STN, COMPFR_STN) VALUES (16, '1.500.0000', 1002);"
        "INSERT INTO FONTE_LINHA (ID, FONTE_STN, COMPFR_STN) VALUES (17, '1.502.0000', 1002);"
        "INSERT INTO FONTE_LINHA (ID, FONTE_STN, COMPFR_STN) VALUES (18, '1.502.0000', 1001);"
        "INSERT INTO FONTE_LINHA (ID, FONTE_STN, COMPFR_STN) VALUES (19, '2.500.0000', 1002);"));

    const QString uma = QStringLiteral("FONTE_LINHA D");
    const QString duas = QStringLiteral("FONTE_LINHA D join FONTE_LINHA R on R.ID = D.ID");

    // Group 3 in 2020: a 1.001 source marked ED counts only within function
    // 12 (row 4 is function 08), and for earlier exercises only on a 3211
    // account within function 12 (rows 8 and 9 are not).
    const auto regras2020 = cria(QStringLiteral("ES"), 2020);
    EXPECT_EQ(ids(uma, regras2020->FiltroGrupoFonte("D", "", 3, nullptr)), (QSet<int>{1, 2, 3}));
    EXPECT_EQ(ids(duas, regras2020->FiltroGrupoFonte("D", "R", 3, nullptr)), (QSet<int>{1, 2, 3, 7, 10}));

    // Group 2 from 2022: the 3211 account test covers both branches of the
    // classification (row 12 is on another account).
    EXPECT_EQ(ids(duas, cria(QStringLiteral("ES"), 2023)->FiltroGrupoFonte("D", "R", 2, nullptr)), (QSet<int>{11, 14}));

    // Health from own resources from 2022 needs the complement 1002 on both
    // sources; as the text was, every 1.500 row went through.
    const auto regras2022 = cria(QStringLiteral("ES"), 2022);
    EXPECT_EQ(ids(uma, regras2022->FiltroEducacaoSaude("D", 5, nullptr)), (QSet<int>{16, 17}));
    EXPECT_EQ(ids(uma, QStringLiteral("((((D.FONTE_STN LIKE '1.500%') OR (D.FONTE_STN LIKE '1.502%') AND "
                                      "COALESCE(D.COMPFR_STN,0) = 1002)) )")),
              (QSet<int>{11, 12, 13, 15, 16, 17}));
}
