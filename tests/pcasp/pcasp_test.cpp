// The chart-of-accounts rules object: construction, state settings and the
// operations that return a setting, over real entity and reference databases.

#include "pcasp/PCASP.h"

#include "fixtures/Installation.h"
#include "fixtures/ProgramFolder.h"
#include "platform/db/DataPacket.h"
#include "platform/db/FirebirdClient.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"

#include "InstalacaoPCASPTest.h"

#include <gtest/gtest.h>

namespace {

// Fixture on the installation base. The tests change the reference table ESTADOS_PCASP through
// inst.execReference and the entity table CADCLI through inst.exec. They then build a fresh rules
// object, so each expectation reads the rows as they stand at that moment.
class PCASPTest : public InstalacaoPCASPTest
{
protected:
    // An entity number of -1 passes none, so construction counts the entities in CADCLI and
    // refuses a database that holds more than one. The numbers 0 and 1 pick that entity's own row,
    // as the entity-number test below shows.
    std::shared_ptr<TPCASP> cria(const QString &estado, const QString &exercicio, int db = -1)
    {
        return criaPCASP(estado, exercicio, db);
    }

    // Flags of a state's row in ESTADOS_PCASP; a null pointer stores NULL.
    void padroes(const QString &uf, const char *receita, const char *despesa, const char *plano)
    {
        // Each flag becomes a quoted literal, or the bare word NULL for nullptr, so a case can
        // store a missing flag as well as text such as a lowercase 's' or a blank.
        auto literal = [](const char *v) { return v ? QStringLiteral("'%1'").arg(QString::fromUtf8(v)) : QStringLiteral("NULL"); };
        // UPDATE OR INSERT ... MATCHING (UF) updates the state's row or adds it. A later case for
        // the same state therefore replaces the earlier case's flags instead of adding a second
        // row.
        inst.execReference(QStringLiteral("UPDATE OR INSERT INTO ESTADOS_PCASP (UF, UTILIZA_RECEITA_PADRAO, "
                                          "UTILIZA_DESPESA_PADRAO, UTILIZA_PLANO_PADRAO) VALUES ('%1', %2, %3, %4) "
                                          "MATCHING (UF);")
                               .arg(uf, literal(receita), literal(despesa), literal(plano)));
    }
};

}  // namespace

// A flag of exactly 'S' sends that table to SP, and anything else keeps the state's own code; year
// rules of MA, PE, PB, RR and PI override the flags. For example, GO 2024 with S, S, S answers SP
// three times with a standard chart. PE 2013 with N, S, N gets PE revenue but SP expense and an SP
// chart, because its year rule keeps the chart standard whatever the plan flag says.
TEST_F(PCASPTest, StateSettingsByStateYearAndReferenceFlags)
{
    struct Caso
    {
        const char *uf;
        const char *ano;
        const char *receita;   // ESTADOS_PCASP flags; nullptr = NULL
        const char *despesa;
        const char *plano;
        // Expected answers of UFReceita, UFDespesa and UFPlano. The planoPadrao column need not
        // follow UFPlano: SP itself answers SP for its chart yet expects false, since its shipped
        // flag is N.
        const char *ufReceita;
        const char *ufDespesa;
        const char *ufPlano;
        bool planoPadrao;
    };
    const Caso casos[] = {
        // MA: the standard tables up to 2019, its own from 2020, whatever the flags say.
        {"MA", "2019", "N", "N", "N", "SP", "SP", "SP", true},
        {"MA", "2020", "S", "S", "S", "MA", "MA", "MA", false},
        {"MA", "2031", "S", "S", "S", "MA", "MA", "MA", false},
        // PE keeps the standard chart until 2013; its revenue and expense follow the flags.
        {"PE", "2013", "N", "S", "N", "PE", "SP", "SP", true},
        {"PE", "2014", "N", "S", "N", "PE", "SP", "PE", false},
        // RR, PI and PB: everything standard until 2013.
        {"PB", "2013", "N", "N", "N", "SP", "SP", "SP", true},
        {"PB", "2014", "N", "S", "N", "PB", "SP", "PB", false},
        {"RR", "2013", "N", "N", "N", "SP", "SP", "SP", true},
        {"PI", "2014", "S", "N", "S", "SP", "PI", "SP", true},
        // Only an exact "S" counts as standard.
        {"GO", "2024", "s", " ", nullptr, "GO", "GO", "GO", false},
        {"GO", "2024", "S", "S", "S", "SP", "SP", "SP", true},
        // The flags as shipped: SP keeps charts of its own, RS its own revenue and chart.
        {"SP", "2024", "N", "N", "N", "SP", "SP", "SP", false},
        {"RS", "2024", "N", "S", "N", "RS", "SP", "RS", false},
    };
    for (const Caso &c : casos) {
        const QString uf = QString::fromUtf8(c.uf);
        padroes(uf, c.receita, c.despesa, c.plano);
        // Built after the flags are written, so this object reads the case's own row.
        const auto regras = cria(uf, QString::fromUtf8(c.ano));
        const std::string rotulo = std::string(c.uf) + " " + c.ano;
        EXPECT_EQ(regras->UFReceita(), QString::fromUtf8(c.ufReceita)) << rotulo;
        EXPECT_EQ(regras->UFDespesa(), QString::fromUtf8(c.ufDespesa)) << rotulo;
        EXPECT_EQ(regras->UFPlano(), QString::fromUtf8(c.ufPlano)) << rotulo;
        EXPECT_EQ(regras->UtilizaPlanoPadrao(), c.planoPadrao) << rotulo;
    }
}

