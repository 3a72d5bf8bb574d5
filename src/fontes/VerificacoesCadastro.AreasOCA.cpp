// The choice lists of the OCA classification of an expense: the areas that
// fit a government function and sub-function, and the sub-areas of an area.

#include "fontes/VerificacoesCadastro.h"

#include <vector>

namespace {

// One table row: its areas are offered when the function equals funcao and the sub-function fits
// subFuncoes. Every matching row adds its areas in table order, so two matching rows of one
// function would both contribute.
struct LinhaArea
{
    // Compared exactly with the Funcao argument, so "4" does not match "04".
    const char *funcao;
    std::vector<const char *> subFuncoes;   // empty: any sub-function
    // Entries read "code - description"; the code part is what Tp "V" lists.
    std::vector<const char *> areas;
};

// Returns the static table built on the first call and writes its row count into quantidade; the
// pointer stays valid for the whole run.
const LinhaArea *tabelaAreas(std::size_t &quantidade)
{
    static const LinhaArea linhas[] = {
        {"04", {}, {"1.10 - Atividades Administrativas"}},
        {"08", {"243"}, {"3.2 - Exploração Sexual", "3.3 - Trabalho Infantil", "3.4 - Assistência Social"}},
        {"08", {"244", "234"}, {"3.4 - Assistência Social"}},
        {"08", {"845"}, {"3.5 - Transferência de Renda às Famílias"}},
        {"08", {"571", "572", "573"}, {"3.6 - Pesquisas"}},
        {"10", {"301", "306"},
         {"1.1 - Combate à Mortalidade na Infância e Materna", "1.2 - Promoção da Saúde", "1.3 - Desnutrição"}},
        {"10", {"302"},
         {"1.1 - Combate à Mortalidade na Infância e Materna", "1.2 - Promoção da Saúde", "1.3 - Desnutrição",
          "1.7 - Combate a Doenças e Agravos"}},
        {"10", {"303"}, {"1.6 - Suporte Profilático/Terapêutico", "1.7 - Combate a Doenças e Agravos"}},
        {"10", {"304"}, {"1.8 - Combate ao HIV/AIDS", "1.9 - Pesquisas"}},
        {"10", {"305"}, {"1.8 - Combate ao HIV/AIDS"}},
        {"10", {"571", "572", "573"}, {"1.9 - Pesquisas"}},
        {"12", {"243", "365"}, {"2.1 - Educação Infantil"}},
        {"12", {"361"},
         {"2.2 - Ensino Fundamental", "2.8 - Combate a Evasão Escolar",
          "2.9 - Material Didático e Transporte Escolar"}},
        {"12", {"362"},
         {"2.3 - Ensino Médio", "2.8 - Combate a Evasão Escolar", "2.9 - Material Didático e Transporte Escolar"}},
        {"12", {"366"}, {"2.4 - Alfabetização de Jovens e Adultos"}},
        {"12", {"363", "367"}, {"2.6 - Ações de Impossível Desagregação"}},
        {"12", {"306", "845"}, {"2.7 - Alimentação Escolar"}},
        {"12", {"785"}, {"2.9 - Material Didático e Transporte Escolar"}},
        {"12", {"128"}, {"2.10 - Capacitação e Qualificação de Professores"}},
        {"12", {"571", "572", "573"}, {"2.13 - Pesquisas"}},
        {"13", {"392"}, {"2.11 - Difusão Cultural"}},
        {"14", {"243", "421", "422", "846"}, {"3.1 - Sistema de Garantias de Direitos"}},
        {"14", {"571", "572", "573"}, {"3.6 - Pesquisas"}},
        {"16", {"481", "482"}, {"1.5 - Habitação"}},
        {"17", {"511", "512"}, {"1.4 - Saneamento"}},
        {"27", {}, {"2.12 - Desporto e Lazer"}},
    };
    quantidade = std::size(linhas);
    return linhas;
}

struct LinhaSubArea
{
    // Compared with the whole Area argument, so callers pass the bare code such as "2.1", not the
    // "D" text.
    const char *area;
    std::vector<const char *> subAreas;
};

// Same contract as tabelaAreas: static rows, count returned through quantidade.
const LinhaSubArea *tabelaSubAreas(std::size_t &quantidade)
{
    static const LinhaSubArea linhas[] = {
        {"1.4",
         {"1.4.1 - Abastecimento de Água", "1.4.2 - Esgotamento Sanitário", "1.4.3 - Coleta de Lixo",
          "1.4.4 - Saneamento"}},
        {"2.1", {"2.1.1 - Creche", "2.1.2 - Educação Pré-Escolar"}},
        {"2.2", {"2.2.1 - Ensino Fundamental", "2.2.2 - FUNDEF"}},
        {"3.1",
         {"3.1.1 - Defesa dos Direitos das Crianças e Adolescentes",
          "3.1.2 - Criança/Adolescente em Conflito com a Lei", "3.1.3 - Conselhos Tutelares"}},
        {"3.3",
         {"3.3.1 - Erradicação do Trabalho Infantil", "3.3.2 - Qualificação e Capacitação Profissional",
          "3.3.3 - Educação Profissional"}},
        {"3.4",
         {"3.4.1 - Assistência à Criança e ao Adolescente", "3.4.2 - Assistência Comunitária",
          "3.4.3 - Geração de Renda"}},
    };
    quantidade = std::size(linhas);
    return linhas;
}

// "D" lists the whole entry, "V" the code before " - ", anything else nothing.
void adicionaEntrada(QStringList &lista, const char *entrada, const QString &Tp)
{
    // The table text is read as UTF-8, which keeps the accented descriptions intact.
    const QString texto = QString::fromUtf8(entrada);
    if (Tp == QLatin1String("D"))
        lista.append(texto);
    else if (Tp == QLatin1String("V"))
        lista.append(texto.left(texto.indexOf(QLatin1String(" - "))));
}

bool vazio(const QString &texto)
{
    return texto.trimmed().isEmpty();
}

}  // namespace

