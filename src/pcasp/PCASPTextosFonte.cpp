/*
 * Builds SQL filter fragments over source, function and program columns from fixed text templates,
 * chosen by group number, exercise year and state. Each template carries the marks {A} and {B},
 * which comAliases swaps in one pass for the caller's aliases: aliasAtual for {A}, aliasAnterior
 * for {B}. GrupoFonte and EducacaoSaude mostly pick by year band, using ANO_MIN and ANO_MAX for
 * open ends. The COVID-19 texts and RecursoLivre pick by state, and only RecursoLivre has no
 * fallback row for an unlisted state. No state is kept between calls: every call rebuilds its
 * string from the constant tables.
 */
#include "pcasp/PCASPTextosFonte.h"

#include <limits>

namespace {

// Open ends for year bands. A row running from ANO_MIN covers every int year up to its other end,
// so no exercise year falls below it.
constexpr int ANO_MIN = std::numeric_limits<int>::min();
// Likewise on the upper side. A row such as {14, ANO_MIN, ANO_MAX} matches every year, which is
// how groups 14 and 15 ignore the exercise.
constexpr int ANO_MAX = std::numeric_limits<int>::max();

// One band of exercise years (both ends included) of a group.
struct TTextoFaixa
{
    // Group number that GrupoFonte matches. Every listed group has rows whose bands never overlap
    // and together cover all int years, so exactly one row answers any year. Group 10 has no rows
    // here, since GrupoFonte answers it from textosCovidGrupoFonte.
    int Grupo;
    // Both ends are inclusive when compared with the int year. For example, the row {0, 2020,
    // 2021} serves both 2020 and 2021, and 2022 goes to the {0, 2022, ANO_MAX} row.
    int AnoInicial;
    int AnoFinal;
    const char *PrimeiraParte;   // over the rows of the exercise ({A})
    // Most of these texts also test {A}.BALCO beside the {B} columns, which is why GrupoFonte
    // fills this part with both aliases. The group 3 rows for 2021 and from 2022 name {B} only.
    const char *SegundaParte;    // over unpaid commitments of earlier exercises
};

// Groups 0 to 9 and 11 to 15 of the group filter.
const TTextoFaixa textosGrupoFonte[] = {
    {0, 2022, ANO_MAX,
     " (({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('CR')) AND ( ((({A}.FONTE_STN LIKE '_.500%') OR "
     "({A}.FONTE_STN LIKE '_.502%')) AND COALESCE({A}.COMPFR_STN,0) = 1001)))",
     " (({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('CR')) AND "
     "((({B}.FONTE_STN LIKE '_.500%') OR ({B}.FONTE_STN LIKE '_.502%')) AND COALESCE({B}.COMPFR_STN,0) = "
     "1001))"},
    {0, 2020, 2021,
     " (({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('CR')) AND (({A}.FONTE_STN LIKE '1.111%') OR ({A}.FONTE_STN "
     "LIKE '_.001%' AND {A}.TIPO_MSC = 'ED')))",
     " (({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('CR')) AND "
     "(({B}.FONTE_STN LIKE '1.111%') OR ({B}.FONTE_STN LIKE '_.001%' AND {B}.TIPO_MSC = 'ED')))"},
    {0, ANO_MIN, 2019,
     " (({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('CR')) AND (({A}.FONTE_STN LIKE '_.111%') OR ({A}.FONTE_STN "
     "LIKE '_.001%' AND {A}.TIPO_MSC = 'ED')))",
     " (({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('CR')) AND "
     "(({B}.FONTE_STN LIKE '_.111%') OR ({B}.FONTE_STN LIKE '_.001%' AND {B}.TIPO_MSC = 'ED')))"},
    {1, 2022, ANO_MAX,
     " (({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('PE')) AND ( ((({A}.FONTE_STN LIKE '_.500%') OR "
     "({A}.FONTE_STN LIKE '_.502%')) AND COALESCE({A}.COMPFR_STN,0) = 1001)))",
     " (({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('PE')) AND "
     "(((({B}.FONTE_STN LIKE '_.500%') OR ({B}.FONTE_STN LIKE '_.502%')) AND COALESCE({B}.COMPFR_STN,0) = "
     "1001)))"},
    {1, 2020, 2021,
     " (({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('PE')) AND (({A}.FONTE_STN LIKE '1.111%') OR ({A}.FONTE_STN "
     "LIKE '_.001%' AND {A}.TIPO_MSC = 'ED')))",
     " (({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('PE')) AND "
     "(({B}.FONTE_STN LIKE '1.111%') OR ({B}.FONTE_STN LIKE '_.001%' AND {B}.TIPO_MSC = 'ED')))"},
    {1, ANO_MIN, 2019,
     " (({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('PE')) AND (({A}.FONTE_STN LIKE '_.111%') OR ({A}.FONTE_STN "
     "LIKE '_.001%' AND {A}.TIPO_MSC = 'ED')))",
     " (({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('PE')) AND "
     "(({B}.FONTE_STN LIKE '_.111%') OR ({B}.FONTE_STN LIKE '_.001%' AND {B}.TIPO_MSC = 'ED')))"},
    {2, 2022, ANO_MAX,
     "((({A}.CFPRO LIKE '12.361%' OR {A}.CFPRO LIKE '12.366%') OR (({A}.CFPRO LIKE '12.367%' or {A}.CFPRO "
     "LIKE '12.368%' or {A}.CFPRO LIKE '12.122%') and {A}.TIPO_RERI = 'EF'))) AND ((({A}.FONTE_STN LIKE "
     "'_.500%') OR ({A}.FONTE_STN LIKE '_.502%')) AND COALESCE({A}.COMPFR_STN,0) = 1001 ) ",
     "((({A}.BALCO LIKE '3211%') AND (({B}.CFPRO_ANT LIKE '12.361%' OR {B}.CFPRO_ANT LIKE '12.366%') OR "
     "(({B}.CFPRO_ANT LIKE '12.367%' or {B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') and "
     "{B}.TIPO_RERI = 'EF')))) AND ((({B}.FONTE_STN LIKE '_.500%') OR ({B}.FONTE_STN LIKE '_.502%')) AND "
     "COALESCE({B}.COMPFR_STN,0) = 1001 ) "},
    {2, 2020, 2021,
     "((({A}.CFPRO LIKE '12.361%') OR ({A}.CFPRO LIKE '12.366%') OR (({A}.CFPRO LIKE '12.367%' or "
     "{A}.CFPRO LIKE '12.368%' or {A}.CFPRO LIKE '12.122%') AND ({A}.TIPO_RERI = 'EF'))) AND "
     "(({A}.FONTE_STN LIKE '1.111%') OR ({A}.FONTE_STN LIKE '_.001%' AND {A}.TIPO_MSC = 'ED'))) ",
     " (({A}.BALCO LIKE '3211%') AND (({B}.CFPRO_ANT LIKE '12.361%') OR ({B}.CFPRO_ANT LIKE '12.366%') OR "
     "(({B}.CFPRO_ANT LIKE '12.367%' or {B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND "
     "({B}.TIPO_RERI = 'EF'))) AND (({B}.FONTE_STN LIKE '1.111%') OR ({B}.FONTE_STN LIKE '_.001%' AND "
     "{B}.TIPO_MSC = 'ED'))) "},
    {2, ANO_MIN, 2019,
     "((({A}.CFPRO LIKE '12.361%') OR ({A}.CFPRO LIKE '12.366%') OR (({A}.CFPRO LIKE '12.367%' or "
     "{A}.CFPRO LIKE '12.368%' or {A}.CFPRO LIKE '12.122%') AND ({A}.TIPO_RERI = 'EF'))) AND "
     "(({A}.FONTE_STN LIKE '_.111%') OR ({A}.FONTE_STN LIKE '_.001%' AND {A}.TIPO_MSC = 'ED'))) ",
     " (({A}.BALCO LIKE '3211%') AND (({B}.CFPRO_ANT LIKE '12.361%') OR ({B}.CFPRO_ANT LIKE '12.366%') OR "
     "(({B}.CFPRO_ANT LIKE '12.367%' or {B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND "
     "({B}.TIPO_RERI = 'EF'))) AND (({B}.FONTE_STN LIKE '_.111%') OR ({B}.FONTE_STN LIKE '_.001%' AND "
     "{B}.TIPO_MSC = 'ED'))) "},
    {3, 2022, ANO_MAX,
     " ({A}.FUNCAO = '12' AND {A}.SUBFUNCAO IN ('365','367','368','122','306') AND {A}.TIPO_RERI IN "
     "('CR', 'PE', 'EF') AND ({A}.FONTE_STN LIKE '_.550%' OR {A}.FONTE_STN LIKE '_.551%' OR {A}.FONTE_STN "
     "LIKE '_.552%' OR {A}.FONTE_STN LIKE '_.553%' OR {A}.FONTE_STN LIKE '_.569%' OR {A}.FONTE_STN LIKE "
     "'_.570%' OR {A}.FONTE_STN LIKE '_.571%' OR {A}.FONTE_STN LIKE '_.572%' OR {A}.FONTE_STN LIKE "
     "'_.573%' OR {A}.FONTE_STN LIKE '_.574%' OR {A}.FONTE_STN LIKE '_.575%' OR {A}.FONTE_STN LIKE "
     "'_.576%' OR {A}.FONTE_STN LIKE '_.599%' OR ((({A}.FONTE_STN LIKE '_.500%') OR ({A}.FONTE_STN LIKE "
     "'_.502%')) AND COALESCE({A}.COMPFR_STN,0) = 0)) OR ({A}.FUNCAO = '12' AND {A}.SUBFUNCAO IN "
     "('362','363','364')) OR ({A}.FUNCAO = '12' AND {A}.SUBFUNCAO IN ('122','306') AND {A}.TIPO_RERI IN "
     "('EM', 'ES', 'EP'))) ",
     " ({B}.CFPRO_ANT LIKE '12%' AND SUBSTRING({B}.CFPRO_ANT FROM 4 FOR 3) IN "
     "('365','367','368','122','306') AND {B}.TIPO_RERI IN ('CR', 'PE', 'EF') AND ({B}.FONTE_STN LIKE "
     "'_.550%' OR {B}.FONTE_STN LIKE '_.551%' OR {B}.FONTE_STN LIKE '_.552%' OR {B}.FONTE_STN LIKE "
     "'_.553%' OR {B}.FONTE_STN LIKE '_.569%' OR {B}.FONTE_STN LIKE '_.570%' OR {B}.FONTE_STN LIKE "
     "'_.571%' OR {B}.FONTE_STN LIKE '_.572%' OR {B}.FONTE_STN LIKE '_.573%' OR {B}.FONTE_STN LIKE "
     "'_.574%' OR {B}.FONTE_STN LIKE '_.575%' OR {B}.FONTE_STN LIKE '_.576%' OR {B}.FONTE_STN LIKE "
     "'_.599%' OR ((({B}.FONTE_STN LIKE '_.500%') OR ({B}.FONTE_STN LIKE '_.502%')) AND "
     "COALESCE({B}.COMPFR_STN,0) = 0)) OR ({B}.CFPRO_ANT LIKE '12%' AND SUBSTRING({B}.CFPRO_ANT FROM 4 "
     "FOR 3) IN ('362','363','364')) OR ({B}.CFPRO_ANT LIKE '12%' AND SUBSTRING({B}.CFPRO_ANT FROM 4 FOR "
     "3) IN ('122','306') AND {B}.TIPO_RERI IN ('EM', 'ES', 'EP'))) "},
    {3, 2021, 2021,
     " ({A}.FUNCAO = '12' AND {A}.SUBFUNCAO IN ('365','367','368','122','306') AND {A}.TIPO_RERI IN "
     "('CR', 'PE', 'EF') AND ({A}.FONTE_STN LIKE '_.120%' OR {A}.FONTE_STN LIKE '_.121%' OR {A}.FONTE_STN "
     "LIKE '_.122%' OR {A}.FONTE_STN LIKE '_.123%' OR {A}.FONTE_STN LIKE '_.124%' OR {A}.FONTE_STN LIKE "
     "'_.125%' OR {A}.FONTE_STN LIKE '_.130%' OR {A}.FONTE_STN LIKE '_.140%' OR {A}.FONTE_STN LIKE "
     "'_.150%' OR {A}.FONTE_STN LIKE '_.190%' OR ({A}.FONTE_STN LIKE '_.001%' AND "
     "COALESCE({A}.TIPO_MSC,'N') = 'N')) OR ({A}.FUNCAO = '12' AND {A}.SUBFUNCAO IN ('362','363','364')) "
     "OR ({A}.FUNCAO = '12' AND {A}.SUBFUNCAO IN ('122','306') AND {A}.TIPO_RERI IN ('EM', 'ES', 'EP'))) ",
     " ({B}.CFPRO_ANT LIKE '12%' AND SUBSTRING({B}.CFPRO_ANT FROM 4 FOR 3) IN "
     "('365','367','368','122','306') AND {B}.TIPO_RERI IN ('CR', 'PE', 'EF') AND ({B}.FONTE_STN LIKE "
     "'_.120%' OR {B}.FONTE_STN LIKE '_.121%' OR {B}.FONTE_STN LIKE '_.122%' OR {B}.FONTE_STN LIKE "
     "'_.123%' OR {B}.FONTE_STN LIKE '_.124%' OR {B}.FONTE_STN LIKE '_.125%' OR {B}.FONTE_STN LIKE "
     "'_.130%' OR {B}.FONTE_STN LIKE '_.140%' OR {B}.FONTE_STN LIKE '_.150%' OR {B}.FONTE_STN LIKE "
     "'_.190%' OR ({B}.FONTE_STN LIKE '_.001%' AND COALESCE({B}.TIPO_MSC,'N') = 'N')) OR ({B}.CFPRO_ANT "
     "LIKE '12%' AND SUBSTRING({B}.CFPRO_ANT FROM 4 FOR 3) IN ('362','363','364')) OR ({B}.CFPRO_ANT LIKE "
     "'12%' AND SUBSTRING({B}.CFPRO_ANT FROM 4 FOR 3) IN ('122','306') AND {B}.TIPO_RERI IN ('EM', 'ES', "
     "'EP'))) "},
    {3, 2020, 2020,
     " ({A}.FUNCAO = '12' AND ({A}.FONTE_STN LIKE '_.120%' OR {A}.FONTE_STN LIKE '_.121%' OR "
     "{A}.FONTE_STN LIKE '_.122%' OR {A}.FONTE_STN LIKE '_.123%' OR {A}.FONTE_STN LIKE '_.124%' OR "
     "{A}.FONTE_STN LIKE '_.125%' OR {A}.FONTE_STN LIKE '_.130%' OR {A}.FONTE_STN LIKE '_.140%' OR "
     "{A}.FONTE_STN LIKE '_.150%' OR {A}.FONTE_STN LIKE '_.190%') OR ({A}.FUNCAO = '12' AND {A}.SUBFUNCAO "
     "NOT IN ('361','365','366','367','368','122') AND (({A}.FONTE_STN LIKE '1.111%') OR ({A}.FONTE_STN "
     "LIKE '1.001%' AND {A}.TIPO_MSC = 'ED'))) ) ",
     " ({A}.BALCO LIKE '3211%' AND ({B}.CFPRO_ANT LIKE '12%' AND ({B}.FONTE_STN LIKE '_.120%' OR "
     "{B}.FONTE_STN LIKE '_.121%' OR {B}.FONTE_STN LIKE '_.122%' OR {B}.FONTE_STN LIKE '_.123%' OR "
     "{B}.FONTE_STN LIKE '_.124%' OR {B}.FONTE_STN LIKE '_.125%' OR {B}.FONTE_STN LIKE '_.130%' OR "
     "{B}.FONTE_STN LIKE '_.140%' OR {B}.FONTE_STN LIKE '_.150%' OR {B}.FONTE_STN LIKE '_.190%') OR "
     "({B}.CFPRO_ANT LIKE '12%' AND SUBSTRING({B}.CFPRO_ANT FROM 4 FOR 3) NOT IN "
     "('361','365','366','367','368','122') AND (({B}.FONTE_STN LIKE '1.111%') OR ({B}.FONTE_STN LIKE "
     "'1.001%' AND {B}.TIPO_MSC = 'ED')))) ) "},
    {3, ANO_MIN, 2019,
     " ({A}.FUNCAO = '12' AND ({A}.FONTE_STN LIKE '_.120%' OR {A}.FONTE_STN LIKE '_.121%' OR "
     "{A}.FONTE_STN LIKE '_.122%' OR {A}.FONTE_STN LIKE '_.123%' OR {A}.FONTE_STN LIKE '_.124%' OR "
     "{A}.FONTE_STN LIKE '_.125%' OR {A}.FONTE_STN LIKE '_.130%' OR {A}.FONTE_STN LIKE '_.140%' OR "
     "{A}.FONTE_STN LIKE '_.150%' OR {A}.FONTE_STN LIKE '_.190%')) ",
     " ({A}.BALCO LIKE '3211%' AND {B}.CFPRO_ANT LIKE '12%' AND ({B}.FONTE_STN LIKE '_.120%' OR "
     "{B}.FONTE_STN LIKE '_.121%' OR {B}.FONTE_STN LIKE '_.122%' OR {B}.FONTE_STN LIKE '_.123%' OR "
     "{B}.FONTE_STN LIKE '_.124%' OR {B}.FONTE_STN LIKE '_.125%' OR {B}.FONTE_STN LIKE '_.130%' OR "
     "{B}.FONTE_STN LIKE '_.140%' OR {B}.FONTE_STN LIKE '_.150%' OR {B}.FONTE_STN LIKE '_.190%')) "},
    {4, 2022, ANO_MAX,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('CR'))) AND (({A}.FONTE_STN LIKE '_.54%') AND "
     "COALESCE({A}.COMPFR_STN,0) = 1070 )) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('CR'))) AND "
     "(({B}.FONTE_STN LIKE '_.54%') AND COALESCE({B}.COMPFR_STN,0) = 1070)) "},
    {4, 2021, 2021,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('CR'))) AND (({A}.FONTE_STN LIKE '_.112%') OR ({A}.FONTE_STN "
     "LIKE '_.114%') OR ({A}.FONTE_STN LIKE '_.116.0060%') OR ({A}.FONTE_STN LIKE '_.117.0060%') OR "
     "({A}.FONTE_STN LIKE '_.118%')  OR ({A}.FONTE_STN LIKE '_.129.0060%') )) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('CR'))) AND "
     "(({B}.FONTE_STN LIKE '_.112%') OR ({B}.FONTE_STN LIKE '_.114%') OR ({B}.FONTE_STN LIKE "
     "'_.116.0060%') OR ({B}.FONTE_STN LIKE '_.117.0060%') OR ({B}.FONTE_STN LIKE '_.118%')  OR "
     "({B}.FONTE_STN LIKE '_.129.0060%') )) "},
    {4, ANO_MIN, 2020,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('CR'))) AND (({A}.FONTE_STN LIKE '_.112%') OR ({A}.FONTE_STN "
     "LIKE '_.114%') OR ({A}.FONTE_STN LIKE '_.116.0060%') OR ({A}.FONTE_STN LIKE '_.117.0060%'))) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('CR'))) AND "
     "(({B}.FONTE_STN LIKE '_.112%') OR ({B}.FONTE_STN LIKE '_.114%') OR ({B}.FONTE_STN LIKE "
     "'_.116.0060%') OR ({B}.FONTE_STN LIKE '_.117.0060%'))) "},
    {5, 2022, ANO_MAX,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('PE'))) AND (({A}.FONTE_STN LIKE '_.54%') AND "
     "COALESCE({A}.COMPFR_STN,0) = 1070 )) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('PE'))) AND "
     "(({B}.FONTE_STN LIKE '_.54%') AND COALESCE({B}.COMPFR_STN,0) = 1070)) "},
    {5, 2021, 2021,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('PE'))) AND (({A}.FONTE_STN LIKE '_.112%') OR ({A}.FONTE_STN "
     "LIKE '_.114%') OR ({A}.FONTE_STN LIKE '_.116.0060%') OR ({A}.FONTE_STN LIKE '_.117.0060%') OR "
     "({A}.FONTE_STN LIKE '_.118%')  OR ({A}.FONTE_STN LIKE '_.129.0060%') )) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('PE'))) AND "
     "(({B}.FONTE_STN LIKE '_.112%') OR ({B}.FONTE_STN LIKE '_.114%') OR ({B}.FONTE_STN LIKE "
     "'_.116.0060%') OR ({B}.FONTE_STN LIKE '_.117.0060%') OR ({B}.FONTE_STN LIKE '_.118%')  OR "
     "({B}.FONTE_STN LIKE '_.129.0060%') )) "},
    {5, ANO_MIN, 2020,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('PE'))) AND (({A}.FONTE_STN LIKE '_.112%') OR ({A}.FONTE_STN "
     "LIKE '_.114%') OR ({A}.FONTE_STN LIKE '_.116.0060%') OR ({A}.FONTE_STN LIKE '_.117.0060%'))) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('PE'))) AND "
     "(({B}.FONTE_STN LIKE '_.112%') OR ({B}.FONTE_STN LIKE '_.114%') OR ({B}.FONTE_STN LIKE "
     "'_.116.0060%') OR ({B}.FONTE_STN LIKE '_.117.0060%'))) "},
    {6, 2022, ANO_MAX,
     "((({A}.CFPRO LIKE '12.361%') OR ({A}.CFPRO LIKE '12.366%') OR (({A}.CFPRO LIKE '12.367%' or "
     "{A}.CFPRO LIKE '12.368%' or {A}.CFPRO LIKE '12.122%') AND ({A}.TIPO_RERI = 'EF'))) AND "
     "(({A}.FONTE_STN LIKE '_.54%')  AND COALESCE({A}.COMPFR_STN,0) = 1070  )) ",
     " (({A}.BALCO LIKE '3211%') AND (({B}.CFPRO_ANT LIKE '12.361%') OR ({B}.CFPRO_ANT LIKE '12.366%') OR "
     "(({B}.CFPRO_ANT LIKE '12.367%' or {B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND "
     "({B}.TIPO_RERI = 'EF'))) AND (({B}.FONTE_STN LIKE '_.54%') AND COALESCE({B}.COMPFR_STN,0) = 1070 )) "},
    {6, 2021, 2021,
     "((({A}.CFPRO LIKE '12.361%') OR ({A}.CFPRO LIKE '12.366%') OR (({A}.CFPRO LIKE '12.367%' or "
     "{A}.CFPRO LIKE '12.368%' or {A}.CFPRO LIKE '12.122%') AND ({A}.TIPO_RERI = 'EF'))) AND "
     "(({A}.FONTE_STN LIKE '_.112%') or ({A}.FONTE_STN LIKE '_.114%') or ({A}.FONTE_STN LIKE "
     "'_.116.0060%') or ({A}.FONTE_STN LIKE '_.117.0060%') or ({A}.FONTE_STN LIKE '_.118%') or "
     "({A}.FONTE_STN LIKE '_.129.0060%') )) ",
     " (({A}.BALCO LIKE '3211%') AND (({B}.CFPRO_ANT LIKE '12.361%') OR ({B}.CFPRO_ANT LIKE '12.366%') OR "
     "(({B}.CFPRO_ANT LIKE '12.367%' or {B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND "
     "({B}.TIPO_RERI = 'EF'))) AND (({B}.FONTE_STN LIKE '_.112%') or ({B}.FONTE_STN LIKE '_.114%') or "
     "({B}.FONTE_STN LIKE '_.116.0060%') or ({B}.FONTE_STN LIKE '_.117.0060%') or ({B}.FONTE_STN LIKE "
     "'_.118%') or ({B}.FONTE_STN LIKE '_.129.0060%') )) "},
    {6, ANO_MIN, 2020,
     "((({A}.CFPRO LIKE '12.361%') OR ({A}.CFPRO LIKE '12.366%') OR (({A}.CFPRO LIKE '12.367%' or "
     "{A}.CFPRO LIKE '12.368%' or {A}.CFPRO LIKE '12.122%') AND ({A}.TIPO_RERI = 'EF'))) AND "
     "(({A}.FONTE_STN LIKE '_.112%') or ({A}.FONTE_STN LIKE '_.114%') or ({A}.FONTE_STN LIKE "
     "'_.116.0060%') or ({A}.FONTE_STN LIKE '_.117.0060%'))) ",
     " (({A}.BALCO LIKE '3211%') AND (({B}.CFPRO_ANT LIKE '12.361%') OR ({B}.CFPRO_ANT LIKE '12.366%') OR "
     "(({B}.CFPRO_ANT LIKE '12.367%' or {B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND "
     "({B}.TIPO_RERI = 'EF'))) AND (({B}.FONTE_STN LIKE '_.112%') or ({B}.FONTE_STN LIKE '_.114%') or "
     "({B}.FONTE_STN LIKE '_.116.0060%') or ({B}.FONTE_STN LIKE '_.117.0060%'))) "},
    {7, 2022, ANO_MAX,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('CR'))) AND (({A}.FONTE_STN LIKE '_.54%') AND "
     "COALESCE({A}.COMPFR_STN,0) = 0)) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('CR'))) AND "
     "(({B}.FONTE_STN LIKE '_.54%') AND COALESCE({B}.COMPFR_STN,0) = 0 )) "},
    {7, 2021, 2021,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('CR'))) AND (({A}.FONTE_STN LIKE '_.113%') OR ({A}.FONTE_STN "
     "LIKE '_.115%') OR ({A}.FONTE_STN LIKE '_.116.0040%') OR ({A}.FONTE_STN LIKE '_.117.0040%') or "
     "({A}.FONTE_STN LIKE '_.119%') OR ({A}.FONTE_STN LIKE '_.129.0040%') )) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('CR'))) AND "
     "(({B}.FONTE_STN LIKE '_.113%') OR ({B}.FONTE_STN LIKE '_.115%') OR ({B}.FONTE_STN LIKE "
     "'_.116.0040%') OR ({B}.FONTE_STN LIKE '_.117.0040%') OR ({B}.FONTE_STN LIKE '_.119%') OR "
     "({B}.FONTE_STN LIKE '_.129.0040%') )) "},
    {7, ANO_MIN, 2020,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('CR'))) AND (({A}.FONTE_STN LIKE '_.113%') OR ({A}.FONTE_STN "
     "LIKE '_.115%') OR ({A}.FONTE_STN LIKE '_.116.0040%') OR ({A}.FONTE_STN LIKE '_.117.0040%'))) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('CR'))) AND "
     "(({B}.FONTE_STN LIKE '_.113%') OR ({B}.FONTE_STN LIKE '_.115%') OR ({B}.FONTE_STN LIKE "
     "'_.116.0040%') OR ({B}.FONTE_STN LIKE '_.117.0040%'))) "},
    {8, 2022, ANO_MAX,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('PE'))) AND (({A}.FONTE_STN LIKE '_.54%')  AND "
     "COALESCE({A}.COMPFR_STN,0) = 0)) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('PE'))) AND "
     "(({B}.FONTE_STN LIKE '_.54%') AND COALESCE({B}.COMPFR_STN,0) = 0 )) "},
    {8, 2021, 2021,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('PE'))) AND (({A}.FONTE_STN LIKE '_.113%') OR ({A}.FONTE_STN "
     "LIKE '_.115%') OR ({A}.FONTE_STN LIKE '_.116.0040%') OR ({A}.FONTE_STN LIKE '_.117.0040%') or "
     "({A}.FONTE_STN LIKE '_.119%') OR ({A}.FONTE_STN LIKE '_.129.0040%') )) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('PE'))) AND "
     "(({B}.FONTE_STN LIKE '_.113%') OR ({B}.FONTE_STN LIKE '_.115%') OR ({B}.FONTE_STN LIKE "
     "'_.116.0040%') OR ({B}.FONTE_STN LIKE '_.117.0040%') or ({B}.FONTE_STN LIKE '_.119%') OR "
     "({B}.FONTE_STN LIKE '_.129.0040%') )) "},
    {8, ANO_MIN, 2020,
     " ((({A}.CFPRO LIKE '12.365%' OR {A}.CFPRO LIKE '12.367%' or {A}.CFPRO LIKE '12.368%' or {A}.CFPRO "
     "LIKE '12.122%') AND ({A}.TIPO_RERI IN ('PE'))) AND (({A}.FONTE_STN LIKE '_.113%') OR ({A}.FONTE_STN "
     "LIKE '_.115%') OR ({A}.FONTE_STN LIKE '_.116.0040%') OR ({A}.FONTE_STN LIKE '_.117.0040%'))) ",
     " ((({A}.BALCO LIKE '3211%') AND ({B}.CFPRO_ANT LIKE '12.365%' OR {B}.CFPRO_ANT LIKE '12.367%' or "
     "{B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND ({B}.TIPO_RERI IN ('PE'))) AND "
     "(({B}.FONTE_STN LIKE '_.113%') OR ({B}.FONTE_STN LIKE '_.115%') OR ({B}.FONTE_STN LIKE "
     "'_.116.0040%') OR ({B}.FONTE_STN LIKE '_.117.0040%'))) "},
    {9, 2022, ANO_MAX,
     "((({A}.CFPRO LIKE '12.361%' or {A}.CFPRO LIKE '12.366%') OR (({A}.CFPRO LIKE '12.367%' or {A}.CFPRO "
     "LIKE '12.368%' or {A}.CFPRO LIKE '12.122%') and {A}.TIPO_RERI = 'EF')) AND {A}.FONTE_STN LIKE "
     "'_.54%' AND COALESCE({A}.COMPFR_STN,0) <> 1070) ",
     " ((({A}.BALCO LIKE '3211%') AND (({B}.CFPRO_ANT LIKE '12.361%' or {B}.CFPRO_ANT LIKE '12.366%') OR "
     "(({B}.CFPRO_ANT LIKE '12.367%' or {B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND "
     "{B}.TIPO_RERI = 'EF')) AND {B}.FONTE_STN LIKE '_.54%' AND COALESCE({B}.COMPFR_STN,0) <> 1070)) "},
    {9, 2021, 2021,
     "((({A}.CFPRO LIKE '12.361%') OR ({A}.CFPRO LIKE '12.366%') OR (({A}.CFPRO LIKE '12.367%' or "
     "{A}.CFPRO LIKE '12.368%' or {A}.CFPRO LIKE '12.122%') AND ({A}.TIPO_RERI = 'EF'))) AND "
     "(({A}.FONTE_STN LIKE '_.113%') or ({A}.FONTE_STN LIKE '_.115%') or ({A}.FONTE_STN LIKE "
     "'_.116.0040%') or ({A}.FONTE_STN LIKE '_.117.0040%') or ({A}.FONTE_STN LIKE '_.119%') or "
     "({A}.FONTE_STN LIKE '_.129.0040%')  )) ",
     " (({A}.BALCO LIKE '3211%') AND (({B}.CFPRO_ANT LIKE '12.361%') OR ({B}.CFPRO_ANT LIKE '12.366%') OR "
     "(({B}.CFPRO_ANT LIKE '12.367%' or {B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND "
     "({B}.TIPO_RERI = 'EF'))) AND (({B}.FONTE_STN LIKE '_.113%') or ({B}.FONTE_STN LIKE '_.115%') or "
     "({B}.FONTE_STN LIKE '_.116.0040%') or ({B}.FONTE_STN LIKE '_.117.0040%') or ({B}.FONTE_STN LIKE "
     "'_.119%') or ({B}.FONTE_STN LIKE '_.129.0040%') )) "},
    {9, ANO_MIN, 2020,
     "((({A}.CFPRO LIKE '12.361%') OR ({A}.CFPRO LIKE '12.366%') OR (({A}.CFPRO LIKE '12.367%' or "
     "{A}.CFPRO LIKE '12.368%' or {A}.CFPRO LIKE '12.122%') AND ({A}.TIPO_RERI = 'EF'))) AND "
     "(({A}.FONTE_STN LIKE '_.113%') or ({A}.FONTE_STN LIKE '_.115%') or ({A}.FONTE_STN LIKE "
     "'_.116.0040%') or ({A}.FONTE_STN LIKE '_.117.0040%'))) ",
     " (({A}.BALCO LIKE '3211%') AND (({B}.CFPRO_ANT LIKE '12.361%') OR ({B}.CFPRO_ANT LIKE '12.366%') OR "
     "(({B}.CFPRO_ANT LIKE '12.367%' or {B}.CFPRO_ANT LIKE '12.368%' or {B}.CFPRO_ANT LIKE '12.122%') AND "
     "({B}.TIPO_RERI = 'EF'))) AND (({B}.FONTE_STN LIKE '_.113%') or ({B}.FONTE_STN LIKE '_.115%') or "
     "({B}.FONTE_STN LIKE '_.116.0040%') or ({B}.FONTE_STN LIKE '_.117.0040%'))) "},
    {11, 2022, ANO_MAX,
     " ({A}.funcao = '10' and ((({A}.fonte_stn like '1.500%') or ({A}.fonte_stn like '1.502%')) AND "
     "COALESCE({A}.COMPFR_STN,0) = 1002  )) ",
     " ({A}.BALCO LIKE '3211%' AND {B}.CFPRO_ANT LIKE '10%' and ((({B}.fonte_stn like '1.500%') or "
     "({B}.fonte_stn like '1.502%')) AND COALESCE({B}.COMPFR_STN,0) = 1002 )) "},
    {11, 2020, 2021,
     " ({A}.funcao = '10' and ({A}.fonte_stn like '1.211%' or ({A}.fonte_stn like '1.001%' and "
     "{A}.tipo_msc = 'SD') )) ",
     " ({A}.BALCO LIKE '3211%' AND {B}.CFPRO_ANT LIKE '10%' and ({B}.fonte_stn like '1.211%' or "
     "({B}.fonte_stn like '1.001%' and {B}.tipo_msc = 'SD') )) "},
    {11, ANO_MIN, 2019,
     " ({A}.funcao = '10' and ({A}.fonte_stn like '_.211%' or ({A}.fonte_stn like '_.001%' and "
     "{A}.tipo_msc = 'SD'))) ",
     " ({A}.BALCO LIKE '3211%' AND {B}.CFPRO_ANT LIKE '10%' and ({B}.fonte_stn like '_.211%' or "
     "({B}.fonte_stn like '_.001%' and {B}.tipo_msc = 'SD'))) "},
    {12, 2022, ANO_MAX,
     " ({A}.funcao = '10' and (({A}.fonte_stn like '_.600%') or ({A}.fonte_stn like '_.601%') or "
     "({A}.fonte_stn like '_.602%') or      ({A}.fonte_stn like '_.603%') or ({A}.fonte_stn like "
     "'_.621%') or ({A}.fonte_stn like '_.622%') or      ({A}.fonte_stn like '_.631%') or ({A}.fonte_stn "
     "like '_.632%') or ({A}.fonte_stn like '_.633%') or      ({A}.fonte_stn like '_.634%') or "
     "({A}.fonte_stn like '_.635%') or ({A}.fonte_stn like '_.636%') or      ({A}.fonte_stn like "
     "'_.659%') or ({A}.fonte_stn like '_.707%') or      ({A}.fonte_stn like '_.604%')      or "
     "((({A}.fonte_stn like '_.500%') OR ({A}.fonte_stn like '_.502%')) and coalesce({A}.COMPFR_STN, 0) = "
     "0 )     or ((({A}.fonte_stn like '2.500%') OR ({A}.fonte_stn like '2.502%')) and "
     "coalesce({A}.COMPFR_STN, 0) = 1002 )    ) ) ",
     " ({A}.BALCO LIKE '3211%' AND {B}.cfpro_ant like '10%' and (({B}.fonte_stn like '_.600%') or "
     "({B}.fonte_stn like '_.601%') or ({B}.fonte_stn like '_.602%') or      ({B}.fonte_stn like "
     "'_.603%') or ({B}.fonte_stn like '_.621%') or ({B}.fonte_stn like '_.622%') or      ({B}.fonte_stn "
     "like '_.631%') or ({B}.fonte_stn like '_.632%') or ({B}.fonte_stn like '_.633%') OR      "
     "({B}.fonte_stn like '_.634%') or ({B}.fonte_stn like '_.635%') or ({B}.fonte_stn like '_.636%') OR  "
     "    ({B}.fonte_stn like '_.659%') or ({B}.fonte_stn like '_.707%') or      ({B}.fonte_stn like "
     "'_.604%')      or ((({B}.fonte_stn like '_.500%') OR ({B}.fonte_stn like '_.502%')) and "
     "coalesce({B}.COMPFR_STN, 0) = 0 )     or ((({B}.fonte_stn like '2.500%') OR ({B}.fonte_stn like "
     "'2.502%')) and coalesce({B}.COMPFR_STN, 0) = 1002 ))) "},
    {12, 2020, 2021,
     " ({A}.funcao = '10' and (({A}.fonte_stn like '_.212%') or ({A}.fonte_stn like '_.213%') or "
     "({A}.fonte_stn like '_.214%') or      ({A}.fonte_stn like '_.215%') or ({A}.fonte_stn like "
     "'_.220%') or ({A}.fonte_stn like '_.230%') or      ({A}.fonte_stn like '_.240%') or ({A}.fonte_stn "
     "like '_.250%') or ({A}.fonte_stn like '_.290%') or      ({A}.fonte_stn like '_.001%' and "
     "coalesce({A}.tipo_msc, 'N') = 'N') or      ({A}.fonte_stn like '2.211%') or      ({A}.fonte_stn "
     "like '_.560%') or      ({A}.fonte_stn like '2.001%' and coalesce({A}.tipo_msc, 'N') = 'SD') )) ",
     " ({A}.BALCO LIKE '3211%' AND {B}.cfpro_ant like '10%' and (({B}.fonte_stn like '_.212%') or "
     "({B}.fonte_stn like '_.213%') or ({B}.fonte_stn like '_.214%') or      ({B}.fonte_stn like "
     "'_.215%') or ({B}.fonte_stn like '_.220%') or ({B}.fonte_stn like '_.230%') or      ({B}.fonte_stn "
     "like '_.240%') or ({B}.fonte_stn like '_.250%') or ({B}.fonte_stn like '_.290%') OR      "
     "({B}.fonte_stn like '_.001%' and coalesce({B}.tipo_msc, 'N') = 'N') or      ({B}.fonte_stn like "
     "'2.211%') or      ({B}.fonte_stn like '2.001%' and coalesce({B}.tipo_msc, 'N') = 'SD') )) "},
    {12, ANO_MIN, 2019,
     " ({A}.funcao = '10' and (({A}.fonte_stn like '_.212%') or ({A}.fonte_stn like '_.213%') or "
     "({A}.fonte_stn like '_.214%') or      ({A}.fonte_stn like '_.215%') or ({A}.fonte_stn like "
     "'_.220%') or ({A}.fonte_stn like '_.230%') or      ({A}.fonte_stn like '_.240%') or ({A}.fonte_stn "
     "like '_.250%') or ({A}.fonte_stn like '_.290%'))) ",
     " ({A}.BALCO LIKE '3211%' AND {B}.cfpro_ant like '10%' and (({B}.fonte_stn like '_.212%') or "
     "({B}.fonte_stn like '_.213%') or ({B}.fonte_stn like '_.214%') or      ({B}.fonte_stn like "
     "'_.215%') or ({B}.fonte_stn like '_.220%') or ({B}.fonte_stn like '_.230%') or      ({B}.fonte_stn "
     "like '_.240%') or ({B}.fonte_stn like '_.250%') or ({B}.fonte_stn like '_.290%') )) "},
    {13, 2022, ANO_MAX,
     " ({A}.FUNCAO IS NOT NULL and ({A}.fonte_stn like '_.50_%' OR {A}.fonte_stn like '_.880%') and "
     "coalesce({A}.compfr_stn, '0') =  '0') ",
     " ({A}.BALCO LIKE '3211%' and ({B}.fonte_stn like '_.50_%' OR {B}.fonte_stn like '_.880%') and "
     "coalesce({B}.compfr_stn, '0') = '0') "},
    {13, ANO_MIN, 2021,
     " ({A}.FUNCAO IS NOT NULL and ({A}.fonte_stn like '_.001%' OR {A}.fonte_stn like '_.090%' OR "
     "{A}.fonte_stn like '_.910%') and coalesce({A}.tipo_msc, 'N') = 'N') ",
     " ({A}.BALCO LIKE '3211%' and ({B}.fonte_stn like '_.001%' OR {B}.fonte_stn like '_.090%' OR "
     "{B}.fonte_stn like '_.910%') and coalesce({B}.tipo_msc, 'N') = 'N') "},
    {14, ANO_MIN, ANO_MAX,
     " ({A}.FUNCAO IS NOT NULL and {A}.compfr_stn = '3110') ",
     " ({A}.BALCO LIKE '3211%' and {B}.compfr_stn = '3110') "},
    {15, ANO_MIN, ANO_MAX,
     " ({A}.FUNCAO IS NOT NULL and {A}.compfr_stn = '3120') ",
     " ({A}.BALCO LIKE '3211%' and {B}.compfr_stn = '3120') "},
};