// With no ESTADOS_PCASP row, each table falls back to the state's own code and the chart is not
// standard. This is the same answer GO gets when none of its flags is 'S'.
TEST_F(PCASPTest, StateWithoutReferenceRowUsesItsOwnTables)
{
    inst.execReference(QStringLiteral("DELETE FROM ESTADOS_PCASP WHERE UF = 'AP';"));
    const auto regras = cria(QStringLiteral("AP"), QStringLiteral("2024"));
    EXPECT_EQ(regras->UFReceita(), QStringLiteral("AP"));
    EXPECT_EQ(regras->UFDespesa(), QStringLiteral("AP"));
    EXPECT_EQ(regras->UFPlano(), QStringLiteral("AP"));
    EXPECT_FALSE(regras->UtilizaPlanoPadrao());
}

// The inserted row has a CNPJ of its own, which gives two entities, so construction without an
// entity number throws Exception with this message instead of choosing one. Once DB numbers are
// set, the fixture's row (now DB 0) keeps its PCASP flag, while the new row, stored with PCASP
// 'N', answers false.
TEST_F(PCASPTest, SeveralEntitiesAreRefusedWithoutAnEntityNumber)
{
    inst.exec(QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC, PCASP, DB) VALUES (2024, 'ES', '22.333.444/0001-55', 'N', 1);"));
    try {
        cria(QStringLiteral("ES"), QStringLiteral("2024"));
        FAIL() << "created on a database with two entities";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Necessário informar o DB no construtor da classe “TPCASP” do Projeto!"));
    }

    // With an entity number the count is not made and the entity's own row counts.
    inst.exec(QStringLiteral("UPDATE CADCLI SET DB = 0 WHERE DB IS DISTINCT FROM 1;"));
    EXPECT_TRUE(cria(QStringLiteral("ES"), QStringLiteral("2024"), 0)->PCASPAtivo());
    EXPECT_FALSE(cria(QStringLiteral("ES"), QStringLiteral("2024"), 1)->PCASPAtivo());
}

// A row whose CGC is NULL is not counted as an entity, so construction without an entity number
// still succeeds.
TEST_F(PCASPTest, ASecondRowWithoutCnpjIsNotAnotherEntity)
{
    inst.exec(QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC, PCASP) VALUES (2024, 'ES', NULL, 'N');"));
    EXPECT_NO_THROW(cria(QStringLiteral("ES"), QStringLiteral("2024")));
}

// PCASPAtivo is true for the fixture's entity row and false once the flag is a lowercase 's'. When
// CADCLI is empty it answers false rather than raising an error.
TEST_F(PCASPTest, PcaspFlagOfTheEntity)
{
    EXPECT_TRUE(cria(QStringLiteral("ES"), QStringLiteral("2024"))->PCASPAtivo());
    inst.exec(QStringLiteral("UPDATE CADCLI SET PCASP = 's';"));
    EXPECT_FALSE(cria(QStringLiteral("ES"), QStringLiteral("2024"))->PCASPAtivo());
    inst.exec(QStringLiteral("DELETE FROM CADCLI;"));
    EXPECT_FALSE(cria(QStringLiteral("ES"), QStringLiteral("2024"))->PCASPAtivo());
}

