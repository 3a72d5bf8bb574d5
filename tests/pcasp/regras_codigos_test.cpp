// Revenue-code and expense-category rules, and the reference and movement
// queries, over real entity and reference databases.

#include "pcasp/PCASP.h"

#include "fixtures/Demo.h"
#include "fixtures/Installation.h"
#include "platform/db/DataPacket.h"
#include "platform/db/FirebirdClient.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"
#include "InstalacaoPCASPTest.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Fixture on the installation base. Its cria always passes entity number 0, so construction picks
// that entity's row instead of counting entities. It hands back the IPCASP interface the tests
// call through.
class RegrasCodigosTest : public InstalacaoPCASPTest
{
protected:
    std::shared_ptr<IPCASP> cria(const QString &estado, const QString &ano) { return criaPCASP(estado, ano, 0); }

    // A standard ("ZZ") category of a year: category, group, modality, element, sub-element, kind.
    void catecPadrao(const char *ano, const char *c, const char *g, const char *m, const char *e, const char *d, const char *tipo)
    {
        // Doubles each apostrophe, so a part made of a single quote, as used in the
        // category-condition test, is stored as text inside the statement.
        auto q = [](const QString &v) { return QString(v).replace(QLatin1Char('\''), QStringLiteral("''")); };
        // The CATEC key is the parts joined without separators. For example, 3, 3, 90, 30 with an
        // empty sub-element give '339030', and with '01' they give '33903001'.
        const QString catec = QString::fromUtf8(c) + g + m + e + d;
        // Each row is stored under UF 'ZZ' in the reference database with DESCRICAO 'Categoria',
        // which DescricaoCatec later lists.
        inst.execReference(QStringLiteral("INSERT INTO TABCATEC (CATEC, UF, ANO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
                                          "DESDOBRO, TIPO, DESCRICAO) VALUES ('%1', 'ZZ', '%2', '%3', '%4', '%5', '%6', "
                                          "'%7', '%8', 'Categoria');")
                               .arg(q(catec), q(ano), q(c), q(g), q(m), q(e), q(d), q(tipo)));
    }
};

}  // namespace

