// The source-field divergence listing: completion of extra-budget cards
// from their cards, the detailed-source reconciliation, and the listing of
// empty, invalid and divergent fields with the advice for expense cards.

#include "Registro.h"

#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Each card entry in the divergence listing ends with two blanks and a CRLF, and so does each
// advice line after it. The expected strings are built with this constant.
const QString CRLF = QStringLiteral("\r\n");

// Every test gets a fresh testes::Registro for 2018 and ES. The revenue code inserted below is the
// only one, and the revenue cards refer to it through CODRE.
class DivergenciasTest : public ::testing::Test
{
protected:
    DivergenciasTest()
        : r(2018, QStringLiteral("ES"))
    {
        // insere gives every RECDIS row CODRE '1.1' by default, so this row is the revenue code
        // those cards point at.
        r.inst.exec(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1.1', 'Impostos');"));
    }

    // A row whose source and application fields are all filled, with the
    // columns given as "COLUMN=value" replacing the defaults.
    void insere(const QString &tabela, const QStringList &pares, int ano = 0)
    {
        // These defaults fill every source and application column for entity 1, so a row is
        // "clean" unless the caller empties or changes a column. FONRO and FONTE_STN are filled
        // here too, although only some states or years check them.
        QStringList todos = {"EMPRESA=1",         "FONINDUSO=1",   "FONGRUPO='01'",      "FONCODIGO='0001'",
                             "FONRO=5",           "VINGRUPO='110'", "VINCODIGO='000'",   "FONTE_STN='1.500'"};
        // CODRE is added only for revenue cards. Other tables get no such column from the
        // defaults.
        if (tabela == QLatin1String("RECDIS"))
            todos << QStringLiteral("CODRE='1.1'");
        QStringList colunas, valores;
        // The caller's pairs come before the defaults, so the first occurrence of a column wins.
        // For example, {"FONRO=NULL"} keeps FONRO=NULL and skips the default FONRO=5 through the
        // contains check below.
        for (const QString &par : pares + todos) {
            const QString coluna = par.section(QLatin1Char('='), 0, 0);
            if (colunas.contains(coluna))
                continue;
            colunas << coluna;
            // section with start 1 and no end keeps everything after the first '='. Values are
            // pasted into the SQL as they stand, so strings must carry their own quotes, doubled
            // where needed as in '0''2'.
            valores << par.section(QLatin1Char('='), 1);
        }
        // Columns and values were appended in the same iteration, so the two joined lists stay
        // aligned position by position.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                                .arg(tabela, colunas.join(QLatin1Char(',')), valores.join(QLatin1Char(',')));
        // A zero year runs the statement on the default database. Otherwise it goes to that year's
        // database.
        if (ano)
            r.inst.exec(ano, sql);
        else
            r.inst.exec(sql);
    }

    // The column name and number are pasted into the statement. The result is a null QVariant when
    // the column is NULL, which the tests check with isNull.
    QVariant extra(int numero, const char *coluna)
    {
        return r.inst.scalar(QStringLiteral("SELECT %1 FROM EXTRA WHERE EXTRA = %2").arg(QString::fromLatin1(coluna)).arg(numero));
    }

    // Gives the tests both the raw database access (r.inst) and the checker objects built by cria.
    testes::Registro r;
};

}  // namespace

// With every field at its default, neither 2018 nor 2024 lists anything. The 2024 run also goes
// through the checks that start in 2019 and 2023.
TEST_F(DivergenciasTest, ACleanDatabaseGivesAnEmptyList)
{
    // Extra card 50 and its revenue card 9001 hold the same default values, so they do not
    // diverge.
    insere("EXTRA", {"PK_EXTRA=1", "EXTRA=50"});
    insere("RECDIS", {"FICHA=9001", "EXTRA='S'", "FICHA_EXTRA=50"});
    insere("DESDIS", {"FICHA=1", "EXTRA='N'"});
    for (const char *mexer : {"2018", "2024"})
        EXPECT_EQ(r.cria(QString::fromLatin1(mexer), QStringLiteral("ES"))->VERIFICACOES_DESCON_DETALHE(),
                  QStringList())
            << mexer;
}

