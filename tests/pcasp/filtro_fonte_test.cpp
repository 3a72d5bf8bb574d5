// The funding-source mask and the funding-source filters of the rules
// object: the texts by group, year band, state and aliases, written out as
// the rules give them; filling and reading a check-list box; the texts
// checked by the engine inside real statements, and the corrected
// conditions run over a few rows.

#include "pcasp/PCASP.h"

#include "fixtures/Installation.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/ui/CheckListBox.h"
#include "InstalacaoPCASPTest.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>
#include <vector>

namespace {

// Every expected text goes through here as UTF-8, so captions with accented letters such as
// "Próprios" or "Saúde" become the same QString text the rules are expected to return; plain ASCII
// texts pass through unchanged.
QString s(const char *texto)
{
    return QString::fromUtf8(texto);
}

// Groups 0 to 9 and 11 to 15 by band: the years tried, the first part over
// alias "D" and the second part over "D" and "R".
struct GrupoFaixa
{
    // Group number passed as the third argument of FiltroGrupoFonte. Several rows share one
    // number, one row per band of years.
    int grupo;
    // Years tried for this band, each of which must give the same two texts. Only the listed years
    // run, so {2022, 2031} tries 2022 and 2031 and not the years between; the edge-case test adds
    // 2023 and 2024 separately.
    std::vector<int> anos;
    // Expected text over the first alias alone. The result wraps it in parentheses, and when a
    // second alias is given it comes first, joined to segunda by " OR ".
    const char *primeira;
    // Expected text added when a second alias is present. It tests the second alias's columns, and
    // every row except group 3's rows for 2021 onward also tests the first alias's BALCO, so it
    // depends on both aliases.
    const char *segunda;
};

// Every row is run by GroupConditionsByGroupYearBandAndAliases, and faixa looks rows up for the
// check-list test. Texts are compared character for character, so mixed "or"/"OR", doubled blanks
// and leading or trailing spaces are part of what the rules must produce; a changed text has to be
// copied as the rules give it, not tidied. Each (group, year) pair appears in one row only, which
// faixa relies on because it returns the first match. Group 10 is absent because its text goes by
// state, in covidPorEstado.
const GrupoFaixa gruposPorFaixa[] = {
    {0, {2022, 2031},
     " ((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('CR')) AND ( (((D.FONTE_STN LIKE '_.500%') OR (D.FONTE_STN LIKE "
     "'_.502%')) AND COALESCE(D.COMPFR_STN,0) = 1001)))",
     " ((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('CR')) AND "
     "(((R.FONTE_STN LIKE '_.500%') OR (R.FONTE_STN LIKE '_.502%')) AND COALESCE(R.COMPFR_STN,0) = 1001))"},
    {0, {2020, 2021},
     " ((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('CR')) AND ((D.FONTE_STN LIKE '1.111%') OR (D.FONTE_STN LIKE "
     "'_.001%' AND D.TIPO_MSC = 'ED')))",
     " ((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('CR')) AND "
     "((R.FONTE_STN LIKE '1.111%') OR (R.FONTE_STN LIKE '_.001%' AND R.TIPO_MSC = 'ED')))"},
    {0, {2019, 2004},
     " ((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('CR')) AND ((D.FONTE_STN LIKE '_.111%') OR (D.FONTE_STN LIKE "
     "'_.001%' AND D.TIPO_MSC = 'ED')))",
     " ((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('CR')) AND "
     "((R.FONTE_STN LIKE '_.111%') OR (R.FONTE_STN LIKE '_.001%' AND R.TIPO_MSC = 'ED')))"},
    {1, {2022, 2031},
     " ((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('PE')) AND ( (((D.FONTE_STN LIKE '_.500%') OR (D.FONTE_STN LIKE "
     "'_.502%')) AND COALESCE(D.COMPFR_STN,0) = 1001)))",
     " ((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE')) AND "
     "((((R.FONTE_STN LIKE '_.500%') OR (R.FONTE_STN LIKE '_.502%')) AND COALESCE(R.COMPFR_STN,0) = "
     "1001)))"},
    {1, {2020, 2021},
     " ((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('PE')) AND ((D.FONTE_STN LIKE '1.111%') OR (D.FONTE_STN LIKE "
     "'_.001%' AND D.TIPO_MSC = 'ED')))",
     " ((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE')) AND "
     "((R.FONTE_STN LIKE '1.111%') OR (R.FONTE_STN LIKE '_.001%' AND R.TIPO_MSC = 'ED')))"},
    {1, {2019, 2004},
     " ((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('PE')) AND ((D.FONTE_STN LIKE '_.111%') OR (D.FONTE_STN LIKE "
     "'_.001%' AND D.TIPO_MSC = 'ED')))",
     " ((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE')) AND "
     "((R.FONTE_STN LIKE '_.111%') OR (R.FONTE_STN LIKE '_.001%' AND R.TIPO_MSC = 'ED')))"},
    {2, {2022, 2031},
     "(((D.CFPRO LIKE '12.361%' OR D.CFPRO LIKE '12.366%') OR ((D.CFPRO LIKE '12.367%' or D.CFPRO LIKE "
     "'12.368%' or D.CFPRO LIKE '12.122%') and D.TIPO_RERI = 'EF'))) AND (((D.FONTE_STN LIKE '_.500%') OR "
     "(D.FONTE_STN LIKE '_.502%')) AND COALESCE(D.COMPFR_STN,0) = 1001 ) ",
     "(((D.BALCO LIKE '3211%') AND ((R.CFPRO_ANT LIKE '12.361%' OR R.CFPRO_ANT LIKE '12.366%') OR "
     "((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') and "
     "R.TIPO_RERI = 'EF')))) AND (((R.FONTE_STN LIKE '_.500%') OR (R.FONTE_STN LIKE '_.502%')) AND "
     "COALESCE(R.COMPFR_STN,0) = 1001 ) "},
    {2, {2020, 2021},
     "(((D.CFPRO LIKE '12.361%') OR (D.CFPRO LIKE '12.366%') OR ((D.CFPRO LIKE '12.367%' or D.CFPRO LIKE "
     "'12.368%' or D.CFPRO LIKE '12.122%') AND (D.TIPO_RERI = 'EF'))) AND ((D.FONTE_STN LIKE '1.111%') OR "
     "(D.FONTE_STN LIKE '_.001%' AND D.TIPO_MSC = 'ED'))) ",
     " ((D.BALCO LIKE '3211%') AND ((R.CFPRO_ANT LIKE '12.361%') OR (R.CFPRO_ANT LIKE '12.366%') OR "
     "((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND "
     "(R.TIPO_RERI = 'EF'))) AND ((R.FONTE_STN LIKE '1.111%') OR (R.FONTE_STN LIKE '_.001%' AND "
     "R.TIPO_MSC = 'ED'))) "},
    {2, {2019, 2004},
     "(((D.CFPRO LIKE '12.361%') OR (D.CFPRO LIKE '12.366%') OR ((D.CFPRO LIKE '12.367%' or D.CFPRO LIKE "
     "'12.368%' or D.CFPRO LIKE '12.122%') AND (D.TIPO_RERI = 'EF'))) AND ((D.FONTE_STN LIKE '_.111%') OR "
     "(D.FONTE_STN LIKE '_.001%' AND D.TIPO_MSC = 'ED'))) ",
     " ((D.BALCO LIKE '3211%') AND ((R.CFPRO_ANT LIKE '12.361%') OR (R.CFPRO_ANT LIKE '12.366%') OR "
     "((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND "
     "(R.TIPO_RERI = 'EF'))) AND ((R.FONTE_STN LIKE '_.111%') OR (R.FONTE_STN LIKE '_.001%' AND "
     "R.TIPO_MSC = 'ED'))) "},
    {3, {2022, 2031},
     " (D.FUNCAO = '12' AND D.SUBFUNCAO IN ('365','367','368','122','306') AND D.TIPO_RERI IN ('CR', "
     "'PE', 'EF') AND (D.FONTE_STN LIKE '_.550%' OR D.FONTE_STN LIKE '_.551%' OR D.FONTE_STN LIKE "
     "'_.552%' OR D.FONTE_STN LIKE '_.553%' OR D.FONTE_STN LIKE '_.569%' OR D.FONTE_STN LIKE '_.570%' OR "
     "D.FONTE_STN LIKE '_.571%' OR D.FONTE_STN LIKE '_.572%' OR D.FONTE_STN LIKE '_.573%' OR D.FONTE_STN "
     "LIKE '_.574%' OR D.FONTE_STN LIKE '_.575%' OR D.FONTE_STN LIKE '_.576%' OR D.FONTE_STN LIKE "
     "'_.599%' OR (((D.FONTE_STN LIKE '_.500%') OR (D.FONTE_STN LIKE '_.502%')) AND "
     "COALESCE(D.COMPFR_STN,0) = 0)) OR (D.FUNCAO = '12' AND D.SUBFUNCAO IN ('362','363','364')) OR "
     "(D.FUNCAO = '12' AND D.SUBFUNCAO IN ('122','306') AND D.TIPO_RERI IN ('EM', 'ES', 'EP'))) ",
     " (R.CFPRO_ANT LIKE '12%' AND SUBSTRING(R.CFPRO_ANT FROM 4 FOR 3) IN ('365','367','368','122','306') "
     "AND R.TIPO_RERI IN ('CR', 'PE', 'EF') AND (R.FONTE_STN LIKE '_.550%' OR R.FONTE_STN LIKE '_.551%' "
     "OR R.FONTE_STN LIKE '_.552%' OR R.FONTE_STN LIKE '_.553%' OR R.FONTE_STN LIKE '_.569%' OR "
     "R.FONTE_STN LIKE '_.570%' OR R.FONTE_STN LIKE '_.571%' OR R.FONTE_STN LIKE '_.572%' OR R.FONTE_STN "
     "LIKE '_.573%' OR R.FONTE_STN LIKE '_.574%' OR R.FONTE_STN LIKE '_.575%' OR R.FONTE_STN LIKE "
     "'_.576%' OR R.FONTE_STN LIKE '_.599%' OR (((R.FONTE_STN LIKE '_.500%') OR (R.FONTE_STN LIKE "
     "'_.502%')) AND COALESCE(R.COMPFR_STN,0) = 0)) OR (R.CFPRO_ANT LIKE '12%' AND SUBSTRING(R.CFPRO_ANT "
     "FROM 4 FOR 3) IN ('362','363','364')) OR (R.CFPRO_ANT LIKE '12%' AND SUBSTRING(R.CFPRO_ANT FROM 4 "
     "FOR 3) IN ('122','306') AND R.TIPO_RERI IN ('EM', 'ES', 'EP'))) "},
    {3, {2021},
     " (D.FUNCAO = '12' AND D.SUBFUNCAO IN ('365','367','368','122','306') AND D.TIPO_RERI IN ('CR', "
     "'PE', 'EF') AND (D.FONTE_STN LIKE '_.120%' OR D.FONTE_STN LIKE '_.121%' OR D.FONTE_STN LIKE "
     "'_.122%' OR D.FONTE_STN LIKE '_.123%' OR D.FONTE_STN LIKE '_.124%' OR D.FONTE_STN LIKE '_.125%' OR "
     "D.FONTE_STN LIKE '_.130%' OR D.FONTE_STN LIKE '_.140%' OR D.FONTE_STN LIKE '_.150%' OR D.FONTE_STN "
     "LIKE '_.190%' OR (D.FONTE_STN LIKE '_.001%' AND COALESCE(D.TIPO_MSC,'N') = 'N')) OR (D.FUNCAO = "
     "'12' AND D.SUBFUNCAO IN ('362','363','364')) OR (D.FUNCAO = '12' AND D.SUBFUNCAO IN ('122','306') "
     "AND D.TIPO_RERI IN ('EM', 'ES', 'EP'))) ",
     " (R.CFPRO_ANT LIKE '12%' AND SUBSTRING(R.CFPRO_ANT FROM 4 FOR 3) IN ('365','367','368','122','306') "
     "AND R.TIPO_RERI IN ('CR', 'PE', 'EF') AND (R.FONTE_STN LIKE '_.120%' OR R.FONTE_STN LIKE '_.121%' "
     "OR R.FONTE_STN LIKE '_.122%' OR R.FONTE_STN LIKE '_.123%' OR R.FONTE_STN LIKE '_.124%' OR "
     "R.FONTE_STN LIKE '_.125%' OR R.FONTE_STN LIKE '_.130%' OR R.FONTE_STN LIKE '_.140%' OR R.FONTE_STN "
     "LIKE '_.150%' OR R.FONTE_STN LIKE '_.190%' OR (R.FONTE_STN LIKE '_.001%' AND "
     "COALESCE(R.TIPO_MSC,'N') = 'N')) OR (R.CFPRO_ANT LIKE '12%' AND SUBSTRING(R.CFPRO_ANT FROM 4 FOR 3) "
     "IN ('362','363','364')) OR (R.CFPRO_ANT LIKE '12%' AND SUBSTRING(R.CFPRO_ANT FROM 4 FOR 3) IN "
     "('122','306') AND R.TIPO_RERI IN ('EM', 'ES', 'EP'))) "},
    {3, {2020},
     " (D.FUNCAO = '12' AND (D.FONTE_STN LIKE '_.120%' OR D.FONTE_STN LIKE '_.121%' OR D.FONTE_STN LIKE "
     "'_.122%' OR D.FONTE_STN LIKE '_.123%' OR D.FONTE_STN LIKE '_.124%' OR D.FONTE_STN LIKE '_.125%' OR "
     "D.FONTE_STN LIKE '_.130%' OR D.FONTE_STN LIKE '_.140%' OR D.FONTE_STN LIKE '_.150%' OR D.FONTE_STN "
     "LIKE '_.190%') OR (D.FUNCAO = '12' AND D.SUBFUNCAO NOT IN ('361','365','366','367','368','122') AND "
     "((D.FONTE_STN LIKE '1.111%') OR (D.FONTE_STN LIKE '1.001%' AND D.TIPO_MSC = 'ED'))) ) ",
     " (D.BALCO LIKE '3211%' AND (R.CFPRO_ANT LIKE '12%' AND (R.FONTE_STN LIKE '_.120%' OR R.FONTE_STN "
     "LIKE '_.121%' OR R.FONTE_STN LIKE '_.122%' OR R.FONTE_STN LIKE '_.123%' OR R.FONTE_STN LIKE "
     "'_.124%' OR R.FONTE_STN LIKE '_.125%' OR R.FONTE_STN LIKE '_.130%' OR R.FONTE_STN LIKE '_.140%' OR "
     "R.FONTE_STN LIKE '_.150%' OR R.FONTE_STN LIKE '_.190%') OR (R.CFPRO_ANT LIKE '12%' AND "
     "SUBSTRING(R.CFPRO_ANT FROM 4 FOR 3) NOT IN ('361','365','366','367','368','122') AND ((R.FONTE_STN "
     "LIKE '1.111%') OR (R.FONTE_STN LIKE '1.001%' AND R.TIPO_MSC = 'ED')))) ) "},
    {3, {2019, 2004},
     " (D.FUNCAO = '12' AND (D.FONTE_STN LIKE '_.120%' OR D.FONTE_STN LIKE '_.121%' OR D.FONTE_STN LIKE "
     "'_.122%' OR D.FONTE_STN LIKE '_.123%' OR D.FONTE_STN LIKE '_.124%' OR D.FONTE_STN LIKE '_.125%' OR "
     "D.FONTE_STN LIKE '_.130%' OR D.FONTE_STN LIKE '_.140%' OR D.FONTE_STN LIKE '_.150%' OR D.FONTE_STN "
     "LIKE '_.190%')) ",
     " (D.BALCO LIKE '3211%' AND R.CFPRO_ANT LIKE '12%' AND (R.FONTE_STN LIKE '_.120%' OR R.FONTE_STN "
     "LIKE '_.121%' OR R.FONTE_STN LIKE '_.122%' OR R.FONTE_STN LIKE '_.123%' OR R.FONTE_STN LIKE "
     "'_.124%' OR R.FONTE_STN LIKE '_.125%' OR R.FONTE_STN LIKE '_.130%' OR R.FONTE_STN LIKE '_.140%' OR "
     "R.FONTE_STN LIKE '_.150%' OR R.FONTE_STN LIKE '_.190%')) "},
    {4, {2022, 2031},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('CR'))) AND ((D.FONTE_STN LIKE '_.54%') AND "
     "COALESCE(D.COMPFR_STN,0) = 1070 )) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('CR'))) AND "
     "((R.FONTE_STN LIKE '_.54%') AND COALESCE(R.COMPFR_STN,0) = 1070)) "},
    {4, {2021},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('CR'))) AND ((D.FONTE_STN LIKE '_.112%') OR (D.FONTE_STN LIKE "
     "'_.114%') OR (D.FONTE_STN LIKE '_.116.0060%') OR (D.FONTE_STN LIKE '_.117.0060%') OR (D.FONTE_STN "
     "LIKE '_.118%')  OR (D.FONTE_STN LIKE '_.129.0060%') )) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('CR'))) AND "
     "((R.FONTE_STN LIKE '_.112%') OR (R.FONTE_STN LIKE '_.114%') OR (R.FONTE_STN LIKE '_.116.0060%') OR "
     "(R.FONTE_STN LIKE '_.117.0060%') OR (R.FONTE_STN LIKE '_.118%')  OR (R.FONTE_STN LIKE "
     "'_.129.0060%') )) "},
    {4, {2019, 2020},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('CR'))) AND ((D.FONTE_STN LIKE '_.112%') OR (D.FONTE_STN LIKE "
     "'_.114%') OR (D.FONTE_STN LIKE '_.116.0060%') OR (D.FONTE_STN LIKE '_.117.0060%'))) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('CR'))) AND "
     "((R.FONTE_STN LIKE '_.112%') OR (R.FONTE_STN LIKE '_.114%') OR (R.FONTE_STN LIKE '_.116.0060%') OR "
     "(R.FONTE_STN LIKE '_.117.0060%'))) "},
    {5, {2022, 2031},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('PE'))) AND ((D.FONTE_STN LIKE '_.54%') AND "
     "COALESCE(D.COMPFR_STN,0) = 1070 )) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE'))) AND "
     "((R.FONTE_STN LIKE '_.54%') AND COALESCE(R.COMPFR_STN,0) = 1070)) "},
    {5, {2021},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('PE'))) AND ((D.FONTE_STN LIKE '_.112%') OR (D.FONTE_STN LIKE "
     "'_.114%') OR (D.FONTE_STN LIKE '_.116.0060%') OR (D.FONTE_STN LIKE '_.117.0060%') OR (D.FONTE_STN "
     "LIKE '_.118%')  OR (D.FONTE_STN LIKE '_.129.0060%') )) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE'))) AND "
     "((R.FONTE_STN LIKE '_.112%') OR (R.FONTE_STN LIKE '_.114%') OR (R.FONTE_STN LIKE '_.116.0060%') OR "
     "(R.FONTE_STN LIKE '_.117.0060%') OR (R.FONTE_STN LIKE '_.118%')  OR (R.FONTE_STN LIKE "
     "'_.129.0060%') )) "},
    {5, {2019, 2020},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('PE'))) AND ((D.FONTE_STN LIKE '_.112%') OR (D.FONTE_STN LIKE "
     "'_.114%') OR (D.FONTE_STN LIKE '_.116.0060%') OR (D.FONTE_STN LIKE '_.117.0060%'))) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE'))) AND "
     "((R.FONTE_STN LIKE '_.112%') OR (R.FONTE_STN LIKE '_.114%') OR (R.FONTE_STN LIKE '_.116.0060%') OR "
     "(R.FONTE_STN LIKE '_.117.0060%'))) "},
    {6, {2022, 2031},
     "(((D.CFPRO LIKE '12.361%') OR (D.CFPRO LIKE '12.366%') OR ((D.CFPRO LIKE '12.367%' or D.CFPRO LIKE "
     "'12.368%' or D.CFPRO LIKE '12.122%') AND (D.TIPO_RERI = 'EF'))) AND ((D.FONTE_STN LIKE '_.54%')  "
     "AND COALESCE(D.COMPFR_STN,0) = 1070  )) ",
     " ((D.BALCO LIKE '3211%') AND ((R.CFPRO_ANT LIKE '12.361%') OR (R.CFPRO_ANT LIKE '12.366%') OR "
     "((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND "
     "(R.TIPO_RERI = 'EF'))) AND ((R.FONTE_STN LIKE '_.54%') AND COALESCE(R.COMPFR_STN,0) = 1070 )) "},
    {6, {2021},
     "(((D.CFPRO LIKE '12.361%') OR (D.CFPRO LIKE '12.366%') OR ((D.CFPRO LIKE '12.367%' or D.CFPRO LIKE "
     "'12.368%' or D.CFPRO LIKE '12.122%') AND (D.TIPO_RERI = 'EF'))) AND ((D.FONTE_STN LIKE '_.112%') or "
     "(D.FONTE_STN LIKE '_.114%') or (D.FONTE_STN LIKE '_.116.0060%') or (D.FONTE_STN LIKE '_.117.0060%') "
     "or (D.FONTE_STN LIKE '_.118%') or (D.FONTE_STN LIKE '_.129.0060%') )) ",
     " ((D.BALCO LIKE '3211%') AND ((R.CFPRO_ANT LIKE '12.361%') OR (R.CFPRO_ANT LIKE '12.366%') OR "
     "((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND "
     "(R.TIPO_RERI = 'EF'))) AND ((R.FONTE_STN LIKE '_.112%') or (R.FONTE_STN LIKE '_.114%') or "
     "(R.FONTE_STN LIKE '_.116.0060%') or (R.FONTE_STN LIKE '_.117.0060%') or (R.FONTE_STN LIKE '_.118%') "
     "or (R.FONTE_STN LIKE '_.129.0060%') )) "},
    {6, {2019, 2020},
     "(((D.CFPRO LIKE '12.361%') OR (D.CFPRO LIKE '12.366%') OR ((D.CFPRO LIKE '12.367%' or D.CFPRO LIKE "
     "'12.368%' or D.CFPRO LIKE '12.122%') AND (D.TIPO_RERI = 'EF'))) AND ((D.FONTE_STN LIKE '_.112%') or "
     "(D.FONTE_STN LIKE '_.114%') or (D.FONTE_STN LIKE '_.116.0060%') or (D.FONTE_STN LIKE "
     "'_.117.0060%'))) ",
     " ((D.BALCO LIKE '3211%') AND ((R.CFPRO_ANT LIKE '12.361%') OR (R.CFPRO_ANT LIKE '12.366%') OR "
     "((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND "
     "(R.TIPO_RERI = 'EF'))) AND ((R.FONTE_STN LIKE '_.112%') or (R.FONTE_STN LIKE '_.114%') or "
     "(R.FONTE_STN LIKE '_.116.0060%') or (R.FONTE_STN LIKE '_.117.0060%'))) "},
    {7, {2022, 2031},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('CR'))) AND ((D.FONTE_STN LIKE '_.54%') AND "
     "COALESCE(D.COMPFR_STN,0) = 0)) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('CR'))) AND "
     "((R.FONTE_STN LIKE '_.54%') AND COALESCE(R.COMPFR_STN,0) = 0 )) "},
    {7, {2021},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('CR'))) AND ((D.FONTE_STN LIKE '_.113%') OR (D.FONTE_STN LIKE "
     "'_.115%') OR (D.FONTE_STN LIKE '_.116.0040%') OR (D.FONTE_STN LIKE '_.117.0040%') or (D.FONTE_STN "
     "LIKE '_.119%') OR (D.FONTE_STN LIKE '_.129.0040%') )) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('CR'))) AND "
     "((R.FONTE_STN LIKE '_.113%') OR (R.FONTE_STN LIKE '_.115%') OR (R.FONTE_STN LIKE '_.116.0040%') OR "
     "(R.FONTE_STN LIKE '_.117.0040%') OR (R.FONTE_STN LIKE '_.119%') OR (R.FONTE_STN LIKE '_.129.0040%') "
     ")) "},
    {7, {2019, 2020},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('CR'))) AND ((D.FONTE_STN LIKE '_.113%') OR (D.FONTE_STN LIKE "
     "'_.115%') OR (D.FONTE_STN LIKE '_.116.0040%') OR (D.FONTE_STN LIKE '_.117.0040%'))) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('CR'))) AND "
     "((R.FONTE_STN LIKE '_.113%') OR (R.FONTE_STN LIKE '_.115%') OR (R.FONTE_STN LIKE '_.116.0040%') OR "
     "(R.FONTE_STN LIKE '_.117.0040%'))) "},
    {8, {2022, 2031},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('PE'))) AND ((D.FONTE_STN LIKE '_.54%')  AND "
     "COALESCE(D.COMPFR_STN,0) = 0)) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE'))) AND "
     "((R.FONTE_STN LIKE '_.54%') AND COALESCE(R.COMPFR_STN,0) = 0 )) "},
    {8, {2021},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('PE'))) AND ((D.FONTE_STN LIKE '_.113%') OR (D.FONTE_STN LIKE "
     "'_.115%') OR (D.FONTE_STN LIKE '_.116.0040%') OR (D.FONTE_STN LIKE '_.117.0040%') or (D.FONTE_STN "
     "LIKE '_.119%') OR (D.FONTE_STN LIKE '_.129.0040%') )) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE'))) AND "
     "((R.FONTE_STN LIKE '_.113%') OR (R.FONTE_STN LIKE '_.115%') OR (R.FONTE_STN LIKE '_.116.0040%') OR "
     "(R.FONTE_STN LIKE '_.117.0040%') or (R.FONTE_STN LIKE '_.119%') OR (R.FONTE_STN LIKE '_.129.0040%') "
     ")) "},
    {8, {2019, 2020},
     " (((D.CFPRO LIKE '12.365%' OR D.CFPRO LIKE '12.367%' or D.CFPRO LIKE '12.368%' or D.CFPRO LIKE "
     "'12.122%') AND (D.TIPO_RERI IN ('PE'))) AND ((D.FONTE_STN LIKE '_.113%') OR (D.FONTE_STN LIKE "
     "'_.115%') OR (D.FONTE_STN LIKE '_.116.0040%') OR (D.FONTE_STN LIKE '_.117.0040%'))) ",
     " (((D.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' or "
     "R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE'))) AND "
     "((R.FONTE_STN LIKE '_.113%') OR (R.FONTE_STN LIKE '_.115%') OR (R.FONTE_STN LIKE '_.116.0040%') OR "
     "(R.FONTE_STN LIKE '_.117.0040%'))) "},
    {9, {2022, 2031},
     "(((D.CFPRO LIKE '12.361%' or D.CFPRO LIKE '12.366%') OR ((D.CFPRO LIKE '12.367%' or D.CFPRO LIKE "
     "'12.368%' or D.CFPRO LIKE '12.122%') and D.TIPO_RERI = 'EF')) AND D.FONTE_STN LIKE '_.54%' AND "
     "COALESCE(D.COMPFR_STN,0) <> 1070) ",
     " (((D.BALCO LIKE '3211%') AND ((R.CFPRO_ANT LIKE '12.361%' or R.CFPRO_ANT LIKE '12.366%') OR "
     "((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND "
     "R.TIPO_RERI = 'EF')) AND R.FONTE_STN LIKE '_.54%' AND COALESCE(R.COMPFR_STN,0) <> 1070)) "},
    {9, {2021},
     "(((D.CFPRO LIKE '12.361%') OR (D.CFPRO LIKE '12.366%') OR ((D.CFPRO LIKE '12.367%' or D.CFPRO LIKE "
     "'12.368%' or D.CFPRO LIKE '12.122%') AND (D.TIPO_RERI = 'EF'))) AND ((D.FONTE_STN LIKE '_.113%') or "
     "(D.FONTE_STN LIKE '_.115%') or (D.FONTE_STN LIKE '_.116.0040%') or (D.FONTE_STN LIKE '_.117.0040%') "
     "or (D.FONTE_STN LIKE '_.119%') or (D.FONTE_STN LIKE '_.129.0040%')  )) ",
     " ((D.BALCO LIKE '3211%') AND ((R.CFPRO_ANT LIKE '12.361%') OR (R.CFPRO_ANT LIKE '12.366%') OR "
     "((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND "
     "(R.TIPO_RERI = 'EF'))) AND ((R.FONTE_STN LIKE '_.113%') or (R.FONTE_STN LIKE '_.115%') or "
     "(R.FONTE_STN LIKE '_.116.0040%') or (R.FONTE_STN LIKE '_.117.0040%') or (R.FONTE_STN LIKE '_.119%') "
     "or (R.FONTE_STN LIKE '_.129.0040%') )) "},
    {9, {2019, 2020},
     "(((D.CFPRO LIKE '12.361%') OR (D.CFPRO LIKE '12.366%') OR ((D.CFPRO LIKE '12.367%' or D.CFPRO LIKE "
     "'12.368%' or D.CFPRO LIKE '12.122%') AND (D.TIPO_RERI = 'EF'))) AND ((D.FONTE_STN LIKE '_.113%') or "
     "(D.FONTE_STN LIKE '_.115%') or (D.FONTE_STN LIKE '_.116.0040%') or (D.FONTE_STN LIKE "
     "'_.117.0040%'))) ",
     " ((D.BALCO LIKE '3211%') AND ((R.CFPRO_ANT LIKE '12.361%') OR (R.CFPRO_ANT LIKE '12.366%') OR "
     "((R.CFPRO_ANT LIKE '12.367%' or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND "
     "(R.TIPO_RERI = 'EF'))) AND ((R.FONTE_STN LIKE '_.113%') or (R.FONTE_STN LIKE '_.115%') or "
     "(R.FONTE_STN LIKE '_.116.0040%') or (R.FONTE_STN LIKE '_.117.0040%'))) "},
    {11, {2022, 2031},
     " (D.funcao = '10' and (((D.fonte_stn like '1.500%') or (D.fonte_stn like '1.502%')) AND "
     "COALESCE(D.COMPFR_STN,0) = 1002  )) ",
     " (D.BALCO LIKE '3211%' AND R.CFPRO_ANT LIKE '10%' and (((R.fonte_stn like '1.500%') or (R.fonte_stn "
     "like '1.502%')) AND COALESCE(R.COMPFR_STN,0) = 1002 )) "},
    {11, {2020, 2021},
     " (D.funcao = '10' and (D.fonte_stn like '1.211%' or (D.fonte_stn like '1.001%' and D.tipo_msc = "
     "'SD') )) ",
     " (D.BALCO LIKE '3211%' AND R.CFPRO_ANT LIKE '10%' and (R.fonte_stn like '1.211%' or (R.fonte_stn "
     "like '1.001%' and R.tipo_msc = 'SD') )) "},
    {11, {2019, 2004},
     " (D.funcao = '10' and (D.fonte_stn like '_.211%' or (D.fonte_stn like '_.001%' and D.tipo_msc = "
     "'SD'))) ",
     " (D.BALCO LIKE '3211%' AND R.CFPRO_ANT LIKE '10%' and (R.fonte_stn like '_.211%' or (R.fonte_stn "
     "like '_.001%' and R.tipo_msc = 'SD'))) "},
    {12, {2022, 2031},
     " (D.funcao = '10' and ((D.fonte_stn like '_.600%') or (D.fonte_stn like '_.601%') or (D.fonte_stn "
     "like '_.602%') or      (D.fonte_stn like '_.603%') or (D.fonte_stn like '_.621%') or (D.fonte_stn "
     "like '_.622%') or      (D.fonte_stn like '_.631%') or (D.fonte_stn like '_.632%') or (D.fonte_stn "
     "like '_.633%') or      (D.fonte_stn like '_.634%') or (D.fonte_stn like '_.635%') or (D.fonte_stn "
     "like '_.636%') or      (D.fonte_stn like '_.659%') or (D.fonte_stn like '_.707%') or      "
     "(D.fonte_stn like '_.604%')      or (((D.fonte_stn like '_.500%') OR (D.fonte_stn like '_.502%')) "
     "and coalesce(D.COMPFR_STN, 0) = 0 )     or (((D.fonte_stn like '2.500%') OR (D.fonte_stn like "
     "'2.502%')) and coalesce(D.COMPFR_STN, 0) = 1002 )    ) ) ",
     " (D.BALCO LIKE '3211%' AND R.cfpro_ant like '10%' and ((R.fonte_stn like '_.600%') or (R.fonte_stn "
     "like '_.601%') or (R.fonte_stn like '_.602%') or      (R.fonte_stn like '_.603%') or (R.fonte_stn "
     "like '_.621%') or (R.fonte_stn like '_.622%') or      (R.fonte_stn like '_.631%') or (R.fonte_stn "
     "like '_.632%') or (R.fonte_stn like '_.633%') OR      (R.fonte_stn like '_.634%') or (R.fonte_stn "
     "like '_.635%') or (R.fonte_stn like '_.636%') OR      (R.fonte_stn like '_.659%') or (R.fonte_stn "
     "like '_.707%') or      (R.fonte_stn like '_.604%')      or (((R.fonte_stn like '_.500%') OR "
     "(R.fonte_stn like '_.502%')) and coalesce(R.COMPFR_STN, 0) = 0 )     or (((R.fonte_stn like "
     "'2.500%') OR (R.fonte_stn like '2.502%')) and coalesce(R.COMPFR_STN, 0) = 1002 ))) "},
    {12, {2020, 2021},
     " (D.funcao = '10' and ((D.fonte_stn like '_.212%') or (D.fonte_stn like '_.213%') or (D.fonte_stn "
     "like '_.214%') or      (D.fonte_stn like '_.215%') or (D.fonte_stn like '_.220%') or (D.fonte_stn "
     "like '_.230%') or      (D.fonte_stn like '_.240%') or (D.fonte_stn like '_.250%') or (D.fonte_stn "
     "like '_.290%') or      (D.fonte_stn like '_.001%' and coalesce(D.tipo_msc, 'N') = 'N') or      "
     "(D.fonte_stn like '2.211%') or      (D.fonte_stn like '_.560%') or      (D.fonte_stn like '2.001%' "
     "and coalesce(D.tipo_msc, 'N') = 'SD') )) ",
     " (D.BALCO LIKE '3211%' AND R.cfpro_ant like '10%' and ((R.fonte_stn like '_.212%') or (R.fonte_stn "
     "like '_.213%') or (R.fonte_stn like '_.214%') or      (R.fonte_stn like '_.215%') or (R.fonte_stn "
     "like '_.220%') or (R.fonte_stn like '_.230%') or      (R.fonte_stn like '_.240%') or (R.fonte_stn "
     "like '_.250%') or (R.fonte_stn like '_.290%') OR      (R.fonte_stn like '_.001%' and "
     "coalesce(R.tipo_msc, 'N') = 'N') or      (R.fonte_stn like '2.211%') or      (R.fonte_stn like "
     "'2.001%' and coalesce(R.tipo_msc, 'N') = 'SD') )) "},
    {12, {2019, 2004},
     " (D.funcao = '10' and ((D.fonte_stn like '_.212%') or (D.fonte_stn like '_.213%') or (D.fonte_stn "
     "like '_.214%') or      (D.fonte_stn like '_.215%') or (D.fonte_stn like '_.220%') or (D.fonte_stn "
     "like '_.230%') or      (D.fonte_stn like '_.240%') or (D.fonte_stn like '_.250%') or (D.fonte_stn "
     "like '_.290%'))) ",
     " (D.BALCO LIKE '3211%' AND R.cfpro_ant like '10%' and ((R.fonte_stn like '_.212%') or (R.fonte_stn "
     "like '_.213%') or (R.fonte_stn like '_.214%') or      (R.fonte_stn like '_.215%') or (R.fonte_stn "
     "like '_.220%') or (R.fonte_stn like '_.230%') or      (R.fonte_stn like '_.240%') or (R.fonte_stn "
     "like '_.250%') or (R.fonte_stn like '_.290%') )) "},
    {13, {2022, 2031},
     " (D.FUNCAO IS NOT NULL and (D.fonte_stn like '_.50_%' OR D.fonte_stn like '_.880%') and "
     "coalesce(D.compfr_stn, '0') =  '0') ",
     " (D.BALCO LIKE '3211%' and (R.fonte_stn like '_.50_%' OR R.fonte_stn like '_.880%') and "
     "coalesce(R.compfr_stn, '0') = '0') "},
    {13, {2019, 2021},
     " (D.FUNCAO IS NOT NULL and (D.fonte_stn like '_.001%' OR D.fonte_stn like '_.090%' OR D.fonte_stn "
     "like '_.910%') and coalesce(D.tipo_msc, 'N') = 'N') ",
     " (D.BALCO LIKE '3211%' and (R.fonte_stn like '_.001%' OR R.fonte_stn like '_.090%' OR R.fonte_stn "
     "like '_.910%') and coalesce(R.tipo_msc, 'N') = 'N') "},
    {14, {2004, 2019, 2020, 2021, 2022, 2031},
     " (D.FUNCAO IS NOT NULL and D.compfr_stn = '3110') ",
     " (D.BALCO LIKE '3211%' and R.compfr_stn = '3110') "},
    {15, {2004, 2019, 2020, 2021, 2022, 2031},
     " (D.FUNCAO IS NOT NULL and D.compfr_stn = '3120') ",
     " (D.BALCO LIKE '3211%' and R.compfr_stn = '3120') "},
};

