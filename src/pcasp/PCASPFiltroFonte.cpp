// The funding-source mask and the funding-source filters of the rules
// object: the group captions, filling a check-list box with them and the
// union of the groups ticked in it. The texts themselves are data, in
// PCASPTextosFonte.

#include "pcasp/PCASP.h"
#include "pcasp/PCASPTextosFonte.h"

#include <QStringList>
#include <functional>

namespace {

const char *const descricoesGrupoFonte[] = {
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

const char *const descricoesEducacaoSaude[] = {
    "Ensino R.Próprios (25%)", "Ensino Vinculado (100%)", "Fundeb Magistério", "Fundeb Outros",
    "COVID-19",                "Saúde R.Próprios (15%)",  "Saúde Vínculado (100%)", "Recurso não Vinculado",
};

const char *const descricoesCovidEmenda[] = {
    "COVID-19",
    "Transf.União Emenda Parlam. individual",
    "Transf.União Emenda Parlam. bancada",
};

template <std::size_t N>
QStringList legendas(const char *const (&tabela)[N])
{
    QStringList lista;
    for (const char *legenda : tabela)
        lista.append(QString::fromUtf8(legenda));
    return lista;
}

// The steps the three group filters share: `preenche` fills a check-list
// box with the captions (an item's index is its group), `uniao` joins the
// conditions of the ticked groups (and, where accepted, of a list of group
// numbers) with " OR ", any other number gives its group's condition; a
// result that is not blank is wrapped in parentheses.
QString filtroPorGrupo(int Tipo, int uniao, int preenche, const QStringList &legendas, const TPCASPObjeto &Controle,
                       bool aceitaNumeros, const std::function<QString(int)> &condicao)
{
    QString texto;
    if (Tipo == preenche) {
        if (Controle.EhCheckListBox()) {
            Controle.LimpaItens();
            for (const QString &legenda : legendas)
                Controle.AdicionaItem(legenda);
        }
        return QString();
    }
    if (Tipo == uniao) {
        QList<int> grupos;
        if (Controle.EhCheckListBox()) {
            const int quantidade = Controle.QuantidadeItens();
            for (int i = 0; i < quantidade; ++i)
                if (Controle.Marcado(i))
                    grupos.append(i);
        } else if (aceitaNumeros && Controle.Numeros()) {
            for (int grupo : *Controle.Numeros())
                if (grupo >= 0 && grupo < legendas.size())
                    grupos.append(grupo);
        }
        for (int grupo : grupos) {
            const QString parte = condicao(grupo);
            // A group without a condition adds nothing (no dangling " OR ").
            if (parte.trimmed().isEmpty())
                continue;
            if (!texto.trimmed().isEmpty())
                texto += QStringLiteral(" OR ");
            texto += parte;
        }
    } else {
        texto = condicao(Tipo);
    }
    return texto.trimmed().isEmpty() ? QString() : QLatin1Char('(') + texto + QLatin1Char(')');
}

}  // namespace

QString RetornaDescricaoGrupoFonte(TTipoGrupoFonte Tipo)
{
    return Tipo < std::size(descricoesGrupoFonte) ? QString::fromUtf8(descricoesGrupoFonte[Tipo]) : QString();
}

QString TPCASP::MascaraFonteSTN()
{
    // The codes of 2019 to 2021 carry four more digits.
    const int ano = Ano();
    return ano < 2019 || ano >= 2022 ? QStringLiteral("9.999;1;") : QStringLiteral("9.999.9999;1;");
}

QString TPCASP::FiltroGrupoFonte(const QString &AliasAtual, const QString &AliasAnterior, TTipoGrupoFonte Tipo,
                                 TPCASPObjeto Controle)
{
    return filtroPorGrupo(Tipo, 16, 17, legendas(descricoesGrupoFonte), Controle, true, [&](int grupo) {
        return TextosFonte::GrupoFonte(grupo, Ano(), FEstado, AliasAtual, AliasAnterior);
    });
}

QString TPCASP::FiltroEducacaoSaude(const QString &Alias, quint8 Tipo, TPCASPObjeto Controle)
{
    return filtroPorGrupo(Tipo, 8, 9, legendas(descricoesEducacaoSaude), Controle, false,
                          [&](int grupo) { return TextosFonte::EducacaoSaude(grupo, Ano(), FEstado, Alias); });
}

QString TPCASP::FiltroCovidEmenda(const QString &Alias, quint8 Tipo, TPCASPObjeto Controle)
{
    return filtroPorGrupo(Tipo, 3, 4, legendas(descricoesCovidEmenda), Controle, false,
                          [&](int grupo) { return TextosFonte::CovidEmenda(grupo, Ano(), FEstado, Alias); });
}

QString TPCASP::FiltroRecursoLivre(const QString &Alias)
{
    return TextosFonte::RecursoLivre(FEstado, Alias);
}
