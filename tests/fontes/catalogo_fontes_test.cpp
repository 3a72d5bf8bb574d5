// The official funding-source lists shipped with the program: their
// manifest, their codes in writing order, the rows whose texts are known,
// and the checks an installed list must pass.

#include "fontes/CatalogoFontes.h"

#include "fontes/CodigosFonteSTN.h"
#include "ListasDeTeste.h"
#include "platform/os/Exceptions.h"

#include "fixtures/SpecialFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

using namespace CatalogoFontes;

namespace {

// The federal source lists, in writing order, as the official tables give
// them for 2019 and 2022; the other years by their stated differences.
QStringList fontes2019()
{
    return QStringLiteral(
               "001.0000 090.0000 111.0000 112.0000 113.0000 114.0000 115.0000 116.0000 116.0060 116.0040 "
               "117.0000 117.0060 117.0040 120.0000 121.0000 122.0000 123.0000 124.0000 125.0000 130.0000 "
               "140.0000 150.0000 151.0000 152.0000 190.0000 211.0000 212.0000 213.0000 214.0000 215.0000 "
               "220.0000 230.0000 240.0000 250.0000 290.0000 311.0000 312.0000 390.0000 410.0000 410.0111 "
               "410.0121 410.0131 410.0211 410.0212 410.0213 410.0214 410.0215 410.0221 410.0222 410.0231 "
               "410.0232 410.0390 410.0391 410.0511 410.0611 410.0621 420.0000 420.0111 420.0121 420.0131 "
               "420.0211 420.0212 420.0213 420.0214 420.0215 420.0221 420.0223 420.0231 420.0232 420.0390 "
               "420.0391 420.0511 420.0611 420.0621 430.0000 450.0000 510.0000 520.0000 530.0000 540.0000 "
               "610.0000 620.0000 630.0000 910.0000 920.0000 930.0000 940.0000 950.0000 971.0000 972.0000 "
               "979.0000 980.0000 990.0000")
        .split(QLatin1Char(' '));
}

// Inserts `novos`, in their order, right after the first occurrence of `ancora`. For example,
// {"550.0000", "560.0000"} after "540.0000" gives 540, 550, 560. If the anchor is missing, the
// check fails and returns from this helper only: the list stays unchanged and the calling test
// still records the failure.
void insereApos(QStringList &lista, const QString &ancora, const QStringList &novos)
{
    // indexOf gives -1 when the anchor is absent, and the assertion below rejects that before any
    // insert.
    const int i = lista.indexOf(ancora);
    ASSERT_GE(i, 0) << ancora.toStdString();
    // Each new code goes at i + 1 + k, so a block of several codes keeps its own order instead of
    // coming out reversed.
    for (int k = 0; k < novos.size(); ++k)
        lista.insert(i + 1 + k, novos[k]);
}

// The 2020 sources as a change to 2019: drop the detail codes and insert the new ones after their
// anchors.
QStringList fontes2020()
{
    // Drops every 410.* and 420.* code whose detail part is not .0000, 17 of each, so 2019's 93
    // codes become 59. The six insertions below bring that to 65, or 130 once doubled into groups
    // 1 and 2.
    QStringList l;
    for (const QString &f : fontes2019())
        if (!((f.startsWith(QLatin1String("410.")) || f.startsWith(QLatin1String("420.")))
              && !f.endsWith(QLatin1String(".0000"))))
            l.append(f);
    // The new detail codes sit right after their base code, so 214.0000 is followed by 214.2100.
    insereApos(l, QStringLiteral("214.0000"), {QStringLiteral("214.2100")});
    insereApos(l, QStringLiteral("215.0000"), {QStringLiteral("215.2100")});
    // 550 and 560 follow 540 in that order, ahead of 610.0000 and the rest.
    insereApos(l, QStringLiteral("540.0000"), {QStringLiteral("550.0000"), QStringLiteral("560.0000")});
    insereApos(l, QStringLiteral("950.0000"), {QStringLiteral("961.0000"), QStringLiteral("962.0000")});
    return l;
}

// 2021 is 2020 plus six codes: 65 becomes 71, and with groups 1 and 2 that makes the manifest's
// 142.
QStringList fontes2021()
{
    QStringList l = fontes2020();
    // The five FUNDEB-range codes go right after 117.0040, in the order written here.
    insereApos(l, QStringLiteral("117.0040"),
               {QStringLiteral("118.0000"), QStringLiteral("119.0000"), QStringLiteral("129.0000"),
                QStringLiteral("129.0060"), QStringLiteral("129.0040")});
    insereApos(l, QStringLiteral("450.0000"), {QStringLiteral("460.0000")});
    return l;
}

// The 79 sources of 2022, written as three digits with no detail part; with groups 1, 2 and 9 they
// make 237 codes.
QStringList fontes2022()
{
    return QStringLiteral(
               "500 501 540 541 542 543 544 550 551 552 553 569 570 571 572 573 574 575 576 599 600 601 602 "
               "603 604 621 622 631 632 633 634 635 636 659 660 661 665 669 700 701 702 703 704 705 706 707 "
               "708 709 710 711 715 716 717 718 749 750 751 752 753 754 755 756 757 758 759 760 761 799 800 "
               "801 802 803 860 861 862 869 880 898 899")
        .split(QLatin1Char(' '));
}

// Takes its argument by value and sorts that copy by string comparison. For codes of equal width,
// such as these three-digit ones, string order is numeric order.
QStringList ordenadas(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

QStringList fontes2023()
{
    // 2022's 79 codes plus seven new ones, 86 in all, sorted back into numeric order: 258 codes
    // with three groups.
    return ordenadas(fontes2022()
                     + QStringList{QStringLiteral("502"), QStringLiteral("605"), QStringLiteral("662"),
                                   QStringLiteral("712"), QStringLiteral("713"), QStringLiteral("714"),
                                   QStringLiteral("719")});
}

QStringList fontes2024()
{
    // 2024 starts from 2023's 86 codes.
    QStringList l = fontes2023();
    // Removes every 704. Adding 720 and 721 and sorting then gives 87 codes, or 261 with three
    // groups.
    l.removeAll(QStringLiteral("704"));
    return ordenadas(l + QStringList{QStringLiteral("720"), QStringLiteral("721")});
}

// Builds the expected code sequence of a year's federal list. The whole group 1 block comes first,
// then group 2, then, from 2022, group 9. Each code is written as group digit, dot, source code,
// e.g. 1.500. Any year not matched below falls to the 2024 sources.
QStringList codigosDoAno(int ano)
{
    QStringList fontes;
    switch (ano) {
    case 2019: fontes = fontes2019(); break;
    case 2020: fontes = fontes2020(); break;
    case 2021: fontes = fontes2021(); break;
    case 2022: fontes = fontes2022(); break;
    case 2023: fontes = fontes2023(); break;
    default: fontes = fontes2024(); break;
    }
    // Groups 1 and 2 exist for every year; group 9 is added only from 2022 on.
    QStringList grupos{QStringLiteral("1"), QStringLiteral("2")};
    if (ano >= 2022)
        grupos.append(QStringLiteral("9"));
    QStringList codigos;
    // In 2022 alone, 9.715 opens the list ahead of group 1. It is placed first here and skipped at
    // its usual spot in group 9, so the count stays at 237 and the sequence starts 9.715, 1.500,
    // 1.501.
    if (ano == 2022)
        codigos.append(QStringLiteral("9.715"));
    for (const QString &g : grupos)
        for (const QString &f : fontes)
            if (!(ano == 2022 && g == QLatin1String("9") && f == QLatin1String("715")))
                codigos.append(g + QLatin1Char('.') + f);
    return codigos;
}

// Collects each row's code, as the list's own codigo() reports it, in row order. Tests compare the
// result with the expected sequences, so order matters.
QStringList codigosDaLista(const Lista &l)
{
    QStringList c;
    for (const Linha &linha : l.linhas)
        c.append(l.codigo(linha));
    return c;
}

// For example, 2023 gives FEDERAL_2023_FONTE_STN. The tests pass that name to embarcada, manifesto
// and carrega.
QString nomeFederal(int ano)
{
    return QStringLiteral("FEDERAL_%1_FONTE_STN").arg(ano);
}

// The six years with a shipped federal list. The federal tests loop over these, and
// CompleteRowsPerYear expects a count for each of them.
const QList<int> kAnosFederais{2019, 2020, 2021, 2022, 2023, 2024};

// The suffix a federal name carries for its leading digit.
QString sufixo(int ano, const QString &grupo)
{
    // Up to 2020, any digit other than 1 takes the previous-years suffix. 2021 names carry no
    // suffix. From 2022, digits 1 and 2 have their own short marks and every other digit takes the
    // conditioned mark.
    if (ano <= 2020)
        return grupo == QLatin1String("1") ? QStringLiteral(" - Recursos do Exercício Corrente")
                                           : QStringLiteral(" - Recursos de Exercícios Anteriores");
    if (ano == 2021)
        return QString();
    if (grupo == QLatin1String("1"))
        return QStringLiteral(" (Exerc.Corrente)");
    if (grupo == QLatin1String("2"))
        return QStringLiteral(" (Exerc.Anterior)");
    return QStringLiteral(" (Recursos Condicionados)");
}

// Returns the first row whose code equals `codigo`, or null when none does. The pointer points
// into l.linhas, so it can be used only while that list lives unchanged.
const Linha *linhaDe(const Lista &l, const QString &codigo)
{
    for (const Linha &linha : l.linhas)
        if (l.codigo(linha) == codigo)
            return &linha;
    return nullptr;
}

}  // namespace

// Checks each list's manifest against the official tables. `chamadas` is the row count, `codigos`
// the count of distinct codes, `menor` and `maior` the lowest and highest code, and `sentinela` a
// code the list is checked for. The table holds "-" where it names no sentinel.
TEST(CatalogoFontes, ManifestHoldsWhatTheOfficialTablesFix)
{
    struct Esperado
    {
        const char *lista;
        int chamadas;
        int codigos;
        const char *menor;
        const char *maior;
        const char *sentinela;
    };
    // The federal counts follow from the helpers above: 93×2, 65×2, 71×2, 79×3, 86×3 and 87×3.
    // Four lists have fewer distinct codes than rows, such as RN_2019_VINGRUPO with 76 rows and 54
    // codes, so a code can appear in more than one row.
    const Esperado esperados[] = {
        {"FEDERAL_2019_FONTE_STN", 186, 186, "1.001.0000", "2.990.0000", "1.941.0000"},
        {"FEDERAL_2020_FONTE_STN", 130, 130, "1.001.0000", "2.990.0000", "1.214.2100"},
        {"FEDERAL_2021_FONTE_STN", 142, 142, "1.001.0000", "2.990.0000", "1.129.0040"},
        {"FEDERAL_2022_FONTE_STN", 237, 237, "1.500", "9.899", "9.715"},
        {"FEDERAL_2023_FONTE_STN", 258, 258, "1.500", "9.899", "9.605"},
        {"FEDERAL_2024_FONTE_STN", 261, 261, "1.500", "9.899", "9.720"},
        {"RR_2023_FONINDUSO", 3, 3, "1", "9", "-"},
        {"RR_2023_FONGRUPO", 86, 86, "500", "899", "605"},
        {"RR_2023_FONCODIGO", 28, 28, "0000", "3220", "-"},
        {"RR_2023_FONRO", 1, 1, "0000", "0000", "-"},
        {"RR_2023_VINGRUPO", 42, 42, "100", "560", "-"},
        {"RR_2022_FONINDUSO", 3, 3, "1", "9", "-"},
        {"RR_2022_FONGRUPO", 78, 78, "500", "899", "715"},
        {"RR_2022_FONCODIGO", 27, 26, "0000", "3120", "-"},
        {"RR_2022_FONRO", 1, 1, "0000", "0000", "-"},
        {"RR_2022_VINGRUPO", 42, 42, "100", "560", "-"},
        {"RR_2021_FONINDUSO", 2, 2, "1", "2", "-"},
        {"RR_2021_FONGRUPO", 54, 54, "001", "990", "-"},
        {"RR_2019_FONINDUSO", 2, 2, "1", "2", "-"},
        {"RR_2019_FONGRUPO", 52, 52, "001", "990", "-"},
        {"RR_2018_FONGRUPO", 43, 43, "001", "990", "-"},
        {"CE_2019_FONINDUSO", 2, 2, "1", "2", "-"},
        {"CE_2019_VINGRUPO", 47, 45, "001", "990", "-"},
        {"CE_2019_VINCODIGO", 4, 4, "410.131", "420.231", "-"},
        {"CE_2019_FONRO", 62, 62, "1001000000", "1990000003", "1990000003"},
        {"CE_2020_VINGRUPO", 49, 49, "001", "990", "971"},
        {"CE_2020_FONRO", 132, 132, "1001000000", "2990000003", "1971000000"},
        {"CE_2022_FONRO", 180, 180, "1500000000", "2899000002", "1500000000"},
        {"CE_2022_FONGRUPO", 71, 71, "500", "899", "500"},
        {"CE_2023_FONRO", 202, 202, "1500000000", "2899000002", "1502000000"},
        {"CE_2023_FONGRUPO", 83, 83, "500", "899", "502"},
        {"RN_2019_FONINDUSO", 2, 2, "1", "2", "-"},
        {"RN_2019_VINGRUPO", 76, 54, "001", "990", "116"},
        {"RN_2019_VINCODIGO", 23, 23, "116.040", "420.611", "116.040"},
        {"RN_2020_VINGRUPO", 75, 57, "001", "990", "560"},
        {"RN_2020_VINCODIGO", 10, 10, "116.000", "962.000", "214.210"},
        {"RN_2021_FONGRUPO", 57, 57, "001", "990", "-"},
        {"RN_2021_FONCODIGO", 4, 4, "0000", "2100", "-"},
        {"RN_2022_FONINDUSO", 3, 3, "1", "9", "-"},
        {"RN_2022_FONGRUPO", 79, 79, "500", "899", "-"},
        {"RN_2022_FONCODIGO", 20, 20, "0000", "3120", "-"},
        {"RN_2023_FONGRUPO", 83, 83, "500", "899", "898"},
        {"RN_2023_FONCODIGO", 21, 21, "0000", "3120", "-"},
        {"PB_2018_FONGRUPO", 2, 2, "1", "2", "-"},
        {"PB_2018_FONCODIGO", 37, 37, "001", "990", "-"},
        {"PB_2020_FONCODIGO", 58, 58, "001", "993", "-"},
        {"PB_2022_FONINDUSO", 3, 3, "1", "9", "-"},
        {"PB_2022_FONGRUPO", 83, 83, "500", "899", "-"},
        {"PB_2023_FONGRUPO", 86, 86, "500", "899", "605"},
        {"PB_2022_FONCODIGO", 26, 26, "0000", "3120", "-"},
        {"PB_2023_FONCODIGO", 28, 28, "0000", "3220", "-"},
        {"PB_2022_FONRO", 1, 1, "0000", "0000", "-"},
        {"PB_2022_VINGRUPO", 42, 42, "100", "560", "-"},
        {"TO_2022_FONINDUSO", 3, 3, "1", "9", "9"},
        {"TO_2022_FONGRUPO", 73, 73, "500", "899", "500"},
        {"TO_2022_FONCODIGO", 37, 37, "0000", "9020", "9020"},
        {"SE_2023_FONRO", 333, 333, "15000000", "98981401", "16593220"},
        {"SE_2022_FONRO", 297, 297, "15000000", "98800000", "-"},
        {"SE_2020_FONRO", 194, 194, "10010000", "29903120", "-"},
        {"BA_2020_FONCODIGO", 1, 1, "55", "55", "-"},
        {"BA_2023_FONINDUSO", 3, 3, "1", "9", "9"},
        {"BA_2023_FONGRUPO", 85, 85, "500", "899", "502"},
        {"BA_2023_FONRO", 28, 28, "0", "3220", "-"},
        {"AL_2022_FONRO", 200, 200, "15000000", "28990000", "-"},
        {"PI_2014_FONGRUPO", 22, 22, "001", "911", "-"},
        {"PI_2014_VINGRUPO", 26, 26, "100", "530", "-"},
        {"PI_2018_FONGRUPO", 34, 34, "001", "990", "960"},
        {"PI_2018_VINGRUPO", 22, 22, "100", "560", "-"},
        {"PI_2019_FONINDUSO", 2, 2, "1", "2", "2"},
        {"PI_2019_FONGRUPO", 44, 44, "001", "990", "-"},
        {"PI_2019_VINGRUPO", 28, 28, "100", "560", "170"},
        {"PI_2020_FONGRUPO", 51, 51, "001", "990", "550"},
        {"PI_2021_FONGRUPO", 54, 54, "001", "990", "129"},
        {"PI_2021_VINGRUPO", 31, 31, "100", "560", "118"},
        {"PI_2020_FONRO", 12, 12, "0000", "9999", "9130"},
        {"PI_2021_FONRO", 13, 13, "0000", "9999", "2100"},
        {"PI_2022_FONINDUSO", 3, 3, "1", "9", "9"},
        {"PI_2022_FONGRUPO", 81, 81, "500", "899", "604"},
        {"PI_2023_FONGRUPO", 86, 86, "500", "899", "605"},
        {"PI_2022_VINGRUPO", 9, 9, "120", "999", "999"},
        {"PI_2022_FONRO", 9, 9, "1111", "9999", "1111"},
        {"PI_2023_FONRO", 13, 13, "1111", "9999", "7000"},
        {"SP_2023_FONGRUPO", 17, 17, "01", "98", "-"},
        {"SP_2021_FONGRUPO", 17, 17, "01", "98", "-"},
        {"SP_2023_VINGRUPO", 137, 137, "100", "901", "601"},
        {"SP_2021_VINGRUPO", 133, 133, "100", "900", "800"},
        {"PA_2018_FONRO", 86, 86, "1001", "29902017", "-"},
        {"PA_2020_FONRO", 151, 151, "10010000", "99999999", "99999999"},
        {"PA_2021_FONRO", 185, 185, "10010000", "29900000", "29400002"},
        {"PA_2022_FONRO", 189, 189, "15000000", "28990000", "28990000"},
        {"PA_2023_FONRO", 216, 216, "15000000", "28990000", "25000000"},
        {"PE_2021_FONRO", 61, 61, "001", "990", "-"},
        {"MG_2019_FONINDUSO", 5, 5, "0", "4", "-"},
        {"MG_2019_FONGRUPO", 16, 16, "00", "40", "23"},
        {"MG_2019_FONCODIGO", 2, 2, "01", "02", "-"},
        {"MG_2019_VINGRUPO", 37, 37, "000", "093", "-"},
        {"MG_2020_VINGRUPO", 40, 40, "000", "093", "062"},
        {"MG_2021_VINGRUPO", 47, 47, "000", "093", "030"},
        {"MG_2022_VINGRUPO", 75, 75, "000", "093", "034"},
        {"MG_2023_FONINDUSO", 2, 2, "1", "2", "-"},
        {"MG_2023_FONGRUPO", 78, 78, "500", "899", "502"},
        {"MG_2023_FONCODIGO", 27, 27, "000", "030", "030"},
        {"MG_2023_FONRO", 14, 14, "0000", "7001", "1001"},
        {"MG_2023_VINGRUPO", 1, 1, "999", "999", "-"},
        {"RO_2022_FONINDUSO", 7, 7, "0", "6", "-"},
        {"RO_2022_FONGRUPO", 3, 3, "1", "9", "-"},
        {"RO_2022_FONCODIGO", 79, 79, "500", "899", "604"},
        {"RO_2023_FONCODIGO", 86, 86, "500", "899", "605"},
        {"RO_2022_FONRO", 26, 26, "0000", "3120", "-"},
        {"RO_2023_FONRO", 28, 28, "0000", "3220", "-"},
        {"RS_2023_FONGRUPO", 3, 3, "1", "9", "-"},
        {"RS_2023_FONCODIGO", 85, 85, "0500", "0899", "0502"},
        {"RS_2024_FONCODIGO", 86, 86, "0500", "0899", "0720"},
        {"RS_2023_FONRO", 28, 28, "0000", "3220", "-"},
        {"GO_2021_FONGRUPO", 2, 2, "1", "2", "-"},
        {"GO_2022_FONCODIGO", 68, 68, "00", "95", "95"},
        {"GO_2021_FONCODIGO", 56, 56, "00", "94", "-"},
        {"GO_2022_VINGRUPO", 69, 69, "000", "095", "-"},
        {"GO_2021_VINGRUPO", 59, 59, "000", "084", "-"},
        {"MA_2018_FONGRUPO", 5, 5, "1", "9", "-"},
        {"MA_2020_FONGRUPO", 2, 2, "1", "2", "-"},
        {"MA_2018_FONCODIGO", 25, 25, "00", "93", "90"},
        {"MA_2019_FONCODIGO", 29, 29, "00", "93", "35"},
        {"MA_2020_FONCODIGO", 30, 30, "00", "93", "-"},
        {"MA_2018_FONRO", 27, 27, "0", "57", "-"},
        {"MA_2019_FONRO", 24, 24, "0", "99", "-"},
        {"MA_2020_FONRO", 67, 67, "0100000000", "0293000000", "0135000000"},
        {"MA_2021_FONRO", 120, 120, "1001", "2990", "1118"},
        {"MA_2022_FONINDUSO", 3, 3, "1", "9", "-"},
        {"MA_2022_FONGRUPO", 79, 79, "500", "899", "717"},
        {"MA_2023_FONGRUPO", 84, 84, "500", "899", "717"},
        {"MA_2024_FONGRUPO", 87, 87, "500", "899", "605"},
        {"MT_2015_FONINDUSO", 6, 6, "0", "5", "-"},
        {"MT_2016_FONINDUSO", 8, 8, "0", "9", "-"},
        {"MT_2015_FONGRUPO", 3, 3, "1", "9", "-"},
        {"MT_2015_FONCODIGO", 29, 29, "00", "94", "-"},
        {"MT_2016_FONCODIGO", 33, 33, "00", "94", "-"},
        {"MT_2015_FONRO", 43, 43, "000000", "999999", "-"},
        {"MT_2019_FONINDUSO", 8, 8, "0", "9", "-"},
        {"MT_2019_FONGRUPO", 2, 2, "1", "3", "-"},
        {"MT_2019_FONCODIGO", 42, 42, "00", "94", "-"},
        {"MT_2020_FONCODIGO", 46, 46, "00", "94", "37"},
        {"MT_2019_FONRO", 43, 43, "000000", "070000", "021000"},
        {"MT_2020_FONRO", 49, 49, "000000", "112000", "-"},
        {"MT_2023_FONINDUSO", 9, 9, "1", "9", "-"},
        {"MT_2023_FONGRUPO", 3, 3, "1", "9", "-"},
        {"MT_2023_FONCODIGO", 86, 86, "500", "899", "605"},
        {"MT_2023_FONRO", 30, 30, "0000000", "3220000", "-"},
        {"MS_2023_FONINDUSO", 2, 2, "1", "2", "-"},
        {"MS_2023_FONGRUPO", 86, 86, "500", "899", "605"},
        {"MS_2023_FONCODIGO", 17, 17, "0000", "7407", "-"},
        {"MS_2019_FONGRUPO", 2, 2, "1", "2", "-"},
        {"MS_2022_FONCODIGO", 5, 5, "59", "66", "59"},
        {"MS_2019_FONCODIGO", 56, 56, "00", "94", "54"},
        {"MS_2020_FONCODIGO", 6, 6, "07", "88", "-"},
        {"MS_2021_FONCODIGO", 6, 6, "18", "53", "18"},
        {"MS_2019_VINGRUPO", 46, 46, "000", "515", "-"},
        {"MS_2020_VINGRUPO", 23, 23, "002", "515", "-"},
        {"MS_2021_VINGRUPO", 65, 65, "000", "515", "036"},
    };
    // All the manifests, used here only for their count.
    const QList<Manifesto> todos = manifestos();
    // The table must hold as many entries as there are manifests, so adding or dropping a shipped
    // list fails here until the table is updated.
    ASSERT_EQ(todos.size(), int(std::size(esperados)));
    for (const Esperado &e : esperados) {
        // Looked up by list name. The `<< e.lista` on each check puts that name into any failure
        // message.
        const Manifesto m = manifesto(QString::fromLatin1(e.lista));
        EXPECT_EQ(m.chamadas, e.chamadas) << e.lista;
        EXPECT_EQ(m.codigos, e.codigos) << e.lista;
        EXPECT_EQ(m.menor, QString::fromLatin1(e.menor)) << e.lista;
        EXPECT_EQ(m.maior, QString::fromLatin1(e.maior)) << e.lista;
        EXPECT_EQ(m.sentinela, QString::fromLatin1(e.sentinela)) << e.lista;
    }
}

// Loads each shipped list and checks it against its manifest: row order, a non-empty origin, the
// code form and bounds, and the counts. The counts may fall short of the manifest only while the
// list is not whole.
TEST(CatalogoFontes, ShippedListsAreWellFormed)
{
    for (const Manifesto &m : manifestos()) {
        SCOPED_TRACE(m.lista.toStdString());
        // embarcada returns the list as shipped with the program, not an installed replacement.
        const Lista l = embarcada(m.lista);
        // A shipped list may hold fewer rows than the official table when some rows are not known.
        EXPECT_LE(l.linhas.size(), m.chamadas);
        QSet<QString> vistos;
        int seq = 0;
        // Turns false at the first unplaced row; any placed row after that fails the check just
        // below.
        bool todasNoLugar = true;
        for (const Linha &linha : l.linhas) {
            // Placed rows first, in increasing order; then the rows whose
            // place is not known.
            if (linha.seq > 0) {
                EXPECT_TRUE(todasNoLugar);
                // Placed seq values rise strictly, so no two placed rows share a place. `seq`
                // keeps the last one for the checks after the loop.
                EXPECT_GT(linha.seq, seq);
                seq = linha.seq;
            } else {
                todasNoLugar = false;
            }
            const QString c = l.codigo(linha);
            vistos.insert(c);
            // Every row must say where it comes from. Later tests read this origin for the "dado",
            // "parcial" and "derivado:" prefixes.
            EXPECT_FALSE(linha.origem.isEmpty());
            // Federal codes have their year's form; every code lies within
            // the bounds, compared by the number its digits form.
            if (l.escopo == QLatin1String("FEDERAL")) {
                // Federal codes are ten characters up to 2021, as in 1.001.0000, and five from
                // 2022, as in 1.500.
                EXPECT_EQ(c.size(), l.ano <= 2021 ? 10 : 5) << c.toStdString();
            }
            // Drops the dots and reads the digits as a number, so 1.001.0000 becomes 10010000;
            // text that is not all digits reads as 0. Comparing numbers lets bounds of different
            // widths work: 500 lies below 1001 as numbers, but not as strings.
            auto numero = [](QString t) { return t.remove(QLatin1Char('.')).toLongLong(); };
            // The group writer's rows that name a code are bounded by their group.
            const QString limitado = l.tabela == QLatin1String("VINGRUPO") ? c.section(QLatin1Char('.'), 0, 0) : c;
            EXPECT_GE(numero(limitado), numero(m.menor)) << c.toStdString();
            EXPECT_LE(numero(limitado), numero(m.maior)) << c.toStdString();
        }
        // Distinct codes never exceed the manifest's count, and duplicated codes keep them below
        // the row count.
        EXPECT_LE(vistos.size(), m.codigos);
        // The highest place used cannot exceed the number of rows the official table has.
        EXPECT_LE(seq, m.chamadas);
        // Every row placed and no place left open: the list is whole.
        if (todasNoLugar && !l.linhas.isEmpty() && seq == l.linhas.size()) {
            EXPECT_EQ(l.linhas.size(), m.chamadas);
            EXPECT_EQ(vistos.size(), m.codigos);
        }
        // The federal sentinel belongs to its year's catalogue, but for 2019,
        // whose old marker is a code the load deletes.
        if (l.escopo == QLatin1String("FEDERAL")) {
            // So 2022's 9.715 and 2024's 9.720 must be present, while 2019's 1.941.0000 must be
            // absent.
            EXPECT_EQ(vistos.contains(m.sentinela), l.ano != 2019);
        }
    }
}

// Compares state list rows with the texts quoted for them, value by value, and checks which rows
// and lists count as complete.
TEST(CatalogoFontes, StateRowsGivenVerbatim)
{
    const QString comprometidos =
        QStringLiteral("Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos");
    const QString livres = QStringLiteral("Recursos de Exercícios Anteriores Não Comprometidos (Livres)");
    for (const char *nome : {"RR_2021_FONINDUSO", "RR_2019_FONINDUSO"}) {
        const Lista l = embarcada(QString::fromLatin1(nome));
        // Stops the case before rows 0 and 1 are indexed in a shorter list.
        ASSERT_EQ(l.linhas.size(), 2) << nome;
        EXPECT_EQ(l.linhas[0].valores, (QStringList{QStringLiteral("1"), comprometidos})) << nome;
        EXPECT_EQ(l.linhas[1].valores, (QStringList{QStringLiteral("2"), livres})) << nome;
        // completa() must hold for a list whose every row is given.
        EXPECT_TRUE(l.completa()) << nome;
    }
    // CE's 2019 list has the same two codes as RR's but shorter texts, each compared exactly.
    const Lista ce = embarcada(QStringLiteral("CE_2019_FONINDUSO"));
    ASSERT_EQ(ce.linhas.size(), 2);
    EXPECT_EQ(ce.linhas[0].valores, (QStringList{QStringLiteral("1"), QStringLiteral("Recursos do Exercício Corrente")}));
    EXPECT_EQ(ce.linhas[1].valores, (QStringList{QStringLiteral("2"), QStringLiteral("Recursos de Exercícios Anteriores")}));
    EXPECT_TRUE(ce.completa());
    // PB, TO and BA: the lists whose every row the text gives.
    struct Dada
    {
        const char *lista;
        QList<QStringList> linhas;
    };
    // Values are compared exactly. PB_2018_FONGRUPO's first name keeps its trailing space, and
    // BA_2020_FONCODIGO's single row has four values.
    const QList<Dada> dadas = {
        {"PB_2018_FONGRUPO",
         {{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Recursos do Exercício Corrente ")},
          {QStringLiteral("2"), QStringLiteral("91"), QStringLiteral("Recursos de Exercícios Anteriores")}}},
        {"PB_2022_FONINDUSO",
         {{QStringLiteral("1"), QStringLiteral("Recursos do Exercício Corrente")},
          {QStringLiteral("2"), QStringLiteral("Recursos de Exercícios Anteriores")},
          {QStringLiteral("9"), QStringLiteral("Recursos Condicionados")}}},
        {"TO_2022_FONINDUSO",
         {{QStringLiteral("1"), QStringLiteral("Recursos do Exercício Corrente")},
          {QStringLiteral("2"), QStringLiteral("Recursos de Exercícios Anteriores")},
          {QStringLiteral("9"), QStringLiteral("Recursos Condicionados")}}},
        {"PB_2022_FONRO", {{QStringLiteral("0000"), comprometidos}}},
        {"BA_2020_FONCODIGO",
         {{QStringLiteral("55"), QStringLiteral("P"), QStringLiteral("TRANSFERÊNCIA ESPECIAL DA UNIÃO - EMENDAS"),
           QStringLiteral("N")}}},
        {"PI_2019_FONINDUSO", {{QStringLiteral("1"), comprometidos}, {QStringLiteral("2"), livres}}},
        {"PI_2022_FONINDUSO",
         {{QStringLiteral("1"), comprometidos},
          {QStringLiteral("2"), livres},
          {QStringLiteral("9"), QStringLiteral("Recursos Condicionados")}}},
        {"PI_2019_FONINDUSO", {{QStringLiteral("1"), comprometidos}, {QStringLiteral("2"), livres}}},
        {"PI_2022_FONINDUSO",
         {{QStringLiteral("1"), comprometidos},
          {QStringLiteral("2"), livres},
          {QStringLiteral("9"), QStringLiteral("Recursos Condicionados")}}},
        {"BA_2023_FONINDUSO",
         {{QStringLiteral("1"), comprometidos},
          {QStringLiteral("2"), livres},
          {QStringLiteral("9"), QStringLiteral("Recursos Condicionados")}}},
    };
    // Compares whole rows in order, so an extra, missing or reordered row, or any changed value,
    // fails.
    for (const Dada &d : dadas) {
        const Lista l = embarcada(QString::fromLatin1(d.lista));
        QList<QStringList> linhas;
        for (const Linha &linha : l.linhas)
            linhas.append(linha.valores);
        EXPECT_EQ(linhas, d.linhas) << d.lista;
        // Each of these lists must count as complete.
        EXPECT_TRUE(l.completa()) << d.lista;
    }

    // Rows the text quotes whose place in their list it does not give.
    struct Solta
    {
        const char *lista;
        const char *codigo;
        QString texto;
    };
    // Each row is found by its code. It must be unplaced (seq 0), hold the quoted text as one of
    // its values, and still count as incomplete.
    const QList<Solta> soltas = {
        {"CE_2022_FONGRUPO", "898",
         QStringLiteral("Recursos não classificados – a classificar (NÃO PASSÍVEL DE EXECUÇÃO ORÇAMENTÁRIA)")},
        {"RR_2023_VINGRUPO", "116", QStringLiteral("Recursos Desvinculados nos termos do art. 76-B do ADCT da CF/88.")},
        {"TO_2022_FONCODIGO", "9020", QStringLiteral("Enfrentamento Covid-19 (Estado)")},
        {"SE_2023_FONRO", "16593220",
         QStringLiteral("Exercício Corrente - Transferências dos Estados decorrentes de emendas parlamentares de bancada")},
        {"AL_2022_FONRO", "28990000", QStringLiteral("Exercícios Anteriores - Outros Recursos Vinculados")},
        {"PI_2018_FONGRUPO", "960", QStringLiteral("Receitas de Multas de Trânsito")},
    };
    for (const Solta &t : soltas) {
        const Lista l = embarcada(QString::fromLatin1(t.lista));
        const Linha *linha = linhaDe(l, QString::fromLatin1(t.codigo));
        // ASSERT leaves this case before `linha` is dereferenced when the code is absent.
        ASSERT_NE(linha, nullptr) << t.lista;
        EXPECT_EQ(linha->seq, 0) << t.lista;
        // contains() needs the text to equal one whole value, in any column.
        EXPECT_TRUE(linha->valores.contains(t.texto)) << t.lista;
        EXPECT_FALSE(l.linhaCompleta(*linha)) << t.lista;
    }
    // PI 2014: the 22 group codes with their kinds.
    const Lista pi2014 = embarcada(QStringLiteral("PI_2014_FONGRUPO"));
    // Joins code and kind as "001:1". Several codes share a kind: 002 and 007 to 011 all carry 2,
    // and 902 and 908 to 911 all carry 92.
    QStringList tipos;
    for (const Linha &linha : pi2014.linhas)
        tipos.append(linha.valores[0] + QLatin1Char(':') + linha.valores[1]);
    EXPECT_EQ(tipos.join(QLatin1Char(' ')),
              QStringLiteral("001:1 002:2 003:3 004:4 005:5 006:6 007:2 008:2 009:2 010:2 011:2 901:91 902:92 903:93 "
                             "904:94 905:95 906:96 907:97 908:92 909:92 910:92 911:92"));

    // PI: the code lists the text spells out, in its order.
    struct Codigos
    {
        const char *lista;
        const char *codigos;
        int completas;
    };
    // Each list's codes in the text's order, and how many of its rows are complete; PI_2020_FONRO
    // has one complete row out of twelve.
    const Codigos codigos[] = {
        {"PI_2020_FONRO", "0000 1111 1121 2111 2121 3111 3112 3120 9110 9120 9130 9999", 1},
        {"PI_2022_FONRO", "1111 1121 2111 2121 3111 3112 3120 9120 9999", 0},
        {"PI_2023_FONRO", "1111 1121 2111 2121 3120 3220 7000 7001 7002 7003 7004 9120 9999", 0},
        {"PI_2022_VINGRUPO", "120 150 200 215 220 230 300 315 999", 1},
    };
    for (const Codigos &c : codigos) {
        const Lista l = embarcada(QString::fromLatin1(c.lista));
        // Codes are compared in the listed order without sorting, so a reordered list fails.
        EXPECT_EQ(codigosDaLista(l).join(QLatin1Char(' ')), QString::fromLatin1(c.codigos)) << c.lista;
        EXPECT_EQ(l.completas(), c.completas) << c.lista;
    }
    // Both rows exist, as the code lists above show. Their texts differ in the case of "aplica"
    // and are each kept as written.
    EXPECT_EQ(linhaDe(embarcada(QStringLiteral("PI_2020_FONRO")), QStringLiteral("9999"))->valores[1],
              QStringLiteral("Não se Aplica"));
    EXPECT_EQ(linhaDe(embarcada(QStringLiteral("PI_2022_VINGRUPO")), QStringLiteral("999"))->valores[1],
              QStringLiteral("Não se aplica"));

    // RN: the codes of its pair lists in the order the text lists them, and
    // the texts it quotes.
    auto pares = [](const Lista &l) {
        // Writes each row as its first two values joined by a slash, with the rows separated by
        // spaces.
        QStringList c;
        for (const Linha &linha : l.linhas)
            c.append(linha.valores[0] + QLatin1Char('/') + linha.valores[1]);
        return c.join(QLatin1Char(' '));
    };
    const Lista rn2019 = embarcada(QStringLiteral("RN_2019_VINCODIGO"));
    // 2019's text puts 116/060 before 116/040, while 2020's lists 116/000 116/040 116/060. Each
    // list keeps its own text's order.
    EXPECT_EQ(pares(rn2019), QStringLiteral("116/060 116/040 117/000 117/060 117/040 410/111 410/131 410/211 410/212 "
                                            "410/214 410/231 410/390 410/511 410/611 420/111 420/131 420/211 420/212 "
                                            "420/214 420/231 420/390 420/511 420/611"));
    EXPECT_EQ(rn2019.linhas[0].valores[2], QStringLiteral("Transferências do FUNDEB - Destinação 60%"));
    // Only one of the 23 pairs has its texts known in full.
    EXPECT_EQ(rn2019.completas(), 1);
    const Lista rn2020 = embarcada(QStringLiteral("RN_2020_VINCODIGO"));
    EXPECT_EQ(pares(rn2020), QStringLiteral("116/000 116/040 116/060 117/000 117/040 117/060 214/210 215/210 961/000 962/000"));
    EXPECT_EQ(rn2020.linhas[0].valores[2], QStringLiteral("Transferências do FUNDEB - Entrada de Recursos"));
    // Index 8 is 961/000 in the 2020 pair list above.
    EXPECT_EQ(rn2020.linhas[8].valores[2], QStringLiteral("Recursos de depósitos judiciais – Lides das quais o ente faz parte"));
    EXPECT_EQ(rn2020.completas(), 2);
    const Lista rn2021 = embarcada(QStringLiteral("RN_2021_FONCODIGO"));
    // Guards the indexes 0 to 3 used below.
    ASSERT_EQ(rn2021.linhas.size(), 4);
    EXPECT_EQ(rn2021.linhas[0].valores, (QStringList{QStringLiteral("0000"), QStringLiteral("P"), QStringLiteral("Genérico"),
                                                     QStringLiteral("S")}));
    EXPECT_EQ(rn2021.linhas[1].valores[2], QStringLiteral("Remuneração De Depósitos Bancários (40%)"));
    // The code keeps its leading zeros as text, 0060, not the number 60.
    EXPECT_EQ(rn2021.linhas[2].valores[0], QStringLiteral("0060"));
    EXPECT_EQ(rn2021.linhas[3].valores[2],
              QStringLiteral("Recursos destinados ao enfrentamento da COVID-19 no bojo da ação 21C0"));
    // Three of the four rows are complete, so the list as a whole is not.
    EXPECT_EQ(rn2021.completas(), 3);

    // A single row, code 0000, carrying the same text as the first FONINDUSO row above.
    for (const char *nome : {"RR_2023_FONRO", "RR_2022_FONRO"}) {
        const Lista l = embarcada(QString::fromLatin1(nome));
        ASSERT_EQ(l.linhas.size(), 1) << nome;
        EXPECT_EQ(l.linhas[0].valores, (QStringList{QStringLiteral("0000"), comprometidos})) << nome;
        EXPECT_TRUE(l.completa()) << nome;
    }
    for (const char *nome : {"RR_2023_FONINDUSO", "RR_2022_FONINDUSO"}) {
        const Lista l = embarcada(QString::fromLatin1(nome));
        ASSERT_EQ(l.linhas.size(), 3) << nome;
        // Three rows with codes 1, 2 and 9. Only one counts as complete, even though the name of
        // the third row is known.
        EXPECT_EQ(codigosDaLista(l), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("9")}));
        EXPECT_EQ(l.linhas[2].valores[1], QStringLiteral("Recursos Condicionados"));
        EXPECT_EQ(l.completas(), 1) << nome;
    }
}

