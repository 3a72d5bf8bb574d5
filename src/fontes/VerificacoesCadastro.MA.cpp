// The MA block of the registry update: the TCE-MA lists of 2018 to 2021,
// with the 2018 rebuild of the expense accounts' sources, and the national
// source groups from 2022.

#include "fontes/VerificacoesCadastro.h"

#include "base/Intercept.Tclientdataset.h"
#include "platform/db/SQLConnection.h"

namespace {

// Carriage return, used to split the error text passed to ExecutaBloco into lines.
const QChar CR(13);

// Builds a list name from the year and table, e.g. lista(2019, "FONRO") gives "MA_2019_FONRO".
// These names go to ListaCompleta and to the units handed to GravaEtapa.
QString lista(int ano, const char *tabela)
{
    return QStringLiteral("MA_%1_%2").arg(ano).arg(QString::fromLatin1(tabela));
}

// An expense account whose group, code or detailed source is none of its
// detail rows' takes the first detail row's; an account without detail rows
// keeps what it has.
const char *const kContasPelosDetalhes[] = {
    "UPDATE DESCON  SET FONGRUPO=(SELECT FIRST 1 DT.FONGRUPO FROM DESCON_DETALHE DT WHERE DT.CONTA=DESCON.CONTA) where "
    "DESCON.FONGRUPO NOT IN (SELECT FONGRUPO FROM DESCON_DETALHE D WHERE D.CONTA=DESCON.CONTA) AND EXISTS (SELECT 1 FROM "
    "DESCON_DETALHE D WHERE D.CONTA=DESCON.CONTA) ",
    "UPDATE DESCON  SET FONCODIGO=(SELECT FIRST 1 DT.FONCODIGO FROM DESCON_DETALHE DT WHERE DT.CONTA=DESCON.CONTA) where "
    "DESCON.FONCODIGO NOT IN (SELECT FONCODIGO FROM DESCON_DETALHE D WHERE D.CONTA=DESCON.CONTA) AND EXISTS (SELECT 1 "
    "FROM DESCON_DETALHE D WHERE D.CONTA=DESCON.CONTA) ",
    "UPDATE DESCON  SET FONRO=(SELECT FIRST 1 DT.FONRO FROM DESCON_DETALHE DT WHERE DT.CONTA=DESCON.CONTA) where "
    "DESCON.FONRO NOT IN (SELECT FONRO FROM DESCON_DETALHE D WHERE D.CONTA=DESCON.CONTA) AND EXISTS (SELECT 1 FROM "
    "DESCON_DETALHE D WHERE D.CONTA=DESCON.CONTA) ",
};

}  // namespace