// MG's funding-source expression depends on the year. 2023 concatenates the use indicator, group
// and code; 2017 and 2022 build two SUBSTRING parts from the zero-padded code and group; ES gets
// an empty string. Only the entity whose CGC matches the configured CNPJ gets the group-and-code
// form, and among the years tried only in 2017. The configured '11222333000181' equals
// '11.222.333/0001-81' with its dots, slash and dash left out, while the value ending in 199 does
// not match.
TEST_F(PCASPTest, FundingSourceExpressionOfMinasGerais)
{
    const QString indUso = QStringLiteral(" CONDIA_TCE.fonINDUSO||CONDIA_TCE.fonGRUPO||CONDIA_TCE.foncodigo ");
    const QString substring = QStringLiteral(
        "SUBSTRING(LPAD(nullif(CONDIA_TCE.foncodigo, ''), 2, '0') from 2 for 1) || "
        "SUBSTRING(LPAD(nullif(CONDIA_TCE.vingrupo, ''), 3, '0') from 2 for 2)");
    const QString grupoCodigo = QStringLiteral(" CONDIA_TCE.fongrupo || CONDIA_TCE.foncodigo ");

    EXPECT_EQ(cria(QStringLiteral("MG"), QStringLiteral("2023"))->FiltroFonte(), indUso);
    EXPECT_EQ(cria(QStringLiteral("MG"), QStringLiteral("2017"))->FiltroFonte(), substring);
    EXPECT_EQ(cria(QStringLiteral("MG"), QStringLiteral("2022"))->FiltroFonte(), substring);
    EXPECT_EQ(cria(QStringLiteral("ES"), QStringLiteral("2017"))->FiltroFonte(), QString());

    // The particular entity is the one the configuration names.
    inst.exec(QStringLiteral("UPDATE CADCLI SET CGC = '11.222.333/0001-81';"));
    const fixtures::ProgramFolder programa(inst);
    // Until the key is written, the matching CGC alone does not change the 2017 answer.
    EXPECT_EQ(cria(QStringLiteral("MG"), QStringLiteral("2017"))->FiltroFonte(), substring);
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("CNPJ_Fonte_Grupo_Codigo_MG"), QStringLiteral("11222333000199"));
    EXPECT_EQ(cria(QStringLiteral("MG"), QStringLiteral("2017"))->FiltroFonte(), substring);
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("CNPJ_Fonte_Grupo_Codigo_MG"), QStringLiteral("11222333000181"));
    EXPECT_EQ(cria(QStringLiteral("MG"), QStringLiteral("2017"))->FiltroFonte(), grupoCodigo);
    EXPECT_EQ(cria(QStringLiteral("MG"), QStringLiteral("2018"))->FiltroFonte(), substring);
    EXPECT_EQ(cria(QStringLiteral("MG"), QStringLiteral("2023"))->FiltroFonte(), indUso);
}

// The year is converted to a number only where a rule compares it. MA's rule runs at construction,
// so '20x0' throws EConvertError there, and so does an empty year for MG. ES has no such rule at
// construction, so 'abc' is accepted and the error comes later from UtilizaPadrao2022.
TEST_F(PCASPTest, YearThatIsNotANumberFailsWhereARuleComparesYears)
{
    EXPECT_THROW(cria(QStringLiteral("MA"), QStringLiteral("20x0")), EConvertError);
    EXPECT_THROW(cria(QStringLiteral("MG"), QString()), EConvertError);
    // No year rule applies to ES at construction; the year is read when asked.
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("abc"));
    EXPECT_THROW(regras->UtilizaPadrao2022(), EConvertError);
}