// For each federal year the shipped codes must equal codigosDoAno's sequence exactly, order
// included, so the group blocks and 2022's leading 9.715 are checked.
TEST(CatalogoFontes, FederalCodesInWritingOrder)
{
    for (int ano : kAnosFederais) {
        const Lista l = embarcada(nomeFederal(ano));
        EXPECT_EQ(codigosDaLista(l), codigosDoAno(ano)) << ano;
    }
    // The last row of each year.
    EXPECT_EQ(embarcada(nomeFederal(2021)).linhas.last().valores[0], QStringLiteral("2.990.0000"));
    // The list's last row is 9.899, the final source of group 9; the code is the row's first
    // value.
    EXPECT_EQ(embarcada(nomeFederal(2024)).linhas.last().valores[0], QStringLiteral("9.899"));
}

// Sorts both sides, so the lists must hold the same codes with the same repeats but may differ in
// order. The accepted codes for each year come from CodigosFonteSTN::FontesValidas.
TEST(CatalogoFontes, FederalCodesAreTheCodesTheValidatorsAccept)
{
    for (int ano : kAnosFederais) {
        QStringList lista = codigosDaLista(embarcada(nomeFederal(ano)));
        QStringList validos = CodigosFonteSTN::FontesValidas(ano);
        // removeOne returns true only when the code was present, so both 2019 catalogue entries
        // must exist. Removing them lets the rest match the validator's codes exactly.
        if (ano == 2019) {
            // The catalogue holds two codes that the 2019 rules reject.
            EXPECT_TRUE(lista.removeOne(QStringLiteral("1.410.0391")));
            EXPECT_TRUE(lista.removeOne(QStringLiteral("2.410.0391")));
        }
        EXPECT_EQ(ordenadas(lista), ordenadas(validos)) << ano;
    }
}

