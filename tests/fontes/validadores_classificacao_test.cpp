// Function, sub-function, application group and application pair
// validators by state and exercise year.

#include "EntidadesPorEstado.h"

using testes::confere;
using testes::resposta;

namespace {

// Empty fixture: the entities by state and year come from SuiteEntidadesPorEstado through e, which
// every test in the file uses.
class ValidadoresClassificacao : public testes::SuiteEntidadesPorEstado
{
};

// Adapters with the (validator, code) shape that confere takes, so one table of rows can run
// against each single-argument routine.
auto funcao = [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_FUNCAO(x); };
auto grupoVinculo = [](TVerificacoesCadastro &v, const QString &x) { return v.VERIFICA_GRUPO_VINCULO(x); };
auto vingrupo = [](TVerificacoesCadastro &v, const QString &x) { return v.VALIDA_VINGRUPO(x); };

}  // namespace

TEST_F(ValidadoresClassificacao, Function)
{
    // Each row is state, year, code and expected letter. SC accepts "0.4" like "04", and PE
    // accepts "4-". RR accepts "77" in 2013 but not in 2014. The 'E' row, "99999999999", is beyond
    // the range of a 32-bit int.
    confere(*e,
            {
                {"SC", 2022, "04", 'V'},  {"SC", 2022, "0.4", 'V'}, {"SC", 2022, "77", 'I'}, {"SC", 2022, "abc", 'I'},
                {"SC", 2022, "", 'I'},    {"SC", 2022, "29", 'I'},  {"SC", 2022, "99", 'V'}, {"SC", 2022, "0", 'I'},
                {"MT", 2022, "77", 'V'},  {"MT", 2022, "78", 'I'},  {"ES", 2022, "99", 'V'}, {"ES", 2022, "29", 'I'},
                {"RR", 2013, "77", 'V'},  {"RR", 2014, "77", 'I'},  {"PA", 2022, "28", 'V'}, {"CE", 2022, "0", 'I'},
                {"PE", 2022, "4-", 'V'},  {"RJ", 2022, "77", 'I'},  {"SC", 2022, "99999999999", 'E'},
            },
            funcao);
    // With the trailing true, RR 2014 accepts "77", which the plain table above refuses; "abc"
    // stays refused.
    confere(*e, {{"RR", 2014, "77", 'V'}, {"RR", 2014, "abc", 'I'}}, funcao, true);
}

