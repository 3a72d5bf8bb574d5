// Funding-source compositions accepted by the MA audit court, and the
// SICOM (MG) map of application groups to iduso and source group.

#include "Registro.h"

#include "platform/os/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Expected 2018 MA list in its exact order, 56 entries; each has the form
// iduso.grupo.codigo.fonro, with codigo padded to two digits and fonro to six.
const QStringList composicoes2018 = {
    "0.1.00.000000", "0.1.01.000000", "0.1.02.000000", "0.1.05.000015", "0.1.05.000016",
    "0.1.14.000008", "0.1.14.000009", "0.1.14.000010", "0.1.14.000011", "0.1.14.000012",
    "0.1.14.000013", "0.1.14.000014", "0.1.15.000049", "0.1.15.000050", "0.1.15.000051",
    "0.1.15.000052", "0.1.15.000053", "0.1.16.000000", "0.1.17.000000", "0.1.18.000000",
    "0.1.19.000000", "0.1.22.000054", "0.1.22.000055", "0.1.22.000056", "0.1.22.000057",
    "0.1.23.000054", "0.1.23.000055", "0.1.23.000056", "0.1.23.000057", "0.1.24.000054",
    "0.1.24.000055", "0.1.24.000056", "0.1.24.000057", "0.1.25.000054", "0.1.25.000055",
    "0.1.25.000056", "0.1.25.000057", "0.1.29.000000", "0.1.30.000000", "0.1.31.000000",
    "0.1.40.000000", "0.1.90.000021", "0.1.90.000022", "0.1.90.000023", "0.1.90.000024",
    "0.1.91.000025", "0.1.91.000026", "0.1.91.000027", "0.1.91.000028", "0.1.92.000000",
    "0.1.93.000000", "0.2.03.000000", "0.2.12.000000", "0.2.13.000000", "0.2.92.000000",
    "0.2.93.000000",
};

}  // namespace

TEST(Composicoes, ListsOfTheMaAuditCourtByYear)
{
    // The registro is built for 2018 and MA, and cria() with no arguments gives an object whose
    // list must equal the 2018 table exactly.
    testes::Registro r(2018, QStringLiteral("MA"));
    EXPECT_EQ(r.cria()->Composicoes(QStringLiteral("MA")), composicoes2018);

    // 2019 keeps the 2018 layout but grows to 57 entries; the slices check places where it
    // differs, such as fonro 000001 and 000002 under codigo 14, and the new codigo 35.
    const QStringList de2019 = r.cria(QStringLiteral("2019"), QStringLiteral("MA"))->Composicoes(QStringLiteral("MA"));
    EXPECT_EQ(de2019.size(), 57);
    EXPECT_EQ(de2019.mid(3, 4), (QStringList{"0.1.05.000015", "0.1.05.000016", "0.1.14.000001", "0.1.14.000002"}));
    EXPECT_EQ(de2019.mid(36, 4), (QStringList{"0.1.35.000000", "0.1.35.000001", "0.1.35.000099", "0.1.40.000000"}));
    EXPECT_EQ(de2019.last(), QStringLiteral("0.2.93.000000"));

    // From 2020 fonro has nine digits that begin with the grupo and codigo digits:
    // "0.1.15.115000049" is grupo 1, codigo 15 and 000049; 2031 must give the same 73 entries as
    // 2020.
    for (const char *mexer : {"2020", "2031"}) {
        const QStringList lista =
            r.cria(QString::fromLatin1(mexer), QStringLiteral("MA"))->Composicoes(QStringLiteral("MA"));
        EXPECT_EQ(lista.size(), 73) << mexer;
        EXPECT_EQ(lista.first(), QStringLiteral("0.1.00.100000000"));
        EXPECT_EQ(lista.mid(9, 12),
                  (QStringList{"0.1.15.115000049", "0.1.15.115000050", "0.1.15.115000051", "0.1.15.115000052",
                               "0.1.15.115000053", "0.1.15.115000054", "0.1.15.115000055", "0.1.15.115000056",
                               "0.1.15.115000057", "0.1.15.115000058", "0.1.15.115000059", "0.1.16.116000000"}));
        EXPECT_EQ(lista.mid(66, 7),
                  (QStringList{"0.2.04.204000000", "0.2.12.212000000", "0.2.13.213000000", "0.2.24.224000054",
                               "0.2.24.224000055", "0.2.92.292000000", "0.2.93.293000000"}));
    }

    // The state asked for is the argument, not the entity's.
    EXPECT_TRUE(r.cria(QStringLiteral("2019"), QStringLiteral("MA"))->Composicoes(QStringLiteral("SP")).isEmpty());
    // 2017 comes before the first MA table, so nothing is returned.
    EXPECT_TRUE(r.cria(QStringLiteral("2017"), QStringLiteral("MA"))->Composicoes(QStringLiteral("MA")).isEmpty());
    // An entity in SP still gets the 57-entry MA list, because only the state passed to
    // Composicoes is used.
    EXPECT_EQ(r.cria(QStringLiteral("2019"), QStringLiteral("SP"))->Composicoes(QStringLiteral("MA")).size(), 57);
}

