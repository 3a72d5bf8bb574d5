// The SIOPS data module: creation and its module-wide values, the
// state-dependent revenue fragments and the SIOPS code formatters.
#include "geracao_ambiente.h"
#include "engine/UdmSIOPS.h"

#include "platform/os/Exceptions.h"
#include "platform/os/Application.h"

#include <gtest/gtest.h>

namespace {

// A source filled by the test, recording the database tests it is asked.
class FonteTeste : public TFonteDmSIOPS
{
public:
    // The CADCLI row LeCADCLI returns; Cria fills it as {year, state}, and the year may be a
    // number, a string or a null QVariant.
    TLinhaCADCLI linha;
    // When set, LeCADCLI throws, and the tests expect the exception's two-line message to reach
    // erros word for word.
    bool falhaLeitura = false;
    bool baseSeguinte = false;
    // One entry per TESTA_CONEXAO call, as "file|code", so the tests can check which next-exercise
    // database was probed and whether it was probed at all.
    QStringList testes;

    TLinhaCADCLI LeCADCLI() override
    {
        if (falhaLeitura)
            throw Exception(QStringLiteral("Table unknown\nCADCLI"));
        return linha;
    }
    // Records the probe before answering, so a creation that never reaches this call leaves testes
    // unchanged.
    bool TESTA_CONEXAO(const QString &arquivo, const QString &codigo) override
    {
        testes << arquivo + QLatin1Char('|') + codigo;
        return baseSeguinte;
    }
};

// Saves and restores the module-wide values and the exception event, and
// records what reaches the exception event.
class DmSIOPSTest : public ::testing::Test
{
protected:
    // The module is built and destroyed inside this call, so the tests can only check what
    // outlives it: the module-wide values and the errors recorded in estado.
    void Cria(const QVariant &mexer, const QString &est, bool baseSeguinte = false)
    {
        fonte.linha = {mexer, est};
        fonte.baseSeguinte = baseSeguinte;
        // Each construction reads the source again and rewrites the module-wide values, which is
        // why a later Cria can turn EXISTE_BASE_SEGUINTE back off.
        TdmSIOPS dm(nullptr, fonte);
    }