// Group 10 (COVID-19) by state; the empty state stands for every other one.
struct TTextoCovidEstado
{
    // Compared exactly with the state argument. The row with the empty Estado must stay last,
    // because GrupoFonte falls back to the final row of this table rather than searching for the
    // empty one.
    const char *Estado;
    // For MT and RS this text uses COALESCE over both aliases' FONRO columns, taking the {B} value
    // when it is not null. For SP, RN and the default row it is the same text as SoAnterior.
    const char *Ambos;          // both aliases given
    // Names {B} only. MT's FONRO tests here use {B}.FONRO directly instead of the COALESCE of
    // Ambos, and RS keeps only its FONRO list, without the evcodigo test of Ambos.
    const char *SoAnterior;     // only the second alias given
    // Names {A} only, so whatever aliasAnterior holds is ignored. For SP and RN this drops the
    // evcodigo test that the other two texts carry.
    const char *SoAtual;        // only the first alias given
};

// Read only when the group is 10, picked by state alone. No year band applies, so the same text
// holds in every exercise.
const TTextoCovidEstado textosCovidGrupoFonte[] = {
    {"MT",
     "((coalesce({B}.FONRO,{A}.FONRO) IN (72000,73000,74000,75000,76000)) or "
     "(coalesce({B}.FONRO,{A}.FONRO) IN (77000,80000) and exists(select first 1 xf.fonro from fonro xf "
     "where xf.fonro = coalesce({B}.FONRO,{A}.FONRO) and xf.filtropadrao = 'COVID19')))",
     "(({B}.FONRO IN (72000,73000,74000,75000,76000))  or ({B}.FONRO IN (77000,80000) and exists(select "
     "first 1 xf.fonro from fonro xf where xf.fonro = {B}.FONRO and xf.filtropadrao = 'COVID19')) OR "
     "(exists(select zX.evgrupo from evcodigo zX where zX.evgrupo = {B}.evgrupo and zX.evcodigo = "
     "{B}.evcodigo and upper(zX.filtropadrao) = 'COVID19'))) ",
     "(({A}.FONRO IN (72000,73000,74000,75000,76000)) OR ({A}.FONRO IN (77000,80000) and exists (select "
     "first 1 xf.fonro from fonro xf where xf.fonro = {A}.FONRO and xf.filtropadrao = 'COVID19')) )"},
    {"RS",
     "((coalesce({B}.FONRO,{A}.FONRO) IN (3140,3150,3160)) or (exists(select z.evgrupo from evcodigo z "
     "where z.evgrupo = {B}.evgrupo and z.evcodigo = {B}.evcodigo and upper(z.filtropadrao) = 'COVID19' "
     "and upper(z.filtropadrao) = 'COVID19')) )",
     "({B}.FONRO IN (3140,3150,3160) )",
     "({A}.FONRO IN (3140,3150,3160) )"},
    {"SP",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {B}.vingrupo and z.vincodigo = "
     "{B}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({B}.vingrupo = '312') OR (exists (select "
     "z.evgrupo from evcodigo z where z.evgrupo = {B}.evgrupo and z.evcodigo = {B}.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {B}.vingrupo and z.vincodigo = "
     "{B}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({B}.vingrupo = '312') OR (exists (select "
     "z.evgrupo from evcodigo z where z.evgrupo = {B}.evgrupo and z.evcodigo = {B}.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo and z.vincodigo = "
     "{A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({A}.vingrupo = '312')) "},
    {"RN",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {B}.vingrupo and z.vincodigo = "
     "{B}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({B}.foncodigo = '919') or (exists (select "
     "z.evgrupo from evcodigo z where z.evgrupo = {B}.evgrupo and z.evcodigo = {B}.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {B}.vingrupo and z.vincodigo = "
     "{B}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({B}.foncodigo = '919') or (exists (select "
     "z.evgrupo from evcodigo z where z.evgrupo = {B}.evgrupo and z.evcodigo = {B}.evcodigo and "
     "upper(z.filtropadrao) = 'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo and z.vincodigo = "
     "{A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({A}.FONCODIGO = '919')) "},
    {"",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {B}.vingrupo and z.vincodigo = "
     "{B}.vincodigo and upper(filtropadrao) = 'COVID19')) or (exists (select z.evgrupo from evcodigo z "
     "where z.evgrupo = {B}.evgrupo and z.evcodigo = {B}.evcodigo and upper(z.filtropadrao) = "
     "'COVID19'))) ",
     " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {B}.vingrupo and z.vincodigo = "
     "{B}.vincodigo and upper(filtropadrao) = 'COVID19')) or (exists (select z.evgrupo from evcodigo z "
     "where z.evgrupo = {B}.evgrupo and z.evcodigo = {B}.evcodigo and upper(z.filtropadrao) = "
     "'COVID19'))) ",
     " (exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo and z.vincodigo = "
     "{A}.vincodigo and upper(filtropadrao) = 'COVID19')) "},
};

