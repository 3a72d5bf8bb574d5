// The validators of the four parts of a funding-source code (use indicator,
// detailed source, group, code) by state and exercise year: the cells on
// each side of the year boundaries, the blank and empty codes, the
// conversion errors, and the sets read from the official lists.

#include "EntidadesPorEstado.h"

#include "fontes/CatalogoFontes.h"

#include <QFile>
#include <QTemporaryDir>

using testes::confere;

// The complete test lists of ListasDeTeste (its header repeats the printer of Registro.h).
namespace listas_de_teste {
// Produces the text of a test list for the named official list. It is called below with both
// string lists empty, and the result is written to a file.
QByteArray listaSintetica(const QString &nome, const QStringList &incluir, const QStringList &repetidos);
}

namespace {

// Empty fixture over the shared entities by state and year; e gives the validator for a state and
// year.
class ValidadoresFonte : public testes::SuiteEntidadesPorEstado
{
};

// Plain functions rather than lambdas, so their addresses fit in one braced list and the first
// test can loop over all four.
bool iduso(TVerificacoesCadastro &v, const QString &x)
{
    return v.VALIDA_IDUSO_FR(x);
}

bool fonro(TVerificacoesCadastro &v, const QString &x)
{
    return v.VALIDA_FONRO_FR(x);
}

bool grupo(TVerificacoesCadastro &v, const QString &x)
{
    return v.VALIDA_GRUPO_FR(x);
}

bool codigo(TVerificacoesCadastro &v, const QString &x)
{
    return v.VALIDA_CODIGO_FR(x);
}


// Identifier handed to confere as its fifth argument. It picks out the MG entity whose rules
// differ up to 2017.
const QString CAMARA = QStringLiteral("99999999/0001-99");

}  // namespace

TEST_F(ValidadoresFonte, StatesWithoutRulesAcceptEverythingWithoutConverting)
{
    // Every validator, for SC in 2022 and DF in 2010, accepts the empty, blank and non-numeric
    // code alike; none of these rows is 'E'.
    for (auto valida : {&iduso, &fonro, &grupo, &codigo})
        confere(*e, {{"SC", 2022, "", 'V'}, {"SC", 2022, "abc", 'V'}, {"DF", 2010, " ", 'V'}}, valida);
}

TEST_F(ValidadoresFonte, UseIndicator)
{
    // PA refuses "" but marks " " and "x" 'E', so the blank and the empty code take different
    // paths. MS accepts " " in 2021 and " 2 " in 2023, where the blanks are kept. RN accepts ""
    // and "77" in 2021, between stricter years. BA, TO and RR mark "" 'E' in their first checked
    // years.
    confere(*e,
            {
                {"PA", 2020, "", 'I'},    {"PA", 2020, "0", 'V'},    {"PA", 2020, "5", 'V'},   {"PA", 2020, "6", 'I'},
                {"PA", 2020, " ", 'E'},   {"PA", 2020, "x", 'E'},    {"MG", 2022, "", 'I'},    {"MG", 2022, "4", 'V'},
                {"MG", 2022, "5", 'I'},   {"MG", 2023, "2", 'V'},    {"MG", 2023, "0", 'I'},   {"MG", 2023, "3", 'I'},
                {"MS", 2021, " ", 'V'},   {"MS", 2021, "", 'V'},     {"MS", 2022, " ", 'I'},   {"MS", 2022, "5", 'V'},
                {"MS", 2022, "6", 'I'},   {"MS", 2023, "3", 'I'},    {"MS", 2023, " 2 ", 'V'}, {"MS", 2013, "0", 'I'},
                {"MS", 2014, "0", 'V'},   {"MA", 2019, "", 'I'},     {"MA", 2019, "x", 'V'},   {"MA", 2020, "0", 'V'},
                {"MA", 2020, "1", 'I'},   {"MA", 2021, "00", 'V'},   {"MA", 2022, "9", 'V'},   {"MA", 2022, "0", 'I'},
                {"MT", 2015, "5", 'V'},   {"MT", 2015, "6", 'I'},    {"MT", 2016, "6", 'V'},   {"MT", 2016, "9", 'V'},
                {"MT", 2016, "7", 'I'},   {"MT", 2021, "0", 'V'},    {"MT", 2022, "0", 'I'},   {"MT", 2022, "9", 'V'},
                {"GO", 2024, "5", 'V'},   {"GO", 2024, "6", 'I'},    {"GO", 2024, "", 'I'},    {"RN", 2018, "x", 'V'},
                {"RN", 2019, "", 'E'},    {"RN", 2020, "2", 'V'},    {"RN", 2020, "3", 'I'},   {"RN", 2021, "77", 'V'},
                {"RN", 2021, "", 'V'},    {"RN", 2022, "9", 'V'},    {"RN", 2022, "3", 'I'},   {"RN", 2022, "", 'I'},
                {"CE", 2018, "7", 'V'},   {"CE", 2019, "2", 'V'},    {"CE", 2019, "3", 'I'},   {"CE", 2019, "", 'I'},
                {"PI", 2018, "1", 'I'},   {"PI", 2018, "", 'I'},     {"PI", 2019, "", 'E'},    {"PI", 2021, "2", 'V'},
                {"PI", 2021, "9", 'I'},   {"PI", 2022, "9", 'V'},    {"PI", 2022, "", 'I'},    {"BA", 2022, "", 'V'},
                {"BA", 2022, "x", 'V'},   {"BA", 2023, "9", 'V'},    {"BA", 2023, "3", 'I'},   {"BA", 2023, "", 'E'},
                {"TO", 2021, "x", 'V'},   {"TO", 2022, "9", 'V'},    {"TO", 2022, "", 'E'},    {"RR", 2018, "x", 'V'},
                {"RR", 2019, "2", 'V'},   {"RR", 2021, "9", 'I'},    {"RR", 2021, "", 'I'},    {"RR", 2022, "9", 'V'},
                {"RR", 2022, "", 'E'},    {"PB", 2021, "x", 'V'},    {"PB", 2022, "9", 'V'},   {"PB", 2022, "3", 'I'},
                {"RO", 2021, "x", 'V'},   {"RO", 2022, "6", 'V'},    {"RO", 2022, "7", 'I'},   {"RO", 2022, "", 'I'},
            },
            iduso);
}