// Group 10 by state (PE stands for any state without a text of its own).
struct CovidEstado
{
    // State code passed to cria. For each state, the years 2019, 2020 and 2023 must all give these
    // same three texts.
    const char *estado;
    // For MT and RS this text reads FONRO from either alias through coalesce. For SP, RN and PE it
    // is identical to soAnterior and never names the first alias.
    const char *ambos;        // "D" and "R"
    // Where one of these texts has an evcodigo lookup, it joins on the second alias's evgrupo and
    // evcodigo. RS's text here has no lookup at all.
    const char *soAnterior;   // "" and "R"
    // None of these texts has the evcodigo lookup, which appears only in texts that name the
    // second alias.
    const char *soAtual;      // "D" and ""
};

// Each row is tried at group 10 with both aliases, each alias alone, and none. The subqueries keep
// their own aliases xf, zX and z exactly as written while D and R are replaced, so only the outer
// aliases depend on the call.
const CovidEstado covidPorEstado[] = {
    {"MT",
     "((coalesce(R.FONRO,D.FONRO) IN (72000,73000,74000,75000,76000)) or (coalesce(R.FONRO,D.FONRO) IN "
     "(77000,80000) and exists(select first 1 xf.fonro from fonro xf where xf.fonro = "
     "coalesce(R.FONRO,D.FONRO) and xf.filtropadrao = 'COVID19')))",
     "((R.FONRO IN (72000,73000,74000,75000,76000))  or (R.FONRO IN (77000,80000) and exists(select first "
     "1 xf.fonro from fonro xf where xf.fonro = R.FONRO and xf.filtropadrao = 'COVID19')) OR "
     "(exists(select zX.evgrupo from evcodigo zX where zX.evgrupo = R.evgrupo and zX.evcodigo = "
     "R.evcodigo and upper(zX.filtropadrao) = 'COVID19'))) ",
     "((D.FONRO IN (72000,73000,74000,75000,76000)) OR (D.FONRO IN (77000,80000) and exists (select first "
     "1 xf.fonro from fonro xf where xf.fonro = D.FONRO and xf.filtropadrao = 'COVID19')) )"},
    {"RS",
     "((coalesce(R.FONRO,D.FONRO) IN (3140,3150,3160)) or (exists(select z.evgrupo from evcodigo z where "
     "z.evgrupo = R.evgrupo and z.evcodigo = R.evcodigo and upper(z.filtropadrao) = 'COVID19' and "
     "upper(z.filtropadrao) = 'COVID19')) )",
     "(R.FONRO IN (3140,3150,3160) )",
     "(D.FONRO IN (3140,3150,3160) )"},
    {"SP",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = R.vingrupo and z.vincodigo = "
     "R.vincodigo and upper(filtropadrao) = 'COVID19')) OR (R.vingrupo = '312') OR (exists (select "
     "z.evgrupo from evcodigo z where z.evgrupo = R.evgrupo and z.evcodigo = R.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = R.vingrupo and z.vincodigo = "
     "R.vincodigo and upper(filtropadrao) = 'COVID19')) OR (R.vingrupo = '312') OR (exists (select "
     "z.evgrupo from evcodigo z where z.evgrupo = R.evgrupo and z.evcodigo = R.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = D.vingrupo and z.vincodigo = "
     "D.vincodigo and upper(filtropadrao) = 'COVID19')) OR (D.vingrupo = '312')) "},
    {"RN",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = R.vingrupo and z.vincodigo = "
     "R.vincodigo and upper(filtropadrao) = 'COVID19')) OR (R.foncodigo = '919') or (exists (select "
     "z.evgrupo from evcodigo z where z.evgrupo = R.evgrupo and z.evcodigo = R.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = R.vingrupo and z.vincodigo = "
     "R.vincodigo and upper(filtropadrao) = 'COVID19')) OR (R.foncodigo = '919') or (exists (select "
     "z.evgrupo from evcodigo z where z.evgrupo = R.evgrupo and z.evcodigo = R.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = D.vingrupo and z.vincodigo = "
     "D.vincodigo and upper(filtropadrao) = 'COVID19')) OR (D.FONCODIGO = '919')) "},
    {"PE",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = R.vingrupo and z.vincodigo = "
     "R.vincodigo and upper(filtropadrao) = 'COVID19')) or (exists (select z.evgrupo from evcodigo z "
     "where z.evgrupo = R.evgrupo and z.evcodigo = R.evcodigo and upper(z.filtropadrao) = 'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = R.vingrupo and z.vincodigo = "
     "R.vincodigo and upper(filtropadrao) = 'COVID19')) or (exists (select z.evgrupo from evcodigo z "
     "where z.evgrupo = R.evgrupo and z.evcodigo = R.evcodigo and upper(z.filtropadrao) = 'COVID19'))) ",
     " (exists (select z.vingrupo from vincodigo z where z.vingrupo = D.vingrupo and z.vincodigo = "
     "D.vincodigo and upper(filtropadrao) = 'COVID19')) "},
};