TEST(Composicoes, ACompositionIsPaddedAndLookedUp)
{
    testes::Registro r(2019, QStringLiteral("MA"));
    struct Caso
    {
        const char *mexer;
        const char *uf;
        const char *fonro;
        bool valida;
        QStringList depois;   // the four values after the call
    };
    // Traced with the 2019 MA row: codigo "5" becomes "05" and fonro "15" becomes "000015",
    // matching "0.1.05.000015"; 2018 with "17" is padded the same way but is not listed, so
    // padding happens whether or not a match is found; 2020 pads fonro to nine digits; 2021, 2017
    // and SP leave the values alone and still return true.
    const Caso casos[] = {
        {"2019", "MA", "15", true, {"0", "1", "05", "000015"}},
        {"2018", "MA", "15", true, {"0", "1", "05", "000015"}},
        {"2018", "MA", "17", false, {"0", "1", "05", "000017"}},
        {"2020", "MA", "15", false, {"0", "1", "05", "000000015"}},
        {"2020", "MA", "105000015", true, {"0", "1", "05", "105000015"}},
        {"2021", "MA", "15", true, {"0", "1", "5", "15"}},
        {"2017", "MA", "15", true, {"0", "1", "5", "15"}},
        {"2019", "SP", "15", true, {"0", "1", "5", "15"}},
    };
    for (const Caso &c : casos) {
        auto v = r.cria(QString::fromLatin1(c.mexer), QString::fromLatin1(c.uf));
        QString iduso = QStringLiteral("0"), grupo = QStringLiteral("1"), codigo = QStringLiteral("5"),
                fonro = QString::fromLatin1(c.fonro);
        // Composicao_valida takes its four strings by reference and rewrites them, so the values
        // are checked again after the call.
        EXPECT_EQ(v->Composicao_valida(iduso, grupo, codigo, fonro), c.valida) << c.mexer << c.uf << c.fonro;
        EXPECT_EQ((QStringList{iduso, grupo, codigo, fonro}), c.depois) << c.mexer << c.uf << c.fonro;
    }

    // Longer values stay as they are and do not match.
    auto v = r.cria(QStringLiteral("2019"), QStringLiteral("MA"));
    // iduso "00" is already longer than one digit, so it is not shortened and cannot equal any
    // listed entry.
    QString iduso = QStringLiteral("00"), grupo = QStringLiteral("1"), codigo = QStringLiteral("05"),
            fonro = QStringLiteral("000015");
    EXPECT_FALSE(v->Composicao_valida(iduso, grupo, codigo, fonro));
    EXPECT_EQ(iduso, QStringLiteral("00"));
}

TEST(Composicoes, TextOfTheAcceptedCompositions)
{
    testes::Registro r(2018, QStringLiteral("MA"));
    // Five entries a line, each followed by two blanks.
    QString esperado;
    // Builds the expected text the way the producer is expected to: a carriage return before every
    // fifth entry after the first, with none at the end.
    for (int i = 0; i < composicoes2018.size(); ++i) {
        if (i > 0 && i % 5 == 0)
            esperado += QLatin1Char('\r');
        esperado += composicoes2018[i] + QStringLiteral("  ");
    }
    EXPECT_EQ(r.cria()->Composicao_valida_string(QString()), esperado);
    // With 56 entries, breaks come before entries 5, 10, ..., 55, which makes 11.
    EXPECT_EQ(r.cria()->Composicao_valida_string(QString()).count(QLatin1Char('\r')), 11);

    // With a filter the line breaks follow the count of entries looked at.
    auto v2019 = r.cria(QStringLiteral("2019"), QStringLiteral("MA"));
    // The filter is matched anywhere in an entry, as "000054" at its end shows; the carriage
    // returns in the expected text sit before some matches and not others, so they are not tied to
    // the number of matches alone.
    EXPECT_EQ(v2019->Composicao_valida_string(QStringLiteral("000054")),
              QStringLiteral("\r0.1.22.000054  0.1.23.000054  \r0.1.24.000054  0.1.25.000054  "));
    EXPECT_EQ(v2019->Composicao_valida_string(QStringLiteral("0.2.0")),
              QStringLiteral("\r0.2.00.000000  0.2.03.000000  0.2.04.000000  "));
    // A filter that matches nothing yields empty text with no breaks at all.
    EXPECT_EQ(v2019->Composicao_valida_string(QStringLiteral("9.9")), QString());

    // PI has no composition list, so even an empty filter produces nothing.
    EXPECT_EQ(r.cria(QStringLiteral("2019"), QStringLiteral("PI"))->Composicao_valida_string(QString()), QString());
}

