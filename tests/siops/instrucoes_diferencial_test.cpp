// The statements that read each table once against the statements as
// given: the same rows, working tables and files on the demonstration
// installation, the benchmark's synthetic exercise and a database made of
// edge cases, and the revenue rows under every kind of state filter.
#include "diferencial.h"
#include "exercicio_sintetico.h"
#include "secoes_comum.h"

#include "fixtures/Demo.h"
#include "fixtures/Synthetic.h"
#include "engine/InstrucoesGeracao.h"

using namespace secoes;
using diferencial::ConfereDiferencial;

namespace {

// Revenue codes of the edge exercise, among them codes of deduction
// accounts that the state filters leave in or out.
const QByteArray kListaReceitaBordas = fixtures::siopsCodeList(
    "<ROW CODIGO=\"11125001\" DESCRICAO=\"IPTU\" LINHA=\"#4\" LINHA_NUMERO=\"4\" TAG=\"#C1\"/>"
    "<ROW CODIGO=\"17215001\" DESCRICAO=\"ICMS\" LINHA=\"#25\" LINHA_NUMERO=\"25\" TAG=\"#C2\"/>"
    "<ROW CODIGO=\"13210101\" DESCRICAO=\"Remuneracao\" LINHA=\"#12\" LINHA_NUMERO=\"12\" TAG=\"#C1\"/>"
    "<ROW CODIGO=\"19999902\" DESCRICAO=\"Outras\" LINHA=\"#30\" LINHA_NUMERO=\"30\" TAG=\"#C1\"/>"
    "<ROW CODIGO=\"95100000\" DESCRICAO=\"Deducao 9510\" LINHA=\"#50\" LINHA_NUMERO=\"50\" TAG=\"#C3\"/>"
    "<ROW CODIGO=\"95110000\" DESCRICAO=\"Deducao 9511\" LINHA=\"#51\" LINHA_NUMERO=\"51\" TAG=\"#C3\"/>"
    "<ROW CODIGO=\"92100000\" DESCRICAO=\"Deducao 9210\" LINHA=\"#52\" LINHA_NUMERO=\"52\" TAG=\"#C3\"/>"
    "<ROW CODIGO=\"97100000\" DESCRICAO=\"Deducao 9710\" LINHA=\"#53\" LINHA_NUMERO=\"53\" TAG=\"#C3\"/>");

class BordasTest : public SecoesTest, public ::testing::WithParamInterface<int>
{
protected:
    // GetParam() is the instantiated exercise, 2021 or 2024. It goes to the base before this body
    // runs, so the installation already exists when the body writes the code list and inserts the
    // rows.
    BordasTest() : SecoesTest(GetParam())
    {
        // Puts the eight edge codes in place of the installation's revenue code list under this
        // name, before any run reads it. Every CONTA_SIOPS_2016 value given to a record in
        // bordas() is among them, 11125001 through 97100000, with 95110000 as line #51.
        inst.writeTabdefFile(QStringLiteral("SIOPS_RECEITA_2021.XML"), kListaReceitaBordas);
        // Filled in the constructor, so each test of the suite starts from the same rows for its
        // exercise.
        bordas();
    }

    // The exercise less menos, as text for the statements. For 2024, Y() is "2024", Y(1) "2023"
    // and Y(9) "2015".
    QString Y(int menos = 0) const { return QString::number(exercicio - menos); }

