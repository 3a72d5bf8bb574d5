// SAGRES (the PI audit court's system) combination tables: which source
// groups go with a funding-source complement, and which application groups
// go with a source group, by exercise year.

#include "fontes/VerificacoesCadastro.h"

#include "platform/os/SysUtils.h"

#include <QRegularExpression>
#include <vector>

namespace {

// How a rule tests the second code once the first code has picked the rule.
enum class Modo {
    Lista,      // the numbers of the list (or of `aceitos` when given)
    Qualquer,   // any code, no list
    Exceto,     // every code except the numbers of the list
};

// One row of a combination table. regraDe takes the first rule whose chaves contain the first
// code, so the order of the rows matters.
struct Regra
{
    const char *chaves;            // "115-119,130": the codes the rule is for
    Modo modo;
    // Besides naming the codes in the message, this text supplies the numbers tested for Exceto,
    // and for Lista when aceitos is null.
    const char *lista = "";        // as the message names it
    // A range text read by contem; when present it decides instead of lista. For example, the 2022
    // rule for 3111 accepts 604 although its message does not name it.
    const char *aceitos = nullptr; // accepted codes where they differ from the list
};

using Tabela = std::vector<Regra>;

// Each comma-separated piece is split on '-'. A piece without a hyphen gives the same first and
// last value, so it matches one code. For example, "115-119,130" contains 117 and 130 but not 120.
bool contem(const char *faixas, int codigo)
{
    for (const QString &faixa : QString::fromLatin1(faixas).split(QLatin1Char(','))) {
        const QStringList limites = faixa.split(QLatin1Char('-'));
        const int de = limites.first().toInt();
        const int ate = limites.last().toInt();
        if (codigo >= de && codigo <= ate)
            return true;
    }
    return false;
}

// The numbers written in a list text such as "215, 220 ou 999".
bool listado(const char *lista, int codigo)
{
    // Built once and matched globally, so only digit runs count and words such as "ou" and "e" are
    // skipped. "000" reads as 0.
    static const QRegularExpression numero(QStringLiteral("\\d+"));
    auto it = numero.globalMatch(QString::fromUtf8(lista));
    while (it.hasNext())
        if (it.next().captured().toInt() == codigo)
            return true;
    return false;
}

// Returns nullptr when no rule names the code; callers treat that as an invalid combination.
const Regra *regraDe(const Tabela &tabela, int codigo)
{
    for (const Regra &r : tabela)
        if (contem(r.chaves, codigo))
            return &r;
    return nullptr;
}

// Exceto rejects only the numbers in lista, so "800 e 801" rejects 800 and 801 and accepts
// everything else.
bool aceita(const Regra &r, int codigo)
{
    switch (r.modo) {
    case Modo::Qualquer:
        return true;
    case Modo::Exceto:
        return !listado(r.lista, codigo);
    case Modo::Lista:
        return r.aceitos ? contem(r.aceitos, codigo) : listado(r.lista, codigo);
    }
    return false;
}

// ---- Complements (FONRO) and their source groups

Tabela complementos2020()
{
    // The key "0" is the one a blank complement reaches, because it is read as "0000". Every
    // complement table accepts it with Qualquer.
    return {
        {"0", Modo::Qualquer},
        {"1111,1121", Modo::Lista, "001, 090, 410, 930, 940, 990"},
        {"2111,2121", Modo::Lista, "001, 090, 420, 930, 940, 990"},
        {"3111", Modo::Lista, "214, 215, 220, 221, 290"},
        {"3112", Modo::Lista, "124, 125, 190, 311, 312, 390, 510, 550, 940, 990"},
        {"3120", Modo::Lista, "124, 125, 190, 214, 215, 220, 221, 290, 311, 312, 390, 510, 940, 990"},
        {"9110", Modo::Lista, "190"},
        {"9120", Modo::Lista, "990"},
        {"9130", Modo::Lista, "940"},
        {"9999", Modo::Exceto, "410,420"},
    };
}

// The 2021 table is the 2020 table with a 2100 row appended. No earlier row names 2100, so the
// append position does not change any lookup.
Tabela complementos2021()
{
    Tabela t = complementos2020();
    t.push_back({"2100", Modo::Lista, "214, 215"});
    return t;
}

// From 2022 the groups are three-digit codes in the 500s and up. 9110 and 9130 have no row here,
// so those complements find no rule and fail.
Tabela complementos2022()
{
    return {
        {"0", Modo::Qualquer},
        {"1111,1121", Modo::Lista, "500, 501, 749, 755, 756, 799, 800, 899"},
        {"2111,2121", Modo::Lista, "500, 501, 749, 755, 756, 799, 801, 899"},
        {"3111", Modo::Lista, "600, 601, 602, 603, 631 ou 659", "600-604,631,659"},
        {"3112", Modo::Lista, "569, 570, 599, 660, 665, 669, 700, 706, 749, 799 ou 899"},
        {"3120", Modo::Lista, "569, 570, 599, 600, 601, 602, 603, 631, 659,660, 665, 669, 700, 749, 799, 899",
         "569-570,599-604,631,659-660,665,669,700,749,799,899"},
        {"9120", Modo::Lista, "704, 899"},
        {"9999", Modo::Exceto, "800 e 801"},
    };
}

// Used for 2023 and every later year. 9999 accepts any group here, while 2022 excluded 800 and
// 801.
Tabela complementos2023()
{
    return {
        {"0", Modo::Qualquer},
        {"1111,1121", Modo::Lista, "500, 501, 749, 755, 756, 799, 800, 899"},
        {"2111,2121", Modo::Lista, "500, 501, 749, 755, 756, 799, 801, 899"},
        {"3120", Modo::Lista, "569, 570, 599, 600, 601, 602, 603, 604, 631, 659,660, 665, 669, 700, 749, 799, 899"},
        {"3220", Modo::Lista, "571, 576, 599, 621, 632, 659, 661, 665, 669, 701, 749, 799, 899"},
        {"7000", Modo::Lista, "600, 601, 602, 603, 604, 631, 659"},
        {"7001", Modo::Lista, "569, 570, 599, 660, 665, 669, 700, 706, 749, 799, 899"},
        {"7002", Modo::Lista, "571, 576, 599, 621, 632, 659, 701, 710, 749, 799, 899"},
        {"7003", Modo::Lista, "661, 665, 669, 701, 710, 749, 799, 899"},
        {"7004", Modo::Lista, "753"},
        {"9120", Modo::Lista, "704"},
        {"9999", Modo::Qualquer},
    };
}

// ---- Source groups (FONGRUPO) and their application groups

Tabela grupos2017()
{
    // Keys are source groups and lists are application groups. The 900-range rows repeat the
    // low-range ones, except that 908 allows fewer groups than 8.
    return {
        {"1", Modo::Lista, "100,120,130,131,200,300,340,400,500"},
        {"2,5", Modo::Lista, "110"},
        {"3", Modo::Lista, "110,400,410"},
        {"4,6", Modo::Lista, "100"},
        {"7", Modo::Lista, "100,200,300"},
        {"8", Modo::Lista, "200,210,220,230,240"},
        {"9", Modo::Lista, "230,240,250,260,270,280"},
        {"10", Modo::Lista, "300,310,320,330,340"},
        {"11", Modo::Lista, "500,510,520,530"},
        {"901", Modo::Lista, "100,120,130,131,200,300,340,400,500"},
        {"902,905", Modo::Lista, "110"},
        {"903", Modo::Lista, "110,400,410"},
        {"904,906", Modo::Lista, "100"},
        {"907", Modo::Lista, "100,200,300"},
        {"908", Modo::Lista, "200,210,220"},
        {"909", Modo::Lista, "230,240,250,260,270,280"},
        {"910", Modo::Lista, "300,310,320,330,340"},
        {"911", Modo::Lista, "500,510,520,530"},
    };
}

// In 2018 the source groups become three-digit codes, and several ranges share one application
// group, such as 200 for 115-119, 130 and 140.
Tabela grupos2018()
{
    return {
        {"1", Modo::Lista, "100, 120, 135, 140, 150, 160, 170, 200, 215, 220, 300, 315, 340, 345, 400"},
        {"110,114", Modo::Lista, "230, 240, 270 , 280"},
        {"112", Modo::Lista, "230, 270"},
        {"113", Modo::Lista, "240,280"},
        {"115-119,130,140", Modo::Lista, "200"},
        {"120", Modo::Lista, "210"},
        {"190", Modo::Lista, "200, 230, 240"},
        {"210,221,230,240,290", Modo::Lista, "300"},
        {"220", Modo::Lista, "310"},
        {"311,390", Modo::Lista, "400"},
        {"312", Modo::Lista, "410"},
        {"410", Modo::Lista, "135,150,540,550"},
        {"420", Modo::Lista, "540,560"},
        {"910", Modo::Lista, "100, 200, 300, 340, 400"},
        {"920", Modo::Lista, "100,115,400"},
        {"930", Modo::Lista, "130, 135, 150, 160, 170, 550, 560"},
        {"940", Modo::Lista, "110,115"},
        {"950,960", Modo::Lista, "115,120"},
        {"970,980", Modo::Lista, "000"},
        {"990", Modo::Lista, "115,120"},
    };
}

// Group 1 and group 90 have separate lists from 2019; 90 allows neither 200 nor 300.
Tabela grupos2019()
{
    return {
        {"1", Modo::Lista, "100, 110, 115, 120, 135, 140, 150, 160, 170, 200, 210, 215, 220, 300, 310, 315, 340, 345, 400"},
        {"90", Modo::Lista, "100, 110, 115, 120, 135, 140, 150, 160, 170, 210,  310, 400"},
        {"110", Modo::Lista, "215, 220, 230, 240, 270, 280"},
        {"112", Modo::Lista, "230, 270"},
        {"113", Modo::Lista, "215,220,240,280"},
        {"114", Modo::Lista, "215, 220, 230, 240, 270, 280"},
        {"120-124,130,140,212-213,221,230,240,610,920", Modo::Lista, "115"},
        {"125,220,312,510,520", Modo::Lista, "110"},
        {"190,214-215,290,940", Modo::Lista, "115,116"},
        {"311,390", Modo::Lista, "116,400"},
        {"410", Modo::Lista, "135,150,550"},
        {"420", Modo::Lista, "560"},
        {"430", Modo::Lista, "540"},
        {"530", Modo::Lista, "100,115,120"},
        {"620,630,950", Modo::Lista, "115,120"},
        {"910", Modo::Lista, "100, 200, 215, 220, 300, 315, 340, 345, 400"},
        {"930", Modo::Lista, "130, 135, 150, 160, 170, 540, 550, 560"},
        {"970,980", Modo::Lista, "000"},
        {"990", Modo::Lista, "115,116,120"},
    };
}

// 2020 and 2021 differ only in the groups 118, 119 and 129 that 2021 adds.
Tabela grupos2020e2021(bool de2021)
{
    // de2021 changes only the keys of three rows. The lists are the same in both years.
    return {
        {"1", Modo::Lista, "100, 110, 115, 120, 135, 140, 150, 160, 170, 200, 210, 215, 220, 300, 310, 315, 340, 345, 400"},
        {"90", Modo::Lista, "100, 110, 115, 120, 135, 140, 150, 160, 170, 210, 310, 400"},
        {"112", Modo::Lista, "230, 270"},
        {de2021 ? "113,115,119" : "113,115", Modo::Lista, "215,220,240,280"},
        {de2021 ? "114,118" : "114", Modo::Lista, "230, 270"},
        {de2021 ? "116-117,129" : "116-117", Modo::Lista, "215, 220, 230, 240, 270, 280"},
        {"120-124,130,140,190,212-215,221,230,240,290,610,920,940,961-962", Modo::Lista, "115"},
        {"125,220,312,510,520", Modo::Lista, "110"},
        {"311,390", Modo::Lista, "400"},
        {"410", Modo::Lista, "135,150,550"},
        {"420", Modo::Lista, "560"},
        {"430", Modo::Lista, "540"},
        {"530", Modo::Lista, "100,115,120"},
        {"550", Modo::Lista, "100"},
        {"620,630,950,990", Modo::Lista, "115,120"},
        {"910", Modo::Lista, "100, 200, 215, 220, 300, 315, 340, 345, 400"},
        {"930", Modo::Lista, "130, 135, 150, 160, 170, 540, 550, 560"},
        {"971-972,979-980", Modo::Lista, "000"},
    };
}

// The 2022 table uses the new numbering. Most groups accept only 999, and the Qualquer rows accept
// any application group.
Tabela grupos2022()
{
    return {
        {"500", Modo::Lista, "120, 150, 200, 215, 220, 300, 315, 999"},
        {"501", Modo::Lista, "120, 150, 999"},
        {"540", Modo::Lista, "215, 220, 230, 999"},
        {"541", Modo::Lista, "215, 220, 230, 999"},
        {"542", Modo::Lista, "215, 220, 230 ou 999"},
        {"543", Modo::Lista, "215, 220 ou 999"},
        {"544", Modo::Lista, "999"},
        {"550-553,569-576,599", Modo::Lista, "999"},
        {"600-604,621-622,631-636,659-661,665,669", Modo::Lista, "999"},
        {"700-711,715-717,749", Modo::Lista, "999"},
        {"718", Modo::Lista, "200, 215, 220, 999"},
        {"750-753", Modo::Lista, "120,999"},
        {"754", Modo::Lista, "999"},
        {"755-756", Modo::Lista, "150,999"},
        {"757-758", Modo::Lista, "999"},
        {"759,761,799", Modo::Lista, "120,999"},
        {"800", Modo::Lista, "150,999"},
        {"801-802", Modo::Lista, "999"},
        {"860-862,869", Modo::Qualquer},
        {"880", Modo::Lista, "200, 215, 220, 300, 315 ou 999"},
        {"898", Modo::Qualquer},
        {"899", Modo::Lista, "120,999"},
    };
}

// Used for 2023 and every later year. It merges several 2022 rows and adds 502, 605, 662, 719 and
// 803-804.
Tabela grupos2023()
{
    return {
        {"500,502", Modo::Lista, "120, 150, 200, 215, 220, 300, 315, 999"},
        {"501", Modo::Lista, "120, 150, 999"},
        {"540-542", Modo::Lista, "215, 220, 230, 999"},
        {"543", Modo::Lista, "215, 220, 999"},
        {"544,550-553,569-576,599", Modo::Lista, "999"},
        {"600-605,621-622,631-636,659-662,665,669", Modo::Lista, "999"},
        {"700-717", Modo::Lista, "999"},
        {"718", Modo::Lista, "200, 215, 220, 999"},
        {"719,749", Modo::Lista, "999"},
        {"750-753", Modo::Lista, "120, 999"},
        {"754", Modo::Lista, "999"},
        {"755-756", Modo::Lista, "150, 999"},
        {"757-758", Modo::Lista, "999"},
        {"759-761,799", Modo::Lista, "120, 999"},
        {"800", Modo::Lista, "150, 999"},
        {"801-804", Modo::Lista, "999"},
        {"860-862,869,898", Modo::Qualquer},
        {"880", Modo::Lista, "200, 215, 220, 300, 315, 999"},
        {"899", Modo::Lista, "120, 999"},
    };
}

// The double quote that wraps codes and lists in the messages.
const QString aspas = QStringLiteral("\"");

}  // namespace