// Checks named federal rows against their quoted texts: the name in the second value, the purpose
// text in the third, whether the row is complete, and the origin prefix that goes with that.
TEST(CatalogoFontes, RowsGivenVerbatim)
{
    // This text and the next differ in the verb form and the final period; each year's row must
    // keep its own.
    const QString f2022 = QStringLiteral("Outros recursos não vinculados que não se enquadrem na especificação acima");
    const QString f2023 = QStringLiteral("Outros recursos não vinculados que não se enquadram na especificação acima.");
    struct Dado
    {
        int ano;
        QString codigo;
        QString nome;
        QString funcao;   // empty: none in the text
        bool completa;
    };
    // The 2019 to 2021 rows count as complete with an empty purpose text. The 2022 9.715, 2023
    // 9.605 and 2024 9.720 rows are partial.
    const QList<Dado> dados = {
        {2019, QStringLiteral("1.001.0000"), QStringLiteral("Recursos Ordinários - Recursos do Exercício Corrente"), {}, true},
        {2019, QStringLiteral("2.001.0000"), QStringLiteral("Recursos Ordinários - Recursos de Exercícios Anteriores"), {}, true},
        {2019, QStringLiteral("1.410.0391"),
         QStringLiteral("Recursos vinculados ao RPPS - Plano Previdenciário - Poder Judiciário - Tribunal de Justiça "
                        "Militar - Recursos do Exercício Corrente"),
         {}, true},
        {2020, QStringLiteral("2.961.0000"),
         QStringLiteral("Recursos de depósitos judiciais – Lides das quais o ente faz parte - Recursos de Exercícios "
                        "Anteriores"),
         {}, true},
        {2021, QStringLiteral("1.129.0040"),
         QStringLiteral("Transferências do FUNDEB – Complementação da União - VAAT - Destinação 30%"), {}, true},
        {2021, QStringLiteral("2.129.0040"),
         QStringLiteral("Transferências do FUNDEB – Complementação da União - VAAT - Destinação 30%"), {}, true},
        {2022, QStringLiteral("9.715"),
         QStringLiteral("Transferências Destinadas ao Setor Cultural - LC nº 195/2022 – Art. 5º - Audiovisual "
                        "(Recursos Condicionados)"),
         {}, false},
        {2022, QStringLiteral("1.501"), QStringLiteral("Outros Recursos não Vinculados (Exerc.Corrente)"), f2022, true},
        {2023, QStringLiteral("1.501"), QStringLiteral("Outros Recursos não Vinculados (Exerc.Corrente)"), f2023, true},
        {2023, QStringLiteral("9.605"),
         QStringLiteral("Assistência financeira da União destinada à complementação ao pagamento dos pisos salariais "
                        "para profissionais daenfermagem (Recursos Condicionados)"),
         {}, false},
        {2024, QStringLiteral("9.720"),
         QStringLiteral("Transferências da União Referentes às participações na exploração de Petróleo e Gás Natural "
                        "destinadas ao FEP - Lei 9.478/1997 (Recursos Condicionados)"),
         {}, false},
        {2024, QStringLiteral("9.899"), QStringLiteral("Outros Recursos Vinculados (Recursos Condicionados)"),
         QStringLiteral("Controle dos recursos cuja aplicação seja vinculada e não tenha sido enquadrado em outras "
                        "especificações."),
         true},
    };
    for (const Dado &d : dados) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(d.ano).arg(d.codigo).toStdString());
        const Lista l = embarcada(nomeFederal(d.ano));
        const Linha *linha = linhaDe(l, d.codigo);
        // ASSERT keeps the missing-row case from being dereferenced below.
        ASSERT_NE(linha, nullptr);
        EXPECT_EQ(linha->valores[1], d.nome);
        EXPECT_EQ(linha->valores[2], d.funcao);
        EXPECT_EQ(l.linhaCompleta(*linha), d.completa);
        // A complete row's origin must start with "dado", an incomplete one's with "parcial".
        EXPECT_TRUE(linha->origem.startsWith(d.completa ? QLatin1String("dado") : QLatin1String("parcial")));
    }
}