    // Revenue (Y the exercise):
    //   1 11125001 forecast 1000; 2 17215001 2000 (+250 in May); 3 without a
    //   SIOPS code, 70 collected; 4 a 91 account with a code; 10-16 deduction
    //   accounts (92, 93, 95, 9511, 96, 97, 98, 99) with codes and amounts;
    //   17 13210101 without amounts, only deductions; 18 extra-budgetary 95
    //   account; 9 extra-budgetary record of 11125001; 19 19999902 collected
    //   only in November.
    //   Deductions: of 2 by 5 (95, FUNDEB), one of them the year before; of 1
    //   by 6 (97, FUNDEB), 7 (other), 8 (91, nowhere), 18 (extra, never); of
    //   3 (no code), of 17 (no amounts), of 9 (extra record sharing 1's
    //   code); one bound to a commitment; one in November.
    // Expenses: unpaid commitments of earlier exercises on records 50
    //   (processed), 51 (unprocessed), 52 (not 3211), 54 (RPROC unset) over
    //   sources of several types, without source, without year of
    //   registration, annulled beyond their amount, outside health; the
    //   spending of records 53 (modality 35) and 55 (96) by reference year,
    //   one without it; one of record 53 dated in November, liquidated
    //   (and in part reversed) and paid before. Unpaid at the year's end on health records with an
    //   element: record 57 (extra-budgetary) over commitments of three
    //   sources, one of them without source; record 58 without source, its
    //   element without SIOPS code, partly liquidated; record 59 outside
    //   health.
    void bordas()
    {
        // One string of statements with placeholders %1 to %8, filled in below. The final UPDATE
        // has to follow the insert of launch 23 and of commitment 109, or it would bind nothing.
        // Launches 20 to 31 carry FICHADEDUZ, pointing a deduction record at the revenue record it
        // reduces. Record 20 holds the 99 account.
        const QString sql = QStringLiteral(
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1721500100', 'ICMS');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999990100', 'SEM CODIGO');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9110000000', 'CONTA 91');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9510172150', 'FUNDEB ICMS');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9710111111', 'FUNDEB 97');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9210111111', 'OUTRA DEDUCAO');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9110222222', 'DEDUCAO 91');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500900', 'EXTRA');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9210000000', 'C9210');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9310000000', 'C9310');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9510000000', 'C9510');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9511000000', 'C9511');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9610000000', 'C9610');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9710000000', 'C9710');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9810000000', 'C9810');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9910000000', 'C9910');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1321010100', 'REMUNERACAO');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9510999999', 'EXTRA 95');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1999990200', 'NOVEMBRO');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 1000, '11125001');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (2, '1721500100', 'N', 2000, '17215001');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (3, '1999990100', 'N', 0);"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (4, '9110000000', 'N', -50, '91100000');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (5, '9510172150', 'N', -400);"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (6, '9710111111', 'N', 0);"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (7, '9210111111', 'N', 0);"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (8, '9110222222', 'N', 0);"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (9, '1112500900', 'S', 900, '11125001');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (10, '9210000000', 'N', -11, '92100000');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (11, '9310000000', 'N', -12, '93100000');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (12, '9510000000', 'N', -13, '95100000');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (13, '9511000000', 'N', -14, '95110000');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (14, '9610000000', 'N', -15, '96100000');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (15, '9710000000', 'N', -16, '97100000');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (16, '9810000000', 'N', -17, '98100000');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (20, '9910000000', 'N', -18, '99100000');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (17, '1321010100', 'N', 0, '13210101');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO) VALUES (18, '9510999999', 'S', 0);"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (19, '1999990200', 'N', 0, '19999902');"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (1, 1, '%1-01-15', 100);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (2, 1, '%1-03-10', 50);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (3, 1, '%1-11-20', 10.5);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (4, 2, '%1-01-20', 300);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (5, 3, '%1-02-10', 70);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (6, 4, '%1-02-10', -5);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (7, 10, '%1-02-10', -1);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (8, 13, '%1-02-10', -2);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (9, 20, '%1-02-10', -3);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (10, 9, '%1-01-10', 900);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (11, 19, '%1-11-10', 40);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (20, 5, '%1-01-20', -60, 2);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (21, 5, '%2-12-31', -1000, 2);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (22, 6, '%1-02-05', -7.25, 1);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (23, 7, '%1-02-05', -5, 1);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (24, 8, '%1-02-05', -3, 1);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (25, 18, '%1-02-05', -9, 1);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (26, 7, '%1-02-06', -4, 3);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (27, 7, '%1-02-06', -2, 17);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (28, 7, '%1-02-06', -6, 9);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (29, 5, '%1-11-06', -8, 2);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (30, 6, '%1-03-06', -0.01, 12);"
            "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (31, 7, '%1-03-06', -0.02, 13);"
            "INSERT INTO RECALP (NLANC, FICHA, DTLAN, VALOR) VALUES (1, 2, '%1-05-10', 250);"
            "INSERT INTO DESDIS (FICHA, EXTRA, BALCO, RPROC) VALUES (50, 'S', '321110000', 'S');"
            "INSERT INTO DESDIS (FICHA, EXTRA, BALCO, RPROC) VALUES (51, 'S', '321120000', 'N');"
            "INSERT INTO DESDIS (FICHA, EXTRA, BALCO, RPROC) VALUES (52, 'S', '321200000', 'N');"
            "INSERT INTO DESDIS (FICHA, EXTRA, CFPRO, FUNCAO, SUBFUNCAO, MODALIDADE) VALUES (53, 'N', '10.301.0001', '10', '301', '35');"
            "INSERT INTO DESDIS (FICHA, EXTRA, BALCO) VALUES (54, 'S', '321110000');"
            "INSERT INTO DESDIS (FICHA, EXTRA, CFPRO, FUNCAO, SUBFUNCAO, MODALIDADE) VALUES (55, 'N', '10.302.0001', '10', '302', '96');"
            "INSERT INTO DESDIS (FICHA, EXTRA, CFPRO, FUNCAO, SUBFUNCAO, MODALIDADE) VALUES (56, 'N', '04.122.0001', '04', '122', '35');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (100, 50, '%1-01-02', 500, '1.500.0000', %2, '10.301.0001');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, CFPRO_ANT) VALUES (101, 51, '%2-12-31', 300, '1.600.0000', '10.302.0001');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, ANO_RESTO, CFPRO_ANT) VALUES (102, 51, '%1-01-02', 70, %3, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, TIPO_MSC, ANO_RESTO, CFPRO_ANT) VALUES (103, 51, '%1-01-02', 60, '1.600.0000', 'SD', %4, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, TIPO_MSC, ANO_RESTO, CFPRO_ANT) VALUES (104, 50, '%1-01-02', 25, '1.500.0000', 'SD', %3, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT, PKEMP_ANULADO) VALUES (105, 51, '%1-03-01', -400, '1.600.0000', %2, '10.302', 101);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT, PKEMP_ANULADO) VALUES (106, 51, '%1-05-10', -10, '1.600.0000', %2, '10.302', 101);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (107, 52, '%1-01-02', 999, '2.621.0000', %2, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (108, 50, '%1-01-02', 888, '1.500.0000', %2, '12.361');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_REF) VALUES (109, 53, '%1-02-01', 1000, '1.500.0000', %2);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (110, 54, '%1-01-02', 200, '1.631.0000', %5, '10.305');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN) VALUES (111, 53, '%1-02-01', 50, '1.707.0000');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_REF) VALUES (112, 55, '%1-03-01', 80, '1.622.0000', %5);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (113, 50, '%1-01-02', 40, '-1', %6, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (114, 51, '%1-01-02', 15.55, '2.659.0000', %7, '10.303');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_REF) VALUES (115, 56, '%1-01-10', 300, '1.500.0000', %2);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_REF, PKEMP_ANULADO) VALUES (116, 53, '%1-01-10', -30, '1.500.0000', %2, 109);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (117, 50, '%1-01-02', 20, '1.500.0000', %8, '10.301');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT, PKEMP_ANULADO) VALUES (118, 50, '%1-02-02', -50, '1.500.0000', %8, '10.301', 117);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (119, 51, '%1-01-02', 33.33, '1.603.0000', %2, '10.304');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT) VALUES (120, 51, '%1-01-02', 12, '1.634.0000', %4, '10.304');"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (1, 109, '%1-08-01', 400);"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (2, 112, '%1-03-05', 80);"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (3, 101, '%1-02-01', 100);"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (4, 111, '%1-02-15', 50);"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (5, 119, '%1-02-15', 33.33);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (1, 100, '%1-02-01', 200);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (2, 100, '%1-06-01', 100);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (3, 104, '%1-01-20', 25);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (4, 109, '%1-09-01', 100);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (5, 112, '%1-04-01', 30);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (6, 110, '%1-03-01', 50);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (7, 102, '%1-01-10', 10);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (8, 114, '%1-02-10', 5.55);"
            "INSERT INTO TABCATEC (CATEC, NOME, CONTA_SIOPS_2016) VALUES ('339030', 'MATERIAL', '33903000');"
            "INSERT INTO TABCATEC (CATEC, NOME) VALUES ('339039', 'SEM CODIGO');"
            "INSERT INTO DESDIS (FICHA, EXTRA, BALCO, RPROC, CFPRO, FUNCAO, SUBFUNCAO, CATEC, FONTE_STN) VALUES (57, 'S', '321110000', 'N', '10.301.0001', '10', '301', '339030', '1.500.0000');"
            "INSERT INTO DESDIS (FICHA, EXTRA, CFPRO, FUNCAO, SUBFUNCAO, CATEC, TIPO_MSC, COMPFR_STN) VALUES (58, 'N', '10.302.0001', '10', '302', '339039', 'SD', 1002);"
            "INSERT INTO DESDIS (FICHA, EXTRA, CFPRO, FUNCAO, SUBFUNCAO, CATEC, FONTE_STN) VALUES (59, 'N', '04.122.0001', '04', '122', '339030', '1.500.0000');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT, CATEC) VALUES (121, 57, '%1-01-02', 100.10, '1.500.0000', %2, '10.301', '339030');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_RESTO, CFPRO_ANT, CATEC) VALUES (122, 57, '%1-01-02', 0.07, '1.600.0000', %2, '10.301', '339030');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, ANO_RESTO, CFPRO_ANT, CATEC) VALUES (123, 57, '%1-01-02', 5.03, %2, '10.301', '339030');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, CATEC) VALUES (124, 58, '%1-01-05', 12.34, '1.600.0000', '339039');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC) VALUES (125, 58, '%1-01-05', 0.01, '339039');"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, CATEC) VALUES (126, 59, '%1-01-05', 9.99, '1.500.0000', '339030');"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (6, 124, '%1-02-01', 2.30);"
            "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN, ANO_REF) VALUES (127, 53, '%1-11-15', 70, '1.500.0000', %2);"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (7, 127, '%1-02-20', 20);"
            "INSERT INTO DESLIQ (PKLIQ, PKEMP, DATAL, VALIQ) VALUES (8, 127, '%1-03-20', -5);"
            "INSERT INTO RATEIO_PAGAMENTO (PK_RATEIO_PAGAMENTO, PKEMP, DTLAN, VALOR) VALUES (9, 127, '%1-02-21', 10);"
            "UPDATE RECEIT SET PKEMP = 109 WHERE NLANC = 23;");
        // All eight placeholders are filled in one pass: %1 the exercise, %2 a year before, %3
        // nine, %4 ten, %5 two, %6 three, %7 four and %8 five years before. For 2021 this gives
        // 2021, 2020, 2012, 2011, 2019, 2018, 2017 and 2016. Launch 21 is then dated 2020-12-31,
        // and commitment 102 gets ANO_RESTO 2012.
        inst.exec(sql.arg(Y(), Y(1), Y(9), Y(10), Y(2), Y(3), Y(4), Y(5)));
    }

    // The next exercise with a forecast for two of the codes, one record
    // on a code of its own and an appropriation.
    void seguinte()
    {
        // Called by the test only between its two comparisons, so the second-bimester run sees
        // none of these rows. Code 1321010100 is record 8 here but record 17 in the exercise.
        exercicioSeguinte(QStringLiteral(
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1321010100', 'REMUNERACAO');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 1100, '11125001');"
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (8, '1321010100', 'N', 400, '13210101');"
            "INSERT INTO DESDIS (FICHA, EXTRA, CFPRO, FUNCAO, SUBFUNCAO, CATEC, DOTAC, FONTE_STN) VALUES (53, 'N', '10.301.0001', '10', '301', NULL, 700, '1.500.0000');"));
    }
};

} // namespace