// The education and health groups, by band; group 4 goes by state.
struct TTextoFaixaSimples
{
    // Group numbers that EducacaoSaude looks up through porFaixa: 0 to 3 and 5 to 7. Group 4 has
    // no rows here because EducacaoSaude answers it from textosCovidEducacaoSaude.
    int Grupo;
    int AnoInicial;
    int AnoFinal;
    // Holds {A} marks only, so EducacaoSaude fills it with its single alias.
    const char *Texto;
};

// Rows are listed oldest band first, unlike textosGrupoFonte. A group's bands still never overlap,
// so porFaixa's first match is the only one. Every listed group has a row open to ANO_MAX and one
// from ANO_MIN, so any year finds a text.
const TTextoFaixaSimples textosEducacaoSaude[] = {
    {0, ANO_MIN, 2021,
     " (({A}.FONTE_STN LIKE '_.111%') OR ({A}.FONTE_STN LIKE '_.001%' AND {A}.TIPO_MSC = 'ED'))"},
    {0, 2022, ANO_MAX,
     " ((({A}.FONTE_STN LIKE '_.500%') OR ({A}.FONTE_STN LIKE '_.502%') ) AND {A}.COMPFR_STN = '1001') "},
    {1, ANO_MIN, 2021,
     "({A}.FONTE_STN LIKE '_.120%' OR {A}.FONTE_STN LIKE '_.121%' OR {A}.FONTE_STN LIKE '_.122%' OR "
     "{A}.FONTE_STN LIKE '_.123%' OR {A}.FONTE_STN LIKE '_.124%' OR {A}.FONTE_STN LIKE '_.125%' OR "
     "{A}.FONTE_STN LIKE '_.130%' OR {A}.FONTE_STN LIKE '_.140%' OR {A}.FONTE_STN LIKE '_.150%' OR "
     "{A}.FONTE_STN LIKE '_.190%') "},
    {1, 2022, ANO_MAX,
     "({A}.FONTE_STN LIKE '_.550%' OR {A}.FONTE_STN LIKE '_.551%' OR {A}.FONTE_STN LIKE '_.552%' OR "
     "{A}.FONTE_STN LIKE '_.553%' OR {A}.FONTE_STN LIKE '_.569%' OR {A}.FONTE_STN LIKE '_.570%' OR "
     "{A}.FONTE_STN LIKE '_.571%' OR {A}.FONTE_STN LIKE '_.572%' OR {A}.FONTE_STN LIKE '_.574%' OR "
     "{A}.FONTE_STN LIKE '_.573%' OR {A}.FONTE_STN LIKE '_.599%') "},
    {2, ANO_MIN, 2020,
     "(({A}.FONTE_STN LIKE '_.112%') OR ({A}.FONTE_STN LIKE '_.114%') OR ({A}.FONTE_STN LIKE "
     "'_.116.0060%') OR ({A}.FONTE_STN LIKE '_.117.0060%')) "},
    {2, 2021, 2021,
     "(({A}.FONTE_STN LIKE '_.112%') OR ({A}.FONTE_STN LIKE '_.114%') OR ({A}.FONTE_STN LIKE "
     "'_.116.0060%') OR ({A}.FONTE_STN LIKE '_.117.0060%') OR ({A}.FONTE_STN LIKE '_.118%') OR "
     "({A}.FONTE_STN LIKE '_.129.0060%') ) "},
    {2, 2022, ANO_MAX,
     "({A}.FONTE_STN LIKE '_.54%' AND {A}.COMPFR_STN = '1070')  "},
    {3, ANO_MIN, 2020,
     " (({A}.FONTE_STN LIKE '_.113%') OR ({A}.FONTE_STN LIKE '_.115%') OR ({A}.FONTE_STN LIKE "
     "'_.116.0040%') OR ({A}.FONTE_STN LIKE '_.117.0040%')) "},
    {3, 2021, 2021,
     " (({A}.FONTE_STN LIKE '_.113%') OR ({A}.FONTE_STN LIKE '_.115%') OR ({A}.FONTE_STN LIKE "
     "'_.116.0040%') OR ({A}.FONTE_STN LIKE '_.117.0040%') OR ({A}.FONTE_STN LIKE '_.119%') OR "
     "({A}.FONTE_STN LIKE '_.129.0040%') ) "},
    {3, 2022, ANO_MAX,
     "({A}.FONTE_STN LIKE '_.54%' AND COALESCE({A}.COMPFR_STN,0) <> 1070) "},
    {5, ANO_MIN, 2019,
     " (({A}.fonte_stn like '_.211%') or ({A}.fonte_stn like '_.001%' and {A}.tipo_msc = 'SD')) "},
    {5, 2020, 2021,
     " (({A}.fonte_stn like '1.211%') or ({A}.fonte_stn like '1.001%' and {A}.tipo_msc = 'SD')) "},
    {5, 2022, ANO_MAX,
     "((({A}.FONTE_STN LIKE '1.500%') OR ({A}.FONTE_STN LIKE '1.502%')) AND COALESCE({A}.COMPFR_STN,0) = "
     "1002) "},
    {6, ANO_MIN, 2019,
     " (({A}.fonte_stn like '_.212%') or ({A}.fonte_stn like '_.213%') or ({A}.fonte_stn like '_.214%') "
     "or      ({A}.fonte_stn like '_.215%') or ({A}.fonte_stn like '_.220%') or ({A}.fonte_stn like "
     "'_.230%') or      ({A}.fonte_stn like '_.240%') or ({A}.fonte_stn like '_.250%') or ({A}.fonte_stn "
     "like '_.290%') ) "},
    {6, 2020, 2021,
     " (({A}.fonte_stn like '_.212%') or ({A}.fonte_stn like '_.213%') or ({A}.fonte_stn like '_.214%') "
     "or      ({A}.fonte_stn like '_.215%') or ({A}.fonte_stn like '_.220%') or ({A}.fonte_stn like "
     "'_.230%') or      ({A}.fonte_stn like '_.240%') or ({A}.fonte_stn like '_.250%') or ({A}.fonte_stn "
     "like '_.290%') OR      ({A}.fonte_stn like '2.211%') or      ({A}.fonte_stn like '_.560%') or      "
     "({A}.fonte_stn like '2.001%' and coalesce({A}.tipo_msc, 'N') = 'SD') ) "},
    {6, 2022, ANO_MAX,
     " (({A}.fonte_stn like '_.622%') or   ({A}.fonte_stn like '_.621%') or   ({A}.fonte_stn like "
     "'_.600%') or   ({A}.fonte_stn like '_.601%') or   ({A}.fonte_stn like '_.631%') or   ({A}.fonte_stn "
     "like '_.632%') or   ({A}.fonte_stn like '_.633%') or   ({A}.fonte_stn like '_.634%') or   "
     "({A}.fonte_stn like '_.635%') or   ({A}.fonte_stn like '_.659%') or   ({A}.fonte_stn like '_.707%') "
     "or   ((({A}.fonte_stn like '2.500%') OR ({A}.fonte_stn like '2.502%')) and coalesce({A}.COMPFR_STN, "
     "'0') = '1002') ) "},
    {7, ANO_MIN, 2021,
     " ({A}.CONTA IS NOT NULL and ({A}.fonte_stn like '_.001%' OR {A}.fonte_stn like '_.090%' OR "
     "{A}.fonte_stn like '_.910%') and coalesce({A}.tipo_msc, 'N') = 'N') "},
    {7, 2022, ANO_MAX,
     " ({A}.CONTA IS NOT NULL and ({A}.fonte_stn like '_.50_%' OR {A}.fonte_stn like '_.880%')  and "
     "coalesce({A}.compfr_stn, '0') = '0') "},
};