// Captions indexed by group number 0 to 15. GroupCaptions compares RetornaDescricaoGrupoFonte(n)
// with entry n, and the check-list test expects the fill to list them in this order, so box item i
// is group i. Accents, spelling and spacing are compared verbatim.
const char *const legendasGrupoFonte[] = {
    "Ensino Infantil - Creche (R.Próprios-25%)",
    "Ensino Infantil - Pré-Escola (R.Próprios-25%)",
    "Ensino Fundamental (R.Próprios-25%)",
    "Ensino Vinculado (100%)",
    "Fundeb Prof. Educação Básica - Infantil - Creche",
    "Fundeb Prof. Educação Básica - Infantil - Pré-Escola",
    "Fundeb Prof .Educação Básica - Fundamental",
    "Fundeb Outros - Infantil - Creche",
    "Fundeb Outros - Infantil - Pré-Escola",
    "Fundeb Outros - Fundamental",
    "COVID-19",
    "Saúde (R.Próprios-15%)",
    "Saúde Vínculado(100%)",
    "Recurso não Vinculado",
    "Transf.União Emenda Parlam. individual",
    "Transf.União Emenda Parlam. bancada",
};

// The education and health groups over alias "X", by band.
struct EducacaoFaixa
{
    // Group number passed to FiltroEducacaoSaude. Its numbering is separate from
    // FiltroGrupoFonte's and follows the eight captions filled by code 9. Number 4 is COVID-19 and
    // is covered by CovidTextsByStateWidenedFrom2022 instead.
    int grupo;
    // Years tried. As in GrupoFaixa only the listed years run, so {2004, 2021} tries just those
    // two.
    std::vector<int> anos;
    // Expected text, which the rules wrap in one pair of parentheses. There is a single alias, so
    // there is no second part to join.
    const char *texto;
};