TEST_F(ValidadoresClassificacao, SubFunctionByTheGivenOrTheExerciseYear)
{
    // The year is a string here because VALIDA_SUBFUNCAO takes it as its second argument.
    struct CasoAno
    {
        const char *uf;
        const char *ano;
        const char *codigo;
        char esperado;
    };
    // Rows with an empty year ("SP", "", "601") must match the 2022 entity's own year. SC accepts
    // "1.21" but refuses "30". The only 'E' row is the one whose year is "x", not whose code is
    // bad.
    const CasoAno casos[] = {
        {"SP", "", "601", 'V'},      {"SP", "2013", "601", 'V'},  {"SP", "2023", "601", 'I'},
        {"SP", "2023", "605", 'V'},  {"MG", "2019", "368", 'V'},  {"MG", "2020", "368", 'I'},
        {"MG", "2019", "604", 'V'},  {"MG", "2020", "604", 'I'},  {"CE", "2023", "847", 'V'},
        {"CE", "2023", "601", 'I'},  {"CE", "2024", "601", 'V'},  {"RR", "2014", "847", 'I'},
        {"RR", "2014", "846", 'V'},  {"RR", "2013", "601", 'V'},  {"ES", "2013", "601", 'V'},
        {"ES", "2014", "601", 'I'},  {"PI", "2013", "602", 'I'},  {"PI", "2013", "604", 'V'},
        {"PI", "2014", "604", 'I'},  {"MS", "2019", "602", 'V'},  {"MS", "2019", "603", 'I'},
        {"MS", "2020", "602", 'I'},  {"PA", "2017", "997", 'I'},  {"PA", "2017", "604", 'V'},
        {"PA", "2017", "847", 'I'},  {"PA", "2018", "997", 'V'},  {"MT", "2015", "779", 'V'},
        {"MT", "2015", "608", 'I'},  {"MT", "2016", "608", 'V'},  {"MT", "2016", "368", 'I'},
        {"MT", "2016", "847", 'I'},  {"PE", "2013", "608", 'I'},  {"PE", "2013", "601", 'V'},
        {"PE", "2014", "847", 'I'},  {"PE", "2014", "608", 'V'},  {"PE", "2014", "601", 'I'},
        {"RJ", "2014", "601", 'V'},  {"RJ", "2014", "847", 'I'},  {"RJ", "2015", "601", 'I'},
        {"GO", "2030", "604", 'V'},  {"SC", "2013", "603", 'V'},  {"SC", "2014", "603", 'I'},
        {"SC", "2014", "1.21", 'V'}, {"SC", "2014", "abc", 'I'},  {"SC", "2014", "30", 'I'},
        {"SC", "x", "121", 'E'},
    };
    for (const CasoAno &c : casos) {
        // The entity's own year is 2022 everywhere: an empty ANO takes it.
        TVerificacoesCadastro &v = e->de(QString::fromLatin1(c.uf), 2022);
        // resposta turns the call's outcome into one letter, so accepted, refused and error rows
        // share a single comparison.
        EXPECT_EQ(resposta([&] { return v.VALIDA_SUBFUNCAO(QString::fromLatin1(c.codigo), QString::fromLatin1(c.ano)); }),
                  c.esperado)
            << c.uf << " " << c.ano << " [" << c.codigo << "]";
    }
    // The true flag again widens RR: "1" is accepted for 2014 as a sub-function.
    EXPECT_TRUE(e->de(QStringLiteral("RR"), 2022, true).VALIDA_SUBFUNCAO(QStringLiteral("1"), QStringLiteral("2014")));
    // For SC the function/sub-function pair is accepted even when both are empty, and with a
    // non-numeric function "x".
    EXPECT_TRUE(e->de(QStringLiteral("SC"), 2022).VALIDA_FUNCAOSUBFUNCAO(QString(), QString()));
    EXPECT_TRUE(e->de(QStringLiteral("SC"), 2022).VALIDA_FUNCAOSUBFUNCAO(QStringLiteral("x"), QStringLiteral("999")));
}