TEST_F(ValidadoresFonte, TheMgChamberAcceptsAnyCodeUpTo2017)
{
    // The chamber in 2017: any use, group or code; from 2018 it is an MG
    // entity like the others.
    confere(*e, {{"MG", 2017, "7", 'V'}, {"MG", 2017, "", 'I'}, {"MG", 2018, "7", 'I'}}, iduso, false, CAMARA);
    // From 2018 the chamber's groups follow MG: "40" is accepted and "41" refused.
    confere(*e, {{"MG", 2017, "41", 'V'}, {"MG", 2018, "41", 'I'}, {"MG", 2018, "40", 'V'}}, grupo, false, CAMARA);
    confere(*e, {{"MG", 2017, "3", 'V'}, {"MG", 2018, "3", 'I'}}, codigo, false, CAMARA);
    // Without the identifier, an MG 2017 entity refuses "7" and "41" as use indicators, so the
    // leniency comes from the identifier and not from the year alone.
    confere(*e, {{"MG", 2017, "7", 'I'}, {"MG", 2017, "41", 'I'}}, iduso);
}

TEST_F(ValidadoresFonte, ConversionErrorsOfTheTypedRoutineNameTheType)
{
    // MS and ES are expected to name the Integer type in the error text, PA not. The text is
    // compared exactly, so any change in wording breaks these checks.
    for (const char *uf : {"MS", "ES"}) {
        TVerificacoesCadastro &v = e->de(QString::fromLatin1(uf), 2022);
        try {
            v.VALIDA_GRUPO_FR(QStringLiteral("x1"));
            // Reached only when nothing is thrown. ADD_FAILURE records the failure without ending
            // the test, so the second state is still checked.
            ADD_FAILURE() << uf << ": no error";
        } catch (const EConvertError &erro) {
            EXPECT_EQ(erro.Message(), QStringLiteral("'x1' is not a valid integer value for Integer type")) << uf;
        }
    }
    try {
        e->de(QStringLiteral("PA"), 2022).VALIDA_GRUPO_FR(QStringLiteral("x1"));
        ADD_FAILURE() << "PA: no error";
    } catch (const EConvertError &erro) {
        EXPECT_EQ(erro.Message(), QStringLiteral("'x1' is not a valid integer value"));
    }
}