// The cut-overs here differ from gruposPorFaixa. Group 0 keeps one text from 2004 to 2021. Group 2
// splits into 2004 to 2020, 2021, and 2022 onward. Groups 5 and 6 split between 2019 and 2020.
// Group 7 tests X.CONTA where the group 13 texts of FiltroGrupoFonte test FUNCAO.
const EducacaoFaixa educacaoSaudePorFaixa[] = {
    {0, {2004, 2021},
     " ((X.FONTE_STN LIKE '_.111%') OR (X.FONTE_STN LIKE '_.001%' AND X.TIPO_MSC = 'ED'))"},
    {0, {2022, 2031},
     " (((X.FONTE_STN LIKE '_.500%') OR (X.FONTE_STN LIKE '_.502%') ) AND X.COMPFR_STN = '1001') "},
    {1, {2004, 2021},
     "(X.FONTE_STN LIKE '_.120%' OR X.FONTE_STN LIKE '_.121%' OR X.FONTE_STN LIKE '_.122%' OR X.FONTE_STN "
     "LIKE '_.123%' OR X.FONTE_STN LIKE '_.124%' OR X.FONTE_STN LIKE '_.125%' OR X.FONTE_STN LIKE "
     "'_.130%' OR X.FONTE_STN LIKE '_.140%' OR X.FONTE_STN LIKE '_.150%' OR X.FONTE_STN LIKE '_.190%') "},
    {1, {2022, 2031},
     "(X.FONTE_STN LIKE '_.550%' OR X.FONTE_STN LIKE '_.551%' OR X.FONTE_STN LIKE '_.552%' OR X.FONTE_STN "
     "LIKE '_.553%' OR X.FONTE_STN LIKE '_.569%' OR X.FONTE_STN LIKE '_.570%' OR X.FONTE_STN LIKE "
     "'_.571%' OR X.FONTE_STN LIKE '_.572%' OR X.FONTE_STN LIKE '_.574%' OR X.FONTE_STN LIKE '_.573%' OR "
     "X.FONTE_STN LIKE '_.599%') "},
    {2, {2004, 2020},
     "((X.FONTE_STN LIKE '_.112%') OR (X.FONTE_STN LIKE '_.114%') OR (X.FONTE_STN LIKE '_.116.0060%') OR "
     "(X.FONTE_STN LIKE '_.117.0060%')) "},
    {2, {2021},
     "((X.FONTE_STN LIKE '_.112%') OR (X.FONTE_STN LIKE '_.114%') OR (X.FONTE_STN LIKE '_.116.0060%') OR "
     "(X.FONTE_STN LIKE '_.117.0060%') OR (X.FONTE_STN LIKE '_.118%') OR (X.FONTE_STN LIKE '_.129.0060%') "
     ") "},
    {2, {2022, 2031},
     "(X.FONTE_STN LIKE '_.54%' AND X.COMPFR_STN = '1070')  "},
    {3, {2004, 2020},
     " ((X.FONTE_STN LIKE '_.113%') OR (X.FONTE_STN LIKE '_.115%') OR (X.FONTE_STN LIKE '_.116.0040%') OR "
     "(X.FONTE_STN LIKE '_.117.0040%')) "},
    {3, {2021},
     " ((X.FONTE_STN LIKE '_.113%') OR (X.FONTE_STN LIKE '_.115%') OR (X.FONTE_STN LIKE '_.116.0040%') OR "
     "(X.FONTE_STN LIKE '_.117.0040%') OR (X.FONTE_STN LIKE '_.119%') OR (X.FONTE_STN LIKE '_.129.0040%') "
     ") "},
    {3, {2022, 2031},
     "(X.FONTE_STN LIKE '_.54%' AND COALESCE(X.COMPFR_STN,0) <> 1070) "},
    {5, {2004, 2019},
     " ((X.fonte_stn like '_.211%') or (X.fonte_stn like '_.001%' and X.tipo_msc = 'SD')) "},
    {5, {2020, 2021},
     " ((X.fonte_stn like '1.211%') or (X.fonte_stn like '1.001%' and X.tipo_msc = 'SD')) "},
    {5, {2022, 2031},
     "(((X.FONTE_STN LIKE '1.500%') OR (X.FONTE_STN LIKE '1.502%')) AND COALESCE(X.COMPFR_STN,0) = 1002) "},
    {6, {2004, 2019},
     " ((X.fonte_stn like '_.212%') or (X.fonte_stn like '_.213%') or (X.fonte_stn like '_.214%') or      "
     "(X.fonte_stn like '_.215%') or (X.fonte_stn like '_.220%') or (X.fonte_stn like '_.230%') or      "
     "(X.fonte_stn like '_.240%') or (X.fonte_stn like '_.250%') or (X.fonte_stn like '_.290%') ) "},
    {6, {2020, 2021},
     " ((X.fonte_stn like '_.212%') or (X.fonte_stn like '_.213%') or (X.fonte_stn like '_.214%') or      "
     "(X.fonte_stn like '_.215%') or (X.fonte_stn like '_.220%') or (X.fonte_stn like '_.230%') or      "
     "(X.fonte_stn like '_.240%') or (X.fonte_stn like '_.250%') or (X.fonte_stn like '_.290%') OR      "
     "(X.fonte_stn like '2.211%') or      (X.fonte_stn like '_.560%') or      (X.fonte_stn like '2.001%' "
     "and coalesce(X.tipo_msc, 'N') = 'SD') ) "},
    {6, {2022, 2031},
     " ((X.fonte_stn like '_.622%') or   (X.fonte_stn like '_.621%') or   (X.fonte_stn like '_.600%') or  "
     " (X.fonte_stn like '_.601%') or   (X.fonte_stn like '_.631%') or   (X.fonte_stn like '_.632%') or   "
     "(X.fonte_stn like '_.633%') or   (X.fonte_stn like '_.634%') or   (X.fonte_stn like '_.635%') or   "
     "(X.fonte_stn like '_.659%') or   (X.fonte_stn like '_.707%') or   (((X.fonte_stn like '2.500%') OR "
     "(X.fonte_stn like '2.502%')) and coalesce(X.COMPFR_STN, '0') = '1002') ) "},
    {7, {2004, 2021},
     " (X.CONTA IS NOT NULL and (X.fonte_stn like '_.001%' OR X.fonte_stn like '_.090%' OR X.fonte_stn "
     "like '_.910%') and coalesce(X.tipo_msc, 'N') = 'N') "},
    {7, {2022, 2031},
     " (X.CONTA IS NOT NULL and (X.fonte_stn like '_.50_%' OR X.fonte_stn like '_.880%')  and "
     "coalesce(X.compfr_stn, '0') = '0') "},
};

