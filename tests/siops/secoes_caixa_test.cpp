// The cash-availability and consortia files on real databases: the rows of
// every funding-source type with their SIOPS codes and lines, the entity
// and application-group restrictions of the cash sums, and the month limit
// of the consortia statements.
#include "secoes_comum.h"

using namespace secoes;

namespace {

// The file name without its bimester prefix; arquivo() adds the prefix of the bimester it is
// given.
const QString kCaixa = QStringLiteral("Disponibilidade de Caixa.IMPT");
const QString kConsorcios = QStringLiteral("Despesa por Fonte de Recursos - Executadas em Consórcios Públicos.IMPT");

// One record of an expected file. The four texts are pasted into the record as they stand, so they
// must already be in the output's formatting, such as a comma before the cents.
struct TLinhaArquivo
{
    const char *codigo;       // suffix after 55555555
    const char *linhaNumero;
    const char *valor;        // V0 (cash) or V0;V1;V2 as "a|b|c" (consortia)
    const char *linha;
};

// Builds the expected cash file one record per row, in list order, so the comparison also checks
// the order of the rows.
QByteArray ArquivoCaixa(const QList<TLinhaArquivo> &linhas)
{
    QString s;
    for (const TLinhaArquivo &l : linhas) {
        // Only V0 varies between rows; V1 is always 0,00 and V2 and V3 are always empty, so these
        // tests check the cash sums in V0 alone.
        s += QStringLiteral("38;55555555") + QLatin1String(l.codigo) + QLatin1Char(';') + QLatin1String(l.linhaNumero)
            + QStringLiteral(";V0:[>R$") + QLatin1String(l.valor)
            + QStringLiteral("<]:-[51](Até o Bimestre (Fundo de Saúde));V1:[>R$0,00<]:-[52](Até o Bimestre "
                             "(Consórcios Públicos em Saúde));V2:[>R$<]:-[53](Total Até o Bimestre);V3:[>R$<]:-[54]"
                             "(Total disponibilidade até o bimestre);")
            + QLatin1String(l.linha) + QStringLiteral(";#C4;\r\n");
    }
    // Latin-1 makes the é of "Até" a single byte, so the bytes can be compared with what a run
    // writes.
    return W(s);
}

// Builds the expected consortia file the same way as the cash file, with three amounts per row
// instead of one.
QByteArray ArquivoConsorcios(const QList<TLinhaArquivo> &linhas)
{
    QString s;
    for (const TLinhaArquivo &l : linhas) {
        // Every valor given here must have three parts split by '|' (committed, liquidated, paid),
        // because v[0], v[1] and v[2] are read without a check.
        const QStringList v = QString::fromLatin1(l.valor).split(QLatin1Char('|'));
        s += QStringLiteral("40;55555555") + QLatin1String(l.codigo) + QLatin1Char(';') + QLatin1String(l.linhaNumero)
            + QStringLiteral(";V0:[>R$") + v[0] + QStringLiteral("<]:-[56](Despesas Empenhadas até o Bimestre);V1:[>R$")
            + v[1] + QStringLiteral("<]:-[57](Despesas Liquidadas até o Bimestre);V2:[>R$") + v[2]
            + QStringLiteral("<]:-[58](Despesas Pagas até o Bimestre);") + QLatin1String(l.linha)
            + QStringLiteral(";#C3;\r\n");
    }
    return W(s);
}

// The cash file with the amounts of the types that carry one in these
// fixtures: 1 (row 0), 2 (row 2), 4 (row 5), 8 (row 9) and 13 (row 14).
QByteArray Caixa(const char *t1, const char *t2, const char *t4, const char *t8, const char *t13)
{
    // Fifteen rows: codes 01 to 10 with line numbers 1 to 10, then codes 12 to 16 with line
    // numbers 1625, 1626, 1627, 1628 and 2131. The L labels do not follow the order of the rows.
    return ArquivoCaixa({
        {"01", "1", t1, "L0"},       {"02", "2", "0,00", "L1"},      {"03", "3", t2, "L2"},
        {"04", "4", "0,00", "L3"},   {"05", "5", "0,00", "L4"},      {"06", "6", t8, "L9"},
        {"07", "7", "0,00", "L10"},  {"08", "8", "0,00", "L12"},     {"09", "9", "0,00", "L13"},
        {"10", "10", t13, "L14"},    {"12", "1625", t4, "L5"},       {"13", "1626", "0,00", "L6"},
        {"14", "1627", "0,00", "L7"}, {"15", "1628", "0,00", "L8"},  {"16", "2131", "0,00", "L11"},
    });
}

// Bank accounts and their cash movements:
//   account 1 of entity 2: detail 1 1.500.0000 (type 1, group 310), detail 2
//   1.500.0000 SD (type 2, group 200), detail 3 1.600.0000 (type 4, group 300);
//   account 2 of entity 3: detail 1 2.621.0000 (type 8, group 100), detail 2
//   1.659.0000 (type 13, group 399).
const char *kContas =
    "INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA) VALUES (1, 1, 2);"
    "INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA) VALUES (2, 2, 3);"
    "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN, VINGRUPO) VALUES (1, 1, 1, 1, '1.500.0000', '310');"
    "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN, TIPO_MSC, VINGRUPO) VALUES (2, 1, 1, 2, '1.500.0000', 'SD', '200');"
    "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN, VINGRUPO) VALUES (3, 1, 1, 3, '1.600.0000', '300');"
    "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN, VINGRUPO) VALUES (4, 2, 2, 1, '2.621.0000', '100');"
    "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN, VINGRUPO) VALUES (5, 2, 2, 2, '1.659.0000', '399');";

// Movements: type 1 +1000 (10/01), -300 (10/02), +50 (01/03), +5 on
// 31.12 of the year before (no lower date bound); type 2 +200; type 4
// +700 -100; type 8 +400; type 13 +80.
QString Movimentos(int ano)
{
    // Dates are built from the year, so the same movements fit any exercise, including the 2019
    // fixture.
    const QString a = QString::number(ano);
    // %1 is the exercise and %2 the year before, which puts movement 4 on 31 December of the
    // previous year.
    return QStringLiteral(
               "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (1, 1, 1, '%1-01-10', 1000, 0);"
               "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (2, 1, 1, '%1-02-10', 0, 300);"
               "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (3, 1, 1, '%1-03-01', 50, 0);"
               "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (4, 1, 1, '%2-12-31', 5, 0);"
               "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (5, 1, 2, '%1-01-15', 200, 0);"
               "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (6, 1, 3, '%1-01-20', 700, 0);"
               "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (7, 1, 3, '%1-02-20', 0, 100);"
               "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (8, 2, 1, '%1-01-25', 400, 0);"
               "INSERT INTO ORDCAI (REG, CONTA, CONTAD, DTLAN, CREDI, DEBIT) VALUES (9, 2, 2, '%1-02-25', 80, 0);")
        .arg(a, QString::number(ano - 1));
}

// Fixture for the cash and consortia tests; a subclass picks the exercise and the state.
class CaixaTest : public SecoesTest
{
protected:
    // With no arguments the installation is exercise 2024 in ES; the subclasses below change one
    // of the two.
    explicit CaixaTest(int ano = 2024, const QString &uf = QStringLiteral("ES")) : SecoesTest(ano, uf) {}

