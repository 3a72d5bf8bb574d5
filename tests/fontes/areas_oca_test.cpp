// Choice lists of the OCA classification: areas of a function and
// sub-function, sub-areas of an area, as entries or as bare codes.

#include "Registro.h"

#include <gtest/gtest.h>

// Type "D" yields "code - name" entries and "V" yields bare codes. The trailing cases expect an
// empty list for a one-digit function, a blank or space-padded code, a lower-case type and
// unlisted pairs, so matching is exact.
TEST(AreasOCA, AreasOfAFunctionAndSubFunction)
{
    testes::Registro r(2024, QStringLiteral("ES"));
    // One object serves every case, so each result must not depend on the calls made before it.
    auto v = r.cria();
    struct Caso
    {
        const char *funcao;
        const char *subFuncao;
        const char *tp;
        QStringList areas;
    };
    // Function 04 yields 1.10 with sub-function 122 and also with 999, while function 10 with 999
    // yields nothing, so for some functions the area does not depend on the sub-function.
    const Caso casos[] = {
        {"10", "302", "D",
         {"1.1 - Combate à Mortalidade na Infância e Materna", "1.2 - Promoção da Saúde", "1.3 - Desnutrição",
          "1.7 - Combate a Doenças e Agravos"}},
        {"10", "302", "V", {"1.1", "1.2", "1.3", "1.7"}},
        {"04", "122", "D", {"1.10 - Atividades Administrativas"}},
        {"04", "999", "V", {"1.10"}},
        {"27", "812", "V", {"2.12"}},
        {"08", "243", "V", {"3.2", "3.3", "3.4"}},
        {"08", "234", "D", {"3.4 - Assistência Social"}},
        {"12", "361", "D",
         {"2.2 - Ensino Fundamental", "2.8 - Combate a Evasão Escolar",
          "2.9 - Material Didático e Transporte Escolar"}},
        {"12", "128", "V", {"2.10"}},
        {"14", "573", "D", {"3.6 - Pesquisas"}},
        {"17", "512", "D", {"1.4 - Saneamento"}},
        {"4", "122", "D", {}},
        {"04", " ", "D", {}},
        {" ", "302", "D", {}},
        {"10", "302", "d", {}},
        {"10", "302 ", "D", {}},
        {"10", "999", "D", {}},
        {"99", "302", "D", {}},
    };
    // The streamed codes name the failing case in the report.
    for (const Caso &c : casos)
        EXPECT_EQ(v->CarregaComboarea_OCA(QString::fromLatin1(c.funcao), QString::fromLatin1(c.subFuncao),
                                          QString::fromLatin1(c.tp), true),
                  c.areas)
            << c.funcao << "/" << c.subFuncao << "/" << c.tp;
}

// Area 3.2 with type D, an area with a leading space, an empty area and the unknown type X all
// expect an empty list.
TEST(AreasOCA, SubAreasOfAnArea)
{
    testes::Registro r(2024, QStringLiteral("ES"));
    auto v = r.cria();
    struct Caso
    {
        const char *area;
        const char *tp;
        QStringList subAreas;
    };
    const Caso casos[] = {
        {"3.4", "V", {"3.4.1", "3.4.2", "3.4.3"}},
        {"1.4", "D",
         {"1.4.1 - Abastecimento de Água", "1.4.2 - Esgotamento Sanitário", "1.4.3 - Coleta de Lixo",
          "1.4.4 - Saneamento"}},
        {"3.1", "D",
         {"3.1.1 - Defesa dos Direitos das Crianças e Adolescentes", "3.1.2 - Criança/Adolescente em Conflito com a Lei",
          "3.1.3 - Conselhos Tutelares"}},
        {"2.2", "V", {"2.2.1", "2.2.2"}},
        {"3.2", "D", {}},
        {" 1.4", "D", {}},
        {"", "D", {}},
        {"1.4", "X", {}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(v->CarregaComboSubArea_OCA(QString::fromLatin1(c.area), QString::fromLatin1(c.tp), false),
                  c.subAreas)
            << c.area << "/" << c.tp;
}