// In every row, the level count is four plus the number of dotted groups after '0000'. SP 2019 has
// five groups (00, 0, 0, 00, 00), so 4 + 5 = 9; ES 2017 has three groups of two, so 4 + 3 = 7.
// NovaEstruturaReceita switches TO between 2018 and 2019, while SP already answers the new
// structure in 2018.
TEST_F(RegrasCodigosTest, RevenueStructureLevelsAndMask)
{
    struct Caso
    {
        const char *uf;
        const char *ano;
        bool nova;
        int niveis;
        const char *mascara;
    };
    const Caso casos[] = {
        {"TO", "2018", false, 11, "0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"TO", "2019", true, 11, "0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_"},
        {"SP", "2018", true, 8, "0000\\.00\\.0\\.0\\.00;1;_"},
        {"SP", "2019", true, 9, "0000\\.00\\.0\\.0\\.00\\.00;1;_"},
        {"ES", "2017", false, 7, "0000\\.00\\.00\\.00;1;_"},
        {"MS", "2020", true, 8, "0000\\.00\\.0\\.0\\.00;1;_"},
        {"MS", "2021", true, 10, "0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_"},
        {"BA", "2018", true, 10, "0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_"},
        {"RN", "2024", true, 9, "0000\\.00\\.0\\.0\\.00\\.00;1;_"},
        {"MT", "2017", false, 8, "0000\\.00\\.00\\.00\\.00;1;_"},
        {"RO", "2016", false, 10, "0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"PR", "2017", false, 9, "0000\\.00\\.00\\.00\\.00\\.00;1;_"},
        {"AL", "2012", false, 11, "0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_"},
    };
    for (const Caso &c : casos) {
        const auto regras = cria(QString::fromLatin1(c.uf), QString::fromLatin1(c.ano));
        EXPECT_EQ(regras->NovaEstruturaReceita(), c.nova) << c.uf << " " << c.ano;
        EXPECT_EQ(regras->NiveisReceita(), c.niveis) << c.uf << " " << c.ano;
        EXPECT_EQ(regras->MascaraReceita(), QString::fromLatin1(c.mascara)) << c.uf << " " << c.ano;
    }
}

TEST_F(RegrasCodigosTest, RevenueCodeCutToTheStatesLength)
{
    // The code's parts joined give '111250010000', twelve digits, and ToString keeps as many
    // leading digits as the state and year allow. SP keeps 8 in 2018 and 10 in 2020, MS keeps 12
    // in 2021, MA 8 in 2020, TO 12 in 2017 and GO 8 in 2030. A year that is not a number throws
    // EConvertError.
    const TCodre codre(QStringLiteral("1.1.1.2.50.0.1.00.00"));
    EXPECT_EQ(codre.ToString(UfSP, QStringLiteral("2018")), QStringLiteral("11125001"));
    EXPECT_EQ(codre.ToString(UfSP, QStringLiteral("2020")), QStringLiteral("1112500100"));
    EXPECT_EQ(codre.ToString(UfMS, QStringLiteral("2021")), QStringLiteral("111250010000"));
    EXPECT_EQ(codre.ToString(UfMA, QStringLiteral("2020")), QStringLiteral("11125001"));
    EXPECT_EQ(codre.ToString(UfTO, QStringLiteral("2017")), QStringLiteral("111250010000"));
    EXPECT_EQ(codre.ToString(UfGO, QStringLiteral("2030")), QStringLiteral("11125001"));
    EXPECT_THROW(codre.ToString(UfSP, QStringLiteral("x")), EConvertError);
}

// TABRECEITA rows are matched on the code at the exact length the state cuts it to, in SP's rows
// for ES. ES in 2024 cuts '1.1.1.2.50.0.1.00.00' to '11125001', so the nine-digit row '111250010'
// is not found. RetornaReceita then answers an object whose fields are empty, which the test can
// still call.
TEST_F(RegrasCodigosTest, AccountsOfARevenueCode)
{
    inst.execReference(QStringLiteral(
        "INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, FILTRO_COMPETEN, CONTA_VARIACAO, CONTA_COMPETEN) "
        "VALUES ('111250010', 'SP', '2024', '/*CONTA*/ LIKE ''4112%'' OR /*CONTA*/ = ''4'' ', '/*CONTA*/ LIKE ''1121%''', "
        "'411250100', '112110101');"));
    // ES keeps the standard table (SP) and cuts its codes to 8 digits... with 9 levels from 2019 the
    // table holds the 9-digit code only when the state cuts that far.
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("2024"));
    const auto vazio = regras->RetornaReceita(QStringLiteral("1.1.1.2.50.0.1.00.00"));
    EXPECT_EQ(vazio->GetCONTA_BALCO_PATRIM_V(), QString());

    inst.execReference(QStringLiteral(
        "INSERT INTO TABRECEITA (CODRE, UF, ANO, FILTRO_VARIACAO, FILTRO_COMPETEN, CONTA_VARIACAO, CONTA_COMPETEN) "
        "VALUES ('11125001', 'SP', '2024', '/*CONTA*/ LIKE ''4112%'' OR /*CONTA*/ = ''4'' ', '/*CONTA*/ LIKE ''1121%''', "
        "'411250100', '112110101');"));
    const auto receita = regras->RetornaReceita(QStringLiteral("1.1.1.2.50.0.1.00.00"));
    EXPECT_EQ(receita->GetFILTRO_BALCO_PATRIM_V(), QStringLiteral("BALCO LIKE '4112%' OR BALCO = '4' "));
    EXPECT_EQ(receita->GetFILTRO_BALCO_PATRIM_C(), QStringLiteral("BALCO LIKE '1121%'"));
    // The _V getters come from the VARIACAO columns and the _C getters from the COMPETEN columns.
    EXPECT_EQ(receita->GetCONTA_BALCO_PATRIM_V(), QStringLiteral("411250100"));
    EXPECT_EQ(receita->GetCONTA_BALCO_PATRIM_C(), QStringLiteral("112110101"));
    // The setter changes what the getter returns on this object; the test reads nothing back from
    // the table.
    receita->SetCONTA_BALCO_PATRIM_C(QStringLiteral("x"));
    EXPECT_EQ(receita->GetCONTA_BALCO_PATRIM_C(), QStringLiteral("x"));

    // A code with an apostrophe is a code that does not exist, not broken SQL.
    const auto apostrofo = regras->RetornaReceita(QStringLiteral("1.1'.1"));
    // The apostrophe reaches the database as part of a value, so the lookup finds no row, all four
    // fields come back empty, and nothing throws.
    EXPECT_EQ(apostrofo->GetFILTRO_BALCO_PATRIM_V(), QString());
    EXPECT_EQ(apostrofo->GetFILTRO_BALCO_PATRIM_C(), QString());
    EXPECT_EQ(apostrofo->GetCONTA_BALCO_PATRIM_V(), QString());
    EXPECT_EQ(apostrofo->GetCONTA_BALCO_PATRIM_C(), QString());
}

TEST_F(RegrasCodigosTest, ExpenseCategoryParts)
{
    // Parts after the sub-element are joined into Subdesdobro, so '02' and '03' give '0203'. The
    // dotted ToString puts it after the sub-element without a dot. The state form drops every dot,
    // so ES 2024 gives '339030010203'.
    const TCatec completo(QStringLiteral("3.3.90.30.01.02.03"));
    EXPECT_EQ(completo.Subdesdobro, QStringLiteral("0203"));
    EXPECT_EQ(completo.ToString(), QStringLiteral("3.3.90.30.01.0203"));
    EXPECT_EQ(completo.ToString(UfES, QStringLiteral("2024")), QStringLiteral("339030010203"));

    const TCatec elemento(QStringLiteral("3.3.90.30"));
    // Missing trailing parts are padded with zeros to a length set by the state, and no year is
    // needed: AL gives 14 digits and PR gives 10. The dotted form of the same code stops at the
    // element, with no trailing dots.
    EXPECT_EQ(elemento.ToString(UfAL, QString()), QStringLiteral("33903000000000"));
    EXPECT_EQ(elemento.ToString(UfPR, QString()), QStringLiteral("3390300000"));
    EXPECT_EQ(elemento.ToString(), QStringLiteral("3.3.90.30"));

    // Blanks separate like dots; double quotes group.
    const TCatec comBrancos(QStringLiteral(" 3.3 90.\"3.0\".01"));
    // The leading blank is dropped and the blank in '3.3 90' splits like a dot. The quoted 3.0
    // stays one part, dot included.
    EXPECT_EQ(comBrancos.Modalidade, QStringLiteral("90"));
    EXPECT_EQ(comBrancos.Elemento, QStringLiteral("3.0"));
    EXPECT_EQ(comBrancos.Desdobro, QStringLiteral("01"));

    const TCatec vazio{QString()};
    EXPECT_EQ(vazio.Categoria, QString());
    // An empty text leaves every part empty, yet ToString still joins the four leading parts,
    // giving three dots.
    EXPECT_EQ(vazio.ToString(), QStringLiteral("..."));
}

TEST_F(RegrasCodigosTest, AccountsOfAnExpenseCategory)
{
    inst.execReference(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, UF, ANO, EMPENHO_DEBITO, EMPENHO_CREDITO, CONTA_VARIACAO, CONTA_COMPETEN) VALUES "
        "('3390300100', 'SP', '2024', '/*CONTA*/ LIKE ''6221301%''', '/*CONTA*/ LIKE ''6221302%''', '331110101', "
        "'213110101');"));
    const auto despesa = cria(QStringLiteral("ES"), QStringLiteral("2024"))->RetornaDespesa(QStringLiteral("3.3.90.30.01"));
    EXPECT_EQ(despesa->GetFiltroDebito(), QStringLiteral("BALCO LIKE '6221301%'"));
    EXPECT_EQ(despesa->GetFiltroCredito(), QStringLiteral("BALCO LIKE '6221302%'"));
    EXPECT_EQ(despesa->GetContaDebito(), QStringLiteral("331110101"));
    EXPECT_EQ(despesa->GetContaCredito(), QStringLiteral("213110101"));

    // RS: a category missing from the table is looked up among the entity's own sub-details.
    inst.exec(QStringLiteral(
        "INSERT INTO TABCATEC_SUB (CATECSUB, NOME, VALIDO, IMPORTADO, EMPENHO_DEBITO, EMPENHO_CREDITO, CONTA_VARIACAO, "
        "CONTA_COMPETEN) VALUES ('33903001000001', 'Própria', 'S', 'N', '/*CONTA*/ = ''1''', '/*CONTA*/ = ''2''', '3', "
        "'4');"
        "INSERT INTO TABCATEC_SUB (CATECSUB, NOME, VALIDO, IMPORTADO, CONTA_VARIACAO) VALUES ('33903001000002', 'Importada', "
        "'S', 'S', '9');"));
    // The sub-detail rows go into the entity database through inst.exec. The row marked IMPORTADO
    // 'S' gives no debit account although it holds CONTA_VARIACAO '9'. For the same code SC finds
    // nothing, so of the two states tried only RS reaches TABCATEC_SUB.
    const auto rs = cria(QStringLiteral("RS"), QStringLiteral("2024"));
    const auto propria = rs->RetornaDespesa(QStringLiteral("33903001000001"));
    EXPECT_EQ(propria->GetFiltroDebito(), QStringLiteral("BALCO = '1'"));
    EXPECT_EQ(propria->GetFiltroCredito(), QStringLiteral("BALCO = '2'"));
    EXPECT_EQ(propria->GetContaDebito(), QStringLiteral("3"));
    EXPECT_EQ(propria->GetContaCredito(), QStringLiteral("4"));
    EXPECT_EQ(rs->RetornaDespesa(QStringLiteral("33903001000002"))->GetContaDebito(), QString());
    EXPECT_EQ(cria(QStringLiteral("SC"), QStringLiteral("2024"))->RetornaDespesa(QStringLiteral("33903001000001"))->GetContaDebito(),
              QString());

    // Apostrophes: no row, no broken statement, on both databases.
    EXPECT_EQ(rs->RetornaDespesa(QStringLiteral("3.3.9'0.30"))->GetContaDebito(), QString());
}