TEST_F(ValidadoresFonte, DetailedSourceOfPaAndMaAndRo)
{
    // PA 2018 checks eight-digit codes: "21112017" is accepted and "21112018" refused, while the
    // four-digit "2111" is refused. MA 2020 accepts nine-digit codes such as "114000003". RO
    // accepts "3210" in 2023 after refusing it in 2022.
    confere(*e,
            {
                {"PA", 2017, "x", 'V'},         {"PA", 2018, "21112017", 'V'}, {"PA", 2018, "21112018", 'I'},
                {"PA", 2018, "2111", 'I'},      {"PA", 2018, "11110000", 'V'}, {"PA", 2018, "11119999", 'V'},
                {"PA", 2018, "1121", 'I'},      {"PA", 2018, "", 'I'},         {"PA", 2018, "10210000", 'V'},
                {"PA", 2018, "2950", 'I'},      {"PA", 2018, "29502010", 'V'}, {"PA", 2019, "11160040", 'V'},
                {"PA", 2019, "21160040", 'V'},  {"PA", 2019, "91160040", 'I'}, {"PA", 2019, "14100391", 'V'},
                {"PA", 2019, "14200222", 'I'},  {"PA", 2019, "24200223", 'V'}, {"PA", 2019, " ", 'I'},
                {"PA", 2020, "99999999", 'I'},  {"PA", 2021, "12152100", 'V'}, {"MA", 2017, "5", 'V'},
                {"MA", 2017, "", 'I'},          {"MA", 2018, "7", 'V'},        {"MA", 2018, "17", 'I'},
                {"MA", 2018, "0", 'V'},         {"MA", 2019, "10", 'I'},       {"MA", 2019, "99", 'V'},
                {"MA", 2019, "2", 'V'},         {"MA", 2020, "114000003", 'V'}, {"MA", 2020, "137000000", 'V'},
                {"MA", 2020, "99999999", 'I'},  {"MA", 2021, "x", 'E'},        {"MA", 2022, " ", 'I'},
                {"MA", 2022, "0", 'V'},         {"MA", 2022, "00", 'V'},       {"MA", 2022, "1", 'I'},
                {"MA", 2023, " ", 'V'},         {"MA", 2023, "123", 'V'},      {"RO", 2015, "0", 'I'},
                {"RO", 2016, "85", 'V'},        {"RO", 2016, "86", 'I'},       {"RO", 2016, "99", 'V'},
                {"RO", 2018, "97", 'V'},        {"RO", 2018, "98", 'I'},       {"RO", 2019, "98", 'V'},
                {"RO", 2019, "9999", 'V'},      {"RO", 2019, "99", 'I'},       {"RO", 2021, "104", 'V'},
                {"RO", 2021, "105", 'I'},       {"RO", 2022, "1070", 'V'},     {"RO", 2022, "3210", 'I'},
                {"RO", 2023, "3210", 'V'},      {"RO", 2022, "", 'I'},
            },
            fonro);
}

TEST_F(ValidadoresFonte, DetailedSourceOfCeComparesTenDigitCodesByValue)
{
    // Values here run to ten digits; 2899000001 is above the 32-bit int maximum of 2147483647. The
    // leading zero of "0999999999" does not save it, and "1X" is 'E' while " " is 'I'.
    confere(*e,
            {
                {"CE", 2019, "1001000000", 'V'}, {"CE", 2019, "0999999999", 'I'}, {"CE", 2019, "1990000004", 'I'},
                {"CE", 2019, " ", 'I'},          {"CE", 2019, "1X", 'E'},         {"CE", 2021, "1410000001", 'V'},
                {"CE", 2021, "2420000001", 'V'}, {"CE", 2021, "1410013101", 'I'}, {"CE", 2021, "1972000000", 'I'},
                {"CE", 2021, "2990000003", 'V'}, {"CE", 2022, "2899000001", 'V'}, {"CE", 2022, "2899000002", 'I'},
                {"CE", 2022, "2899000003", 'I'}, {"CE", 2022, "1499999999", 'I'}, {"CE", 2023, "1718100100", 'V'},
                {"CE", 2023, "2718100100", 'V'}, {"CE", 2023, "2502000000", 'V'}, {"CE", 2024, "", 'I'},
                {"CE", 2024, "123", 'V'},
            },
            fonro);
}