// Text picked by state alone, through porEstado for the two COVID-19 tables or the loop in
// RecursoLivre.
struct TTextoEstado
{
    const char *Estado;   // empty: every other state
    // Every text in the three tables of this type names {A} only, so the callers fill it with one
    // alias.
    const char *Texto;
};

// Used for EducacaoSaude group 4. The trailing empty-state row makes porEstado fall back to it for
// any unlisted state, an empty state included.
const TTextoEstado textosCovidEducacaoSaude[] = {
    {"MT", "({A}.FONRO in (72000,73000,74000,75000,76000,77000,80000))"},
    {"RS", "({A}.FONRO in (3140,3150,3160))"},
    {"SP", "((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo and z.vincodigo = "
     "{A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({A}.VINGRUPO = '312'))"},
    {"RN", "((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo and z.vincodigo = "
     "{A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({A}.FONCODIGO = '919'))"},
    {"", "(exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo and z.vincodigo = "
     "{A}.vincodigo and upper(filtropadrao) = 'COVID19'))"},
};

// Used by CovidEmenda group 0. Its rows state the same conditions as textosCovidEducacaoSaude,
// differing only in spacing and letter case, so a change to one usually concerns the other.
const TTextoEstado textosCovidEmenda[] = {
    {"MT", "({A}.FONRO IN (72000,73000,74000,75000,76000,77000,80000) )"},
    {"RS", "({A}.FONRO IN (3140,3150,3160) )"},
    {"SP", " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo and z.vincodigo = "
     "{A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({A}.vingrupo = '312')) "},
    {"RN", " ((exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo and z.vincodigo = "
     "{A}.vincodigo and upper(filtropadrao) = 'COVID19')) OR ({A}.FONCODIGO = '919')) "},
    {"", " (exists (select z.vingrupo from vincodigo z where z.vingrupo = {A}.vingrupo and z.vincodigo = "
     "{A}.vincodigo and upper(filtropadrao) = 'COVID19')) "},
};

