// The health-expense files on real databases: one funding-source group
// across its sub-functions, the filters of both year bands, and the sixth
// bimester with unpaid commitments and the next exercise's appropriation.
#include "secoes_comum.h"

using namespace secoes;

namespace {

// Title prefix of the ordinary-resources group. A sub-function or section name and ".IMPT" are
// appended to it to form a file name. Unlike the three prefixes below, it ends in "Subfunção "
// with no dash after it.
const QString kOrdinarios =
    QStringLiteral("Previsão e Execução das Despesas Orçamentárias_Fonte - Recursos Ordinários_Subfunção ");
// Taxes group prefix. Its records carry the 4_ types, such as 4_12 for sub-function 301.
const QString kImpostos = QStringLiteral("Previsão e Execução das Despesas Orçamentárias_Fonte - Impostos_Subfunção - ");
// Prefix of the first federal SUS group, whose records carry the 86_ types. In the 2022 band of
// FaixaTest no ficha reaches it, so that case expects no such file.
const QString kSusI =
    QStringLiteral("Previsão e Execução das Despesas Orçamentárias_Total_I_Fonte - SUS Federal_Subfunção - ");
// Prefix of the second federal SUS group (87_ types). No ficha of DespesaTest's 2024 data falls in
// it, so only FaixaTest expects its files.
const QString kSusII =
    QStringLiteral("Previsão e Execução das Despesas Orçamentárias_Total_II_Fonte - SUS Federal_Subfunção - ");

// One expense record: amounts V0 to V5 and, in the sixth bimester, V6.
QByteArray LinhaDespesa(const char *tipo, const char *codigo, const char *linhaNumero, const QStringList &v,
                        const char *linha)
{
    // The label at index i follows amount Vi. So the seventh label, the next exercise's
    // appropriation, is written only when v holds seven amounts, as in the sixth bimester. v must
    // not hold more than seven.
    static const char *rotulos[] = {"<]:-[13](Dotação Inicial);",
                                    "<]:-[12](Dotação Atualizada);",
                                    "<]:-[9](Despesas Empenhadas);",
                                    "<]:-[10](Despesas Liquidadas);",
                                    "<]:-[11](Despesas Pagas);",
                                    "<]:-[14](Inscritas em restos a pagar não processados);",
                                    "<]:-[8](Despesas Orçadas);"};
    // The record starts with type, code and line number, e.g. "3_12;3.1.90.11.00.00;4;".
    QString s = QLatin1String(tipo) + QLatin1Char(';') + QLatin1String(codigo) + QLatin1Char(';')
        + QLatin1String(linhaNumero) + QLatin1Char(';');
    // Amounts arrive already formatted ("2000,00"), so the helper only concatenates. Each becomes
    // "V<i>:[>R$<amount>" followed by its label, which carries the closing semicolon.
    for (int i = 0; i < v.size(); ++i)
        s += QStringLiteral("V") + QString::number(i) + QStringLiteral(":[>R$") + v[i] + QString::fromUtf8(rotulos[i]);
    // Then come the line tag (e.g. "#4"), the group tag #C2 and CRLF. So records can be
    // concatenated and compared with a whole file's bytes.
    s += QLatin1String(linha) + QStringLiteral(";#C2;\r\n");
    return W(s);
}

// Categories: 319011 and 339030 are in the code list, 339039 is related to
// a code the list lacks, 449052 to none.
const char *kCategorias =
    "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('319011', 'VENCIMENTOS', '3190110000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', 'MATERIAL', '3390300000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339039', 'SERVICOS', '3390399999');"
    "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('449052', 'EQUIPAMENTOS');";

// Fixture for the expense files. The year given is the exercise SecoesTest builds: 2024 for the
// TEST_F cases, and the band's year for FaixaTest.
class DespesaTest : public SecoesTest
{
protected:
    explicit DespesaTest(int ano = 2024) : SecoesTest(ano) {}