TEST_F(DivergenciasTest, EmptyExtraCardFieldsAreCompletedFromTheirCards)
{
    // 50 from a revenue card; 51 from an expense card only.
    insere("EXTRA", {"PK_EXTRA=1", "EXTRA=50", "FONINDUSO=NULL", "FONGRUPO=NULL", "FONCODIGO=NULL", "FONRO=NULL"});
    // '0''2' stores the value 0'2, and the check below reads it back unchanged. The completion
    // copies the card's value as stored.
    insere("RECDIS", {"FICHA=9001", "EXTRA='S'", "FICHA_EXTRA=50", "FONINDUSO=2", "FONGRUPO='0''2'",
                      "FONCODIGO='0002'", "FONRO=6"});
    // Card 51 keeps its default FONINDUSO of 1, and the last check shows that a filled field is
    // left alone.
    insere("EXTRA", {"PK_EXTRA=2", "EXTRA=51", "FONGRUPO=NULL", "FONRO=NULL"});
    insere("DESDIS", {"FICHA=9002", "EXTRA='S'", "FICHA_EXTRA=51", "FONGRUPO='03'", "FONRO=7"});

    // The completion runs inside the listing call. Once the fields are filled, nothing is reported
    // for them.
    EXPECT_EQ(r.cria()->VERIFICACOES_DESCON_DETALHE(), QStringList());
    EXPECT_EQ(extra(50, "FONINDUSO").toInt(), 2);
    EXPECT_EQ(extra(50, "FONGRUPO").toString(), QStringLiteral("0'2"));
    EXPECT_EQ(extra(50, "FONCODIGO").toString(), QStringLiteral("0002"));
    EXPECT_EQ(extra(50, "FONRO").toLongLong(), 6);
    // The revenue cards completed something (50), so the expense cards complete 51.
    EXPECT_EQ(extra(51, "FONGRUPO").toString(), QStringLiteral("03"));
    EXPECT_EQ(extra(51, "FONRO").toLongLong(), 7);
    EXPECT_EQ(extra(51, "FONINDUSO").toInt(), 1);
}

TEST_F(DivergenciasTest, WithoutARevenueCompletionTheExpenseCardsCompleteNothing)
{
    insere("EXTRA", {"PK_EXTRA=2", "EXTRA=51", "FONGRUPO=NULL", "FONRO=NULL"});
    insere("DESDIS", {"FICHA=9002", "EXTRA='S'", "FICHA_EXTRA=51", "FONGRUPO='03'", "FONRO=7"});
    // The returned list is ignored. Only the effect on the EXTRA row is checked.
    r.cria()->VERIFICACOES_DESCON_DETALHE();
    EXPECT_TRUE(extra(51, "FONGRUPO").isNull());
    EXPECT_TRUE(extra(51, "FONRO").isNull());
}

// Card 50 needs FONGRUPO, and card 51 needs FONGRUPO and FONCODIGO '9999'. The trigger makes the
// update that writes '9999' fail. The test then checks that card 50's completion was undone as
// well and that the connection has no open transaction.
TEST_F(DivergenciasTest, ACompletionStepStandsWholeOrNotAtAll)
{
    insere("EXTRA", {"PK_EXTRA=1", "EXTRA=50", "FONGRUPO=NULL"});
    insere("RECDIS", {"FICHA=9001", "EXTRA='S'", "FICHA_EXTRA=50", "FONGRUPO='02'"});
    insere("EXTRA", {"PK_EXTRA=2", "EXTRA=51", "FONGRUPO=NULL", "FONCODIGO=NULL"});
    insere("RECDIS", {"FICHA=9002", "EXTRA='S'", "FICHA_EXTRA=51", "FONGRUPO='02'", "FONCODIGO='9999'"});
    // SET TERM switches the terminator so the trigger body can contain ';'. The trigger fires
    // before every update of EXTRA.
    r.inst.exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'correção interrompida';"
                               "SET TERM ^ ;"
                               "CREATE TRIGGER EXTRA_TESTE FOR EXTRA ACTIVE BEFORE UPDATE POSITION 5 AS "
                               "BEGIN IF (NEW.FONCODIGO = '9999') THEN EXCEPTION E_TESTE; END^"
                               "SET TERM ; ^"));
    // The checker is kept so that its Conexao can be inspected after the exception.
    auto v = r.cria();
    EXPECT_THROW(v->VERIFICACOES_DESCON_DETALHE(), Exception);
    EXPECT_TRUE(extra(50, "FONGRUPO").isNull());
    EXPECT_TRUE(extra(51, "FONGRUPO").isNull());
    EXPECT_FALSE(v->Conexao->InTransaction());
}