// No entry: the empty text.
const TTextoEstado textosRecursoLivre[] = {
    {"BA", " ( CAST({A}.FONCODIGO AS INTEGER) IN (0,01) ) "},
    {"CE", " ( CAST({A}.FONCODIGO AS INTEGER) IN (1) ) "},
    {"GO", " ((CAST({A}.FONCODIGO AS INTEGER) IN (0,5,16,17,89)) OR  (CAST({A}.FONCODIGO AS INTEGER) IN (90,91,92,93) AND {A}.VINGRUPO IN ('024','028','032'))) "},
    {"MT", " ( CAST({A}.FONCODIGO AS INTEGER) IN (0,1) ) "},
    {"MS", " ( CAST({A}.FONCODIGO AS INTEGER) IN (0,1) ) "},
    {"PA", " ( CAST({A}.FONGRUPO AS INTEGER) IN (1,3) ) "},
    {"PI", " ( CAST({A}.FONGRUPO AS INTEGER) IN (1,901) ) "},
    {"RR", " ( CAST({A}.FONGRUPO AS INTEGER) IN (1,901) ) "},
    {"SP", " ( CAST({A}.FONGRUPO AS INTEGER) IN (1,4,91,94) ) "},
    {"RS", " ( CAST({A}.FONCODIGO AS INTEGER) IN (0001,0020) ) "},
    {"MG", " ( CAST({A}.VINGRUPO AS INTEGER) IN (000,001) ) "},
    {"AM", " ( CAST({A}.FONCODIGO AS INTEGER) IN (010) ) "},
    {"AP", " ( CAST({A}.FONCODIGO AS INTEGER) IN (00,01) ) "},
    {"MA", " ( CAST({A}.FONCODIGO AS INTEGER) IN (00,01) ) "},
    {"RO", " ( CAST({A}.FONCODIGO AS INTEGER) IN (00,01) ) "},
    {"RN", " ( CAST({A}.FONCODIGO AS INTEGER) IN (00,000) ) "},
    {"PB", " ( CAST({A}.FONCODIGO AS INTEGER) IN (00,001,111) ) "},
    {"RJ", " ( CAST({A}.FONCODIGO AS INTEGER) IN (0,00,11) ) "},
    {"TO", " ( CAST({A}.FONCODIGO AS INTEGER) IN (00) ) "},
};