    // Exercise 2024, health function unless said otherwise:
    //   ficha 1  sub 122  319011  1.500.0000 comp 0     appropriation 1000; commitment 90 on 01/03
    //   ficha 2  sub 301  319011  1.500.0000 comp 0     2000, +500 on 10/03; commitment 800 (10/01),
    //            liquidated 600 (15/02), paid 500 (20/02) and 100 (05/03)
    //   ficha 3  sub 301  339030  2.500.0000 comp 0     300; commitment 200 (01/02) liquidated at once
    //   ficha 4  sub 302  339030  1.500.0000 comp 0     400
    //   ficha 5  sub 841  319011  1.500.0000 comp 0     50
    //   ficha 6  sub 399  339030  1.500.0000 comp 0     60; commitment 30 (05/01)
    //   ficha 7  sub 301  339039 (not in the list)      70
    //   ficha 8  sub 303  449052 (no SIOPS code)        80
    //   ficha 9  education function, sub 301 319011     999
    //   ficha 10 sub 301  319011  1.500.0000 comp 1002  111 (taxes)
    //   ficha 11 sub 302  339030  1.600.0000            222 (SUS federal I)
    //   ficha 12 sub 301  339030  1.500.0000 comp 0     0; commitment 40 (10/05)
    void exercicioDespesa()
    {
        // One exec runs the categories and every row. Ficha 2's change of 500 (10/03) keeps its
        // updated appropriation at 2000 in the first bimester; it reaches 2500 in the second.
        // Ficha 1's commitment of 90 (01/03) and ficha 12's of 40 (10/05) likewise fall outside
        // the first bimester. Fichas 3 and 11 have no COMPFR_STN.
        inst.exec(QLatin1String(kCategorias) + QStringLiteral(
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (1, 'N', '10', '122', '319011', 1000, '1.500.0000', 0);"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (2, 'N', '10', '301', '319011', 2000, '1.500.0000', 0);"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (3, 'N', '10', '301', '339030', 300, '2.500.0000');"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (4, 'N', '10', '302', '339030', 400, '1.500.0000', 0);"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (5, 'N', '10', '841', '319011', 50, '1.500.0000', 0);"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (6, 'N', '10', '399', '339030', 60, '1.500.0000', 0);"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (7, 'N', '10', '301', '339039', 70, '1.500.0000', 0);"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (8, 'N', '10', '303', '449052', 80, '1.500.0000', 0);"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (9, 'N', '12', '301', '319011', 999, '1.500.0000', 0);"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (10, 'N', '10', '301', '319011', 111, '1.500.0000', 1002);"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (11, 'N', '10', '302', '339030', 222, '1.600.0000');"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (12, 'N', '10', '301', '339030', 0, '1.500.0000', 0);"
            "INSERT INTO DESALD (NLANC, FICHA, DTLAN, VALOR) VALUES (1, 2, '2024-03-10', 500);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (1, 2, '2024-01-10', 800, '319011');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (2, 3, '2024-02-01', 200, '339030');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (3, 1, '2024-03-01', 90, '319011');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (4, 6, '2024-01-05', 30, '339030');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (5, 12, '2024-05-10', 40, '339030');"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (1, 1, '2024-02-15', 600);"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (2, 2, '2024-02-01', 200);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (1, 1, '2024-02-20', 500);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (2, 1, '2024-03-05', 100);"));
    }

    // The names of the expense files written to saida, for comparison with expected lists.
    QStringList arquivosDespesa() const
    {
        // The substring keeps only the expense files. The revenue file says "Receitas
        // Orçamentárias", and the other sections lack the phrase.
        QStringList l = Arquivos(saida).filter(QStringLiteral("Despesas Orçamentárias"));
        // Sorting makes the result independent of directory order, so expected lists must be given
        // sorted.
        l.sort();
        return l;
    }
};

} // namespace