TEST_F(DivergenciasTest, CorrectionsStayWithinTheEntity)
{
    // This registers database 5 for 2018 and ES, so cria(5) builds a checker for that entity.
    r.inst.exec(QStringLiteral("INSERT INTO CADCLI (MEXER, EST, CGC, DB) VALUES (2018, 'ES', '22.333.444/0001-55', 5);"));
    // Two EXTRA rows share number 50 and differ only in DB. Only the row of the checked entity may
    // take the value of the DB 5 revenue card.
    insere("EXTRA", {"PK_EXTRA=1", "EXTRA=50", "FONGRUPO=NULL", "DB=0"});
    insere("EXTRA", {"PK_EXTRA=2", "EXTRA=50", "FONGRUPO=NULL", "DB=5"});
    insere("RECDIS", {"FICHA=9001", "EXTRA='S'", "FICHA_EXTRA=50", "FONGRUPO='02'", "DB=5"});
    EXPECT_EQ(r.cria(5)->VERIFICACOES_DESCON_DETALHE(), QStringList());
    EXPECT_EQ(r.inst.scalar(QStringLiteral("SELECT FONGRUPO FROM EXTRA WHERE DB = 5")).toString(), QStringLiteral("02"));
    EXPECT_TRUE(r.inst.scalar(QStringLiteral("SELECT FONGRUPO FROM EXTRA WHERE DB = 0")).isNull());
}

