// The funding-source complements (four-digit codes that say more about the
// money of a funding source) that a source admits in the exercise year,
// with their captions, for revenue and expense records and for the
// pension fund.

#include "pcasp/PCASP.h"

#include <QSet>
#include <QStringList>
#include <initializer_list>

namespace {

// Code and caption are both string literals; codes are ASCII and captions hold accented UTF-8
// text.
struct TComplemento
{
    const char *Codigo;
    const char *Legenda;
};

const TComplemento naoSeAplica = {"0", "0000-Não se Aplica"};
const TComplemento ensino = {"1001", "1001-Identificação das despesas com manutenção e desenvolvimento do ensino"};
const TComplemento saude = {"1002", "1002-Identificação das despesas com ações e serviços públicos de saúde"};
const TComplemento profissionaisEducacao = {
    "1070",
    "1070-Identificação do percentual aplicado no pagamento da remuneração dos profissionais da educação básica em "
    "efetivo exercício"};
const TComplemento emendaUniaoIndividual = {"3110", "3110-Transf.União Emenda Parlam. individual"};
const TComplemento emendaUniaoBancada = {"3120", "3120-Transf.União Emenda Parlam. bancada"};
const TComplemento emendaEstadoIndividual = {"3210", "3210-Transf.Estados Emenda Parlam. individual"};
const TComplemento emendaEstadoBancada = {"3220", "3220-Transf.Estados Emenda Parlam. bancada"};

// The pension plans before 2022.
const TComplemento previdenciarioAte2021[] = {
    {"1111", "1111-Plano Previdênciario - Poder Executivo"},
    {"1121", "1121-Plano Previdênciario - Poder Legislativo"},
    {"1123", "1123-Plano Previdênciario - Tribunal de Contas dos Municípios"},
};
const TComplemento financeiroAte2021[] = {
    {"2111", "2111-Plano Financeiro - Poder Executivo"},
    {"2121", "2121-Plano Financeiro - Poder Legislativo"},
    {"2123", "2123-Plano Financeiro - Tribunal de Contas dos Municípios"},
};

// The pension plans from 2022, by power and body; revenue and expense
// records take the first two of each.
const TComplemento capitalizacao[] = {
    {"1111", "1111-Benefícios previdenciários - Poder Executivo – Fundo em Capitalização (Plano Previdenciário)"},
    {"1121", "1121-Benefícios previdenciários - Poder Legislativo – Fundo em Capitalização (Plano Previdenciário)"},
    {"1122", "1122-Benefícios previdenciários - Tribunal de Contas – Fundo em Capitalização (Plano Previdenciário)"},
    {"1123", "1123-Benefícios previdenciários - Tribunal de Contas dos Municípios – Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"1124", "1124-Benefícios previdenciários - Ministério Público de Contas – Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"1125", "1125-Benefícios previdenciários - Ministério Público de Contas dos Municípios – Fundo em Capitalização "
             "(Plano Previdenciário)"},
    {"1131", "1131-Benefícios previdenciários - Tribunal de Justiça – Fundo em Capitalização (Plano Previdenciário)"},
    {"1132", "1132-Benefícios previdenciários - Tribunal de Justiça Militar – Fundo em Capitalização (Plano "
             "Previdenciário)"},
    {"1141", "1141-Benefícios previdenciários - Ministério Público – Fundo em Capitalização (Plano Previdenciário)"},
    {"1151", "1151-Benefícios previdenciários - Defensoria Pública - Fundo em Capitalização (Plano Previdenciário)"},
};
const TComplemento reparticao[] = {
    {"2111", "2111-Benefícios previdenciários - Poder Executivo - Fundo em Repartição (Plano Financeiro)"},
    {"2121", "2121-Benefícios previdenciários - Poder Legislativo - Fundo em Repartição (Plano Financeiro)"},
    {"2122", "2122-Benefícios previdenciários - Tribunal de Contas - Fundo em Repartição (Plano Financeiro)"},
    {"2123", "2123-Benefícios previdenciários - Tribunal de Contas dos Municípios - Fundo em Repartição (Plano "
             "Financeiro)"},
    {"2124", "2124-Benefícios previdenciários - Ministério Público de Contas - Fundo em Repartição (Plano "
             "Financeiro)"},
    {"2125", "2125-Benefícios previdenciários - Ministério Público de Contas dos Municípios - Fundo em Repartição "
             "(Plano Financeiro)"},
    {"2131", "2131-Benefícios previdenciários - Tribunal de Justiça - Fundo em Repartição (Plano Financeiro)"},
    {"2132", "2132-Benefícios previdenciários - Tribunal de Justiça Militar - Fundo em Repartição (Plano Financeiro)"},
    {"2141", "2141-Benefícios previdenciários - Ministério Público - Fundo em Repartição (Plano Financeiro)"},
    {"2151", "2151-Benefícios previdenciários - Defensoria Pública - Fundo em Repartição (Plano Financeiro)"},
};

// Sources that never take the union's amendment complements.
const QSet<QString> &conjuntoU()
{
    // Built on the first call and shared afterwards; membership is tested on the 3-character
    // source.
    static const QSet<QString> conjunto = {
        "500", "501", "502", "540", "541", "542", "543", "544", "550", "551", "552", "553", "571", "572", "574",
        "576", "621", "622", "632", "633", "634", "701", "702", "705", "710", "718", "750", "751", "753", "754",
        "755", "756", "757", "758", "760", "800", "801", "802", "803", "860", "861", "862", "869", "880"};
    return conjunto;
}

// Sources that never take the states' amendment complements.
const QSet<QString> &conjuntoE()
{
    static const QSet<QString> conjunto = {
        "500", "501", "502", "540", "541", "542", "543", "544", "550", "551", "552", "553", "570", "572",
        "574", "600", "601", "602", "603", "604", "621", "622", "631", "633", "662", "700", "702", "704",
        "706", "707", "708", "709", "712", "713", "714", "718", "750", "751", "752", "753", "755", "756",
        "757", "758", "760", "800", "801", "802", "803", "860", "861", "862", "869", "880", "898"};
    return conjunto;
}

// Exact, case-sensitive comparison against each option.
bool em(const QString &valor, std::initializer_list<const char *> opcoes)
{
    for (const char *opcao : opcoes)
        if (valor == QLatin1String(opcao))
            return true;
    return false;
}

// Characters `inicio` to `inicio + n - 1` (1-based); shorter or empty past the end.
QString trecho(const QString &texto, int inicio, int n)
{
    // Example: trecho("1500", 2, 3) gives "500"; a start past the end gives an empty string.
    return texto.mid(inicio - 1, n);
}

// Only '.' is removed; blanks and other separators remain.
QString semPontos(const QString &texto)
{
    QString resultado = texto;
    return resultado.remove(QLatin1Char('.'));
}

// Trims blanks and control characters at both ends.
QString aparado(const QString &texto)
{
    // Every code unit at or below a space is trimmed, which covers ASCII control characters.
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= u' ')
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= u' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// The two parallel lists, captions and codes, in the order the rules add.
struct TListaComplementos
{
    QStringList Legendas;
    QStringList Codigos;

