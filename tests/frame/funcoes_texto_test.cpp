// Text, number, date and version routines.
#include "base/BaseDados.Rotinas.h"
#include "base/funcoes_texto.h"
#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

// Checks the shared text, number, date and version helpers against fixed expected values; no
// fixture or database is needed. IIF is used with QVariant, string and double arguments. STRZERO
// pads on the left and cuts from the left. FILTRO_PALAVRAS builds one LIKE condition per word
// split on ";", with quotes doubled. ARREDONDA rounds halves away from zero, judged on the exact
// binary value, and raises EConvertError on NaN or infinity.
TEST(FuncoesTexto, IifChoosesByCondition)
{
    EXPECT_EQ(IIF(true, QVariant(1), QVariant(QStringLiteral("x"))), QVariant(1));
    EXPECT_EQ(IIF(false, QVariant(1), QVariant(QStringLiteral("x"))), QVariant(QStringLiteral("x")));
    EXPECT_EQ(IIF(true, "S", "N"), QStringLiteral("S"));
    EXPECT_EQ(IIF(false, QStringLiteral("S"), QStringLiteral("N")), QStringLiteral("N"));
    EXPECT_EQ(IIF(false, 2.5, 7.0), 7.0);
}

TEST(FuncoesTexto, SomenteNumerosKeepsDigitsInOrder)
{
    // Only the digits 0–9 are kept in order; characters such as ½ and ² are dropped even though
    // they are numeric.
    EXPECT_EQ(SOMENTE_NUMEROS(QStringLiteral("12.345.678/0001-95")), QStringLiteral("12345678000195"));
    EXPECT_EQ(SOMENTE_NUMEROS(QStringLiteral("1.500.1002")), QStringLiteral("15001002"));
    EXPECT_EQ(SOMENTE_NUMEROS(QStringLiteral("sem dígitos ½ ²")), QString());
    EXPECT_EQ(SOMENTE_NUMEROS(QString()), QString());
}

TEST(FuncoesTexto, QuebraLinhaIsOneCarriageReturn)
{
    EXPECT_EQ(QUEBRA_LINHA(), QString(QChar(13)));
    EXPECT_EQ(QUEBRA_LINHA().size(), 1);
}