TEST_F(DivergenciasTest, EmptyFieldsOfTheEntitysCards)
{
    // A single blank and an empty string count as empty, just like NULL. FONRO and FONTE_STN are
    // emptied too, but under ES in 2018 neither is listed.
    const QStringList vazios = {"FONINDUSO=NULL", "FONGRUPO=' '", "FONCODIGO=NULL", "FONRO=NULL",
                                "VINGRUPO=NULL",  "VINCODIGO=''",  "FONTE_STN=NULL"};
    insere("RECDIS", QStringList{"FICHA=1", "EXTRA='N'"} + vazios);
    // An empty revenue card marked as an extra card is not listed. The expense card with EXTRA='S'
    // below is listed, so only the revenue side leaves extra cards out.
    insere("RECDIS", QStringList{"FICHA=500", "EXTRA='S'"} + vazios);   // an extra card's own revenue card
    insere("DESDIS", QStringList{"FICHA=9003", "EXTRA='S'"} + vazios);
    // Card 4 has every source filled and only the application 001 001, so it appears only in the
    // SP listing.
    insere("DESDIS", {"FICHA=4", "EXTRA='N'", "VINGRUPO='001'", "VINCODIGO='001'"});
    const QStringList receita = {
        "As seguintes fichas de receita estão com a fonte iduso vazio !!!",   "Ficha n.º 1 --- Entidade: 1",
        "As seguintes fichas de receita estão com a fonte grupo vazio !!!",   "Ficha n.º 1 --- Entidade: 1",
        "As seguintes fichas de receita estão com a fonte código vazio !!!",  "Ficha n.º 1 --- Entidade: 1",
    };
    const QStringList receitaVinculo = {
        "As seguintes fichas de receita estão com a vínculo grupo vazio !!!",  "Ficha n.º 1 --- Entidade: 1",
        "As seguintes fichas de receita estão com a vínculo código vazio !!!", "Ficha n.º 1 --- Entidade: 1",
    };
    const QStringList despesa = {
        "As seguintes fichas de despesa estão com a fonte iduso vazio !!!",  "Ficha n.º 9003 --- Entidade: 1",
        "As seguintes fichas de despesa estão com a fonte grupo vazio !!!",  "Ficha n.º 9003 --- Entidade: 1",
        "As seguintes fichas de despesa estão com a fonte código vazio !!!", "Ficha n.º 9003 --- Entidade: 1",
    };
    const QStringList despesaVinculo = {
        "As seguintes fichas de despesa estão com a vínculo grupo vazio !!!",  "Ficha n.º 9003 --- Entidade: 1",
        "As seguintes fichas de despesa estão com a vínculo código vazio !!!", "Ficha n.º 9003 --- Entidade: 1",
    };
    // The sections come in this order: revenue sources, revenue applications, expense sources,
    // expense applications. Within the sources the order is iduso, grupo, código, and within the
    // applications it is grupo, código.
    EXPECT_EQ(r.cria()->VERIFICACOES_DESCON_DETALHE(), receita + receitaVinculo + despesa + despesaVinculo);

    // RO also wants the detailed source; SP refuses the application code 001 001.
    const QStringList roReceita = {"As seguintes fichas de receita estão com a fonte detalhada vazia !!!",
                                   "Ficha n.º 1 --- Entidade: 1"};
    const QStringList roDespesa = {"As seguintes fichas de despesa estão com a fonte detalhada vazia !!!",
                                   "Ficha n.º 9003 --- Entidade: 1"};
    // The RO entry on the detailed source sits between the source and application entries of each
    // card kind.
    EXPECT_EQ(r.cria(QStringLiteral("2018"), QStringLiteral("RO"))->VERIFICACOES_DESCON_DETALHE(),
              receita + roReceita + receitaVinculo + despesa + roDespesa + despesaVinculo);
    const QStringList sp = {"As seguintes fichas de despesa estão com a vínculo 001 001. Este vínculo é inválido para "
                            "o AUDESP !!!",
                            "Ficha n.º 4 --- Entidade: 1"};
    // SP adds its application-code entry after all the empty-field sections.
    EXPECT_EQ(r.cria(QStringLiteral("2018"), QStringLiteral("SP"))->VERIFICACOES_DESCON_DETALHE(),
              receita + receitaVinculo + despesa + despesaVinculo + sp);
}

TEST_F(DivergenciasTest, DetailedSourceReconciledWhenEnabled)
{
    // 60 takes its card's detail; card 9011 takes its extra card's.
    insere("EXTRA", {"PK_EXTRA=1", "EXTRA=60", "FONRO=NULL"});
    // The extra card is empty here and its revenue card has 7. The next pair is the other way
    // round, with the extra card holding 8 and the card empty.
    insere("RECDIS", {"FICHA=9010", "EXTRA='S'", "FICHA_EXTRA=60", "FONRO=7"});
    insere("EXTRA", {"PK_EXTRA=2", "EXTRA=61", "FONRO=8"});
    insere("RECDIS", {"FICHA=9011", "EXTRA='S'", "FICHA_EXTRA=61", "FONRO=NULL"});
    insere("EXTRA", {"PK_EXTRA=3", "EXTRA=62", "FONRO=9"});
    // The expense card 9012 is empty and takes 9 from its extra card 62.
    insere("DESDIS", {"FICHA=9012", "EXTRA='S'", "FICHA_EXTRA=62", "FONRO=NULL"});

    // Neither RO nor enabled: nothing changes.
    EXPECT_EQ(r.cria()->VERIFICACOES_DESCON_DETALHE().filter(QStringLiteral("detalhada")), QStringList());
    // Without the setting the empty extra card stays empty.
    EXPECT_TRUE(extra(60, "FONRO").isNull());

    // The value has blanks around the S and still enables the reconciliation. The three checks
    // below cover the three directions in which a value is copied.
    r.inst.exec(QStringLiteral("INSERT INTO CONFIG_RERI (PK_CONFIG_RERI, MODULO, PARAMETRO, VALOR) "
                               "VALUES (1, 'RAVEZO', 'HABIL_FONRO', ' S ');"));
    const QStringList lista = r.cria()->VERIFICACOES_DESCON_DETALHE();
    EXPECT_EQ(extra(60, "FONRO").toLongLong(), 7);
    EXPECT_EQ(r.inst.scalar(QStringLiteral("SELECT FONRO FROM RECDIS WHERE FICHA = 9011")).toLongLong(), 8);
    EXPECT_EQ(r.inst.scalar(QStringLiteral("SELECT FONRO FROM DESDIS WHERE FICHA = 9012")).toLongLong(), 9);
    // Only RO lists empty detailed sources.
    EXPECT_EQ(lista.filter(QStringLiteral("detalhada")), QStringList());
}