// With the second argument false, the element code and even the digit string '339030010203' answer
// true, while element 39, absent so far, answers false. With true, the element row of kind S is
// not enough, but '3.3.90.30.01' reaches the kind-A row.
TEST_F(RegrasCodigosTest, StandardCategoriesAndTheirCache)
{
    catecPadrao("2024", "3", "3", "90", "30", "", "S");
    catecPadrao("2024", "3", "3", "90", "30", "01", "A");
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("2024"));
    EXPECT_TRUE(regras->PartesCatec(QStringLiteral("3.3.90.30"), false));
    EXPECT_FALSE(regras->PartesCatec(QStringLiteral("3.3.90.30"), true));
    EXPECT_TRUE(regras->PartesCatec(QStringLiteral("3.3.90.30.01"), true));
    EXPECT_TRUE(regras->PartesCatec(QStringLiteral("339030010203"), false));
    EXPECT_FALSE(regras->PartesCatec(QStringLiteral("3.3.90.39.01"), false));

    // The cache is read once.
    catecPadrao("2024", "3", "3", "90", "39", "01", "A");
    // The standard rows are read once per object. The row inserted after the first lookups stays
    // unseen by this object, while a new object finds it.
    EXPECT_FALSE(regras->PartesCatec(QStringLiteral("3.3.90.39.01"), false));
    EXPECT_TRUE(cria(QStringLiteral("ES"), QStringLiteral("2024"))->PartesCatec(QStringLiteral("3.3.90.39.01"), false));

    // A year without standard categories.
    EXPECT_FALSE(cria(QStringLiteral("ES"), QStringLiteral("2023"))->PartesCatec(QStringLiteral("3.3.90.30"), false));
    // With no standard rows for 2023, the condition is an empty string rather than a LIKE on a
    // missing category.
    EXPECT_EQ(cria(QStringLiteral("ES"), QStringLiteral("2023"))->FiltroCatec(QStringLiteral("3.3.90.30"), QString()), QString());

    // The category cache of this object predates the third row, yet DescricaoCatec lists all three
    // standard rows, so it reads the table on its own. DESCRICAO is the packet's second column.
    const TDataPacket descricoes = regras->DescricaoCatec().value<TDataPacket>();
    ASSERT_EQ(descricoes.Rows.size(), 3);
    EXPECT_EQ(descricoes.FieldIndex(QStringLiteral("DESCRICAO")), 1);
}