    // Loads the accounts and their movements, then writes the parameter row whose CODIGO_EMPRESA
    // is `empresa`. A null QVariant stores no entity, which the first test shows sums every
    // account.
    void contas(const QVariant &empresa)
    {
        inst.exec(QLatin1String(kContas) + Movimentos(exercicio));
        inst.insert(QStringLiteral("PARAMSIOPS"), {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("CODIGO_EMPRESA"), empresa}});
    }
};

// Exercise 2019, for the case where the parameter entity is not applied.
class Caixa2019Test : public CaixaTest
{
protected:
    Caixa2019Test() : CaixaTest(2019) {}
};

// State SP, which sums by application group instead of by entity.
class CaixaSPTest : public CaixaTest
{
protected:
    CaixaSPTest() : CaixaTest(2024, QStringLiteral("SP")) {}
};

} // namespace

// The reference case. With no entity, both accounts count and every dated movement up to the end
// of February is summed.
TEST_F(CaixaTest, EveryTypeRowWithoutEntityRestriction)
{
    contas(QVariant());
    // Bimester 1 runs from 01.01.2024 to DataFinal(2024, 1) = 29.02.2024, the last day of February
    // in a leap year.
    gera(1);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    // Type 1 is 1000 − 300 + 5 = 705; the 5 of the year before counts, and the 50 of 1 March is
    // past the end date. Types 2, 4, 8 and 13 are 200, 700 − 100 = 600, 400 and 80.
    EXPECT_EQ(arquivo(1, kCaixa), Caixa("705,00", "200,00", "600,00", "400,00", "80,00"));
}