// Loads every shipped list by name, then checks each row whose origin starts with "derivado:"
// against the row it copies, following the rule named after the prefix.
TEST(CatalogoFontes, DerivedRowsFollowTheirRule)
{
    // Keyed by list name, so the "ano" and "lista" rules can reach another list's rows.
    QMap<QString, Lista> listas;
    for (const Manifesto &m : manifestos())
        listas[m.lista] = embarcada(m.lista);
    int derivadas = 0;
    for (const Lista &l : listas) {
        for (const Linha &linha : l.linhas) {
            if (!linha.origem.startsWith(QLatin1String("derivado:")))
                continue;
            ++derivadas;
            const QString codigo = l.codigo(linha);
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(l.nome, codigo, linha.origem).toStdString());
            // "derivado:" is nine characters long, so mid(9) leaves the rule, which is a keyword
            // plus an argument, e.g. "grupo " followed by a source code.
            const QString regra = linha.origem.mid(9);
            if (regra.startsWith(QLatin1String("grupo "))) {
                // Same federal source under another leading digit: its base
                // name with this digit's suffix, the same purpose text.
                ASSERT_EQ(l.tabela, QStringLiteral("FONTE_STN"));
                // The source row's code follows "grupo ", which is six characters.
                const Linha *origem = linhaDe(l, regra.mid(6));
                ASSERT_NE(origem, nullptr);
                // mid(2) drops the leading digit and dot, so 1.001.0000 and 2.001.0000 both
                // compare as 001.0000.
                ASSERT_EQ(origem->valores[0].mid(2), codigo.mid(2));
                QString base = origem->valores[1];
                // Cuts the source digit's suffix and adds this row's. In 2019, 1.001.0000's
                // "Recursos Ordinários - Recursos do Exercício Corrente" gives 2.001.0000's
                // "Recursos Ordinários - Recursos de Exercícios Anteriores". In 2021 both suffixes
                // are empty, so the names match.
                base.chop(sufixo(l.ano, origem->valores[0].left(1)).size());
                EXPECT_EQ(linha.valores[1], base + sufixo(l.ano, codigo.left(1)));
                EXPECT_EQ(linha.valores[2], origem->valores[2]);
            } else if (regra.startsWith(QLatin1String("ano "))) {
                // The same code's row in another year's list of the same
                // scope and table (federal 2023 and 2024 share every name
                // and purpose text; SP's groups of 2021 and 2023 their texts).
                const int outro = regra.mid(4).toInt();
                // Rebuilds the other list's name from scope, year and table. For a 2024 federal
                // row naming 2023 that gives FEDERAL_2023_FONTE_STN.
                const QString outra = QStringLiteral("%1_%2_%3").arg(l.escopo).arg(outro).arg(l.tabela);
                // Rules out a row pointing back at its own list.
                ASSERT_NE(outro, l.ano);
                // Checked before listas[outra], whose non-const operator[] would otherwise insert
                // an empty list.
                ASSERT_TRUE(listas.contains(outra));
                const Linha *origem = linhaDe(listas[outra], codigo);
                ASSERT_NE(origem, nullptr);
                // Every value must match, name and purpose text alike.
                EXPECT_EQ(linha.valores, origem->valores);
            } else if (regra.startsWith(QLatin1String("lista "))) {
                // The row of another state's list that the text says is the same.
                const QString outra = regra.mid(6);
                // The rule's argument is the full name of the other list.
                ASSERT_TRUE(listas.contains(outra));
                const Linha *origem = linhaDe(listas[outra], codigo);
                ASSERT_NE(origem, nullptr);
                // The source must not be partial, so a copy never rests on an incomplete row.
                EXPECT_FALSE(origem->origem.startsWith(QLatin1String("parcial")));
                EXPECT_EQ(linha.valores, origem->valores);
            } else if (regra.startsWith(QLatin1String("contrapartida "))) {
                // CE: a code beginning with 2 and its counterpart beginning
                // with 1 share their digits and description, the 2 code's
                // description ending in the previous-year mark.
                const Linha *origem = linhaDe(l, regra.mid(14));
                ASSERT_NE(origem, nullptr);
                // mid(1) drops only the first digit, so 1500000000 and 2500000000 both compare as
                // 500000000.
                EXPECT_EQ(origem->valores[0].mid(1), codigo.mid(1));
                // The previous-year mark changes form after 2021. Whichever of the pair begins
                // with 2 carries it appended to the other's description.
                const QString marca = l.ano <= 2021 ? QStringLiteral("-Exerc.Ant.") : QStringLiteral("-Exerc. Anter.");
                if (codigo.startsWith(QLatin1Char('2'))) {
                    EXPECT_EQ(linha.valores[1], origem->valores[1] + marca);
                } else {
                    EXPECT_EQ(linha.valores[1] + marca, origem->valores[1]);
                }
            } else {
                // A rule outside these four fails rather than passing unchecked.
                ADD_FAILURE() << "unknown rule";
            }
        }
    }
    // Guards against a run that checks nothing, as when no origin carries the prefix.
    EXPECT_GT(derivadas, 0);
}