TEST_F(RegrasCodigosTest, CategoryConditionAtTheMostDetailedLevel)
{
    catecPadrao("2022", "3", "3", "90", "39", "01", "A");
    catecPadrao("2022", "3", "1", "90", "94", "00", "A");
    catecPadrao("2022", "4", "4", "90", "51", "00", "A");
    catecPadrao("2022", "'", "3", "90", "39", "01", "A");
    struct Caso
    {
        const char *uf;
        const char *catec;
        const char *desdobro;
        const char *filtro;
    };
    const Caso casos[] = {
        {"ES", "3.3.90.39.01", "", " TABCATEC.CATEC LIKE '339039%' "},
        {"ES", "3.3.90.30.99", "", " TABCATEC.CATEC LIKE '3390%' "},
        {"ES", "3.3.71.30", "", " TABCATEC.CATEC LIKE '33%' "},
        {"ES", "4.6.90.71", "", " TABCATEC.CATEC LIKE '4%' "},
        {"ES", "5.1.00.00", "", " TABCATEC.CATEC LIKE '-1%' "},
        {"ES", "7.1.00.00", "", " TABCATEC.CATEC LIKE '-1%' "},
        // GO moves these elements to the personnel group.
        {"GO", "3.3.90.94.01", "", " TABCATEC.CATEC LIKE '319094%' "},
        // From 2021, transfers to consortia also take element 98 in SP...
        {"SP", "3.3.90.93.98", "", " (( TABCATEC.CATEC LIKE '3390%' ) OR (TABCATEC.CATEC LIKE '339098%')) "},
        {"SP", "3.3.90.93", "98", " (( TABCATEC.CATEC LIKE '3390%' ) OR (TABCATEC.CATEC LIKE '339098%')) "},
        // ... and in the states with their own expense table (AC below).
        {"AC", "3.3.20.01.01", "", " (( TABCATEC.CATEC LIKE '33%' ) OR (TABCATEC.CATEC LIKE '339098%') OR "
                                   "(TABCATEC.CATEC LIKE '339198%')) "},
        {"ES", "3.3.20.01.01", "", " TABCATEC.CATEC LIKE '33%' "},
        // A part with an apostrophe goes into the condition quoted.
        {"ES", "'.3.90.30", "", " TABCATEC.CATEC LIKE '''390%' "},
    };
    // AC's expense flag is set to 'N' before the loop. AC therefore uses its own expense table and
    // gets the extra element-98 terms under modalities 90 and 91, while ES, still standard, gets
    // only '33%'.
    inst.execReference(QStringLiteral("UPDATE ESTADOS_PCASP SET UTILIZA_DESPESA_PADRAO = 'N' WHERE UF = 'AC';"));
    for (const Caso &c : casos) {
        const auto regras = cria(QString::fromLatin1(c.uf), QStringLiteral("2022"));
        const QString filtro = regras->FiltroCatec(QString::fromLatin1(c.catec), QString::fromLatin1(c.desdobro));
        EXPECT_EQ(filtro, QString::fromLatin1(c.filtro)) << c.uf << " " << c.catec;
        // Every condition stands inside a statement.
        EXPECT_NO_THROW(inst.select(QStringLiteral("select count(*) from TABCATEC where ") + filtro)) << c.catec;
    }

    // The closing category 9.9.99.99.99 stands for 7.x when it exists.
    catecPadrao("2022", "9", "9", "99", "99", "99", "A");
    // The prefix stops at eight digits, the element level, as in the other conditions.
    EXPECT_EQ(cria(QStringLiteral("ES"), QStringLiteral("2022"))->FiltroCatec(QStringLiteral("7.1.00.00"), QString()),
              QStringLiteral(" TABCATEC.CATEC LIKE '99999999%' "));
    // Before 2021 no widening.
    catecPadrao("2020", "3", "3", "90", "39", "01", "A");
    // A 2020 standard row is added first, so the answer '3390%' comes from the year rule and not
    // from an empty year.
    EXPECT_EQ(cria(QStringLiteral("SP"), QStringLiteral("2020"))->FiltroCatec(QStringLiteral("3.3.90.93.98"), QString()),
              QStringLiteral(" TABCATEC.CATEC LIKE '3390%' "));
}