TEST_F(CaixaTest, MovementsAfterTheBimesterAreLeftOut)
{
    contas(QVariant());
    // Bimester 2 ends on 30.04.2024, so the 50 of 1 March comes in: 705 + 50 = 755. The other
    // types do not change.
    gera(2);
    EXPECT_EQ(arquivo(2, kCaixa), Caixa("755,00", "200,00", "600,00", "400,00", "80,00"));
}

TEST_F(CaixaTest, ParameterEntityRestrictsToItsAccounts)
{
    // Entity 2 owns only account 1, so types 8 and 13, which come from account 2 of entity 3, drop
    // to 0,00.
    contas(2);
    gera(1);
    EXPECT_EQ(arquivo(1, kCaixa), Caixa("705,00", "200,00", "600,00", "0,00", "0,00"));
}

TEST_F(Caixa2019Test, BeforeTwentyTwentyTheEntityIsNotApplied)
{
    // The same entity as above, but in 2019 every amount matches the unrestricted run.
    contas(2);
    gera(1);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    EXPECT_EQ(arquivo(1, kCaixa), Caixa("705,00", "200,00", "600,00", "400,00", "80,00"));
}

TEST_F(CaixaSPTest, SPClientSumsOnlyApplicationGroupsBeginningWithThree)
{
    // The entity of the parameters does not count for an SP client.
    contas(3);
    // Account 1 belongs to entity 2, not 3, yet its types 1 and 4 are still summed.
    gera(1);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    // Groups 310 (type 1), 300 (type 4) and 399 (type 13) begin with 3 and are kept. Group 200
    // (type 2) and group 100 (type 8) do not, so they give 0,00.
    EXPECT_EQ(arquivo(1, kCaixa), Caixa("705,00", "0,00", "600,00", "0,00", "80,00"));
}

TEST_F(CaixaTest, EmptyDatabaseGivesFifteenZeroRowsAndElevenConsortiumRows)
{
    // No accounts and no consortium rows are loaded, so both files must still list every row, each
    // with zero.
    gera(3);
    EXPECT_EQ(arquivo(3, kCaixa), Caixa("0,00", "0,00", "0,00", "0,00", "0,00"));
    const QByteArray consorcios = arquivo(3, kConsorcios);
    // Counting CRLF pairs counts records: eleven consortium rows, the same number that
    // ArquivoConsorciosTipos lists.
    EXPECT_EQ(consorcios.count("\r\n"), 11);
    EXPECT_EQ(consorcios.count("V0:[>R$0,00<]"), 11);
}

// ---------------------------------------------------------------------------
// Consortia