TEST_F(ValidadoresFonte, DetailedSourceOfMtPeSeAlAndTheLaterStates)
{
    // For PE, SE and AL in 2022, codes starting with 1, 2 or 9 can be accepted and those with 3
    // are refused. In AL, "1500ABCD" is 'I' while "1X000000" is 'E', so where the letter sits
    // decides between refusal and error. RS 2023 accepts "0000" and refuses "0" and "01", so the
    // width counts there too.
    confere(*e,
            {
                {"MT", 2016, "999999", 'I'},   {"MT", 2016, "3000", 'V'},     {"MT", 2018, "21000", 'I'},
                {"MT", 2020, "75000", 'V'},    {"MT", 2021, "81000", 'V'},    {"MT", 2022, "605", 'V'},
                {"MT", 2022, "606", 'I'},      {"MT", 2022, "3110800", 'V'},  {"MT", 2023, "3220000", 'V'},
                {"MT", 2023, "", 'I'},         {"PE", 2020, "10010000", 'I'}, {"PE", 2021, "10010000", 'V'},
                {"PE", 2021, "20010000", 'I'}, {"PE", 2022, "15001001", 'V'}, {"PE", 2022, "25001001", 'V'},
                {"PE", 2022, "95001001", 'V'}, {"PE", 2022, "35001001", 'I'}, {"PE", 2022, "17080000", 'I'},
                {"PE", 2023, "97190000", 'V'}, {"PE", 2023, "17200000", 'I'}, {"PE", 2023, "15750000", 'V'},
                {"SE", 2019, "5", 'V'},        {"SE", 2019, "", 'I'},         {"SE", 2020, "10010000", 'V'},
                {"SE", 2021, "30000000", 'I'}, {"SE", 2022, "15000000", 'V'}, {"SE", 2022, "25000000", 'V'},
                {"SE", 2022, "95000000", 'V'}, {"SE", 2022, "35000000", 'I'}, {"SE", 2022, "17070000", 'I'},
                {"SE", 2022, "27070000", 'I'}, {"SE", 2022, "17077071", 'V'}, {"SE", 2022, "97077072", 'V'},
                {"SE", 2023, "16040000", 'V'}, {"SE", 2023, "98981401", 'V'}, {"AL", 2021, "", 'V'},
                {"AL", 2022, "15000000", 'V'}, {"AL", 2022, "35000000", 'I'}, {"AL", 2022, "1500ABCD", 'I'},
                {"AL", 2022, "1X000000", 'E'}, {"AL", 2022, "17041070", 'V'}, {"AL", 2022, "27111111", 'I'},
                {"AL", 2022, "15003210", 'I'}, {"AL", 2022, "", 'I'},         {"MG", 2022, "x", 'V'},
                {"MG", 2023, "7001", 'V'},     {"MG", 2023, "7002", 'I'},     {"MG", 2023, "", 'I'},
                {"PI", 2022, "x", 'V'},        {"PI", 2023, "9999", 'V'},     {"PI", 2023, "9998", 'I'},
                {"BA", 2022, "x", 'V'},        {"BA", 2023, "2122", 'I'},     {"BA", 2023, "2121", 'V'},
                {"BA", 2023, "0", 'V'},        {"RS", 2022, "", 'I'},         {"RS", 2022, "x", 'V'},
                {"RS", 2023, "0000", 'V'},     {"RS", 2023, "0", 'I'},        {"RS", 2023, "3220", 'V'},
                {"RS", 2023, "2122", 'I'},     {"RS", 2023, "x", 'E'},        {"RS", 2023, "01", 'I'},
            },
            fonro);
}