TEST_F(DespesaTest, OneGroupAcrossItsSubFunctionsByteExact)
{
    exercicioDespesa();
    gera(1);
    // The first bimester runs to 29/02 and ends with the success message alone.
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});

    // Only the sub-functions with rows get a file; 303 has rows whose
    // categories reach no listed code, so its file is empty.
    const QString p = prefixo(1);
    // Expected names in sorted order: "_Fonte - Impostos" sorts before "_Fonte - Recursos", which
    // sorts before "_Total_I". Within a group, digits come before letters, so 301 to 303 precede
    // Administrativas and Informações complementares. In the 301 record, ficha 2 gives
    // 2000/2000/800/600/500 up to February. Ficha 3's 300 and ficha 12's 0 add to one
    // 3.3.90.30.00.00 record, whose 200 is committed and liquidated on the same day.
    EXPECT_EQ(arquivosDespesa(),
              (QStringList{p + kImpostos + QStringLiteral("301 Atenção Básica.IMPT"),
                           p + kOrdinarios + QStringLiteral("301 Atenção Básica.IMPT"),
                           p + kOrdinarios + QStringLiteral("302 Assistência Hospitalar Ambulatorial.IMPT"),
                           p + kOrdinarios + QStringLiteral("303 Suporte Profilático Terapêutico.IMPT"),
                           p + kOrdinarios + QStringLiteral("Administrativas.IMPT"),
                           p + kOrdinarios + QStringLiteral("Informações complementares.IMPT"),
                           p + kSusI + QStringLiteral("302 Assistência Hospitalar Ambulatorial.IMPT")}));

    // 301: ficha 2 to February (the March change and payment are later);
    // fichas 3 (another exercise of resources) and 12 share 3.3.90.30.00.00;
    // ficha 7's code is not listed, ficha 9 is education.
    EXPECT_EQ(arquivo(1, kOrdinarios + QStringLiteral("301 Atenção Básica.IMPT")),
              W(QStringLiteral(
                  "3_12;3.1.90.11.00.00;4;V0:[>R$2000,00<]:-[13](Dotação Inicial);V1:[>R$2000,00<]:-[12](Dotação "
                  "Atualizada);V2:[>R$800,00<]:-[9](Despesas Empenhadas);V3:[>R$600,00<]:-[10](Despesas "
                  "Liquidadas);V4:[>R$500,00<]:-[11](Despesas Pagas);V5:[>R$0,00<]:-[14](Inscritas em restos a "
                  "pagar não processados);#4;#C2;\r\n"
                  "3_12;3.3.90.30.00.00;10;V0:[>R$300,00<]:-[13](Dotação Inicial);V1:[>R$300,00<]:-[12](Dotação "
                  "Atualizada);V2:[>R$200,00<]:-[9](Despesas Empenhadas);V3:[>R$200,00<]:-[10](Despesas "
                  "Liquidadas);V4:[>R$0,00<]:-[11](Despesas Pagas);V5:[>R$0,00<]:-[14](Inscritas em restos a "
                  "pagar não processados);#10;#C2;\r\n")));
    // Sub-function 122 lands in the Administrativas file as type 3_11. Ficha 1's commitment of 90
    // on 01/03 is after February, so V2 stays 0.
    EXPECT_EQ(arquivo(1, kOrdinarios + QStringLiteral("Administrativas.IMPT")),
              LinhaDespesa("3_11", "3.1.90.11.00.00", "4", {"1000,00", "1000,00", "0,00", "0,00", "0,00", "0,00"}, "#4"));
    EXPECT_EQ(arquivo(1, kOrdinarios + QStringLiteral("302 Assistência Hospitalar Ambulatorial.IMPT")),
              LinhaDespesa("3_13", "3.3.90.30.00.00", "10", {"400,00", "400,00", "0,00", "0,00", "0,00", "0,00"}, "#10"));
    // The 303 file is written but holds zero bytes. Ficha 8's category 449052 has no SIOPS code,
    // so its row yields no record.
    EXPECT_EQ(arquivo(1, kOrdinarios + QStringLiteral("303 Suporte Profilático Terapêutico.IMPT")), QByteArray());
    // 841 and 399 (a 3xx sub-function without a file of its own).
    EXPECT_EQ(arquivo(1, kOrdinarios + QStringLiteral("Informações complementares.IMPT")),
              LinhaDespesa("3_18", "3.1.90.11.00.00", "4", {"50,00", "50,00", "0,00", "0,00", "0,00", "0,00"}, "#4")
                  + LinhaDespesa("3_18", "3.3.90.30.00.00", "10", {"60,00", "60,00", "30,00", "0,00", "0,00", "0,00"},
                                 "#10"));
    // Ficha 10 shares sub-function and category with ficha 2, but its COMPFR_STN of 1002 moves its
    // 111 to the taxes group as 4_12. It is not added to the ordinary 3.1.90.11.00.00 record.
    EXPECT_EQ(arquivo(1, kImpostos + QStringLiteral("301 Atenção Básica.IMPT")),
              LinhaDespesa("4_12", "3.1.90.11.00.00", "4", {"111,00", "111,00", "0,00", "0,00", "0,00", "0,00"}, "#4"));
    // Type 86_13 pairs the group's 86 with the 13 of sub-function 302, just as 3_13 does for the
    // ordinary group.
    EXPECT_EQ(arquivo(1, kSusI + QStringLiteral("302 Assistência Hospitalar Ambulatorial.IMPT")),
              LinhaDespesa("86_13", "3.3.90.30.00.00", "10", {"222,00", "222,00", "0,00", "0,00", "0,00", "0,00"},
                           "#10"));
}