    // A caption and its code are appended together, so index i of Legendas always matches index i
    // of Codigos.
    void Adiciona(const TComplemento &c)
    {
        Legendas.append(QString::fromUtf8(c.Legenda));
        Codigos.append(QString::fromLatin1(c.Codigo));
    }
    // quantos is capped at N. Example: Adiciona(capitalizacao, 2) adds only 1111 and 1121.
    template <std::size_t N>
    void Adiciona(const TComplemento (&tabela)[N], std::size_t quantos = N)
    {
        for (std::size_t i = 0; i < quantos && i < N; ++i)
            Adiciona(tabela[i]);
    }
};

}  // namespace

// Fills Destino with the complements the source admits and returns true when a specific rule added
// something. From 2022 "not applicable" comes first; state amendments are listed but never make
// the result true. Before 2022 only the source matters.
bool TPCASP::ListaComplementoFonte(TPCASPObjeto Destino, const QString &Fonte, const QString &Natureza,
                                   const QString &Funcao, const QString &Receita, int TipoEmpresa)
{
    try {
        // fonte is characters 2 to 4 of the dot-free source, so "1.500" gives F "1500" and fonte
        // "500". A blank source returns false and leaves Destino untouched.
        const QString F = semPontos(Fonte);
        if (aparado(F).isEmpty())
            return false;
        const int ano = Ano();

        const QString fonte = trecho(F, 2, 3);
        // Some rules below test fonteDigitos and others test fonte, so a change to one test must
        // keep the variable it uses.
        const QString fonteDigitos = trecho(SomenteNumeros(Fonte), 2, 3);
        const QString R = semPontos(Receita);
        const QString receitaDigitos = SomenteNumeros(Receita);
        // Sources 500-502 in an entity of TipoEmpresa 8 are treated like both pension sources, 800
        // and 801.
        const bool fontePrevidencia = em(fonte, {"500", "501", "502"}) && TipoEmpresa == 8;

        TListaComplementos lista;
        bool resultado = false;
        if (ano >= 2022) {
            lista.Adiciona(naoSeAplica);
            if (Natureza == QLatin1String("R")) {
                // Revenues starting 1715 or 1751 on sources 540-542 admit the
                // education-professionals complement.
                if (em(trecho(receitaDigitos, 1, 4), {"1715", "1751"}) && em(fonteDigitos, {"540", "541", "542"})) {
                    lista.Adiciona(profissionaisEducacao);
                    resultado = true;
                }
                // Union amendments apply to revenue prefixes 171 and 241 outside conjuntoU, and
                // from 2023 also to two specific 7-character revenues on sources 621 and 706.
                if ((em(trecho(R, 1, 3), {"171", "241"}) && !conjuntoU().contains(fonte))
                    || (trecho(R, 1, 7) == QLatin1String("2411519") && fonte == QLatin1String("621") && ano >= 2023)
                    || (trecho(R, 1, 7) == QLatin1String("1321020") && fonte == QLatin1String("706") && ano >= 2023)) {
                    lista.Adiciona(emendaUniaoIndividual);
                    lista.Adiciona(emendaUniaoBancada);
                    resultado = true;
                }
                // State amendments exist only from 2023 and do not change the result.
                if (ano >= 2023
                    && ((em(trecho(R, 1, 3), {"172", "242"}) && !conjuntoE().contains(fonte))
                        || (trecho(R, 1, 7) == QLatin1String("2411519") && fonte == QLatin1String("621")))) {
                    lista.Adiciona(emendaEstadoIndividual);
                    lista.Adiciona(emendaEstadoBancada);
                }
                // This chain is else-if: capitalizacao is added only when neither education branch
                // matched, while reparticao below is tested independently. Example: source 500 in
                // TipoEmpresa 8 with revenue 111... gets education, health and reparticao, but no
                // capitalizacao.
                const bool receitaEnsinoSaude =
                    trecho(R, 1, 3) == QLatin1String("111") || trecho(R, 1, 2) == QLatin1String("95")
                    || em(trecho(R, 1, 6), {"171151", "171152", "172150", "172151", "172152", "132101"});
                if (receitaEnsinoSaude && em(fonteDigitos, {"500", "502"})) {
                    lista.Adiciona(ensino);
                    lista.Adiciona(saude);
                    resultado = true;
                } else if (trecho(R, 1, 6) == QLatin1String("171961") && em(fonteDigitos, {"500", "502", "718"})) {
                    lista.Adiciona(ensino);
                    if (em(fonteDigitos, {"500", "502"}))
                        lista.Adiciona(saude);
                    resultado = true;
                } else if (fonte == QLatin1String("800") || fontePrevidencia) {
                    // Revenue records take only the first two plans (Executive and Legislative).
                    lista.Adiciona(capitalizacao, 2);
                    resultado = true;
                }
                if (fonte == QLatin1String("801") || fontePrevidencia) {
                    lista.Adiciona(reparticao, 2);
                    resultado = true;
                }
            } else if (Natureza == QLatin1String("D")) {
                // For expenses the function code decides: prefix 12 admits education and prefix 10
                // admits health.
                if (em(fonte, {"500", "502"})) {
                    if (trecho(Funcao, 1, 2) == QLatin1String("12")) {
                        lista.Adiciona(ensino);
                        resultado = true;
                    }
                    if (trecho(Funcao, 1, 2) == QLatin1String("10")) {
                        lista.Adiciona(saude);
                        resultado = true;
                    }
                }
                if (fonte == QLatin1String("718") && trecho(Funcao, 1, 2) == QLatin1String("12")) {
                    lista.Adiciona(ensino);
                    resultado = true;
                }
                if (em(fonte, {"540", "541", "542", "543"})) {
                    lista.Adiciona(profissionaisEducacao);
                    resultado = true;
                }
                if (fonte == QLatin1String("800") || fontePrevidencia) {
                    lista.Adiciona(capitalizacao, 2);
                    resultado = true;
                }
                if (fonte == QLatin1String("801") || fontePrevidencia) {
                    lista.Adiciona(reparticao, 2);
                    resultado = true;
                }
                // For expenses the union amendments depend only on the source, unlike revenue,
                // where the revenue prefix also counts.
                if (!conjuntoU().contains(fonte)) {
                    lista.Adiciona(emendaUniaoIndividual);
                    lista.Adiciona(emendaUniaoBancada);
                    resultado = true;
                }
                if (ano >= 2023 && !conjuntoE().contains(fonte)) {
                    lista.Adiciona(emendaEstadoIndividual);
                    lista.Adiciona(emendaEstadoBancada);
                }
            }
        } else {
            // Before 2022 the result is true except for sources whose characters 2-3 are "97",
            // which get an empty list.
            resultado = true;
            if (fonte == QLatin1String("410")) {
                lista.Adiciona(previdenciarioAte2021);
                lista.Adiciona(naoSeAplica);
            } else if (fonte == QLatin1String("420")) {
                lista.Adiciona(financeiroAte2021);
                lista.Adiciona(naoSeAplica);
            } else if (fonte == QLatin1String("550")) {
                lista.Adiciona(emendaUniaoIndividual);
            } else if (fonte == QLatin1String("940")) {
                lista.Adiciona(naoSeAplica);
                lista.Adiciona(emendaUniaoIndividual);
                lista.Adiciona(emendaUniaoBancada);
            } else if (trecho(F, 2, 2) == QLatin1String("97")) {
                resultado = false;
            } else {
                lista.Adiciona(naoSeAplica);
                lista.Adiciona(emendaUniaoIndividual);
                lista.Adiciona(emendaUniaoBancada);
            }
        }

        // A grid gets the captions as the pick list of COMPFR_STN and DESC_COMPFR_STN; any other
        // destination with a text list gets the codes, not the captions.
        if (Destino.EhDBGrid())
            Destino.PreenchePickList({QStringLiteral("COMPFR_STN"), QStringLiteral("DESC_COMPFR_STN")}, lista.Legendas);
        else if (QStringList *textos = Destino.Textos())
            *textos = lista.Codigos;
        return resultado;
    } catch (...) {
        return false;
    }
}