TEST_F(ValidadoresFonte, SourceGroup)
{
    // Leading zeros are not ignored everywhere: PB 2020 accepts "1" and refuses "01", and RN 2022
    // accepts "500" and refuses "0500". Yet RN 2021 accepts "001" and refuses "1", and RS 2023
    // accepts "9" and refuses "09". MS 2022 accepts " 2 ".
    confere(*e,
            {
                {"CE", 2021, "500", 'I'}, {"CE", 2022, "500", 'V'}, {"CE", 2022, "950", 'I'}, {"CE", 2022, "499", 'I'},
                {"CE", 2023, "803", 'V'}, {"CE", 2023, "898", 'I'}, {"CE", 2023, "715", 'V'}, {"CE", 2024, "500", 'I'},
                {"ES", 2022, "2", 'V'},   {"ES", 2022, "3", 'I'},   {"ES", 2022, " ", 'I'},   {"PB", 2017, "x", 'V'},
                {"PB", 2020, "1", 'V'},   {"PB", 2020, "2", 'V'},   {"PB", 2020, "01", 'I'},  {"PB", 2020, "3", 'I'},
                {"PB", 2020, "", 'I'},    {"PB", 2022, "500", 'V'}, {"PB", 2022, "950", 'I'}, {"PB", 2022, "", 'E'},
                {"PI", 2013, "", 'V'},    {"PI", 2014, "11", 'V'},  {"PI", 2014, "12", 'I'},  {"PI", 2014, "901", 'V'},
                {"PI", 2014, "", 'I'},    {"PI", 2017, "911", 'V'}, {"PI", 2018, "995", 'I'}, {"PI", 2022, "950", 'I'},
                {"BA", 2022, "500", 'I'}, {"BA", 2023, "900", 'I'}, {"TO", 2021, "x", 'V'},   {"TO", 2022, "900", 'I'},
                {"TO", 2022, "", 'I'},    {"RR", 2013, "", 'V'},    {"RR", 2014, "11", 'V'},  {"RR", 2014, "12", 'I'},
                {"RR", 2016, "911", 'V'}, {"RR", 2017, "917", 'V'}, {"RR", 2017, "916", 'I'}, {"RR", 2018, "450", 'V'},
                {"RR", 2018, "995", 'I'}, {"RR", 2019, "118", 'V'}, {"RR", 2020, "550", 'V'}, {"RR", 2021, "962", 'V'},
                {"RR", 2023, "605", 'I'}, {"RR", 2023, "502", 'I'}, {"RO", 2015, "x", 'V'},   {"RO", 2016, "6", 'V'},
                {"RO", 2016, "4", 'I'},   {"RO", 2016, "", 'I'},    {"RO", 2022, "9", 'V'},   {"RO", 2022, "3", 'I'},
                {"RN", 2020, "", 'I'},    {"RN", 2020, "abc", 'V'}, {"RN", 2021, "550", 'V'}, {"RN", 2021, "001", 'V'},
                {"RN", 2021, "1", 'I'},   {"RN", 2021, "995", 'I'}, {"RN", 2022, "500", 'V'}, {"RN", 2022, "0500", 'I'},
                {"RN", 2023, "502", 'V'}, {"RN", 2023, "662", 'V'}, {"MA", 2019, "6", 'V'},   {"MA", 2019, "7", 'I'},
                {"MA", 2021, "2", 'V'},   {"MA", 2021, "3", 'I'},   {"MA", 2022, "", 'I'},    {"PA", 2024, "9", 'V'},
                {"PA", 2024, "4", 'I'},   {"SP", 2017, "97", 'V'},  {"SP", 2017, "8", 'I'},   {"SP", 2018, "8", 'V'},
                {"SP", 2020, "98", 'V'},  {"SP", 2020, "19", 'I'},  {"SP", 2021, "19", 'V'},  {"MS", 2013, "94", 'V'},
                {"MS", 2013, "6", 'I'},   {"MS", 2022, " 2 ", 'V'}, {"MS", 2022, "3", 'I'},   {"MS", 2023, "757", 'I'},
                {"MS", 2023, "758", 'V'}, {"MS", 2023, "662", 'V'}, {"MG", 2022, "40", 'V'},  {"MG", 2022, "41", 'I'},
                {"MG", 2022, "", 'I'},    {"GO", 2019, "2", 'V'},   {"GO", 2019, "3", 'I'},   {"MT", 2017, "9", 'V'},
                {"MT", 2017, "2", 'I'},   {"MT", 2018, "3", 'V'},   {"MT", 2021, "9", 'I'},   {"MT", 2022, "2", 'V'},
                {"MT", 2022, "3", 'I'},   {"RS", 2022, "x", 'V'},   {"RS", 2023, "9", 'V'},   {"RS", 2023, "09", 'I'},
                {"RS", 2023, "3", 'I'},   {"RS", 2023, "", 'I'},
            },
            grupo);
    // The chart of the plan makes every non-blank RR group valid, unread.
    confere(*e, {{"RR", 2019, "", 'I'}, {"RR", 2019, "x", 'V'}, {"RR", 2014, "12", 'V'}}, grupo, true);
}

