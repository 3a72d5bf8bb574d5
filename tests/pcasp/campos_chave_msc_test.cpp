// Key fragments of the balance matrix: the texts of the cases that matter,
// written out; every select, join and grouping fragment inside a real
// statement on an exercise database, by band, Tipo and number of revenue
// levels; and the deduction key run over a few rows.
//
// The caller's tables are the test's own (MSC_SALDO for the rows summed,
// MSC_SUPFIN for the financial-attribute column, MSC_CONTA for the
// matrix account); PEGA_NUMERO, whose answer the fragments only read, is
// a stub that returns its argument.

#include "pcasp/PCASP.h"

#include "fixtures/Installation.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Run as one script on the entity database, once per suite. The column types follow what the
// fragments do with them: CODRE and FONTE_STN are text so that LIKE and SUBSTRING apply to them,
// and COMPFR_STN is the value CF casts to an integer. SET TERM switches the statement terminator
// to ^ so that the semicolons inside the procedure body do not end CREATE PROCEDURE early, and
// then switches it back.
const char *const ddlTeste = R"(
CREATE TABLE MSC_SALDO (
    UG           INTEGER,
    BALCO        VARCHAR(21),
    ISF          VARCHAR(1),
    CODRE        VARCHAR(25),
    FONTE_STN    VARCHAR(10),
    COMPFR_STN   INTEGER,
    CDCATEC_STN  VARCHAR(12),
    TIPO_MSC     VARCHAR(2),
    ANO_DOC      INTEGER,
    CDFUNCAO     VARCHAR(2),
    CDSUBFUNCAO  VARCHAR(3),
    CDCATEC      VARCHAR(12),
    FONRO        BIGINT,
    NDOC         INTEGER
);
CREATE TABLE MSC_SUPFIN (IDENTIFICADOR_SUP_FINAN VARCHAR(1));
CREATE TABLE MSC_CONTA (CONTA_MATRIZ VARCHAR(21));
SET TERM ^ ;
CREATE PROCEDURE PEGA_NUMERO (TEXTO VARCHAR(25)) RETURNS (NUMERO VARCHAR(25))
AS
BEGIN
  NUMERO = TEXTO;
  SUSPEND;
END^
SET TERM ; ^
)";

// Expected select and grouping items, written once and pasted into the expected texts below. FP
// names the financial-attribute table as X, so statements built from these fragments pass X as
// that table's alias.
const QString PO = QStringLiteral("C.CONTA_MATRIZ");
// FP gives a value only for balance accounts starting with 1 or 2. The row's own ISF wins over the
// table's attribute through COALESCE; 'F' gives '1' and any other value gives '2'. For example, a
// BALCO starting 21 with ISF null and attribute P gives '2', and a BALCO starting 3 gives null.
const QString FP = QStringLiteral("case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, "
                                  "X.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end");
const QString FR = QStringLiteral("A.FONTE_STN");
// CF turns a missing or zero complement into null: COMPFR_STN null or 0 gives NULL, and 12 gives
// 12.
const QString CF = QStringLiteral("CASE WHEN CAST(COALESCE(A.COMPFR_STN, '0') AS INTEGER) = 0 THEN NULL ELSE A.COMPFR_STN END");

class CamposChaveMSCTest : public ::testing::Test
{
protected:
    // The installation and the test tables are made once for the whole suite and shared by every
    // test in it, so rows that one test inserts stay for the next. The deduction test therefore
    // empties these tables before filling them.
    static void SetUpTestSuite()
    {
        // Kept behind a raw static pointer because the suite hooks are static.
        inst = new fixtures::Installation(2024, QStringLiteral("ES"));
        inst->exec(QString::fromLatin1(ddlTeste));
        // PB keeps its own revenue table, so that its deduction lookup applies.
        inst->execReference(QStringLiteral("UPDATE ESTADOS_PCASP SET UTILIZA_RECEITA_PADRAO = 'N' WHERE UF = 'PB';"));
    }

