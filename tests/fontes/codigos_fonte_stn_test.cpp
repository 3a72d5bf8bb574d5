// Valid federal funding-source codes and complement codes by exercise year.

#include "fontes/CodigosFonteSTN.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace CodigosFonteSTN;

namespace {

// Turns the code text into a number and reports it valid only if numeroDoCodigo also says the
// number fit its range, so text too long to convert yields false instead of reaching FonteValida
// with a cut-off value.
bool valida(int ano, const QString &codigo)
{
    bool dentroDaFaixa = false;
    const qint64 numero = numeroDoCodigo(codigo, &dentroDaFaixa);
    return dentroDaFaixa && FonteValida(ano, numero);
}

// One table row: the exercise year, the code as typed, and whether that year must accept it; both
// table-driven tests read rows of this shape.
struct Caso
{
    int ano;
    const char *codigo;
    bool valido;
};

}  // namespace

TEST(CodigosFonteSTN, CodesPerYearFromATable)
{
    // Each year block lists accepted codes next to their nearest rejected neighbours, so a moved
    // boundary in the table shows up as a single failing row.
    const Caso casos[] = {
        // Before 2019 every text is valid, digits or not.
        {2018, "", true}, {2018, "abc", true}, {2018, "3.999", true}, {1990, "1.500.0000", true},
        // 2019: eight digits, leading 1 or 2.
        {2019, "1.001.0000", true}, {2019, "2.410.0222", true}, {2019, "2.420.0222", false},
        {2019, "2.420.0223", true}, {2019, "1.001", false}, {2019, "3.001.0000", false},
        {2019, "0.001.0000", false}, {2019, "1.116.0040", true}, {2019, "1.116.0050", false},
        {2019, "1.410.0215", true}, {2019, "1.410.0216", false}, {2019, "1.420.0391", true},
        {2019, "1.410.0391", false}, {2019, "2.215.0000", true}, {2019, "1.214.2100", false},
        {2019, "1.990.0000", true}, {2019, "1.991.0000", false}, {2019, "1.550.0000", false},
        {2019, "", false}, {2019, "   ", false},
        // 2020: 214 and 215 gain detail 2100, 410 and 420 lose their details.
        {2020, "1.214.2100", true}, {2020, "2.215.2100", true}, {2020, "1.214.0000", true},
        {2020, "1.410.0111", false}, {2020, "1.410.0000", true}, {2020, "1.550.0000", true},
        {2020, "1.961.0000", true}, {2020, "1.118.0000", false}, {2020, "1.129.0000", false},
        {2020, "1.500", false},
        // 2021: 118, 119, 129 (with details) and 460 join.
        {2021, "1.118.0000", true}, {2021, "1.119.0000", true}, {2021, "1.129.0060", true},
        {2021, "2.129.0040", true}, {2021, "1.129.0050", false}, {2021, "1.460.0000", true},
        {2021, "1.117.0060", true},
        // 2022: four digits, leading 1, 2 or 9.
        {2022, "1.500", true}, {2022, "2.500", true}, {2022, "9.500", true}, {2022, "3.500", false},
        {2022, "0.500", false}, {2022, "1.605", false}, {2022, "1.604", true}, {2022, "1.500.0000", false},
        {2022, "1.499", false}, {2022, "1.502", false}, {2022, "1.568", false}, {2022, "1.569", true},
        {2022, "1.576", true}, {2022, "1.577", false}, {2022, "9.899", true}, {2022, "9.897", false},
        {2022, "1.711", true}, {2022, "1.712", false}, {2022, "1.715", true}, {2022, "1.719", false},
        {2022, "", false},
        // 2023: 502, 605, 662 and 712 to 714, 719 join.
        {2023, "1.605", true}, {2023, "1.704", true}, {2023, "1.720", false}, {2023, "2.719", true},
        {2023, "1.502", true}, {2023, "9.662", true}, {2023, "1.663", false},
        // From 2024: 704 leaves, 720 and 721 join.
        {2024, "1.704", false}, {2024, "9.720", true}, {2024, "9.721", true}, {2024, "1.722", false},
        {2024, "1.703", true}, {2024, "1.705", true}, {2030, "9.721", true}, {2030, "9.704", false},
        // Anything that is not a digit is dropped; leading zeros are allowed.
        {2022, "A-1.5.00", true}, {2024, "0001500", true}, {2024, " 1 500 ", true},
        // Outside the 32-bit range: never valid, never an error.
        {2024, "2147483647", false}, {2024, "2147483648", false}, {2019, "9.999.999.999", false},
        {2024, "99999999999999999999999", false},
    };
    // The year and raw text are streamed into the failure message, so a failing row names itself
    // among the many checked here.
    for (const Caso &c : casos)
        EXPECT_EQ(valida(c.ano, QString::fromUtf8(c.codigo)), c.valido) << c.ano << " " << c.codigo;
}