// Both arguments must be non-blank, even for rows that accept any sub-function such as "27".
// Example: Funcao "10" with SubFuncao "302" matches only the 302 row and lists four areas; Funcao
// "08" with "845" lists one.
QStringList TVerificacoesCadastro::CarregaComboarea_OCA(const QString &Funcao, const QString &SubFuncao,
                                                        const QString &Tp, bool LimpaCampos)
{
    Q_UNUSED(LimpaCampos);
    QStringList lista;
    if (vazio(Funcao) || vazio(SubFuncao))
        return lista;
    std::size_t quantidade = 0;
    const LinhaArea *linhas = tabelaAreas(quantidade);
    for (std::size_t i = 0; i < quantidade; ++i) {
        const LinhaArea &linha = linhas[i];
        if (Funcao != QLatin1String(linha.funcao))
            continue;
        // serve starts true for rows without a sub-function list, and otherwise becomes true on
        // the first exact match.
        bool serve = linha.subFuncoes.size() == 0;
        for (const char *s : linha.subFuncoes)
            serve = serve || SubFuncao == QLatin1String(s);
        if (!serve)
            continue;
        for (const char *area : linha.areas)
            adicionaEntrada(lista, area, Tp);
    }
    return lista;
}

// Area "2.1" with Tp "V" gives "2.1.1" and "2.1.2"; an area without a row, such as "1.1", gives an
// empty list.
QStringList TVerificacoesCadastro::CarregaComboSubArea_OCA(const QString &Area, const QString &Tp, bool LimpaCampos)
{
    Q_UNUSED(LimpaCampos);
    QStringList lista;
    if (vazio(Area))
        return lista;
    std::size_t quantidade = 0;
    const LinhaSubArea *linhas = tabelaSubAreas(quantidade);
    for (std::size_t i = 0; i < quantidade; ++i)
        if (Area == QLatin1String(linhas[i].area))
            for (const char *subArea : linhas[i].subAreas)
                adicionaEntrada(lista, subArea, Tp);
    return lista;
}