    static void TearDownTestSuite()
    {
        delete inst;
        // Reset after deletion so that the static never points at a freed installation.
        inst = nullptr;
    }

    // Each test opens its own connections to the entity and reference databases. The rules objects
    // that cria builds hold only raw pointers to them, so they must not be used after TearDown
    // closes them.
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

    // Builds the rules object for a state and year on this test's two connections, with 0 as its
    // last argument; callers see it only through IPCASP.
    std::shared_ptr<IPCASP> cria(const QString &estado, const QString &ano)
    {
        return std::make_shared<TPCASP>(estado, ano, std::make_shared<TPCASPDataRERI>(conexao.get(), conexaoPCASP.get()), 0);
    }

    // Prepares the text on the entity database without running it, so the tables need no rows. An
    // empty result means the engine accepted the statement; otherwise the engine's message is
    // returned for the failure output.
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

    // Puts the three fragments into one statement. The select fragment ends in a comma, so
    // COUNT(*) follows it directly, and the grouping fragment starts with a comma, so it continues
    // after A.UG. The extra tables are cross joined by ON 1 = 1, and the account table is aliased
    // W when the financial table takes B and B otherwise, so the aliases never clash. An invalid
    // QVariant reads as an empty string, so Tipo 0 gives SELECT COUNT(*) FROM MSC_SALDO A JOIN
    // MSC_SUPFIN X ON 1 = 1 JOIN MSC_CONTA B ON 1 = 1 GROUP BY A.UG.
    static QString comando(const QVariant &s, const QVariant &l, const QVariant &g, const char *aliasFinanceiro)
    {
        return QStringLiteral("SELECT ") + s.toString() + QStringLiteral("COUNT(*) FROM MSC_SALDO A JOIN MSC_SUPFIN ")
            + QLatin1String(aliasFinanceiro) + QStringLiteral(" ON 1 = 1 JOIN MSC_CONTA ")
            + QLatin1String(QByteArray(aliasFinanceiro) == "B" ? "W" : "B") + QStringLiteral(" ON 1 = 1") + l.toString()
            + QStringLiteral(" GROUP BY A.UG") + g.toString();
    }

    static fixtures::Installation *inst;
    std::unique_ptr<TSQLConnection> conexao;
    std::unique_ptr<TSQLConnection> conexaoPCASP;
};

// Null until SetUpTestSuite runs.
fixtures::Installation *CamposChaveMSCTest::inst = nullptr;

}  // namespace