TEST(FuncoesTexto, ReplicaAndDireita)
{
    EXPECT_EQ(REPLICA(3, QLatin1Char('0')), QStringLiteral("000"));
    EXPECT_EQ(REPLICA(0, QLatin1Char('0')), QString());
    // A negative count gives an empty string, the same as zero.
    EXPECT_EQ(REPLICA(-4, QLatin1Char('0')), QString());

    QString longo;
    // Builds 300 letters cycling through a to z; index 290 is 290 mod 26 = 4, the letter e, so the
    // last ten letters are efghijklmn.
    for (int i = 0; i < 300; ++i)
        longo += QChar(QLatin1Char('a' + i % 26));
    EXPECT_EQ(DIREITA(longo, 10), longo.mid(290));
    EXPECT_EQ(DIREITA(longo, 10), QStringLiteral("efghijklmn"));
    EXPECT_EQ(DIREITA(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    // A count beyond the length returns the whole string.
    EXPECT_EQ(DIREITA(QStringLiteral("abc"), 200), QStringLiteral("abc"));
    EXPECT_EQ(DIREITA(QStringLiteral("abc"), 0), QString());
}

TEST(FuncoesTexto, StrzeroPadsAndCuts)
{
    struct Caso { int valor; int largura; const char *esperado; };
    // Worked cases: 12345 in width 3 keeps the last digits 345; -5 in width 4 pads the text -5 to
    // 00-5; width 258 acts as 2.
    const Caso casos[] = {
        {7, 3, "007"},
        {12345, 3, "345"},
        {-5, 4, "00-5"},
        {0, 2, "00"},
        {42, 0, ""},
        {42, 2, "42"},
        {5, 258, "05"},  // the width is taken as a byte
    };
    for (const Caso &c : casos)
        EXPECT_EQ(STRZERO(c.valor, c.largura), QString::fromLatin1(c.esperado)) << c.valor << " " << c.largura;
}

TEST(FuncoesTexto, TrocaEspaco)
{
    EXPECT_EQ(TROCA_ESPACO(QStringLiteral(" Vila  Esperança ")), QStringLiteral("_Vila__Esperança_"));
}

TEST(FuncoesTexto, FiltroPalavrasBuildsOneConditionPerWord)
{
    // The first word matches as a prefix and every later word matches anywhere; the field is
    // wrapped in Upper and the word is upper-cased.
    EXPECT_EQ(FILTRO_PALAVRAS(QStringLiteral("F"), QStringLiteral("abc;def")),
              QStringLiteral(" (Upper(F) like 'ABC%') AND  (Upper(F) like '%DEF%')"));
    // Words before a ";" are trimmed, the last one is kept as typed.
    EXPECT_EQ(FILTRO_PALAVRAS(QStringLiteral("D.NOME"), QStringLiteral(" saúde ; posto ")),
              QStringLiteral(" (Upper(D.NOME) like 'SAÚDE%') AND  (Upper(D.NOME) like '% POSTO %')"));
    // Empty input still gives one condition, and it matches every value.
    EXPECT_EQ(FILTRO_PALAVRAS(QStringLiteral("F"), QString()), QStringLiteral(" (Upper(F) like '%')"));
    // An empty last word gives %%, which matches any value.
    EXPECT_EQ(FILTRO_PALAVRAS(QStringLiteral("F"), QStringLiteral("a;")),
              QStringLiteral(" (Upper(F) like 'A%') AND  (Upper(F) like '%%')"));
}

TEST(FuncoesTexto, FiltroPalavrasQuotesTheWords)
{
    // A quote inside a word is doubled, so in the second case the whole remainder stays inside one
    // literal.
    EXPECT_EQ(FILTRO_PALAVRAS(QStringLiteral("F"), QStringLiteral("d'agua")),
              QStringLiteral(" (Upper(F) like 'D''AGUA%')"));
    EXPECT_EQ(FILTRO_PALAVRAS(QStringLiteral("F"), QStringLiteral("x;') or (1=1")),
              QStringLiteral(" (Upper(F) like 'X%') AND  (Upper(F) like '%'') OR (1=1%')"));
}

// The decision is made on the stored double: 2.675 is held just below the half and goes down to
// 2.67, while 0.005 is held just above and goes up to 0.01.
TEST(Arredonda, RoundsHalvesAwayFromZeroOnTheExactValue)
{
    struct Caso { int decimais; double valor; double esperado; };
    const Caso casos[] = {
        // binary value just below the half: 2.67499999999999982236...
        {2, 2.675, 2.67},
        {2, 1.005, 1.00},
        {2, 1.115, 1.11},
        {2, 0.285, 0.28},
        {2, 0.045, 0.04},
        // exact halves
        {2, 0.125, 0.13},
        {2, -0.125, -0.13},
        {2, 1234567.125, 1234567.13},
        {0, 0.5, 1.0},
        {0, 2.5, 3.0},
        {0, -2.5, -3.0},
        {0, -0.5, -1.0},
        // just above the half: 0.00500000000000000010408...
        {2, 0.005, 0.01},
        {2, -0.005, -0.01},
        {2, 8.345, 8.35},
        // carry through every digit
        {2, 99.999, 100.0},
        {2, 9.995, 9.99},
        {1, 9.96, 10.0},
        // large amounts
        {2, 98765432109876.545, 98765432109876.55},
        {2, 4503599627370.495, 4503599627370.50},
        {2, 123456789012.345, 123456789012.35},
        {2, -123456789012.345, -123456789012.35},
        {2, 1e15 + 0.125, 1000000000000000.13},
        {2, 1e300, 1e300},
        // tiny values and zero
        {2, 0.0049999, 0.0},
        {2, 5e-324, 0.0},
        {2, 0.0, 0.0},
        {4, 1.23456789, 1.2346},
        {0, 1234.4999, 1234.0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ARREDONDA(c.decimais, c.valor), c.esperado) << c.decimais << " " << c.valor;
}

// -0.001 rounds to zero, and the result must not carry a negative sign.
TEST(Arredonda, NegativeResultOfZeroIsPlainZero)
{
    const double r = ARREDONDA(2, -0.001);
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(std::signbit(r));
}

TEST(Arredonda, EqualsTheNumberOfItsOwnTwoDecimalText)
{
    // Money values through the generation: the rounded double prints back as itself.
    for (long cents = -200000; cents <= 200000; cents += 7) {
        // Each v is a thousandth plus half a thousandth; for example, cents = 7 gives 0.0075. The
        // loop steps by 7 from -200 to 200.
        const double v = double(cents) / 1000.0 + 0.0005;
        const double r = ARREDONDA(2, v);
        char texto[64];
        std::snprintf(texto, sizeof texto, "%.2f", r);
        // The rounded value, printed with two decimals and parsed back, must be the same double.
        EXPECT_EQ(r, std::strtod(texto, nullptr)) << v;
    }
}

TEST(Arredonda, NonFiniteValueRaisesConversionError)
{
    EXPECT_THROW(ARREDONDA(2, std::numeric_limits<double>::quiet_NaN()), EConvertError);
    EXPECT_THROW(ARREDONDA(2, std::numeric_limits<double>::infinity()), EConvertError);
}

TEST(UltimoDiaMes, LastDayOfEachKindOfMonth)
{
    EXPECT_EQ(ULTIMO_DIA_MES(2, 2024), 29);
    EXPECT_EQ(ULTIMO_DIA_MES(2, 2023), 28);
    // Leap years follow the century rule: 1900 is not a leap year, 2000 is.
    EXPECT_EQ(ULTIMO_DIA_MES(2, 1900), 28);
    EXPECT_EQ(ULTIMO_DIA_MES(2, 2000), 29);
    EXPECT_EQ(ULTIMO_DIA_MES(12, 2023), 31);
    EXPECT_EQ(ULTIMO_DIA_MES(4, 2024), 30);
    EXPECT_EQ(ULTIMO_DIA_MES(1, 2024), 31);
}

// Months 0 and 13 raise EConvertError instead of wrapping into another year.
TEST(UltimoDiaMes, MonthOutsideTheYearRaises)
{
    EXPECT_THROW(ULTIMO_DIA_MES(0, 2024), EConvertError);
    EXPECT_THROW(ULTIMO_DIA_MES(13, 2024), EConvertError);
}

TEST(VersaoExe, FourNumbersJoinedByDots)
{
    // Must equal the SIOPS_VERSION build macro and have four parts separated by dots.
    EXPECT_EQ(VERSAO_EXE(), QStringLiteral(SIOPS_VERSION));
    EXPECT_EQ(VERSAO_EXE().split(QLatin1Char('.')).size(), 4);
}
