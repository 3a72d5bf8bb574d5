// The consistency listing of the accounting database, and the correction
// of carried-over extra-budget commitments through the previous
// exercise's database.

#include "Registro.h"

#include "fontes/BancoAnterior.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Default-constructed, so it compares equal to the blank lines that the listing places around some
// of its blocks.
const QString vazio;

// Each test builds its own fixture from the arguments 2024 and ES, so dates in 2024 fall inside
// the exercise. The helpers insert budget cards and commitments with plain SQL, and cria then
// builds the checker that is being tested.
class ConsistenciaTest : public ::testing::Test
{
protected:
    ConsistenciaTest()
        : r(2024, QStringLiteral("ES"))
    {
    }

    // An empty empresa applies no entity filter; the test with "2" shows that a code restricts the
    // payable checks to that entity. The last argument is -1 here, while
    // WithAnEntityNumberOnlyThatEntitysRowsAreListed passes 5 to list only rows whose DB column is
    // 5.
    std::unique_ptr<TVerificacoesCadastro> cria(const QString &empresa = QString())
    {
        return std::make_unique<TVerificacoesCadastro>(&r.dono, empresa, r.inst.databasePath(),
                                                       r.inst.referencePath(), false, -1);
    }

    // A budget card with a comfortable appropriation.
    void fichaOrcamentaria(int ficha, int empresa = 1)
    {
        // EXTRA 'N' makes this a budget card rather than an extra one. DOTAC 100000 is well above
        // any commitment used below, so these cards never show a negative balance.
        r.inst.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, DOTAC) VALUES (%1, %2, 'N', 100000);")
                        .arg(ficha)
                        .arg(empresa));
    }

    // nempg is the number the messages print (12 becomes "Empenho Numero 12-OR"). The value is
    // spliced in as SQL text, so "1234.5" reaches the column unchanged. The two-argument arg fills
    // %4 with the date and %5 with the value.
    void empenho(int pkemp, int nempg, int ficha, const QString &data, const QString &valor)
    {
        r.inst.exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM) VALUES (%1, %2, %3, '%4', %5);")
                        .arg(pkemp)
                        .arg(nempg)
                        .arg(ficha)
                        .arg(data, valor));
    }

    // A NULL column turns into an empty QString, which is why the tests compare the cleared flag
    // with QString().
    QString corrExtra() { return r.inst.scalar(QStringLiteral("SELECT CORR_EXTRA FROM CADCLI")).toString(); }

    testes::Registro r;
};

// The three trailing blank lines that several of the listings below end with. The card, order,
// category and RR listings do not end with them.
const QStringList separador = {vazio, vazio, vazio};

}  // namespace

// A commitment dated inside 2024, on a card with ample appropriation, produces no finding at all.
TEST_F(ConsistenciaTest, ACleanDatabaseGivesAnEmptyList)
{
    fichaOrcamentaria(1);
    empenho(1, 10, 1, QStringLiteral("2024-03-01"), QStringLiteral("100"));
    EXPECT_EQ(cria()->VERIFICACOES_COM_ERRO(), QStringList());
    // Without last year's database the correction pass is skipped silently.
    EXPECT_EQ(corrExtra(), QString());
}

// Dates 2023-12-31 and 2025-01-01 fall outside 2024, while 2024-06-30 is inside. Values are
// printed Brazilian style: 1234.5 becomes "1.234,50" and 0.5 becomes "0,50".
TEST_F(ConsistenciaTest, CommitmentsOutsideTheExercise)
{
    fichaOrcamentaria(1);
    empenho(1, 12, 1, QStringLiteral("2023-12-31"), QStringLiteral("1234.5"));
    empenho(2, 13, 1, QStringLiteral("2024-06-30"), QStringLiteral("10"));
    empenho(3, 14, 1, QStringLiteral("2025-01-01"), QStringLiteral("0.5"));
    // The statement sets no order: the two findings are compared sorted.
    QStringList lista = cria()->VERIFICACOES_COM_ERRO();
    // Indexes 0 to 2 hold the blank, heading and solution lines, so only the two commitment lines
    // at 3 and 4 are sorted. The size guard keeps a short listing from being sorted out of range,
    // and EXPECT_EQ then reports the mismatch.
    if (lista.size() > 5)
        std::sort(lista.begin() + 3, lista.begin() + 5);
    // The block is a blank line, heading, solution, one line per commitment and a closing blank,
    // followed by the common separator.
    EXPECT_EQ(lista,
              QStringList({vazio, "ERRO:EXISTEM EMPENHOS COM DATA FORA DO EXERCÍCIO!",
                           "SOLUÇÃO: Altere a data dos empenhos abaixo para o data correta ou zere o valor do empenho!",
                           "Empenho Numero 12-OR no valor de 1.234,50 !", "Empenho Numero 14-OR no valor de 0,50 !",
                           vazio})
                  + separador);
}