TEST_F(CamposChaveMSCTest, TextsOfTheCasesThatMatter)
{
    const QString empresa = QStringLiteral(" LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG ");
    // Other years (earlier or later) carry the complement.
    for (const char *ano : {"2017", "2023"}) {
        const auto regras = cria(QStringLiteral("ES"), QString::fromLatin1(ano));
        // The select text starts with a blank and ends with a comma and a blank after its last
        // alias, so the next item can follow it directly.
        EXPECT_EQ(regras->CamposChaveMSC(4, QStringLiteral("S")),
                  QVariant(QStringLiteral(" ") + PO + QStringLiteral(" AS PO, ") + FP + QStringLiteral(" AS FP, ") + FR
                           + QStringLiteral(" AS FR, ") + CF + QStringLiteral(" AS CF, ")))
            << ano;
        // The grouping text is the same items without their aliases. It starts with a blank and a
        // comma so that it continues a GROUP BY A.UG, and it ends in a blank.
        EXPECT_EQ(regras->CamposChaveMSC(4, QStringLiteral("G")),
                  QVariant(QStringLiteral(" ,") + PO + QStringLiteral(", ") + FP + QStringLiteral(", ") + FR
                           + QStringLiteral(", ") + CF + QStringLiteral(" ")))
            << ano;
        // Tipo 1 joins only the company table, whose alias C is what PO reads.
        EXPECT_EQ(regras->CamposChaveMSC(1, QStringLiteral("L")), QVariant(empresa)) << ano;
    }
    const auto r2018 = cria(QStringLiteral("ES"), QStringLiteral("2018"));
    const auto r2019 = cria(QStringLiteral("ES"), QStringLiteral("2019"));
    // In 2018 the Tipo 1 select has only PO, and Tipo 5 groups by PO and FR without FP or CF.
    EXPECT_EQ(r2018->CamposChaveMSC(1, QStringLiteral("S")), QVariant(QStringLiteral(" C.CONTA_MATRIZ AS PO, ")));
    EXPECT_EQ(r2018->CamposChaveMSC(5, QStringLiteral("G")), QVariant(QStringLiteral(" ,C.CONTA_MATRIZ, A.FONTE_STN ")));
    // Tipo 9 has no select text in 2018 but has one from 2019, so
    // EveryFragmentStandsInsideAStatement skips Tipos with no select text.
    EXPECT_FALSE(r2018->CamposChaveMSC(9, QStringLiteral("S")).isValid());
    EXPECT_TRUE(r2019->CamposChaveMSC(9, QStringLiteral("S")).isValid());
    // The constant DC is selected, never grouped.
    const QVariant tipo3 = r2018->CamposChaveMSC(3, QStringLiteral("S"));
    // The text is the same in 2018 and 2019, so Tipo 3 does not depend on these two bands.
    EXPECT_EQ(tipo3, r2019->CamposChaveMSC(3, QStringLiteral("S")));
    EXPECT_EQ(tipo3, QVariant(QStringLiteral(" ") + PO + QStringLiteral(" AS PO, ") + FP + QStringLiteral(" AS FP, '0' AS DC, ")));
    EXPECT_EQ(r2019->CamposChaveMSC(3, QStringLiteral("G")), QVariant(QStringLiteral(" ,") + PO + QStringLiteral(", ") + FP + QStringLiteral(" ")));
    // Tipo 0: the empty text; other Tipos and kinds: no result.
    EXPECT_EQ(r2019->CamposChaveMSC(0, QStringLiteral("L")), QVariant(QString(QLatin1String(""))));
    // Kinds are matched exactly: lowercase s and the unknown A give nothing. A Tipo outside 0 to 9
    // also gives nothing, in every band.
    for (const char *ano : {"2018", "2019", "2020", "2023"}) {
        const auto regras = cria(QStringLiteral("ES"), QString::fromLatin1(ano));
        EXPECT_FALSE(regras->CamposChaveMSC(1, QStringLiteral("A")).isValid()) << ano;
        EXPECT_FALSE(regras->CamposChaveMSC(1, QStringLiteral("s")).isValid()) << ano;
        EXPECT_FALSE(regras->CamposChaveMSC(10, QStringLiteral("S")).isValid()) << ano;
        EXPECT_FALSE(regras->CamposChaveMSC(-1, QStringLiteral("S")).isValid()) << ano;
    }
    // In 2020 the Tipo 7 join text lists only the company and function tables, while 2018 puts
    // TABCATEC as D between them. The double blanks between joins come from each join text
    // carrying its own leading and trailing blank.
    EXPECT_EQ(cria(QStringLiteral("ES"), QStringLiteral("2020"))->CamposChaveMSC(7, QStringLiteral("L")),
              QVariant(QStringLiteral(" LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG  LEFT JOIN TABFUNCAOSUBFUNCAO E ON "
                                      "E.FUNCAO = A.CDFUNCAO AND E.SUBFUNCAO = A.CDSUBFUNCAO ")));
    EXPECT_EQ(r2018->CamposChaveMSC(7, QStringLiteral("L")),
              QVariant(QStringLiteral(" LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG  LEFT JOIN TABCATEC D ON D.CATEC = "
                                      "A.CDCATEC  LEFT JOIN TABFUNCAOSUBFUNCAO E ON E.FUNCAO = A.CDFUNCAO AND E.SUBFUNCAO "
                                      "= A.CDSUBFUNCAO ")));
    // A year text that is not a number is just another year here.
    EXPECT_EQ(cria(QStringLiteral("ES"), QStringLiteral("abc"))->CamposChaveMSC(1, QStringLiteral("L")), QVariant(empresa));
}

