// Latitude and longitude limits of a municipality: the range texts, the
// checks, MG's inverted signs, and failures shown as error dialogs.

#include "Registro.h"

#include "platform/os/Dialogs.h"

#include <gtest/gtest.h>

namespace {

// Both municipalities cover the same kind of area, but MG's row stores the limits as positive
// numbers, while ES's row stores them as real signed coordinates.
class CoordenadasTest : public ::testing::Test
{
protected:
    CoordenadasTest()
        : r(2024, QStringLiteral("ES"))
    {
        // Limits as each state stores them: MG with the signs inverted.
        r.inst.exec(QStringLiteral(
            "INSERT INTO TABMUNICIPIO (CODIGO, NOME, UF, LATITUDE_MINIMA, LATITUDE_MAXIMA, LONGITUDE_MINIMA, "
            "LONGITUDE_MAXIMA) VALUES ('3106200', 'Belo Horizonte', 'MG', 19.5, 20.5, 43.75, 44.125);"
            "INSERT INTO TABMUNICIPIO (CODIGO, NOME, UF, LATITUDE_MINIMA, LATITUDE_MAXIMA, LONGITUDE_MINIMA, "
            "LONGITUDE_MAXIMA) VALUES ('3205309', 'Vitória', 'ES', -20.5, -19.5, -40.4, -40.25);"));
    }

    // Requires exactly one dialog: the fixed text, a carriage return and then the failure's own
    // message, with an error icon and only OK. A failed ASSERT here returns only from this helper,
    // which is why every caller wraps it in ASSERT_NO_FATAL_FAILURE.
    static void erroMostrado(const TDialogRecorder &dialogos, const QString &inicio)
    {
        ASSERT_EQ(dialogos.Shown.size(), 1);
        const TShownDialog &d = dialogos.Shown.first();
        EXPECT_TRUE(d.Text.startsWith(inicio + QLatin1Char('\r'))) << d.Text.toStdString();
        EXPECT_GT(d.Text.size(), inicio.size() + 1) << "the failure's own message follows";
        EXPECT_EQ(d.Icon, TMsgIcon::Error);
        EXPECT_EQ(d.Buttons, QList<TMsgDlgBtn>{mbOK});
    }

    testes::Registro r;
};

}  // namespace

// The code is trimmed (" 3205309 " is found). Values accept a comma or a point and surrounding
// spaces. Bounds are inclusive, so -20.5, -19.5 and -40.25 pass, while -20.500001 and -40.2 fall
// just outside.
TEST_F(CoordenadasTest, RangesAndChecksOfAnotherState)
{
    // Records every dialog shown while it exists; an empty list at the end proves no error was
    // shown.
    TDialogRecorder dialogos;
    auto v = r.cria();
    EXPECT_EQ(v->GetIntervaloLatitude(QStringLiteral(" 3205309 ")), QStringLiteral("Latitude entre: -20.5 e -19.5"));
    EXPECT_EQ(v->GetIntervaloLongitude(QStringLiteral("3205309")), QStringLiteral("Longitude entre: -40.4 e -40.25"));

    struct Caso
    {
        const char *valor;
        bool latitude;
        bool permitida;
    };
    const Caso casos[] = {
        {"-20", true, true},      {"-20,0", true, true},    {" -20.5 ", true, true}, {"-19.5", true, true},
        {"-20.500001", true, false}, {"20", true, false},   {"-40,3", false, true},  {"-40.25", false, true},
        {"-40.2", false, false},  {"40.3", false, false},
    };
    for (const Caso &c : casos) {
        const QString valor = QString::fromLatin1(c.valor);
        const bool permitida = c.latitude ? v->LatitudePermitida(QStringLiteral("3205309"), valor)
                                          : v->LongitudePermitida(QStringLiteral("3205309"), valor);
        EXPECT_EQ(permitida, c.permitida) << c.valor << (c.latitude ? " latitude" : " longitude");
    }
    EXPECT_TRUE(dialogos.Shown.isEmpty());
}