// Entry 7 on 2025-01-02 is outside the exercise. Entry 8 on 2024-01-01 shows that the first day
// counts as inside. Revenue findings come as one self-contained line with the date as dd/MM/yyyy,
// with no heading or blank lines around it.
TEST_F(ConsistenciaTest, RevenueOutsideTheExerciseHasNoHeading)
{
    r.inst.exec(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1.1', 'Impostos');"
                               "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA) VALUES (1, '1.1', 1);"
                               "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (7, 1, '2025-01-02', 10);"
                               "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (8, 1, '2024-01-01', 10);"));
    EXPECT_EQ(cria()->VERIFICACOES_COM_ERRO(),
              QStringList({"Receita Numero 7 no dia 02/01/2025! Não podem haver receitas efetuadas fora do exercício! "
                           "Altere a data ou zere a receita!"})
                  + separador);
}

// Entries 8 and 9 also fall outside the exercise, but their rows carry DB 0, so a checker built
// for DB 5 must list only entry 7.
TEST_F(ConsistenciaTest, WithAnEntityNumberOnlyThatEntitysRowsAreListed)
{
    r.inst.exec(QStringLiteral(
        "INSERT INTO CADCLI (MEXER, EST, CGC, DB) VALUES (2024, 'ES', '22.333.444/0001-55', 5);"
        "INSERT INTO RECTAB (CODRE, NOMRE, DB) VALUES ('1.1', 'Impostos', 5);"
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, DB) VALUES (1, '1.1', 1, 5);"
        "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, DB) VALUES (2, '1.1', 1, 0);"
        "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, DB) VALUES (7, 1, '2025-01-02', 10, 5);"
        "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, DB) VALUES (8, 2, '2023-12-31', 10, 0);"
        "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, DB) VALUES (9, 2, '2025-01-02', 10, 0);"));
    // Same arguments as cria except the last one, 5, which selects the DB value the rows must
    // carry.
    auto v = std::make_unique<TVerificacoesCadastro>(&r.dono, QString(), r.inst.databasePath(),
                                                     r.inst.referencePath(), false, 5);
    EXPECT_EQ(v->VERIFICACOES_COM_ERRO(),
              QStringList({"Receita Numero 7 no dia 02/01/2025! Não podem haver receitas efetuadas fora do exercício! "
                           "Altere a data ou zere a receita!"})
                  + separador);
}