// Compares the second bimester first. It then adds the next exercise and compares the sixth, whose
// inputs also carry that exercise's connection and the test of its database.
TEST_P(BordasTest, SameRowsTablesAndFilesAsTheGivenStatements)
{
    // The label names the exercise, so a failure shows which instantiation broke.
    const std::string caso = "bordas " + std::to_string(exercicio);
    // The end date is the one DataFinal derives for the exercise's second bimester. It is passed
    // with the same environment and output folder that the sixth-bimester call reuses.
    ConfereDiferencial(ambiente, saida, 2, DataFinal(exercicio, 2), caso);
    seguinte();
    // The label tells this comparison apart from the first in any failure message.
    ConfereDiferencial(ambiente, saida, 6, DataFinal(exercicio, 6), caso + " com o exercicio seguinte");
    // Four success messages, two for each of the two comparison calls. Any run that failed would
    // instead leave the database error translator's dialog, and the list would differ.
    EXPECT_EQ(dialogs.texts(), QStringList(4, kSucesso));
    // The list gathers every message that reached the application's exception event during the
    // test. Joining it into the failure text shows them all at once.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// Checks the amount procedures against their former bodies on the same edge rows, for each
// instantiated exercise.
TEST_P(BordasTest, AmountProceduresGiveTheRowsOfTheirFormerBodies)
{
    // A connection of its own, apart from the ones registered in the generation environment.
    auto conexao = inst.connect();
    // The callback lets the check run statements through the installation. It captures inst by
    // reference, so it must not outlive this test.
    diferencial::ConfereProcedimentos(*conexao, [&](const QString &sql) { inst.exec(sql); }, exercicio, "bordas");
}

// 2021 is the last exercise of the old code structure, its next exercise
// the first of the new one.
INSTANTIATE_TEST_SUITE_P(Exercicios, BordasTest, ::testing::Values(2021, 2024));

// Runs the given and the new revenue statements under the filter each state's client row leads to,
// and compares their rows.
TEST(ReceitaDiferencialTest, SameRowsUnderTheFilterOfEveryKindOfState)
{
    // One state of every kind of filter, and one with the default filter.
    const char *const estados[] = {"RS", "RN", "MG", "PR", "BA", "CE", "GO", "MT", "SP", "ES"};
    // A 2024 installation whose state starts as ES. The loop below changes it through CADCLI.
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    // Built before the state loop. It opens the client query on cadcli, collects exception
    // messages, and on destruction puts back the module-wide values, FILTRO_RECEITA_UF among them.
    GeracaoAmbiente ambiente(inst.programDir(), inst.connect());
    // A separate connection for reading both statements' rows.
    auto conexao = inst.connect();
    // Revenue record 1 is the target of the second deduction launch each account gets below.
    inst.exec(QStringLiteral(
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (1, '1112500100', 'N', 1000, '11125001');"));
    // Ten account prefixes, one per record from 10 to 19.
    const char *const contas[] = {"9110", "9210", "9310", "9510", "9511", "9610", "9710", "9810", "9910", "9200"};
    // Each account gets one record, a plain negative launch, a launch deducting itself and one
    // deducting record 1.
    for (int i = 0; i < int(std::size(contas)); ++i) {
        // The prefix padded with six zeros; the SIOPS code gets four. For "9510" this gives
        // "9510000000" and "95100000".
        const QString codre = QLatin1String(contas[i]) + QStringLiteral("000000");
        // For i = 3 the record is 13. The same number is also the forecast, the launch number and
        // the digits after the decimal point.
        const QString ficha = QString::number(10 + i);
        // %1 is the revenue code, %2 the record and %3 the SIOPS code. For record 13 the launches
        // are 13 (-13), 113 (-1.13, deducting 13) and 213 (-2.13, deducting 1). Numbers 10-19,
        // 110-119 and 210-219 never collide.
        inst.exec(QStringLiteral(
                      "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('%1', 'CONTA %1');"
                      "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, PREVISAO, CONTA_SIOPS_2016) VALUES (%2, '%1', 'N', -%2, '%3');"
                      "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC) VALUES (%2, %2, '2024-03-01', -%2);"
                      "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (1%2, %2, '2024-03-02', -1.%2, %2);"
                      "INSERT INTO RECEIT (NLANC, FICHA, DTLAN, VAREC, FICHADEDUZ) VALUES (2%2, %2, '2024-03-02', -2.%2, 1);")
                      .arg(codre, ficha, QLatin1String(contas[i]) + QStringLiteral("0000")));
    }
    // The ten states of the array, each in turn written to the client row.
    for (const char *uf : estados) {
        // The filter as a run builds it from the client's state.
        inst.exec(QStringLiteral("UPDATE CADCLI SET EST = '%1';").arg(QLatin1String(uf)));
        // Without reopening, the client query would still hold the state written on the previous
        // pass.
        ambiente.reabreCliente();
        { TdmGeraBimestral g(ambiente.conexaoAtual()); }
        // Copied right after the scoped generation module is built, since later constructions
        // overwrite the module-wide value. The same filter is then used for both end dates.
        const QString filtro = FILTRO_RECEITA_UF;
        // End of the second bimester and end of the year. All account launches fall in March 2024,
        // so both ranges include them.
        for (const char *fim : {"30.04.2024", "31.12.2024"}) {
            // The given statement and the new one get the same exercise, start date, end and
            // filter.
            const QString dada = diferencial::ReceitaDada(QStringLiteral("2024"), QStringLiteral("01.01.2024"),
                                                          QLatin1String(fim), filtro);
            const QString nova =
                InstrucaoReceita(QStringLiteral("2024"), QStringLiteral("01.01.2024"), QLatin1String(fim), filtro);
            // The given statement's rows are the reference.
            const QStringList linhasDadas = diferencial::Linhas(*conexao, dada);
            // More than two rows keeps the comparison from passing on an empty or near-empty
            // result.
            EXPECT_GT(linhasDadas.size(), 2) << uf;
            // Rows must match in content and order. The failure message names the state and the
            // end date.
            EXPECT_EQ(diferencial::Linhas(*conexao, nova), linhasDadas) << uf << " " << fim;
        }
    }
}

namespace {

// Generation on the demonstration installation, built fresh in a temporary folder for each test.
class DemoDiferencialTest : public ::testing::Test
{
protected:
    // Order matters. The installation has to exist before its databases are opened, and the
    // environment before the next exercise's connection is registered in it.
    void SetUp() override
    {
        // The demo is built under a subfolder of the temporary directory, so it goes when that
        // directory is removed.
        demo = fixtures::buildDemoInstallation(pasta.path() + QStringLiteral("/demo/"));
        // The exercise's database becomes the registered Conexao, and the demo folder the program
        // folder.
        ambiente = std::make_unique<GeracaoAmbiente>(demo.folder, fixtures::openDatabase(demo.exercisePath));
        // Registered as ConexaoSeg, so the environment hands this connection to every run.
        ambiente->defineConexaoSeg(fixtures::openDatabase(demo.nextYearPath));
    }

    // Ends the environment while the temporary folder and the dialog recorder still exist. Its
    // destructor closes the client query, drops the registrations and connections, and restores
    // the module state.
    void TearDown() override { ambiente.reset(); }

    // Removes the folder and everything in it when the fixture is destroyed, after TearDown.
    QTemporaryDir pasta;
    fixtures::DemoInstallation demo;
    // Its texts() are what the dialog expectation compares.
    TDialogRecorder dialogs;
    // Held by pointer, so SetUp can build it once the demo exists, and TearDown can end it first.
    std::unique_ptr<GeracaoAmbiente> ambiente;
};

} // namespace

// Compares all six bimesters of the demo exercise, the sixth with the next exercise's connection.
TEST_F(DemoDiferencialTest, EveryBimesterAsWithTheGivenStatements)
{
    // The six bimester ends of 2024. February ends on the 29th, since 2024 is a leap year.
    const char *finais[] = {"29.02.2024", "30.04.2024", "30.06.2024", "31.08.2024", "31.10.2024", "31.12.2024"};
    // Bimester b takes finais[b - 1]. Every call writes under the same output folder.
    for (int bimestre = 1; bimestre <= 6; ++bimestre)
        ConfereDiferencial(*ambiente, pasta.path() + QStringLiteral("/saida/"), bimestre, QLatin1String(finais[bimestre - 1]),
                           "demo");
    // Twelve success messages, two for each of the six comparison calls.
    EXPECT_EQ(dialogs.texts(), QStringList(12, kSucesso));
}

// The synthetic exercise compared at bimesters 3 and 6, then its amount procedures.
TEST(SinteticaDiferencialTest, BenchmarkExerciseAsWithTheGivenStatements)
{
    // Owns both the installation and the environment used below. The references taken from it are
    // valid only while it lives.
    ExercicioSintetico sintetico;
    fixtures::Installation &inst = sintetico.inst;
    GeracaoAmbiente &ambiente = sintetico.ambiente;
    // Declared after the exercise, so it records only the dialogs of the comparisons below.
    TDialogRecorder dialogs;
    QTemporaryDir pasta;
    // The third bimester of 2024 ends on 30.06.2024.
    ConfereDiferencial(ambiente, pasta.path() + QLatin1Char('/'), 3, QStringLiteral("30.06.2024"), "sintetica");
    // Same output folder as the third-bimester call.
    ConfereDiferencial(ambiente, pasta.path() + QLatin1Char('/'), 6, QStringLiteral("31.12.2024"), "sintetica");
    // Four success messages, two for each comparison call.
    EXPECT_EQ(dialogs.texts(), QStringList(4, kSucesso));
    // The environment's list, gathered by its module state, holds any exception message raised
    // during the runs.
    EXPECT_TRUE(ambiente.erros.isEmpty()) << ambiente.erros.join(QLatin1Char('\n')).toStdString();
    auto conexao = inst.connect();
    // Checked after the generation runs, on a fresh connection, for the 2024 exercise.
    diferencial::ConfereProcedimentos(*conexao, [&](const QString &sql) { inst.exec(sql); }, 2024, "sintetica");
}