// Scans gruposPorFaixa in table order for the row with this group whose year list holds ano. For
// example, faixa(11, 2022) returns the {11, {2022, 2031}} row. The reference points into the
// static table, so it stays valid for the whole run.
const GrupoFaixa &faixa(int grupo, int ano)
{
    for (const GrupoFaixa &f : gruposPorFaixa)
        for (int a : f.anos)
            if (f.grupo == grupo && a == ano)
                return f;
    // A missing pair means the test itself asks for a row the table lacks, so it throws instead of
    // returning a reference to nothing. Thrown inside a test body, gtest reports it as a failure
    // of that test.
    throw std::logic_error("no such band in the table");
}

// Fixture over InstalacaoPCASPTest. The edge-case test uses its conexao and conexaoPCASP members
// directly, and every other test builds rules objects through cria.
class FiltroFonteTest : public InstalacaoPCASPTest
{
protected:
    // Goes through the fixture's criaPCASP on every call, passing the year as decimal text (2022
    // becomes "2022") and 0 as the last argument.
    std::shared_ptr<IPCASP> cria(const QString &estado, int ano) { return criaPCASP(estado, QString::number(ano), 0); }
};

}  // namespace

// MascaraFonteSTN gives the longer mask for 2019, 2020 and 2021 and the shorter one before and
// after. The years tried sit on both sides of each switch (2018/2019 and 2021/2022), plus the far
// ends 2004 and 2031. These are the same years whose FiltroGrupoFonte texts match longer codes
// such as '_.116.0060%'.
TEST_F(FiltroFonteTest, MaskOfTheFundingSourceCodeByYear)
{
    // Each pair is a year and the exact mask text expected for it.
    const QPair<int, const char *> casos[] = {{2004, "9.999;1;"},      {2018, "9.999;1;"},      {2019, "9.999.9999;1;"},
                                              {2020, "9.999.9999;1;"}, {2021, "9.999.9999;1;"}, {2022, "9.999;1;"},
                                              {2031, "9.999;1;"}};
    // The year is streamed into the failure message, so a failing pair names its year.
    for (const auto &[ano, mascara] : casos)
        EXPECT_EQ(cria(QStringLiteral("ES"), ano)->MascaraFonteSTN(), s(mascara)) << ano;
}