TEST_F(CamposChaveMSCTest, RevenueJoinByLevelsStateAndBand)
{
    const QString empresa = QStringLiteral(" LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG ");
    // 2018, 8 levels (SP) and 11 (RS).
    EXPECT_EQ(cria(QStringLiteral("SP"), QStringLiteral("2018"))->CamposChaveMSC(6, QStringLiteral("L")),
              QVariant(empresa + QStringLiteral("LEFT JOIN RECTAB D ON D.CODRENUMERO = substring(A.CODRE FROM 1 FOR 8)||'00'")));
    // With 11 levels, the revenue code is cut to 14 characters plus '00' and looked up as F, and D
    // is then F's origin row. With 8 levels, as for SP just above, D is found directly from the
    // first 8 characters plus '00'.
    EXPECT_EQ(cria(QStringLiteral("RS"), QStringLiteral("2018"))->CamposChaveMSC(6, QStringLiteral("L")),
              QVariant(empresa + QStringLiteral("LEFT JOIN RECTAB F ON F.CODRENUMERO = substring(A.CODRE FROM 1 FOR 14)||'00' "
                                                "LEFT JOIN RECTAB D ON D.CODRE = F.CODRE_ORIGEM")));
    // 2019, 8 levels (GO): the deductions 97 take the revenue's code.
    EXPECT_EQ(cria(QStringLiteral("GO"), QStringLiteral("2019"))->CamposChaveMSC(6, QStringLiteral("L")),
              QVariant(empresa + QStringLiteral(
                  "LEFT JOIN RECTAB D ON D.CODRENUMERO = CASE WHEN A.CODRE LIKE '97%' THEN '1' || substring(A.CODRE from 2) "
                  "||'00' WHEN (A.CODRE LIKE '9%') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE NOT LIKE '999%') THEN "
                  "substring(A.CODRE from 2 for 8) ||'00' WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0' ELSE "
                  "substring(A.CODRE from 1 for 8)||'00' END AND D.VALIDO = 'S'")));
    // 2020, 8 levels: PB looks the deduction up; any other state does not.
    EXPECT_EQ(cria(QStringLiteral("PB"), QStringLiteral("2020"))->CamposChaveMSC(6, QStringLiteral("L")),
              QVariant(empresa + QStringLiteral(
                  "LEFT JOIN RECTAB D ON D.CODRENUMERO = CASE WHEN A.CODRE LIKE '9%' AND A.CODRE NOT LIKE '999%' THEN "
                  "(SELECT FIRST 1 SUBSTRING(REPLACE(Z.CODRE, '.', '') FROM 1 FOR 8)||'00' FROM RECORC_DEDUCOES Z WHERE "
                  "Z.COD_TCE = A.CODRE ) WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0' ELSE substring(A.CODRE from 1 for "
                  "8)||'00' END AND D.VALIDO = 'S' AND D.CONTA_MATRIZ IS NOT NULL")));
    // In 2020, GO takes the other branch, so its text must differ from the text of PB, the state
    // the suite setup marked as keeping its own revenue table.
    EXPECT_NE(cria(QStringLiteral("GO"), QStringLiteral("2020"))->CamposChaveMSC(6, QStringLiteral("L")),
              cria(QStringLiteral("PB"), QStringLiteral("2020"))->CamposChaveMSC(6, QStringLiteral("L")));
    // Other years, 9 levels (PA): ten digits in the common branch.
    EXPECT_EQ(cria(QStringLiteral("PA"), QStringLiteral("2024"))->CamposChaveMSC(6, QStringLiteral("L")),
              QVariant(empresa + QStringLiteral(
                  "LEFT JOIN RECTAB F ON F.CODRENUMERO = CASE WHEN A.CODRE LIKE '97%' THEN '1' || substring(A.CODRE from 2) "
                  "||'0000' WHEN (A.CODRE LIKE '9%') AND (A.CODRE NOT LIKE '97%') AND (A.CODRE NOT LIKE '999%') THEN "
                  "substring(A.CODRE from 2 for 8) ||'0000' WHEN (A.CODRE LIKE '999%') THEN A.CODRE ||'0' ELSE "
                  "substring(A.CODRE from 1 for 10)||'00' END AND F.VALIDO = 'S' AND F.CONTA_MATRIZ IS NOT NULL LEFT JOIN "
                  "RECTAB D ON D.CODRE = F.CODRE_ORIGEM LEFT JOIN RECTAB RE ON RE.CODRE = D.CODRE_ORIGEM ")));
    // Seven levels (the years before the new revenue structure fall in the
    // band of other years): only the origin join.
    for (const char *uf_ano : {"ES2017", "GO2016"}) {
        // Each entry is a state followed by a year: GO2016 gives GO and 2016.
        const QString t = QString::fromLatin1(uf_ano);
        // With seven levels the join text is only the origin join, with no company join in front
        // of it, unlike the other bands.
        EXPECT_EQ(cria(t.left(2), t.mid(2))->CamposChaveMSC(6, QStringLiteral("L")),
                  QVariant(QStringLiteral(" LEFT JOIN RECTAB RE ON RE.CODRE = D.CODRE_ORIGEM "))) << uf_ano;
    }
    // ... while the select and grouping items still answer.
    EXPECT_EQ(cria(QStringLiteral("ES"), QStringLiteral("2017"))->CamposChaveMSC(6, QStringLiteral("S")),
              QVariant(QStringLiteral(" ") + PO + QStringLiteral(" AS PO, ") + FR + QStringLiteral(" AS FR, ") + CF
                       + QStringLiteral(" AS CF, COALESCE(D.CONTA_MATRIZ, RE.CONTA_MATRIZ) AS NR, ")));
}

