// Validators of the parts of a funding-source code (use indicator, group,
// code, detailed source) and of the budget classification and application
// codes, by the entity's state and exercise year. Each is a cascade of
// state tests in a fixed order; the first state that matches decides, and a
// state no rule names accepts every code. Sets that only exist as an
// official list of the registry update are read from that list.

#include "fontes/VerificacoesCadastro.h"

#include "fontes/CatalogoFontes.h"
#include "base/funcoes_texto.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

#include <initializer_list>
#include <set>
#include <unordered_map>

namespace {

// A set of code values written as "0-6, 8, 12-19".
class Valores
{
public:
    // Not explicit, so a literal converts to a set. An empty text gives an empty set because junta
    // skips empty parts.
    Valores(const char *texto) { junta(texto); }

    // Works on a copy, so derived sets such as em2015 leave their base set unchanged.
    Valores mais(const char *texto) const
    {
        Valores v(*this);
        v.junta(texto);
        return v;
    }
    // Values of the text that are not in the set are ignored.
    Valores menos(const char *texto) const
    {
        Valores v(*this);
        for (qint64 x : Valores(texto).s)
            v.s.erase(x);
        return v;
    }
    // Each value also with the leading digit of an eight-digit code
    // replaced by every digit of `digitos`.
    Valores comDigitos(std::initializer_list<int> digitos) const
    {
        // Starts empty and holds only the rewritten values. An original value survives only if its
        // own leading digit is in digitos.
        Valores v("");
        for (qint64 x : s)
            for (int d : digitos)
                v.s.insert(x % 10000000 + qint64(d) * 10000000);
        return v;
    }
    bool tem(qint64 x) const { return s.count(x) != 0; }

    // Public so that menos and conjunto's callers can read the values. An ordered set, so
    // duplicates in the text collapse.
    std::set<qint64> s;

private:
    Valores() = default;
    // Adds every integer of each part. Parts are comma-separated and may be single values or
    // inclusive ranges.
    void junta(const char *texto)
    {
        const QStringList partes = QString::fromLatin1(texto).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &p : partes) {
            const QString t = p.trimmed();
            // The hyphen is searched from position 1, so a leading minus is read as a sign: "-1"
            // is the single value -1, and "12-19" is a range.
            const int traco = t.indexOf(QLatin1Char('-'), 1);
            // toLongLong yields 0 for a part that does not parse, so such a part adds 0.
            const qint64 de = (traco < 0 ? t : t.left(traco)).toLongLong();
            const qint64 ate = traco < 0 ? de : t.mid(traco + 1).toLongLong();
            // A range written backwards (de greater than ate) adds nothing.
            for (qint64 x = de; x <= ate; ++x)
                s.insert(x);
        }
    }
};

// A set written in the code, parsed once per thread: the validators run on
// the caller's thread and keep no lock.
const Valores &conjunto(const char *texto)
{
    // Keyed by the pointer, not by the text. Each call site's literal gets its own entry for the
    // thread's lifetime, and the texts passed must have static storage.
    thread_local std::unordered_map<const char *, Valores> conjuntos;
    auto it = conjuntos.find(texto);
    if (it == conjuntos.end())
        it = conjuntos.emplace(texto, Valores(texto)).first;
    return it->second;
}

// Blank: nothing but blanks and control characters.
bool branco(const QString &x)
{
    // An empty string has no characters above 32, so it counts as blank.
    for (QChar c : x)
        if (c.unicode() > 32)
            return false;
    return true;
}

// Strips the same characters that branco ignores, at both ends. For example, " 12\t" becomes "12"
// and "   " becomes "".
QString apara(const QString &x)
{
    int i = 0;
    int f = x.size();
    while (i < f && x.at(i).unicode() <= 32)
        ++i;
    while (f > i && x.at(f - 1).unicode() <= 32)
        --f;
    return x.mid(i, f - i);
}

// The value of a code: the text as a 32-bit integer; anything else raises
// the platform's conversion error.
qint64 valor(const QString &x)
{
    return StrToInt(x);
}

// The same through the conversion routine whose message names the type.
qint64 valorTipado(const QString &x)
{
    // The conversion error is caught and raised again with a message that names the Integer type.
    try {
        return StrToInt(x);
    } catch (const EConvertError &) {
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value for Integer type").arg(x));
    }
}

// The ten-digit detailed sources of CE are compared as wider values.
qint64 valorLongo(const QString &x)
{
    // Ten-digit codes such as 2410000001 exceed the 32-bit range of valor, so they are trimmed and
    // read as 64-bit in base 10.
    const QString t = apara(x);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(x));
    return v;
}

// Builds an official list name such as "PA_2020_FONRO" for NaLista.
QString lista(const char *uf, int ano, const char *tabela)
{
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(uf)).arg(ano).arg(QLatin1String(tabela));
}

// Eight-digit detailed sources under the leading digits 1 and 2 (and 9).
const Valores &pa2019()
{
    // Built once. Each code written under the leading digit 1 is accepted under both 1 and 2.
    static const Valores v = Valores(
        "10010000, 10900000, 11110000, 11120000, 11130000, 11140000, 11150000, 11160000, 11160040, 11160060, "
        "11170000, 11170040, 11170060, 11180000, 11200000, 11210000, 11220000, 11230000, 11240000, 11250000, "
        "11300000, 11400000, 11500000, 11510000, 11520000, 11530000, 11900000, 12110000, 12120000, 12130000, "
        "12140000, 12150000, 12200000, 12300000, 12400000, 12500000, 12900000, 13110000, 13120000, 13900000, "
        "14100000, 14100111, 14100121, 14100131, 14100211-14100215, 14100221-14100222, 14100231-14100232, "
        "14100390-14100391, 14100511, 14100611, 14100621, 14200000, 14200111, 14200121, 14200131, "
        "14200211-14200215, 14200221, 14200223, 14200231-14200232, 14200390-14200391, 14200511, 14200611, "
        "14200621, 14300000, 14500000, 15100000, 15200000, 15300000, 15400000, 15500000, 15600000, 15700000, "
        "15800000, 16100000, 16200000, 16300000, 19100000, 19200000, 19300000, 19400000, 19500000, 19710000, "
        "19720000, 19790000, 19800000, 19900000")
                                .comDigitos({1, 2});
    return v;
}

const Valores &pe2021()
{
    // PE 2021 codes, used exactly as written with no digit expansion.
    static const Valores v(
        "10010000, 10900000, 10910000, 10920000, 11110000, 11120000, 11130000, 11140000, 11150000, 11160000, "
        "11160040, 11160060, 11170000, 11170040, 11170060, 11200000, 11210000, 11220000, 11230000, 11240000, "
        "11250000, 11300000, 11400000, 11500000, 11510000, 11520000, 11900000, 12110000, 12120000, 12130000, "
        "12140000, 12142100, 12150000, 12152100, 12180000, 12190000, 12200000, 12300000, 12400000, 12500000, "
        "12900000, 13110000, 13120000, 13900000, 14100000, 14100131, 14100231, 14200000, 14200131, 14200231, "
        "14300000, 15100000, 15200000, 15300000, 15310000, 15400000, 15600000, 16100000, 16200000, 16300000, "
        "19100000, 19200000, 19300000, 19400000, 19410000, 19500000, 19610000, 19620000, 19710000, 19720000, "
        "19790000, 19800000, 19900000");
    return v;
}

const Valores &pe2022()
{
    // The 2022 base for PE. VALIDA_FONRO_FR expands it under the leading digits 1, 2 and 9.
    static const Valores v(
        "15001001-15001002, 15010000, 15400000, 15401070, 15410000, 15411070, 15420000, 15421070, 15430000, "
        "15440000, 15500000, 15510000, 15520000, 15530000, 15690000, 15700000, 15710000, 15720000, 15730000, "
        "15740000, 15990000, 16000000, 16010000, 16020000, 16030000, 16210000, 16220000, 16310000, 16320000, "
        "16330000, 16340000, 16350000, 16590000, 16600000, 16610000, 16650000, 16690000, 17000000, 17003110, "
        "17003120, 17010000, 17020000, 17030000, 17040000, 17050000, 17060000, 17070000, 17490000, 17500000, "
        "17510000, 17520000, 17530000, 17540000, 17550000, 17560000, 17570000, 17580000, 17590000, 17600000, "
        "17610000, 17990000, 18000000, 18010000, 18020000, 18030000, 18600000, 18610000, 18620000, 18690000, "
        "18800000, 18980000, 18990000");
    return v;
}