// For every row and listed year, with state ES, three calls are made: aliases D and R, then D with
// a blank second alias, then no aliases. The three calls cover the joined form, the first part
// alone, and the empty result.
TEST_F(FiltroFonteTest, GroupConditionsByGroupYearBandAndAliases)
{
    // Rows run in table order, but each row is independent, so the order does not affect the
    // outcome.
    for (const GrupoFaixa &f : gruposPorFaixa) {
        for (int ano : f.anos) {
            // Rebuilt for each year because the year is fixed when cria builds the object.
            const auto regras = cria(QStringLiteral("ES"), ano);
            // Label added to each failure, such as "group 3 year 2020".
            const std::string rotulo = "group " + std::to_string(f.grupo) + " year " + std::to_string(ano);
            // Expects "(" + primeira + " OR " + segunda + ")". For group 14 this gives "(
            // (D.FUNCAO IS NOT NULL and D.compfr_stn = '3110')  OR  (D.BALCO LIKE '3211%' and
            // R.compfr_stn = '3110') )", where the doubled blanks come from the texts' own leading
            // and trailing spaces.
            EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QStringLiteral("R"), f.grupo, nullptr),
                      QLatin1Char('(') + s(f.primeira) + QStringLiteral(" OR ") + s(f.segunda) + QLatin1Char(')'))
                << rotulo;
            // A blank alias is not given.
            EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QStringLiteral("  "), f.grupo, nullptr),
                      QLatin1Char('(') + s(f.primeira) + QLatin1Char(')'))
                << rotulo;
            // With no aliases at all the result is an empty string, not empty parentheses, for
            // every group and year.
            EXPECT_EQ(regras->FiltroGrupoFonte(QString(), QString(), f.grupo, nullptr), QString()) << rotulo;
        }
    }
}

// Group 10 takes its text from the state, not from the year. Each covidPorEstado row must give the
// same texts in 2019, 2020 and 2023, and how many aliases are given picks among its three texts.
TEST_F(FiltroFonteTest, CovidGroupGoesByStateAndByWhichAliasIsGiven)
{
    for (const CovidEstado &c : covidPorEstado) {
        // The years straddle the 2022 switch seen in other groups, which shows group 10 has no
        // such switch.
        for (int ano : {2019, 2020, 2023}) {
            // State and year both go to cria here, unlike the other loops, which keep ES.
            const auto regras = cria(s(c.estado), ano);
            const std::string rotulo = std::string(c.estado) + " " + std::to_string(ano);
            // With both aliases the result is ambos in parentheses, with no " OR " join of two
            // parts as in the other groups.
            EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QStringLiteral("R"), 10, nullptr),
                      QLatin1Char('(') + s(c.ambos) + QLatin1Char(')'))
                << rotulo;
            // Only the second alias gives soAnterior in parentheses.
            EXPECT_EQ(regras->FiltroGrupoFonte(QString(), QStringLiteral("R"), 10, nullptr),
                      QLatin1Char('(') + s(c.soAnterior) + QLatin1Char(')'))
                << rotulo;
            // Only the first alias gives soAtual in parentheses.
            EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 10, nullptr),
                      QLatin1Char('(') + s(c.soAtual) + QLatin1Char(')'))
                << rotulo;
            // Neither alias gives an empty string, as in the other groups.
            EXPECT_EQ(regras->FiltroGrupoFonte(QString(), QString(), 10, nullptr), QString()) << rotulo;
        }
    }
}