// Card 2 has no appropriation, so commitment 14 of 1500.25 leaves a balance of -1500.25.
// Commitment 12 is 100 committed and 150 liquidated: 150 processed and 100-150 = -50 unprocessed.
// Commitment 13 is 300 committed, 100 liquidated and 120 paid: payable 300-120 = 180, processed
// 100-120 = -20, unprocessed 300-100 = 200. Commitment 14 is fully liquidated and paid, so no
// payable line names it.
TEST_F(ConsistenciaTest, NegativeBalancesAndPayables)
{
    fichaOrcamentaria(1);
    r.inst.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, DOTAC) VALUES (2, 1, 'N', 0);"));
    // 12: liquidated above committed; 13: paid above liquidated.
    empenho(1, 12, 1, QStringLiteral("2024-02-01"), QStringLiteral("100"));
    empenho(2, 13, 1, QStringLiteral("2024-02-01"), QStringLiteral("300"));
    empenho(3, 14, 2, QStringLiteral("2024-02-01"), QStringLiteral("1500.25"));
    // PKEMP in both tables refers to the DESPES key, not to the printed commitment number.
    r.inst.exec(QStringLiteral("INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (1, 1, '2024-02-02', 150);"
                               "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (2, 2, '2024-02-02', 100);"
                               "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (3, 3, '2024-02-02', 1500.25);"
                               "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) "
                               "VALUES (1, 2, '2024-02-03', 120);"
                               "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) "
                               "VALUES (2, 3, '2024-02-03', 1500.25);"));
    // The banner is printed before and after the urgent text.
    const QString urgente = QStringLiteral("  ********************    URGENTE ***************************");
    // The blocks come in a fixed order: negative balances, payable mismatches, negative processed
    // payables, then liquidated above committed. The last block pads the number to six digits with
    // "/OR" and separates its fields with carriage returns.
    EXPECT_EQ(
        cria()->VERIFICACOES_COM_ERRO(),
        QStringList({
            urgente,
            "  As seguintes fichas de despesa estão com SALDOS DE DOTAÇÃO NEGATIVOS!!!",
            "  Providencie a correção da dotação através de decretos de suplementação ou com anulação de empenhos!!!",
            "  Esse erro só ocorre em casos que o banco de dados esta com problemas estruturais e com triggers de "
            "verificação de saldos desligadas ou com mal funcionamento!!!",
            "  O banco deve ser enviado ao suporte técnico ou Representação para correção e inspeção para verificar "
            "possível correção do problema!!!",
            "  Após corrigir os saldos o script 8943 deve ser executado novamente até que o banco possa ser enviado "
            "para correção !!!",
            urgente,
            "Ficha n.º 2 --- Entidade: 1 --SALDO DE DOTAÇÃO -1.500,25",
            "Inconsistência encontrada com o valor a pagar dos seguintes empenhos! Tire a situação do empenho e "
            "verifique a possível solução!",
            "EMPENHO:12 A PAGAR:100,00 A PAGAR PROCESSADO:150,00 A PAGAR NÃO PROCESSADO: -50,00",
            "EMPENHO:13 A PAGAR:180,00 A PAGAR PROCESSADO:-20,00 A PAGAR NÃO PROCESSADO: 200,00",
            "Inconsistência encontrada com o valor a pagar processado dos seguintes empenhos! Tire a situação do "
            "empenho e verifique a possível solução!",
            "ENTIDADE:1->   EMPENHO:13     VALOR A PAGAR PROCESSADO ESTÁ NEGATIVO:-20,00",
            "Inconsistência encontrada com o valor Liquidado maior que o empenhado dos seguintes empenhos! Tire a "
            "situação do empenho e verifique a possível solução!",
            "ENTIDADE:1->   EMPENHO:000012/OR\r     EMPENHADO:100,00\r     LIQUIDADO:150,00\r\r",
        }) + separador);
}

// Each entity gets its own card and a commitment liquidated at 150 over 100 committed. Only entity
// 2's commitment may appear when the code "2" is given.
TEST_F(ConsistenciaTest, TheEntityCodeFiltersThePayablesAndMustBeANumber)
{
    fichaOrcamentaria(1, 1);
    fichaOrcamentaria(2, 2);
    empenho(1, 12, 1, QStringLiteral("2024-02-01"), QStringLiteral("100"));
    empenho(2, 22, 2, QStringLiteral("2024-02-01"), QStringLiteral("100"));
    r.inst.exec(QStringLiteral("INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (1, 1, '2024-02-02', 150);"
                               "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (2, 2, '2024-02-02', 150);"));
    const QStringList lista = cria(QStringLiteral("2"))->VERIFICACOES_COM_ERRO();
    EXPECT_TRUE(lista.contains(QStringLiteral("EMPENHO:22 A PAGAR:100,00 A PAGAR PROCESSADO:150,00 A PAGAR NÃO "
                                              "PROCESSADO: -50,00")));
    EXPECT_FALSE(lista.contains(QStringLiteral("EMPENHO:12 A PAGAR:100,00 A PAGAR PROCESSADO:150,00 A PAGAR NÃO "
                                               "PROCESSADO: -50,00")));
    EXPECT_TRUE(lista.contains(QStringLiteral("ENTIDADE:2->   EMPENHO:000022/OR\r     EMPENHADO:100,00\r     "
                                              "LIQUIDADO:150,00\r\r")));
    // No finding of entity 1 shows up in any block, not only in the payable block.
    EXPECT_EQ(lista.filter(QStringLiteral("ENTIDADE:1")), QStringList());

    // The entity code must convert to a number. Text shaped like a SQL condition makes
    // VERIFICACOES_COM_ERRO raise EConvertError instead of listing anything.
    EXPECT_THROW(cria(QStringLiteral("1 OR 1=1"))->VERIFICACOES_COM_ERRO(), EConvertError);
}