bool TVerificacoesCadastro::VALIDA_COMPL_FONTE_SAGRES_PI(const QString &FONGRUPO, const QString &FONRO, QString &MSG)
{
    // Cleared first, so MSG is empty whenever the call returns true.
    MSG.clear();
    const int ano = Ano();
    // The court publishes complements from 2020 on; before that there is
    // nothing to combine, and later years keep the latest table.
    if (ano < 2020)
        return true;
    // 2023 and every later year use the 2023 table.
    const Tabela tabela = ano == 2020 ? complementos2020()
        : ano == 2021               ? complementos2021()
        : ano == 2022               ? complementos2022()
                                    : complementos2023();

    // A blank FONRO is replaced by "0000". It parses to 0 and hits the "0" rule, which accepts any
    // group in every table, so a blank complement is valid.
    const QString complemento = FONRO.trimmed().isEmpty() ? QStringLiteral("0000") : FONRO;
    const Regra *regra = regraDe(tabela, StrToInt(complemento.trimmed()));
    bool valido = false;
    QString lista;
    if (regra) {
        // Qualquer is tested before aceita, so a Qualquer rule accepts any FONGRUPO.
        valido = regra->modo == Modo::Qualquer || aceita(*regra, StrToInt(FONGRUPO.trimmed()));
        if (!valido)
            lista = QString::fromUtf8(regra->lista);
    }
    // When no rule names the complement, lista stays empty and the message ends after "as Fontes
    // ". For example, complement 9110 in 2022 gives such a message.
    if (!valido)
        MSG = QStringLiteral("Conforme tabela auxiliar do SAGRES as possíveis combinações corretas para o complemento "
                             "de fonte ")
            + aspas + complemento + aspas + QStringLiteral(" seriam apenas as Fontes ")
            + (lista.isEmpty() ? QString() : aspas + lista + aspas);
    return valido;
}