TEST(Composicoes, SicomApplicationGroupMap)
{
    // The map as the audit court publishes it: application groups, iduso, source group.
    struct Linha
    {
        // Inclusive ranges of application groups; {48, 54} stands for groups 48 through 54.
        std::vector<std::pair<int, int>> grupos;
        const char *iduso;
        const char *fonte;
    };
    // The last row maps its groups to empty iduso and source, the same result given for groups
    // outside the map.
    const Linha mapa[] = {
        {{{0, 0}, {70, 70}}, "0", "00"},
        {{{1, 1}}, "2", "20"},
        {{{2, 2}}, "1", "10"},
        {{{6, 6}}, "2", "23"},
        {{{7, 7}, {13, 13}, {20, 20}, {74, 74}, {75, 75}, {89, 89}}, "2", "25"},
        {{{12, 12}, {79, 79}, {80, 80}, {88, 88}}, "1", "14"},
        {{{18, 18}, {19, 19}, {66, 66}, {67, 67}}, "2", "21"},
        {{{21, 21}, {32, 32}, {48, 54}, {59, 59}}, "1", "11"},
        {{{22, 22}, {71, 73}}, "2", "24"},
        {{{23, 23}, {76, 78}}, "1", "13"},
        {{{29, 29}}, "3", "30"},
        {{{42, 42}}, "3", "32"},
        {{{43, 47}}, "2", "22"},
        {{{55, 55}}, "1", "12"},
        {{{56, 56}}, "3", "31"},
        {{{3, 5}, {8, 8}, {16, 16}, {17, 17}, {24, 24}, {30, 30}, {31, 31}, {33, 36}, {57, 57}, {58, 58}, {60, 65},
          {68, 68}, {69, 69}, {81, 87}, {90, 93}},
         "4", "40"},
        {{{9, 11}, {14, 14}, {15, 15}, {25, 28}, {37, 41}}, "", ""},
    };
    testes::Registro r(2022, QStringLiteral("MG"));
    auto v = r.cria();
    // The rows cover every group from 0 to 93 once, so the count must reach 94.
    int vistos = 0;
    for (const Linha &l : mapa)
        for (auto [de, ate] : l.grupos)
            for (int g = de; g <= ate; ++g, ++vistos) {
                EXPECT_EQ(v->RetornaFoniduso_SICOMMG(QString::number(g)), QString::fromLatin1(l.iduso)) << g;
                EXPECT_EQ(v->RetornaFongrupo_SICOMMG(QString::number(g)), QString::fromLatin1(l.fonte)) << g;
            }
    EXPECT_EQ(vistos, 94);

    EXPECT_EQ(v->RetornaFongrupo_SICOMMG(QStringLiteral("48")), QStringLiteral("11"));
    // Leading zeros are accepted: "070" converts to 70, which maps to iduso "0".
    EXPECT_EQ(v->RetornaFoniduso_SICOMMG(QStringLiteral("070")), QStringLiteral("0"));
    // 94 lies past the map and -1 below it; the blank string also gives empty results instead of a
    // conversion error.
    for (const char *fora : {"94", "-1", "  "}) {
        EXPECT_EQ(v->RetornaFoniduso_SICOMMG(QString::fromLatin1(fora)), QString()) << fora;
        EXPECT_EQ(v->RetornaFongrupo_SICOMMG(QString::fromLatin1(fora)), QString()) << fora;
    }
    // The group is converted as given: a trailing blank is no integer.
    for (const char *erro : {"4a", "48 "}) {
        // Text that is not an integer as given throws EConvertError from both lookups; a trailing
        // blank is enough to make it fail.
        EXPECT_THROW(v->RetornaFongrupo_SICOMMG(QString::fromLatin1(erro)), EConvertError) << erro;
        EXPECT_THROW(v->RetornaFoniduso_SICOMMG(QString::fromLatin1(erro)), EConvertError) << erro;
    }
    // A leading blank is accepted, unlike a trailing one, so " 48" maps like 48.
    EXPECT_EQ(v->RetornaFongrupo_SICOMMG(QStringLiteral(" 48")), QStringLiteral("11"));

    // The map ends with 2022, and does not look at the state.
    EXPECT_EQ(r.cria(QStringLiteral("2023"), QStringLiteral("MG"))->RetornaFongrupo_SICOMMG(QStringLiteral("48")),
              QString());
    // 2015 with SP still answers, so the lookup is limited only by the later year bound and
    // ignores the state.
    EXPECT_EQ(r.cria(QStringLiteral("2015"), QStringLiteral("SP"))->RetornaFongrupo_SICOMMG(QStringLiteral("48")),
              QStringLiteral("11"));
}