TEST_F(ValidadoresFonte, SourceCode)
{
    // Width again decides: RN 2021 accepts "0040" and refuses "40", MG 2023 accepts "007" and
    // refuses "7", and RR 2023 accepts "0000" and refuses "000". RN 2021 " 2100 " and MS 2023 "
    // 1070 " are accepted with their blanks. RO 2022 gives 'E' for " " but 'I' for "".
    confere(*e,
            {
                {"PB", 2017, "x", 'V'},     {"PB", 2017, "", 'I'},      {"PB", 2018, "990", 'V'},
                {"PB", 2019, "991", 'I'},   {"PB", 2020, "994", 'I'},   {"PB", 2021, "199", 'V'},
                {"PB", 2022, "1070", 'V'},  {"PB", 2022, "3210", 'I'},  {"PB", 2023, "3220", 'V'},
                {"RO", 2015, "0", 'I'},     {"RO", 2016, "22", 'V'},    {"RO", 2016, "23", 'I'},
                {"RO", 2017, "46", 'V'},    {"RO", 2018, "46", 'I'},    {"RO", 2019, "7", 'I'},
                {"RO", 2019, "8", 'V'},     {"RO", 2021, "33", 'V'},    {"RO", 2021, "34", 'I'},
                {"RO", 2022, "900", 'I'},   {"RO", 2022, "", 'I'},      {"RO", 2022, " ", 'E'},
                {"RN", 2020, "", 'V'},      {"RN", 2021, "0040", 'V'},  {"RN", 2021, "40", 'I'},
                {"RN", 2021, " 2100 ", 'V'}, {"RN", 2021, "", 'I'},     {"RN", 2022, "1123", 'I'},
                {"RN", 2022, "1124", 'V'},  {"RN", 2022, "", 'E'},      {"RN", 2023, "1123", 'V'},
                {"RN", 2023, "3220", 'V'},  {"ES", 2019, "3120", 'V'},  {"ES", 2019, "1123", 'I'},
                {"ES", 2019, " 0 ", 'V'},   {"MA", 2017, "", 'V'},      {"MA", 2018, "5", 'V'},
                {"MA", 2018, "4", 'I'},     {"MA", 2019, "35", 'V'},    {"MA", 2019, "34", 'I'},
                {"MA", 2021, "37", 'V'},    {"MA", 2022, "0", 'V'},     {"MA", 2022, "1", 'I'},
                {"MA", 2022, "", 'I'},      {"MA", 2023, "", 'V'},      {"PA", 2020, "3", 'I'},
                {"PA", 2020, "81", 'V'},    {"PA", 2020, "", 'I'},      {"MS", 2013, "505", 'V'},
                {"MS", 2018, "86", 'V'},    {"MS", 2018, "85", 'I'},    {"MS", 2019, "54", 'V'},
                {"MS", 2020, "65", 'V'},    {"MS", 2022, "66", 'V'},    {"MS", 2023, "7407", 'V'},
                {"MS", 2023, "0", 'I'},     {"MS", 2023, "0000", 'V'},  {"MS", 2023, " 1070 ", 'V'},
                {"GO", 2019, "58", 'V'},    {"GO", 2019, "79", 'I'},    {"GO", 2020, "80", 'V'},
                {"GO", 2021, "86", 'V'},    {"GO", 2021, "87", 'I'},    {"GO", 2022, "869", 'V'},
                {"GO", 2022, "34", 'I'},    {"GO", 2022, "14", 'V'},    {"MG", 2022, "2", 'V'},
                {"MG", 2022, "3", 'I'},     {"MG", 2023, "007", 'V'},   {"MG", 2023, "7", 'I'},
                {"MG", 2023, "011", 'I'},   {"RR", 2021, "", 'V'},      {"RR", 2021, "x", 'V'},
                {"RR", 2022, "", 'I'},      {"RR", 2022, "1070", 'V'},  {"RR", 2022, "3210", 'I'},
                {"RR", 2023, "", 'I'},      {"RR", 2023, "3210", 'V'},  {"RR", 2023, "0000", 'V'},
                {"RR", 2023, "000", 'I'},   {"MT", 2014, "81", 'V'},    {"MT", 2014, "80", 'I'},
                {"MT", 2015, "80", 'V'},    {"MT", 2016, "80", 'I'},    {"MT", 2017, "82", 'V'},
                {"MT", 2018, "46", 'V'},    {"MT", 2019, "37", 'V'},    {"MT", 2020, "70", 'V'},
                {"MT", 2022, "605", 'I'},   {"MT", 2022, "900", 'I'},   {"MT", 2023, "502", 'V'},
                {"BA", 2019, "9", 'I'},     {"BA", 2020, "9", 'V'},     {"BA", 2020, "97", 'V'},
                {"TO", 2021, "", 'V'},      {"TO", 2022, "9015", 'V'},  {"TO", 2022, "9021", 'I'},
                {"RS", 2022, "x", 'V'},     {"RS", 2022, "", 'I'},      {"RS", 2023, "500", 'I'},
                {"RS", 2023, "0900", 'I'},  {"RS", 2024, "0950", 'I'},
            },
            codigo);
}