// In ES, only element 30 under modality 90 answers true. MT also counts element 32 from 2020, and
// 2019 answers false. Modality 71 and element 39 answer false. ES with the year 'x' still answers
// true without EConvertError, so this answer needs no year.
TEST_F(RegrasCodigosTest, ConsumptionMaterialOutsideConsortia)
{
    struct Caso
    {
        const char *uf;
        const char *ano;
        const char *catec;
        bool esperado;
    };
    const Caso casos[] = {
        {"ES", "2024", "3.3.90.30.01", true}, {"ES", "2024", "3.3.71.30.01", false}, {"ES", "2024", "3.3.90.32.01", false},
        {"MT", "2020", "3.3.90.32.01", true}, {"MT", "2019", "3.3.90.32.01", false}, {"MT", "2024", "3.3.71.32.01", false},
        {"MT", "2024", "3.3.90.39.01", false}, {"ES", "x", "3.3.90.30.01", true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(cria(QString::fromLatin1(c.uf), QString::fromLatin1(c.ano))->CatecConsorcioMaterial(QString::fromLatin1(c.catec)),
                  c.esperado)
            << c.uf << " " << c.ano << " " << c.catec;
}

// VersaoEvento reads NROVERSAOEVENTO from VERSAO on every call. The same object answers 2715, then
// 0 once the column is NULL, and 0 again with no row. VersaoEventoMinima(n) is true when the
// version is at least n, so 2715 passes 2715 but not 2716, and 0 passes -1.
TEST_F(RegrasCodigosTest, EventsVersion)
{
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("2024"));
    EXPECT_EQ(regras->VersaoEvento(), 2715);
    EXPECT_TRUE(regras->VersaoEventoMinima(2715));
    EXPECT_FALSE(regras->VersaoEventoMinima(2716));
    inst.execReference(QStringLiteral("UPDATE VERSAO SET NROVERSAOEVENTO = NULL;"));
    EXPECT_EQ(regras->VersaoEvento(), 0);
    inst.execReference(QStringLiteral("DELETE FROM VERSAO;"));
    EXPECT_EQ(regras->VersaoEvento(), 0);
    EXPECT_TRUE(regras->VersaoEventoMinima(-1));
    // Any failure while asking answers false.
    inst.execReference(QStringLiteral("DROP TABLE VERSAO;"));
    // With the table gone, VersaoEvento lets the database error through. VersaoEventoMinima turns
    // the same failure into false, even for -1, which the version 0 read above still passes.
    EXPECT_THROW(regras->VersaoEvento(), EFirebirdError);
    EXPECT_FALSE(regras->VersaoEventoMinima(-1));
}

// UtilizaPCASP compares the year with the state's EXERC_INICIAL; ES starts in 2015, so 2014 is
// false. UtilizaPCASPDetalhado is true for PR and false for ES.
TEST_F(RegrasCodigosTest, PcaspChartInTheExercise)
{
    EXPECT_FALSE(cria(QStringLiteral("ES"), QStringLiteral("2014"))->UtilizaPCASP());
    EXPECT_TRUE(cria(QStringLiteral("ES"), QStringLiteral("2015"))->UtilizaPCASP());
    EXPECT_TRUE(cria(QStringLiteral("PR"), QStringLiteral("2024"))->UtilizaPCASPDetalhado());
    EXPECT_FALSE(cria(QStringLiteral("ES"), QStringLiteral("2024"))->UtilizaPCASPDetalhado());

    // Asked once per object.
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("2015"));
    EXPECT_TRUE(regras->UtilizaPCASP());
    // The object keeps its first answer. After the start year moves to 2030, the same object still
    // says true and only a new object says false.
    inst.execReference(QStringLiteral("UPDATE ESTADOS_PCASP SET EXERC_INICIAL = '2030' WHERE UF = 'ES';"));
    EXPECT_TRUE(regras->UtilizaPCASP());
    EXPECT_FALSE(cria(QStringLiteral("ES"), QStringLiteral("2015"))->UtilizaPCASP());

    // PA in 2014 with the entity's PCASP flag: yes, without asking.
    inst.execReference(QStringLiteral("UPDATE ESTADOS_PCASP SET EXERC_INICIAL = '2099' WHERE UF = 'PA';"));
    // PA's 2014 answer comes from CADCLI's PCASP flag whatever EXERC_INICIAL holds. It is true
    // with the fixture's flag despite the start year 2099, and false once the flag is 'N'. 2015
    // follows the start year and is false.
    EXPECT_TRUE(cria(QStringLiteral("PA"), QStringLiteral("2014"))->UtilizaPCASP());
    EXPECT_FALSE(cria(QStringLiteral("PA"), QStringLiteral("2015"))->UtilizaPCASP());
    inst.exec(QStringLiteral("UPDATE CADCLI SET PCASP = 'N';"));
    EXPECT_FALSE(cria(QStringLiteral("PA"), QStringLiteral("2014"))->UtilizaPCASP());

    // No start year (or no row): the chart is kept.
    inst.execReference(QStringLiteral("UPDATE ESTADOS_PCASP SET EXERC_INICIAL = NULL WHERE UF = 'SC';"));
    EXPECT_TRUE(cria(QStringLiteral("SC"), QStringLiteral("2001"))->UtilizaPCASP());
    EXPECT_TRUE(cria(QStringLiteral("XX"), QStringLiteral("2001"))->UtilizaPCASP());
}