// DigitosSubdesdobro answers 8 for AL and TO, 6 for RO and a lowercase 'rs', and 4 for MT, PA and
// PR. SP, AC, an unknown code and an empty code all answer 2. IndiceUF answers 0 for AC, 25 for
// 'sp' in lowercase and 26 for TO, and -1 for an unknown or empty code; its value for SP agrees
// with the UfSP enumerator.
TEST_F(PCASPTest, SettingsThatDependOnTheStateCode)
{
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("2024"));
    const QList<QPair<QString, int>> digitos = {
        {QStringLiteral("AL"), 8}, {QStringLiteral("TO"), 8}, {QStringLiteral("RO"), 6}, {QStringLiteral("rs"), 6},
        {QStringLiteral("MT"), 4}, {QStringLiteral("PA"), 4}, {QStringLiteral("PR"), 4}, {QStringLiteral("SP"), 2},
        {QStringLiteral("AC"), 2}, {QStringLiteral("XX"), 2}, {QString(), 2}};
    for (const auto &[uf, esperado] : digitos)
        EXPECT_EQ(regras->DigitosSubdesdobro(uf), esperado) << uf.toStdString();

    EXPECT_EQ(IndiceUF(QStringLiteral("AC")), 0);
    EXPECT_EQ(IndiceUF(QStringLiteral("sp")), 25);
    EXPECT_EQ(IndiceUF(QStringLiteral("TO")), 26);
    EXPECT_EQ(IndiceUF(QStringLiteral("XX")), -1);
    EXPECT_EQ(IndiceUF(QString()), -1);
    EXPECT_EQ(IndiceUF(QStringLiteral("SP")), int(UfSP));
}

// UtilizaPadrao2022 is true for SP from 2022 (2021 is false) and for TO and AL in the years tried.
// It is false for BA, PE and RJ. Each case builds its own object.
TEST_F(PCASPTest, StandardOf2022ByStateAndYear)
{
    struct Caso
    {
        const char *uf;
        const char *ano;
        bool esperado;
    };
    const Caso casos[] = {{"SP", "2022", true},  {"SP", "2021", false}, {"TO", "2030", true}, {"AL", "2022", true},
                          {"BA", "2024", false}, {"PE", "2024", false}, {"RJ", "2022", false}};
    for (const Caso &c : casos)
        EXPECT_EQ(cria(QString::fromUtf8(c.uf), QString::fromUtf8(c.ano))->UtilizaPadrao2022(), c.esperado)
            << c.uf << " " << c.ano;
}

// RetornaDadosPCASP runs its statement on the second connection, which holds ESTADOS_PCASP, and
// RetornaDados runs on the first, which holds CADCLI. Both put a TDataPacket into the QVariant,
// with Fields describing the columns and Rows holding values by column position. Ordered by UF, ES
// is row 0, and SP's UTILIZA_PLANO_PADRAO is 'N' as shipped.
TEST_F(PCASPTest, DataAccessReturnsTheWholeAnswerAsAPacket)
{
    TPCASPDataRERI acesso(conexao.get(), conexaoPCASP.get());

    QVariant dados;
    acesso.RetornaDadosPCASP(QStringLiteral("select UF, UTILIZA_PLANO_PADRAO from ESTADOS_PCASP where UF in ('SP', 'ES') order by UF"), dados);
    const TDataPacket pacote = dados.value<TDataPacket>();
    ASSERT_EQ(pacote.Fields.size(), 2);
    ASSERT_EQ(pacote.Rows.size(), 2);
    EXPECT_EQ(pacote.Rows[0].Values[0].toString(), QStringLiteral("ES"));
    EXPECT_EQ(pacote.Rows[1].Values[1].toString(), QStringLiteral("N"));

    // An empty answer still describes its columns.
    QVariant vazio;
    // The condition where 1 = 0 forces zero rows, so the two Fields entries must come from the
    // statement's description rather than from data.
    acesso.RetornaDados(QStringLiteral("select MEXER, EST from CADCLI where 1 = 0"), vazio);
    const TDataPacket semLinhas = vazio.value<TDataPacket>();
    EXPECT_EQ(semLinhas.Fields.size(), 2);
    EXPECT_TRUE(semLinhas.Rows.isEmpty());

    // Errors reach the caller unchanged.
    QVariant erro;
    EXPECT_THROW(acesso.RetornaDados(QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"), erro), EFirebirdError);
}

// A default-constructed TPCASPDataRERI has no connections. RetornaDados neither throws nor fills
// the QVariant, which stays invalid.
TEST(PCASPDataAccess, WithoutConnectionsOrMainDataModuleNothingRuns)
{
    TPCASPDataRERI acesso;
    QVariant dados;
    acesso.RetornaDados(QStringLiteral("select 1 from RDB$DATABASE"), dados);
    EXPECT_FALSE(dados.isValid());
}