// A set the text spells out and the official list of the same state and
// year hold the same codes: every shipped code is accepted, and the list
// counts as many codes as the set.
TEST_F(ValidadoresFonte, SpelledSetsAgreeWithTheShippedLists)
{
    // Pairs an official list with the entity whose validator must accept every code in it.
    struct Par
    {
        const char *lista;
        const char *uf;
        int ano;
        int codigosNoConjunto;   // counted by hand from the set
        // Validator run on the first column of each line of the list.
        bool (*valida)(TVerificacoesCadastro &, const QString &);
    };
    const Par pares[] = {
        {"PI_2014_FONGRUPO", "PI", 2015, 22, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_GRUPO_FR(x); }},
        {"PB_2018_FONGRUPO", "PB", 2019, 2, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_GRUPO_FR(x.trimmed()); }},
        {"PB_2018_FONCODIGO", "PB", 2019, 37, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_CODIGO_FR(x); }},
        {"PB_2022_FONCODIGO", "PB", 2022, 26, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_CODIGO_FR(x); }},
        {"PB_2023_FONCODIGO", "PB", 2023, 28, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_CODIGO_FR(x); }},
        {"RN_2022_FONCODIGO", "RN", 2022, 20, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_CODIGO_FR(x); }},
        {"RR_2022_FONCODIGO", "RR", 2022, 26, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_CODIGO_FR(x); }},
        {"RR_2023_FONCODIGO", "RR", 2023, 28, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_CODIGO_FR(x); }},
        {"TO_2022_FONCODIGO", "TO", 2022, 37, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_CODIGO_FR(x); }},
        {"RR_2022_FONINDUSO", "RR", 2022, 3, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_IDUSO_FR(x); }},
        {"PB_2022_FONINDUSO", "PB", 2022, 3, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_IDUSO_FR(x); }},
        {"CE_2019_FONINDUSO", "CE", 2019, 2, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_IDUSO_FR(x); }},
        {"PI_2022_FONINDUSO", "PI", 2022, 3, [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_IDUSO_FR(x); }},
    };
    for (const Par &p : pares) {
        // embarcada looks the list up by name. The ASSERT ends the whole test on an empty list,
        // because the inner loop would otherwise pass without checking anything.
        const CatalogoFontes::Lista lista = CatalogoFontes::embarcada(QString::fromLatin1(p.lista));
        ASSERT_FALSE(lista.linhas.isEmpty()) << p.lista;
        // The manifest's declared count must equal the hand count of the set, so a list that grows
        // or shrinks fails here even if every code is accepted.
        EXPECT_EQ(CatalogoFontes::manifesto(lista.nome).codigos, p.codigosNoConjunto) << p.lista;
        TVerificacoesCadastro &v = e->de(QString::fromLatin1(p.uf), p.ano);
        for (const CatalogoFontes::Linha &l : lista.linhas)
            EXPECT_TRUE(p.valida(v, l.valores.value(0))) << p.lista << " " << l.valores.value(0).toStdString();
    }
}

// The codes the validators refuse although the state's list writes them.
TEST_F(ValidadoresFonte, CodesOfTheListsThatTheValidatorsRefuse)
{
    // Scans the named list each time it is called. It matches the first column by exact string, so
    // "0605" would not match "605".
    auto naLista = [](const char *lista, const char *codigo) {
        for (const CatalogoFontes::Linha &l : CatalogoFontes::embarcada(QString::fromLatin1(lista)).linhas)
            if (l.valores.value(0) == QLatin1String(codigo))
                return true;
        return false;
    };
    // These ASSERTs pin down that the codes really are in the lists, so the refusals below are
    // refusals of listed codes. The SE row is checked with a code taken from the AL list.
    ASSERT_TRUE(naLista("CE_2022_FONRO", "2899000002"));
    ASSERT_TRUE(naLista("RR_2023_FONGRUPO", "605"));
    ASSERT_TRUE(naLista("AL_2022_FONRO", "17070000"));
    confere(*e, {{"CE", 2022, "2899000002", 'I'}, {"SE", 2022, "17070000", 'I'}}, fonro);
    confere(*e, {{"CE", 2023, "898", 'I'}, {"RR", 2023, "605", 'I'}}, grupo);
}

