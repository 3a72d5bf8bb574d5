// The RN block of the registry update on real entity databases: per year
// branch with the lists shipped and with complete lists installed.

#include "AtualizacaoEstado.h"

namespace {

// Fixture bound to RN; each test picks its year with ano().
class AtualizaFontesRN : public AtualizacaoEstado
{
protected:
    AtualizaFontesRN()
        : AtualizacaoEstado(QStringLiteral("RN"))
    {
    }
};

// The two FONINDUSO rows that the 2019 to 2021 branches write.
const QList<QVariantList> kIndicadores{{1, QStringLiteral("Recursos do Exercício Corrente")},
                                       {2, QStringLiteral("Recursos de Exercícios Anteriores")}};

}  // namespace

TEST_F(AtualizaFontesRN, ShippedListsWriteTheirCompleteUnitsOnly)
{
    struct Caso
    {
        int ano;
        // The units reported as incomplete, each as name, year and a row count, joined by "; ";
        // empty when nothing is reported.
        QString unidades;
        // Whether the year writes kIndicadores into FONINDUSO.
        bool indicadores;
    };
    // 2025 reads FONTE_STN 2024, FONINDUSO 2022, and the 2023 group and code lists.
    const QList<Caso> casos = {
        {2018, QString(), false},
        {2019,
         QStringLiteral("VINGRUPO RN 2019 (0 de 76 linhas); VINCODIGO RN 2019 (1 de 23 linhas)"),
         true},
        {2020,
         QStringLiteral("FONTE_STN 2020 (2 de 130 linhas); VINGRUPO RN 2020 (0 de 75 linhas); VINCODIGO RN 2020 (2 de "
                        "10 linhas)"),
         true},
        {2021,
         QStringLiteral("FONTE_STN 2021 (2 de 142 linhas); FONGRUPO RN 2021 (0 de 57 linhas); FONCODIGO RN 2021 (3 de 4 "
                        "linhas)"),
         true},
        {2022,
         QStringLiteral("FONTE_STN 2022 (3 de 237 linhas); FONINDUSO RN 2022 (1 de 3 linhas); FONGRUPO RN 2022 (0 de 79 "
                        "linhas); FONCODIGO RN 2022 (0 de 20 linhas)"),
         false},
        {2025,
         QStringLiteral("FONTE_STN 2024 (6 de 261 linhas); FONINDUSO RN 2022 (1 de 3 linhas); FONGRUPO RN 2023 (0 de 83 "
                        "linhas); FONCODIGO RN 2023 (0 de 21 linhas)"),
         false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // FONINDUSO is emptied before each year so the indicator check sees only that year's rows.
        inst.exec(QStringLiteral("DELETE FROM FONINDUSO;"));
        ano(c.ano);
        const QStringList esperado =
            c.unidades.isEmpty() ? QStringList() : QStringList{incompletas(c.unidades, c.unidades.contains(u';'))};
        EXPECT_EQ(roda(), esperado);
        EXPECT_EQ(foninduso(), c.indicadores ? kIndicadores : QList<QVariantList>{});
        // With only the shipped, incomplete lists, none of these tables gets a row.
        EXPECT_EQ(conta(QStringLiteral("FONGRUPO")) + conta(QStringLiteral("FONCODIGO")) + conta(QStringLiteral("FONRO"))
                      + conta(QStringLiteral("VINGRUPO")) + conta(QStringLiteral("VINCODIGO"))
                      + conta(QStringLiteral("FONTE_STN")),
                  0);
        // A second run repeats the same report and changes nothing.
        const auto antes = tudo();
        EXPECT_EQ(roda(), esperado);
        EXPECT_EQ(tudo(), antes);
    }
}

TEST_F(AtualizaFontesRN, CompleteLists2019)
{
    ano(2019);
    // 76 calls for 54 groups: 22 groups are written twice.
    QStringList repetidos;
    // Groups 002 to 023, 22 in all, each get a second row in the synthetic list: 54 + 22 = 76
    // rows.
    for (int g = 2; g <= 23; ++g)
        repetidos.append(QStringLiteral("%1").arg(g, 3, 10, QLatin1Char('0')));
    instala(QStringLiteral("RN_2019_VINGRUPO"),
            listas_de_teste::listaSintetica(QStringLiteral("RN_2019_VINGRUPO"), {}, repetidos));
    instala(QStringLiteral("RN_2019_VINCODIGO"), listas_de_teste::listaCompleta(QStringLiteral("RN_2019_VINCODIGO")));
    // The federal catalogue of 2019 is not due on a table without old codes.
    const QStringList esperado;
    EXPECT_EQ(roda(), esperado);

    EXPECT_EQ(foninduso(), kIndicadores);
    EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 54);
    // The second row for 023 wins, so the group keeps the later text.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '023'")).toString(),
              QStringLiteral("Segundo texto de teste 023"));
    // All 23 listed codes leave PADRAO null.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE PADRAO IS NULL")).toInt(), 23);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT VINCODIGONOME FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = '060'"))
                  .toString(),
              QStringLiteral("Transferências do FUNDEB - Destinação 60%"));

    const auto antes = tudo();
    EXPECT_EQ(roda(), esperado);
    EXPECT_EQ(tudo(), antes);
}

TEST_F(AtualizaFontesRN, CompleteLists2021AreRewrittenAtEveryRun)
{
    ano(2021);
    instala(QStringLiteral("RN_2021_FONGRUPO"), listas_de_teste::listaSintetica(QStringLiteral("RN_2021_FONGRUPO")));
    instala(QStringLiteral("RN_2021_FONCODIGO"), listas_de_teste::listaCompleta(QStringLiteral("RN_2021_FONCODIGO")));
    // The shipped FONTE_STN 2021 list is still reported as incomplete even with complete group and
    // code lists.
    const QStringList esperado{incompletas(QStringLiteral("FONTE_STN 2021 (2 de 142 linhas)"), false)};
    EXPECT_EQ(roda(), esperado);
    EXPECT_EQ(foninduso(), kIndicadores);
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 57);
    // Codes have four digits; 0040 and 2100 carry fixed descriptions, while 0060 has the list's
    // test text.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONCODIGO, TIPO, FONCODIGODESC, VINCULADO FROM FONCODIGO ORDER BY 1")),
              (QList<QVariantList>{
                  {QStringLiteral("0000"), QStringLiteral("P"), QStringLiteral("Genérico"), QStringLiteral("S")},
                  {QStringLiteral("0040"), QStringLiteral("P"), QStringLiteral("Remuneração De Depósitos Bancários (40%)"),
                   QStringLiteral("S")},
                  {QStringLiteral("0060"), QStringLiteral("P"), QStringLiteral("Nome de teste 0060"), QStringLiteral("S")},
                  {QStringLiteral("2100"), QStringLiteral("P"),
                   QStringLiteral("Recursos destinados ao enfrentamento da COVID-19 no bojo da ação 21C0"),
                   QStringLiteral("S")}}));

    // No probe: a changed row gets its official text back.
    inst.exec(QStringLiteral("UPDATE FONCODIGO SET FONCODIGODESC = 'Alterada' WHERE FONCODIGO = '0000';"));
    EXPECT_EQ(roda(), esperado);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT FONCODIGODESC FROM FONCODIGO WHERE FONCODIGO = '0000'")).toString(),
              QStringLiteral("Genérico"));
    // The rewrite replaces rows in place: still 4 codes and 57 groups, with no duplicates.
    EXPECT_EQ(conta(QStringLiteral("FONCODIGO")), 4);
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 57);
}