TEST_F(CamposChaveMSCTest, ByEntityTypeFrom2022)
{
    EXPECT_FALSE(cria(QStringLiteral("ES"), QStringLiteral("2021"))->CamposChaveMSCTipoEmpresa(0, QStringLiteral("A")).isValid());
    // This method reads the year as an integer, so a year text that is not a number raises
    // EConvertError, unlike CamposChaveMSC, which took abc as an ordinary year.
    EXPECT_THROW(cria(QStringLiteral("ES"), QStringLiteral("20x2"))->CamposChaveMSCTipoEmpresa(0, QStringLiteral("A")), EConvertError);
    const auto regras = cria(QStringLiteral("ES"), QStringLiteral("2022"));
    // The A kind answers with column names, not SQL text: Tipo 0 gives the two base columns, and
    // Tipo 9 adds six more.
    EXPECT_EQ(regras->CamposChaveMSCTipoEmpresa(0, QStringLiteral("A")), QVariant(QStringList{"UG", "BALCO"}));
    EXPECT_EQ(regras->CamposChaveMSCTipoEmpresa(9, QStringLiteral("A")),
              QVariant(QStringList{"UG", "BALCO", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO", "FONRO", "ANO_DOC", "NDOC"}));
    EXPECT_EQ(regras->CamposChaveMSCTipoEmpresa(0, QStringLiteral("L")), QVariant(QString(QLatin1String(""))));
    EXPECT_EQ(regras->CamposChaveMSCTipoEmpresa(3, QStringLiteral("L")),
              QVariant(QStringLiteral(" LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG ")));
    // PO comes from the company's TIPO. Types 1, 2 and 8 have their own codes, and any other TIPO,
    // or a missing company whose TIPO is null, falls to '10131'.
    EXPECT_EQ(regras->CamposChaveMSCTipoEmpresa(7, QStringLiteral("G")),
              QVariant(QStringLiteral(
                  " ,CASE WHEN C.TIPO = 1 THEN '10131' WHEN C.TIPO = 2 THEN '20231' WHEN C.TIPO = 8 THEN '10132' ELSE "
                  "'10131' END, A.CDFUNCAO, A.CDSUBFUNCAO, SUBSTRING(A.FONRO FROM 1 FOR 4), CASE   WHEN "
                  "CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS varchar(4)) = '' THEN NULL   WHEN "
                  "CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS INTEGER) = 0 THEN NULL   ELSE "
                  "SUBSTRING(A.FONRO FROM 5 FOR 4) END, A.CDCATEC ")));
    // FONRO is split into FR, its first four characters, and CO, the next four, which is null when
    // blank or zero. FONRO 15000001 gives FR 1500 and CO 0001, while 15000000 gives CO null.
    EXPECT_EQ(regras->CamposChaveMSCTipoEmpresa(5, QStringLiteral("S")),
              QVariant(QStringLiteral(
                  " CASE WHEN C.TIPO = 1 THEN '10131' WHEN C.TIPO = 2 THEN '20231' WHEN C.TIPO = 8 THEN '10132' ELSE "
                  "'10131' END AS PO, SUBSTRING(A.FONRO FROM 1 FOR 4) AS FR, CASE   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, "
                  "'00000000') FROM 5 FOR 4) AS varchar(4)) = '' THEN NULL   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, "
                  "'00000000') FROM 5 FOR 4) AS INTEGER) = 0 THEN NULL   ELSE SUBSTRING(A.FONRO FROM 5 FOR 4) END AS CO, ")));
    // Tipo 8 reads the financial attribute through alias B, which is why these statements are
    // built with B for MSC_SUPFIN and W for the account table.
    EXPECT_EQ(regras->CamposChaveMSCTipoEmpresa(8, QStringLiteral("G")),
              QVariant(QStringLiteral(
                  " ,CASE WHEN C.TIPO = 1 THEN '10131' WHEN C.TIPO = 2 THEN '20231' WHEN C.TIPO = 8 THEN '10132' ELSE "
                  "'10131' END, case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, "
                  "B.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end, SUBSTRING(A.FONRO FROM 1 FOR "
                  "4), case when A.BALCO like '21%' THEN '1' when A.BALCO like '22%' AND coalesce(a.isf, "
                  "B.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' else null end ")));
    // Tipo 10 and an unknown kind give nothing here, as in CamposChaveMSC.
    EXPECT_FALSE(regras->CamposChaveMSCTipoEmpresa(10, QStringLiteral("A")).isValid());
    EXPECT_FALSE(regras->CamposChaveMSCTipoEmpresa(1, QStringLiteral("X")).isValid());
}

TEST_F(CamposChaveMSCTest, EveryFragmentStandsInsideAStatement)
{
    // States and years that give 8, 9, 10 and 11 revenue levels in each band.
    struct Caso
    {
        const char *uf;
        const char *ano;
        int niveis;
    };
    // Each case states the number of revenue levels it should have, so that every band meets every
    // level count. The ASSERT below stops the test when a count no longer matches, since the cases
    // would then no longer cover each combination.
    const Caso casos[] = {
        {"SP", "2018", 8},  {"AC", "2018", 9},  {"BA", "2018", 10}, {"RS", "2018", 11},
        {"GO", "2019", 8},  {"PB", "2019", 8},  {"SP", "2019", 9},  {"BA", "2019", 10}, {"MT", "2019", 11},
        {"GO", "2020", 8},  {"PB", "2021", 8},  {"PA", "2020", 9},  {"RN", "2021", 9},  {"MS", "2021", 10},
        {"BA", "2020", 10}, {"TO", "2021", 11},
        {"GO", "2023", 8},  {"PB", "2024", 8},  {"PA", "2023", 9},  {"ES", "2022", 9},  {"MS", "2023", 10},
        {"BA", "2024", 10}, {"AL", "2023", 11},
    };
    for (const Caso &c : casos) {
        const auto regras = cria(QString::fromLatin1(c.uf), QString::fromLatin1(c.ano));
        ASSERT_EQ(regras->NiveisReceita(), c.niveis) << c.uf << " " << c.ano;
        // Only Tipos with a select text are prepared. A Tipo that answers S but gives no L or G
        // text is still prepared, since comando reads an invalid fragment as empty.
        for (int tipo = 0; tipo <= 9; ++tipo) {
            const QVariant s = regras->CamposChaveMSC(tipo, QStringLiteral("S"));
            if (!s.isValid())
                continue;
            // X is the alias that FP expects for the financial table.
            const QString sql = comando(s, regras->CamposChaveMSC(tipo, QStringLiteral("L")),
                                        regras->CamposChaveMSC(tipo, QStringLiteral("G")), "X");
            EXPECT_EQ(prepara(sql), QString()) << c.uf << " " << c.ano << " Tipo " << tipo << ": " << sql.toStdString();

            // The by-entity-type texts exist from 2022 only. Every year in the cases is a number,
            // so this call never raises; before 2022 it gives nothing and is skipped.
            const QVariant se = regras->CamposChaveMSCTipoEmpresa(tipo, QStringLiteral("S"));
            if (se.isValid()) {
                const QString sqlEmpresa = comando(se, regras->CamposChaveMSCTipoEmpresa(tipo, QStringLiteral("L")),
                                                   regras->CamposChaveMSCTipoEmpresa(tipo, QStringLiteral("G")), "B");
                EXPECT_EQ(prepara(sqlEmpresa), QString()) << c.uf << " " << c.ano << " Tipo " << tipo << " by entity type";
            }
        }
    }
}

TEST_F(CamposChaveMSCTest, DeductionsFindTheRevenuesNature)
{
    // One balance row for entity 91 with the deduction code 97199901, the company 91 with account
    // 10131, and two revenue rows. For GO in 2019 the CASE takes the 97 branch: '1', then the code
    // from its second character (7199901), then '00', gives 1719990100, which is the first revenue
    // row's CODRENUMERO.
    inst->exec(QStringLiteral(
        "DELETE FROM MSC_SALDO; DELETE FROM MSC_SUPFIN; DELETE FROM MSC_CONTA;"
        "INSERT INTO MSC_SUPFIN VALUES ('F'); INSERT INTO MSC_CONTA VALUES ('111');"
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, CONTA_MATRIZ) VALUES (91, 'Prefeitura', '10131');"
        "INSERT INTO MSC_SALDO (UG, CODRE, FONTE_STN) VALUES (91, '97199901', '1.500');"
        "INSERT INTO RECTAB (CODRE, NOMRE, CODRENUMERO, VALIDO, CONTA_MATRIZ) VALUES ('1.7.1.9.99.0.1', 'Outras', "
        "'1719990100', 'S', '171999010');"
        // Where every 9 became 1.
        "INSERT INTO RECTAB (CODRE, NOMRE, CODRENUMERO, VALIDO, CONTA_MATRIZ) VALUES ('1.7.1.1.11.0.1', 'Outra', "
        "'1711110100', 'S', '171111010');"));
    // GO in 2019 has 8 levels, so its Tipo 6 join is the single CASE lookup on D.
    const auto regras = cria(QStringLiteral("GO"), QStringLiteral("2019"));
    const QString sql = comando(regras->CamposChaveMSC(6, QStringLiteral("S")), regras->CamposChaveMSC(6, QStringLiteral("L")),
                                regras->CamposChaveMSC(6, QStringLiteral("G")), "X");
    // All rows share UG 91 and each cross-joined table holds one row, so the grouping gives
    // exactly one row. Its columns follow the select fragment's order, with COUNT(*) last.
    const QList<QVariantList> linhas = inst->select(sql);
    ASSERT_EQ(linhas.size(), 1);
    // PO is the company's account, found through the join on UG.
    EXPECT_EQ(linhas[0][0].toString(), QStringLiteral("10131"));   // PO
    EXPECT_EQ(linhas[0][1].toString(), QStringLiteral("1.500"));   // FR
    // NR is the account of the matched revenue row, not the decoy's.
    EXPECT_EQ(linhas[0][2].toString(), QStringLiteral("171999010"));   // NR
}
