// The sources a revenue may use (MG and GO), read from TABRECEITA_FONTE of
// a real reference database: the prefix of the revenue code, the GO
// filters, the list text, the validator, the SQL filter, and the column
// names and values that must not become statement text.

#include "Registro.h"

#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Tests the revenue-to-source link rules of TVerificacoesCadastro against rows loaded into
// TABRECEITA_FONTE of the reference database. SetUp loads LINHAS and registers CAMARA as the MG
// chamber. entidade then rewrites year, state and CNPJ on every client row and builds a fresh
// object, so each test first picks its entity and then calls RetornaFiltroVincReceita,
// ValidaVinculoReceitaFonte, MontaFiltroVinculoReceitaFonte or UtilizaVinculoReceitaFonte. The
// rows mix years, states, origins and blank columns, so each assertion shows which rows a lookup
// keeps. Several tests delete the reference database to show that a call answers without querying
// it.
const QString CAMARA = QStringLiteral("99999999/0001-99");

// Rows of the link table: revenue code, year, state, FRG, FRC, VINGRUPO, origin.
const char *LINHAS = R"(
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1112.50.01', '2022', 'MG', '100', '1500', '101', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1112.50.01.9', '2022', 'MG', '101', '1501', '102', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1112.50.02', '2022', 'MG', '102', '1502', '103', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1112.50.01', '2021', 'MG', '900', '1900', '109', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1112.50.01', '2022', 'GO', '800', '1800', '108', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1112.50.01', '2022', 'MG', '700', '1700', '107', 'S');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('9111.22.33.44', '2022', 'MG', '201', '2001', '201', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('9111.22.33.55', '2022', 'MG', '202', '2002', '202', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('9991.11.11.01', '2022', 'MG', '301', '3001', '301', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('9991.11.11.02', '2022', 'MG', '302', '3002', '302', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1234.56.01', '2022', 'MG', '401', NULL, '401', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1234.56.02', '2022', 'MG', '402', '4002', '402', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1234.56.03', '2022', 'MG', '403', '  ', '403', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1112.50.01', '2022', 'GO', '150', '1501', '150', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('1112.50.02', '2022', 'GO', '250', '2502', '250', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('9222.33.44.1', '2022', 'GO', '601', '6001', '601', 'N');
INSERT INTO TABRECEITA_FONTE (CODRE, EXERCICIO, UF, FRG, FRC, VINGRUPO, FONTE_ORIGEM) VALUES ('9222.33.45.1', '2022', 'GO', '602', '6002', '602', 'N');
)";

class VinculoReceita : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows go into the reference database, not the entity database.
        r.inst.execReference(QString::fromLatin1(LINHAS));
        // Registers CAMARA as the MG chamber's CNPJ. Entities whose CGC equals it and whose year
        // is 2017 get the chamber's own rules.
        r.configuraCamaraMG(CAMARA);
    }

    std::unique_ptr<TVerificacoesCadastro> entidade(const QString &uf, int ano, const QString &cgc = QString())
    {
        // The year is spliced unquoted, while state and CNPJ are quoted. An empty cgc is stored as
        // '', which matches no chamber.
        r.inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = %1, EST = '%2', CGC = '%3';").arg(ano).arg(uf, cgc));
        return r.cria();
    }

    testes::Registro r{2022, QStringLiteral("MG")};
};

}  // namespace

TEST_F(VinculoReceita, OtherStatesDoNotUseTheLinkAndNeverQuery)
{
    // With the reference database gone, any query would fail. SP still returns at once from every
    // call, so these answers come without a lookup.
    r.inst.removeReferenceDatabase();
    auto sp = entidade(QStringLiteral("SP"), 2022);
    EXPECT_EQ(sp->RetornaFiltroVincReceita(QStringLiteral("1112.50.01"), QStringLiteral("FRC"), QStringLiteral("FRC")),
              QString());
    EXPECT_TRUE(sp->ValidaVinculoReceitaFonte(QStringLiteral("1112.50.01"), QStringLiteral("9999"), QStringLiteral("FRC")));
    EXPECT_EQ(sp->MontaFiltroVinculoReceitaFonte(QStringLiteral("R.FONTE"), QStringLiteral("1112.50.01"),
                                                 QStringLiteral("FRC")),
              QString());
    EXPECT_FALSE(sp->UtilizaVinculoReceitaFonte());
    EXPECT_TRUE(sp->Qrx->SQLConnection() == sp->Conexao.get());
}

TEST_F(VinculoReceita, MgMatchesTheRevenueByAPrefixOfItsDigits)
{
    // Only the digits of the revenue code count. Usually eight are kept, or ten when the code
    // starts with 9 but not 999. "1.1.1.2.5.0.0.1.9.9" gives digits 1112500199, whose first eight,
    // 11125001, match 1112.50.01 (FRC 1500) and 1112.50.01.9 (1501). The 2021 row, the GO row and
    // the origin-S row are skipped. A shorter input such as 1112 is used whole and matches all
    // three 1112.50 rows.
    auto mg = entidade(QStringLiteral("MG"), 2022);
    EXPECT_TRUE(mg->UtilizaVinculoReceitaFonte());
    auto lista = [&](const char *codre) {
        return mg->RetornaFiltroVincReceita(QString::fromLatin1(codre), QStringLiteral("FRC"), QStringLiteral("FRC"));
    };
    // Eight digits: 11125001 takes both rows whose code begins so, not the
    // other year, the other state or the rows of origin S.
    EXPECT_EQ(lista("1.1.1.2.5.0.0.1.9.9"), QStringLiteral("1500, 1501"));
    EXPECT_EQ(lista("11125002"), QStringLiteral("1502"));
    EXPECT_EQ(lista("1112"), QStringLiteral("1500, 1501, 1502"));
    // Beginning with 9 (not 999): ten digits.
    EXPECT_EQ(lista("91112233449"), QStringLiteral("2001"));
    // Beginning with 999: eight digits again.
    EXPECT_EQ(lista("99911111"), QStringLiteral("3001, 3002"));
    // Input without digits, or whose prefix matches no row, gives an empty string.
    EXPECT_EQ(lista("abc"), QString());
    EXPECT_EQ(lista("55555555"), QString());
    // Rows whose returned column is blank are skipped; blank last rows
    // leave the separator at the end.
    EXPECT_EQ(lista("12345601"), QString());
    EXPECT_EQ(lista("123456"), QStringLiteral("4002, "));
    // After the lookup Qrx is back on Conexao and ConexaoPCASP is closed.
    EXPECT_TRUE(mg->Qrx->SQLConnection() == mg->Conexao.get());
    EXPECT_FALSE(mg->ConexaoPCASP->Connected());
}

TEST_F(VinculoReceita, GoUsesSevenOrEightDigitsAndItsFilters)
{
    auto go = entidade(QStringLiteral("GO"), 2022);
    EXPECT_TRUE(go->UtilizaVinculoReceitaFonte());
    auto lista = [&](const char *codre, const QStringList *filtros = nullptr) {
        return go->RetornaFiltroVincReceita(QString::fromLatin1(codre), QStringLiteral("FRC"), QStringLiteral("FRC"),
                                            filtros);
    };
    // Here seven digits, 1112500, are kept. They match GO rows under both 1112.50.01 and
    // 1112.50.02. For 922233449, which starts with 9, eight digits, 92223344, are kept, so
    // 9222.33.45.1 is left out.
    EXPECT_EQ(lista("11125009"), QStringLiteral("1501, 1800, 2502"));
    EXPECT_EQ(lista("922233449"), QStringLiteral("6001"));
    // Only "FRG=1" narrows the rows here. It keeps FRG 150 (FRC 1501) and drops 800 and 250.
    // Lowercase "frc", a blank value and the unknown key OUTRO leave the result unchanged.
    // "FRC=25" alone keeps only 2502.
    const QStringList filtros{QStringLiteral("FRG=1"), QStringLiteral("frc=2"), QStringLiteral("FRC= "),
                              QStringLiteral("OUTRO=9")};
    EXPECT_EQ(lista("11125009", &filtros), QStringLiteral("1501"));
    const QStringList porCodigo{QStringLiteral("FRC=25")};
    EXPECT_EQ(lista("11125009", &porCodigo), QStringLiteral("2502"));
    // A quote in a value stays inside the value.
    const QStringList aspas{QStringLiteral("FRG=1' OR '1'='1")};
    // The whole text after "=" is compared as a value, so the quotes match no row and the result
    // is empty rather than every row.
    EXPECT_EQ(lista("11125009", &aspas), QString());
    const QStringList vazia;
    // An empty filter list gives the same result as passing no list.
    EXPECT_EQ(lista("11125009", &vazia), QStringLiteral("1501, 1800, 2502"));
}

TEST_F(VinculoReceita, TheValidatorTestsTheSourceAgainstThePrefixes)
{
    auto mg = entidade(QStringLiteral("MG"), 2022);
    auto valida = [&](const char *codre, const char *fonte, const char *campo = "FRC") {
        return mg->ValidaVinculoReceitaFonte(QString::fromLatin1(codre), QString::fromLatin1(fonte),
                                             QString::fromLatin1(campo));
    };
    // For 11125001 the allowed prefixes are 1500 and 1501. "15000000" starts with 1500, and " 1501
    // " is trimmed first. "1.500" does not start with either because its dots are kept, and 1502
    // matches neither.
    EXPECT_TRUE(valida("11125001", "15000000"));
    EXPECT_TRUE(valida("11125001", " 1501 "));
    EXPECT_FALSE(valida("11125001", "1.500"));
    EXPECT_FALSE(valida("11125001", "1502"));
    // Blank arguments and revenues without links accept any source.
    EXPECT_TRUE(valida("", "1502"));
    EXPECT_TRUE(valida("11125001", " "));
    EXPECT_TRUE(valida("11125001", "1502", " "));
    EXPECT_TRUE(valida("55555555", "1502"));
    // The blank item at the end of "4002, " is no prefix of every source.
    EXPECT_TRUE(valida("123456", "40021"));
    EXPECT_FALSE(valida("123456", "9999"));
}

TEST_F(VinculoReceita, TheFilterRestrictsAColumnToThePrefixes)
{
    auto mg = entidade(QStringLiteral("MG"), 2022);
    // Each prefix becomes (column LIKE 'prefix%'). These are joined with OR inside " AND (...) ",
    // ready to append to a WHERE clause.
    EXPECT_EQ(mg->MontaFiltroVinculoReceitaFonte(QStringLiteral("R.FONTE"), QStringLiteral("11125001"),
                                                 QStringLiteral("FRC")),
              QStringLiteral(" AND ((R.FONTE LIKE '1500%') OR (R.FONTE LIKE '1501%')) "));
    // The blank item at the end of "4002, " is dropped, so only 4002 gets a LIKE.
    EXPECT_EQ(mg->MontaFiltroVinculoReceitaFonte(QStringLiteral("R.FONTE"), QStringLiteral("123456"),
                                                 QStringLiteral("FRC")),
              QStringLiteral(" AND ((R.FONTE LIKE '4002%')) "));
    EXPECT_EQ(mg->MontaFiltroVinculoReceitaFonte(QStringLiteral("R.FONTE"), QStringLiteral("55555555"),
                                                 QStringLiteral("FRC")),
              QString());
    // A blank column name or a revenue without links gives no filter at all.
    EXPECT_EQ(mg->MontaFiltroVinculoReceitaFonte(QStringLiteral(" "), QStringLiteral("11125001"), QStringLiteral("FRC")),
              QString());
}

TEST_F(VinculoReceita, GoApplicationGroupsAreNeverLooked)
{
    // The reference database is removed, so the answers below show that VINGRUPO on GO is decided
    // without a query. Its name is matched ignoring case and surrounding spaces.
    r.inst.removeReferenceDatabase();
    auto go = entidade(QStringLiteral("GO"), 2022);
    EXPECT_TRUE(go->ValidaVinculoReceitaFonte(QStringLiteral("11125001"), QStringLiteral("999"),
                                              QStringLiteral(" vingrupo ")));
    EXPECT_EQ(go->MontaFiltroVinculoReceitaFonte(QStringLiteral("R.VINGRUPO"), QStringLiteral("11125001"),
                                                 QStringLiteral("vingrupo")),
              QString());
}

TEST_F(VinculoReceita, TheMgChamberKeepsItsOwnRulesUpTo2017)
{
    // The chamber's CNPJ with year 2017 counts as the chamber, and the link is not used.
    auto em2017 = entidade(QStringLiteral("MG"), 2017, CAMARA);
    EXPECT_TRUE(em2017->Verifica_CamaraLumarMG());
    EXPECT_FALSE(em2017->UtilizaVinculoReceitaFonte());
    EXPECT_EQ(em2017->RetornaFiltroVincReceita(QStringLiteral("11125001"), QStringLiteral("FRC"), QStringLiteral("FRC")),
              QString());

    // The same CNPJ in 2018 no longer counts as the chamber. In 2017 another CNPJ is not the
    // chamber either, and both use the link. MG in 2023 does not use it.
    auto em2018 = entidade(QStringLiteral("MG"), 2018, CAMARA);
    EXPECT_FALSE(em2018->Verifica_CamaraLumarMG());
    EXPECT_TRUE(em2018->UtilizaVinculoReceitaFonte());

    auto outra = entidade(QStringLiteral("MG"), 2017, QStringLiteral("11111111/0001-11"));
    EXPECT_FALSE(outra->Verifica_CamaraLumarMG());
    EXPECT_TRUE(outra->UtilizaVinculoReceitaFonte());
    EXPECT_FALSE(entidade(QStringLiteral("MG"), 2023)->UtilizaVinculoReceitaFonte());

    // Without the chamber in the configuration no entity is the chamber.
    r.configuraCamaraMG(QString());
    auto semConfiguracao = entidade(QStringLiteral("MG"), 2017, CAMARA);
    EXPECT_FALSE(semConfiguracao->Verifica_CamaraLumarMG());
    EXPECT_TRUE(semConfiguracao->UtilizaVinculoReceitaFonte());
}

TEST_F(VinculoReceita, ColumnArgumentsMustBeColumnNames)
{
    auto mg = entidade(QStringLiteral("MG"), 2022);
    // Each of these texts, given as the column to return or as the column to filter, throws
    // Exception instead of entering the statement.
    for (const QString &coluna : {QStringLiteral("FRC from TABRECEITA_FONTE; --"), QStringLiteral("1=1"),
                                  QStringLiteral("R.FONTE) OR (1=1"), QStringLiteral("FRC'")}) {
        EXPECT_THROW(mg->RetornaFiltroVincReceita(QStringLiteral("11125001"), coluna, QStringLiteral("FRC")), Exception)
            << coluna.toStdString();
        EXPECT_THROW(mg->MontaFiltroVinculoReceitaFonte(coluna, QStringLiteral("11125001"), QStringLiteral("FRC")),
                     Exception)
            << coluna.toStdString();
    }
    // The third argument must be a single column name, so "FRC, FRG" throws too.
    EXPECT_THROW(mg->RetornaFiltroVincReceita(QStringLiteral("11125001"), QStringLiteral("FRC"),
                                              QStringLiteral("FRC, FRG")),
                 Exception);
    // A column of the select list under another name is still found.
    EXPECT_EQ(mg->RetornaFiltroVincReceita(QStringLiteral("11125001"), QStringLiteral("frg"), QStringLiteral("FRG")),
              QStringLiteral("100, 101"));
}

TEST_F(VinculoReceita, AFailedQueryReachesTheCallerAndRestoresTheQuery)
{
    auto mg = entidade(QStringLiteral("MG"), 2022);
    // An unknown column makes the query fail, and the Exception reaches the caller. The checks
    // after it show Qrx back on Conexao, ConexaoPCASP closed, and the next lookup returning 1502
    // as usual.
    EXPECT_THROW(mg->RetornaFiltroVincReceita(QStringLiteral("11125001"), QStringLiteral("NAO_EXISTE"),
                                              QStringLiteral("NAO_EXISTE")),
                 Exception);
    EXPECT_TRUE(mg->Qrx->SQLConnection() == mg->Conexao.get());
    EXPECT_FALSE(mg->ConexaoPCASP->Connected());
    // The next call works.
    EXPECT_EQ(mg->RetornaFiltroVincReceita(QStringLiteral("11125002"), QStringLiteral("FRC"), QStringLiteral("FRC")),
              QStringLiteral("1502"));
}