TEST_F(DivergenciasTest, CardsThatDifferFromTheirExtraCard)
{
    // The code tables know application groups 110 and 120, and application codes only under 110
    // and 130. Each source table holds just the default value.
    r.inst.exec(QStringLiteral(
        "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO) VALUES (1, '110');"
        "INSERT INTO VINGRUPO (PK_VINGRUPO, VINGRUPO) VALUES (2, '120');"
        "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO) VALUES (1, '110', '000');"
        "INSERT INTO VINCODIGO (PK_VINCODIGO, VINGRUPO, VINCODIGO) VALUES (2, '130', '000');"
        "INSERT INTO FONINDUSO (PK_FONINDUSO, FONINDUSO) VALUES (1, 1);"
        "INSERT INTO FONGRUPO (PK_FONGRUPO, FONGRUPO, FONGRUPODESC) VALUES (1, '01', 'Grupo');"
        "INSERT INTO FONCODIGO (PK_FONCODIGO, FONCODIGO, FONCODIGODESC) VALUES (1, '0001', 'Código');"
        "INSERT INTO FONRO (PK_FONRO, FONRO) VALUES (1, 5);"
        "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN) VALUES (1, '1.500');"));
    // The revenue card keeps the default group 110 against its extra card's 120. It is listed
    // without any advice line.
    insere("EXTRA", {"PK_EXTRA=1", "EXTRA=70", "VINGRUPO='120'"});
    insere("RECDIS", {"FICHA=9020", "EXTRA='S'", "FICHA_EXTRA=70"});
    // This extra card differs from card 9030 in the application group and also lacks FONTE_STN.
    // Both problems produce an advice line under the card entry.
    insere("EXTRA", {"PK_EXTRA=2", "EXTRA=71", "VINGRUPO='120'", "FONTE_STN=NULL"});
    insere("DESDIS", {"FICHA=9030", "EXTRA='S'", "FICHA_EXTRA=71"});
    // Differs only in an application group the code table does not know: no advice.
    insere("EXTRA", {"PK_EXTRA=3", "EXTRA=72"});
    insere("DESDIS", {"FICHA=9040", "EXTRA='S'", "FICHA_EXTRA=72", "VINGRUPO='130'"});

    // The statement sets no order: the expense entries are compared in card order.
    QStringList lista = r.cria()->VERIFICACOES_DESCON_DETALHE();
    // Sorting from the fourth entry leaves the revenue header, the revenue entry and the expense
    // header in place and orders only the expense entries. Card 9030 then sorts before 9040. The
    // size guard keeps begin()+3 inside a shorter list, which then fails the comparison.
    if (lista.size() > 3)
        std::sort(lista.begin() + 3, lista.end());
    EXPECT_EQ(lista,
              QStringList({
                  "Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes fichas de receita !!!",
                  "Ficha Rec. n.º 9020 --- Ficha Extra: 70 --- Entidade: 1  " + CRLF,
                  "Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes fichas de despesa !!!",
                  "Ficha Desp. n.º 9030 --- Ficha Extra: 71 --- Entidade: 1  " + CRLF
                      + "Solução Ficha Desp. n° 9030 - Verrifique, os dados do VINGRUPO da Ficha e da Ficha Extra, os "
                        "mesmo estão em desacordo. VINGRUPO Ficha: 110, Ficha Extra: 120"
                      + CRLF
                      + "Informe o FONTE_STN nos dados da Ficha Extra, em: menu Despesa -> 5 - Fichas de Despesa -> 3 "
                        "- Ficha Extra - Manutenção"
                      + CRLF,
                  "Ficha Desp. n.º 9040 --- Ficha Extra: 72 --- Entidade: 1  " + CRLF,
              }));

    // Advice on a card field that is empty, and on a code the table lacks.
    r.inst.exec(QStringLiteral("UPDATE DESDIS SET VINGRUPO = '110', FONINDUSO = NULL, FONCODIGO = '0009' "
                               "WHERE FICHA = 9030;"
                               "UPDATE EXTRA SET VINGRUPO = '110', FONTE_STN = '1.500', FONCODIGO = '0009' "
                               "WHERE EXTRA = 71;"
                               "DELETE FROM DESDIS WHERE FICHA = 9040;"
                               "DELETE FROM RECDIS;"));
    // After the update, card 9030 has no FONINDUSO and both it and extra card 71 carry FONCODIGO
    // 0009, which the code table lacks. The card is listed once as empty and once as divergent.
    // The advice names the missing FONINDUSO and then the unknown code. Deleting RECDIS removes
    // the revenue section.
    EXPECT_EQ(r.cria()->VERIFICACOES_DESCON_DETALHE(),
              QStringList({
                  "As seguintes fichas de despesa estão com a fonte iduso vazio !!!",
                  "Ficha n.º 9030 --- Entidade: 1",
                  "Existe(m) divergência(s) entre vínculo ou fonte de recurso para as seguintes fichas de despesa !!!",
                  "Ficha Desp. n.º 9030 --- Ficha Extra: 71 --- Entidade: 1  " + CRLF
                      + "Solução Ficha Desp. n° 9030 - Informe o FONINDUSO nos dados da Ficha, em: menu Despesa -> 5 "
                        "- Fichas de Despesa -> 1 - Manutenção de Ficha "
                      + CRLF
                      + "O FONCODIGO informado nas Ficha não existe em: menu Cadastros Auxiliares -> 6 - Vínculos "
                        "(Código de Aplicação)"
                      + CRLF,
              }));
}

