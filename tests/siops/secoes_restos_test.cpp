// The unpaid-commitment files by exercise of registration, and the spending
// in place of cancelled commitments and towards an unmet minimum, on real
// databases.
#include "diferencial.h"
#include "secoes_comum.h"

#include "engine/UdmGeraBimestralExecucao.h"

#include <QMap>

using namespace secoes;

namespace {

// Titles of the three by-year files: registered, paid and cancelled. Their records carry types 41,
// 42 and 44 respectively, as the ConfereLinhas calls show.
const QString kInscritos =
    QStringLiteral("Restos a Pagar Inscritos no Ano e em Exercícios Anteriores - por Exercício de Inscrição.IMPT");
const QString kPagos = QStringLiteral("Restos a Pagar Pagos Até o Bimestre - por Exercício de Inscrição.IMPT");
// "Cancelados" and "Prescritos" are joined with no separator in this file name.
const QString kCancelados =
    QStringLiteral("Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição.IMPT");

// Fixture for exercise 2023; restos() fills the data most of its tests share.
class RestosTest : public SecoesTest
{
protected:
    RestosTest() : SecoesTest(2023) {}

    // Exercise 2023. Records of earlier exercises' commitments: 50 processed
    // (3211...), 51 unprocessed (3211...), 52 unprocessed of another account
    // (3212...); 53 a health record of the exercise.
    //   100  50  02/01/2023  500  1.500 (type 1)  registered 2022  paid 200 (01/02), 100 (01/06)
    //   101  51  31/12/2022  300  1.600 (type 4)  no year: 2022 by its date
    //   102  51  02/01/2023   70  type 4          2015
    //   103  51  02/01/2023   60  type 4          2013 (ten exercises back)
    //   104  50  02/01/2023   25  type 1          2014  paid 25 (20/01)
    //   105  51  01/03/2023  -40  type 4          2022  cancels part of 101
    //   106  51  10/05/2023  -10  type 4          2022  cancels part of 101, after April
    //   107  52  02/01/2023  999  2.621 (type 8)  2022  account outside 3211
    //   108  50  02/01/2023  888  type 1          2022  education
    //   109  53  01/07/2023 1000  type 1          the exercise's own; liquidated 400, paid 100
    void restos()
    {
        // Fichas 50 to 52 are extra-budgetary ('S'); BALCO holds the account and RPROC marks
        // processed or not. Ficha 53 is the budget record of the exercise's own commitment 109. A
        // negative VADEM with PKEMP_ANULADO cancels part of the commitment it names, as of its own
        // date. CFPRO_ANT starting 10 marks health, and 12 marks education.
        inst.exec(QStringLiteral(
            "INSERT INTO DESDIS (FICHA, EXTRA, BALCO, RPROC) VALUES (50, 'S', '321110000', 'S');"
            "INSERT INTO DESDIS (FICHA, EXTRA, BALCO, RPROC) VALUES (51, 'S', '321120000', 'N');"
            "INSERT INTO DESDIS (FICHA, EXTRA, BALCO, RPROC) VALUES (52, 'S', '321200000', 'N');"
            "INSERT INTO DESDIS (FICHA, EXTRA, CFPRO, FUNCAO, SUBFUNCAO) VALUES (53, 'N', '10.301.0001', '10', '301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (100, 50, '2023-01-02', 500, '1.500.0000', 2022, '10.301.0001');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, CFPRO_ANT) VALUES (101, 51, '2022-12-31', 300, '1.600.0000', '10.302.0001');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (102, 51, '2023-01-02', 70, '1.600.0000', 2015, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (103, 51, '2023-01-02', 60, '1.600.0000', 2013, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (104, 50, '2023-01-02', 25, '1.500.0000', 2014, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT, PKEMP_ANULADO) VALUES (105, 51, '2023-03-01', -40, '1.600.0000', 2022, '10.302', 101);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT, PKEMP_ANULADO) VALUES (106, 51, '2023-05-10', -10, '1.600.0000', 2022, '10.302', 101);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (107, 52, '2023-01-02', 999, '2.621.0000', 2022, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (108, 50, '2023-01-02', 888, '1.500.0000', 2022, '12.361');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN) VALUES (109, 53, '2023-07-01', 1000, '1.500.0000');"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (1, 109, '2023-08-01', 400);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (1, 100, '2023-02-01', 200);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (2, 100, '2023-06-01', 100);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (3, 104, '2023-01-20', 25);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (4, 109, '2023-09-01', 100);"));
    }
};

// The thirteen rows of a by-year file in file order: code suffix, line
// number and line.
const char *const kLinhasTipo[13][3] = {
    {"01", "1", "L0"},    {"02", "2", "L1"},    {"03", "3", "L2"},     {"04", "4", "L3"}, {"05", "5", "L4"},
    {"06", "6", "L9"},    {"07", "7", "L10"},   {"08", "8", "L12"},    {"12", "1625", "L5"},
    {"13", "1626", "L6"}, {"14", "1627", "L7"}, {"15", "1628", "L8"},  {"16", "2131", "L11"},
};

// The beginnings (type, code, line number) of the records in file order,
// and the line and tag that end each.
void ConfereLinhas(const QByteArray &arquivo, const char *tipo, const char *tag)
{
    // Splitting on '\n' leaves each record with its trailing '\r', which the check below expects.
    const QList<QByteArray> linhas = arquivo.split('\n');
    ASSERT_EQ(linhas.size(), 14) << arquivo.toStdString();  // 13 records and the empty rest
    for (int i = 0; i < 13; ++i) {
        // For row 9, for instance, the record must begin "41;5555555512;1625;V0:".
        const QByteArray inicio = QByteArray(tipo) + ";55555555" + kLinhasTipo[i][0] + ";" + kLinhasTipo[i][1] + ";V0:";
        EXPECT_TRUE(linhas[i].startsWith(inicio)) << i << " " << linhas[i].toStdString();
        // Row 9 ends ";L5;#C28;\r", so the line labels do not follow the file order.
        EXPECT_TRUE(linhas[i].endsWith(QByteArray(";") + kLinhasTipo[i][2] + ";" + tag + ";\r")) << i;
    }
    // The empty last piece proves the file ends with the last record's CRLF and holds nothing
    // after it.
    EXPECT_EQ(linhas[13], QByteArray());
}

} // namespace

TEST_F(RestosTest, RegisteredFileOfTheSecondBimesterByteExactRecord)
{
    restos();
    gera(2);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    const QByteArray arquivo_ = arquivo(2, kInscritos);
    // Triples step back one year each, from 2022 (V0 to V2) to 2014 (V24 to V26). So 2022 - 2014 =
    // 8 puts commitment 104 in the ninth triple. The total fields carry no amount, and payments do
    // not reduce what was registered.
    ConfereLinhas(arquivo_, "41", "#C28");

    // Type 1: the 2022 registration (500, processed) in the first triple,
    // labelled 2022, and 2014 (25) in the ninth; education is left out.
    EXPECT_EQ(Registro(arquivo_, "41;5555555501;"),
              W(QStringLiteral(
                  "41;5555555501;1;"
                  "V0:[>R$500,00<]:-[261](Inscritos Processados - 2022);"
                  "V1:[>R$0,00<]:-[262](Inscritos não Processados - 2022);"
                  "V2:[>R$<]:-[263](Inscritos Total - 2022);"
                  "V3:[>R$0,00<]:-[147](Inscritos Processados - 2021);"
                  "V4:[>R$0,00<]:-[148](Inscritos não Processados - 2021);"
                  "V5:[>R$<]:-[149](Inscritos Total - 2021);"
                  "V6:[>R$0,00<]:-[135](Inscritos Processados - 2020);"
                  "V7:[>R$0,00<]:-[136](Inscritos não Processados - 2020);"
                  "V8:[>R$<]:-[137](Inscritos Total - 2020);"
                  "V9:[>R$0,00<]:-[63](Inscritos Processados - 2019);"
                  "V10:[>R$0,00<]:-[64](Inscritos não Processados - 2019);"
                  "V11:[>R$<]:-[65](Inscritos Total - 2019);"
                  "V12:[>R$0,00<]:-[66](Inscritos Processados - 2018);"
                  "V13:[>R$0,00<]:-[67](Inscritos não Processados - 2018);"
                  "V14:[>R$<]:-[68](Inscritos Total - 2018);"
                  "V15:[>R$0,00<]:-[69](Inscritos Processados - 2017);"
                  "V16:[>R$0,00<]:-[70](Inscritos não Processados - 2017);"
                  "V17:[>R$<]:-[71](Inscritos Total - 2017);"
                  "V18:[>R$0,00<]:-[72](Inscritos Processados - 2016);"
                  "V19:[>R$0,00<]:-[73](Inscritos não Processados - 2016);"
                  "V20:[>R$<]:-[74](Inscritos Total - 2016);"
                  "V21:[>R$0,00<]:-[75](Inscritos Processados - 2015);"
                  "V22:[>R$0,00<]:-[76](Inscritos não Processados - 2015);"
                  "V23:[>R$<]:-[77](Inscritos Total - 2015);"
                  "V24:[>R$25,00<]:-[144](Inscritos Processados - 2014);"
                  "V25:[>R$0,00<]:-[145](Inscritos não Processados - 2014);"
                  "V26:[>R$<]:-[146](Inscritos Total - 2014);"
                  "V27:[>R$<]:-[81](Total Exercícios Anteriores);"
                  "V28:[>R$<]:-[82](Restos a Pagar Inscritos Processados);"
                  "V29:[>R$<]:-[83](Restos a Pagar Inscritos não Processados);"
                  "V30:[>R$<]:-[84](Restos a Pagar Inscritos Total);"
                  "L0;#C28;\r\n")));

    // Type 4: 2022 by the date of a commitment without a year, net of the
    // cancellation of March (300 - 40; May's is later); 2015 in triple 8;
    // 2013 nowhere. Type 8's account is not 3211.
    const QByteArray tipo4 = Registro(arquivo_, "41;5555555504;");
    // Commitment 101 has no ANO_RESTO and is dated 31/12/2022, so it counts as 2022. 300 - 40
    // (cancelled 01/03, within January to April) gives 260; the 10 cancelled on 10/05 falls later.
    EXPECT_TRUE(tipo4.contains("V1:[>R$260,00<]:-[262](Inscritos n\xE3o Processados - 2022);"));
    // 2022 - 2015 = 7 puts commitment 102 in the eighth triple, in unprocessed field V22.
    // Commitment 103's 2013 is ten exercises back, beyond the nine triples, so it appears nowhere.
    EXPECT_TRUE(tipo4.contains("V22:[>R$70,00<]:-[76](Inscritos n\xE3o Processados - 2015);"));
    // Nine triples give 18 amount fields. Two carry values, so 16 are zero.
    EXPECT_EQ(tipo4.count("[>R$0,00<]"), 16);
    const QByteArray tipo8 = Registro(arquivo_, "41;5555555514;");
    // All 18 amounts of type 8 are zero, since commitment 107's account 321200000 is outside 3211.
    EXPECT_EQ(tipo8.count("[>R$0,00<]"), 18);
}

TEST_F(RestosTest, PaidAndCancelledFilesOfTheSecondBimester)
{
    restos();
    gera(2);
    const QByteArray pagos = arquivo(2, kPagos);
    // The paid file also holds 13 records, with type 42 and tag #C25.
    ConfereLinhas(pagos, "42", "#C25");
    // Payments to April: 200 of the 2022 commitment, 25 of 2014.
    EXPECT_EQ(Registro(pagos, "42;5555555501;"),
              W(QStringLiteral(
                  "42;5555555501;1;"
                  "V0:[>R$200,00<]:-[290](Restos a Pagar Pagos Processados - 2022);"
                  "V1:[>R$0,00<]:-[291](Restos a Pagar Pagos não Processados - 2022);"
                  "V2:[>R$<]:-[292](Restos a Pagar Pagos Total - 2022);"
                  "V3:[>R$0,00<]:-[267]((Restos a Pagar Pagos Processados - 2021);"
                  "V4:[>R$0,00<]:-[268](Restos a Pagar Pagos não Processados - 2021);"
                  "V5:[>R$<]:-[269](Restos a Pagar Pagos Total - 2021);"
                  "V6:[>R$0,00<]:-[150](Restos a Pagar Pagos Processados - 2020);"
                  "V7:[>R$0,00<]:-[151]((Restos a Pagar Pagos não Processados - 2020);"
                  "V8:[>R$<]:-[152](Restos a Pagar Pagos Total - 2020);"
                  "V9:[>R$0,00<]:-[138](Restos a Pagar Pagos Processados - 2019);"
                  "V10:[>R$0,00<]:-[139](Restos a Pagar Pagos não Processados - 2019);"
                  "V11:[>R$<]:-[140](Restos a Pagar Pagos Total - 2019));"
                  "V12:[>R$0,00<]:-[86](Restos a Pagar Pagos Processados - 2018);"
                  "V13:[>R$0,00<]:-[87](Restos a Pagar Pagos não Processados - 2018);"
                  "V14:[>R$<]:-[88](Restos a Pagar Pagos Total - 2018);"
                  "V15:[>R$0,00<]:-[89](Restos a Pagar Pagos Processados - 2017);"
                  "V16:[>R$0,00<]:-[90](Restos a Pagar Pagos não Processados - 2017);"
                  "V17:[>R$<]:-[91](Restos a Pagar Pagos Total - 2017);"
                  "V18:[>R$0,00<]:-[92](Restos a Pagar Pagos Processados - 2016);"
                  "V19:[>R$0,00<]:-[93](Restos a Pagar Pagos não Processados - 2016);"
                  "V20:[>R$<]:-[94](Restos a Pagar Pagos Total - 2016);"
                  "V21:[>R$0,00<]:-[95](Restos a Pagar Pagos Processados - 2015);"
                  "V22:[>R$0,00<]:-[96](Restos a Pagar Pagos não Processados - 2015);"
                  "V23:[>R$<]:-[97](Restos a Pagar Pagos Total - 2015);"
                  "V24:[>R$25,00<]:-[98](Restos a Pagar Pagos Processados - 2014);"
                  "V25:[>R$0,00<]:-[99](Restos a Pagar Pagos não Processados - 2014);"
                  "V26:[>R$<]:-[100](Restos a Pagar Pagos Total - 2014);"
                  "V27:[>R$<]:-[81](Total Exercícios Anteriores);"
                  "V28:[>R$<]:-[104](Restos a Pagar Pagos Processados);"
                  "V29:[>R$<]:-[105](Restos a Pagar Pagos não Processados);"
                  "V30:[>R$<]:-[106](Restos a Pagar Pagos Total);"
                  "L0;#C25;\r\n")));
    // 13 records × 18 amount fields = 234, less the 200 and the 25 above. Every other amount is
    // zero, so the June payment of 100 counts nowhere.
    EXPECT_EQ(pagos.count("[>R$0,00<]"), 13 * 18 - 2);

    const QByteArray cancelados = arquivo(2, kCancelados);
    // The cancelled file, type 44, shares tag #C25 with the paid one.
    ConfereLinhas(cancelados, "44", "#C25");
    // Only March's cancellation of a 2022 unprocessed commitment.
    EXPECT_TRUE(Registro(cancelados, "44;5555555504;")
                    .contains("V1:[>R$40,00<]:-[294](Restos a Pagar Cancelados n\xE3o Processados - 2022);"));
    // Labels are compared exactly as the file writes them, so changing a label's text fails these
    // checks.
    EXPECT_TRUE(cancelados.contains("V3:[>R$0,00<]:-[264]((Restos a Pagar Cancelados Processados - 2021);"));
    EXPECT_TRUE(cancelados.contains("[>R$<]:-[143](Restos a Pagar Cancelados Total - 2019));"));
    // 234 - 1: the 40 is the file's only amount. The May cancellation of 10 leaves no trace.
    EXPECT_EQ(cancelados.count("[>R$0,00<]"), 13 * 18 - 1);
}

TEST_F(RestosTest, SixthBimesterRegisteredFileStartsWithWhatStaysUnpaid)
{
    restos();
    // The sixth bimester runs to 31.12.2023, so every payment, liquidation and cancellation of the
    // data counts.
    gera(6);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    const QByteArray arquivo_ = arquivo(6, kInscritos);
    ConfereLinhas(arquivo_, "41", "#C28");
    // Unpaid at 31.12.2023: type 1 processed 200 (the 2022 commitment less
    // its payments) + 300 (the exercise's own, liquidated 400 and paid 100),
    // unprocessed 600; the second triple holds the 2022 registration.
    const QByteArray tipo1 = Registro(arquivo_, "41;5555555501;");
    // Processed V0 = (500 - 200 - 100) + (400 - 100) = 500. Unprocessed V1 = 1000 - 400 = 600,
    // from commitment 109. The 2022 registration's 500 moves to the second triple, V3; labels stay
    // those of the positions.
    EXPECT_TRUE(tipo1.startsWith("41;5555555501;1;V0:[>R$500,00<]:-[261](Inscritos Processados - 2022);"
                                 "V1:[>R$600,00<]:-[262](Inscritos n\xE3o Processados - 2022);"
                                 "V2:[>R$<]:-[263](Inscritos Total - 2022);"
                                 "V3:[>R$500,00<]:-[147](Inscritos Processados - 2021);"))
        << tipo1.toStdString();
    // Type 4: 250 + 70 + 60 unprocessed; all of 2022 is 300 - 40 - 10 now;
    // 2015 moves to triple 9.
    const QByteArray tipo4 = Registro(arquivo_, "41;5555555504;");
    // Unpaid and unprocessed: 250 + 70 + 60 = 380. The sum includes commitment 103 of 2013, which
    // has no triple of its own.
    EXPECT_TRUE(tipo4.contains("V1:[>R$380,00<]:-[262]"));
    // 300 - 40 - 10 = 250, with both cancellations now inside the period.
    EXPECT_TRUE(tipo4.contains("V4:[>R$250,00<]:-[148]"));
    // One year further back, 2015 now falls in the ninth triple, V24 to V26, in unprocessed field
    // V25.
    EXPECT_TRUE(tipo4.contains("V25:[>R$70,00<]:-[145]"));
    // Type 8's account is outside 3211 but it stays unpaid.
    EXPECT_TRUE(Registro(arquivo_, "41;5555555514;").contains("V1:[>R$999,00<]:-[262]"));
}

TEST_F(RestosTest, TypeThreeSelectsNothing)
{
    // A commitment of every funding source the types use still leaves the
    // third record at zero.
    inst.exec(QStringLiteral(
        "INSERT INTO DESDIS (FICHA, EXTRA, BALCO, RPROC) VALUES (51, 'S', '321120000', 'N');"
        "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (1, 51, '2023-01-02', 10, '1.500.0000', 2022, '10');"
        "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, TIPO_MSC, ANO_RESTO, CFPRO_ANT) VALUES (2, 51, '2023-01-02', 20, '1.500.0000', 'SD', 2022, '10');"));
    // The first bimester suffices: both commitments are dated 02/01/2023.
    gera(1);
    const QByteArray arquivo_ = arquivo(1, kInscritos);
    // Source 1.500.0000 alone gives type 1. Ficha 51 has RPROC 'N', so the 10 lands in unprocessed
    // field V1 of the 2022 triple.
    EXPECT_TRUE(Registro(arquivo_, "41;5555555501;").contains("V1:[>R$10,00<]"));
    // The same source with TIPO_MSC 'SD' gives type 2 instead.
    EXPECT_TRUE(Registro(arquivo_, "41;5555555502;").contains("V1:[>R$20,00<]"));
    // All 18 amounts of the third record are zero.
    EXPECT_EQ(Registro(arquivo_, "41;5555555503;").count("[>R$0,00<]"), 18);
}

// ---------------------------------------------------------------------------
// Spending in place of cancelled commitments and towards an unmet minimum

namespace {

class CusteadaTest : public SecoesTest
{
protected:
    // Exercise 2024. Records: 60 health modality 35; 61 health modality 96;
    // 62 extra-budgetary modality 35; 63 education modality 45.
    //   200  60  10/01  100  refers to 2022; liquidated 80 (01/02); paid 50 (05/02), 30 (01/05)
    //   201  60  10/01    7  refers to 2014 (ten exercises back)
    //   202  60  10/01   11  refers to 2024
    //   203  61  15/01   20  refers to 2023; liquidated 20 (01/03)
    //   204  62  10/01  500  refers to 2023
    //   205  63  10/01  600  refers to 2023
    void custeada()
    {
        // Modality 35 feeds the cancelled-commitments file (type 52), and 96 feeds the
        // unmet-minimum file (type 53). ANO_REF picks the line. Ficha 62 is extra-budgetary and 63
        // is education, so commitments 204 and 205 reach neither file.
        inst.exec(QStringLiteral(
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, MODALIDADE) VALUES (60, 'N', '10', '35');"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, MODALIDADE) VALUES (61, 'N', '10', '96');"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, MODALIDADE) VALUES (62, 'S', '10', '35');"
            "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, MODALIDADE) VALUES (63, 'N', '12', '45');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, ANO_REF) VALUES (200, 60, '2024-01-10', 100, 2022);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, ANO_REF) VALUES (201, 60, '2024-01-10', 7, 2014);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, ANO_REF) VALUES (202, 60, '2024-01-10', 11, 2024);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, ANO_REF) VALUES (203, 61, '2024-01-15', 20, 2023);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, ANO_REF) VALUES (204, 62, '2024-01-10', 500, 2023);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, ANO_REF) VALUES (205, 63, '2024-01-10', 600, 2023);"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (1, 200, '2024-02-01', 80);"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (2, 203, '2024-03-01', 20);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (1, 200, '2024-02-05', 50);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (2, 200, '2024-05-01', 30);"));
    }
};

// Records of these files have a blank code (" ") and three amounts: committed, liquidated and
// paid. Each ends with its line label, tag #C3 and CRLF.
QByteArray LinhaCusteada(const char *tipo, const char *linhaNumero, const char *v0, const char *v1, const char *v2,
                         const char *linha)
{
    return QByteArray(tipo) + "; ;" + linhaNumero + ";V0:[>R$" + v0 + "<]:-[9](Despesas Empenhadas);V1:[>R$" + v1
        + "<]:-[10](Despesas Liquidadas);V2:[>R$" + v2 + "<]:-[11](Despesas Pagas);" + linha + ";#C3;\r\n";
}

} // namespace

