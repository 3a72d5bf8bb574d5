// The MT and MS blocks of the registry update: the APLIC lists (the old
// catalogue up to 2018 with its cleanup and three-digit group codes, 2019,
// 2020 and the national lists from 2023) and the SICOM lists of MS.

#include "fontes/VerificacoesCadastro.h"

#include "base/Intercept.Tclientdataset.h"
#include "platform/os/SysUtils.h"

namespace {

// Carriage return, used to split the error messages into lines.
const QChar CR(13);

// Builds a list name, e.g. lista("MT", 2015, "FONRO") gives "MT_2015_FONRO".
QString lista(const char *uf, int ano, const char *tabela)
{
    return QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(uf)).arg(ano).arg(QString::fromLatin1(tabela));
}

}  // namespace

// Returns for any UF other than MT. Up to 2018 it runs the old-catalogue rebuild, then always runs
// a second step. That second step loads the 2019, 2020 or 2023 lists when the year's marker is
// missing, and returns without changes for 2018 and earlier, 2021 and 2022.
void TVerificacoesCadastro::AtualizaMT()
{
    if (UF != QLatin1String("MT"))
        return;
    ExecutaBloco(
        TFormaErroBloco::B,
        QStringLiteral("Ocorreram problemas na atualização das tabelas de FONTE E DESTINAÇÃO DE RECURSOS conforme a tabela "
                       "do APLIC.")
            + CR + QStringLiteral("Erro: "),
        [this] {
            const int ano = Ano();
            // No return follows this step, so the second Etapa also runs for these years and exits
            // in its final else.
            if (ano <= 2018) {
                Etapa([&] {
                    // Only a completely empty FONRO table triggers the old rebuild; any source row
                    // skips it.
                    if (SondaContagem(QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO  ")) != 0)
                        return;
                    // 2016 to 2018 use the 2016 usage and code lists, and earlier years the 2015
                    // ones. The group and source lists are always 2015.
                    const int ramo = ano >= 2016 ? 2016 : 2015;
                    // Nothing is deleted or renumbered unless every list can follow.
                    const auto usos = ListaCompleta(lista("MT", ramo, "FONINDUSO"));
                    const auto grupos = ListaCompleta(lista("MT", 2015, "FONGRUPO"));
                    const auto codigos = ListaCompleta(lista("MT", ramo, "FONCODIGO"));
                    const auto fontes = ListaCompleta(lista("MT", 2015, "FONRO"));
                    if (!usos || !grupos || !codigos || !fontes)
                        return;
                    for (const char *tabela : {"FONINDUSO", "FONGRUPO", "FONCODIGO"})
                        LimpaCodigosSemUso(QString::fromLatin1(tabela));
                    AbreAux(QStringLiteral("select * from foninduso"));
                    // The result of GravaLista is not checked here or below.
                    GravaLista(*usos);
                    FechaAux();
                    // Group codes get three digits, the list's own included,
                    // so that no "1" stands beside "001".
                    RenumeraGrupos(3, true);
                    AbreAux(QStringLiteral("select * from fongrupo"));
                    for (const CatalogoFontes::Linha &l : grupos->linhas)
                        GravaFonGrupo(QStringLiteral("%1").arg(StrToInt(l.valores[0]), 3, 10, QLatin1Char('0')),
                                      l.valores[1], l.valores[2]);
                    AbreAux(QStringLiteral("select * from foncodigo"));
                    GravaLista(*codigos);
                    AbreAux(QStringLiteral("select * from FONRO"));
                    GravaLista(*fontes);
                });
            }
            // Runs for every year; only 2019, 2020 and 2023 on get past the branch below.
            Etapa([&] {
                // The 2019 list also writes the 2020 probe's code 37 with its
                // text, so a database holding it counts as loaded for 2020.
                // From 2023 the probe is code 605, which only that list has.
                int ramo = 0;
                QString sonda;
                QString marca;
                if (ano == 2019) {
                    ramo = 2019;
                    sonda = QStringLiteral(
                        "SELECT * FROM FONRO WHERE FONRO = '021000' AND UPPER(DESCRICAO) = 'ATENÇÃO ESPECIALIZADA'");
                    marca = QStringLiteral("021000");
                } else if (ano == 2020) {
                    ramo = 2020;
                    sonda = QStringLiteral("SELECT * FROM FONCODIGO WHERE FONCODIGO = '37'  AND UPPER(FONCODIGODESC) = "
                                           "'TRANSFERÊNCIAS DA UNIÃO REFERENTE À CESSÃO ONEROSA - PRÉ-SAL - LEI N. "
                                           "13.885/2019'");
                    marca = QStringLiteral("37");
                } else if (ano >= 2023) {
                    ramo = 2023;
                    sonda = QStringLiteral("SELECT * FROM FONCODIGO WHERE FONCODIGO = '605'");
                    marca = QStringLiteral("605");
                } else {
                    return;
                }
                // Any row returned means the marker is present and the lists are not reloaded.
                if (SondaLinhas(sonda) > 0)
                    return;
                // 2019 and 2020 both use the 2019 usage and group lists, while codes and sources
                // follow ramo. For example, 2020 loads MT_2019_FONINDUSO, MT_2019_FONGRUPO,
                // MT_2020_FONCODIGO and MT_2020_FONRO.
                const int usos = ramo == 2023 ? 2023 : 2019;
                // Each unit here carries its table name as the third field.
                GravaEtapa({{lista("MT", usos, "FONINDUSO"), QStringLiteral("SELECT * FROM FONINDUSO"), QStringLiteral("FONINDUSO")},
                            {lista("MT", usos, "FONGRUPO"), QStringLiteral("SELECT * FROM FONGRUPO"), QStringLiteral("FONGRUPO")},
                            {lista("MT", ramo, "FONCODIGO"), QStringLiteral("SELECT * FROM FONCODIGO"), QStringLiteral("FONCODIGO")},
                            {lista("MT", ramo, "FONRO"), QStringLiteral("SELECT * FROM FONRO"), QStringLiteral("FONRO")}},
                           marca);
            });
        });
}

// Returns for any UF other than MS. When Mexer parses to 2023 or later it loads the 2023 lists in
// one step. Otherwise, from 2019 on, each list is loaded by its own probe in a fixed order.
void TVerificacoesCadastro::AtualizaMS()
{
    if (UF != QLatin1String("MS"))
        return;
    ExecutaBloco(
        TFormaErroBloco::B,
        QStringLiteral("Ocorreram problemas na atualização das tabelas de FONTE/DESTINAÇÃO DE RECURSOS de acordo com a "
                       "tabela disponibilizada pelo SICOM.")
            + CR + QStringLiteral("Erro: "),
        [this] {
            Etapa([&] {
                // This test uses Mexer, trimmed and parsed, rather than Ano().
                if (StrToInt(Mexer.trimmed()) >= 2023) {
                    // Any group 605 row skips the 2023 load.
                    if (SondaLinha(QStringLiteral("SELECT fongrupo FROM fonGrupo WHERE fonGrupo = '605'")))
                        return;
                    FechaAux();
                    GravaEtapa({{lista("MS", 2023, "FONINDUSO"), QStringLiteral("select * from foninduso "), QString()},
                                {lista("MS", 2023, "FONGRUPO"), QStringLiteral("select * from fongrupo "), QString()},
                                {lista("MS", 2023, "FONCODIGO"), QStringLiteral("select * from foncodigo "), QString()}},
                               QStringLiteral("605"));
                    return;
                }
                const int ano = Ano();
                if (ano < 2019)
                    return;
                // Each list is decided by its own probe.
                auto carga = [&](const char *tabela, int ramo, const QString &marca = QString()) {
                    const QString t = QString::fromLatin1(tabela);
                    const QString comando = t == QLatin1String("VINGRUPO") ? QString() : QStringLiteral("SELECT * FROM ") + t;
                    GravaEtapa({{lista("MS", ramo, tabela), comando, comando.isEmpty() ? QString() : t}}, marca);
                };
                // Runs for every year from 2019 and loads the 2019 groups when neither group 1 nor
                // group 2 exists.
                if (SondaLinhas(QStringLiteral("SELECT 1 FROM FONGRUPO WHERE FONGRUPO IN (1, 2)")) == 0)
                    carga("FONGRUPO", 2019);
                if (ano == 2022
                    && SondaLinhas(QStringLiteral("SELECT 1 FROM FONCODIGO WHERE (FONCODIGO = '59') and upper(FONCODIGODESC) "
                                                  "LIKE '%AGS%' "))
                        == 0)
                    carga("FONCODIGO", 2022, QStringLiteral("59"));
                // This check is not tied to a year: from 2019 on, a missing code 54 with that
                // description reloads the 2019 code list.
                if (SondaLinhas(QStringLiteral("SELECT 1 FROM FONCODIGO WHERE  FONCODIGO = '54' AND  UPPER(FONCODIGODESC) = "
                                               "'TRANSFERÊNCIAS FUNDO A FUNDO DE RECURSOS DO SUS PROVENIENTES DOS GOVERNOS "
                                               "MUNICIPAIS'"))
                    == 0)
                    carga("FONCODIGO", 2019, QStringLiteral("54"));
                // A count under 3 means at least one of the three codes is missing.
                if (ano == 2020
                    && SondaLinhas(QStringLiteral("SELECT 1 FROM FONCODIGO WHERE FONCODIGO IN ('07', '65', '68')")) < 3)
                    carga("FONCODIGO", 2020);
                if (ano == 2021
                    && SondaLinhas(QStringLiteral("SELECT 1 FROM FONCODIGO WHERE (FONCODIGO = '18') AND (FONCODIGODESC = "
                                                  "'Transferências do FUNDEB - Impostos 70%') "))
                        == 0)
                    carga("FONCODIGO", 2021, QStringLiteral("18"));
                // The probes run in order within one step, so a later probe sees rows written by
                // an earlier load. In 2020, for example, the 2019 application groups are loaded
                // before the 2020 probe counts its 21 codes.
                if ((ano == 2019 || ano == 2020)
                    && SondaLinhas(QStringLiteral("SELECT 1 FROM VINGRUPO WHERE VINGRUPO IN ('038', '075', '076') ")) < 3)
                    carga("VINGRUPO", 2019);
                if (ano == 2020
                    && SondaLinhas(QStringLiteral(
                           "SELECT 1 FROM VINGRUPO WHERE  VINGRUPO IN ('083', '084', '085', '086', '087', '111', '121', "
                           "'211', '212', '310', '311', '312', '331', '332', '333', '334', '335', '336', '337', '338', "
                           "'339') "))
                        < 21)
                    carga("VINGRUPO", 2020);
                if ((ano == 2021 || ano == 2022)
                    && SondaLinhas(QStringLiteral("SELECT 1 FROM VINGRUPO WHERE (VINGRUPO = '036') AND (VINGRUPONOME = "
                                                  "'Remuneração de Depósit Banc - FUNDEB 70%') "))
                        == 0)
                    carga("VINGRUPO", 2021, QStringLiteral("036"));
            });
        });
}