TEST_F(DivergenciasTest, FederalSourceFrom2019)
{
    // Both extra cards lack FONTE_STN, but only 80 is listed. The BALCO value decides which extra
    // cards take part in this check.
    insere("EXTRA", {"PK_EXTRA=1", "EXTRA=80", "BALCO='218810101'", "FONTE_STN=NULL"});
    insere("EXTRA", {"PK_EXTRA=2", "EXTRA=81", "BALCO='321110101'", "FONTE_STN=NULL"});
    // A single blank counts as an empty federal source on a revenue card.
    insere("RECDIS", {"FICHA=9050", "EXTRA='S'", "FICHA_EXTRA=81", "FONTE_STN=' '"});
    // Card 9060 keeps the default FONTE_STN, so it is not listed even though its extra card 80 is
    // empty.
    insere("DESDIS", {"FICHA=9060", "EXTRA='S'", "FICHA_EXTRA=80", "BALCO='218810101'"});
    insere("DESDIS", {"FICHA=9061", "EXTRA='S'", "BALCO='218810101'", "FONTE_STN=NULL"});
    // Cards 9061 and 9062 differ only in BALCO, and only 9061 is listed.
    insere("DESDIS", {"FICHA=9062", "EXTRA='S'", "BALCO='321110101'", "FONTE_STN=NULL"});
    // Only detail 1 of account 10 lacks FONTE_STN. The account is listed once, after the advice
    // line.
    r.inst.exec(QStringLiteral("INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA) VALUES (1, 10, 1);"
                               "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN) "
                               "VALUES (1, 1, 10, 1, NULL);"
                               "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN) "
                               "VALUES (2, 1, 10, 2, '1.500');"));
    // 2018 has no federal source check.
    EXPECT_EQ(r.cria()->VERIFICACOES_DESCON_DETALHE(), QStringList());
    // The sections come in this order: extra cards, revenue cards, expense cards, bank details.
    // Each header ends with a blank.
    EXPECT_EQ(r.cria(QStringLiteral("2019"), QStringLiteral("ES"))->VERIFICACOES_DESCON_DETALHE(),
              QStringList({
                  "As seguintes Fichas Extras estão com a Fonte STN vazia!!! ",
                  "Extra n.º 80 --- Entidade: 1",
                  "As seguintes Fichas Extras de Receitas estão com a Fonte STN vazia!!! ",
                  "Ficha n.º 9050 --- Entidade: 1",
                  "As seguintes Fichas Extras de Despesas estão com a Fonte STN vazia!!! ",
                  "Ficha n.º 9061 --- Entidade: 1",
                  "Detalhamentos de Contas Bancárias estão com a Fonte STN vazia!!! ",
                  "Solução: Informe a Fonte STN para o Detalhamento da Conta através do cadastro de Conta Bancária.",
                  "Conta n.º 10 --- Entidade: 1",
              }));
}