TEST_F(ConsistenciaTest, CardsOrdersAndVariationControl)
{
    // PCASP 'S' turns on the comparison of revenue variation control between RECDIS and RECORC.
    r.inst.exec(QStringLiteral("UPDATE CADCLI SET PCASP = 'S';"));
    fichaOrcamentaria(1);
    // An extra-budget type on a budget card.
    r.inst.exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, TPEM, FICHA, DATAE, VADEM) "
                               "VALUES (1, 31, 'EX', 1, '2024-05-05', 10);"
                               // A paid order without commitments, and one with.
                               "INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP) VALUES (1, 501, 1, 'S');"
                               "INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP) VALUES (2, 502, 1, 'S');"
                               "INSERT INTO SUBORD (PK_SUBORD, ORDPG, PKEMP) VALUES (1, 2, 1);"
                               "INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, EMPRESA, COMP) VALUES (3, 503, 1, 'N');"
                               // Revenue cards whose variation control differs from the budget's.
                               "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1.1', 'Impostos');"
                               "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, CONTR_VARIACAO) VALUES (4, '1.1', 1, 'S');"
                               "INSERT INTO RECORC (FICHA, CODRE, EMPRESA) VALUES (4, '1.1', 1);"
                               "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA) VALUES (5, '1.1', 1);"
                               "INSERT INTO RECORC (FICHA, CODRE, EMPRESA, CONTR_VARIACAO) VALUES (5, '1.1', 1, '0');"));
    // Order 501 is paid with no SUBORD row and is listed by its ORDPGSEQ. Order 502 has a SUBORD
    // row and 503 is unpaid, so neither is listed. Card 4 has 'S' against NULL and is listed as
    // card-code. Card 5 has NULL against '0' and is not listed, so these two count as equal.
    const QStringList esperado = {
        "Os seguintes empenhos estão classificadas com fichas Orçamentárias e com o Tipo do Empenho "
        "Extra-Orçamentário!!! ",
        "Entre na tela de empenho e efetue a alteração ou reincorpore!!! ",
        "Empenho n.º 31 - Entidade: 1",
        "As seguintes Ordens de Pagamento estão pagas e não constam os empenhos!!! ",
        "Entre na Ordem de Pagamento (tecla F10) e efetue a correção!!! ",
        "Ordem de Pagamento n.º 501 - Entidade: 1",
        "As seguintes Fichas de Receita estão com o Controle de Variação divergente do Orçamento com o Ravezo!!! ",
        "Ficha n.º 4-1.1 --- Entidade: 1",
    };
    // This listing has no blank lines and no trailing separator.
    EXPECT_EQ(cria()->VERIFICACOES_COM_ERRO(), esperado);

    // Without the standard chart the variation control is not compared.
    r.inst.exec(QStringLiteral("UPDATE CADCLI SET PCASP = 'N';"));
    // Only the extra-type and paid-order blocks, the first six lines, remain.
    EXPECT_EQ(cria()->VERIFICACOES_COM_ERRO(), esperado.mid(0, 6));
}

// Category .01 is marked EXCLUIDO and .02 is not, so only commitment 41 should be refused.
TEST_F(ConsistenciaTest, CategoriesAudespRefusedIn2020)
{
    r.inst.exec(QStringLiteral(
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, EXCLUIDO) "
        "VALUES ('3.3.90.30.01', 'Combustíveis', '3', '3', '90', '30', '01', 'S');"
        "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
        "VALUES ('3.3.90.30.02', 'Gêneros', '3', '3', '90', '30', '02');"
        "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, DOTAC) VALUES (1, 1, 'N', 1000);"
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
        "DESDOBRO) VALUES (1, 41, 1, '2020-05-05', 10, '3.3.90.30.01', '3', '3', '90', '30', '01');"
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
        "DESDOBRO) VALUES (2, 42, 1, '2020-05-05', 10, '3.3.90.30.02', '3', '3', '90', '30', '02');"));
    const QStringList esperado = {"Os Empenhos abaixo estão com Categoria Econômica inválida para o AUDESP!!! ",
                                  "Empenho n.º 41- Ficha: 1 --- Categoria: 3.3.90.30.01"};
    // The arguments choose the exercise year and the state, so one database is checked under
    // several year and state combinations.
    EXPECT_EQ(r.cria(QStringLiteral("2020"), QStringLiteral("SP"))->VERIFICACOES_COM_ERRO(), esperado);
    // Another year or state: not checked (the dates then fall outside 2021).
    const QStringList em2021 = r.cria(QStringLiteral("2021"), QStringLiteral("SP"))->VERIFICACOES_COM_ERRO();
    // Only the category line is checked, because other findings such as dates outside the exercise
    // may appear for 2021.
    EXPECT_FALSE(em2021.contains(esperado[1]));
    EXPECT_FALSE(r.cria(QStringLiteral("2020"), QStringLiteral("RJ"))->VERIFICACOES_COM_ERRO().contains(esperado[1]));
}