    FonteTeste fonte;
    // Declared before erros so that the reference below binds to a member that is already
    // constructed, since members are initialized in declaration order.
    EstadoModuloSIOPS estado;
    QStringList &erros = estado.erros;

};

// The expected revenue filter for RS: it compares four-character prefixes of R.CODRE, and it
// differs from FILTRO_RN only by the extra '9910' term.
const char *const FILTRO_RS =
    "((SUBstring(R.CODRE FROM 1 For 4) <> '9110') and  (SUBstring(R.CODRE FROM 1 For 4) <> '9210') and  "
    "(SUBstring(R.CODRE FROM 1 For 4) <> '9310') and  (SUBstring(R.CODRE FROM 1 For 4) <> '9510') and  "
    "(SUBstring(R.CODRE FROM 1 For 4) <> '9610') and  (SUBstring(R.CODRE FROM 1 For 4) <> '9810') and  "
    "(SUBstring(R.CODRE FROM 1 For 4) <> '9910')) ";
const char *const FILTRO_RN =
    "((SUBstring(R.CODRE FROM 1 For 4) <> '9110') and  (SUBstring(R.CODRE FROM 1 For 4) <> '9210') and  "
    "(SUBstring(R.CODRE FROM 1 For 4) <> '9310') and  (SUBstring(R.CODRE FROM 1 For 4) <> '9510') and  "
    "(SUBstring(R.CODRE FROM 1 For 4) <> '9610') and  (SUBstring(R.CODRE FROM 1 For 4) <> '9810')) ";
// The MG, PR, BA, GO, MT and SP filters compare two-character prefixes instead of four, so they
// exclude whole families such as every code starting with '91'.
const char *const FILTRO_MG =
    "((SUBstring(R.CODRE FROM 1 For 2) <> '91') and  (SUBstring(R.CODRE FROM 1 For 2) <> '92') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '93') and  (SUBstring(R.CODRE FROM 1 For 2) <> '95') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '96') and  (SUBstring(R.CODRE FROM 1 For 2) <> '98') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '99')) ";
const char *const FILTRO_PR =
    "((SUBstring(R.CODRE FROM 1 For 2) <> '91') and  (SUBstring(R.CODRE FROM 1 For 2) <> '92') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '93') and  (SUBstring(R.CODRE FROM 1 For 2) <> '95') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '98') and  (SUBstring(R.CODRE FROM 1 For 2) <> '99')) ";
const char *const FILTRO_BA =
    "((SUBstring(R.CODRE FROM 1 For 2) <> '91') and  (SUBstring(R.CODRE FROM 1 For 2) <> '92') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '93') and  (SUBstring(R.CODRE FROM 1 For 2) <> '96') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '97') and  (SUBstring(R.CODRE FROM 1 For 2) <> '98') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '99')) ";
const char *const FILTRO_CE =
    "((SUBstring(R.CODRE FROM 1 For 4) <> '9110') and  (SUBstring(R.CODRE FROM 1 For 4) <> '9210') and  "
    "(SUBstring(R.CODRE FROM 1 For 4) <> '9310') and  (SUBstring(R.CODRE FROM 1 For 4) <> '9510') and  "
    "(SUBstring(R.CODRE FROM 1 For 4) <> '9810') and  (SUBstring(R.CODRE FROM 1 For 4) <> '9910')) ";
const char *const FILTRO_GO =
    "((SUBstring(R.CODRE FROM 1 For 2) <> '91') and  (SUBstring(R.CODRE FROM 1 For 2) <> '93') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '95') and  (SUBstring(R.CODRE FROM 1 For 2) <> '96')) ";
const char *const FILTRO_MT =
    "((SUBstring(R.CODRE FROM 1 For 2) <> '91') and  (SUBstring(R.CODRE FROM 1 For 2) <> '93') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '95') and  (SUBstring(R.CODRE FROM 1 For 2) <> '99')) ";
const char *const FILTRO_SP =
    "((SUBstring(R.CODRE FROM 1 For 2) <> '91') and  (SUBstring(R.CODRE FROM 1 For 2) <> '92') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '93') and  (SUBstring(R.CODRE FROM 1 For 2) <> '95') and  "
    "(SUBstring(R.CODRE FROM 1 For 2) <> '99')) ";
// The fragment expected for any state without its own case, and for the empty state.
const char *const FILTRO_OUTRO = "(SUBstring(R.CODRE FROM 1 For 4) <> '9510') ";

// Kept as macros, not const char pointers, so that SUBSELECT_FIM can be joined to the alias
// literals by adjacent-literal concatenation at compile time.
#define SUBSELECT_INICIO                                                                            \
    "(select COALESCE(SUM(B.valor)*-1, 0) from recorc A INNER JOIN recorc_deducoes b ON b.ficha = " \
    "A.FICHA INNER JOIN RECDIS c ON c.codre = b.CODRE where "
#define SUBSELECT_FIM " and c.conta_siops_2016 = R.CONTA_SIOPS_2016) AS "

} // namespace