TEST(CatalogoFontes, CompleteRowsPerYear)
{
    // Rows whose texts are known in full: the rows quoted and those that
    // follow from them by the group and year rules.
    const QMap<int, int> esperado{{2019, 4}, {2020, 2}, {2021, 2}, {2022, 3}, {2023, 6}, {2024, 6}};
    for (int ano : kAnosFederais) {
        const Lista l = embarcada(nomeFederal(ano));
        EXPECT_EQ(l.completas(), esperado[ano]) << ano;
        // No federal list is whole; each still holds rows whose texts are not known.
        EXPECT_FALSE(l.completa()) << ano;
    }
}


// Writes a full 2023 list, changed by each case, into a temporary folder and loads it. The
// unchanged list replaces the shipped one; each changed list is refused with a message naming the
// file and the reason.
TEST(CatalogoFontes, InstalledListReplacesTheShippedOneOnlyWhenItPassesTheChecks)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString nome = nomeFederal(2023);
    // The installed file's name is the list name plus .tsv, placed in the folder handed to
    // carrega.
    const QString arquivo = pasta.filePath(QStringLiteral("FEDERAL_2023_FONTE_STN.tsv"));
    struct Caso
    {
        const char *descricao;
        // Changes the rows of the full 2023 list before listaCompleta writes them out.
        std::function<void(QList<Linha> &)> muda;
        QString motivo;   // empty: accepted
    };
    const QList<Caso> casos = {
        {"complete", [](QList<Linha> &) {}, QString()},
        {"a row short", [](QList<Linha> &l) { l.removeLast(); },
         QStringLiteral("(tem 257 linhas e a lista oficial tem 258).")},
        {"a partial row", [](QList<Linha> &l) { l[4].origem = QStringLiteral("parcial"); },
         QStringLiteral("(a linha 6 está incompleta).")},
        {"a row without purpose text", [](QList<Linha> &l) { l[9].valores[2].clear(); },
         QStringLiteral("(a linha 11 está incompleta).")},
        {"a character outside the code page", [](QList<Linha> &l) { l[2].valores[1] += QStringLiteral(" ≥"); },
         QStringLiteral("(a linha 4 tem caracteres fora do Windows-1252).")},
        {"a code out of bounds", [](QList<Linha> &l) { l[0].valores[0] = QStringLiteral("1.499"); },
         QStringLiteral("(o código 1.499 está fora dos limites 1.500 a 9.899).")},
        {"a code twice", [](QList<Linha> &l) { l[1].valores[0] = QStringLiteral("1.500"); },
         QStringLiteral("(tem 257 códigos distintos e a lista oficial tem 258).")},
        {"two codes swapped", [](QList<Linha> &l) { std::swap(l[0].valores, l[1].valores); },
         QStringLiteral("(falta o código 1.501 ou está fora da ordem da lista).")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao);
        QFile f(arquivo);
        // Truncate empties the file for each case, so no earlier case's bytes remain.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(listas_de_teste::listaCompleta(nome, c.muda));
        f.close();
        QString recusa;
        // carrega fills `recusa` with the refusal message; it stays empty when the installed file
        // is accepted.
        const Lista l = carrega(nome, pasta.path(), &recusa);
        if (c.motivo.isEmpty()) {
            EXPECT_EQ(recusa, QString());
            EXPECT_TRUE(l.instalada);
            EXPECT_TRUE(l.completa());
            // Row 2 holds 1.501, whose name the loaded list must carry.
            EXPECT_EQ(l.linhas[1].valores[1], QStringLiteral("Outros Recursos não Vinculados (Exerc.Corrente)"));
        } else {
            // Every refusal has the same prefix and the file's full path, followed by the case's
            // reason.
            EXPECT_EQ(recusa, QStringLiteral("Lista oficial recusada: ") + arquivo + QLatin1Char(' ') + c.motivo);
            EXPECT_FALSE(l.instalada);
            // After a refusal the shipped 2023 list comes back, with its 6 complete rows.
            EXPECT_EQ(l.completas(), 6);
        }
    }
}