// Card 3 differs only in VINCODIGO. Card 4 differs in FONCODIGO, FONGRUPO, FONRO and VINGRUPO,
// which are reported in that order. Revenue card 5 differs in FONINDUSO, 1 against 2. Card 6 has 1
// against NULL and is not reported.
TEST_F(ConsistenciaTest, RrSourceFieldsDifferingFromTheBudget)
{
    r.inst.exec(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1.1', 'Impostos');"
        "INSERT INTO RECDIS (FICHA, CODRE, FONINDUSO, VINGRUPO) VALUES (5, '1.1', 1, '110');"
        "INSERT INTO RECORC (FICHA, CODRE, FONINDUSO, VINGRUPO) VALUES (5, '1.1', 2, '110');"
        "INSERT INTO RECDIS (FICHA, CODRE, FONINDUSO) VALUES (6, '1.1', 1);"
        "INSERT INTO RECORC (FICHA, CODRE) VALUES (6, '1.1');"
        "INSERT INTO DESDIS (FICHA, EXTRA, VINGRUPO, VINCODIGO, FONGRUPO) VALUES (3, 'N', '110', '001', '01');"
        "INSERT INTO DESORC (FICHA, VINGRUPO, VINCODIGO, FONGRUPO) VALUES (3, '110', '002', '01');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FONCODIGO, FONGRUPO, FONRO, VINGRUPO) VALUES (4, 'N', '0001', '01', 5, "
        "'110');"
        "INSERT INTO DESORC (FICHA, FONCODIGO, FONGRUPO, FONRO, VINGRUPO) VALUES (4, '0002', '02', 6, '120');"));
    // A blank line separates the expense block from the revenue block, and the listing has no
    // trailing separator.
    EXPECT_EQ(r.cria(QStringLiteral("2018"), QStringLiteral("RR"))->VERIFICACOES_COM_ERRO(),
              QStringList({
                  "As seguintes Fichas da Despesa estão com informações divergentes no módulo ravezo e no módulo "
                  "orçamento:",
                  "Ficha 3: \"Código\" do Código de Aplicação.",
                  "Ficha 4: \"Código\" da Fonte de Recurso, \"Grupo\" da Fonte de Recurso, \"Detalhamento\" da Fonte "
                  "de Recurso (FONRO), \"Grupo\" do Código de Aplicação.",
                  vazio,
                  "As seguintes Fichas da Receita estão com informações divergentes no módulo ravezo e no módulo "
                  "orçamento:",
                  "Ficha 5: \"Identificador de Uso\" da Fonte de Recurso (IDUSO).",
              }));
    // RR in 2017 and RO in 2018 produce nothing from the same rows.
    EXPECT_EQ(r.cria(QStringLiteral("2017"), QStringLiteral("RR"))->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(r.cria(QStringLiteral("2018"), QStringLiteral("RO"))->VERIFICACOES_COM_ERRO(), QStringList());
}

// ---- Correction of carried-over extra-budget commitments

