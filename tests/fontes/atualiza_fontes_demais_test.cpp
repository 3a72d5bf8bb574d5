// The registry update blocks of SP, PA, PE, MG, RO, RS, GO, MA, MT and MS on
// real entity databases: per state and year branch with the lists shipped
// and with complete lists installed, and a second run that changes nothing.

#include "AtualizacaoDemaisEstados.h"

namespace {

using AtualizaFontesDemais = AtualizacaoDemaisEstados;

}  // namespace

TEST_F(AtualizaFontesDemais, ShippedListsWriteTheirCompleteUnitsOnly)
{
    struct Caso
    {
        const char *uf;
        int ano;
        QString unidades;
        // FONINDUSO, FONGRUPO, FONCODIGO, FONRO, VINGRUPO, VINCODIGO
        QList<int> linhas;
    };
    const QList<int> nada{0, 0, 0, 0, 0, 0};
    const QList<Caso> casos = {
        {"SP", 2020, QString(), nada},
        {"SP", 2021, QStringLiteral("FONGRUPO SP 2021 (0 de 17 linhas); VINGRUPO SP 2021 (0 de 133 linhas)"), nada},
        {"SP", 2024, QStringLiteral("FONGRUPO SP 2023 (0 de 17 linhas); VINGRUPO SP 2023 (0 de 137 linhas)"), nada},
        {"PA", 2018, QStringLiteral("FONRO PA 2018 (2 de 86 linhas)"), nada},
        {"PA", 2019, QString(), nada},
        {"PA", 2020, QStringLiteral("FONRO PA 2020 (1 de 151 linhas)"), nada},
        {"PA", 2021, QStringLiteral("FONRO PA 2021 (1 de 185 linhas)"), nada},
        {"PA", 2022, QStringLiteral("FONRO PA 2022 (1 de 189 linhas)"), nada},
        {"PA", 2023, QStringLiteral("FONRO PA 2023 (1 de 216 linhas)"), nada},
        {"PE", 2020, QString(), nada},
        {"PE", 2021, QStringLiteral("FONRO PE 2021 (2 de 61 linhas)"), nada},
        // Group 060 stands before the probe and is written at every run.
        {"MG", 2018, QStringLiteral("FONGRUPO MG 2019 (0 de 16 linhas); VINGRUPO MG 2019 (4 de 37 linhas)"), {0, 0, 0, 0, 1, 1}},
        {"MG", 2020, QStringLiteral("FONGRUPO MG 2019 (0 de 16 linhas); VINGRUPO MG 2020 (5 de 40 linhas)"), nada},
        {"MG", 2021, QStringLiteral("FONGRUPO MG 2019 (0 de 16 linhas); VINGRUPO MG 2021 (5 de 47 linhas)"), nada},
        {"MG", 2022, QStringLiteral("FONGRUPO MG 2019 (0 de 16 linhas); VINGRUPO MG 2022 (5 de 75 linhas)"), nada},
        // The uses and the application group are complete and written.
        {"MG", 2023,
         QStringLiteral("FONGRUPO MG 2023 (2 de 78 linhas); FONCODIGO MG 2023 (2 de 27 linhas); FONRO MG 2023 (2 de 14 linhas)"),
         {2, 0, 0, 0, 1, 1}},
        {"RO", 2021, QString(), nada},
        {"RO", 2022,
         QStringLiteral("FONINDUSO RO 2022 (0 de 7 linhas); FONCODIGO RO 2022 (2 de 79 linhas); FONRO RO 2022 (1 de 26 linhas)"),
         nada},
        {"RO", 2024,
         QStringLiteral("FONINDUSO RO 2022 (0 de 7 linhas); FONCODIGO RO 2023 (2 de 86 linhas); FONRO RO 2023 (1 de 28 linhas)"),
         nada},
        {"RS", 2022, QString(), nada},
        {"RS", 2023, QStringLiteral("FONCODIGO RS 2023 (2 de 85 linhas); FONRO RS 2023 (2 de 28 linhas)"), {0, 3, 0, 0, 0, 0}},
        {"RS", 2024, QStringLiteral("FONCODIGO RS 2024 (2 de 86 linhas); FONRO RS 2023 (2 de 28 linhas)"), {0, 3, 0, 0, 0, 0}},
        {"GO", 2020, QString(), nada},
        {"GO", 2021, QStringLiteral("FONCODIGO GO 2021 (1 de 56 linhas); VINGRUPO GO 2021 (1 de 59 linhas)"), {0, 2, 0, 0, 0, 0}},
        {"GO", 2022, QStringLiteral("FONCODIGO GO 2022 (1 de 68 linhas); VINGRUPO GO 2022 (2 de 69 linhas)"), {0, 2, 0, 0, 0, 0}},
        {"MA", 2017, QString(), nada},
        // Nothing is deleted or renumbered while a list of the rebuild is missing.
        {"MA", 2018, QStringLiteral("FONCODIGO MA 2018 (0 de 25 linhas); FONRO MA 2018 (1 de 27 linhas)"), nada},
        {"MA", 2019, QStringLiteral("FONCODIGO MA 2019 (0 de 29 linhas); FONRO MA 2019 (1 de 24 linhas)"), {0, 5, 0, 0, 0, 0}},
        {"MA", 2020, QStringLiteral("FONCODIGO MA 2020 (0 de 30 linhas); FONRO MA 2020 (1 de 67 linhas)"), {0, 2, 0, 0, 0, 0}},
        {"MA", 2021, QStringLiteral("FONCODIGO MA 2020 (0 de 30 linhas); FONRO MA 2021 (1 de 120 linhas)"), {0, 2, 0, 0, 0, 0}},
        {"MA", 2022, QStringLiteral("FONGRUPO MA 2022 (1 de 79 linhas)"), {3, 0, 0, 0, 0, 0}},
        {"MA", 2023, QStringLiteral("FONGRUPO MA 2023 (1 de 84 linhas)"), {3, 0, 0, 0, 0, 0}},
        {"MA", 2024, QStringLiteral("FONGRUPO MA 2024 (1 de 87 linhas)"), {3, 0, 0, 0, 0, 0}},
        {"MT", 2015,
         QStringLiteral("FONINDUSO MT 2015 (2 de 6 linhas); FONCODIGO MT 2015 (1 de 29 linhas); FONRO MT 2015 (2 de 43 linhas)"),
         nada},
        {"MT", 2018,
         QStringLiteral("FONINDUSO MT 2016 (4 de 8 linhas); FONCODIGO MT 2016 (1 de 33 linhas); FONRO MT 2015 (2 de 43 linhas)"),
         nada},
        {"MT", 2019,
         QStringLiteral("FONINDUSO MT 2019 (1 de 8 linhas); FONCODIGO MT 2019 (0 de 42 linhas); FONRO MT 2019 (1 de 43 linhas)"),
         {0, 2, 0, 0, 0, 0}},
        {"MT", 2020,
         QStringLiteral("FONINDUSO MT 2019 (1 de 8 linhas); FONCODIGO MT 2020 (0 de 46 linhas); FONRO MT 2020 (1 de 49 linhas)"),
         {0, 2, 0, 0, 0, 0}},
        {"MT", 2021, QString(), nada},
        {"MT", 2022, QString(), nada},
        {"MT", 2023,
         QStringLiteral("FONINDUSO MT 2023 (2 de 9 linhas); FONCODIGO MT 2023 (0 de 86 linhas); FONRO MT 2023 (2 de 30 linhas)"),
         {0, 3, 0, 0, 0, 0}},
        {"MS", 2018, QString(), nada},
        {"MS", 2019, QStringLiteral("FONCODIGO MS 2019 (2 de 56 linhas); VINGRUPO MS 2019 (1 de 46 linhas)"), {0, 2, 0, 0, 0, 0}},
        {"MS", 2020,
         QStringLiteral("FONCODIGO MS 2019 (2 de 56 linhas); FONCODIGO MS 2020 (4 de 6 linhas); VINGRUPO MS 2019 (1 de 46 "
                        "linhas); VINGRUPO MS 2020 (2 de 23 linhas)"),
         {0, 2, 0, 0, 0, 0}},
        {"MS", 2021,
         QStringLiteral("FONCODIGO MS 2019 (2 de 56 linhas); FONCODIGO MS 2021 (2 de 6 linhas); VINGRUPO MS 2021 (2 de 65 "
                        "linhas)"),
         {0, 2, 0, 0, 0, 0}},
        {"MS", 2022,
         QStringLiteral("FONCODIGO MS 2022 (1 de 5 linhas); FONCODIGO MS 2019 (2 de 56 linhas); VINGRUPO MS 2021 (2 de 65 "
                        "linhas)"),
         {0, 2, 0, 0, 0, 0}},
        {"MS", 2023, QStringLiteral("FONGRUPO MS 2023 (2 de 86 linhas); FONCODIGO MS 2023 (2 de 17 linhas)"), {2, 0, 0, 0, 0, 0}},
    };
    // Each case starts from limpa() and then estado() for its state and year, so no case sees rows
    // written by an earlier one. The trace labels a failure with the state and year, for example
    // "MA 2019".
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(c.uf)).arg(c.ano).toStdString());
        limpa();
        estado(QString::fromLatin1(c.uf), c.ano);
        // The first run must return exactly the dialog built from unidades. A case with an empty
        // unidades expects no dialog at all.
        EXPECT_EQ(roda(), dialogo(c.unidades));
        // contagens() yields the six row counts in the column order noted on linhas. A nonzero
        // count shows that a complete unit was written even though other lists of the same run are
        // reported incomplete. For example, RS 2023 gets 3 FONGRUPO rows while its FONCODIGO and
        // FONRO lists are reported.
        EXPECT_EQ(contagens(), c.linhas);
        // Snapshot of the whole database taken before a second run. The second run's dialogs are
        // not checked, only that nothing changed.
        const auto antes = tudo();
        roda();
        EXPECT_EQ(tudo(), antes);
    }
}