// The second bimester's amounts run from January to the end of April, not over March and April
// alone.
TEST_F(DespesaTest, SecondBimesterIsCumulativeFromJanuary)
{
    exercicioDespesa();
    gera(2);
    // For 3.1.90.11.00.00: updated appropriation 2000 + 500 (10/03) = 2500, paid 500 + 100 (05/03)
    // = 600. 3.3.90.30.00.00 is unchanged, because ficha 12's commitment is dated 10/05.
    EXPECT_EQ(arquivo(2, kOrdinarios + QStringLiteral("301 Atenção Básica.IMPT")),
              LinhaDespesa("3_12", "3.1.90.11.00.00", "4", {"2000,00", "2500,00", "800,00", "600,00", "600,00", "0,00"},
                           "#4")
                  + LinhaDespesa("3_12", "3.3.90.30.00.00", "10",
                                 {"300,00", "300,00", "200,00", "200,00", "0,00", "0,00"}, "#10"));
    // Ficha 1's commitment of 90 on 01/03 now falls inside the period. It has no liquidation, so
    // V3 and V4 stay 0.
    EXPECT_EQ(arquivo(2, kOrdinarios + QStringLiteral("Administrativas.IMPT")),
              LinhaDespesa("3_11", "3.1.90.11.00.00", "4", {"1000,00", "1000,00", "90,00", "0,00", "0,00", "0,00"}, "#4"));
}