namespace {

// exercicios writes both exercises, so the correction pass can follow a commitment back to last
// year's extra record.
class CorrecaoExtrasTest : public ConsistenciaTest
{
protected:
    // Last year: commitment 7 on extra card 8001 (extra record 40), still
    // unpaid. This year: its carried-over commitment 100 sits on card 9005,
    // while card 9001 is the one whose extra record came from 40.
    void exercicios()
    {
        // The 2023 database has to exist before exec(2023, ...) writes rows into it.
        r.inst.addPreviousYearDatabase();
        r.inst.exec(2023, QStringLiteral(
                              "INSERT INTO EXTRA (PK_EXTRA, EXTRA, EMPRESA) VALUES (1, 40, 1);"
                              "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, BALCO) "
                              "VALUES (8001, 1, 'S', 40, '218810101');"
                              "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM) VALUES (7, 70, 8001, '2023-03-03', "
                              "100);"));
        // EXTRA_ANT 40 links record 50, and through it card 9001, to last year's record 40. PKEMPE
        // 7 links commitment 100 to last year's commitment 7, which lies on card 8001 with
        // FICHA_EXTRA 40. The pass should therefore move commitment 100 from 9005 to 9001.
        r.inst.exec(QStringLiteral(
            "INSERT INTO EXTRA (PK_EXTRA, EXTRA, EMPRESA, EXTRA_ANT) VALUES (1, 50, 1, 40);"
            "INSERT INTO EXTRA (PK_EXTRA, EXTRA, EMPRESA) VALUES (2, 51, 1);"
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, BALCO) VALUES (9001, 1, 'S', 50, '218810101');"
            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, FICHA_EXTRA, BALCO) VALUES (9005, 1, 'S', 51, '218810101');"
            "INSERT INTO DESPES (PKEMP, PKEMPE, NEMPG, FICHA, DATAE, VADEM) VALUES (100, 7, 1, 9005, '2024-01-02', "
            "100);"));
    }

    // Reads the card of this year's carried-over commitment, the row the pass may move.
    int fichaDoEmpenho() { return r.inst.scalar(QStringLiteral("SELECT FICHA FROM DESPES WHERE PKEMP = 100")).toInt(); }
};

}  // namespace