// While a list is not known in full, a code within its bounds is accepted;
// a complete list installed by the user decides exactly.
TEST_F(ValidadoresFonte, AnInstalledCompleteListDecidesExactly)
{
    // The group list of CE 2022 is used throughout; the file written later must carry this name
    // for the validator to find it.
    const QString nome = QStringLiteral("CE_2022_FONGRUPO");
    testes::Registro r(2022, QStringLiteral("CE"));
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());

    // Created while the temporary folder is still empty. It accepts "650", inside the bounds, and
    // refuses "900".
    auto semLista = r.cria();
    // The folder path is passed with a trailing slash, the same way for all three validators.
    semLista->setPastaListasOficiais(pasta.path() + QLatin1Char('/'));
    EXPECT_TRUE(semLista->VALIDA_GRUPO_FR(QStringLiteral("650")));
    EXPECT_FALSE(semLista->VALIDA_GRUPO_FR(QStringLiteral("900")));

    // nomeArquivo maps the list name to its file name inside the folder.
    QFile arquivo(pasta.path() + QLatin1Char('/') + CatalogoFontes::nomeArquivo(nome));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // A test list of 71 groups: 500, 899, the shipped ones and those from 501 on.
    const QByteArray texto = listas_de_teste::listaSintetica(nome, {}, {});
    // The exact check below depends on 650 being absent and 540 present. Both are searched
    // tab-delimited, so they match whole fields and not parts of longer codes.
    ASSERT_FALSE(texto.contains("\t650\t")) << "the test list must lack 650";
    ASSERT_TRUE(texto.contains("\t540\t"));
    arquivo.write(texto);
    arquivo.close();

    // A new validator is made after the file is written; semLista is not asked again.
    auto comLista = r.cria();
    comLista->setPastaListasOficiais(pasta.path() + QLatin1Char('/'));
    EXPECT_FALSE(comLista->VALIDA_GRUPO_FR(QStringLiteral("650")));
    EXPECT_TRUE(comLista->VALIDA_GRUPO_FR(QStringLiteral("540")));
    // "898" is accepted because the test list holds the groups from 501 on.
    EXPECT_TRUE(comLista->VALIDA_GRUPO_FR(QStringLiteral("898")));

    // A list that fails the manifest is refused: the bounds apply again.
    QFile ruim(arquivo.fileName());
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Drops the last line. Searching for '\n' from size-2 skips the final newline and finds the
    // one before it, so for "a\nb\n" (size 4) the search starts at 2, finds index 1, and left(2)
    // keeps "a\n". The code count then falls short of the manifest.
    ruim.write(texto.left(texto.lastIndexOf('\n', texto.size() - 2) + 1));
    ruim.close();
    auto recusada = r.cria();
    recusada->setPastaListasOficiais(pasta.path() + QLatin1Char('/'));
    // With the shortened file refused, "650" is accepted again, as it was before any list was
    // installed.
    EXPECT_TRUE(recusada->VALIDA_GRUPO_FR(QStringLiteral("650")));
}

// The sets read from the official lists have the sizes the rules state for
// them (before their own additions and removals).
TEST(ListasDosValidadores, HoldTheStatedNumberOfCodes)
{
    // The expected size of one official list, by name.
    struct Tamanho
    {
        const char *lista;
        int codigos;
    };
    const Tamanho tamanhos[] = {
        {"CE_2019_FONRO", 62},    {"CE_2022_FONRO", 180},   {"CE_2023_FONRO", 202},   {"SE_2020_FONRO", 194},
        {"CE_2022_FONGRUPO", 71}, {"CE_2023_FONGRUPO", 83}, {"PB_2022_FONGRUPO", 83}, {"PB_2023_FONGRUPO", 86},
        {"PI_2018_FONGRUPO", 34}, {"PI_2019_FONGRUPO", 44}, {"PI_2020_FONGRUPO", 51}, {"PI_2021_FONGRUPO", 54},
        {"PI_2022_FONGRUPO", 81}, {"PI_2023_FONGRUPO", 86}, {"BA_2023_FONGRUPO", 85}, {"TO_2022_FONGRUPO", 73},
        {"RR_2018_FONGRUPO", 43}, {"RR_2019_FONGRUPO", 52}, {"RR_2021_FONGRUPO", 54}, {"RR_2022_FONGRUPO", 78},
        {"RR_2023_FONGRUPO", 86}, {"RN_2021_FONGRUPO", 57}, {"RN_2022_FONGRUPO", 79}, {"RN_2023_FONGRUPO", 83},
        {"PB_2020_FONCODIGO", 58},
    };
    // Only the manifest is read here; no entity or validator is created.
    for (const Tamanho &t : tamanhos)
        EXPECT_EQ(CatalogoFontes::manifesto(QString::fromLatin1(t.lista)).codigos, t.codigos) << t.lista;
}
