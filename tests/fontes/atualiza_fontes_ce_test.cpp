// The CE block of the registry update on real entity databases: per year
// branch with the lists shipped and with complete lists installed.

#include "AtualizacaoEstado.h"

namespace {

class AtualizaFontesCE : public AtualizacaoEstado
{
protected:
    AtualizaFontesCE()
        : AtualizacaoEstado(QStringLiteral("CE"))
    {
    }
    // Installs the list built by listaSintetica under `nome`, with the codes of `repetidos`
    // written twice.
    void instalaSintetica(const QString &nome, const QStringList &repetidos = {})
    {
        instala(nome, listas_de_teste::listaSintetica(nome, {}, repetidos));
    }
};

}  // namespace

TEST_F(AtualizaFontesCE, ShippedListsWriteTheirCompleteUnitsOnly)
{
    struct Caso
    {
        int ano;
        QString unidades;
        bool indicadores;
    };
    // Each case names the units the dialog must report as incomplete. 2018 and 2021 report the CE
    // 2020 lists, and 2018, 2019 and 2021 expect the two FONINDUSO rows.
    const QList<Caso> casos = {
        {2018, QStringLiteral("VINGRUPO CE 2020 (0 de 49 linhas); FONRO CE 2020 (0 de 132 linhas)"), true},
        {2019,
         QStringLiteral("VINGRUPO CE 2019 (0 de 47 linhas); VINCODIGO CE 2019 (0 de 4 linhas); FONRO CE 2019 (0 de "
                        "62 linhas)"),
         true},
        {2021,
         QStringLiteral("FONTE_STN 2021 (2 de 142 linhas); VINGRUPO CE 2020 (0 de 49 linhas); FONRO CE 2020 (0 de 132 "
                        "linhas)"),
         true},
        {2022, QStringLiteral("FONTE_STN 2022 (3 de 237 linhas); FONRO CE 2022 (0 de 180 linhas); FONGRUPO CE 2022 (0 de "
                              "71 linhas)"),
         false},
        {2023, QStringLiteral("FONTE_STN 2023 (6 de 258 linhas); FONRO CE 2023 (0 de 202 linhas); FONGRUPO CE 2023 (0 de "
                              "83 linhas)"),
         false},
        // From 2024 the block has nothing to write.
        {2024, QStringLiteral("FONTE_STN 2024 (6 de 261 linhas)"), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // Cleared for each year so the FONINDUSO check sees only what this run wrote.
        inst.exec(QStringLiteral("DELETE FROM FONINDUSO;"));
        ano(c.ano);
        // The plural form is expected whenever more than one unit is listed, that is, when the
        // text holds a ';'.
        const QStringList esperado{incompletas(c.unidades, c.unidades.contains(u';'))};
        EXPECT_EQ(roda(), esperado);
        EXPECT_EQ(foninduso(), c.indicadores ? (QList<QVariantList>{{1, QStringLiteral("Recursos do Exercício Corrente")},
                                                                    {2, QStringLiteral("Recursos de Exercícios Anteriores")}})
                                             : QList<QVariantList>{});
        // With only incomplete shipped lists, none of these tables receives a row.
        EXPECT_EQ(conta(QStringLiteral("FONGRUPO")) + conta(QStringLiteral("FONRO")) + conta(QStringLiteral("VINGRUPO"))
                      + conta(QStringLiteral("VINCODIGO")) + conta(QStringLiteral("FONTE_STN")),
                  0);
        // A second run must raise the same dialog and leave every table as it was.
        const auto antes = tudo();
        EXPECT_EQ(roda(), esperado);
        EXPECT_EQ(tudo(), antes);
    }
}

TEST_F(AtualizaFontesCE, CompleteLists2019AreRewrittenAtEveryRun)
{
    ano(2019);
    // Groups 410 and 420 are each written twice: the second name stays.
    instalaSintetica(QStringLiteral("CE_2019_VINGRUPO"), {QStringLiteral("003"), QStringLiteral("004")});
    instalaSintetica(QStringLiteral("CE_2019_VINCODIGO"));
    instalaSintetica(QStringLiteral("CE_2019_FONRO"));
    // The federal catalogue of 2019 is not due on a table without old codes.
    const QStringList esperado;
    EXPECT_EQ(roda(), esperado);

    EXPECT_EQ(conta(QStringLiteral("FONINDUSO")), 2);
    // Holds one row per distinct group; the check below shows that the repeated code 003 keeps its
    // second name.
    EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 45);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT VINGRUPONOME FROM VINGRUPO WHERE VINGRUPO = '003'")).toString(),
              QStringLiteral("Segundo texto de teste 003"));
    // Only four pairs have no PADRAO value: 410 and 420, each with 131 and 231.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT VINGRUPO, VINCODIGO FROM VINCODIGO WHERE PADRAO IS NULL ORDER BY 1, 2")),
              (QList<QVariantList>{{QStringLiteral("410"), QStringLiteral("131")},
                                   {QStringLiteral("410"), QStringLiteral("231")},
                                   {QStringLiteral("420"), QStringLiteral("131")},
                                   {QStringLiteral("420"), QStringLiteral("231")}}));
    // 62 is the row count the shipped case reports for FONRO CE 2019, so the whole list is in.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 62);
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONRO WHERE FONRO = 1990000003")).toInt(), 1);

    // The group and pair probes ask for rows these lists do not hold: the
    // steps run again and find every row, so nothing changes.
    const auto antes = tudo();
    EXPECT_EQ(roda(), esperado);
    EXPECT_EQ(tudo(), antes);
}

TEST_F(AtualizaFontesCE, CompleteLists2022WriteCodesBeyondThirtyTwoBits)
{
    ano(2022);
    instalaSintetica(QStringLiteral("CE_2022_FONRO"));
    instalaSintetica(QStringLiteral("CE_2022_FONGRUPO"));
    // Only the CE lists are installed, so FONTE_STN 2022 stays incomplete and the dialog names
    // that single unit.
    const QStringList esperado{incompletas(QStringLiteral("FONTE_STN 2022 (3 de 237 linhas)"), false)};
    EXPECT_EQ(roda(), esperado);
    // 180 here and 71 for FONGRUPO match the row counts the 2022 shipped case reports.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 180);
    // 2899000002 is above 2147483647, the largest signed 32-bit value, so the code must be kept as
    // a 64-bit number.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT MAX(FONRO) FROM FONRO")).toLongLong(), 2899000002LL);
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 71);
    // listaSintetica writes FONGRUPO rows with an empty second column, and code 500 is expected
    // with FONTIPO NULL.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '500' AND FONTIPO IS NULL")).toInt(),
              1);

    // The sentinels are in: a second run only probes.
    inst.exec(QStringLiteral("UPDATE FONGRUPO SET FONGRUPODESC = 'Alterada' WHERE FONGRUPO = '899';"));
    EXPECT_EQ(roda(), esperado);
    // The edited description survives, so the second run did not rewrite FONGRUPO.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT FONGRUPODESC FROM FONGRUPO WHERE FONGRUPO = '899'")).toString(),
              QStringLiteral("Alterada"));
}