TEST_F(CusteadaTest, TenAndNineRecordsByReferenceExercise)
{
    custeada();
    gera(1);
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    // Ten lines run from the exercise (2132, 2024) back to 2015 (786). Commitment 202 (11, 2024)
    // goes on L1. Commitment 200 (2022) goes on L3, with 80 liquidated (01/02) and 50 paid
    // (05/02); the 30 of 01/05 is later. Commitment 201 refers to 2014, ten back, and has no line.
    EXPECT_EQ(arquivo(1, QStringLiteral("Despesa Custeada Restos a Pagar Cancelados.IMPT")),
              LinhaCusteada("52", "2132", "11,00", "0,00", "0,00", "L1")
                  + LinhaCusteada("52", "1624", "0,00", "0,00", "0,00", "L2")
                  + LinhaCusteada("52", "793", "100,00", "80,00", "50,00", "L3")
                  + LinhaCusteada("52", "792", "0,00", "0,00", "0,00", "L4")
                  + LinhaCusteada("52", "791", "0,00", "0,00", "0,00", "L5")
                  + LinhaCusteada("52", "790", "0,00", "0,00", "0,00", "L6")
                  + LinhaCusteada("52", "789", "0,00", "0,00", "0,00", "L7")
                  + LinhaCusteada("52", "788", "0,00", "0,00", "0,00", "L8")
                  + LinhaCusteada("52", "787", "0,00", "0,00", "0,00", "L9")
                  + LinhaCusteada("52", "786", "0,00", "0,00", "0,00", "L10"));
    EXPECT_EQ(arquivo(1, QStringLiteral("Despesa Custeada Limite Não Cumprido.IMPT")),
              LinhaCusteada("53", "2133", "20,00", "0,00", "0,00", "L1")
                  + LinhaCusteada("53", "1623", "0,00", "0,00", "0,00", "L2")
                  + LinhaCusteada("53", "785", "0,00", "0,00", "0,00", "L3")
                  + LinhaCusteada("53", "784", "0,00", "0,00", "0,00", "L4")
                  + LinhaCusteada("53", "783", "0,00", "0,00", "0,00", "L5")
                  + LinhaCusteada("53", "782", "0,00", "0,00", "0,00", "L6")
                  + LinhaCusteada("53", "781", "0,00", "0,00", "0,00", "L7")
                  + LinhaCusteada("53", "780", "0,00", "0,00", "0,00", "L8")
                  + LinhaCusteada("53", "779", "0,00", "0,00", "0,00", "L9"));
}