// Each file breaks the expected layout: the header line, five tab-separated columns, a number
// first, UTF-8 text. Each is refused with its own reason, and the shipped 2022 list is used.
TEST(CatalogoFontes, InstalledFileOfAnotherShapeIsRefused)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("FEDERAL_2022_FONTE_STN.tsv"));
    struct Caso
    {
        QByteArray conteudo;
        QString motivo;
    };
    // The last case holds byte 0xE7 followed by a tab. 0xE7 opens a three-byte UTF-8 sequence, so
    // the tab after it makes the file invalid UTF-8.
    const QList<Caso> casos = {
        {"FONTE_STN\tNOME\n1.500\tx\n",
         QStringLiteral("(a primeira linha deve ser \"seq FONTE_STN NOME FUNCAO origem\").")},
        {"seq\tFONTE_STN\tNOME\tFUNCAO\torigem\n1\t1.500\tx\n",
         QStringLiteral("(a linha 2 tem 3 colunas, e não 5).")},
        {"seq\tFONTE_STN\tNOME\tFUNCAO\torigem\nA\t1.500\tx\ty\toficial\n",
         QStringLiteral("(a linha 2 não começa por um número de sequência).")},
        {"seq\tFONTE_STN\tNOME\tFUNCAO\torigem\n1\t1.500\t\xE7\ty\toficial\n",
         QStringLiteral("(o arquivo não está em UTF-8).")},
    };
    for (const Caso &c : casos) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.conteudo);
        f.close();
        QString recusa;
        const Lista l = carrega(nomeFederal(2022), pasta.path(), &recusa);
        EXPECT_EQ(recusa, QStringLiteral("Lista oficial recusada: ") + arquivo + QLatin1Char(' ') + c.motivo);
        // 237 is the shipped 2022 row count: 79 sources in each of groups 1, 2 and 9.
        EXPECT_EQ(l.linhas.size(), 237);   // the shipped list stays
    }
}