TEST_F(DivergenciasTest, SurplusIdentifierOfBankDetailsFrom2023)
{
    // The chart rows give BALCO 111 the identifier P and 112 the identifier F. Detail 1 (ISF F,
    // account P) and detail 2 (ISF P, account F) are listed, and detail 3 (F and F) is not. Detail
    // 4 has P on both sides yet is not listed. It differs from detail 1 in BALCO_RERI, so that
    // column limits which details are checked.
    r.inst.exec(QStringLiteral(
        "INSERT INTO CONPLA_TCE (PK_CONPLA_TCE, BALCO, TIPO, IDENTIFICADOR_SUP_FINAN) VALUES (1, '111', 'A', 'P');"
        "INSERT INTO CONPLA_TCE (PK_CONPLA_TCE, BALCO, TIPO, IDENTIFICADOR_SUP_FINAN) VALUES (2, '112', 'A', 'F');"
        "INSERT INTO DESCON (PK_DESCON, CONTA, EMPRESA) VALUES (1, 10, 1);"
        "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, CONTADNUM, FONTE_STN, BALCO_TCE, "
        "BALCO_RERI, ISF) VALUES (1, 1, 10, 1, '0001', '1.500', '111', '311410101', 'F');"
        "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, CONTADNUM, FONTE_STN, BALCO_TCE, "
        "BALCO_RERI, ISF) VALUES (2, 1, 10, 2, '0002', '1.500', '112', '311410102', 'P');"
        "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, CONTADNUM, FONTE_STN, BALCO_TCE, "
        "BALCO_RERI, ISF) VALUES (3, 1, 10, 3, '0003', '1.500', '112', '311410103', 'F');"
        "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, CONTADNUM, FONTE_STN, BALCO_TCE, "
        "BALCO_RERI, ISF) VALUES (4, 1, 10, 4, '0004', '1.500', '111', '111110101', 'P');"));
    const QStringList esperado = {
        "ERRO: Existe Detalhamento de Aplicação Financeira (Conta Bancária) ou sua Conta Contábil com \"Identificador "
        "Superávit Financeiro\" igual a \"P\" ",
        "A partir de 2023 não é mais permitido!",
        "Conta Bancária n.º 10 --- Detalhamento Número: 0001",
        "Conta Bancária n.º 10 --- Detalhamento Número: 0002",
    };
    // The two header lines keep their place, and only the detail entries are sorted by number.
    QStringList lista = r.cria(QStringLiteral("2023"), QStringLiteral("ES"))->VERIFICACOES_DESCON_DETALHE();
    std::sort(lista.begin() + 2, lista.end());
    EXPECT_EQ(lista, esperado);
    // 2022, MG in 2023 and MT in 2024 produce nothing for the same data, while ES from 2023 does.
    EXPECT_EQ(r.cria(QStringLiteral("2022"), QStringLiteral("ES"))->VERIFICACOES_DESCON_DETALHE(), QStringList());
    EXPECT_EQ(r.cria(QStringLiteral("2023"), QStringLiteral("MG"))->VERIFICACOES_DESCON_DETALHE(), QStringList());
    EXPECT_EQ(r.cria(QStringLiteral("2024"), QStringLiteral("MT"))->VERIFICACOES_DESCON_DETALHE(), QStringList());
}
