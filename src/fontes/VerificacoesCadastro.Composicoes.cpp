// Funding-source compositions accepted by the MA audit court, and the map
// of SICOM (MG) application groups to their iduso and source group.

#include "fontes/VerificacoesCadastro.h"

#include "base/funcoes_texto.h"
#include "platform/os/SysUtils.h"

#include <initializer_list>

namespace {

// "0.1.05.000015~000016" stands for every composition from the first to
// the second detail, both included; an entry without "~" for itself.
void adiciona(QStringList &lista, std::initializer_list<const char *> entradas)
{
    // Entries are appended in the order given, so the list keeps the table's order; a range adds
    // one entry for each detail value between its bounds.
    for (const char *e : entradas) {
        const QString entrada = QString::fromLatin1(e);
        const qsizetype til = entrada.indexOf(QLatin1Char('~'));
        // An entry without a tilde is appended as written, for example "0.1.00.000000".
        if (til < 0) {
            lista.append(entrada);
            continue;
        }
        // The prefix ends at the last dot before the tilde. For "0.1.05.000015~000016" this gives
        // til 13, ponto 6, prefixo "0.1.05.", de "000015" and ate "000016".
        const qsizetype ponto = entrada.lastIndexOf(QLatin1Char('.'), til);
        const QString prefixo = entrada.left(ponto + 1);
        const QString de = entrada.mid(ponto + 1, til - ponto - 1);
        const QString ate = entrada.mid(til + 1);
        // Both bounds are read as numbers. Each value is zero-padded back to the width of the
        // lower bound, so the example yields "0.1.05.000015" and "0.1.05.000016", and a 2020 bound
        // such as "105000015" keeps nine digits.
        for (qint64 d = de.toLongLong(); d <= ate.toLongLong(); ++d)
            lista.append(prefixo + QStringLiteral("%1").arg(d, int(de.size()), 10, QLatin1Char('0')));
    }
}

// The 2018 details have six digits, the width Composicao_valida gives FONRO for that year.
void composicoes2018(QStringList &l)
{
    adiciona(l, {"0.1.00.000000", "0.1.01.000000", "0.1.02.000000", "0.1.05.000015~000016",
                 "0.1.14.000008~000014", "0.1.15.000049~000053", "0.1.16.000000", "0.1.17.000000",
                 "0.1.18.000000", "0.1.19.000000", "0.1.22.000054~000057", "0.1.23.000054~000057",
                 "0.1.24.000054~000057", "0.1.25.000054~000057", "0.1.29.000000", "0.1.30.000000",
                 "0.1.31.000000", "0.1.40.000000", "0.1.90.000021~000024", "0.1.91.000025~000028",
                 "0.1.92.000000", "0.1.93.000000", "0.2.03.000000", "0.2.12.000000", "0.2.13.000000",
                 "0.2.92.000000", "0.2.93.000000"});
}

// The 2019 table has the 2018 layout, with code 14 narrowed to details 1..2 and with 0.1.32,
// 0.1.35, 0.2.00 and 0.2.04 added.
void composicoes2019(QStringList &l)
{
    adiciona(l, {"0.1.00.000000", "0.1.01.000000", "0.1.02.000000", "0.1.05.000015~000016",
                 "0.1.14.000001~000002", "0.1.15.000049~000053", "0.1.16.000000", "0.1.17.000000",
                 "0.1.18.000000", "0.1.19.000000", "0.1.22.000054~000057", "0.1.23.000054~000057",
                 "0.1.24.000054~000057", "0.1.25.000054~000057", "0.1.29.000000", "0.1.30.000000",
                 "0.1.31.000000", "0.1.32.000000", "0.1.35.000000~000001", "0.1.35.000099", "0.1.40.000000",
                 "0.1.90.000021~000024", "0.1.91.000025~000028", "0.1.92.000000", "0.1.93.000000",
                 "0.2.00.000000", "0.2.03.000000", "0.2.04.000000", "0.2.12.000000", "0.2.13.000000",
                 "0.2.92.000000", "0.2.93.000000"});
}

// From 2020 the detail has nine digits and begins with the group digit and the two code digits
// (0.1.05 gives 105000015). This matches the width 9 that Composicao_valida uses for 2020, and
// Composicoes returns this table for every later year as well.
void composicoes2020(QStringList &l)
{
    adiciona(l, {"0.1.00.100000000", "0.1.01.101000000", "0.1.02.102000000", "0.1.05.105000015~105000016",
                 "0.1.14.114000001~114000004", "0.1.15.115000049~115000059", "0.1.16.116000000",
                 "0.1.17.117000000", "0.1.18.118000000", "0.1.19.119000000", "0.1.22.122000054~122000057",
                 "0.1.23.123000054~123000057", "0.1.24.124000054~124000057", "0.1.25.125000054~125000057",
                 "0.1.29.129000000~129000001", "0.1.30.130000000", "0.1.31.131000000",
                 "0.1.32.132000000~132000001", "0.1.33.133000000", "0.1.34.134000000",
                 "0.1.35.135000000~135000001", "0.1.35.135000099", "0.1.36.136000002", "0.1.37.137000000",
                 "0.1.40.140000000", "0.1.90.190000021~190000024", "0.1.91.191000025~191000028",
                 "0.1.92.192000000", "0.1.93.193000000", "0.2.00.200000000", "0.2.03.203000000",
                 "0.2.04.204000000", "0.2.12.212000000", "0.2.13.213000000", "0.2.24.224000054~224000055",
                 "0.2.92.292000000", "0.2.93.293000000"});
}

// Holds the two static texts that mapaSicom returns; both are empty for a group that has no
// mapping.
struct MapaSicom
{
    const char *foniduso;
    const char *fongrupo;
};

// Iduso and source group of a SICOM application group 0..93; groups that
// name no source map to empty texts.
MapaSicom mapaSicom(int grupo)
{
    // Tests the captured group against inclusive ranges; a single group is written as {n, n}.
    auto em = [grupo](std::initializer_list<std::pair<int, int>> faixas) {
        for (const auto &f : faixas)
            if (grupo >= f.first && grupo <= f.second)
                return true;
        return false;
    };
    // The ranges are checked in this order and the first hit wins. For example, group 50 falls in
    // 48..54 and gets iduso "1" and source group "11".
    if (em({{0, 0}, {70, 70}}))
        return {"0", "00"};
    if (em({{1, 1}}))
        return {"2", "20"};
    if (em({{2, 2}}))
        return {"1", "10"};
    if (em({{6, 6}}))
        return {"2", "23"};
    if (em({{7, 7}, {13, 13}, {20, 20}, {74, 75}, {89, 89}}))
        return {"2", "25"};
    if (em({{12, 12}, {79, 80}, {88, 88}}))
        return {"1", "14"};
    if (em({{18, 19}, {66, 67}}))
        return {"2", "21"};
    if (em({{21, 21}, {32, 32}, {48, 54}, {59, 59}}))
        return {"1", "11"};
    if (em({{22, 22}, {71, 73}}))
        return {"2", "24"};
    if (em({{23, 23}, {76, 78}}))
        return {"1", "13"};
    if (em({{29, 29}}))
        return {"3", "30"};
    if (em({{42, 42}}))
        return {"3", "32"};
    if (em({{43, 47}}))
        return {"2", "22"};
    if (em({{55, 55}}))
        return {"1", "12"};
    if (em({{56, 56}}))
        return {"3", "31"};
    if (em({{3, 5}, {8, 8}, {16, 17}, {24, 24}, {30, 31}, {33, 36}, {57, 58}, {60, 65}, {68, 69}, {81, 87},
            {90, 93}}))
        return {"4", "40"};
    // Groups that no range covers end here, for example 9..11, 14, 15, 25..28 and 37..41.
    return {"", ""};
}

}  // namespace