TEST_F(DmSIOPSTest, CreationFillsTheModuleWideValues)
{
    // Year 2023 makes the module probe "RERI2024.FDB" with code "BS": the probed file name carries
    // the exercise year plus one.
    Cria(2023, QStringLiteral("GO"));
    EXPECT_EQ(ANO_EXERCICIO, 2023);
    EXPECT_EQ(UF_ENTIDADE, QStringLiteral("GO"));
    EXPECT_EQ(FILTRO_RECEITA_UF, QLatin1String(FILTRO_GO));
    EXPECT_FALSE(EXISTE_BASE_SEGUINTE);
    EXPECT_EQ(fonte.testes, QStringList({QStringLiteral("RERI2024.FDB|BS")}));
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(DmSIOPSTest, EveryCreationRefreshesTheValues)
{
    // The same year and state are given twice, so only the source's probe answer can change
    // EXISTE_BASE_SEGUINTE between these creations.
    Cria(2023, QStringLiteral("GO"));
    EXPECT_FALSE(EXISTE_BASE_SEGUINTE);
    // The next exercise's database became reachable: a later creation of
    // any instance turns the flag on.
    Cria(2023, QStringLiteral("GO"), true);
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
    // A year given as the string "2024" is converted, and the probe moves to RERI2025; the probe
    // answers false, so the flag turns off again.
    Cria(QStringLiteral("2024"), QStringLiteral("MT"));
    EXPECT_EQ(ANO_EXERCICIO, 2024);
    EXPECT_EQ(FILTRO_RECEITA_UF, QLatin1String(FILTRO_MT));
    EXPECT_FALSE(EXISTE_BASE_SEGUINTE);
    EXPECT_EQ(fonte.testes.last(), QStringLiteral("RERI2025.FDB|BS"));
}

TEST_F(DmSIOPSTest, EmptyClientRowGivesYearZeroAndTheDefaultFragments)
{
    // A null year converts to 0, so the probe becomes "RERI1.FDB" (0 + 1); an empty state falls to
    // FILTRO_OUTRO.
    Cria(QVariant(), QString());
    EXPECT_EQ(ANO_EXERCICIO, 0);
    EXPECT_EQ(UF_ENTIDADE, QString());
    EXPECT_EQ(FILTRO_RECEITA_UF, QLatin1String(FILTRO_OUTRO));
    EXPECT_EQ(fonte.testes, QStringList({QStringLiteral("RERI1.FDB|BS")}));
    EXPECT_TRUE(erros.isEmpty());
}

TEST_F(DmSIOPSTest, FailedClientQueryKeepsEarlierValuesAndIsReported)
{
    Cria(2022, QStringLiteral("RS"), true);
    fonte.falhaLeitura = true;
    fonte.testes.clear();
    // With the read failing, construction still completes and names the object "dmSIOPS"; no probe
    // is made, and the values from the RS creation above stay in place.
    TdmSIOPS dm(nullptr, fonte);   // created all the same
    EXPECT_EQ(dm.objectName(), QStringLiteral("dmSIOPS"));
    EXPECT_EQ(ANO_EXERCICIO, 2022);
    EXPECT_EQ(UF_ENTIDADE, QStringLiteral("RS"));
    EXPECT_EQ(FILTRO_RECEITA_UF, QLatin1String(FILTRO_RS));
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
    EXPECT_TRUE(fonte.testes.isEmpty());
    EXPECT_EQ(erros, QStringList({QStringLiteral("Table unknown\nCADCLI")}));
}

TEST_F(DmSIOPSTest, YearThatIsNotANumberStopsAfterTheState)
{
    Cria(2022, QStringLiteral("RS"), true);
    // The state is stored before the year is converted, so UF_ENTIDADE becomes BA while the year,
    // the filter and the flag keep their RS values from the previous creation.
    Cria(QStringLiteral("20X3"), QStringLiteral("BA"));
    EXPECT_EQ(UF_ENTIDADE, QStringLiteral("BA"));
    EXPECT_EQ(ANO_EXERCICIO, 2022);
    EXPECT_EQ(FILTRO_RECEITA_UF, QLatin1String(FILTRO_RS));
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);
    // The conversion failure reaches erros as this exact message, quoting the text that failed.
    EXPECT_EQ(erros, QStringList({QStringLiteral("'20X3' is not a valid integer value")}));
}