TEST_F(RegrasCodigosTest, CounterpartAccountOfAnEventLine)
{
    inst.execReference(QStringLiteral(
        "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, D_C, ANO, UF) VALUES (1, '8.13-22', '211110101', 'D', '2023', 'SP');"
        "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, D_C, ANO, UF) VALUES (2, '8.13-22', '211110102', 'C', '2023', 'SP');"
        "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, D_C, ANO, UF) VALUES (3, '8.13-22', '211110103', 'D', '2023', 'SP');"
        "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, D_C, ANO, UF) VALUES (4, '8.13-22', '111110101', 'C', '2023', 'SP');"
        "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, D_C, ANO, UF) VALUES (1, '8.13-22', '211110101', 'D', '2024', 'SP');"));
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("2024"));
    EXPECT_EQ(regras->ContaPorEvento(QStringLiteral("211110101")), QStringLiteral("211110102"));
    EXPECT_EQ(regras->ContaPorEvento(QStringLiteral("211110102")), QString());
    // A debit on the last line answers that same line.
    EXPECT_EQ(regras->ContaPorEvento(QStringLiteral("211110103")), QStringLiteral("211110103"));
    EXPECT_EQ(regras->ContaPorEvento(QStringLiteral("2111101")), QString());
    EXPECT_EQ(regras->ContaPorEvento(QStringLiteral("111110101")), QString());
    // The lines of the year before: there the debit is the only line.
    EXPECT_EQ(cria(QStringLiteral("ES"), QStringLiteral("2025"))->ContaPorEvento(QStringLiteral("211110101")),
              QStringLiteral("211110101"));
    // 2026 would read the 2025 lines, and there are none, so the answer is empty.
    EXPECT_EQ(cria(QStringLiteral("ES"), QStringLiteral("2026"))->ContaPorEvento(QStringLiteral("211110101")), QString());
}