TEST_F(DespesaTest, StatusItemsOfTheExpenseFiles)
{
    exercicioDespesa();
    ObservadorGravador observador;
    // A module of its own, run as the generation screen runs it, with an observer recording each
    // announcement and the gauge.
    TdmGeraBimestral g(ambiente.conexaoAtual());
    GeraComoTela(g, ambiente.entrada(prefixo(1), saida, QStringLiteral("01.01.2024"), QStringLiteral("29.02.2024")),
                 &observador);

    // Every file announced is then written.
    QStringList textos;
    // The data step is recorded before any file is announced.
    ASSERT_EQ(observador.arquivos.value(0), QStringLiteral("dados"));
    // From index 1 on, each "iniciado:" entry must be followed by its "gravado:". mid(9) drops the
    // nine characters of "iniciado:" to keep the title. Unlike arquivosDespesa, these titles come
    // in generation order, Administrativas first, and without ".IMPT".
    for (int i = 1; i + 1 < observador.arquivos.size(); i += 2) {
        ASSERT_TRUE(observador.arquivos[i].startsWith(QStringLiteral("iniciado:"))) << i;
        ASSERT_TRUE(observador.arquivos[i + 1].startsWith(QStringLiteral("gravado:"))) << i;
        textos << observador.arquivos[i].mid(9);
    }
    // Revenue, the seven expense files in group order, then the seven other sections.
    EXPECT_EQ(textos, (QStringList{
                          QStringLiteral("Previsão e Execução das Receitas Orçamentárias "),
                          kOrdinarios + QStringLiteral("Administrativas"),
                          kOrdinarios + QStringLiteral("301 Atenção Básica"),
                          kOrdinarios + QStringLiteral("302 Assistência Hospitalar Ambulatorial"),
                          kOrdinarios + QStringLiteral("303 Suporte Profilático Terapêutico"),
                          kOrdinarios + QStringLiteral("Informações complementares"),
                          kImpostos + QStringLiteral("301 Atenção Básica"),
                          kSusI + QStringLiteral("302 Assistência Hospitalar Ambulatorial"),
                          QStringLiteral("Despesa Custeada Restos a Pagar Cancelados "),
                          QStringLiteral("Despesa Custeada Limite Não Cumprido"),
                          QStringLiteral("Disponibilidade de Caixa "),
                          QStringLiteral("Despesa por fonte - Executadas em consórcio"),
                          QStringLiteral("Restos a Pagar Inscritos no Ano e em Exercicios Anteriores - por Exercício de Inscrição"),
                          QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição"),
                          QStringLiteral("Restos a Pagar Cancelados/Preescritos Até o Bimestre - por Exercício de Inscrição"),
                      }));
    // One step after the data and one per section written, held at the
    // maximum of 3 as the screen's gauge holds it.
    EXPECT_EQ(observador.todos.maximo, 3);
    // Only a lower bound is checked for progress, since the steps outnumber the maximum of 3.
    EXPECT_GE(observador.todos.progresso, 3);
    // Recording the steps does not change the outcome: only the success message is shown.
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
}