QStringList TVerificacoesCadastro::Composicoes(const QString &UF)
{
    QStringList lista;
    // Any other state gets an empty list, which Composicao_valida_string then turns into an empty
    // text.
    if (UF != QLatin1String("MA"))
        return lista;
    // Years before 2018 have no table. 2018 and 2019 each have their own, and every year from 2020
    // on uses the 2020 table.
    const int ano = Ano();
    if (ano < 2018)
        return lista;
    if (ano == 2018)
        composicoes2018(lista);
    else if (ano == 2019)
        composicoes2019(lista);
    else
        composicoes2020(lista);
    return lista;
}

// Valor is taken by reference, so the caller's string is padded in place and a copy is returned:
// "5" with Tamanho 2 becomes "05". Text that already has the length is left unchanged.
QString TVerificacoesCadastro::CompletaZeros(QString &Valor, int Tamanho)
{
    while (Valor.size() < Tamanho)
        Valor.prepend(QLatin1Char('0'));
    return Valor;
}

bool TVerificacoesCadastro::Composicao_valida(QString &Foniduso, QString &FONGRUPO, QString &Foncodigo,
                                              QString &FONRO)
{
    // Outside MA, and in any year other than 2018, 2019 and 2020, every composition passes.
    if (UF != QLatin1String("MA"))
        return true;
    const int ano = Ano();
    int tamanhoDetalhe = 0;
    if (ano == 2018 || ano == 2019)
        tamanhoDetalhe = 6;
    else if (ano == 2020)
        tamanhoDetalhe = 9;
    else
        return true;

    // The four parts are padded in place, so the caller's arguments change too, and then joined as
    // the tables are written: "0", "1", "5" and "15" in 2019 give "0.1.05.000015", which the 2019
    // list contains.
    const QString composicao = CompletaZeros(Foniduso, 1) + QLatin1Char('.') + CompletaZeros(FONGRUPO, 1)
        + QLatin1Char('.') + CompletaZeros(Foncodigo, 2) + QLatin1Char('.') + CompletaZeros(FONRO, tamanhoDetalhe);
    // The list is rebuilt on every call, and the lookup ignores case.
    return Composicoes(UF).contains(composicao, Qt::CaseInsensitive);
}