// Complement codes of the federal scheme, by year.
const Valores &complementos2022()
{
    // The complement codes shared by several states from 2022; several of them are written as
    // ranges.
    static const Valores v("0, 1001-1002, 1070, 1111, 1121-1125, 1131-1132, 1141, 1151, 2111, 2121-2125, "
                           "2131-2132, 2141, 2151, 3110, 3120");
    return v;
}
const Valores &complementos2023()
{
    // 2023 adds 3210 and 3220 to the 2022 complements.
    static const Valores v = complementos2022().mais("3210, 3220");
    return v;
}
// BA and RS from 2023: the 2023 complements without 2122.
const Valores &complementosBA2023()
{
    // 2122 is the value dropped, and it lies inside the range 2121-2125 of the 2022 set.
    static const Valores v = complementos2023().menos("2122");
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// Codes of the official lists

struct TVerificacoesCadastro::TCodigosLista
{
    // When set, NaLista answers from valores alone and ignores every range.
    bool exata = false;            // every code of the list is known
    std::set<qint64> valores;      // the codes known, by value
    // Set only when both of the manifest's bounds parse as numbers.
    bool temLimites = false;       // the manifest's bounds
    qint64 menor = 0;
    qint64 maior = 0;
};

// Lists are loaded once per folder and name. The entry is held by a shared_ptr, so the returned
// reference points at a heap object and not at a slot of the map.
const TVerificacoesCadastro::TCodigosLista &TVerificacoesCadastro::CodigosLista(const QString &nome)
{
    // Keyed by the folder the caller set (empty: the default one), so that
    // a hit costs no look-up of the configured folders.
    const QString chave = FPastaListas + QLatin1Char('|') + nome;
    auto it = FCodigosListas.find(chave);
    if (it != FCodigosListas.end())
        return *it->second;
    // The configured folder is resolved only when the cache misses.
    const QString pasta = PastaListasOficiais();

    auto codigos = std::make_shared<TCodigosLista>();
    // The manifest is read before the load, so its bounds still apply when the list itself cannot
    // be loaded.
    const CatalogoFontes::Manifesto m = CatalogoFontes::manifesto(nome);
    QString recusa;
    CatalogoFontes::Lista l;
    try {
        l = CatalogoFontes::carrega(nome, pasta, &recusa);
    } catch (const Exception &) {
        // An unreadable list is treated as one not known yet.
        l = CatalogoFontes::Lista();
    }
    // Only the first column is read, after trimming. Rows whose first value is not a number are
    // skipped.
    for (const CatalogoFontes::Linha &linha : l.linhas) {
        bool ok = false;
        const qint64 v = apara(linha.valores.value(0)).toLongLong(&ok);
        if (ok)
            codigos->valores.insert(v);
    }
    // A list whose texts are partial still counts as exact when all its codes are there.
    const bool todosOsCodigos = m.codigos > 0 && l.tabela != QLatin1String("VINGRUPO")
        && int(codigos->valores.size()) == m.codigos;
    // An empty or failed list is never exact, so checks against it fall through to the ranges.
    codigos->exata = !l.linhas.isEmpty() && (l.completa() || todosOsCodigos);
    // The manifest's bounds are read only when m.chamadas is positive.
    if (m.chamadas > 0) {
        bool okMenor = false;
        bool okMaior = false;
        codigos->menor = m.menor.trimmed().toLongLong(&okMenor);
        codigos->maior = m.maior.trimmed().toLongLong(&okMaior);
        codigos->temLimites = okMenor && okMaior;
    }
    it = FCodigosListas.emplace(chave, std::move(codigos)).first;
    return *it->second;
}

// Checks run in a fixed order: the codes of an exact list, then the caller's range when menor <=
// maior, then the manifest's bounds, and otherwise any value is accepted.
bool TVerificacoesCadastro::NaLista(const QString &nome, qint64 v, qint64 menor, qint64 maior)
{
    const TCodigosLista &c = CodigosLista(nome);
    // A code found in the list is accepted even when the list is not exact.
    if (c.exata || c.valores.count(v))
        return c.valores.count(v) != 0;
    // For example, with an inexact list, v 650 and the range 500-899, the code is accepted; v 950
    // is rejected.
    if (menor <= maior)
        return v >= menor && v <= maior;
    if (c.temLimites)
        return v >= c.menor && v <= c.maior;
    return true;
}

// ---------------------------------------------------------------------------
// Use indicator

bool TVerificacoesCadastro::VALIDA_IDUSO_FR(const QString &X)
{
    // Both ends are inclusive.
    auto entre = [](qint64 v, qint64 de, qint64 ate) { return v >= de && v <= ate; };
    auto um_dois_nove = [](qint64 v) { return v == 1 || v == 2 || v == 9; };

    // The first UF test that returns decides. RN, CE before 2019, RR before 2019, PB and RO before
    // 2022 reach no return and are accepted at the end.
    if (UF == QLatin1String("PA"))
        return !X.isEmpty() && entre(valor(X), 0, 5);
    if (UF == QLatin1String("MG")) {
        // The year comes from Mexer through valorTipado and is read before X is checked, so a
        // non-numeric Mexer raises even when X is empty.
        const int ano = valorTipado(Mexer);
        if (X.isEmpty())
            return false;
        if (ano >= 2023)
            return entre(valor(X), 1, 2);
        // Before 2023, when Verifica_CamaraLumarMG() holds, any nonempty X passes.
        if (Verifica_CamaraLumarMG())
            return true;
        return entre(valor(X), 0, 4);
    }
    if (UF == QLatin1String("MS")) {
        // MS accepts a blank indicator only before 2022.
        if (branco(X))
            return valorTipado(apara(Mexer)) < 2022;
        const int ano = valorTipado(apara(Mexer));
        const qint64 v = valorTipado(apara(X));
        // MS accepts 0-5 for the years 2014 to 2022 and only 1-2 outside them.
        if (ano >= 2023 || ano <= 2013)
            return entre(v, 1, 2);
        return entre(v, 0, 5);
    }
    if (UF == QLatin1String("MA")) {
        if (X.isEmpty())
            return false;
        const int ano = Ano();
        if (ano < 2020)
            return true;
        if (ano <= 2021)
            return valor(X) == 0;
        return um_dois_nove(valor(X));
    }
    if (UF == QLatin1String("MT")) {
        if (X.isEmpty())
            return false;
        const qint64 v = valor(X);
        // Mexer is compared as text. For four-digit years this orders like numbers, since "2019"
        // sorts before "2022".
        if (Mexer == QLatin1String("2015"))
            return entre(v, 0, 5);
        if (Mexer < QLatin1String("2022"))
            return entre(v, 0, 6) || v == 9;
        return entre(v, 1, 9);
    }
    if (UF == QLatin1String("GO"))
        return !X.isEmpty() && entre(valor(X), 0, 5);
    if (UF == QLatin1String("RN")) {
        const int ano = Ano();
        // In 2019 and 2020 X is not tested for emptiness before valor. 2021 and the years before
        // 2019 reach no return here.
        if (ano == 2019 || ano == 2020)
            return entre(valor(X), 1, 2);
        if (ano >= 2022)
            return !X.isEmpty() && um_dois_nove(valor(X));
    }
    if (UF == QLatin1String("CE") && Ano() >= 2019)
        return !X.isEmpty() && entre(valor(X), 1, 2);
    if (UF == QLatin1String("PI")) {
        const int ano = Ano();
        if (ano < 2019)
            return false;
        if (ano <= 2021)
            return entre(valor(X), 1, 2);
        return !X.isEmpty() && um_dois_nove(valor(X));
    }
    // Before 2023 BA accepts any X, blank included.
    if (UF == QLatin1String("BA"))
        return Ano() < 2023 || um_dois_nove(valor(X));
    if (UF == QLatin1String("TO"))
        return Ano() < 2022 || um_dois_nove(valor(X));
    if (UF == QLatin1String("RR")) {
        // RR accepts only 1-2 from 2019 to 2021 and 1, 2 or 9 from 2022.
        const int ano = Ano();
        if (ano >= 2019 && ano <= 2021)
            return !X.isEmpty() && entre(valor(X), 1, 2);
        if (ano >= 2022)
            return um_dois_nove(valor(X));
    }
    if (UF == QLatin1String("PB") && Ano() >= 2022)
        return um_dois_nove(valor(X));
    if (UF == QLatin1String("RO") && Ano() >= 2022)
        return !X.isEmpty() && entre(valor(X), 0, 6);
    return true;
}

// ---------------------------------------------------------------------------
// Detailed source

bool TVerificacoesCadastro::VALIDA_FONRO_FR(const QString &X)
{
    if (UF == QLatin1String("PA")) {
        const int ano = Ano();
        if (ano < 2018)
            return true;   // no rule before the first PA list
        if (branco(X))
            return false;
        // In 2018 the first four characters are the source and the next four the year. For
        // example, "21112017" in 2018 passes because 2017 < 2018. "2111" alone takes ano as its
        // year and fails.
        if (ano == 2018) {
            // Source part and year part; sources of earlier exercises ("2...")
            // must name a year before the exercise.
            static const Valores fontes(
                "1001, 1021, 1111-1120, 1130, 1140, 1190, 1211-1221, 1230, 1240, 1290, 1311-1312, 1390, 1410, "
                "1420, 1450, 1910, 1920, 1930, 1940, 1950, 1970, 1980, 1990, 2001, 2021, 2111-2120, 2130, 2140, "
                "2190, 2211-2221, 2230, 2240, 2290, 2311-2312, 2390, 2410, 2420, 2450, 2910, 2920, 2930, 2940, "
                "2950");
            const QString fonte = X.left(4);
            if (!fontes.tem(valor(fonte)))
                return false;
            if (fonte.startsWith(QLatin1Char('2'))) {
                const QString parteAno = X.mid(4, 4);
                const qint64 anoDaFonte = branco(parteAno) ? ano : valor(parteAno);
                return anoDaFonte < ano;
            }
            return true;
        }
        // From 2019 on, the whole text is the code.
        const qint64 v = valor(X);
        if (ano == 2019)
            return pa2019().tem(v);
        // 99999999 is rejected even when the list holds it; it is also the marker of the PA 2020
        // load.
        if (ano == 2020)
            return v != 99999999 && NaLista(lista("PA", 2020, "FONRO"), v);
        // 12152100 is accepted in addition to the 2021 list.
        if (ano == 2021)
            return v == 12152100 || NaLista(lista("PA", 2021, "FONRO"), v);
        if (ano == 2022)
            return NaLista(lista("PA", 2022, "FONRO"), v);
        return NaLista(lista("PA", 2023, "FONRO"), v);
    }
    if (UF == QLatin1String("MA")) {
        const int ano = Ano();
        // MA accepts a blank code only from 2023. A nonblank code outside 2018-2022 is accepted
        // without any check.
        if (branco(X))
            return ano >= 2023;
        if (ano < 2018 || ano >= 2023)
            return true;
        const qint64 v = valor(X);
        if (ano == 2018)
            return conjunto("0, 7-16, 21-28, 49-57").tem(v);
        if (ano == 2019)
            return conjunto("0-2, 15-16, 21-28, 49-57, 99").tem(v);
        if (ano == 2020)
            return conjunto("114000003, 114000004, 129000001, 132000001, 136000001, 136000002, 137000000").tem(v)
                || NaLista(lista("MA", 2020, "FONRO"), v, 100000000, 999999999);
        if (ano == 2021)
            return NaLista(lista("MA", 2021, "FONRO"), v);
        // In 2022 MA accepts only 0.
        return v == 0;
    }
    if (UF == QLatin1String("RO")) {
        const int ano = Ano();
        if (branco(X) || ano < 2016)
            return false;
        const qint64 v = valor(X);
        // RO codes grow by year; from 2022 they are the shared complement codes.
        if (ano == 2016)
            return conjunto("0-85, 99").tem(v);
        if (ano <= 2018)
            return conjunto("0-97, 99").tem(v);
        if (ano == 2019)
            return conjunto("0-98, 9999").tem(v);
        if (ano <= 2021)
            return conjunto("0-104, 9999").tem(v);
        if (ano == 2022)
            return complementos2022().tem(v);
        return complementos2023().tem(v);
    }
    if (UF == QLatin1String("CE")) {
        const int ano = Ano();
        if (branco(X))
            return false;
        if (ano >= 2024)
            return true;   // no rule after the last CE list
        // CE codes have ten digits, so they are read with valorLongo.
        const qint64 v = valorLongo(X);
        // Every CE year up to 2019 uses the 2019 list with its range.
        if (ano <= 2019)
            return NaLista(lista("CE", 2019, "FONRO"), v, 1001000000LL, 1990000003LL);
        if (ano <= 2021) {
            static const Valores acrescidos("1410000001, 1410000002, 1420000001, 2410000001, 2410000002, 2420000001");
            static const Valores retirados(
                "1410013101, 1410013102, 1410023101, 1410023102, 1420013101, 1420013102, 1420023101, 1420023102, "
                "2410013101, 2410013102, 2410023101, 2410023102, 2420013101, 2420013102, 2420023101, 2420023102, "
                "1972000000, 2972000000");
            // The added codes are accepted before the list is consulted. The removed codes are
            // rejected even when the 2020 list holds them.
            if (acrescidos.tem(v))
                return true;
            return !retirados.tem(v) && NaLista(lista("CE", 2020, "FONRO"), v);
        }
        if (ano == 2022)
            return v != 2899000002LL && NaLista(lista("CE", 2022, "FONRO"), v);
        // Both 1718100100 and 2718100100 pass even when the 2023 list lacks them.
        return v == 1718100100LL || v == 2718100100LL || NaLista(lista("CE", 2023, "FONRO"), v);
    }
    if (UF == QLatin1String("MT")) {
        const int ano = Ano();
        if (branco(X))
            return false;
        const qint64 v = valor(X);
        // Up to 2016, 999999 is rejected, five codes are accepted outright, and the rest go to the
        // 2015 list.
        if (ano <= 2016) {
            if (v == 999999)
                return false;
            return conjunto("3000, 5000, 9000, 15000, 60000").tem(v) || NaLista(lista("MT", 2015, "FONRO"), v);
        }
        // 2017 and 2018 use the 2019 list less 21000, 22000 and 23000.
        if (ano <= 2018)
            return !conjunto("21000, 22000, 23000").tem(v) && NaLista(lista("MT", 2019, "FONRO"), v);
        if (ano == 2019)
            return NaLista(lista("MT", 2019, "FONRO"), v);
        if (ano == 2020)
            return conjunto("75000, 76000, 77000, 78000, 80000, 82000").tem(v) || NaLista(lista("MT", 2020, "FONRO"), v);
        if (ano == 2021)
            return conjunto("24000, 25000, 27000, 28000, 75000, 76000, 77000, 78000, 80000, 81000, 82000").tem(v)
                || NaLista(lista("MT", 2020, "FONRO"), v);
        // 2022 and every later year use this fixed set; no list is read.
        static const Valores mt2023("0, 600-605, 609, 700-701, 750, 800-804, 901, 1001000, 1002000, 1070000, "
                                    "1111000, 1121000, 2111000, 2121000, 3110000, 3110800, 3120000, 3120800, "
                                    "3210000, 3220000");
        return mt2023.tem(v);
    }
    if (UF == QLatin1String("PE")) {
        const int ano = Ano();
        if (branco(X) || ano < 2021)
            return false;
        const qint64 v = valor(X);
        if (ano == 2021)
            return pe2021().tem(v);
        // Both sets are built on the first call with a PE code from 2022 on.
        static const Valores de2022 = pe2022().comDigitos({1, 2, 9});
        static const Valores de2023 =
            pe2022()
                .mais("15750000, 15760000, 16040000, 16360000, 16620000, 17080000, 17090000, 17100000, 17110000, "
                      "17120000, 17130000, 17140000, 17150000, 17160000, 17170000, 17180000, 17190000")
                .comDigitos({1, 2, 9});
        return ano == 2022 ? de2022.tem(v) : de2023.tem(v);
    }
    if (UF == QLatin1String("SE")) {
        // The year is read from Mexer before X is checked, so a non-numeric Mexer raises even for
        // a blank code.
        const int ano = valorTipado(Mexer);
        if (branco(X))
            return false;
        if (ano < 2020)
            return true;   // no rule before the first SE list
        const qint64 v = valor(X);
        // 2020 and 2021 use the 2020 list, with the range 10010000-29903120 as fallback.
        if (ano <= 2021)
            return NaLista(lista("SE", 2020, "FONRO"), v, 10010000, 29903120);
        // The AL sources of the current exercise, less and plus a few, under
        // the leading digits 1, 2 and 9.
        const int digito = int(v / 10000000);
        if (v < 10000000 || v > 99999999 || (digito != 1 && digito != 2 && digito != 9))
            return false;
        // For example, v 25400000 has digit 2, and corrente = 5400000 + 10000000 = 15400000, which
        // is looked up under the leading 1.
        const qint64 corrente = v % 10000000 + 10000000;
        // From 2023 these codes are accepted before the exclusions below and before the AL list.
        if (ano >= 2023
            && conjunto("15993210, 15993220, 16040000, 16593210, 16593220, 16620000, 16693210, 16693220, 17120000, "
                       "17130000, 17140000, 18981401")
                   .tem(corrente))
            return true;
        // These two codes are accepted and the next three rejected, whatever the AL list holds.
        if (corrente == 17077071 || corrente == 17077072)
            return true;
        if (corrente == 17070000 || corrente == 18980000 || corrente == 18990000)
            return false;
        // SE from 2022 reads the AL 2022 list, with 15000000-18999999 as fallback.
        return NaLista(lista("AL", 2022, "FONRO"), corrente, 15000000, 18999999);
    }
    if (UF == QLatin1String("AL")) {
        if (Ano() <= 2021)
            return true;
        if (branco(X))
            return false;
        // AL codes split by position: character 1 is the group (1 or 2), characters 2-4 the
        // source, and 5-8 the complement. For example, "15001001" is group 1, source 500 and
        // complement 1001, so it is valid.
        const qint64 grupo = valor(X.left(1));
        if (grupo != 1 && grupo != 2)
            return false;
        static const Valores fontes("500-501, 540-544, 550-553, 569-576, 599-603, 621-622, 631-636, 659-661, 665, "
                                    "669, 700-710, 749-761, 799-803, 860-862, 869, 880, 898-899");
        if (!fontes.tem(valor(X.mid(1, 3))))
            return false;
        qint64 complemento = 0;
        // Only the complement's conversion is caught; a short or non-numeric tail gives false.
        try {
            complemento = valor(X.mid(4, 4));
        } catch (...) {
            return false;
        }
        return complementos2022().tem(complemento);
    }
    if (UF == QLatin1String("MG")) {
        // MG reads the year from Mexer and accepts any code up to 2022.
        if (valorTipado(Mexer) <= 2022)
            return true;
        if (branco(X))
            return false;
        return conjunto("0, 1001-1002, 1070, 1111, 1121, 2111, 2121, 3110, 3120, 3210, 3220, 7000-7001").tem(valor(X));
    }
    if (UF == QLatin1String("PI")) {
        if (Ano() <= 2022)
            return true;
        if (branco(X))
            return false;
        // PI from 2023 checks a fixed complement set; earlier years accept anything, blank
        // included.
        return conjunto("1111, 1121, 2111, 2121, 3120, 3220, 7000-7004, 9120, 9999").tem(valor(X));
    }
    if (UF == QLatin1String("BA")) {
        if (Ano() <= 2022)
            return true;
        // BA from 2023 uses the 2023 complements without 2122.
        return !branco(X) && complementosBA2023().tem(valor(X));
    }
    if (UF == QLatin1String("RS")) {
        if (branco(X))
            return false;
        if (Ano() <= 2022)
            return true;
        const qint64 v = valor(X);
        // At least four characters are required, so "0" is rejected while "0000" passes, although
        // both read as 0.
        return X.size() >= 4 && complementosBA2023().tem(v);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Source group

bool TVerificacoesCadastro::VALIDA_GRUPO_FR(const QString &X)
{
    // Both ends are inclusive.
    auto entre = [](qint64 v, qint64 de, qint64 ate) { return v >= de && v <= ate; };
    auto tresCaracteres = [](const QString &x) { return x.size() == 3; };

    if (UF == QLatin1String("CE")) {
        const int ano = Ano();
        // CE accepts only 2022 and 2023; every other year rejects every group, blank or not.
        if (branco(X) || (ano != 2022 && ano != 2023))
            return false;
        const qint64 v = valor(X);
        if (ano == 2022)
            return NaLista(lista("CE", 2022, "FONGRUPO"), v, 500, 899);
        // 803 is accepted outright and 898 rejected, both before the list and its 500-899 range
        // are used.
        if (v == 803)
            return true;
        return v != 898 && NaLista(lista("CE", 2023, "FONGRUPO"), v, 500, 899);
    }
    if (UF == QLatin1String("ES"))
        return !branco(X) && entre(valorTipado(X), 1, 2);
    if (UF == QLatin1String("PB")) {
        const int ano = Ano();
        if (ano < 2018)
            return true;   // no rule before the first PB list
        // PB compares the text from 2018 to 2021, so "01" or " 1" fails.
        if (ano <= 2021)
            return X == QLatin1String("1") || X == QLatin1String("2");
        const qint64 v = valor(X);
        return ano == 2022 ? NaLista(lista("PB", 2022, "FONGRUPO"), v, 500, 899)
                           : NaLista(lista("PB", 2023, "FONGRUPO"), v, 500, 899);
    }
    if (UF == QLatin1String("PI")) {
        const int ano = Ano();
        if (ano <= 2013)
            return true;
        if (branco(X))
            return false;
        const qint64 v = valor(X);
        if (ano <= 2017)
            return conjunto("1-11, 901-911").tem(v);
        // PI from 2018 to 2021 uses the list of the same year, with no fallback range.
        if (ano <= 2021)
            return NaLista(lista("PI", ano, "FONGRUPO"), v);
        if (ano == 2022)
            return NaLista(lista("PI", 2022, "FONGRUPO"), v, 500, 899);
        return NaLista(lista("PI", 2023, "FONGRUPO"), v, 500, 899);
    }
    if (UF == QLatin1String("BA")) {
        if (branco(X) || Ano() < 2023)
            return false;
        return NaLista(lista("BA", 2023, "FONGRUPO"), valor(X), 500, 899);
    }
    if (UF == QLatin1String("TO")) {
        if (Ano() <= 2021)
            return true;
        return !branco(X) && NaLista(lista("TO", 2022, "FONGRUPO"), valor(X), 500, 899);
    }
    if (UF == QLatin1String("RR")) {
        const int ano = Ano();
        if (ano <= 2013)
            return true;
        if (branco(X))
            return false;
        // VUtilizaPlanoPadrao is tested after the blank test, so a blank group still fails under
        // it.
        if (VUtilizaPlanoPadrao)
            return true;
        const qint64 v = valor(X);
        if (ano <= 2016)
            return conjunto("1-11, 901-911").tem(v);
        if (ano == 2017)
            return conjunto("1-17, 901-915, 917").tem(v);
        if (ano == 2018)
            return NaLista(lista("RR", 2018, "FONGRUPO"), v);
        // 2019 and 2020 share the 2019 list, plus 118, 119 and 550.
        if (ano <= 2020)
            return conjunto("118, 119, 550").tem(v) || NaLista(lista("RR", 2019, "FONGRUPO"), v);
        if (ano == 2021)
            return conjunto("116, 117, 129, 550, 961, 962").tem(v) || NaLista(lista("RR", 2021, "FONGRUPO"), v);
        if (ano == 2022)
            return NaLista(lista("RR", 2022, "FONGRUPO"), v, 500, 899);
        // From 2023, 502 and 605 are rejected even when the list holds them.
        return v != 502 && v != 605 && NaLista(lista("RR", 2023, "FONGRUPO"), v, 500, 899);
    }
    if (UF == QLatin1String("RO")) {
        const int ano = Ano();
        if (ano < 2016)
            return true;   // no rule before the first RO list
        if (branco(X))
            return false;
        const qint64 v = valor(X);
        return ano >= 2022 ? conjunto("1, 2, 9").tem(v) : conjunto("1-3, 6, 9").tem(v);
    }
    if (UF == QLatin1String("RN")) {
        const int ano = Ano();
        if (branco(X))
            return false;
        if (ano < 2021)
            return true;   // no rule before the first RN group list
        // RN from 2021 requires exactly three characters, so "550" passes and "55" fails.
        if (!tresCaracteres(X))
            return false;
        const qint64 v = valor(X);
        if (ano == 2021)
            return v == 550 || NaLista(lista("RN", 2021, "FONGRUPO"), v);
        if (ano == 2022)
            return NaLista(lista("RN", 2022, "FONGRUPO"), v, 500, 899);
        return v == 502 || v == 662 || NaLista(lista("RN", 2023, "FONGRUPO"), v, 500, 899);
    }
    if (UF == QLatin1String("MA")) {
        const int ano = Ano();
        if (branco(X))
            return false;
        const qint64 v = valor(X);
        if (ano <= 2019)
            return entre(v, 0, 6);
        if (ano <= 2021)
            return entre(v, 1, 2);
        // MA from 2022 uses the list of its year, with every year from 2024 on capped to 2024.
        return NaLista(lista("MA", ano >= 2024 ? 2024 : ano, "FONGRUPO"), v);
    }
    if (UF == QLatin1String("PA"))
        return !branco(X) && conjunto("1-3, 6, 9").tem(valor(X));
    if (UF == QLatin1String("SP")) {
        const int ano = Ano();
        if (branco(X))
            return false;
        const qint64 v = valor(X);
        if (ano < 2018)
            return conjunto("1-7, 91-97").tem(v);
        if (ano <= 2020)
            return conjunto("1-8, 91-98").tem(v);
        return conjunto("1-8, 19, 91-98").tem(v);
    }
    if (UF == QLatin1String("MS")) {
        // MS reads both the year and the group trimmed, through valorTipado.
        const int ano = valorTipado(apara(Mexer));
        if (branco(X))
            return false;
        const qint64 v = valorTipado(apara(X));
        if (ano <= 2013)
            return conjunto("0-5, 10, 12-31, 50-51, 70-71, 80-82, 88-94").tem(v);
        if (ano <= 2022)
            return entre(v, 1, 2);
        static const Valores de2023("500-502, 540-544, 550-553, 569-576, 599-605, 621-622, 631-636, 659-662, 665, "
                                    "669, 700-719, 749-756, 758-761, 799-803, 860-862, 869, 880, 898-899");
        return de2023.tem(v);
    }
    if (UF == QLatin1String("MG")) {
        const int ano = valorTipado(Mexer);
        if (branco(X))
            return false;
        if (ano >= 2023)
            return NaLista(lista("MG", 2023, "FONGRUPO"), valor(X));
        // Before 2023, Verifica_CamaraLumarMG() accepts any nonblank group.
        if (Verifica_CamaraLumarMG())
            return true;
        return conjunto("0, 10-14, 20-25, 30-32, 40").tem(valor(X));
    }
    if (UF == QLatin1String("GO"))
        return !branco(X) && entre(valor(X), 1, 2);
    if (UF == QLatin1String("MT")) {
        const int ano = Ano();
        if (branco(X))
            return false;
        const qint64 v = valor(X);
        if (ano < 2018)
            return conjunto("1, 3, 9").tem(v);
        // MT accepts only 1 and 3 from 2018 to 2021, dropping the 9 of earlier years.
        if (ano <= 2021)
            return v == 1 || v == 3;
        return conjunto("1, 2, 9").tem(v);
    }
    if (UF == QLatin1String("RS")) {
        if (branco(X))
            return false;
        if (Ano() <= 2022)
            return true;
        // RS from 2023 compares the text, so "01" fails.
        return X == QLatin1String("1") || X == QLatin1String("2") || X == QLatin1String("9");
    }
    return true;
}

// ---------------------------------------------------------------------------
// Source code

bool TVerificacoesCadastro::VALIDA_CODIGO_FR(const QString &X)
{
    if (UF == QLatin1String("PB")) {
        const int ano = Ano();
        if (branco(X))
            return false;
        if (ano < 2018)
            return true;   // no rule before the first PB list
        const qint64 v = valor(X);
        // PB 2018 and 2019 use a fixed set; 2020 and 2021 use the 2020 list, with 118, 119 and 199
        // added in 2021.
        if (ano <= 2019)
            return conjunto("1, 90, 111-115, 120-125, 130, 140, 190, 211-213, 220, 230, 240, 290, 311-312, 390, "
                           "410, 420, 450, 910, 920, 930, 940, 950, 970, 980, 990")
                .tem(v);
        if (ano == 2020)
            return NaLista(lista("PB", 2020, "FONCODIGO"), v);
        if (ano == 2021)
            return v == 118 || v == 119 || v == 199 || NaLista(lista("PB", 2020, "FONCODIGO"), v);
        // From 2022 PB codes are the shared complement codes.
        if (ano == 2022)
            return complementos2022().tem(v);
        return complementos2023().tem(v);
    }
    if (UF == QLatin1String("RO")) {
        const int ano = Ano();
        if (X.isEmpty() || ano < 2016)
            return false;
        const qint64 v = valor(X);
        if (ano == 2016)
            return conjunto("0-17, 19-22, 90-94").tem(v);
        if (ano == 2017)
            return conjunto("0-26, 46, 81, 90-94").tem(v);
        if (ano == 2018)
            return conjunto("0-26, 90-94").tem(v);
        if (ano == 2019)
            return conjunto("0-6, 8-17, 19-28, 90-94").tem(v);
        if (ano <= 2021)
            return conjunto("0-6, 8-33, 90-94").tem(v);
        // RO 2022 uses its own list; every later year uses the 2023 list, with 500-899 as
        // fallback.
        return NaLista(lista("RO", ano == 2022 ? 2022 : 2023, "FONCODIGO"), v, 500, 899);
    }
    if (UF == QLatin1String("RN")) {
        const int ano = Ano();
        if (ano <= 2020)
            return true;
        // RN 2021 compares the trimmed text, so "0040" passes and "40" fails.
        if (ano == 2021) {
            if (branco(X))
                return false;
            const QString t = apara(X);
            return t == QLatin1String("0000") || t == QLatin1String("0040") || t == QLatin1String("0060")
                || t == QLatin1String("2100");
        }
        // From 2022 there is no blank test before valor.
        const qint64 v = valor(X);
        if (ano == 2022)
            return conjunto("0, 1001-1002, 1070, 1111, 1121-1122, 1124, 1131, 1141, 1151, 2111, 2121-2122, 2124, "
                           "2131, 2141, 2151, 3110, 3120")
                .tem(v);
        return complementos2023().tem(v);
    }
    if (UF == QLatin1String("ES")) {
        if (branco(X))
            return false;
        return conjunto("0, 1111, 1121-1122, 1124, 1131, 1141, 1151, 2111, 2121-2122, 2124, 2131, 2141, 2151, 3110, "
                       "3120")
            .tem(valorTipado(apara(X)));
    }
    if (UF == QLatin1String("MA")) {
        const int ano = Ano();
        if (ano <= 2017 || ano >= 2023)
            return true;
        if (branco(X))
            return false;
        const qint64 v = valor(X);
        if (ano == 2018)
            return conjunto("0-3, 5, 12-19, 22-25, 29-31, 40, 90-93").tem(v);
        if (ano == 2019)
            return conjunto("0-5, 12-19, 22-25, 29-33, 35, 40, 90-93").tem(v);
        if (ano <= 2021)
            return conjunto("0-5, 12-19, 22-25, 29-37, 40, 90-93").tem(v);
        return v == 0;
    }
    if (UF == QLatin1String("PA"))
        return !X.isEmpty()
            && conjunto("0-2, 4-6, 8-9, 11, 13, 15-17, 19, 21-22, 24, 29-33, 36-43, 45-48, 50-68, 70-81").tem(valor(X));
    if (UF == QLatin1String("MS")) {
        const int ano = valorTipado(apara(Mexer));
        if (X.isEmpty())
            return false;
        const QString t = apara(X);
        // MS from 2023 requires at least four characters after trimming, so "0" fails and "0000"
        // passes.
        if (ano >= 2023) {
            if (t.size() < 4)
                return false;
            return conjunto("0, 1001-1002, 1070, 1111, 1121, 2111, 2121, 3110, 3120, 3210, 3220, 7336, 7339, 7350, "
                           "7400, 7407")
                .tem(valorTipado(t));
        }
        const qint64 v = valorTipado(t);
        if (ano <= 2013)
            return conjunto("0, 2-17, 19-21, 23-25, 27-29, 31-32, 36-37, 49-53, 56-59, 61, 71-74, 501-505").tem(v);
        if (ano <= 2018)
            return conjunto("0-5, 10, 12-31, 41-44, 47-48, 50-51, 70-71, 80-82, 86, 88-94").tem(v);
        if (ano == 2019)
            return conjunto("0-5, 10, 12-34, 41-44, 47-48, 50-51, 54, 60-61, 70-71, 80-82, 84-86, 88-94").tem(v);
        if (ano == 2020)
            return conjunto("0-5, 7, 10, 12-34, 41-44, 47-48, 50-51, 54-55, 60-61, 65, 68, 70-71, 75-76, 80-82, "
                           "84-86, 88-94")
                .tem(v);
        return conjunto("0-5, 7, 10, 12-34, 41-44, 47-48, 50-55, 59-66, 68, 70-71, 75-76, 80-82, 84-86, 88-94").tem(v);
    }
    if (UF == QLatin1String("GO")) {
        const int ano = Ano();
        if (X.isEmpty())
            return false;
        const qint64 v = valor(X);
        if (ano < 2020)
            return conjunto("0-6, 8, 10, 12-32, 50-51, 58, 70-78, 89-94").tem(v);
        if (ano == 2020)
            return conjunto("0-6, 8, 10, 12-32, 50-51, 58, 70-78, 80-82, 89-94").tem(v);
        if (ano == 2021)
            return conjunto("0-6, 8, 10, 12-32, 50-51, 58, 70-86, 89-94").tem(v);
        return conjunto("0-33, 35-44, 50-51, 58, 70-86, 90-93, 95, 869").tem(v);
    }
    if (UF == QLatin1String("MG")) {
        const int ano = valorTipado(Mexer);
        if (X.isEmpty())
            return false;
        // MG from 2023 requires exactly three characters, so "005" passes as 5 and "5" fails.
        if (ano >= 2023)
            return X.size() == 3 && conjunto("0-7, 10, 12, 14-30").tem(valor(X));
        if (Verifica_CamaraLumarMG())
            return true;
        const qint64 v = valor(X);
        return v == 1 || v == 2;
    }
    if (UF == QLatin1String("RR")) {
        const int ano = Ano();
        if (branco(X))
            return ano <= 2021;   // a blank code counts as -1
        // Up to 2021 RR accepts any code, blank included.
        if (ano <= 2021)
            return true;
        if (ano == 2022)
            return complementos2022().tem(valor(X));
        const QString t = apara(X);
        // RR from 2023 requires exactly four characters after trimming.
        return t.size() == 4 && complementos2023().tem(valor(t));
    }
    if (UF == QLatin1String("MT")) {
        const int ano = Ano();
        if (X.isEmpty())
            return false;
        const qint64 v = valor(X);
        // MT from 2023 accepts 502 beyond the list. 2022 uses the same 2023 list less 605.
        if (ano >= 2023)
            return v == 502 || NaLista(lista("MT", 2023, "FONCODIGO"), v, 500, 899);
        if (ano == 2022)
            return v != 605 && NaLista(lista("MT", 2023, "FONCODIGO"), v, 500, 899);
        if (ano >= 2020)
            return conjunto("0-2, 12, 14-19, 21-27, 29-37, 41-47, 50-54, 70-72, 81-84, 90-94").tem(v);
        if (ano == 2019)
            return conjunto("0-2, 12, 14-19, 21-27, 29-32, 37, 41-47, 50-54, 81-84, 90-94").tem(v);
        if (ano == 2018)
            return conjunto("0-2, 12, 14-19, 21-27, 29-32, 41-44, 46-47, 50-54, 81-82, 90-93").tem(v);
        // Before 2018 the set is chosen by Mexer as text. A Mexer that is not 2015, 2016 or 2017
        // gets the last set.
        if (Mexer == QLatin1String("2017"))
            return conjunto("0-2, 12-19, 21-27, 29-32, 41-44, 50-54, 81-82, 90-93").tem(v);
        if (Mexer == QLatin1String("2015"))
            return conjunto("0-4, 12-19, 21-24, 29-30, 41-43, 80-81, 90-94").tem(v);
        if (Mexer == QLatin1String("2016"))
            return conjunto("0-2, 12, 14-19, 21-27, 29-30, 41-43, 50-54, 81, 90-94").tem(v);
        return conjunto("0-2, 12-19, 21-27, 29-30, 41-43, 50-54, 81, 90-94").tem(v);
    }
    if (UF == QLatin1String("BA")) {
        const int ano = Ano();
        if (X.isEmpty())
            return false;
        const qint64 v = valor(X);
        if (ano < 2020)
            return conjunto("0-4, 10, 14-16, 18-24, 28-30, 42, 44, 50, 80-86, 90-96").tem(v);
        return conjunto("0-4, 9-10, 14-16, 18-24, 28-30, 42, 44, 50, 55, 80-86, 90-97").tem(v);
    }
    if (UF == QLatin1String("TO")) {
        if (Ano() <= 2021)
            return true;
        // TO from 2022 uses the 2022 complements plus 9010-9020, built once.
        static const Valores to2022 = complementos2022().mais("9010-9020");
        return !X.isEmpty() && to2022.tem(valor(X));
    }
    if (UF == QLatin1String("RS")) {
        const int ano = Ano();
        if (branco(X))
            return false;
        if (ano <= 2022)
            return true;
        if (X.size() < 4)
            return false;
        // The list follows AtualizaRS's branch: 2023 uses the 2023 list, and every later year uses
        // the 2024 list.
        return NaLista(lista("RS", ano == 2023 ? 2023 : 2024, "FONCODIGO"), valor(X), 500, 899);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Function and sub-function

bool TVerificacoesCadastro::VALIDA_FUNCAO(const QString &X)
{
    // Every test below reads SOMENTE_NUMEROS(X), not X.
    const QString digitos = SOMENTE_NUMEROS(X);
    if (branco(digitos))
        return false;
    static const Valores funcoes("1-28, 99");
    // MT also accepts 77.
    if (UF == QLatin1String("MT"))
        return funcoes.tem(valor(digitos)) || valor(digitos) == 77;
    if (UF == QLatin1String("ES"))
        return funcoes.tem(valor(apara(digitos)));
    // RR before 2014, or with VUtilizaPlanoPadrao, accepts any nonblank function.
    if (UF == QLatin1String("RR") && (VUtilizaPlanoPadrao || Ano() <= 2013))
        return true;
    return funcoes.tem(valor(digitos));
}

bool TVerificacoesCadastro::VALIDA_SUBFUNCAO(const QString &X, const QString &ANO)
{
    const QString digitos = SOMENTE_NUMEROS(X);
    if (branco(digitos))
        return false;
    // A nonempty ANO replaces Ano(), so callers can check a sub-function against another year.
    const int ano = ANO.isEmpty() ? Ano() : int(valor(ANO));
    // The derived sets below are built from this base once and kept for later calls.
    static const Valores base("31-32, 61-62, 91-92, 121-131, 151-153, 181-183, 211-212, 241-244, 271-274, 301-306, "
                              "331-334, 361-368, 391-392, 421-423, 451-453, 481-482, 511-512, 541-545, 571-573, "
                              "605-609, 631-632, 661-665, 691-695, 721-722, 751-754, 781-785, 811-813, 841-847, "
                              "997, 999");
    static const Valores base601a604 = base.mais("601-604");
    static const Valores baseSem847 = base.menos("847");

    auto no = [&](const Valores &conjunto) { return conjunto.tem(valor(digitos)); };
    // CE accepts any nonblank sub-function from 2024.
    if (UF == QLatin1String("CE"))
        return ano >= 2024 ? true : no(base);   // no rule after 2023
    // RR before 2014 falls through to the default rule at the end.
    if (UF == QLatin1String("RR") && ano >= 2014)
        return VUtilizaPlanoPadrao || no(baseSem847);
    if (UF == QLatin1String("ES") && ano >= 2014)
        return no(base);
    if (UF == QLatin1String("PI")) {
        static const Valores ate2013 = base.mais("601, 604");
        return no(ano <= 2013 ? ate2013 : base);
    }
    if (UF == QLatin1String("MS")) {
        static const Valores ate2019 = base.mais("601, 602");
        return no(ano < 2020 ? ate2019 : base);
    }
    if (UF == QLatin1String("PA")) {
        static const Valores ate2017 = base601a604.menos("847, 997");
        return no(ano < 2018 ? ate2017 : base);
    }
    if (UF == QLatin1String("MT")) {
        // For example, MT before 2016 uses the base plus 601-604 and 779, less 608, 609 and 847.
        static const Valores ate2015 = base601a604.mais("779").menos("608, 609, 847");
        static const Valores de2016 = base601a604.mais("779").menos("368, 847");
        return no(ano < 2016 ? ate2015 : de2016);
    }
    if (UF == QLatin1String("PE")) {
        static const Valores ate2013 = base601a604.menos("608, 609, 847");
        return no(ano <= 2013 ? ate2013 : baseSem847);
    }
    if (UF == QLatin1String("RJ")) {
        static const Valores ate2014 = base601a604.menos("847");
        return no(ano <= 2014 ? ate2014 : baseSem847);
    }
    if (UF == QLatin1String("SP"))
        return no(ano <= 2022 ? base601a604 : base);
    if (UF == QLatin1String("GO"))
        return no(base601a604);
    if (UF == QLatin1String("MG")) {
        static const Valores de2020 = base.menos("368");
        return no(ano <= 2019 ? base601a604 : de2020);
    }
    // States with no rule of their own accept 601-604 up to 2013 and the plain base after.
    return no(ano <= 2013 ? base601a604 : base);
}

// Accepts every pair; neither argument is read.
bool TVerificacoesCadastro::VALIDA_FUNCAOSUBFUNCAO(const QString &, const QString &)
{
    return true;
}

// ---------------------------------------------------------------------------
// Application groups and pairs

namespace {

// PI application groups, which RR also uses up to 2021.
const Valores &pi2014()
{
    static const Valores v("0, 100, 110, 120, 130-131, 200, 210, 220, 230, 240, 250, 260, 270, 280, 300, 310, 320, "
                           "330, 340, 400, 410, 420, 500, 510, 520, 530");
    return v;
}

// RR application groups from 2022, also used by VALIDA_APLICACAO.
const Valores &rr2022()
{
    static const Valores v("100, 110, 115-120, 130-131, 135, 140, 150, 160, 170, 200, 210, 215, 220, 230, 240, 250, "
                           "260, 270, 280, 300, 310, 315, 320, 330, 340, 345, 400, 410, 420, 500, 510, 520, 530, "
                           "540, 550, 560");
    return v;
}

const Valores &rn2019()
{
    static const Valores v("1, 90, 111-117, 120-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, "
                           "311-312, 390, 410, 420, 430, 510, 520, 530, 540, 610, 620, 630, 910, 920, 930, 940, 950, "
                           "971-972, 979-980, 990");
    return v;
}

const Valores &rn2020()
{
    // 2020 is the 2019 set plus 961 and 962.
    static const Valores v = rn2019().mais("961, 962");
    return v;
}

// The SP application groups of a year.
const Valores &sp(int ano)
{
    // Each year's set is built from its neighbour once and kept. 2019 and 2020 are cut from the
    // 2021 set, not grown from 2018.
    static const Valores de2021(
        "100, 110-111, 120-121, 130-131, 140-141, 190, 200-207, 210-213, 220-221, 230-233, 240-243, 250-253, "
        "260-269, 271-277, 280-288, 291-305, 307-312, 320, 330, 340, 350-351, 360-361, 400, 410-411, 420, 430, 440, "
        "450, 460, 470, 500, 510-511, 600-606, 610-618, 620-622, 700, 800, 900");
    static const Valores ate2014("0, 100, 110-111, 120-121, 130-131, 200, 210-211, 220-221, 230-231, 240-241, "
                                 "250-253, 260-265, 300, 310-311, 320, 330, 340, 400, 410-411, 420, 430, 440, 450, "
                                 "460, 470, 500, 510-511, 600, 610-612, 620");
    static const Valores em2015 = ate2014.mais("140-141");
    static const Valores em2016 = em2015.mais("212-213");
    static const Valores em2017 = em2016.mais("266-269, 271-274, 601-602, 613-618, 621-622");
    // From 2018 the group 0 is dropped.
    static const Valores em2018 = em2017.mais("301-309, 350-351, 360-361").menos("0");
    static const Valores em2019 = de2021.menos("190, 312, 603-606, 800, 900");
    static const Valores em2020 = de2021.menos("190");
    static const Valores em2022 = de2021.mais("112, 313").menos("275-277");
    static const Valores de2023 = em2022.mais("370, 690, 801, 901").menos("610-618, 620-622");
    // Every year up to 2014 shares one set, and the default case covers 2023 and every later year.
    if (ano <= 2014)
        return ate2014;
    switch (ano) {
    case 2015: return em2015;
    case 2016: return em2016;
    case 2017: return em2017;
    case 2018: return em2018;
    case 2019: return em2019;
    case 2020: return em2020;
    case 2021: return de2021;
    case 2022: return em2022;
    default: return de2023;
    }
}

}  // namespace

bool TVerificacoesCadastro::VERIFICA_GRUPO_VINCULO(const QString &X)
{
    if (UF == QLatin1String("PI")) {
        const int ano = Ano();
        if (ano <= 2013)
            return true;
        if (X.isEmpty())
            return false;
        const qint64 v = valor(X);
        // PI uses the 2014 set for 2014, 2015 and 2017; 2016 uses it without 250.
        if (ano <= 2015 || ano == 2017)
            return pi2014().tem(v);
        if (ano == 2016)
            return v != 250 && pi2014().tem(v);
        if (ano == 2018)
            return conjunto("0, 100, 110, 115, 120, 130, 135, 140, 150, 160, 170, 200, 210, 215, 220, 230, 240, 270, "
                           "280, 300, 310, 315, 340, 345, 400, 410, 540, 550, 560")
                .tem(v);
        if (ano <= 2021)
            return conjunto("0, 100, 110, 115-116, 118-120, 129-130, 135, 140, 150, 160, 170, 200, 210, 215, 220, 230, "
                           "240, 270, 280, 300, 310, 315, 340, 345, 400, 540, 550, 560")
                .tem(v);
        return conjunto("0, 120, 150, 200, 215, 220, 230, 300, 315, 999").tem(v);
    }
    if (UF == QLatin1String("RR")) {
        const int ano = Ano();
        if (ano <= 2013)
            return true;
        if (X.isEmpty())
            return false;
        // With VUtilizaPlanoPadrao, RR accepts any nonempty group.
        if (VUtilizaPlanoPadrao)
            return true;
        return ano <= 2021 ? pi2014().tem(valor(X)) : rr2022().tem(valor(X));
    }
    // CE accepts any group, blank included.
    if (UF == QLatin1String("CE"))
        return true;
    if (UF == QLatin1String("RN")) {
        // RN checks only 2019 and 2020, without testing X for emptiness; every other year passes.
        const int ano = Ano();
        if (ano == 2019)
            return rn2019().tem(valor(X));
        if (ano == 2020)
            return rn2020().tem(valor(X));
        return true;
    }
    if (UF == QLatin1String("ES")) {
        if (branco(X))
            return false;
        return conjunto("1, 90, 111-125, 130, 140, 150-152, 190, 211-215, 220, 230, 240, 250, 290, 311-312, 390, "
                       "410, 420, 430, 460, 510, 520, 530, 540, 550, 560, 610, 620, 630, 708-709, 711, 761, 910, "
                       "920, 930, 940, 950, 961-962, 971-972, 979, 990")
            .tem(valorTipado(X));
    }
    if (UF == QLatin1String("MS")) {
        const int ano = valorTipado(apara(Mexer));
        if (ano <= 2013)
            return true;   // no rule before the first MS list
        if (X.isEmpty())
            return false;
        const qint64 v = valorTipado(apara(X));
        if (ano <= 2018)
            return conjunto("0, 2-17, 19-21, 23-25, 27-29, 31-32, 36-37, 49-53, 56-57, 61, 71-74, 501-505, 515").tem(v);
        if (ano == 2019)
            return conjunto("0, 2-17, 19-21, 23-25, 27-29, 31-32, 36-38, 49-53, 56-57, 71-72, 74-76, 501-505, 515")
                .tem(v);
        if (ano == 2020)
            return conjunto("0, 2-17, 19-21, 23-25, 27-29, 31-32, 36-38, 49-53, 56-57, 71-72, 74-76, 83-87, 111, 121, "
                           "211-212, 310-312, 331-339, 501-502, 515")
                .tem(v);
        return conjunto("0, 2-7, 18-19, 21, 23-25, 27-29, 31-32, 36-53, 56, 71-72, 74-76, 83-87, 111, 121, 211-212, "
                       "310-312, 334-341, 501-502, 515")
            .tem(v);
    }
    if (UF == QLatin1String("SP")) {
        const int ano = Ano();
        return !X.isEmpty() && sp(ano).tem(valor(X));
    }
    if (UF == QLatin1String("GO")) {
        const int ano = Ano();
        if (X.isEmpty())
            return false;
        const qint64 v = valor(X);
        // GO accepts any group of 500 or more in every year.
        if (v >= 500)
            return true;
        static const Valores ate2019("0, 2-17, 19-21, 23-25, 27-29, 31-32, 36-37, 49-53, 56-65, 71-80");
        if (ano < 2020)
            return ate2019.tem(v);
        if (ano == 2020)
            return v == 81 || ate2019.tem(v);
        if (ano == 2021)
            return (v >= 81 && v <= 84) || ate2019.tem(v);
        return conjunto("0, 2-17, 19-21, 23-25, 27-29, 31-32, 36-37, 49-53, 56-65, 71-89, 91-95").tem(v);
    }
    // RS accepts only 0 to 9.
    if (UF == QLatin1String("RS"))
        return !X.isEmpty() && valor(X) >= 0 && valor(X) <= 9;
    if (UF == QLatin1String("MG")) {
        const int ano = valorTipado(Mexer);
        // MG from 2023 accepts any group, blank included.
        if (ano >= 2023)
            return true;
        if (ano <= 2019 && Verifica_CamaraLumarMG())
            return true;
        if (X.isEmpty())
            return false;
        const qint64 v = valor(X);
        if (ano <= 2019)
            return conjunto("0-3, 12-13, 16-19, 22-24, 29, 42-58, 60, 88-93").tem(v);
        if (ano == 2020)
            return conjunto("0-3, 5-8, 12-13, 16-19, 22-24, 29, 42-47, 53-62, 88-93").tem(v);
        if (ano == 2021)
            return conjunto("0-3, 5-8, 12-13, 16-19, 22-24, 29-30, 42-47, 53-68, 88-93").tem(v);
        return conjunto("0-8, 12-13, 16-24, 29-36, 42-47, 53-93").tem(v);
    }
    return true;
}

bool TVerificacoesCadastro::VALIDA_VINGRUPO(const QString &VINGRUPO)
{
    // The blank test runs first, so a blank group fails even for states whose cascade would accept
    // it.
    return !branco(VINGRUPO) && VERIFICA_GRUPO_VINCULO(VINGRUPO);
}

bool TVerificacoesCadastro::VALIDA_APLICACAO(const QString &VINGRUPO, const QString &VINCODIGO)
{
    // Blankness is decided on the raw texts before trimming.
    const bool algumBranco = branco(VINGRUPO) || branco(VINCODIGO);
    const QString grupo = apara(VINGRUPO);
    const QString codigo = apara(VINCODIGO);

    if (UF == QLatin1String("SP")) {
        if (algumBranco)
            return false;
        const int ano = Ano();
        // Every SP year up to 2017 uses the 2017 set without 0.
        static const Valores ate2017 = sp(2017).menos("0");
        // The group is converted untrimmed, while the code tests below use the trimmed texts.
        const qint64 g = valor(VINGRUPO);
        if (!(ano <= 2017 ? ate2017 : sp(ano)).tem(g))
            return false;
        // Once the group is valid, a code "000" or "0000" passes.
        if (codigo == QLatin1String("000") || codigo == QLatin1String("0000"))
            return true;
        static const QStringList detalhados{QStringLiteral("261"), QStringLiteral("262"), QStringLiteral("263"),
                                            QStringLiteral("271"), QStringLiteral("272"), QStringLiteral("273"),
                                            QStringLiteral("274")};
        if (ano >= 2021) {
            const qint64 c = valor(VINCODIGO);
            // From 2021 the detailed groups take codes 1 and 2, and from 2023 also 3.
            if (detalhados.contains(grupo) && (c == 1 || c == 2 || (ano >= 2023 && c == 3)))
                return true;
        }
        static const Valores detalhe2021("100, 130, 190, 200-207, 210, 212-213, 220, 230, 232-233, 240, 242-243, 260, "
                                         "264-269, 280-288, 291-305, 307-309, 312, 400, 500, 600, 800, 900");
        static const Valores detalhe2023 = detalhe2021.mais("112, 801, 901").menos("600");
        static const Valores detalhe2022 = detalhe2021.mais("112");
        static const Valores detalhe2020 = detalhe2021.menos("190, 286");
        static const Valores detalhe2019 = detalhe2021.menos("190, 286, 312, 800, 900");
        static const Valores detalhe2018("100, 130, 200, 210, 212-213, 220, 230, 240, 260, 264-269, 300-309, 400, "
                                         "500, 600");
        static const Valores detalheAte2017("100, 130, 200, 210, 212-213, 220, 230, 240, 260, 264-269, 300, 400, 500, "
                                            "600");
        const Valores &detalhe = ano >= 2023 ? detalhe2023
            : ano == 2022                    ? detalhe2022
            : ano == 2021                    ? detalhe2021
            : ano == 2020                    ? detalhe2020
            : ano == 2019                    ? detalhe2019
            : ano == 2018                    ? detalhe2018
                                             : detalheAte2017;
        // Any other code is accepted only if the group is in the year's detail set; the code's
        // value is not read. For example, in 2022 group 112 with code "005" passes.
        return detalhe.tem(g);
    }
    if (UF == QLatin1String("ES")) {
        if (algumBranco)
            return false;
        const qint64 g = valorTipado(grupo);
        if (!conjunto("1, 111-115, 118-119, 125, 151-152, 211, 214-215, 220, 312, 390, 510, 520, 920").tem(g))
            return false;
        const qint64 c = valorTipado(codigo);
        // Code 0 is rejected for the listed groups, which carry only specific codes.
        if (c == 0)
            return !conjunto("125, 151, 152, 214, 215, 220, 312, 390, 510, 520, 920").tem(g);
        // Groups 151 and 152 take codes 30 or 70. Every group not named below accepts any code.
        if (g == 151 || g == 152)
            return c == 30 || c == 70;
        if (g == 214 || g == 215)
            return c == 210;
        if (g == 390)
            return c == 10 || c == 90;
        if (g == 920)
            return c == 10 || c == 20;
        return true;
    }
    if (UF == QLatin1String("RN")) {
        if (algumBranco)
            return false;
        const int ano = Ano();
        if (ano == 2019 && !rn2019().tem(valor(grupo)))
            return false;
        // RN 2020 also accepts group 560.
        if (ano == 2020 && !(rn2020().tem(valor(grupo)) || valor(grupo) == 560))
            return false;
        if (codigo == QLatin1String("000"))
            return true;
        if (ano == 2020) {
            const qint64 c = valor(codigo);
            // RN 2020 accepts only codes 0, 40 and 60 besides "000".
            return c == 0 || c == 40 || c == 60;
        }
        if (ano == 2019) {
            // Only the groups that carry detailed codes take a code other than 000.
            const qint64 g = valor(grupo);
            return g == 116 || g == 117 || g == 410 || g == 420;
        }
        return true;
    }
    if (UF == QLatin1String("RR")) {
        if (algumBranco)
            return false;
        // RR 2022 checks only the group against the 2022 set.
        if (Ano() == 2022)
            return rr2022().tem(valor(grupo));
        return true;   // no rule outside 2022
    }
    return true;
}
