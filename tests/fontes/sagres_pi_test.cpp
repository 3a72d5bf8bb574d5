// SAGRES (PI) combination rules: source groups of a complement, and
// application groups of a source group, by exercise year.

#include "Registro.h"

#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// The two prefixes start every expected message in both tests. A change to the validators' wording
// has to be mirrored here and in the two builders below.
const QString prefixoComplemento = QStringLiteral(
    "Conforme tabela auxiliar do SAGRES as possíveis combinações corretas para o complemento de fonte ");
const QString prefixoGrupo =
    QStringLiteral("Conforme tabela auxiliar do SAGRES as possíveis combinações corretas para a Fonte ");

// Builds the exact text that VALIDA_COMPL_FONTE_SAGRES_PI is expected to leave in msg for a
// refused complement: the prefix, the complement in double quotes, then the list exactly as
// passed. An empty list leaves the message ending in "Fontes ". For example,
// msgComplemento("2100", "") is the 2020 answer for a complement with no combination that year.
QString msgComplemento(const QString &fonro, const QString &lista)
{
    return prefixoComplemento + QLatin1Char('"') + fonro + QStringLiteral("\" seriam apenas as Fontes ") + lista;
}

// Same shape for VALIDA_VINGRUPO_SAGRES_PI. The source group is quoted as passed, so "1" and "001"
// give different messages.
QString msgGrupo(const QString &fongrupo, const QString &lista)
{
    return prefixoGrupo + QLatin1Char('"') + fongrupo + QStringLiteral("\" seriam apenas os grupos de código de aplicação ")
        + lista;
}

}  // namespace

TEST(SagresPI, SourceGroupsOfAComplement)
{
    testes::Registro r(2021, QStringLiteral("PI"));
    // One row per call: exercise year, complement, source group, expected result and expected
    // message. The lists are compared character for character, irregular separators such as
    // "410,420" and "659,660" included.
    struct Caso
    {
        const char *mexer;
        const char *fonro;
        const char *fongrupo;
        bool valido;
        QString msg;
    };
    // Besides the year boundaries, the rows show that " 1121 " is accepted with its blanks. A
    // complement of "0", " ", "" or "  " is accepted with any group.
    const Caso casos[] = {
        {"2021", "2100", "214", true, QString()},
        {"2021", "2100", "216", false, msgComplemento("2100", "\"214, 215\"")},
        {"2020", "2100", "214", false, msgComplemento("2100", "")},
        {"2022", "3111", "604", true, QString()},
        {"2022", "3111", "605", false, msgComplemento("3111", "\"600, 601, 602, 603, 631 ou 659\"")},
        {"2022", "3120", "660", true, QString()},
        {"2022", "3120", "661", false,
         msgComplemento("3120", "\"569, 570, 599, 600, 601, 602, 603, 631, 659,660, 665, 669, 700, 749, 799, 899\"")},
        {"2020", "9999", "001", true, QString()},
        {"2020", "9999", "410", false, msgComplemento("9999", "\"410,420\"")},
        {"2022", "9999", "801", false, msgComplemento("9999", "\"800 e 801\"")},
        {"2022", "9999", "802", true, QString()},
        {"2023", "9999", "801", true, QString()},
        {"2020", "1111", "1", true, QString()},
        {"2020", " 1121 ", "090", true, QString()},
        {"2021", "1121", "420", false, msgComplemento("1121", "\"001, 090, 410, 930, 940, 990\"")},
        {"2023", "3111", "600", false, msgComplemento("3111", "")},
        {"2023", "7004", "753", true, QString()},
        {"2023", "0", "123", true, QString()},
        {"2020", " ", "123", true, QString()},
        {"2022", "", "999", true, QString()},
        {"2023", "  ", "1", true, QString()},
        // Years without a table of their own: nothing to combine before
        // 2020, the latest table after 2023.
        {"2019", "3111", "999", true, QString()},
        {"2024", "7004", "753", true, QString()},
        {"2024", "7004", "754", false, msgComplemento("7004", "\"753\"")},
    };
    for (const Caso &c : casos) {
        auto v = r.cria(QString::fromLatin1(c.mexer), QStringLiteral("PI"));
        // msg starts as a sentinel, so the second expectation also proves that an accepted pair
        // resets msg to empty instead of leaving it untouched.
        QString msg = QStringLiteral("anterior");
        // The routine takes the group first and the complement second, the reverse of the row
        // layout.
        EXPECT_EQ(v->VALIDA_COMPL_FONTE_SAGRES_PI(QString::fromLatin1(c.fongrupo), QString::fromLatin1(c.fonro), msg),
                  c.valido)
            << c.mexer << " " << c.fonro << " " << c.fongrupo;
        EXPECT_EQ(msg, c.msg) << c.mexer << " " << c.fonro << " " << c.fongrupo;
    }

    auto v = r.cria(QStringLiteral("2021"), QStringLiteral("PI"));
    QString msg;
    // A group with a letter ("2x") or a complement with a dot ("21.0") is expected to throw
    // EConvertError rather than return false.
    EXPECT_THROW(v->VALIDA_COMPL_FONTE_SAGRES_PI(QStringLiteral("2x"), QStringLiteral("2100"), msg), EConvertError);
    EXPECT_THROW(v->VALIDA_COMPL_FONTE_SAGRES_PI(QStringLiteral("214"), QStringLiteral("21.0"), msg), EConvertError);
}