namespace {

// Consortium records: ficha 1 health (10.301) 1.500.0000 type 1; ficha 2
// health 1.600.0000 type 4; ficha 3 education 1.500.0000; ficha 4 health
// 1.659.0000 type 13. Statements of January, February and March of the
// exercise and January of the year before.
QString Consorcios(int ano)
{
    // The year is passed in so the statements fall in the exercise, with the fourth one in the
    // year before.
    const QString a = QString::number(ano);
    return QStringLiteral(
               "INSERT INTO CONSORCIO_FICHA (CODIGO, CFPRO, FONTE_STN) VALUES (1, '10.301.0001', '1.500.0000');"
               "INSERT INTO CONSORCIO_FICHA (CODIGO, CFPRO, FONTE_STN) VALUES (2, '10.302.0001', '1.600.0000');"
               "INSERT INTO CONSORCIO_FICHA (CODIGO, CFPRO, FONTE_STN) VALUES (3, '12.361.0001', '1.500.0000');"
               "INSERT INTO CONSORCIO_FICHA (CODIGO, CFPRO, FONTE_STN) VALUES (4, '10.122.0001', '1.659.0000');"
               "INSERT INTO CONSORCIO_PREST (CODIGO, MESREF, ANOREF) VALUES (1, '01', %1);"
               "INSERT INTO CONSORCIO_PREST (CODIGO, MESREF, ANOREF) VALUES (2, '02', %1);"
               "INSERT INTO CONSORCIO_PREST (CODIGO, MESREF, ANOREF) VALUES (3, '03', %1);"
               "INSERT INTO CONSORCIO_PREST (CODIGO, MESREF, ANOREF) VALUES (4, '01', %2);"
               "INSERT INTO CONSORCIO_PDETALHE (CODIGO, CODIGOPREST, CODFICHA, VLR_EMPENHADO, VLR_EMPENHADOA, VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA) VALUES (1, 1, 1, 100, 10, 80, 0, 50, 0);"
               "INSERT INTO CONSORCIO_PDETALHE (CODIGO, CODIGOPREST, CODFICHA, VLR_EMPENHADO, VLR_EMPENHADOA, VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA) VALUES (2, 2, 1, 20, 0, 25, 5, 20, 0);"
               "INSERT INTO CONSORCIO_PDETALHE (CODIGO, CODIGOPREST, CODFICHA, VLR_EMPENHADO, VLR_EMPENHADOA, VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA) VALUES (3, 3, 1, 1000, 0, 1000, 0, 1000, 0);"
               "INSERT INTO CONSORCIO_PDETALHE (CODIGO, CODIGOPREST, CODFICHA, VLR_EMPENHADO, VLR_EMPENHADOA, VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA) VALUES (4, 4, 1, 500, 0, 500, 0, 500, 0);"
               "INSERT INTO CONSORCIO_PDETALHE (CODIGO, CODIGOPREST, CODFICHA, VLR_EMPENHADO, VLR_EMPENHADOA, VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA) VALUES (5, 1, 2, 300, 0, 200, 0, 100, 0);"
               "INSERT INTO CONSORCIO_PDETALHE (CODIGO, CODIGOPREST, CODFICHA, VLR_EMPENHADO, VLR_EMPENHADOA, VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA) VALUES (6, 1, 3, 900, 0, 900, 0, 900, 0);"
               "INSERT INTO CONSORCIO_PDETALHE (CODIGO, CODIGOPREST, CODFICHA, VLR_EMPENHADO, VLR_EMPENHADOA, VLR_LIQUIDADO, VLR_LIQUIDADOA, VLR_PAGO, VLR_PAGOA) VALUES (7, 2, 4, 40, 0, 30, 0, 20, 0);")
        .arg(a, QString::number(ano - 1));
}

// The consortia file with the amounts of types 1, 4 and 13.
QByteArray ArquivoConsorciosTipos(const char *t1, const char *t4, const char *t13)
{
    // Eleven rows. Type 1 goes in code 01, type 4 in code 02 and type 13 in code 07; every other
    // row is zero.
    return ArquivoConsorcios({
        {"01", "1", t1, "L0"},              {"02", "2", t4, "L1"},              {"03", "3", "0,00|0,00|0,00", "L2"},
        {"04", "4", "0,00|0,00|0,00", "L3"}, {"05", "5", "0,00|0,00|0,00", "L4"}, {"06", "6", "0,00|0,00|0,00", "L9"},
        {"07", "7", t13, "L10"},            {"12", "1625", "0,00|0,00|0,00", "L5"}, {"13", "1626", "0,00|0,00|0,00", "L6"},
        {"14", "1627", "0,00|0,00|0,00", "L7"}, {"15", "1628", "0,00|0,00|0,00", "L8"},
    });
}

} // namespace

// Only health records (function 10) are summed, by funding source, over the statements up to the
// bimester's last month. Each A column is subtracted from its amount.
TEST_F(CaixaTest, ConsortiaByTypeUpToTheMonthOfTheBimester)
{
    // Only the consortium tables are filled, so the cash file of this run is not checked.
    inst.exec(Consorcios(2024));
    // February: the statements of January and February of 2024 only.
    gera(1);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    // Type 1 is committed 100 − 10 + 20 = 110, liquidated 80 + 25 − 5 = 100 and paid 50 + 20 = 70.
    // The March statement and the 500 of the year before are left out. Type 4 is 300/200/100 from
    // January and type 13 is 40/30/20 from February. The education record's 900 is never summed.
    EXPECT_EQ(arquivo(1, kConsorcios), ArquivoConsorciosTipos("110,00|100,00|70,00", "300,00|200,00|100,00",
                                                              "40,00|30,00|20,00"));
    // April: March comes in.
    gera(2);
    // The March statement adds 1000 to each amount of type 1: 1110, 1100 and 1070. The other types
    // have no March statement.
    EXPECT_EQ(arquivo(2, kConsorcios), ArquivoConsorciosTipos("1110,00|1100,00|1070,00", "300,00|200,00|100,00",
                                                              "40,00|30,00|20,00"));
}