// Covers single cases the tables leave out. The group 11 call in 2023 expects the {11, {2022,
// 2031}} primeira in parentheses, so years between a band's listed edges fall inside it. The
// second-alias-only call yields segunda alone with the empty first alias put where D stood,
// turning " ((D.BALCO" into " ((.BALCO". The group 15 call shows the table text with every D read
// as E and every R as P, and the state SP changes nothing.
TEST_F(FiltroFonteTest, EdgeCasesOfTheGroupFilter)
{
    // The expense report's call.
    EXPECT_EQ(cria(QStringLiteral("ES"), 2023)->FiltroGrupoFonte(QStringLiteral("D"), QString(), 11, nullptr),
              QStringLiteral("( (D.funcao = '10' and (((D.fonte_stn like '1.500%') or (D.fonte_stn like '1.502%')) "
                             "AND COALESCE(D.COMPFR_STN,0) = 1002  )) )"));

    // Only the second alias: the second part alone, its BALCO test over the
    // missing first alias as written.
    EXPECT_EQ(cria(QStringLiteral("ES"), 2021)->FiltroGrupoFonte(QString(), QStringLiteral("R"), 1, nullptr),
              QStringLiteral("( ((.BALCO LIKE '3211%') AND (R.CFPRO_ANT LIKE '12.365%' OR R.CFPRO_ANT LIKE '12.367%' "
                             "or R.CFPRO_ANT LIKE '12.368%' or R.CFPRO_ANT LIKE '12.122%') AND (R.TIPO_RERI IN ('PE')) "
                             "AND ((R.FONTE_STN LIKE '1.111%') OR (R.FONTE_STN LIKE '_.001%' AND R.TIPO_MSC = 'ED'))))"));

    // The amendment groups compare the complement as text, whatever the year.
    EXPECT_EQ(cria(QStringLiteral("SP"), 2004)->FiltroGrupoFonte(QStringLiteral("E"), QStringLiteral("P"), 15, nullptr),
              QStringLiteral("( (E.FUNCAO IS NOT NULL and E.compfr_stn = '3120')  OR  (E.BALCO LIKE '3211%' and "
                             "P.compfr_stn = '3120') )"));

    // The aliases go in exactly as passed, blanks included.
    EXPECT_EQ(cria(QStringLiteral("ES"), 2024)->FiltroGrupoFonte(QStringLiteral(" D"), QString(), 14, nullptr),
              QStringLiteral("( ( D.FUNCAO IS NOT NULL and  D.compfr_stn = '3110') )"));

    // Numbers outside the groups give nothing.
    EXPECT_EQ(cria(QStringLiteral("ES"), 2024)->FiltroGrupoFonte(QStringLiteral("D"), QStringLiteral("R"), 18, nullptr),
              QString());

    // The year "20x1" cannot go through cria, which takes an int, so the object is built here
    // directly with a TPCASPDataRERI over the fixture's two connections. EXPECT_THROW covers both
    // the construction and the call, so the test only shows that one of the two raises
    // EConvertError for a year that is not a number.
    EXPECT_THROW(std::make_shared<TPCASP>(QStringLiteral("ES"), QStringLiteral("20x1"),
                                          std::make_shared<TPCASPDataRERI>(conexao.get(), conexaoPCASP.get()), 0)
                     ->FiltroGrupoFonte(QStringLiteral("D"), QString(), 11, nullptr),
                 EConvertError);
}

// Group numbers 0 to 15 have captions. Numbers 16 and 17, which FiltroGrupoFonte takes as its
// union and fill codes, have none, and neither does 255.
TEST_F(FiltroFonteTest, GroupCaptions)
{
    // Caption n of legendasGrupoFonte belongs to group n, compared verbatim.
    for (int grupo = 0; grupo < 16; ++grupo)
        EXPECT_EQ(RetornaDescricaoGrupoFonte(grupo), s(legendasGrupoFonte[grupo])) << grupo;
    // 16 is the first number past the captions.
    EXPECT_EQ(RetornaDescricaoGrupoFonte(16), QString());
    EXPECT_EQ(RetornaDescricaoGrupoFonte(17), QString());
    // A number far past the last group also gives an empty string.
    EXPECT_EQ(RetornaDescricaoGrupoFonte(255), QString());
}

// Group 17 fills a TCheckListBox with the group captions and returns nothing. Group 16 returns the
// union of the ticked groups' texts. The last argument is also tried as a list of group numbers,
// as an unrelated object and as null, to pin down which inputs are filled or read.
TEST_F(FiltroFonteTest, FillingACheckListBoxAndTheUnionOfItsTickedGroups)
{
    // Year 2022, so the expected parts come from the {2022, 2031} rows.
    const auto regras = cria(QStringLiteral("ES"), 2022);
    TCheckListBox lista;
    // A leftover item, so the test can see the fill clear the box before adding the captions.
    lista.AddItem(QStringLiteral("sobra de antes"));

    // Filling returns no text, only its effect on the box.
    EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 17, &lista), QString());
    QStringList esperadas;
    // The expected items are built from the same table GroupCaptions checks.
    for (const char *legenda : legendasGrupoFonte)
        esperadas.append(s(legenda));
    // Exactly the sixteen captions in group order with the leftover gone, so item i is group i.
    EXPECT_EQ(lista.Items(), esperadas);

    // Nothing is ticked yet, so the union is empty.
    EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 16, &lista), QString());

    // Ticked 12 first and 11 second, yet the expected union lists 11 first. The box is read in
    // item order, not in the order of ticking.
    lista.setChecked(12, true);
    lista.setChecked(11, true);
    // Expected parts are taken from rows the table test already checks, so a change to those texts
    // shows up in both tests.
    const GrupoFaixa &g11 = faixa(11, 2022);
    const GrupoFaixa &g12 = faixa(12, 2022);
    // Only the first alias is given, so each ticked group adds just its primeira: "(" +
    // g11.primeira + " OR " + g12.primeira + ")".
    EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 16, &lista),
              QLatin1Char('(') + s(g11.primeira) + QStringLiteral(" OR ") + s(g12.primeira) + QLatin1Char(')'));

    // A list of group numbers: in its order, numbers without a group skipped.
    const QList<int> numeros = {12, 20, 11};
    // A QList<int> is read in its own order, so 12 comes before 11 here. The number 20 has no
    // group and adds nothing, not even an empty " OR " part.
    EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 16, &numeros),
              QLatin1Char('(') + s(g12.primeira) + QStringLiteral(" OR ") + s(g11.primeira) + QLatin1Char(')'));
    // Inside a list, 16 and 17 are skipped like any other number without a group. They do not
    // start a nested union or fill.
    const QList<int> semGrupo = {16, 17, 40};
    EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 16, &semGrupo), QString());

    // Other objects, or none: no union, no fill.
    QObject outro;
    // A plain QObject is neither a box nor a number list, so there is no union.
    EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 16, &outro), QString());
    // Null gives the same empty result.
    EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 16, nullptr), QString());
    // Group 17 with a QObject fills nothing and still returns empty.
    EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 17, &outro), QString());
    QStringList textos = {QStringLiteral("fica")};
    // A QStringList is not filled either.
    EXPECT_EQ(regras->FiltroGrupoFonte(QStringLiteral("D"), QString(), 17, &textos), QString());
    // The list keeps its one item, so a string list is neither cleared nor appended to.
    EXPECT_EQ(textos, QStringList{QStringLiteral("fica")});
}

// FiltroEducacaoSaude and FiltroCovidEmenda follow FiltroGrupoFonte's pattern with their own
// codes: 9 fills and 8 unites for the first, 4 fills and 3 unites for the second. The number one
// past each fill code gives empty. Both work over a single alias, X here.
TEST_F(FiltroFonteTest, EducationHealthAndCovidAmendmentFillsAndUnions)
{
    // ES in 2021, so group 5's part of the union is its {2020, 2021} text.
    const auto regras = cria(QStringLiteral("ES"), 2021);
    // One box is reused for both methods, which lets the test see that a refill drops the earlier
    // ticks.
    TCheckListBox lista;

    // Fill code 9 puts the eight education and health captions into the box.
    regras->FiltroEducacaoSaude(QStringLiteral("X"), 9, &lista);
    // Item index is the FiltroEducacaoSaude group number, so COVID-19 sits at 4 and the ticks at 5
    // and 7 pick the two captions after it that are named for their groups.
    EXPECT_EQ(lista.Items(), (QStringList{s("Ensino R.Próprios (25%)"), s("Ensino Vinculado (100%)"),
                                          s("Fundeb Magistério"), s("Fundeb Outros"), s("COVID-19"),
                                          s("Saúde R.Próprios (15%)"), s("Saúde Vínculado (100%)"),
                                          s("Recurso não Vinculado")}));
    // Ticks 5 and 7 select groups 5 and 7, read in item order.
    lista.setChecked(5, true);
    lista.setChecked(7, true);
    // Joins the two texts with " OR " inside one pair of parentheses. Both texts begin and end
    // with a blank, which gives the "))  OR  (" seen here and the closing " )".
    EXPECT_EQ(regras->FiltroEducacaoSaude(QStringLiteral("X"), 8, &lista),
              QStringLiteral("( ((X.fonte_stn like '1.211%') or (X.fonte_stn like '1.001%' and X.tipo_msc = 'SD'))  "
                             "OR  (X.CONTA IS NOT NULL and (X.fonte_stn like '_.001%' OR X.fonte_stn like '_.090%' OR "
                             "X.fonte_stn like '_.910%') and coalesce(X.tipo_msc, 'N') = 'N') )"));

    // Refilling with code 4 replaces the eight items with three: COVID-19 at 0 and the two
    // amendment captions at 1 and 2.
    regras->FiltroCovidEmenda(QStringLiteral("X"), 4, &lista);
    // These are the same captions as groups 10, 14 and 15 of legendasGrupoFonte.
    EXPECT_EQ(lista.Items(), (QStringList{s("COVID-19"), s("Transf.União Emenda Parlam. individual"),
                                          s("Transf.União Emenda Parlam. bancada")}));
    // The ticks on items 5 and 7 do not outlast the refill, so with nothing ticked the union is
    // empty.
    EXPECT_EQ(regras->FiltroCovidEmenda(QStringLiteral("X"), 3, &lista), QString());
    lista.setChecked(1, true);
    lista.setChecked(2, true);
    // Items 1 and 2 give the complement tests '3110' and '3120', the values that the group 14 and
    // 15 rows of gruposPorFaixa compare. Here they are without the FUNCAO or BALCO tests.
    EXPECT_EQ(regras->FiltroCovidEmenda(QStringLiteral("X"), 3, &lista),
              QStringLiteral("( (X.compfr_stn = '3110')  OR  (X.compfr_stn = '3120') )"));
    // With no box, a group number gives that group's text alone: 2 gives the '3120' test.
    EXPECT_EQ(regras->FiltroCovidEmenda(QStringLiteral("X"), 2, nullptr), QStringLiteral("( (X.compfr_stn = '3120') )"));
    // 5 is one past the fill code and gives nothing.
    EXPECT_EQ(regras->FiltroCovidEmenda(QStringLiteral("X"), 5, nullptr), QString());
    // 10 is one past FiltroEducacaoSaude's fill code and likewise gives nothing.
    EXPECT_EQ(regras->FiltroEducacaoSaude(QStringLiteral("X"), 10, nullptr), QString());
}