// The first listing moves the commitment, stores 'C' in CORR_EXTRA and reports nothing.
TEST_F(CorrecaoExtrasTest, MovesTheCommitmentToItsCardOnce)
{
    exercicios();
    auto v = cria();
    EXPECT_EQ(v->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(fichaDoEmpenho(), 9001);
    EXPECT_EQ(corrExtra(), QStringLiteral("C"));

    // The same object reads the flag again: the pass is not repeated.
    r.inst.exec(QStringLiteral("UPDATE DESPES SET FICHA = 9005 WHERE PKEMP = 100;"));
    // After the row is put back, the same object neither moves it again nor changes the flag, and
    // its own corrExtra also reads 'C'.
    EXPECT_EQ(v->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(fichaDoEmpenho(), 9005);
    EXPECT_EQ(corrExtra(), QStringLiteral("C"));
    EXPECT_EQ(v->corrExtra(), QStringLiteral("C"));
}

// 'V' leaves the commitment where it is. A lowercase 'c' still runs the pass, which then stores
// the uppercase 'C'.
TEST_F(CorrecaoExtrasTest, FlagsThatRunOrSkipThePass)
{
    exercicios();
    r.inst.exec(QStringLiteral("UPDATE CADCLI SET CORR_EXTRA = 'V';"));
    EXPECT_EQ(cria()->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(fichaDoEmpenho(), 9005);

    r.inst.exec(QStringLiteral("UPDATE CADCLI SET CORR_EXTRA = 'c';"));
    EXPECT_EQ(cria()->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(fichaDoEmpenho(), 9001);
    EXPECT_EQ(corrExtra(), QStringLiteral("C"));

    // Nothing left to correct: the flag is cleared so that a later pass runs.
    r.inst.exec(QStringLiteral("UPDATE CADCLI SET CORR_EXTRA = NULL;"));
    // With the commitment already on 9001 the pass finds nothing to move and leaves CORR_EXTRA
    // NULL.
    EXPECT_EQ(cria()->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(corrExtra(), QString());

    // Before 2012 there is no pass.
    r.inst.exec(QStringLiteral("UPDATE DESPES SET FICHA = 9005 WHERE PKEMP = 100;"));
    // MEXER 2011 is before 2012, so the commitment, put back on 9005, stays there.
    r.inst.exec(QStringLiteral("UPDATE CADCLI SET MEXER = 2011;"));
    cria()->VERIFICACOES_COM_ERRO();
    EXPECT_EQ(fichaDoEmpenho(), 9005);
}

// The trigger rejects any change of FICHA, so the move fails. The listing then holds the heading
// plus a line with the database's message. The card stays 9005, the flag stays NULL and no
// transaction is left open. Because no flag was stored, the same object runs the pass again on its
// next call.
TEST_F(CorrecaoExtrasTest, AFailedApplyUndoesThePassAndIsListed)
{
    exercicios();
    // SET TERM switches the terminator to ^ so the semicolons in the trigger body stay inside one
    // statement, then switches it back.
    r.inst.exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'ficha bloqueada para teste';"
                               "SET TERM ^ ;"
                               "CREATE TRIGGER DESPES_TESTE FOR DESPES ACTIVE BEFORE UPDATE POSITION 5 AS "
                               "BEGIN IF (NEW.FICHA <> OLD.FICHA) THEN EXCEPTION E_TESTE; END^"
                               "SET TERM ; ^"));
    auto v = cria();
    const QStringList lista = v->VERIFICACOES_COM_ERRO();
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0], QStringLiteral("*** ERRO ao efetuar a conferência dos empenhos extras ***"));
    EXPECT_TRUE(lista[1].contains(QStringLiteral("ficha bloqueada para teste"))) << lista[1].toStdString();
    EXPECT_EQ(fichaDoEmpenho(), 9005);
    EXPECT_EQ(corrExtra(), QString());
    // The failed pass must not leave the connection inside a transaction.
    EXPECT_FALSE(v->Conexao->InTransaction());

    // Once the cause is gone the next listing corrects.
    r.inst.exec(QStringLiteral("DROP TRIGGER DESPES_TESTE;"));
    EXPECT_EQ(v->VERIFICACOES_COM_ERRO(), QStringList());
    EXPECT_EQ(fichaDoEmpenho(), 9001);
    EXPECT_EQ(corrExtra(), QStringLiteral("C"));
}

// Without EXTRA in the 2023 database the pass fails while reading last year. Unlike a failed
// apply, only the heading line is listed, and nothing is changed or flagged.
TEST_F(CorrecaoExtrasTest, AFailingPassIsListedAndLeavesNoMark)
{
    exercicios();
    r.inst.exec(2023, QStringLiteral("DROP TABLE EXTRA;"));
    auto v = cria();
    EXPECT_EQ(v->VERIFICACOES_COM_ERRO(),
              QStringList{QStringLiteral("*** ERRO ao efetuar a conferência dos empenhos extras ***")});
    EXPECT_EQ(corrExtra(), QString());
    EXPECT_EQ(fichaDoEmpenho(), 9005);
    EXPECT_FALSE(v->Conexao->InTransaction());
}

// Only the file name and the folder holding it change year, as in ARQ2024 and the RERI2024 folder
// of the Windows case. A 2024 in a host, a server prefix or an outer folder stays.
TEST(CaminhoBancoAnterior, TheYearChangesInTheExerciseFolderAndFileOnly)
{
    struct Caso
    {
        const char *atual;
        const char *anterior;
    };
    const Caso casos[] = {
        {"/dados/RERI_8/ARQ2024/RERI2024.FDB", "/dados/RERI_8/ARQ2023/RERI2023.FDB"},
        {"/tmp/x2024/ARQ2024/RERI2024.FDB", "/tmp/x2024/ARQ2023/RERI2023.FDB"},
        {"srv2024:C:\\RERI\\ARQ2024\\RERI2024.FDB", "srv2024:C:\\RERI\\ARQ2023\\RERI2023.FDB"},
        {"10.0.20.24/2024:/base/ARQ2024/RERI2024.FDB", "10.0.20.24/2024:/base/ARQ2023/RERI2023.FDB"},
        {"inet://host2024:3050/srv/ARQ2024/RERI2024.FDB", "inet://host2024:3050/srv/ARQ2023/RERI2023.FDB"},
        {"C:\\RERI2024\\RERI2024.FDB", "C:\\RERI2023\\RERI2023.FDB"},
        {"RERI2024.FDB", "RERI2023.FDB"},
    };
    // The current path is streamed into each failure so the failing case can be identified.
    for (const Caso &c : casos)
        EXPECT_EQ(CaminhoBancoAnterior(QString::fromLatin1(c.atual), QStringLiteral("2024"), QStringLiteral("2023")),
                  QString::fromLatin1(c.anterior))
            << c.atual;
}