// 'modelo.xml' finds the row stored as 'MODELO.XML', and DADOS comes back as a byte array in the
// QVariant. An unknown name, or one holding quotes and an OR clause, answers a null QVariant
// rather than another file.
TEST_F(RegrasCodigosTest, StoredAuxiliaryFiles)
{
    TSQLConnection &ref = *conexaoPCASP;
    ref.Open();
    inst.execReference(QStringLiteral("INSERT INTO ARQ_AUX (CODIGO, NOMEARQ, DADOS) VALUES (1, 'MODELO.XML', "
                                      "x'3C613E3C2F613E');"));
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("2024"));
    EXPECT_EQ(regras->RetornaArquivoAuxiliar(QStringLiteral("modelo.xml")).toByteArray(), QByteArray("<a></a>"));
    EXPECT_TRUE(regras->RetornaArquivoAuxiliar(QStringLiteral("outro.xml")).isNull());
    EXPECT_TRUE(regras->RetornaArquivoAuxiliar(QStringLiteral("x' or '1'='1")).isNull());
}

// Month 0 looks at TABEMPRESA. It is false while the table is empty, true for entity 3, whose
// DATA_EXT is NULL, and false for entity 4, which has an extinction date. An empty entity text
// answers true once entity 3 exists.
TEST_F(RegrasCodigosTest, MovementOfTheEntityInAMonth)
{
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("2024"));
    inst.exec(QStringLiteral("DELETE FROM TABEMPRESA;"));
    EXPECT_FALSE(regras->PossuiMovimentoMes(0, QString()));
    inst.exec(QStringLiteral(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, ABERTURA_DIARIO, DATA_INICIO, DATA_EXT) VALUES (3, 'Fundo', 'S', "
        "'2020-01-01', NULL);"
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, ABERTURA_DIARIO, DATA_INICIO, DATA_EXT) VALUES (4, 'Extinta', 'S', "
        "'2020-01-01', '2023-06-30');"));
    EXPECT_TRUE(regras->PossuiMovimentoMes(0, QString()));
    EXPECT_TRUE(regras->PossuiMovimentoMes(0, QStringLiteral("3")));
    EXPECT_FALSE(regras->PossuiMovimentoMes(0, QStringLiteral("4")));

    // Cash entries of 1 January do not count; those of a later day do.
    inst.exec(QStringLiteral(
        "INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA, NOME) VALUES (1, 10, 3, 'Banco');"
        "INSERT INTO DESCON_DETALHE (FK_DESCON, CONTA, CONTAD) VALUES (1, 10, 1);"
        "INSERT INTO ORDCAI (CONTA, CONTAD, DTLAN, DEBIT, CREDI) VALUES (10, 1, '2024-01-01', 100, 0);"));
    // ORDCAI rows reach an entity through DESCON and DESCON_DETALHE, which tie account 10 and
    // CONTAD 1 to entity 3.
    EXPECT_FALSE(regras->PossuiMovimentoMes(1, QString()));
    inst.exec(QStringLiteral("INSERT INTO ORDCAI (CONTA, CONTAD, DTLAN, DEBIT, CREDI) VALUES (10, 1, '2024-01-02', 0, 5);"));
    // The second entry, a credit of 5, turns month 1 true for entity 3 and for an empty entity
    // text, but not for entity 4. Month 2, with no entry, stays false.
    EXPECT_TRUE(regras->PossuiMovimentoMes(1, QString()));
    EXPECT_TRUE(regras->PossuiMovimentoMes(1, QStringLiteral("3")));
    EXPECT_FALSE(regras->PossuiMovimentoMes(1, QStringLiteral("4")));
    EXPECT_FALSE(regras->PossuiMovimentoMes(2, QString()));

    // A commitment in March.
    inst.exec(QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, DOTAC) VALUES (1, 4, 'N', 0);"
        "INSERT INTO DESPES (FICHA, DATAE, VADEM) VALUES (1, '2024-03-15', 50);"));
    // Commitments count through DESDIS, whose EMPRESA ties FICHA 1 to entity 4, and through the
    // month of DESPES's DATAE. Entity 4's extinction date does not stop it from showing movement
    // in month 3.
    EXPECT_TRUE(regras->PossuiMovimentoMes(3, QStringLiteral("4")));
    EXPECT_FALSE(regras->PossuiMovimentoMes(3, QStringLiteral("3")));

    // Months 13 and 14 have no movement to ask about.
    EXPECT_FALSE(regras->PossuiMovimentoMes(13, QString()));
    EXPECT_FALSE(regras->PossuiMovimentoMes(14, QString()));

    // The entity goes in as a value: text that would widen the condition
    // is compared whole (and is not an entity number).
    EXPECT_THROW(regras->PossuiMovimentoMes(3, QStringLiteral("3' or '1'='1")), EFirebirdError);
}