TEST_F(DmSIOPSTest, RevenueFilterOfEachState)
{
    // Several states share one filter (RO, PE and SE take RN's; MS takes MG's; PA takes SP's), and
    // matching is case-sensitive: "rs" gets the default, not RS's filter.
    const struct { const char *uf; const char *filtro; } casos[] = {
        {"RS", FILTRO_RS},
        {"RN", FILTRO_RN}, {"RO", FILTRO_RN}, {"PE", FILTRO_RN}, {"SE", FILTRO_RN},
        {"MG", FILTRO_MG}, {"MS", FILTRO_MG},
        {"PR", FILTRO_PR},
        {"BA", FILTRO_BA},
        {"CE", FILTRO_CE},
        {"GO", FILTRO_GO},
        {"MT", FILTRO_MT},
        {"PA", FILTRO_SP}, {"SP", FILTRO_SP},
        {"SC", FILTRO_OUTRO}, {"AC", FILTRO_OUTRO}, {"rs", FILTRO_OUTRO}, {"", FILTRO_OUTRO},
    };
    for (const auto &c : casos) {
        Cria(2023, QLatin1String(c.uf));
        EXPECT_EQ(FILTRO_RECEITA_UF, QLatin1String(c.filtro)) << c.uf;
    }
}

TEST_F(DmSIOPSTest, InitialDeductionSubSelectsOfEachState)
{
    // Each state gives three conditions on B.codre_ref; FUNDEB and the other deductions follow the
    // same prefix lengths as that state's revenue filter, while GO, MT, SP and AM share one waiver
    // pattern.
    const struct { const char *uf; const char *fundeb; const char *renuncia; const char *outras; } casos[] = {
        {"RS", "(B.codre_ref like '9510%' or B.codre_ref like '9710%')", "(B.codre_ref like '9110%')",
         "(B.codre_ref like '9210%' or B.codre_ref like '9310%' or B.codre_ref like '9610%' or "
         "B.codre_ref like '9810%' or B.codre_ref like '9910%')"},
        {"SE", "(B.codre_ref like '9510%' or B.codre_ref like '9710%')", "(B.codre_ref like '9110%')",
         "(B.codre_ref like '9210%' or B.codre_ref like '9810%' or B.codre_ref like '9310%' or "
         "B.codre_ref like '9610%')"},
        {"CE", "(B.codre_ref like '9510%' or B.codre_ref like '9710%')", "(B.codre_ref like '9110%')",
         "(B.codre_ref like '9210%' or B.codre_ref like '9810%' or B.codre_ref like '9310%' or "
         "B.codre_ref like '9910%')"},
        {"MG", "(B.codre_ref like '95%' or B.codre_ref like '97%')", "(B.codre_ref like '91%')",
         "(B.codre_ref like '92%' or B.codre_ref like '93%' or B.codre_ref like '98%' or "
         "B.codre_ref like '99%')"},
        {"BA", "(B.codre_ref like '97%')", "(B.codre_ref like '91%')",
         "(B.codre_ref like '92%' or B.codre_ref like '93%' or B.codre_ref like '96%' or "
         "B.codre_ref like '98%' or B.codre_ref like '99%')"},
        {"PR", "(B.codre_ref like '95%' or B.codre_ref like '97%')", "(B.codre_ref like '91%')",
         "(B.codre_ref like '92%' or B.codre_ref like '93%' or B.codre_ref like '96%' or "
         "B.codre_ref like '98%' or B.codre_ref like '99%')"},
        {"GO", "(B.codre_ref like '95%' or B.codre_ref like '97%')", "(B.codre_ref like '91919191919191919191%')",
         "(B.codre_ref like '91%' or B.codre_ref like '93%' or B.codre_ref like '96%')"},
        {"MT", "(B.codre_ref like '95%' or B.codre_ref like '97%')", "(B.codre_ref like '91919191919191919191%')",
         "(B.codre_ref like '91%' or B.codre_ref like '93%' or B.codre_ref like '99%')"},
        {"SP", "(B.codre_ref like '95%' or B.codre_ref like '97%')", "(B.codre_ref like '91919191919191919191%')",
         "(B.codre_ref like '91%' or B.codre_ref like '92%' or B.codre_ref like '93%')"},
        {"AM", "(B.codre_ref like '95%' or B.codre_ref like '97%')", "(B.codre_ref like '91919191919191919191%')",
         "(B.codre_ref like '9191919919191919%')"},
    };
    for (const auto &c : casos) {
        Cria(2023, QLatin1String(c.uf));
        // Every expected sub-select is the shared head, the state's condition, then the shared
        // tail with an alias and a trailing ", " for the column list that follows.
        EXPECT_EQ(SQL_FUNDEB_INICIAL,
                  QLatin1String(SUBSELECT_INICIO) + QLatin1String(c.fundeb)
                      + QLatin1String(SUBSELECT_FIM "FUNDEBINICIAL, "))
            << c.uf;
        EXPECT_EQ(SQL_RENUNCIA_INICIAL,
                  QLatin1String(SUBSELECT_INICIO) + QLatin1String(c.renuncia)
                      + QLatin1String(SUBSELECT_FIM "RENUNCIAINICIAL, "))
            << c.uf;
        EXPECT_EQ(SQL_OUTRAS_DEDUCOES_INICIAL,
                  QLatin1String(SUBSELECT_INICIO) + QLatin1String(c.outras)
                      + QLatin1String(SUBSELECT_FIM "OUTRASorCINICIAL, "))
            << c.uf;
    }
}