TEST_F(CusteadaTest, LiquidationsAndPaymentsUpToTheEndOfTheBimester)
{
    custeada();
    gera(2);
    // To April, commitment 200's amounts are those of the first bimester: its next payment is
    // dated 01/05.
    EXPECT_EQ(Registro(arquivo(2, QStringLiteral("Despesa Custeada Restos a Pagar Cancelados.IMPT")), "52; ;793;"),
              LinhaCusteada("52", "793", "100,00", "80,00", "50,00", "L3"));
    // Commitment 203's liquidation of 01/03 now counts.
    EXPECT_EQ(Registro(arquivo(2, QStringLiteral("Despesa Custeada Limite Não Cumprido.IMPT")), "53; ;2133;"),
              LinhaCusteada("53", "2133", "20,00", "20,00", "0,00", "L1"));
    // Both runs write to saida, and the bimester prefix keeps their files apart.
    gera(3);
    // To June, the payment of 30 on 01/05 is added: 50 + 30 = 80.
    EXPECT_EQ(Registro(arquivo(3, QStringLiteral("Despesa Custeada Restos a Pagar Cancelados.IMPT")), "52; ;793;"),
              LinhaCusteada("52", "793", "100,00", "80,00", "80,00", "L3"));
}

TEST_F(CusteadaTest, ARunCancelledOnceItsMakeUpSpendingIsReadLeavesNothingToTheModulesNextRun)
{
    custeada();
    // Snapshot of a folder as file name to bytes, hidden files included. Any leftover or temporary
    // file makes a comparison fail.
    const auto retrato = [](const QString &pasta) {
        QMap<QString, QByteArray> arquivos;
        for (const QString &nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            arquivos.insert(nome, LeArquivo(QDir(pasta).filePath(nome)));
        return arquivos;
    };
    // The second bimester's files as a fresh module writes them.
    gera(2);
    ASSERT_EQ(dialogs.texts(), QStringList{kSucesso});
    // Reference: the second bimester's files from a module that ran nothing before.
    const QMap<QString, QByteArray> fresca = retrato(saida);

    // One module, as the generation screen keeps it between runs: a run of
    // the first bimester cancelled once it has read the make-up spending
    // (up to February), then a run of the second.
    QTemporaryDir outraPasta;
    // A second folder keeps the runs below apart from the reference files.
    const QString outra = QDir(outraPasta.path()).absolutePath() + QLatin1Char('/');
    // The same module object serves both runs, as the screen keeps it.
    TdmGeraBimestral g(ambiente.conexaoAtual());
    struct : ObservadorGravador
    {
        TExecucaoGeracao *execucao = nullptr;
        TdmGeraBimestral *g = nullptr;
        bool cancelou = false;
        void Progresso(TBarraProgresso barra, int valor, bool passo, int maximo) override
        {
            ObservadorGravador::Progresso(barra, valor, passo, maximo);
            // Acts at the first progress report after cdsRAPCancelados is open with rows, i.e.
            // once the make-up spending has been read. cancelou makes it cancel only once.
            if (!cancelou && g->cdsRAPCancelados.Active() && g->cdsRAPCancelados.RecordCount() > 0) {
                cancelou = true;
                execucao->Cancela();
            }
        }
    } observador;
    // DataFinal(2024, 1) ends the first run in February, so the first bimester only.
    TExecucaoGeracao primeira(g, ambiente.entrada(prefixo(1), outra, QStringLiteral("01.01.2024"), DataFinal(2024, 1)),
                              &observador);
    // The pointers are set after construction, because the observer must be passed to the run's
    // constructor first.
    observador.execucao = &primeira;
    observador.g = &g;
    EXPECT_THROW(primeira.Executa(), EGeracaoCancelada);
    EXPECT_TRUE(observador.cancelou);
    // No "dados" entry: the run stopped before its data step completed.
    EXPECT_FALSE(observador.arquivos.contains(QStringLiteral("dados")));
    EXPECT_EQ(retrato(outra), (QMap<QString, QByteArray>{}));

    // Clears the first run's dialogs, so the next check sees only the second run's message.
    dialogs.clear();
    // Second run on the same g, to April, into the same folder.
    GeraComoTela(g, ambiente.entrada(prefixo(2), outra, QStringLiteral("01.01.2024"), DataFinal(2024, 2)));
    EXPECT_EQ(dialogs.texts(), QStringList{kSucesso});
    // Byte for byte the files of the fresh module. So nothing the cancelled run read carries into
    // this one.
    EXPECT_EQ(retrato(outra), fresca);
    // Liquidated in March: in the second bimester's file.
    EXPECT_EQ(Registro(LeArquivo(outra + prefixo(2) + QStringLiteral("Despesa Custeada Limite Não Cumprido.IMPT")),
                       "53; ;2133;"),
              LinhaCusteada("53", "2133", "20,00", "20,00", "0,00", "L1"));
}

TEST_F(CusteadaTest, AFailingStatementStopsTheRunBeforeAnyFile)
{
    // Every statement runs before the first file is written: a failing one
    // leaves the output folder as it was.
    custeada();
    // Dropping the view makes the statement that reads it fail.
    inst.exec(QStringLiteral("DROP VIEW VIEWLIQ;"));
    gera(1);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Ocorreram Problemas...\r")));
    // The error text names the view, so the failing statement can be told from other problems.
    EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("VIEWLIQ"))) << dialogs.texts()[0].toStdString();
    // Nothing is written, revenue file included.
    EXPECT_EQ(Arquivos(saida), QStringList());
}

TEST_F(RestosTest, SameRowsTablesAndFilesAsTheGivenStatements)
{
    restos();
    // Bimester 2 covers mid-year dates, and bimester 6 the year end with its unpaid balances.
    for (int bimestre : {2, 6})
        diferencial::ConfereDiferencial(ambiente, saida, bimestre, DataFinal(exercicio, bimestre), "restos");
    // Each ConfereDiferencial call leaves two success messages: four for two bimesters.
    EXPECT_EQ(dialogs.texts(), QStringList(4, kSucesso));
}

TEST_F(CusteadaTest, SameRowsTablesAndFilesAsTheGivenStatements)
{
    custeada();
    for (int bimestre : {1, 2, 6})
        diferencial::ConfereDiferencial(ambiente, saida, bimestre, DataFinal(exercicio, bimestre), "custeada");
    // Three calls, for bimesters 1, 2 and 6, so six success messages.
    EXPECT_EQ(dialogs.texts(), QStringList(6, kSucesso));
}