// From 2022 the COVID-19 sources of the new code list widen the condition.
const char *const COVID_DESDE_2022_INICIO = "((";
// Paired with COVID_DESDE_2022_INICIO by covidDesde2022. The prefix opens two parentheses before
// the state text. This suffix closes the inner one, ORs in two further FONTE_STN patterns on the
// same alias, then closes the outer one.
const char *const COVID_DESDE_2022_FIM = ") OR {A}.FONTE_STN LIKE '_.602%' OR {A}.FONTE_STN LIKE '_.603%' )";

// {A} and {B} replaced in one pass, so that an alias holding either mark
// stays as it is.
QString comAliases(const char *modelo, const QString &aliasAtual, const QString &aliasAnterior = QString())
{
    // Scans the template once, copying every character except the three-character marks {A} and
    // {B}, which become aliasAtual and aliasAnterior. Replaced text is never rescanned.
    const QString texto = QString::fromLatin1(modelo);
    QString resultado;
    // Capacity guess only, with room for eight copies of each alias. A template with more marks
    // still works; the string just grows.
    resultado.reserve(texto.size() + 8 * (aliasAtual.size() + aliasAnterior.size()));
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // The bound check keeps at(i + 2) inside the text, so a brace in the last two positions is
        // copied as it stands. Example: for "{A}.FONRO" with alias "e", position 0 matches and the
        // result is "e.FONRO".
        if (texto.at(i) == u'{' && i + 2 < texto.size() && texto.at(i + 2) == u'}') {
            // An uppercase A only. "{a}" or "{C}" fails both tests and is copied character by
            // character.
            if (texto.at(i + 1) == u'A') {
                resultado += aliasAtual;
                // Skips the letter and the closing brace; the loop's ++i then moves past the mark.
                i += 2;
                continue;
            }
            if (texto.at(i + 1) == u'B') {
                // When aliasAnterior is empty, its default, the mark is replaced by nothing and
                // the column name that follows stays in place.
                resultado += aliasAnterior;
                i += 2;
                continue;
            }
        }
        // Plain characters and braces that do not form a mark are copied unchanged.
        resultado += texto.at(i);
    }
    return resultado;
}