TEST(RETORNA_RECEITA, GroupsTheDigitsOfARevenueCode)
{
    // The cases show that dots are skipped and the first eight remaining characters are grouped
    // 1.1.1.1.2.1.1: "11180111" gives 1|1|1|8|01|1|1. Missing characters leave empty groups, a
    // space shows as '_', and anything after the eighth character is dropped.
    const struct { const char *codigo; const char *dotted; } casos[] = {
        {"1118.01.1.1", "1.1.1.8.01.1.1"},
        {"11180111", "1.1.1.8.01.1.1"},
        {"1.1.1.8.01.1.1", "1.1.1.8.01.1.1"},
        {"1118", "1.1.1.8..."},
        {"1 18.01.1.1", "1._.1.8.01.1.1"},
        {"1718.01.1.1.05", "1.7.1.8.01.1.1"},   // characters after the eighth are dropped
        {"", "......"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TdmSIOPS::RETORNA_RECEITA(QLatin1String(c.codigo)), QLatin1String(c.dotted)) << c.codigo;
}

TEST(RETORNA_DESPESA, GroupsTheDigitsOfAnExpenseCode)
{
    // Expense codes use the first ten characters grouped 1.1.2.2.2.2: "3390300000" gives
    // 3|3|90|30|00|00. "33903" leaves the last three groups partly or wholly empty, and
    // "339030000099" loses its trailing "99".
    const struct { const char *codigo; const char *dotted; } casos[] = {
        {"3390300000", "3.3.90.30.00.00"},
        {"3.3.90.30.00.00", "3.3.90.30.00.00"},
        {"33903", "3.3.90.3.."},
        {"3 90390000", "3._.90.39.00.00"},
        {"339030000099", "3.3.90.30.00.00"},
        {"", "....."},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TdmSIOPS::RETORNA_DESPESA(QLatin1String(c.codigo)), QLatin1String(c.dotted)) << c.codigo;
}

TEST(VERIFICA_RELACIONAMENTOS, AlwaysLetsTheCallerGoOn)
{
    // Returns false for every year tried, including the empty and the non-numeric one.
    for (const char *ano : {"2023", "2024", "", "abc"})
        EXPECT_FALSE(TdmSIOPS::VERIFICA_RELACIONAMENTOS(QLatin1String(ano))) << ano;
}