bool TVerificacoesCadastro::VALIDA_VINGRUPO_SAGRES_PI(const QString &FONGRUPO, const QString &VINGRUPO, QString &MSG)
{
    MSG.clear();
    // A blank application group fails before any table is read, and the message names only the
    // source group.
    if (VINGRUPO.trimmed().isEmpty()) {
        MSG = QStringLiteral("Fonte de recurso ") + aspas + FONGRUPO + aspas + QStringLiteral(" inválido para o SAGRES!");
        return false;
    }
    const int ano = Ano();
    // Years up to 2017 use the 2017 table; 2023 and every later year use the 2023 table.
    const Tabela tabela = ano <= 2017 ? grupos2017()
        : ano == 2018               ? grupos2018()
        : ano == 2019               ? grupos2019()
        : ano == 2020               ? grupos2020e2021(false)
        : ano == 2021               ? grupos2020e2021(true)
        : ano == 2022               ? grupos2022()
                                    : grupos2023();

    // For example, in 2018 FONGRUPO "117" falls into the range "115-119" of the rule
    // "115-119,130,140". With VINGRUPO "200", listado finds 200 in the list text and the pair is
    // valid.
    const Regra *regra = regraDe(tabela, StrToInt(FONGRUPO.trimmed()));
    const int grupoAplicacao = StrToInt(VINGRUPO.trimmed());
    // A source group with no rule is invalid with any application group.
    const bool valido = regra && aceita(*regra, grupoAplicacao);
    if (!valido) {
        // With no rule the message ends after "código de aplicação " and lists nothing.
        const QString lista = regra ? QString::fromUtf8(regra->lista) : QString();
        MSG = QStringLiteral("Conforme tabela auxiliar do SAGRES as possíveis combinações corretas para a Fonte ") + aspas
            + FONGRUPO + aspas + QStringLiteral(" seriam apenas os grupos de código de aplicação ")
            + (lista.isEmpty() ? QString() : aspas + lista + aspas);
    }
    return valido;
}
