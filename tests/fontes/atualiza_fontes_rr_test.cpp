// The RR block of the registry update on real entity databases: per year
// branch with the lists shipped and with complete lists installed.

#include "AtualizacaoEstado.h"

namespace {

// Fixture bound to the state code RR; each test here drives the base class's run, year setter and
// table readers against that state.
class AtualizaFontesRR : public AtualizacaoEstado
{
protected:
    // The state code is fixed at construction, so every run in this file takes the RR branches.
    AtualizaFontesRR()
        : AtualizacaoEstado(QStringLiteral("RR"))
    {
    }
};

// Description expected for FONRO code 0 in every shipped-list year that writes FONRO, and for
// FONINDUSO code 1.
const QString kComprometidos =
    QStringLiteral("Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos");
// Description expected for FONINDUSO code 2 in the years whose case sets foninduso.
const QString kLivres = QStringLiteral("Recursos de Exercícios Anteriores Não Comprometidos (Livres)");

// Builds the FONRO row expected for one earlier year: the year as a 64-bit integer, to match what
// the table reader returns, and a description naming it.
QVariantList livre(int ano)
{
    // For example, livre(2018) gives {2018, "Recursos de 2018 Não Comprometidos (Livres)"}.
    return {qlonglong(ano), QStringLiteral("Recursos de %1 Não Comprometidos (Livres)").arg(ano)};
}

}  // namespace

// For each year branch with only the shipped lists, checks the messages of a run, the FONRO and
// FONINDUSO rows it writes, that no catalogue table gets a row, and that a rerun changes nothing.
TEST_F(AtualizaFontesRR, ShippedListsWriteTheirCompleteUnitsOnly)
{
    struct Caso
    {
        // The year written to the database before the run.
        int ano;
        // Units the run must report as incomplete, separated by "; "; empty when the run must
        // report nothing.
        QString unidades;
        // FONRO rows expected, in the order the reader returns them: newest earlier year first,
        // code 0 last.
        QList<QVariantList> fonro;
        // Whether FONINDUSO must hold codes 1 and 2 after the run, rather than stay empty.
        bool foninduso;
    };
    // 2017 reports nothing and writes nothing; 2019 to 2021 and 2024 write the five previous years
    // plus code 0; 2022 and 2023 write only code 0 to FONRO.
    const QList<Caso> casos = {
        {2017, QString(), {}, false},
        {2018, QStringLiteral("FONGRUPO RR 2018 (0 de 43 linhas)"), {}, false},
        {2019, QStringLiteral("FONGRUPO RR 2019 (0 de 52 linhas)"),
         {livre(2018), livre(2017), livre(2016), livre(2015), livre(2014), {qlonglong(0), kComprometidos}}, true},
        {2020, QStringLiteral("FONTE_STN 2020 (2 de 130 linhas); FONGRUPO RR 2019 (0 de 52 linhas)"),
         {livre(2019), livre(2018), livre(2017), livre(2016), livre(2015), {qlonglong(0), kComprometidos}}, true},
        {2021, QStringLiteral("FONTE_STN 2021 (2 de 142 linhas); FONGRUPO RR 2021 (0 de 54 linhas)"),
         {livre(2020), livre(2019), livre(2018), livre(2017), livre(2016), {qlonglong(0), kComprometidos}}, true},
        {2022,
         QStringLiteral("FONTE_STN 2022 (3 de 237 linhas); FONINDUSO RR 2022 (1 de 3 linhas); FONGRUPO RR 2022 (0 de 78 "
                        "linhas); FONCODIGO RR 2022 (0 de 27 linhas); VINGRUPO RR 2022 (0 de 42 linhas)"),
         {{qlonglong(0), kComprometidos}}, false},
        {2023,
         QStringLiteral("FONTE_STN 2023 (6 de 258 linhas); FONINDUSO RR 2023 (1 de 3 linhas); FONGRUPO RR 2023 (0 de 86 "
                        "linhas); FONCODIGO RR 2023 (0 de 28 linhas); VINGRUPO RR 2023 (0 de 42 linhas)"),
         {{qlonglong(0), kComprometidos}}, false},
        // From 2024 the catalogue of 2019 and 2020 again.
        {2024, QStringLiteral("FONTE_STN 2024 (6 de 261 linhas); FONGRUPO RR 2019 (0 de 52 linhas)"),
         {livre(2023), livre(2022), livre(2021), livre(2020), livre(2019), {qlonglong(0), kComprometidos}}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ano);
        // Both tables are emptied before each case, so rows left by the previous year cannot
        // satisfy this year's checks.
        inst.exec(QStringLiteral("DELETE FROM FONRO; DELETE FROM FONINDUSO;"));
        ano(c.ano);
        // One message at most: the units text goes to incompletas with true exactly when it names
        // more than one unit, which the "; " separator shows.
        const QStringList esperado =
            c.unidades.isEmpty() ? QStringList() : QStringList{incompletas(c.unidades, c.unidades.contains(u';'))};
        EXPECT_EQ(roda(), esperado);
        EXPECT_EQ(fonro(), c.fonro);
        // Either both FONINDUSO rows with their fixed descriptions or no row at all.
        EXPECT_EQ(foninduso(), c.foninduso ? (QList<QVariantList>{{1, kComprometidos}, {2, kLivres}})
                                           : QList<QVariantList>{});
        // The sum must be zero: in every shipped-list year the catalogue tables stay empty, even
        // when FONRO or FONINDUSO get rows.
        EXPECT_EQ(conta(QStringLiteral("FONGRUPO")) + conta(QStringLiteral("FONCODIGO")) + conta(QStringLiteral("VINGRUPO"))
                      + conta(QStringLiteral("VINCODIGO")) + conta(QStringLiteral("FONTE_STN")),
                  0);

        // A second run rewrites the same rows with the same values.
        const auto antes = tudo();
        // The rerun must report the same incomplete units as the first run.
        EXPECT_EQ(roda(), esperado);
        // Comparing whole snapshots catches rows that were deleted and written again with
        // different values.
        EXPECT_EQ(tudo(), antes);
    }
}