TEST(CodigosFonteSTN, CountOfValidCodesPerYear)
{
    // Four-digit years: every number up to five digits is tried.
    const QList<QPair<int, int>> quatroDigitos = {{2022, 237}, {2023, 258}, {2024, 261}, {2031, 261}};
    // Trying every number below 100000 also covers five-digit values, so the count shows that no
    // code longer than four digits is accepted; 2031 expecting the same 261 as 2024 shows later
    // years reuse the last table.
    for (const auto &[ano, esperado] : quatroDigitos) {
        int validos = 0;
        for (qint64 n = 0; n < 100000; ++n)
            validos += FonteValida(ano, n) ? 1 : 0;
        EXPECT_EQ(validos, esperado) << ano;
    }

    // Eight-digit years: every leading digit and source, with the details
    // that occur and their neighbours.
    const int detalhes[] = {0,   1,   39,  40,  41,  59,  60,  61,  110, 111, 112, 120, 121, 122,
                            130, 131, 132, 210, 211, 212, 213, 214, 215, 216, 220, 221, 222, 223,
                            224, 230, 231, 232, 233, 389, 390, 391, 392, 510, 511, 512, 610, 611,
                            612, 620, 621, 622, 2099, 2100, 2101, 9999};
    const QList<QPair<int, int>> oitoDigitos = {{2019, 184}, {2020, 130}, {2021, 142}};
    for (const auto &[ano, esperado] : oitoDigitos) {
        int validos = 0;
        // Each candidate is built as leading digit, three-digit source and four-digit detail:
        // leader 1, source 410, detail 215 gives 14100215, the number behind "1.410.0215"; only
        // the listed details are tried, so only codes using them are counted.
        for (qint64 lider = 0; lider <= 9; ++lider)
            for (qint64 fonte = 0; fonte <= 999; ++fonte)
                for (int detalhe : detalhes)
                    validos += FonteValida(ano, lider * 10000000 + fonte * 10000 + detalhe) ? 1 : 0;
        EXPECT_EQ(validos, esperado) << ano;
    }
}

TEST(CodigosFonteSTN, ListOfValidCodesHoldsExactlyTheValidOnes)
{
    const QList<QPair<int, int>> anos = {{2019, 184}, {2020, 130}, {2021, 142}, {2022, 237}, {2023, 258}, {2025, 261}};
    for (const auto &[ano, esperado] : anos) {
        // The expected sizes match the counts from the previous test, tying the produced list to
        // the same tables that FonteValida reads.
        const QStringList lista = FontesValidas(ano);
        EXPECT_EQ(lista.size(), esperado) << ano;
        // A set built from the list has the list's size only when no code appears twice.
        EXPECT_EQ(QSet<QString>(lista.begin(), lista.end()).size(), esperado) << ano;
        // Each listed text must parse back through valida, so the list's dotted format stays
        // readable by numeroDoCodigo.
        for (const QString &codigo : lista)
            EXPECT_TRUE(valida(ano, codigo)) << ano << " " << codigo.toStdString();
    }
    // The first and last entries pin the order and the text layout: three dot-separated parts with
    // eight digits up to 2021, two parts with four digits from 2022.
    EXPECT_EQ(FontesValidas(2019).first(), QStringLiteral("1.001.0000"));
    EXPECT_EQ(FontesValidas(2019).last(), QStringLiteral("2.990.0000"));
    EXPECT_EQ(FontesValidas(2022).first(), QStringLiteral("1.500"));
    EXPECT_EQ(FontesValidas(2022).last(), QStringLiteral("9.899"));
    // Before 2019 FonteValida accepts any text, yet there is no table to list, so the list is
    // empty.
    EXPECT_TRUE(FontesValidas(2018).isEmpty());
}

TEST(CodigosFonteSTN, ComplementCodesPerYear)
{
    const Caso casos[] = {
        {2020, "1111", true}, {2020, "1.111", true}, {2020, "1125", true}, {2020, "1126", false},
        {2020, "3120", true}, {2020, "1070", false}, {2021, "1070", false}, {2021, "2151", true},
        {2022, "1070", true}, {2022, "1001", true}, {2022, "1002", true}, {2022, "3210", false},
        {2023, "3210", true}, {2023, "3220", true}, {2030, "3220", true}, {2030, "3230", false},
        {2023, "", false},    {2019, "1111", false},
    };
    // Complements go through the same digit extraction as sources, which is why "1111" and "1.111"
    // give the same answer; only the check used afterwards is ComplementoValido.
    for (const Caso &c : casos) {
        bool dentroDaFaixa = false;
        const qint64 numero = numeroDoCodigo(QString::fromUtf8(c.codigo), &dentroDaFaixa);
        EXPECT_EQ(dentroDaFaixa && ComplementoValido(c.ano, numero), c.valido) << c.ano << " " << c.codigo;
    }
}