// A FIFO or a folder at the list's path must be refused as not a regular file. For the FIFO, the
// fixture must also report that it was not waited on.
TEST(CatalogoFontes, AnInstalledListThatIsNotARegularFileIsRefusedWithoutWaiting)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = pasta.filePath(QStringLiteral("FEDERAL_2022_FONTE_STN.tsv"));
    const struct
    {
        const char *nome;
        bool fifo;
    } casos[] = {{"a FIFO", true}, {"a folder", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Holds the FIFO for the length of its case; it stays null in the folder case.
        std::unique_ptr<fixtures::Fifo> fifo;
        if (c.fifo) {
            fifo = std::make_unique<fixtures::Fifo>(arquivo);
            // Stops the case if the FIFO could not be made, since the check below would then test
            // nothing.
            ASSERT_TRUE(fifo->created());
        } else {
            // The folder takes the exact path where the installed .tsv would be.
            ASSERT_TRUE(QDir().mkdir(arquivo));
        }
        QString recusa;
        const Lista l = carrega(nomeFederal(2022), pasta.path(), &recusa);
        EXPECT_EQ(recusa, QStringLiteral("Lista oficial recusada: ") + arquivo + QStringLiteral(" (não é um arquivo comum)."));
        EXPECT_EQ(l.linhas.size(), 237);   // the shipped list stays
        if (fifo) {
            // waited() must report false: carrega refused the FIFO without waiting on it.
            EXPECT_FALSE(fifo->waited());
        }
        // Releases the fixture first, then removes both a file and a folder at the path. Whichever
        // does not apply simply fails, which leaves the path free for the next case to create its
        // entry.
        fifo.reset();
        QFile::remove(arquivo);
        QDir().rmdir(arquivo);
    }
}