// With complete 2022 lists installed for the four state tables, only the federal unit stays
// incomplete; the state tables are filled and a rerun changes nothing.
TEST_F(AtualizaFontesRR, CompleteListsOf2022WriteTheCatalogueOnce)
{
    ano(2022);
    // Each synthetic list is named after the file it is installed as, so the run finds it under
    // the same name.
    for (const char *tabela : {"FONINDUSO", "FONGRUPO", "VINGRUPO"})
        instala(QStringLiteral("RR_2022_%1").arg(QString::fromLatin1(tabela)),
                listas_de_teste::listaSintetica(QStringLiteral("RR_2022_%1").arg(QString::fromLatin1(tabela))));
    // FONCODIGO's list gets code 2124 in both extra arguments; the checks below count the
    // resulting duplicate only once.
    instala(QStringLiteral("RR_2022_FONCODIGO"),
            listas_de_teste::listaSintetica(QStringLiteral("RR_2022_FONCODIGO"), {QStringLiteral("2124")},
                                            {QStringLiteral("2124")}));
    // No federal list is installed, so FONTE_STN stays incomplete while the RR step runs.
    const QString federal = QStringLiteral("FONTE_STN 2022 (3 de 237 linhas)");
    // A single unit, so incompletas gets false.
    EXPECT_EQ(roda(), QStringList{incompletas(federal, false)});

    EXPECT_EQ(conta(QStringLiteral("FONINDUSO")), 3);
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 78);
    // Group 715 must be present exactly once.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '715'")).toInt(), 1);
    // 27 calls, 26 codes: the repeated code keeps its second name.
    EXPECT_EQ(conta(QStringLiteral("FONCODIGO")), 26);
    // The row for 2124 carries the second description, with TIPO 'P' and VINCULADO 'S'.
    EXPECT_EQ(inst.select(QStringLiteral("SELECT FONCODIGODESC, TIPO, VINCULADO FROM FONCODIGO WHERE FONCODIGO = '2124'")),
              (QList<QVariantList>{{QStringLiteral("Segundo texto de teste 2124"), QStringLiteral("P"), QStringLiteral("S")}}));
    // One FONRO row, as in the shipped-list case of 2022.
    EXPECT_EQ(conta(QStringLiteral("FONRO")), 1);
    EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 42);
    // Each of the 42 groups gets the default code '000' marked PADRAO 'S', so the count equals the
    // VINGRUPO count.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM VINCODIGO WHERE VINCODIGO = '000' AND PADRAO = 'S'")).toInt(),
              42);

    // Snapshot of every table, used to show the rerun leaves it unchanged.
    const auto antes = tudo();
    EXPECT_EQ(roda(), QStringList{incompletas(federal, false)});
    EXPECT_EQ(tudo(), antes);
}

