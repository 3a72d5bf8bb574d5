/*
 * Builds fixed sets of valid code tails for each exercise year from 2019 on, and uses them to
 * validate federal funding-source codes and to list them in dotted form. The year rule splits a
 * code number into a leading digit (the quotient by a power of ten) and a tail (the remainder).
 * The code is valid when the leader is in the year's leader list and the tail is in the year's
 * tail set. Small helpers expand inclusive ranges into those sets. regraDoAno chooses the set, the
 * leaders and the divisor: years before 2019 are unrestricted, and 2024 onward use the 2024 set.
 * numeroDoCodigo turns typed text into the number the validators take, and complement codes are
 * checked against separate cumulative sets.
 */
#include "fontes/CodigosFonteSTN.h"

#include "base/funcoes_texto.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <set>
#include <vector>

namespace CodigosFonteSTN {

namespace {

// Up to 2021 a code is d.sss.dddd: its tail is source * 10000 + detail.
// From 2022 it is d.sss: its tail is the source.
struct Faixa
{
    // Inclusive lower bound; a range whose de is greater than its ate adds nothing.
    int de;
    // Inclusive upper bound, so {111, 115} covers five sources.
    int ate;
};

using Caudas = std::set<int>;

// Inserts v * multiplicador + detalhe for every v of every range, and the set drops duplicates.
// Example: {150, 152} with multiplicador 10000 adds 1500000, 1510000 and 1520000. With the
// defaults each value goes in unchanged, which is how the three-digit tails from 2022 are built.
void adiciona(Caudas &caudas, std::initializer_list<Faixa> faixas, int multiplicador = 1, int detalhe = 0)
{
    for (const Faixa &f : faixas)
        for (int v = f.de; v <= f.ate; ++v)
            caudas.insert(v * multiplicador + detalhe);
}

// Sources that exist with detail 0000 only.
void fontesSemDetalhe(Caudas &caudas, std::initializer_list<Faixa> fontes)
{
    // A detail of 0000 makes the tail the source times 10000 alone, so source 90 gives 900000.
    adiciona(caudas, fontes, 10000, 0);
}

// Source 116 with details {0,0},{40,40},{60,60} gives 1160000, 1160040 and 1160060. Source 214
// with detail 2100 gives 2142100.
void fonteComDetalhes(Caudas &caudas, int fonte, std::initializer_list<Faixa> detalhes)
{
    for (const Faixa &d : detalhes)
        for (int v = d.de; v <= d.ate; ++v)
            caudas.insert(fonte * 10000 + v);
}

// Sources 410 and 420 appear here only with their listed details, not in the detail-free list as
// they do in 2020 and 2021.
Caudas caudas2019()
{
    Caudas c;
    fontesSemDetalhe(c, {{1, 1}, {90, 90}, {111, 115}, {120, 125}, {130, 130}, {140, 140}, {150, 152},
                         {190, 190}, {211, 215}, {220, 220}, {230, 230}, {240, 240}, {250, 250},
                         {290, 290}, {311, 312}, {390, 390}, {430, 430}, {450, 450}, {510, 510},
                         {520, 520}, {530, 530}, {540, 540}, {610, 610}, {620, 620}, {630, 630},
                         {910, 910}, {920, 920}, {930, 930}, {940, 940}, {950, 950}, {971, 972},
                         {979, 980}, {990, 990}});
    for (int fonte : {116, 117})
        fonteComDetalhes(c, fonte, {{0, 0}, {40, 40}, {60, 60}});
    fonteComDetalhes(c, 410, {{0, 0}, {111, 111}, {121, 121}, {131, 131}, {211, 215}, {221, 222},
                              {231, 232}, {390, 390}, {511, 511}, {611, 611}, {621, 621}});
    fonteComDetalhes(c, 420, {{0, 0}, {111, 111}, {121, 121}, {131, 131}, {211, 215}, {221, 221},
                              {223, 223}, {231, 232}, {390, 391}, {511, 511}, {611, 611}, {621, 621}});
    return c;
}

Caudas caudas2020()
{
    Caudas c;
    fontesSemDetalhe(c, {{1, 1}, {90, 90}, {111, 115}, {120, 125}, {130, 130}, {140, 140}, {150, 152},
                         {190, 190}, {211, 213}, {220, 220}, {230, 230}, {240, 240}, {250, 250},
                         {290, 290}, {311, 312}, {390, 390}, {410, 410}, {420, 420}, {430, 430},
                         {450, 450}, {510, 510}, {520, 520}, {530, 530}, {540, 540}, {550, 550},
                         {560, 560}, {610, 610}, {620, 620}, {630, 630}, {910, 910}, {920, 920},
                         {930, 930}, {940, 940}, {950, 950}, {961, 962}, {971, 972}, {979, 980},
                         {990, 990}});
    for (int fonte : {116, 117})
        fonteComDetalhes(c, fonte, {{0, 0}, {40, 40}, {60, 60}});
    for (int fonte : {214, 215})
        fonteComDetalhes(c, fonte, {{0, 0}, {2100, 2100}});
    return c;
}

Caudas caudas2021()
{
    Caudas c;
    fontesSemDetalhe(c, {{1, 1}, {90, 90}, {111, 115}, {118, 125}, {130, 130}, {140, 140}, {150, 152},
                         {190, 190}, {211, 213}, {220, 220}, {230, 230}, {240, 240}, {250, 250},
                         {290, 290}, {311, 312}, {390, 390}, {410, 410}, {420, 420}, {430, 430},
                         {450, 450}, {460, 460}, {510, 510}, {520, 520}, {530, 530}, {540, 540},
                         {550, 550}, {560, 560}, {610, 610}, {620, 620}, {630, 630}, {910, 910},
                         {920, 920}, {930, 930}, {940, 940}, {950, 950}, {961, 962}, {971, 972},
                         {979, 980}, {990, 990}});
    for (int fonte : {116, 117, 129})
        fonteComDetalhes(c, fonte, {{0, 0}, {40, 40}, {60, 60}});
    for (int fonte : {214, 215})
        fonteComDetalhes(c, fonte, {{0, 0}, {2100, 2100}});
    return c;
}

// From 2022 the tail is the three-digit source itself, added with multiplier 1.
Caudas caudas2022()
{
    Caudas c;
    adiciona(c, {{500, 501}, {540, 544}, {550, 553}, {569, 576}, {599, 604}, {621, 622}, {631, 636},
                 {659, 661}, {665, 665}, {669, 669}, {700, 711}, {715, 718}, {749, 761}, {799, 803},
                 {860, 862}, {869, 869}, {880, 880}, {898, 899}});
    return c;
}

Caudas caudas2023()
{
    Caudas c;
    adiciona(c, {{500, 502}, {540, 544}, {550, 553}, {569, 576}, {599, 605}, {621, 622}, {631, 636},
                 {659, 662}, {665, 665}, {669, 669}, {700, 719}, {749, 761}, {799, 803}, {860, 862},
                 {869, 869}, {880, 880}, {898, 899}});
    return c;
}

Caudas caudas2024()
{
    Caudas c;
    adiciona(c, {{500, 502}, {540, 544}, {550, 553}, {569, 576}, {599, 605}, {621, 622}, {631, 636},
                 {659, 662}, {665, 665}, {669, 669}, {700, 703}, {705, 721}, {749, 761}, {799, 803},
                 {860, 862}, {869, 869}, {880, 880}, {898, 899}});
    return c;
}

// The rules of one exercise year: which leading digits, which tails, and
// how many digits the tail takes.
struct RegraAno
{
    // Points at one of the function-local static sets of regraDoAno, so it stays valid for the
    // rest of the run and owns nothing.
    const Caudas *caudas = nullptr;
    // A code's quotient by base must be one of these leaders.
    const std::vector<int> *lideres = nullptr;
    qint64 base = 0;   // 10^(digits of the tail)
};

const std::vector<int> lideresAte2021 = {1, 2};
const std::vector<int> lideresDesde2022 = {1, 2, 9};

// nullptr rule = every code is valid (years before 2019).
bool regraDoAno(int ano, RegraAno &regra)
{
    // Each set is built on the first call only and shared by every later call.
    static const Caudas c2019 = caudas2019();
    static const Caudas c2020 = caudas2020();
    static const Caudas c2021 = caudas2021();
    static const Caudas c2022 = caudas2022();
    static const Caudas c2023 = caudas2023();
    static const Caudas c2024 = caudas2024();
    // regra is left untouched here, and the false result tells callers that no restriction
    // applies.
    if (ano < 2019)
        return false;
    if (ano <= 2021) {
        regra.caudas = ano == 2019 ? &c2019 : ano == 2020 ? &c2020 : &c2021;
        regra.lideres = &lideresAte2021;
        // Seven tail digits (sss.dddd): 1.001.0000 is 10010000, which splits into leader 1 and
        // tail 10000, i.e. source 1 with detail 0.
        regra.base = 10000000;
    } else {
        // 2024 and every later year use the 2024 set.
        regra.caudas = ano == 2022 ? &c2022 : ano == 2023 ? &c2023 : &c2024;
        regra.lideres = &lideresDesde2022;
        // Three tail digits: 9.715 is 9715, which splits into leader 9 and tail 715.
        regra.base = 1000;
    }
    return true;
}

// Puts a dot after the first digit and after the next three, plus a second dot before the last
// four when base is 10^7, so 10010000 becomes "1.001.0000". This relies on a single leading digit,
// which the one-digit leaders and tails below base guarantee.
QString comPontos(qint64 codigo, qint64 base)
{
    const QString digitos = QString::number(codigo);
    if (base == 1000)
        return digitos.left(1) + QLatin1Char('.') + digitos.mid(1, 3);
    return digitos.left(1) + QLatin1Char('.') + digitos.mid(1, 3) + QLatin1Char('.') + digitos.mid(4, 4);
}

}  // namespace

// Text without digits becomes 0 and still counts as converted; FonteValida rejects 0 from 2019 on.
qint64 numeroDoCodigo(const QString &codigo, bool *valido)
{
    QString digitos = SOMENTE_NUMEROS(codigo).trimmed();
    if (digitos.isEmpty())
        digitos = QStringLiteral("0");
    bool ok = false;
    const qint64 numero = digitos.toLongLong(&ok);
    // The cap is the largest qint32 even though a qint64 is returned, so 2147483648 fails and
    // comes back as 0.
    ok = ok && numero <= std::numeric_limits<qint32>::max();
    // valido may be null when only the number is wanted.
    if (valido)
        *valido = ok;
    return ok ? numero : 0;
}

// Years without a rule accept any code, including 0 and negatives.
bool FonteValida(int ano, qint64 codigo)
{
    RegraAno regra;
    if (!regraDoAno(ano, regra))
        return true;
    // Non-positive codes are refused before the split, so a negative remainder never reaches the
    // set lookup.
    if (codigo <= 0)
        return false;
    // In 2023, 9715 splits into leader 9 and tail 715, which lies in {700, 719}; 3715 fails on its
    // leader.
    const qint64 lider = codigo / regra.base;
    const qint64 cauda = codigo % regra.base;
    // The int cast is exact because the tail is below base, at most 10^7.
    return std::find(regra.lideres->begin(), regra.lideres->end(), lider) != regra.lideres->end()
        && regra.caudas->count(int(cauda)) > 0;
}

// Goes leader by leader, with tails in ascending set order. One-digit leaders and tails below base
// make the result ascending overall, and a year gives (number of leaders) × (number of tails)
// entries.
QStringList FontesValidas(int ano)
{
    QStringList lista;
    RegraAno regra;
    if (!regraDoAno(ano, regra))
        return lista;
    for (int lider : *regra.lideres)
        for (int cauda : *regra.caudas)
            lista.append(comPontos(lider * regra.base + cauda, regra.base));
    return lista;
}

// The sets are cumulative: 2022 adds three codes to the 2020 set and 2023 adds two more. 2021 uses
// the 2020 set, years from 2023 use the 2023 set, and years before 2020 accept nothing.
bool ComplementoValido(int ano, qint64 codigo)
{
    static const std::set<qint64> de2020 = {1111, 1121, 1122, 1123, 1124, 1125, 1131, 1132, 1141, 1151,
                                            2111, 2121, 2122, 2123, 2124, 2125, 2131, 2132, 2141, 2151,
                                            3110, 3120};
    // Built once by an immediately invoked lambda that copies de2020, which is why de2020 is
    // declared first.
    static const std::set<qint64> de2022 = [] {
        std::set<qint64> s = de2020;
        s.insert({1001, 1002, 1070});
        return s;
    }();
    static const std::set<qint64> de2023 = [] {
        std::set<qint64> s = de2022;
        s.insert({3210, 3220});
        return s;
    }();
    if (ano >= 2023)
        return de2023.count(codigo) > 0;
    if (ano == 2022)
        return de2022.count(codigo) > 0;
    if (ano >= 2020)
        return de2020.count(codigo) > 0;
    return false;
}

}  // namespace CodigosFonteSTN