TEST(SagresPI, ApplicationGroupsOfASourceGroup)
{
    testes::Registro r(2019, QStringLiteral("PI"));
    struct Caso
    {
        const char *mexer;
        const char *fongrupo;
        const char *vingrupo;
        bool valido;
        QString msg;
    };
    // Rows cover leading zeros ("90", "001", "1"), an application group of "000" or "0", a padded
    // " 911 ", and years from 2010 to 2030.
    const Caso casos[] = {
        {"2019", "214", "116", true, QString()},
        {"2019", "214", "117", false, msgGrupo("214", "\"115,116\"")},
        {"2019", "90", "310", true, QString()},
        {"2019", "001", "400", true, QString()},
        {"2019", "1", "130", false,
         msgGrupo("1", "\"100, 110, 115, 120, 135, 140, 150, 160, 170, 200, 210, 215, 220, 300, 310, 315, 340, 345, "
                       "400\"")},
        {"2019", "970", "000", true, QString()},
        {"2019", "970", "0", true, QString()},
        {"2019", "111", "115", false, msgGrupo("111", "")},
        {"2016", "08", "230", true, QString()},
        {"2016", "908", "230", false, msgGrupo("908", "\"200,210,220\"")},
        {"2010", " 911 ", "530", true, QString()},
        {"2018", "114", "280", true, QString()},
        {"2018", "118", "200", true, QString()},
        {"2018", "120", "200", false, msgGrupo("120", "\"210\"")},
        {"2020", "119", "215", false, msgGrupo("119", "")},
        {"2021", "119", "215", true, QString()},
        {"2021", "129", "270", true, QString()},
        {"2021", "962", "115", true, QString()},
        {"2022", "500", "315", true, QString()},
        {"2022", "500", "100", false, msgGrupo("500", "\"120, 150, 200, 215, 220, 300, 315, 999\"")},
        {"2022", "542", "999", true, QString()},
        {"2022", "542", "100", false, msgGrupo("542", "\"215, 220, 230 ou 999\"")},
        {"2022", "869", "123", true, QString()},
        {"2022", "502", "120", false, msgGrupo("502", "")},
        {"2023", "502", "120", true, QString()},
        {"2024", "860", "1", true, QString()},
        {"2030", "719", "999", true, QString()},
        {"2024", "804", "120", false, msgGrupo("804", "\"999\"")},
    };
    for (const Caso &c : casos) {
        auto v = r.cria(QString::fromLatin1(c.mexer), QStringLiteral("PI"));
        // Same sentinel as in the first test: accepted rows must leave msg empty.
        QString msg = QStringLiteral("anterior");
        // Arguments follow the row order here: source group, then application group.
        EXPECT_EQ(v->VALIDA_VINGRUPO_SAGRES_PI(QString::fromLatin1(c.fongrupo), QString::fromLatin1(c.vingrupo), msg),
                  c.valido)
            << c.mexer << " " << c.fongrupo << " " << c.vingrupo;
        EXPECT_EQ(msg, c.msg) << c.mexer << " " << c.fongrupo << " " << c.vingrupo;
    }

    // A blank application group names the source group as it was given.
    auto v = r.cria(QStringLiteral("2021"), QStringLiteral("ES"));
    QString msg;
    // The entity here is created for "ES", yet the PI routine is still expected to refuse a blank
    // application group. The message quotes " 214" with its leading space kept.
    EXPECT_FALSE(v->VALIDA_VINGRUPO_SAGRES_PI(QStringLiteral(" 214"), QStringLiteral("  "), msg));
    EXPECT_EQ(msg, QStringLiteral("Fonte de recurso \" 214\" inválido para o SAGRES!"));
    // A non-numeric group ("abc") or a letter inside the application group ("1l5", with an ell) is
    // expected to throw EConvertError.
    EXPECT_THROW(v->VALIDA_VINGRUPO_SAGRES_PI(QStringLiteral("abc"), QStringLiteral("115"), msg), EConvertError);
    EXPECT_THROW(v->VALIDA_VINGRUPO_SAGRES_PI(QStringLiteral("214"), QStringLiteral("1l5"), msg), EConvertError);
}
