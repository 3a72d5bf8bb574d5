// The MG and RO blocks of the registry update: the SICOM rebuild of the
// source and application groups up to 2022 and its national lists from
// 2023, and the SIGAP lists of 2022 on.

#include "fontes/VerificacoesCadastro.h"

#include "base/Intercept.Tclientdataset.h"
#include "platform/os/Exceptions.h"

namespace {

// Carriage return, used to split the error messages into lines.
const QChar CR(13);

// Builds a list name from state, year and table, e.g. lista("MG", 2023, "FONRO") gives
// "MG_2023_FONRO".
QString lista(const char *uf, int ano, const char *tabela)
{
    return QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(uf)).arg(ano).arg(QString::fromLatin1(tabela));
}

}  // namespace

// Returns for any UF other than MG. From 2023 it loads the 2023 lists in one step. For earlier
// years it probes a marker and, if the marker is missing, cleans up, renumbers and rewrites the
// source and application groups.
void TVerificacoesCadastro::AtualizaMG()
{
    if (UF != QLatin1String("MG"))
        return;
    ExecutaBloco(
        TFormaErroBloco::B,
        QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO de acordo "
                       "com o SICOM! ")
            + CR + CR + QStringLiteral("ERRO:"),
        [this] {
            const int ano = Ano();
            // This branch returns after its step, so the rebuild below never runs for 2023 on.
            if (ano >= 2023) {
                Etapa([&] {
                    // The load is skipped only when all three rows exist. One missing row reloads
                    // all five lists.
                    if (SondaLinha(QStringLiteral("select * from FONRO where FONRO = '1001' "))
                        && SondaLinha(QStringLiteral("select * from FONGRUPO where FONGRUPO = '502' "))
                        && SondaLinha(QStringLiteral("select * from FONCODIGO where FONCODIGO = '030' ")))
                        return;
                    FechaAux();
                    // Codes outside the lists stay: nothing is deleted here.
                    GravaEtapa({{lista("MG", 2023, "FONINDUSO"), QStringLiteral("select * from foninduso "), QString()},
                                {lista("MG", 2023, "FONGRUPO"), QStringLiteral("select * from fongrupo "), QString()},
                                {lista("MG", 2023, "FONCODIGO"), QStringLiteral("select * from FONCODIGO"), QString()},
                                {lista("MG", 2023, "FONRO"), QStringLiteral("select * from FONRO "), QString()},
                                {lista("MG", 2023, "VINGRUPO"), QString(), QString()}},
                               QStringLiteral("1001"));
                });
                return;
            }

            // Every year up to 2019 takes the 2019 branch; 2020 to 2022 keep their own year. For
            // example, 2017 gives ramo 2019 and probes group '23'.
            const int ramo = ano <= 2019 ? 2019 : ano;
            QString sonda;
            QString marca;
            // The 2019 branch probes FONGRUPO; the later ones probe VINGRUPO. In each case the
            // probed code is also the marker.
            switch (ramo) {
            case 2019:
                sonda = QStringLiteral("SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='23' ");
                marca = QStringLiteral("23");
                break;
            case 2020:
                sonda = QStringLiteral("SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='062' ");
                marca = QStringLiteral("062");
                break;
            case 2021:
                sonda = QStringLiteral("SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='030' ");
                marca = QStringLiteral("030");
                break;
            default:
                sonda = QStringLiteral("SELECT CAST(COUNT(VINGRUPO) AS INTEGER) Q FROM VINGRUPO WHERE VINGRUPO='034' ");
                marca = QStringLiteral("034");
                break;
            }
            Etapa([&] {
                // Group 060 is written on every 2019 run, before the probe, so it is written even
                // when the rebuild is skipped.
                if (ramo == 2019)
                    GravaVinGrupo(QStringLiteral("060"), QStringLiteral("TRANSF.UNIÃO-BÔNUS ASS.CONTR. PART.PROD."),
                                  QString(), QString(), QString());
                if (SondaContagem(sonda) != 0)
                    return;
                // Nothing is deleted or renumbered unless every list can follow.
                const auto usos = ListaCompleta(lista("MG", 2019, "FONINDUSO"));
                const auto grupos = ListaCompleta(lista("MG", 2019, "FONGRUPO"));
                const auto codigos = ListaCompleta(lista("MG", 2019, "FONCODIGO"));
                // The usage, group and code lists are always the 2019 ones; only the application
                // groups follow ramo, e.g. 2021 reads MG_2021_VINGRUPO.
                const auto aplicacoes = ListaCompleta(lista("MG", ramo, "VINGRUPO"));
                if (!usos || !grupos || !codigos || !aplicacoes)
                    return;

                // The sentinel goes in last, and only after everything else
                // did: an interrupted rebuild runs again.
                bool limpo = true;
                // Writes every row of a list except the marker's. GravaLinha runs before the && so
                // a failure does not stop the remaining rows from being written.
                auto grava = [&](const CatalogoFontes::Lista &l) {
                    for (const CatalogoFontes::Linha &linha : l.linhas)
                        if (l.codigo(linha) != marca)
                            limpo = GravaLinha(l, linha) && limpo;
                };
                for (const char *tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO"})
                    LimpaCodigosSemUso(QString::fromLatin1(tabela));
                AbreAux(QStringLiteral("select * from foninduso"));
                grava(*usos);
                // The renumbering runs between the usage and group writes, and its failure also
                // clears limpo.
                limpo = RenumeraGrupos(2, false) && limpo;
                AbreAux(QStringLiteral("select * from fongrupo"));
                grava(*grupos);
                AbreAux(QStringLiteral("select * from foncodigo"));
                grava(*codigos);
                FechaAux();
                try {
                    // When group 088 holds application codes, LimpaAplicacoesSemUso gets false.
                    // Any exception from the probe or the cleanup is caught below.
                    const bool grupo088 =
                        SondaContagem(QStringLiteral(
                            "SELECT CAST(COUNT(VINCODIGO) AS INTEGER) Q FROM VINCODIGO WHERE VINGRUPO='088' "))
                        > 0;
                    LimpaAplicacoesSemUso(!grupo088);
                } catch (const Exception &) {
                    // This cleanup is optional: the rebuild goes on without it.
                }
                LimpaGruposAplicacaoSemUso();
                // The application groups are written only after both application cleanups have
                // run.
                grava(*aplicacoes);
                // Any failure leaves the marker unwritten, so the probe lets the next run repeat
                // the rebuild.
                if (!limpo)
                    return;
                // For 2019 the marker is a group row, and the auxiliary query is reopened on
                // fongrupo because FechaAux closed it. For later years the marker is in the
                // application-group list.
                const CatalogoFontes::Lista &comMarca = ramo == 2019 ? *grupos : *aplicacoes;
                if (ramo == 2019)
                    AbreAux(QStringLiteral("select * from fongrupo"));
                for (const CatalogoFontes::Linha &linha : comMarca.linhas)
                    if (comMarca.codigo(linha) == marca)
                        GravaLinha(comMarca, linha);
            });
        });
}