// Installs complete lists for each branch and checks that one run loads every table to its full
// count and that a second run finds nothing to do.
TEST_F(AtualizaFontesDemais, CompleteListsLoadEachBranchOnce)
{
    // One branch: its state and year, the lists to install in complete form, the six counts
    // expected after loading, and a row that must exist afterwards.
    struct Ramo
    {
        const char *uf;
        int ano;
        QStringList listas;
        QList<int> linhas;
        QString sentinela;   // a row the load leaves behind (FROM ... WHERE ...)
    };
    // Codes of later lists are kept out of the earlier test lists they
    // share a run with, so that the counts add up.
    const QStringList codigosMS2020{QStringLiteral("07"), QStringLiteral("65"), QStringLiteral("68"), QStringLiteral("75"),
                                    QStringLiteral("76")};
    // Added to the MS 2019 code list as codes kept out, so the MS 2021 branch counts 56 + 4 = 60
    // FONCODIGO rows.
    const QStringList codigosMS2021{QStringLiteral("47"), QStringLiteral("48"), QStringLiteral("52"), QStringLiteral("53")};
    // For MS 2022 this gives 56 + 5 = 61 FONCODIGO rows.
    const QStringList codigosMS2022{QStringLiteral("59"), QStringLiteral("62"), QStringLiteral("63"), QStringLiteral("64"),
                                    QStringLiteral("66")};
    // The 21 groups the MS 2020 group list adds to the 46 of MS 2019, which gives 46 + 21 = 67
    // VINGRUPO rows in that branch.
    QStringList gruposMS2020;
    for (const char *g : {"083", "084", "085", "086", "087", "111", "121", "211", "212", "310", "311", "312", "331", "332",
                          "333", "334", "335", "336", "337", "338", "339"})
        gruposMS2020.append(QString::fromLatin1(g));
    // The MS 2019 code list is installed once, with every code of the 2020, 2021 and 2022 lists
    // kept out. MS 2020 then counts 56 + 5 = 61 codes, which matches its branch.
    instalaCompleta(QStringLiteral("MS_2019_FONCODIGO"), codigosMS2020 + codigosMS2021 + codigosMS2022);
    // The 2019 group list leaves out the 2020 groups, so the two lists add up without duplicates.
    instalaCompleta(QStringLiteral("MS_2019_VINGRUPO"), gruposMS2020);

    // The branch year may be later than its lists. PA 2025 loads PA_2023_FONRO, and RO 2023 still
    // uses RO_2022_FONINDUSO. The MG 2023 counts include the one group and one code of group 060,
    // which are written at every run.
    const QList<Ramo> ramos = {
        {"PA", 2018, {QStringLiteral("PA_2018_FONRO")}, {0, 0, 0, 86, 0, 0}, QStringLiteral("FONRO WHERE FONRO = 20012017")},
        {"PA", 2020, {QStringLiteral("PA_2020_FONRO")}, {0, 0, 0, 151, 0, 0}, QStringLiteral("FONRO WHERE FONRO = 99999999")},
        {"PA", 2021, {QStringLiteral("PA_2021_FONRO")}, {0, 0, 0, 185, 0, 0}, QStringLiteral("FONRO WHERE FONRO = 29400002")},
        {"PA", 2022, {QStringLiteral("PA_2022_FONRO")}, {0, 0, 0, 189, 0, 0}, QStringLiteral("FONRO WHERE FONRO = 28990000")},
        {"PA", 2025, {QStringLiteral("PA_2023_FONRO")}, {0, 0, 0, 216, 0, 0}, QStringLiteral("FONRO WHERE FONRO = 25000000")},
        {"PE", 2021, {QStringLiteral("PE_2021_FONRO")}, {0, 0, 0, 61, 0, 0}, QStringLiteral("FONRO WHERE FONRO = 91")},
        {"MG",
         2023,
         {QStringLiteral("MG_2023_FONGRUPO"), QStringLiteral("MG_2023_FONCODIGO"), QStringLiteral("MG_2023_FONRO")},
         {2, 78, 27, 14, 1, 1},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '000' AND TIPO = 'S'")},
        {"RO",
         2022,
         {QStringLiteral("RO_2022_FONINDUSO"), QStringLiteral("RO_2022_FONCODIGO"), QStringLiteral("RO_2022_FONRO")},
         {7, 3, 79, 26, 0, 0},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '604'")},
        {"RO",
         2023,
         {QStringLiteral("RO_2022_FONINDUSO"), QStringLiteral("RO_2023_FONCODIGO"), QStringLiteral("RO_2023_FONRO")},
         {7, 3, 86, 28, 0, 0},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '605'")},
        {"RS",
         2023,
         {QStringLiteral("RS_2023_FONCODIGO"), QStringLiteral("RS_2023_FONRO")},
         {0, 3, 85, 28, 0, 0},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '0502'")},
        {"RS",
         2024,
         {QStringLiteral("RS_2024_FONCODIGO"), QStringLiteral("RS_2023_FONRO")},
         {0, 3, 86, 28, 0, 0},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '0720'")},
        {"GO",
         2021,
         {QStringLiteral("GO_2021_FONCODIGO"), QStringLiteral("GO_2021_VINGRUPO")},
         {0, 2, 56, 0, 59, 59},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '94'")},
        {"GO",
         2022,
         {QStringLiteral("GO_2022_FONCODIGO"), QStringLiteral("GO_2022_VINGRUPO")},
         {0, 2, 68, 0, 69, 69},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '95'")},
        {"MA",
         2019,
         {QStringLiteral("MA_2019_FONCODIGO"), QStringLiteral("MA_2019_FONRO")},
         {0, 5, 29, 24, 0, 0},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '35' AND VINCULADO = 'N'")},
        {"MA",
         2020,
         {QStringLiteral("MA_2020_FONCODIGO"), QStringLiteral("MA_2020_FONRO")},
         {0, 2, 30, 67, 0, 0},
         QStringLiteral("FONRO WHERE FONRO = 135000000")},
        {"MA",
         2021,
         {QStringLiteral("MA_2020_FONCODIGO"), QStringLiteral("MA_2021_FONRO")},
         {0, 2, 30, 120, 0, 0},
         QStringLiteral("FONRO WHERE FONRO = 1118")},
        {"MA", 2022, {QStringLiteral("MA_2022_FONGRUPO")}, {3, 79, 0, 0, 0, 0}, QStringLiteral("FONGRUPO WHERE FONGRUPO = '717'")},
        {"MA", 2023, {QStringLiteral("MA_2023_FONGRUPO")}, {3, 84, 0, 0, 0, 0}, QStringLiteral("FONGRUPO WHERE FONGRUPO = '717'")},
        {"MA", 2024, {QStringLiteral("MA_2024_FONGRUPO")}, {3, 87, 0, 0, 0, 0}, QStringLiteral("FONGRUPO WHERE FONGRUPO = '605'")},
        {"MT",
         2019,
         {QStringLiteral("MT_2019_FONINDUSO"), QStringLiteral("MT_2019_FONCODIGO"), QStringLiteral("MT_2019_FONRO")},
         {8, 2, 42, 43, 0, 0},
         QStringLiteral("FONRO WHERE FONRO = 21000")},
        {"MT",
         2020,
         {QStringLiteral("MT_2019_FONINDUSO"), QStringLiteral("MT_2020_FONCODIGO"), QStringLiteral("MT_2020_FONRO")},
         {8, 2, 46, 49, 0, 0},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '37' AND FONCODIGODESC = 'Transferências da União referente à Cessão "
                        "Onerosa - Pré-Sal - Lei n. 13.885/2019'")},
        {"MT",
         2023,
         {QStringLiteral("MT_2023_FONINDUSO"), QStringLiteral("MT_2023_FONCODIGO"), QStringLiteral("MT_2023_FONRO")},
         {9, 3, 86, 30, 0, 0},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '605'")},
        {"MS",
         2019,
         {QStringLiteral("MS_2019_FONCODIGO"), QStringLiteral("MS_2019_VINGRUPO")},
         {0, 2, 56, 0, 46, 46},
         QStringLiteral("VINGRUPO WHERE VINGRUPO = '076'")},
        // Both group lists of 2020; "88" takes its second description.
        {"MS",
         2020,
         {QStringLiteral("MS_2019_FONCODIGO"), QStringLiteral("MS_2020_FONCODIGO"), QStringLiteral("MS_2019_VINGRUPO"),
          QStringLiteral("MS_2020_VINGRUPO")},
         {0, 2, 61, 0, 67, 67},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '88' AND FONCODIGODESC = 'Outras Transferências de recursos do Estado'")},
        {"MS",
         2021,
         {QStringLiteral("MS_2019_FONCODIGO"), QStringLiteral("MS_2021_FONCODIGO"), QStringLiteral("MS_2021_VINGRUPO")},
         {0, 2, 60, 0, 65, 65},
         QStringLiteral("VINGRUPO WHERE VINGRUPO = '036'")},
        {"MS",
         2022,
         {QStringLiteral("MS_2019_FONCODIGO"), QStringLiteral("MS_2022_FONCODIGO"), QStringLiteral("MS_2021_VINGRUPO")},
         {0, 2, 61, 0, 65, 65},
         QStringLiteral("FONCODIGO WHERE FONCODIGO = '59'")},
        {"MS",
         2023,
         {QStringLiteral("MS_2023_FONGRUPO"), QStringLiteral("MS_2023_FONCODIGO")},
         {2, 86, 17, 0, 0, 0},
         QStringLiteral("FONGRUPO WHERE FONGRUPO = '605'")},
    };
    // Lists are installed inside the loop and never removed, so a branch may run with complete
    // lists left by earlier branches.
    for (const Ramo &r : ramos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(r.uf)).arg(r.ano).toStdString());
        // Lists starting with MS_2019 are skipped here because they were installed above with the
        // later codes kept out. Reinstalling them in full would break the MS counts.
        for (const QString &nome : r.listas)
            if (!nome.startsWith(QLatin1String("MS_2019")))
                instalaCompleta(nome);
        limpa();
        estado(QString::fromLatin1(r.uf), r.ano);
        // Only PA 2018 expects a success message. Every other branch must load its lists without
        // showing anything.
        const QStringList dialogos = roda();
        EXPECT_EQ(dialogos, r.uf == QLatin1String("PA") && r.ano == 2018
                                ? QStringList{QStringLiteral("TABELA DE FONTE DE RECURSO FOI ATUALIZADA DE ACORDO COM O ECONTAS!")}
                                : QStringList());
        EXPECT_EQ(contagens(), r.linhas);
        // tem() looks up the sentinel as a FROM ... WHERE ... fragment, which proves that specific
        // rows of the list were loaded and not just the right number of rows.
        EXPECT_TRUE(tem(r.sentinela));
        const auto antes = tudo();
        // The second run must show no dialog, not even the PA 2018 success message, and must leave
        // the snapshot unchanged.
        EXPECT_EQ(roda(), QStringList());
        EXPECT_EQ(tudo(), antes);
    }
}