// Returns at once for any UF other than MA. Otherwise it runs one block under form B with the
// message below. The year then picks one branch: nothing before 2018, the 2018 rebuild, or a
// probe-then-load step for 2019, 2020/2021 and 2022 on.
void TVerificacoesCadastro::AtualizaMA()
{
    if (UF != QLatin1String("MA"))
        return;
    ExecutaBloco(
        TFormaErroBloco::B,
        QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com a tabela do TCE-MA "
                       "em conformidade com PORTARIA Nº 1107, DE 05 DE SETEMBRO DE 2018!")
            + CR + CR + QStringLiteral("ERRO:"),
        [this] {
            const int ano = Ano();
            // Years before 2018 leave every table as it is.
            if (ano < 2018)
                return;
            // These query texts fill the second field of the units below. The FONRO one is also
            // reused by AbreAux in the 2018 branch.
            const QString grupos = QStringLiteral("SELECT * FROM FONGRUPO");
            const QString codigos = QStringLiteral("SELECT * FROM FONCODIGO");
            const QString fontes = QStringLiteral("select * from FONRO");
            const QString usos = QStringLiteral("SELECT * FROM FONINDUSO");
            Etapa([&] {
                if (ano == 2018) {
                    // A nonzero count means code '90' exists. Since that code is written only at
                    // the very end of a full rebuild, the 2018 branch then does nothing.
                    if (SondaContagem(QStringLiteral(
                            "SELECT CAST(COUNT(FONCODIGO) AS INTEGER) Q FROM FONCODIGO WHERE FONCODIGO='90'"))
                        != 0)
                        return;
                    // Nothing is changed or deleted unless every list can follow.
                    const auto g = ListaCompleta(lista(2018, "FONGRUPO"));
                    const auto c = ListaCompleta(lista(2018, "FONCODIGO"));
                    const auto f = ListaCompleta(lista(2018, "FONRO"));
                    if (!g || !c || !f)
                        return;
                    // The account alignment runs before the cleanups and the renumbering, in the
                    // order group, code, detailed source.
                    for (const char *comando : kContasPelosDetalhes)
                        Conexao->ExecuteDirect(QString::fromLatin1(comando));
                    for (const char *tabela : {"FONGRUPO", "FONCODIGO", "FONRO"})
                        LimpaCodigosSemUso(QString::fromLatin1(tabela));
                    // A false result from the renumbering starts limpo as false, so the sentinel
                    // is withheld even if every row is written.
                    const bool renumerado = RenumeraGrupos(0, true);
                    // The sentinel code goes in last, and only after
                    // everything else did: an interrupted rebuild runs again.
                    bool limpo = renumerado;
                    AbreAux(QStringLiteral("select * from fongrupo"));
                    for (const CatalogoFontes::Linha &l : g->linhas)
                        limpo = GravaLinha(*g, l) && limpo;
                    AbreAux(QStringLiteral("select * from foncodigo"));
                    for (const CatalogoFontes::Linha &l : c->linhas)
                        if (c->codigo(l) != QLatin1String("90"))
                            limpo = GravaLinha(*c, l) && limpo;
                    AbreAux(fontes);
                    for (const CatalogoFontes::Linha &l : f->linhas)
                        limpo = GravaLinha(*f, l) && limpo;
                    // Any failed write leaves '90' absent, so the next run passes the probe and
                    // repeats the whole rebuild.
                    if (!limpo)
                        return;
                    // The auxiliary query is pointed back at FONCODIGO, since the previous loop
                    // left it on FONRO.
                    AbreAux(QStringLiteral("select * from foncodigo"));
                    for (const CatalogoFontes::Linha &l : c->linhas)
                        if (c->codigo(l) == QLatin1String("90"))
                            GravaLinha(*c, l);
                    return;
                }

                // sonda, unidades and marca are filled by the year branch and consumed by the
                // probe and GravaEtapa at the end.
                QString sonda;
                QList<TUnidadeCarga> unidades;
                QString marca;
                if (ano == 2019) {
                    sonda = QStringLiteral("SELECT CAST(COUNT(FONCODIGO) AS INTEGER) Q FROM FONCODIGO WHERE FONCODIGO='35' "
                                           "AND UPPER(FONCODIGODESC) LIKE '%CESSÃO ONEROSA DO BÔNUS DE ASSINATURA DO "
                                           "PRÉ-SAL%'  ");
                    // 2019 combines the 2018 group list with the 2019 code and source lists.
                    unidades = {{lista(2018, "FONGRUPO"), grupos, QString()},
                                {lista(2019, "FONCODIGO"), codigos, QString()},
                                {lista(2019, "FONRO"), fontes, QString()}};
                    marca = QStringLiteral("35");
                } else if (ano == 2020 || ano == 2021) {
                    // 2020 and 2021 share the 2020 group and code lists; only FONRO follows the
                    // year. For example, 2021 loads MA_2020_FONGRUPO, MA_2020_FONCODIGO and
                    // MA_2021_FONRO.
                    sonda = ano == 2020
                        ? QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO=135000000 AND "
                                         "UPPER(DESCRICAO) = 'CESSÃO ONEROSA DO BÔNUS DE ASSINATURA DO PRÉ-SAL'  AND "
                                         "(EXISTS(SELECT 1 FROM FONCODIGO WHERE FONCODIGO = 35))")
                        : QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO=1118 AND "
                                         "UPPER(DESCRICAO) = 'TRANSFERÊNCIAS DO FUNDEB 70% – COMPLEMENTAÇÃO DA UNIÃO - "
                                         "VAAT' ");
                    unidades = {{lista(2020, "FONGRUPO"), grupos, QString()},
                                {lista(2020, "FONCODIGO"), codigos, QString()},
                                {lista(ano, "FONRO"), fontes, QString()}};
                    marca = ano == 2020 ? QStringLiteral("0135000000") : QStringLiteral("1118");
                } else {
                    // Group 717 is in the 2022 list too: a database that holds
                    // it counts as loaded for 2023.
                    const int ramo = ano >= 2024 ? 2024 : ano;
                    marca = ramo == 2024 ? QStringLiteral("605") : QStringLiteral("717");
                    // Only ramo 2022 adds the description test. For 2022 the probe is
                    // FONGRUPO='717' AND UPPER(FONGRUPODESC) like '%FINANCEIRA%'.
                    sonda = QStringLiteral("SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='") + marca
                        + (ramo == 2022 ? QStringLiteral("' AND UPPER(FONGRUPODESC) like '%FINANCEIRA%' ")
                                        : QStringLiteral("' "));
                    // The usage list is always the 2022 one, whatever ramo is.
                    unidades = {{lista(2022, "FONINDUSO"), usos, QString()}, {lista(ramo, "FONGRUPO"), grupos, QString()}};
                }
                // A nonzero count means the year's marker row is already present, so the lists are
                // not loaded again.
                if (SondaContagem(sonda) != 0)
                    return;
                GravaEtapa(unidades, marca);
            });
        });
}