// Returns the text of the row whose non-empty Estado equals the state exactly. Failing that, it
// returns the first row with an empty Estado, and nullptr only for a table with neither. Works for
// any table whose rows have Estado and Texto.
template <typename T, std::size_t N>
const char *porEstado(const T (&tabela)[N], const QString &estado)
{
    // First pass over listed states only. The comparison is case-sensitive, so "sp" does not match
    // "SP", and an empty state never matches here.
    for (const T &linha : tabela)
        if (*linha.Estado && estado == QLatin1String(linha.Estado))
            return linha.Texto;
    // Second pass finds the fallback row wherever it sits in the table, unlike GrupoFonte's
    // group-10 lookup, which relies on the last row.
    for (const T &linha : tabela)
        if (!*linha.Estado)
            return linha.Texto;
    // Both tables passed in by EducacaoSaude and CovidEmenda end with an empty-state row, so
    // neither call reaches this.
    return nullptr;
}

// Searches textosEducacaoSaude in order for the row of that group whose inclusive band holds the
// year. Example: group 2 in 2021 skips the ANO_MIN..2020 row and returns the 2021..2021 one. A
// group with no rows, such as 4 or 8, gives nullptr.
const TTextoFaixaSimples *porFaixa(int grupo, int ano)
{
    for (const TTextoFaixaSimples &linha : textosEducacaoSaude)
        if (linha.Grupo == grupo && ano >= linha.AnoInicial && ano <= linha.AnoFinal)
            return &linha;
    return nullptr;
}