QString TVerificacoesCadastro::Composicao_valida_string(const QString &Desdobro)
{
    QString resultado;
    int contador = 0;
    for (const QString &entrada : Composicoes(UF)) {
        // An empty Desdobro keeps every entry; otherwise an entry is kept when it contains
        // Desdobro as a substring.
        if (Desdobro.isEmpty() || entrada.contains(Desdobro)) {
            // contador counts every entry scanned, matched or not, and a line break goes before a
            // match once contador exceeds 4. With an empty Desdobro each line holds five entries,
            // with the breaks falling before the 6th, 11th and later entries.
            if (contador > 4) {
                resultado += QUEBRA_LINHA();
                contador = 0;
            }
            // Entries are separated by two spaces, so each line ends with a trailing pair of
            // spaces.
            resultado += entrada + QStringLiteral("  ");
        }
        ++contador;
    }
    return resultado;
}

QString TVerificacoesCadastro::RetornaFoniduso_SICOMMG(const QString &VINGRUPO)
{
    // After 2022, or for a blank group, nothing is mapped.
    if (Ano() > 2022 || VINGRUPO.trimmed().isEmpty())
        return QString();
    const int grupo = StrToInt(VINGRUPO);
    // Numbers outside 0..93 are rejected before the table lookup.
    if (grupo < 0 || grupo > 93)
        return QString();
    return QString::fromLatin1(mapaSicom(grupo).foniduso);
}

QString TVerificacoesCadastro::RetornaFongrupo_SICOMMG(const QString &VINGRUPO)
{
    if (Ano() > 2022 || VINGRUPO.trimmed().isEmpty())
        return QString();
    // These are the same guards as in RetornaFoniduso_SICOMMG; only the field read from mapaSicom
    // differs.
    const int grupo = StrToInt(VINGRUPO);
    if (grupo < 0 || grupo > 93)
        return QString();
    return QString::fromLatin1(mapaSicom(grupo).fongrupo);
}