// Works like the expense rules of ListaComplementoFonte but takes no function or nature, so
// education and health are offered for their sources unconditionally. The pension tables are added
// in full, all ten plans each. Before 2022 the list stays empty and the result is false, but
// Destino is still filled with that empty list.
bool TPCASP::ListaComplementoPrevidencia(TPCASPObjeto Destino, const QString &Fonte, int TipoEmpresa)
{
    try {
        const QString F = semPontos(Fonte);
        if (aparado(F).isEmpty())
            return false;
        const int ano = Ano();

        const QString fonte = trecho(F, 2, 3);
        const bool fontePrevidencia = em(fonte, {"500", "501", "502"}) && TipoEmpresa == 8;

        TListaComplementos lista;
        bool resultado = false;
        if (ano >= 2022) {
            lista.Adiciona(naoSeAplica);
            if (em(fonte, {"500", "502"})) {
                lista.Adiciona(ensino);
                lista.Adiciona(saude);
                resultado = true;
            }
            if (fonte == QLatin1String("718")) {
                lista.Adiciona(ensino);
                resultado = true;
            }
            if (em(fonte, {"540", "541", "542", "543"})) {
                lista.Adiciona(profissionaisEducacao);
                resultado = true;
            }
            if (fonte == QLatin1String("800") || fontePrevidencia) {
                // Unlike the revenue and expense records, all ten plans are offered.
                lista.Adiciona(capitalizacao);
                resultado = true;
            }
            if (fonte == QLatin1String("801") || fontePrevidencia) {
                lista.Adiciona(reparticao);
                resultado = true;
            }
            if (!conjuntoU().contains(fonte)) {
                lista.Adiciona(emendaUniaoIndividual);
                lista.Adiciona(emendaUniaoBancada);
                resultado = true;
            }
            if (ano >= 2023 && !conjuntoE().contains(fonte)) {
                lista.Adiciona(emendaEstadoIndividual);
                lista.Adiciona(emendaEstadoBancada);
            }
        }

        // A combo box or a grid gets the captions; any other destination is left untouched even
        // though the result is returned.
        if (Destino.EhComboBox())
            Destino.PreencheComboBox(lista.Legendas);
        else if (Destino.EhDBGrid())
            Destino.PreenchePickList({QStringLiteral("COMPFR_STN")}, lista.Legendas);
        return resultado;
    } catch (...) {
        return false;
    }
}