TEST_F(DespesaTest, SixthBimesterAddsUnpaidCommitmentsAndNextYearToTheRecordOfTheCode)
{
    exercicioDespesa();
    // Next exercise: ficha 2 (319011, 301) 2100, ficha 20 (339030, 301,
    // another funding source) 330, ficha 21 (319011, 304) 10: 304 has no
    // current rows, so it gets no file.
    exercicioSeguinte(QLatin1String(kCategorias) + QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (2, 'N', '10', '301', '319011', 2100, '1.500.0000', 0);"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (20, 'N', '10', '301', '339030', 330, '1.500.0000', 0);"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (21, 'N', '10', '304', '319011', 10, '1.500.0000', 0);"));
    // The sixth bimester covers the whole year to 31.12, so every commitment of the data counts.
    gera(6);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    // The next exercise's database exists, so V6 is read from it. For 301: 3.1.90.11.00.00 has V5
    // = 800 - 600 = 200 and V6 = ficha 2's 2100. 3.3.90.30.00.00 has commitments 200 + 40 = 240,
    // V5 = (200 - 200) + (40 - 0) = 40, and V6 = ficha 20's 330.
    EXPECT_TRUE(EXISTE_BASE_SEGUINTE);

    // Unpaid at 31.12 (unprocessed = committed - liquidated): ficha 2 200,
    // ficha 3 0 (with a processed 200), ficha 12 40, ficha 1 90, ficha 6 30.
    // The unpaid rows of 3.3.90.30.00.00 come with two funding sources and
    // still add to its one record.
    EXPECT_EQ(arquivo(6, kOrdinarios + QStringLiteral("301 Atenção Básica.IMPT")),
              LinhaDespesa("3_12", "3.1.90.11.00.00", "4",
                           {"2000,00", "2500,00", "800,00", "600,00", "600,00", "200,00", "2100,00"}, "#4")
                  + LinhaDespesa("3_12", "3.3.90.30.00.00", "10",
                                 {"300,00", "300,00", "240,00", "200,00", "0,00", "40,00", "330,00"}, "#10"));
    // All 90 committed on ficha 1 is unliquidated, so V5 = 90. The next exercise has no ficha in
    // sub-function 122, so V6 is 0.
    EXPECT_EQ(arquivo(6, kOrdinarios + QStringLiteral("Administrativas.IMPT")),
              LinhaDespesa("3_11", "3.1.90.11.00.00", "4",
                           {"1000,00", "1000,00", "90,00", "0,00", "0,00", "90,00", "0,00"}, "#4"));
    // Ficha 5 has no commitment, so its V5 is 0, while ficha 6's 30 stays unliquidated. Neither
    // 841 nor 399 has a next-exercise ficha, so V6 is 0 in both records.
    EXPECT_EQ(arquivo(6, kOrdinarios + QStringLiteral("Informações complementares.IMPT")),
              LinhaDespesa("3_18", "3.1.90.11.00.00", "4", {"50,00", "50,00", "0,00", "0,00", "0,00", "0,00", "0,00"},
                           "#4")
                  + LinhaDespesa("3_18", "3.3.90.30.00.00", "10",
                                 {"60,00", "60,00", "30,00", "0,00", "0,00", "30,00", "0,00"}, "#10"));
    // Ficha 21 of the next exercise alone does not create the 304 file, since files follow the
    // current exercise's rows.
    EXPECT_FALSE(QFile::exists(saida + prefixo(6) + kOrdinarios + QStringLiteral("304 Vigilância sanitária.IMPT")));
}

TEST_F(DespesaTest, SixthBimesterWithoutTheNextExerciseWritesAZeroAppropriation)
{
    exercicioDespesa();
    gera(6);
    // Without the next exercise's database the run still succeeds.
    EXPECT_FALSE(EXISTE_BASE_SEGUINTE);
    // The seventh amount is still written, as "0,00", so the record keeps its seven fields.
    EXPECT_EQ(arquivo(6, kImpostos + QStringLiteral("301 Atenção Básica.IMPT")),
              LinhaDespesa("4_12", "3.1.90.11.00.00", "4",
                           {"111,00", "111,00", "0,00", "0,00", "0,00", "0,00", "0,00"}, "#4"));
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
}

TEST_F(DespesaTest, AMissingExpenseCodeListStopsTheRun)
{
    exercicioDespesa();
    // The exercise is 2024, yet removing the 2018 list stops the run, so this is the list the 2024
    // exercise reads.
    QFile::remove(inst.tabdefDir() + QStringLiteral("SIOPS_DESPESA_2018.XML"));
    gera(1);
    // Exactly one dialog, the error, and no success message after it.
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(
        QStringLiteral("Ocorreram Problemas...\rArquivo SIOPS_DESPESA_2018.XML não encontrado na pasta ")))
        << dialogs.texts()[0].toStdString();
    // No file at all is written, not even the revenue one, so the list is checked before any
    // output.
    EXPECT_EQ(Arquivos(saida), QStringList());
}

// ---------------------------------------------------------------------------
// The two year bands of the group filters