// MG's stored 19.5 to 20.5 comes out as -20.5 to -19.5: each limit is negated and the two are
// swapped so the smaller comes first. Longitude 43.75 to 44.125 likewise gives -44.125 to -43.75,
// and -44,125 passes as the inclusive bound.
TEST_F(CoordenadasTest, MgStoresTheLimitsWithTheSignInverted)
{
    TDialogRecorder dialogos;
    auto v = r.cria(QStringLiteral("2024"), QStringLiteral("MG"));
    EXPECT_EQ(v->GetIntervaloLatitude(QStringLiteral("3106200")), QStringLiteral("Latitude entre: -20.5 e -19.5"));
    EXPECT_EQ(v->GetIntervaloLongitude(QStringLiteral("3106200")),
              QStringLiteral("Longitude entre: -44.125 e -43.75"));
    EXPECT_TRUE(v->LatitudePermitida(QStringLiteral("3106200"), QStringLiteral("-20")));
    EXPECT_TRUE(v->LatitudePermitida(QStringLiteral("3106200"), QStringLiteral("-20,0")));
    EXPECT_FALSE(v->LatitudePermitida(QStringLiteral("3106200"), QStringLiteral("20")));
    EXPECT_TRUE(v->LongitudePermitida(QStringLiteral("3106200"), QStringLiteral("-44,125")));
    EXPECT_FALSE(v->LongitudePermitida(QStringLiteral("3106200"), QStringLiteral("-44.2")));
    EXPECT_TRUE(dialogos.Shown.isEmpty());
}

// A blank municipality yields empty range texts and accepts any value, even "abc". A blank value
// is accepted too. An unknown code also yields empty texts, but its values are refused.
TEST_F(CoordenadasTest, BlankOrUnknownMunicipality)
{
    TDialogRecorder dialogos;
    auto v = r.cria();
    EXPECT_EQ(v->GetIntervaloLatitude(QStringLiteral("  ")), QString());
    EXPECT_EQ(v->GetIntervaloLongitude(QString()), QString());
    EXPECT_TRUE(v->LatitudePermitida(QStringLiteral(" "), QStringLiteral("99")));
    EXPECT_TRUE(v->LongitudePermitida(QString(), QStringLiteral("abc")));
    EXPECT_TRUE(v->LatitudePermitida(QStringLiteral("3205309"), QStringLiteral("  ")));

    EXPECT_EQ(v->GetIntervaloLatitude(QStringLiteral("9999999")), QString());
    EXPECT_EQ(v->GetIntervaloLongitude(QStringLiteral("9999999")), QString());
    EXPECT_FALSE(v->LatitudePermitida(QStringLiteral("9999999"), QStringLiteral("-20")));
    EXPECT_FALSE(v->LongitudePermitida(QStringLiteral("9999999"), QStringLiteral("-40.3")));
    // A quote in the code is data, not SQL.
    EXPECT_EQ(v->GetIntervaloLatitude(QStringLiteral("32' OR '1'='1")), QString());
    EXPECT_TRUE(dialogos.Shown.isEmpty());

    // Blank arguments run no query: a database without the table shows nothing.
    r.inst.exec(QStringLiteral("DROP TABLE TABMUNICIPIO;"));
    // A new object, so nothing read before the table was dropped is reused.
    auto semTabela = r.cria();
    EXPECT_EQ(semTabela->GetIntervaloLatitude(QStringLiteral(" ")), QString());
    EXPECT_TRUE(semTabela->LatitudePermitida(QStringLiteral("3205309"), QString()));
    EXPECT_TRUE(semTabela->LongitudePermitida(QString(), QStringLiteral("-40")));
    EXPECT_TRUE(dialogos.Shown.isEmpty());
}