TEST_F(ValidadoresClassificacao, ApplicationGroup)
{
    // Notable rows: PI accepts an empty group in 2013 and refuses it from 2014. CE accepts both ""
    // and "x". RN 2019 gives 'E' for "". MG 2023 accepts "" and "abc". SP, GO, RS and MG refuse
    // the empty group in the years listed.
    confere(*e,
            {
                {"SC", 2022, "", 'V'},    {"PI", 2013, "", 'V'},    {"PI", 2014, "250", 'V'}, {"PI", 2014, "0", 'V'},
                {"PI", 2014, "", 'I'},    {"PI", 2015, "111", 'I'}, {"PI", 2016, "250", 'I'}, {"PI", 2016, "260", 'V'},
                {"PI", 2017, "250", 'V'}, {"PI", 2018, "115", 'V'}, {"PI", 2018, "131", 'I'}, {"PI", 2019, "116", 'V'},
                {"PI", 2021, "129", 'V'}, {"PI", 2021, "410", 'I'}, {"PI", 2022, "999", 'V'}, {"PI", 2022, "100", 'I'},
                {"RR", 2013, "", 'V'},    {"RR", 2014, "", 'I'},    {"RR", 2021, "131", 'V'}, {"RR", 2021, "115", 'I'},
                {"RR", 2022, "115", 'V'}, {"RR", 2022, "0", 'I'},   {"CE", 2022, "", 'V'},    {"CE", 2022, "x", 'V'},
                {"RN", 2019, "", 'E'},    {"RN", 2019, "117", 'V'}, {"RN", 2019, "118", 'I'}, {"RN", 2020, "961", 'V'},
                {"RN", 2020, "560", 'I'}, {"RN", 2021, "x", 'V'},   {"ES", 2022, " ", 'I'},   {"ES", 2022, "708", 'V'},
                {"ES", 2022, "707", 'I'}, {"ES", 2022, "x", 'E'},   {"MS", 2013, "", 'V'},    {"MS", 2014, "61", 'V'},
                {"MS", 2018, "501", 'V'}, {"MS", 2014, "", 'I'},    {"MS", 2019, "61", 'I'},  {"MS", 2019, "38", 'V'},
                {"MS", 2020, "339", 'V'}, {"MS", 2020, "503", 'I'}, {"MS", 2021, "341", 'V'}, {"MS", 2021, "8", 'I'},
                {"MS", 2021, "515", 'V'}, {"SP", 2014, "0", 'V'},   {"SP", 2014, "140", 'I'}, {"SP", 2015, "140", 'V'},
                {"SP", 2015, "212", 'I'}, {"SP", 2016, "212", 'V'}, {"SP", 2017, "618", 'V'}, {"SP", 2018, "0", 'I'},
                {"SP", 2018, "309", 'V'}, {"SP", 2019, "190", 'I'}, {"SP", 2019, "312", 'I'}, {"SP", 2019, "311", 'V'},
                {"SP", 2020, "190", 'I'}, {"SP", 2020, "800", 'V'}, {"SP", 2021, "190", 'V'}, {"SP", 2021, "112", 'I'},
                {"SP", 2022, "112", 'V'}, {"SP", 2022, "275", 'I'}, {"SP", 2023, "901", 'V'}, {"SP", 2023, "610", 'I'},
                {"SP", 2023, "370", 'V'}, {"SP", 2023, "", 'I'},    {"GO", 2019, "869", 'V'}, {"GO", 2019, "81", 'I'},
                {"GO", 2019, "80", 'V'},  {"GO", 2020, "81", 'V'},  {"GO", 2021, "84", 'V'},  {"GO", 2021, "85", 'I'},
                {"GO", 2022, "95", 'V'},  {"GO", 2022, "90", 'I'},  {"GO", 2022, "", 'I'},    {"RS", 2022, "9", 'V'},
                {"RS", 2022, "10", 'I'},  {"RS", 2022, "", 'I'},    {"MG", 2019, "60", 'V'},  {"MG", 2019, "59", 'I'},
                {"MG", 2019, "", 'I'},    {"MG", 2020, "62", 'V'},  {"MG", 2020, "63", 'I'},  {"MG", 2021, "68", 'V'},
                {"MG", 2022, "93", 'V'},  {"MG", 2022, "94", 'I'},  {"MG", 2023, "", 'V'},    {"MG", 2023, "abc", 'V'},
            },
            grupoVinculo);
    // With the true flag, RR 2022 accepts "x", while an empty group in 2014 is still refused.
    confere(*e, {{"RR", 2022, "x", 'V'}, {"RR", 2014, "", 'I'}}, grupoVinculo, true);
    // With the identifier as fifth argument, an MG 2017 entity accepts both an empty group and
    // "59", codes the plain MG rows for 2019 refuse.
    confere(*e, {{"MG", 2017, "", 'V'}, {"MG", 2017, "59", 'V'}}, grupoVinculo, false,
            QStringLiteral("99999999/0001-99"));
    // A blank group is refused before the state rules are asked.
    confere(*e, {{"CE", 2022, " ", 'I'}, {"SC", 2022, "", 'I'}, {"SC", 2022, "x", 'V'}, {"RN", 2019, "", 'I'},
                 {"RN", 2019, "117", 'V'}, {"RN", 2019, "118", 'I'}},
            vingrupo);
}