// Runs each EducacaoFaixa row for each listed year, with state ES, alias X and no box. The result
// must be the row's text in one pair of parentheses.
TEST_F(FiltroFonteTest, EducationAndHealthGroupsByYearBand)
{
    // Each failure names its group and year through the streamed label.
    for (const EducacaoFaixa &f : educacaoSaudePorFaixa)
        for (int ano : f.anos)
            EXPECT_EQ(cria(QStringLiteral("ES"), ano)->FiltroEducacaoSaude(QStringLiteral("X"), f.grupo, nullptr),
                      QLatin1Char('(') + s(f.texto) + QLatin1Char(')'))
                << "group " << f.grupo << " year " << ano;
}

// Group 4 of FiltroEducacaoSaude and group 0 of FiltroCovidEmenda both take a state's own text,
// and from 2022 on both wrap it further. MT and RS test FONRO values, SP adds a vingrupo test, RN
// adds a FONCODIGO test, and BA, a state without a text of its own, gets the vincodigo lookup
// alone.
TEST_F(FiltroFonteTest, CovidTextsByStateWidenedFrom2022)
{
    // The vincodigo lookup shared by SP, RN and the common text. Only the X alias changes, and
    // filtropadrao inside it stays without an alias.
    const QString vinculo = QStringLiteral(
        "exists (select z.vingrupo from vincodigo z where z.vingrupo = X.vingrupo and z.vincodigo = X.vincodigo and "
        "upper(filtropadrao) = 'COVID19')");
    // From 2022 on, each text becomes "((" + old text + ") OR X.FONTE_STN LIKE '_.602%' OR
    // X.FONTE_STN LIKE '_.603%' )", and this is its tail. For MT in 2022 the old "(X.FONRO in
    // (...))" turns into "(((X.FONRO in (...))" followed by this tail.
    const QString desde2022 = QStringLiteral(") OR X.FONTE_STN LIKE '_.602%' OR X.FONTE_STN LIKE '_.603%' )");
    struct Caso
    {
        const char *estado;
        int ano;
        // The two methods differ in case and spacing for the same state, such as "in" and
        // X.VINGRUPO here against "IN" and X.vingrupo in covidEmenda. Each text is therefore given
        // in full and compared exactly.
        QString educacaoSaude;   // group 4
        QString covidEmenda;     // group 0
    };
    // Five cases before 2022 give the plain texts. SP 2023, MT 2022 and BA 2031 give the widened
    // ones, which tries both sides of the switch and a far year.
    const Caso casos[] = {
        {"MT", 2021, QStringLiteral("(X.FONRO in (72000,73000,74000,75000,76000,77000,80000))"),
         QStringLiteral("(X.FONRO IN (72000,73000,74000,75000,76000,77000,80000) )")},
        {"RS", 2020, QStringLiteral("(X.FONRO in (3140,3150,3160))"), QStringLiteral("(X.FONRO IN (3140,3150,3160) )")},
        {"SP", 2021, QStringLiteral("((") + vinculo + QStringLiteral(") OR (X.VINGRUPO = '312'))"),
         QStringLiteral(" ((") + vinculo + QStringLiteral(") OR (X.vingrupo = '312')) ")},
        {"RN", 2019, QStringLiteral("((") + vinculo + QStringLiteral(") OR (X.FONCODIGO = '919'))"),
         QStringLiteral(" ((") + vinculo + QStringLiteral(") OR (X.FONCODIGO = '919')) ")},
        {"BA", 2021, QStringLiteral("(") + vinculo + QStringLiteral(")"), QStringLiteral(" (") + vinculo + QStringLiteral(") ")},
        {"SP", 2023, QStringLiteral("((((") + vinculo + QStringLiteral(") OR (X.VINGRUPO = '312'))") + desde2022,
         QStringLiteral("(( ((") + vinculo + QStringLiteral(") OR (X.vingrupo = '312')) ") + desde2022},
        {"MT", 2022, QStringLiteral("(((X.FONRO in (72000,73000,74000,75000,76000,77000,80000))") + desde2022,
         QStringLiteral("(((X.FONRO IN (72000,73000,74000,75000,76000,77000,80000) )") + desde2022},
        {"BA", 2031, QStringLiteral("(((") + vinculo + QStringLiteral(")") + desde2022,
         QStringLiteral("(( (") + vinculo + QStringLiteral(") ") + desde2022},
    };
    for (const Caso &c : casos) {
        // State and year both vary per case, since the texts depend on both.
        const auto regras = cria(s(c.estado), c.ano);
        // Each method's result is its text wrapped in one more pair of parentheses.
        EXPECT_EQ(regras->FiltroEducacaoSaude(QStringLiteral("X"), 4, nullptr), QLatin1Char('(') + c.educacaoSaude + QLatin1Char(')'))
            << c.estado << " " << c.ano;
        // For MT and RS the FONRO texts list all their values directly, with none of the fonro
        // table lookup that group 10 of FiltroGrupoFonte uses.
        EXPECT_EQ(regras->FiltroCovidEmenda(QStringLiteral("X"), 0, nullptr), QLatin1Char('(') + c.covidEmenda + QLatin1Char(')'))
            << c.estado << " " << c.ano;
    }
    // MT's and RS's own texts need the alias; without one the common text applies.
    EXPECT_EQ(cria(QStringLiteral("MT"), 2021)->FiltroCovidEmenda(QString(), 0, nullptr),
              QStringLiteral("( (exists (select z.vingrupo from vincodigo z where z.vingrupo = .vingrupo and z.vincodigo "
                             "= .vincodigo and upper(filtropadrao) = 'COVID19')) )"));
}

// FiltroRecursoLivre gives a state's own test over alias F, tried for 2024 only. Most states cast
// FONCODIGO to an integer, PA, PI, RR and SP cast FONGRUPO, MG casts VINGRUPO, and GO combines two
// tests. PE, SC and AC get an empty string.
TEST_F(FiltroFonteTest, UntiedSourcesByState)
{
    // The value lists are compared exactly as written, leading zeros included. They are text to
    // match, not numbers the test rewrites.
    const QPair<const char *, const char *> casos[] = {
        {"BA", " ( CAST(F.FONCODIGO AS INTEGER) IN (0,01) ) "},
        {"CE", " ( CAST(F.FONCODIGO AS INTEGER) IN (1) ) "},
        {"GO", " ((CAST(F.FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST(F.FONCODIGO AS INTEGER) IN (90,91,92,93) "
               "AND F.VINGRUPO IN ('024','028','032'))) "},
        {"MT", " ( CAST(F.FONCODIGO AS INTEGER) IN (0,1) ) "},
        {"MS", " ( CAST(F.FONCODIGO AS INTEGER) IN (0,1) ) "},
        {"PA", " ( CAST(F.FONGRUPO AS INTEGER) IN (1,3) ) "},
        {"PI", " ( CAST(F.FONGRUPO AS INTEGER) IN (1,901) ) "},
        {"RR", " ( CAST(F.FONGRUPO AS INTEGER) IN (1,901) ) "},
        {"SP", " ( CAST(F.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "},
        {"RS", " ( CAST(F.FONCODIGO AS INTEGER) IN (0001,0020) ) "},
        {"MG", " ( CAST(F.VINGRUPO AS INTEGER) IN (000,001) ) "},
        {"AM", " ( CAST(F.FONCODIGO AS INTEGER) IN (010) ) "},
        {"AP", " ( CAST(F.FONCODIGO AS INTEGER) IN (00,01) ) "},
        {"MA", " ( CAST(F.FONCODIGO AS INTEGER) IN (00,01) ) "},
        {"RO", " ( CAST(F.FONCODIGO AS INTEGER) IN (00,01) ) "},
        {"RN", " ( CAST(F.FONCODIGO AS INTEGER) IN (00,000) ) "},
        {"PB", " ( CAST(F.FONCODIGO AS INTEGER) IN (00,001,111) ) "},
        {"RJ", " ( CAST(F.FONCODIGO AS INTEGER) IN (0,00,11) ) "},
        {"TO", " ( CAST(F.FONCODIGO AS INTEGER) IN (00) ) "},
        {"PE", ""},
        {"SC", ""},
        {"AC", ""},
    };
    // Alias F is put before every column the text names, including VINGRUPO in GO's second test.
    for (const auto &[estado, texto] : casos)
        EXPECT_EQ(cria(s(estado), 2024)->FiltroRecursoLivre(QStringLiteral("F")), s(texto)) << estado;
}