// Returns for any UF other than RO and for years before 2022. Otherwise it probes a marker code in
// FONCODIGO, checks that all four lists exist, cleans up unused codes and loads the lists.
void TVerificacoesCadastro::AtualizaRO()
{
    if (UF != QLatin1String("RO"))
        return;
    ExecutaBloco(
        TFormaErroBloco::B,
        QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO de acordo "
                       "com o SIGAP! ")
            + CR + CR + QStringLiteral("ERRO:"),
        [this] {
            const int ano = Ano();
            if (ano < 2022)
                return;
            // Every year from 2023 on uses the 2023 lists and marker 605; 2022 uses marker 604.
            const int ramo = ano >= 2023 ? 2023 : 2022;
            const QString marca = ramo == 2023 ? QStringLiteral("605") : QStringLiteral("604");
            Etapa([&] {
                if (SondaContagem(QStringLiteral("SELECT COUNT(0) Ocorrencias FROM foncodigo WHERE foncodigo = '")
                                  + marca + QStringLiteral("';"))
                    != 0)
                    return;
                // The usage and group lists stay at 2022; the code and source lists follow ramo.
                const QList<TUnidadeCarga> unidades{
                    {lista("RO", 2022, "FONINDUSO"), QStringLiteral("select * from foninduso"), QString()},
                    {lista("RO", 2022, "FONGRUPO"), QStringLiteral("select * from fongrupo"), QString()},
                    {lista("RO", ramo, "FONCODIGO"), QStringLiteral("select * from foncodigo"), QString()},
                    {lista("RO", ramo, "FONRO"), QStringLiteral("select * from FONRO"), QString()}};
                // Nothing is deleted unless every list can follow.
                bool completas = true;
                for (const TUnidadeCarga &u : unidades)
                    completas = ListaCompleta(u.lista).has_value() && completas;
                if (!completas)
                    return;
                for (const char *tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FONRO"})
                    LimpaCodigosSemUso(QString::fromLatin1(tabela));
                GravaEtapa(unidades, marca);
            });
        });
}