namespace {

// One expense file of bimester 1 and its one record (sub-function 301,
// category 319011).
struct TArquivoFaixa
{
    // Group prefix of the file name, e.g. kImpostos.
    QString titulo;
    // Record type expected in that file, e.g. "4_12".
    const char *tipo;
    // Formatted amount expected as both the initial and the updated appropriation.
    const char *valor;
};

struct TCasoFaixa
{
    // Exercise year handed to the fixture; it decides which band of source codes applies.
    int ano;
    QList<TArquivoFaixa> arquivos;  // every expense file of bimester 1
};

// The same health records in an exercise of each band: which group each
// funding source falls in.
//   ficha 1 1.001.0000 MSC N      ficha 2 1.001.0000 MSC SD    ficha 3 1.500.0000 comp 0
//   ficha 4 2.500.0000 comp 1002  ficha 5 1.214.0000           ficha 6 1.214.2100
//   ficha 7 1.602.0000            all sub-function 301, category 319011, 10 each
void FichasFaixa(fixtures::Installation &inst)
{
    // Appropriations are ten times the ficha number, so an amount in a file tells which ficha
    // reached it. No ficha has a commitment, so V2 to V5 stay zero.
    inst.exec(QLatin1String(kCategorias) + QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (1, 'N', '10', '301', '319011', 10, '1.001.0000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, TIPO_MSC) VALUES (2, 'N', '10', '301', '319011', 20, '1.001.0000', 'SD');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (3, 'N', '10', '301', '319011', 30, '1.500.0000', 0);"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN, COMPFR_STN) VALUES (4, 'N', '10', '301', '319011', 40, '2.500.0000', 1002);"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (5, 'N', '10', '301', '319011', 50, '1.214.0000');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (6, 'N', '10', '301', '319011', 60, '1.214.2100');"
        "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (7, 'N', '10', '301', '319011', 70, '1.602.0000');"));
}

const TCasoFaixa kCasosFaixa[] = {
    // Up to 2021 the old source codes select the groups.
    {2021,
     {{kOrdinarios, "3_12", "10,00"}, {kImpostos, "4_12", "20,00"}, {kSusI, "86_12", "50,00"}, {kSusII, "87_12", "60,00"}}},
    // From 2022 the new ones; both exercises of resources of 500:
    // 1.500.0000 comp 0 and 2.500.0000 comp 1002.
    {2022, {{kOrdinarios, "3_12", "30,00"}, {kImpostos, "4_12", "40,00"}, {kSusII, "87_12", "70,00"}}},
};

// Value-parameterised on TCasoFaixa. The constructor reads the parameter, so the exercise year is
// set before SecoesTest builds the database.
class FaixaTest : public DespesaTest, public ::testing::WithParamInterface<TCasoFaixa>
{
protected:
    FaixaTest() : DespesaTest(GetParam().ano) {}
};

} // namespace

TEST_P(FaixaTest, TheSourceCodesOfTheYearBandSelectTheGroups)
{
    FichasFaixa(inst);
    gera(1);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    // Every ficha is in sub-function 301, so each group expects only its 301 file.
    const QString f = QStringLiteral("301 Atenção Básica.IMPT");
    QStringList esperados;
    for (const TArquivoFaixa &a : GetParam().arquivos) {
        esperados << prefixo(1) + a.titulo + f;
        // Each file holds one record with line number 4. Its appropriation is a.valor, and every
        // other amount is zero.
        EXPECT_EQ(arquivo(1, a.titulo + f),
                  LinhaDespesa(a.tipo, "3.1.90.11.00.00", "4",
                               {QLatin1String(a.valor), QLatin1String(a.valor), "0,00", "0,00", "0,00", "0,00"}, "#4"))
            << a.tipo;
    }
    // Sorted like arquivosDespesa, so the parameter lists need no order. Any file of a group the
    // case does not list fails this comparison.
    esperados.sort();
    EXPECT_EQ(arquivosDespesa(), esperados);
}

// The name generator makes each case's year the suffix of the test name, e.g.
// Faixas/FaixaTest.TheSourceCodesOfTheYearBandSelectTheGroups/2021.
INSTANTIATE_TEST_SUITE_P(Faixas, FaixaTest, ::testing::ValuesIn(kCasosFaixa),
                         [](const ::testing::TestParamInfo<TCasoFaixa> &i) { return std::to_string(i.param.ano); });