// On a bad value latitude answers false and longitude answers true, but both show an error dialog.
TEST_F(CoordenadasTest, FailuresAreShownLatitudeRefusedLongitudeLetThrough)
{
    auto v = r.cria();
    {
        TDialogRecorder dialogos;
        EXPECT_FALSE(v->LatitudePermitida(QStringLiteral("3205309"), QStringLiteral("abc")));
        ASSERT_NO_FATAL_FAILURE(
            erroMostrado(dialogos, QStringLiteral("Erro ao verificar se a latitude esta dentro do intervalo permitido! ")));
        // The message after the carriage return names the offending value in quotes.
        EXPECT_EQ(dialogos.Shown.first().Text,
                  QStringLiteral("Erro ao verificar se a latitude esta dentro do intervalo permitido! \r"
                                 "'abc' não é uma coordenada válida"));
    }
    {
        TDialogRecorder dialogos;
        EXPECT_TRUE(v->LongitudePermitida(QStringLiteral("3205309"), QStringLiteral("abc")));
        ASSERT_NO_FATAL_FAILURE(erroMostrado(
            dialogos, QStringLiteral("Erro ao verificar se a longitude esta dentro do intervalo permitido! ")));
    }
    {
        // Text meant to end the statement and run another is only a bad coordinate.
        TDialogRecorder dialogos;
        // Text that tries to close the statement is refused as a bad coordinate, and the dialog is
        // shown.
        EXPECT_FALSE(v->LatitudePermitida(QStringLiteral("3205309"), QStringLiteral("-20,0); DELETE FROM CADCLI --")));
        ASSERT_NO_FATAL_FAILURE(
            erroMostrado(dialogos, QStringLiteral("Erro ao verificar se a latitude esta dentro do intervalo permitido! ")));
        // The longitude side lets it through as well, and a second dialog is recorded.
        EXPECT_TRUE(v->LongitudePermitida(QStringLiteral("3205309"), QStringLiteral("0 OR 1=1")));
        EXPECT_EQ(dialogos.Shown.size(), 2);
        // CADCLI still holds its single row, so neither value ran as SQL.
        EXPECT_EQ(r.inst.scalar(QStringLiteral("SELECT COUNT(*) FROM CADCLI")).toInt(), 1);
    }
    {
        // A database the statements fail on: the database's message follows the fixed text.
        r.inst.exec(QStringLiteral("ALTER TABLE TABMUNICIPIO DROP LATITUDE_MAXIMA;"
                                   "ALTER TABLE TABMUNICIPIO DROP LONGITUDE_MAXIMA;"));
        // With the maximum columns gone, every statement on TABMUNICIPIO fails. Each failure shows
        // its own fixed text followed by the database's message, which names the missing column.
        // clear resets the recorder between calls.
        auto falha = r.cria();
        TDialogRecorder dialogos;
        EXPECT_EQ(falha->GetIntervaloLatitude(QStringLiteral("3205309")), QString());
        ASSERT_NO_FATAL_FAILURE(erroMostrado(dialogos, QStringLiteral("Erro ao buscar intervalo de latitude! ")));
        EXPECT_TRUE(dialogos.Shown.first().Text.contains(QStringLiteral("LATITUDE_MAXIMA")));
        dialogos.clear();
        EXPECT_EQ(falha->GetIntervaloLongitude(QStringLiteral("3205309")), QString());
        ASSERT_NO_FATAL_FAILURE(erroMostrado(dialogos, QStringLiteral("Erro ao buscar intervalo de longitude! ")));
        dialogos.clear();
        // The longitude check lets the value through even when the statement itself fails.
        EXPECT_TRUE(falha->LongitudePermitida(QStringLiteral("3205309"), QStringLiteral("-40.3")));
        ASSERT_NO_FATAL_FAILURE(erroMostrado(
            dialogos, QStringLiteral("Erro ao verificar se a longitude esta dentro do intervalo permitido! ")));
    }
}