// Builds the demo installation in a temporary folder and checks the shipped data end to end, with
// TPCASP constructed directly, entity number -1 and a TPCASPDataRERI made with make_shared. The
// inner block ends the rules object, which holds the only shared reference to the data access and
// its raw connection pointers, before both connections are closed.
TEST(RegrasCodigosDemo, TheDemoInstallationAnswers)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const fixtures::DemoInstallation demo = fixtures::buildDemoInstallation(pasta.path() + QStringLiteral("/demo"));
    auto conexao = fixtures::openDatabase(demo.exercisePath);
    auto conexaoPCASP = fixtures::openDatabase(demo.referencePath);
    {
        TPCASP regras(QStringLiteral("ES"), QStringLiteral("2024"),
                      std::make_shared<TPCASPDataRERI>(conexao.get(), conexaoPCASP.get()), -1);
        EXPECT_TRUE(regras.UtilizaPCASP());
        EXPECT_EQ(regras.VersaoEvento(), 2715);
        EXPECT_EQ(regras.RetornaReceita(QStringLiteral("1.1.1.2.50.0.1.00"))->GetFILTRO_BALCO_PATRIM_V(),
                  QStringLiteral("BALCO LIKE '4112%'"));
        EXPECT_EQ(regras.RetornaDespesa(QStringLiteral("3.3.90.30.00"))->GetContaDebito(), QStringLiteral("331110100"));
        EXPECT_TRUE(regras.PartesCatec(QStringLiteral("3.3.90.30.09"), true));
        EXPECT_TRUE(regras.PartesCatec(QStringLiteral("3.3.90.30"), false));
        // In the demo data, the condition for '3.3.90.30.09' stops at the element prefix '339030',
        // as it does with the standard rows above.
        EXPECT_EQ(regras.FiltroCatec(QStringLiteral("3.3.90.30.09"), QString()), QStringLiteral(" TABCATEC.CATEC LIKE '339030%' "));
        EXPECT_EQ(regras.ContaPorEvento(QStringLiteral("213110100")), QStringLiteral("213110200"));
        EXPECT_TRUE(regras.PossuiMovimentoMes(6, QString()));
    }
    conexao->Close();
    conexaoPCASP->Close();
}