// In 2023 the lists of a step are written as soon as they are complete, but the sentinel group 605
// is held back until every table of its step is complete, which here is FONCODIGO.
TEST_F(AtualizaFontesRR, SentinelWaitsForEveryTableOfItsStep)
{
    ano(2023);
    for (const char *tabela : {"FONINDUSO", "FONGRUPO", "VINGRUPO"})
        instala(QStringLiteral("RR_2023_%1").arg(QString::fromLatin1(tabela)),
                listas_de_teste::listaSintetica(QStringLiteral("RR_2023_%1").arg(QString::fromLatin1(tabela))));
    // Both missing units are named in one message, with the federal unit first.
    EXPECT_EQ(roda(), QStringList{incompletas(QStringLiteral("FONTE_STN 2023 (6 de 258 linhas); FONCODIGO RR 2023 "
                                                             "(0 de 28 linhas)"))});
    // The complete tables are written, all but the sentinel group 605.
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 85);
    // 605 is the one group missing from the 86 lines of the list.
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT COUNT(*) FROM FONGRUPO WHERE FONGRUPO = '605'")).toInt(), 0);
    EXPECT_EQ(conta(QStringLiteral("VINGRUPO")), 42);
    // FONCODIGO has no installed list yet, so nothing is written to it.
    EXPECT_EQ(conta(QStringLiteral("FONCODIGO")), 0);

    // Installing the last list of the step lets the next run finish it.
    instala(QStringLiteral("RR_2023_FONCODIGO"), listas_de_teste::listaSintetica(QStringLiteral("RR_2023_FONCODIGO")));
    // Only the federal unit remains, now as a single unit.
    EXPECT_EQ(roda(), QStringList{incompletas(QStringLiteral("FONTE_STN 2023 (6 de 258 linhas)"), false)});
    // The run adds the sentinel group 605, which brings FONGRUPO from 85 to 86 rows.
    EXPECT_EQ(conta(QStringLiteral("FONGRUPO")), 86);
    EXPECT_EQ(conta(QStringLiteral("FONCODIGO")), 28);
    // FONINDUSO holds the three lines of its list, code 9 among them.
    EXPECT_EQ(conta(QStringLiteral("FONINDUSO")), 3);

    // The sentinel is there: later runs write nothing.
    inst.exec(QStringLiteral("UPDATE FONINDUSO SET DESCRICAO = 'Alterada' WHERE FONINDUSO = 9;"));
    // A run that rewrote FONINDUSO would restore the description of code 9, so the changed
    // description must survive.
    roda();
    EXPECT_EQ(inst.scalar(QStringLiteral("SELECT DESCRICAO FROM FONINDUSO WHERE FONINDUSO = 9")).toString(),
              QStringLiteral("Alterada"));
}