TEST_F(ValidadoresClassificacao, ApplicationPair)
{
    // One row per pair: state, integer year, application group, code and expected letter.
    struct Par
    {
        const char *uf;
        int ano;
        const char *grupo;
        const char *codigo;
        char esperado;
    };
    // The width of the code matters for some groups: SP 2023 accepts "100" with "000" and "600"
    // with "0000", but refuses "610" with "000". SP 2021 gives 'E' for code "x" with group "261",
    // while SP 2020 accepts "x" with "264". An empty group or code is refused in SP, RN and RR. SC
    // accepts any pair, empty included.
    const Par pares[] = {
        {"SP", 2023, "261", "3", 'V'},   {"SP", 2023, "261", "4", 'I'},   {"SP", 2023, "264", "7", 'V'},
        {"SP", 2023, "100", "000", 'V'}, {"SP", 2023, "999", "000", 'I'}, {"SP", 2023, "261", "", 'I'},
        {"SP", 2023, "", "1", 'I'},      {"SP", 2023, "610", "000", 'I'}, {"SP", 2023, "600", "0000", 'V'},
        {"SP", 2023, "600", "5", 'I'},   {"SP", 2022, "261", "3", 'I'},   {"SP", 2022, "261", "2", 'V'},
        {"SP", 2022, "112", "5", 'V'},   {"SP", 2021, "112", "000", 'I'}, {"SP", 2021, "261", "x", 'E'},
        {"SP", 2020, "264", "x", 'V'},   {"SP", 2020, "286", "5", 'I'},   {"SP", 2020, "285", "5", 'V'},
        {"SP", 2019, "312", "000", 'I'}, {"SP", 2019, "800", "5", 'I'},   {"SP", 2018, "309", "5", 'V'},
        {"SP", 2018, "0", "000", 'I'},   {"SP", 2017, "0", "000", 'I'},   {"SP", 2017, "618", "000", 'V'},
        {"SP", 2017, "618", "5", 'I'},   {"SP", 2017, "266", "5", 'V'},   {"SP", 2014, "140", "000", 'V'},
        {"SP", 2014, "301", "000", 'I'}, {"ES", 2022, "151", "30", 'V'},  {"ES", 2022, "151", "0", 'I'},
        {"ES", 2022, "111", "0", 'V'},   {"ES", 2022, "111", "5", 'V'},   {"ES", 2022, "214", "210", 'V'},
        {"ES", 2022, "214", "200", 'I'}, {"ES", 2022, "390", "90", 'V'},  {"ES", 2022, "920", "20", 'V'},
        {"ES", 2022, "920", "30", 'I'},  {"ES", 2022, "116", "0", 'I'},   {"ES", 2022, " ", "1", 'I'},
        {"ES", 2022, "125", "0", 'I'},   {"ES", 2022, "125", "7", 'V'},   {"RN", 2020, "116", "040", 'V'},
        {"RN", 2020, "116", "050", 'I'}, {"RN", 2020, "116", "000", 'V'}, {"RN", 2020, "560", "000", 'V'},
        {"RN", 2020, "999", "000", 'I'}, {"RN", 2019, "116", "040", 'V'}, {"RN", 2019, "111", "040", 'I'},
        {"RN", 2019, "111", "000", 'V'}, {"RN", 2019, "118", "000", 'I'}, {"RN", 2021, "999", "5", 'V'},
        {"RN", 2021, "", "5", 'I'},      {"RR", 2022, "115", "5", 'V'},   {"RR", 2022, "0", "5", 'I'},
        {"RR", 2022, " ", "5", 'I'},     {"RR", 2021, "999", "5", 'V'},   {"RR", 2023, "999", "5", 'V'},
        {"RR", 2023, "999", "", 'I'},    {"SC", 2022, "x", "y", 'V'},     {"SC", 2022, "", "", 'V'},
    };
    for (const Par &p : pares) {
        // Each pair takes the entity of its own year, so the year boundaries are decided by the
        // entity, not by an argument.
        TVerificacoesCadastro &v = e->de(QString::fromLatin1(p.uf), p.ano);
        EXPECT_EQ(resposta([&] {
                      return v.VALIDA_APLICACAO(QString::fromLatin1(p.grupo), QString::fromLatin1(p.codigo));
                  }),
                  p.esperado)
            << p.uf << " " << p.ano << " (" << p.grupo << ", " << p.codigo << ")";
    }
}