// Before 2022 the text comes back unchanged. From 2022 it is wrapped: with alias e the result is
// "((" + texto + ") OR e.FONTE_STN LIKE '_.602%' OR e.FONTE_STN LIKE '_.603%' )".
QString covidDesde2022(const QString &texto, int ano, const QString &alias)
{
    if (ano < 2022)
        return texto;
    // texto arrives already filled by the caller, so only the prefix and suffix are filled here,
    // each with the same alias.
    return comAliases(COVID_DESDE_2022_INICIO, alias) + texto + comAliases(COVID_DESDE_2022_FIM, alias);
}

}  // namespace

namespace TextosFonte {

// Returns one group's filter for one exercise year and state. The state matters only for group 10
// and the year only for every other group. Which aliases are given decides which parts appear. An
// unlisted group, or no alias at all, gives an empty string.
QString GrupoFonte(int grupo, int ano, const QString &estado, const QString &aliasAtual, const QString &aliasAnterior)
{
    // An alias counts as given only if it holds non-blank text, so a whitespace-only alias counts
    // as absent. A given alias is still substituted untrimmed.
    const bool atual = !aliasAtual.trimmed().isEmpty();
    const bool anterior = !aliasAnterior.trimmed().isEmpty();

    // Group 10 ignores the year and textosGrupoFonte entirely; the state and the given aliases
    // decide the text.
    if (grupo == 10) {
        const TTextoCovidEstado *linha = nullptr;
        // Takes the first row whose non-empty Estado equals the state; the !linha test stops later
        // rows from replacing it. With no match, the last row serves as the default, so the
        // empty-state row has to remain last.
        for (const TTextoCovidEstado &l : textosCovidGrupoFonte)
            if (!linha && *l.Estado && estado == QLatin1String(l.Estado))
                linha = &l;
        if (!linha)
            linha = &textosCovidGrupoFonte[std::size(textosCovidGrupoFonte) - 1];
        // Both aliases given gives Ambos, only aliasAnterior gives SoAnterior, and only aliasAtual
        // gives SoAtual. Example: state SP with a blank aliasAtual and aliasAnterior "r" yields
        // SP's SoAnterior with each {B} replaced by r.
        if (atual && anterior)
            return comAliases(linha->Ambos, aliasAtual, aliasAnterior);
        if (anterior)
            return comAliases(linha->SoAnterior, aliasAtual, aliasAnterior);
        if (atual)
            return comAliases(linha->SoAtual, aliasAtual, aliasAnterior);
        // Neither alias given: an empty string, whatever the state.
        return QString();
    }

    // The first row of the group whose inclusive band holds the year is the only one, since a
    // group's bands never overlap. Group 0 in 2021 falls in the 2020..2021 row, and in 2022 in the
    // 2022..ANO_MAX row.
    for (const TTextoFaixa &linha : textosGrupoFonte) {
        if (linha.Grupo != grupo || ano < linha.AnoInicial || ano > linha.AnoFinal)
            continue;
        // A part is built only for a given alias; the other stays an empty QString.
        const QString primeira = atual ? comAliases(linha.PrimeiraParte, aliasAtual, aliasAnterior) : QString();
        // SegundaParte gets both aliases because most of its texts also test {A}.BALCO. When
        // aliasAtual is blank, each {A} is replaced by that blank text.
        const QString segunda = anterior ? comAliases(linha.SegundaParte, aliasAtual, aliasAnterior) : QString();
        // Both parts are joined by a bare OR, and the result carries no outer parentheses of its
        // own. With one alias only that part is returned. With neither, segunda is returned, which
        // is empty.
        if (atual && anterior)
            return primeira + QStringLiteral(" OR ") + segunda;
        return atual ? primeira : segunda;
    }
    // Reached only for a group number outside 0 to 9 and 11 to 15. Every listed group's bands
    // together cover all int years, and group 10 returns earlier.
    return QString();
}

// Group 4 is picked by state and widened from 2022. Any other group is picked by year band from
// textosEducacaoSaude. A group with no row, such as 8 or a negative number, gives an empty string.
// Only {A} is filled.
QString EducacaoSaude(int grupo, int ano, const QString &estado, const QString &alias)
{
    if (grupo == 4)
        return covidDesde2022(comAliases(porEstado(textosCovidEducacaoSaude, estado), alias), ano, alias);
    const TTextoFaixaSimples *linha = porFaixa(grupo, ano);
    // Example: group 5 in 2020 hits the 2020..2021 row and returns its fonte_stn tests on the
    // alias. A missing row gives an empty QString rather than a null template.
    return linha ? comAliases(linha->Texto, alias) : QString();
}

// Group 0 is picked by state and widened from 2022. Groups 1 and 2 are fixed compfr_stn tests that
// ignore year and state. Any other group gives an empty string.
QString CovidEmenda(int grupo, int ano, const QString &estado, const QString &alias)
{
    switch (grupo) {
    case 0: {
        // The MT and RS texts name the alias's own source column; without
        // an alias the common text applies.
        QString uf = estado;
        // Example: MT with the alias "  " counts as having no alias and gets the default vincodigo
        // text. MT with the alias "e" gets its FONRO list on e. Other states keep their own row
        // either way.
        if ((uf == QLatin1String("MT") || uf == QLatin1String("RS")) && alias.trimmed().isEmpty())
            uf.clear();
        // Clearing uf makes porEstado skip its first pass and return the empty-state row of
        // textosCovidEmenda.
        return covidDesde2022(comAliases(porEstado(textosCovidEmenda, uf), alias), ano, alias);
    }
    // Fixed texts: the year, the state and any band play no part, and only the alias is filled.
    case 1:
        return comAliases(" ({A}.compfr_stn = '3110') ", alias);
    case 2:
        return comAliases(" ({A}.compfr_stn = '3120') ", alias);
    // Any group other than 0, 1 and 2, negative numbers included, gives an empty string.
    default:
        return QString();
    }
}

// Compares the state exactly with each row and the first hit wins. The table has no empty-state
// row, so an unlisted or empty state gives an empty string. The year plays no part.
QString RecursoLivre(const QString &estado, const QString &alias)
{
    // An empty state is compared against each non-empty Estado and matches none, so it falls
    // through to the empty result.
    for (const TTextoEstado &linha : textosRecursoLivre)
        if (estado == QLatin1String(linha.Estado))
            return comAliases(linha.Texto, alias);
    return QString();
}

}  // namespace TextosFonte
