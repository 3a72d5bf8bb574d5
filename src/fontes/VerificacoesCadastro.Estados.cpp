// The state blocks of the registry update from CE to AL, in the order in
// which ATUALIZA_FONTES runs them. Each tests the entity's state and year
// itself.

#include "fontes/VerificacoesCadastro.h"

#include "base/Intercept.Tclientdataset.h"

namespace {

// Joins state, year and table with underscores, so lista("CE", 2019, "FONRO") gives
// "CE_2019_FONRO". The year is the year of the list, which the blocks below often choose apart
// from the entity's own year.
QString lista(const QString &uf, int ano, const QString &tabela)
{
    return QStringLiteral("%1_%2_%3").arg(uf).arg(ano).arg(tabela);
}

}  // namespace

// Runs only for CE entities. The steps depend on the entity's year: 2019, 2022 and 2023 each have
// a branch, any other year up to 2021 takes the last branch, and years from 2024 run no step.
void TVerificacoesCadastro::AtualizaCE()
{
    if (UF != QLatin1String("CE"))
        return;
    const int ano = Ano();
    // onde and e are the entity filter from FiltraDB, asked with "where" and with "AND". A
    // whole-table query gets onde appended, and a probe that already has its own WHERE gets e.
    const QString onde = FiltraDB(QString(), QStringLiteral("where"));
    const QString e = FiltraDB(QString(), QStringLiteral("AND"));
    // ce fixes the state, so each unit below names only the year of its list and the table.
    auto ce = [](int ramo, const char *tabela) { return lista(QStringLiteral("CE"), ramo, QString::fromLatin1(tabela)); };

    // Use indicators, written at every run of the years up to 2021.
    auto indicadores = [&] {
        Etapa([&] {
            GravaEtapa({{ce(2019, "FONINDUSO"), QStringLiteral("SELECT * FROM FONINDUSO ") + onde,
                         QStringLiteral("FONINDUSO")}});
        });
    };
    // A row probe; when its row is missing, the units (whole tables).
    auto fonro = [&](int ramo) {
        // Built per call from the year given, so fonro(2022) lists "CE_2022_FONRO" with the same
        // filtered whole-table query as fonro(2019).
        return TUnidadeCarga{ce(ramo, "FONRO"), QStringLiteral("SELECT * FROM FONRO ") + onde, QStringLiteral("FONRO")};
    };
    auto fongrupo = [&](int ramo) {
        // Unlike fonro, this unit passes an empty third field.
        return TUnidadeCarga{ce(ramo, "FONGRUPO"), QStringLiteral("select * from fongrupo ") + onde, QString()};
    };

    // The equal years are tested before the range, so 2019 takes its own branch and never also
    // runs the branch for years up to 2021.
    if (ano == 2019) {
        indicadores();
        // The probed group and pair are not in the 2019 lists: these two
        // steps run at every 2019 run and rewrite the same rows.
        EtapaSeFaltar(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '116'") + e, QStringLiteral("VINGRUPO"),
                      {{ce(2019, "VINGRUPO"), QString(), QString()}}, QString());
        EtapaSeFaltar(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = '040' ") + e,
                      QStringLiteral("VINGRUPO;VINCODIGO"),
                      {{ce(2019, "VINCODIGO"), QStringLiteral("SELECT * FROM VINCODIGO ") + onde,
                        QStringLiteral("VINGRUPO;VINCODIGO")}},
                      QString());
        // The probed code itself, "1990000003", is passed as the last argument, as the 2022 and
        // 2023 probes do with theirs. The two 2019 steps above pass an empty one.
        EtapaSeFaltar(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 1990000003 ") + e,
                      QStringLiteral("FONRO"), {fonro(2019)},
                      QStringLiteral("1990000003"));
    } else if (ano == 2022) {
        // 2022 and 2023 have the same shape: a detailed-source probe, then a group probe, each
        // loading that year's own list, with no indicator step.
        EtapaSeFaltar(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 1500000000 ") + e,
                      QStringLiteral("FONRO"), {fonro(2022)},
                      QStringLiteral("1500000000"));
        EtapaSeFaltar(QStringLiteral("select * from fongrupo where fongrupo = '500' ") + e, QString(), {fongrupo(2022)},
                      QStringLiteral("500"));
    } else if (ano == 2023) {
        EtapaSeFaltar(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 1502000000 ") + e,
                      QStringLiteral("FONRO"), {fonro(2023)},
                      QStringLiteral("1502000000"));
        EtapaSeFaltar(QStringLiteral("select * from fongrupo where fongrupo = '502' ") + e, QString(), {fongrupo(2023)},
                      QStringLiteral("502"));
    } else if (ano <= 2021) {
        // Every year up to 2021 except 2019, including 2018 and earlier, writes the 2019 indicator
        // list and probes against the 2020 lists for groups and detailed sources.
        indicadores();
        EtapaSeFaltar(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '971'") + e, QStringLiteral("VINGRUPO"),
                      {{ce(2020, "VINGRUPO"), QString(), QString()}}, QStringLiteral("971"));
        EtapaSeFaltar(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 1971000000 ") + e,
                      QStringLiteral("FONRO"), {fonro(2020)},
                      QStringLiteral("1971000000"));
    }
}

// Runs only for RN entities from 2019. 2019 and 2020 each write the 2019 indicators and probe an
// application group and an application pair. 2021 and 2022 write indicators, groups and codes at
// every run. Years from 2023 write them only behind the probe of group '898'.
void TVerificacoesCadastro::AtualizaRN()
{
    if (UF != QLatin1String("RN"))
        return;
    const int ano = Ano();
    if (ano < 2019)
        return;
    const QString onde = FiltraDB(QString(), QStringLiteral("where"));
    const QString e = FiltraDB(QString(), QStringLiteral("AND"));
    auto rn = [](int ramo, const char *tabela) { return lista(QStringLiteral("RN"), ramo, QString::fromLatin1(tabela)); };
    // Built once and shared by the 2019 and 2020 branches, which both write the 2019 indicator
    // list.
    const TUnidadeCarga indicadores2019{rn(2019, "FONINDUSO"), QStringLiteral("SELECT * FROM FONINDUSO ") + onde,
                                        QStringLiteral("FONINDUSO")};
    // Use indicators, groups and source codes, whole tables, in this order.
    auto tabelas = [&](int ramoIndicadores, int ramo) {
        // Indicator year and group/code year are chosen apart: tabelas(2019, 2021) gives
        // RN_2019_FONINDUSO, RN_2021_FONGRUPO and RN_2021_FONCODIGO.
        return QList<TUnidadeCarga>{
            {rn(ramoIndicadores, "FONINDUSO"), QStringLiteral("select * from foninduso ") + onde, QString()},
            {rn(ramo, "FONGRUPO"), QStringLiteral("SELECT * FROM FONGRUPO ") + onde, QStringLiteral("FONGRUPO")},
            {rn(ramo, "FONCODIGO"), QStringLiteral("SELECT * FROM FONCODIGO ") + onde, QStringLiteral("FONCODIGO")}};
    };

    if (ano == 2019) {
        Etapa([&] { GravaEtapa({indicadores2019}); });
        // Probes group '116' and passes "116" as the last argument. The pair probe below passes
        // the group and code joined by a dot, "116.040".
        EtapaSeFaltar(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '116' ") + e, QStringLiteral("VINGRUPO"),
                      {{rn(2019, "VINGRUPO"), QString(), QString()}}, QStringLiteral("116"));
        EtapaSeFaltar(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = '040' ") + e,
                      QStringLiteral("VINGRUPO;VINCODIGO"),
                      {{rn(2019, "VINCODIGO"), QStringLiteral("SELECT * FROM VINCODIGO ") + onde,
                        QStringLiteral("VINGRUPO;VINCODIGO")}},
                      QStringLiteral("116.040"));
    } else if (ano == 2020) {
        Etapa([&] { GravaEtapa({indicadores2019}); });
        // Unlike the 2019 group step, this unit carries a filtered whole-table query of VINGRUPO.
        EtapaSeFaltar(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '560' ") + e, QStringLiteral("VINGRUPO"),
                      {{rn(2020, "VINGRUPO"), QStringLiteral("SELECT * FROM VINGRUPO ") + onde, QString()}},
                      QStringLiteral("560"));
        EtapaSeFaltar(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO = '214' AND VINCODIGO = '210' ") + e,
                      QStringLiteral("VINGRUPO;VINCODIGO"),
                      {{rn(2020, "VINCODIGO"), QStringLiteral("SELECT * FROM VINCODIGO ") + onde,
                        QStringLiteral("VINGRUPO;VINCODIGO")}},
                      QStringLiteral("214.210"));
    } else if (ano == 2021) {
        Etapa([&] { GravaEtapa(tabelas(2019, 2021)); });
    } else if (ano == 2022) {
        Etapa([&] { GravaEtapa(tabelas(2022, 2022)); });
    } else {
        // Reached by every year from 2023, since years before 2019 returned above. The 2022
        // indicator list is paired with the 2023 groups and codes.
        EtapaSeFaltar(QStringLiteral("select fongrupo from fongrupo where fongrupo = '898' ") + e, QString(),
                      tabelas(2022, 2023), QStringLiteral("898"));
    }
}

// Runs only for RR entities. 2022 and 2023 load five lists behind a group probe. 2019 to 2021 and
// the years from 2024 write indicators, generated detailed sources and groups. 2018 writes groups
// only, and earlier years run no step.
void TVerificacoesCadastro::AtualizaRR()
{
    if (UF != QLatin1String("RR"))
        return;
    const int ano = Ano();
    const QString onde = FiltraDB(QString(), QStringLiteral("where"));
    // The table name serves both the list name and the query: unidade(2019, "FONGRUPO",
    // "FONGRUPO") lists "RR_2019_FONGRUPO" and reads "SELECT * FROM FONGRUPO " plus onde.
    auto unidade = [&](int ramo, const QString &tabela, const QString &indice) {
        return TUnidadeCarga{lista(QStringLiteral("RR"), ramo, tabela),
                             QStringLiteral("SELECT * FROM ") + tabela + QLatin1Char(' ') + onde, indice};
    };

    if (ano == 2022 || ano == 2023) {
        const int ramo = ano;
        // The probed group differs by year, '605' for 2023 and '715' for 2022. The same code is
        // handed to GravaEtapa as its second argument.
        const QString marca = ramo == 2023 ? QStringLiteral("605") : QStringLiteral("715");
        const QString sonda = ramo == 2023
            ? QStringLiteral("select fongrupo from fongrupo where fongrupo = '605' ") + FiltraDB(QString(), QStringLiteral("AND"))
            : QStringLiteral("SELECT FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '715' ") + FiltraDB(QString(), QStringLiteral("and"));
        Etapa([&] {
            // The probe runs inside the step. When the group row is found, the step returns before
            // any of the five units is written.
            if (SondaLinha(sonda))
                return;
            FechaAux();
            GravaEtapa({unidade(ramo, QStringLiteral("FONINDUSO"), QStringLiteral("FONINDUSO")),
                        unidade(ramo, QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO")),
                        unidade(ramo, QStringLiteral("FONCODIGO"), QStringLiteral("FONCODIGO")),
                        unidade(ramo, QStringLiteral("FONRO"), QStringLiteral("FONRO")),
                        TUnidadeCarga{lista(QStringLiteral("RR"), ramo, QStringLiteral("VINGRUPO")),
                                      QStringLiteral("SELECT * FROM VINCODIGO ") + onde,
                                      QStringLiteral("VINGRUPO;VINCODIGO")}},
                       marca);
        });
        // Keeps 2022 and 2023 out of the ano >= 2019 branch below, which would otherwise also
        // match them.
        return;
    }
    if (ano >= 2019) {
        // 2021 has its own group list; 2019, 2020 and the years from 2024
        // share one.
        const int ramo = ano == 2021 ? 2021 : 2019;
        Etapa([&] {
            GravaEtapa({unidade(ramo, QStringLiteral("FONINDUSO"), QStringLiteral("FONINDUSO"))});
            // The detailed sources follow from the year: the committed
            // resources, then the free resources of each of the five years before.
            AbreAux(QStringLiteral("SELECT * FROM FONRO ") + onde, QStringLiteral("FONRO"));
            // "0000" is written first, with a fixed description, for every year that reaches this
            // branch.
            GravaFonRo(QStringLiteral("0000"),
                       QStringLiteral("Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos"));
            // For ano 2024 this writes 2023, 2022, 2021, 2020 and 2019, each described as
            // "Recursos de <year> Não Comprometidos (Livres)".
            for (int i = 1; i <= 5; ++i)
                GravaFonRo(QString::number(ano - i),
                           QStringLiteral("Recursos de ") + QString::number(ano - i)
                               + QStringLiteral(" Não Comprometidos (Livres)"));
            FechaAux();
            GravaEtapa({unidade(ramo, QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO"))});
        });
        return;
    }
    // Only 2018 lands here. Years before 2018 fall through with no step.
    if (ano == 2018)
        Etapa([&] { GravaEtapa({unidade(2018, QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO"))}); });
}

// Runs only for PB entities. 2018 and 2019 write the 2018 groups and codes. 2020 and 2021 pair the
// 2018 groups with the 2020 codes. 2022 writes cinco(2022) at every run, and years from 2023 write
// cinco(2023) only when group '605' is missing. Earlier years run no step.
void TVerificacoesCadastro::AtualizaPB()
{
    if (UF != QLatin1String("PB"))
        return;
    const int ano = Ano();
    const QString onde = FiltraDB(QString(), QStringLiteral("where"));
    auto pb = [](int ramo, const char *tabela) { return lista(QStringLiteral("PB"), ramo, QString::fromLatin1(tabela)); };
    auto tabela = [&](int ramo, const char *nome, const char *indice) {
        // The query is built from the table name, so tabela(2020, "FONCODIGO", "FONCODIGO") lists
        // "PB_2020_FONCODIGO" and reads "SELECT * FROM FONCODIGO " plus onde.
        return TUnidadeCarga{pb(ramo, nome), QStringLiteral("SELECT * FROM %1 ").arg(QString::fromLatin1(nome)) + onde,
                             QString::fromLatin1(indice)};
    };
    // Uses, groups, codes, the detailed source and the application groups.
    auto cinco = [&](int ramo) {
        // Only groups and codes follow ramo. Indicators, detailed sources and application groups
        // always come from the 2022 lists, and the application-group unit has no query.
        return QList<TUnidadeCarga>{tabela(2022, "FONINDUSO", "FONINDUSO"), tabela(ramo, "FONGRUPO", "FONGRUPO"),
                                    tabela(ramo, "FONCODIGO", "FONCODIGO"), tabela(2022, "FONRO", "FONRO"),
                                    {pb(2022, "VINGRUPO"), QString(), QString()}};
    };

    if (ano == 2018 || ano == 2019) {
        Etapa([&] { GravaEtapa({tabela(2018, "FONGRUPO", "FONGRUPO"), tabela(2018, "FONCODIGO", "FONCODIGO")}); });
    } else if (ano == 2020 || ano == 2021) {
        Etapa([&] { GravaEtapa({tabela(2018, "FONGRUPO", "FONGRUPO"), tabela(2020, "FONCODIGO", "FONCODIGO")}); });
    } else if (ano >= 2023) {
        Etapa([&] {
            // The probe asks for the first matching row only, and a found row ends the step before
            // FechaAux and the writes.
            if (SondaLinha(QStringLiteral("SELECT first 1 FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '605' ")
                           + FiltraDB(QString(), QStringLiteral("AND"))))
                return;
            FechaAux();
            GravaEtapa(cinco(2023), QStringLiteral("605"));
        });
    } else if (ano == 2022) {
        Etapa([&] { GravaEtapa(cinco(2022)); });
    }
}

// Runs only for TO entities, and only from 2022. The whole block runs through ExecutaBloco with
// the given error message. Each of its four steps probes its own row and loads a 2022 list, and no
// query here gets the FiltraDB entity filter.
void TVerificacoesCadastro::AtualizaTO()
{
    if (UF != QLatin1String("TO"))
        return;
    ExecutaBloco(TFormaErroBloco::A,
                 QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o SICAP "),
                 [this] {
                     if (Ano() < 2022)
                         return;
                     // Wraps one step. When sonda finds a row, the step returns. Otherwise it
                     // writes the 2022 list of the named table, read by comando, with marca as the
                     // second argument.
                     auto etapa = [&](const QString &sonda, const char *nome, const QString &comando,
                                      const QString &marca) {
                         Etapa([&] {
                             if (SondaLinha(sonda))
                                 return;
                             GravaEtapa({{lista(QStringLiteral("TO"), 2022, QString::fromLatin1(nome)), comando, QString()}},
                                        marca);
                         });
                     };
                     // The probe also matches the description, so a row 9 with any other
                     // description counts as missing and the list is written.
                     etapa(QStringLiteral("select * from foninduso where foninduso = 9 and descricao = 'Recursos "
                                          "Condicionados' "),
                           "FONINDUSO", QStringLiteral("select * from foninduso"), QStringLiteral("9"));
                     etapa(QStringLiteral("select * from fongrupo where fongrupo = '500' "), "FONGRUPO",
                           QStringLiteral("select * from fongrupo"), QStringLiteral("500"));
                     etapa(QStringLiteral("SELECT * FROM FONCODIGO WHERE FONCODIGO = '9020' "), "FONCODIGO",
                           QStringLiteral("SELECT * FROM FONCODIGO"), QStringLiteral("9020"));
                     // The detailed source 0, with no description, on the probe itself.
                     Etapa([&] {
                         // This step opens the probe through AbreAux and tests CDSAUX's record
                         // count instead of calling SondaLinha. The row "0" is written only when
                         // that count is zero.
                         AbreAux(QStringLiteral("select * from fonro where fonro = 0"));
                         if (CDSAUX->RecordCount() == 0)
                             GravaFonRo(QStringLiteral("0"), QString());
                     });
                 });
}

// Runs only for SE entities, through ExecutaBloco. From 2023 the 2023 list is written only when
// the probed detailed source is missing. 2022 and the pair 2020–2021 write their lists at every
// run, and earlier years run no step. No query here carries the entity filter.
void TVerificacoesCadastro::AtualizaSE()
{
    if (UF != QLatin1String("SE"))
        return;
    ExecutaBloco(TFormaErroBloco::A,
                 QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o SAGRES "),
                 [this] {
                     const int ano = Ano();
                     auto se = [](int ramo) { return lista(QStringLiteral("SE"), ramo, QStringLiteral("FONRO")); };
                     if (ano >= 2023) {
                         Etapa([&] {
                             if (SondaLinha(QStringLiteral("select first 1 fonro from fonro where fonro = '16593220' ")))
                                 return;
                             GravaEtapa({{se(2023), QStringLiteral("select * from fonro "), QString()}},
                                        QStringLiteral("16593220"));
                         });
                     } else if (ano == 2022) {
                         Etapa([&] { GravaEtapa({{se(2022), QStringLiteral("select * from fonro"), QString()}}); });
                     } else if (ano == 2020 || ano == 2021) {
                         Etapa([&] { GravaEtapa({{se(2020), QStringLiteral("select * from fonro"), QString()}}); });
                     }
                 });
}

void TVerificacoesCadastro::AtualizaBA()
{
    if (UF != QLatin1String("BA"))
        return;
    const int ano = Ano();
    auto ba = [](int ramo, const char *tabela) { return lista(QStringLiteral("BA"), ramo, QString::fromLatin1(tabela)); };
    // This test and the one below are separate ifs, not else branches. 2021 runs only the code
    // step, while 2024 runs it and then the three 2023 steps.
    if (ano >= 2020) {
        // The only row is the probed code: it is written on the probe itself.
        Etapa([&] {
            if (SondaLinha(QStringLiteral("select * from foncodigo where foncodigo = '55'")))
                return;
            GravaEtapa({{ba(2020, "FONCODIGO"), QString(), QString()}});
        });
    }
    if (ano >= 2023) {
        Etapa([&] {
            // Each of the three steps probes on its own, so a found indicator row skips only its
            // own list and the group and detailed-source steps still run.
            if (SondaLinha(QStringLiteral("select * from foninduso where foninduso = 9")))
                return;
            GravaEtapa({{ba(2023, "FONINDUSO"), QStringLiteral("select * from foninduso"), QString()}},
                       QStringLiteral("9"));
        });
        Etapa([&] {
            if (SondaLinha(QStringLiteral("select * from fongrupo where fongrupo = '502' ")))
                return;
            GravaEtapa({{ba(2023, "FONGRUPO"), QStringLiteral("select * from fongrupo"), QString()}},
                       QStringLiteral("502"));
        });
        // The list does not hold its probe's code 7000: it is written at every run.
        Etapa([&] {
            // Probes through AbreAux and CDSAUX->IsEmpty rather than SondaLinha. A non-empty
            // result ends the step.
            AbreAux(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '7000' "), QStringLiteral("FONRO"));
            if (!CDSAUX->IsEmpty())
                return;
            GravaEtapa({{ba(2023, "FONRO"), QStringLiteral("SELECT * FROM FONRO"), QStringLiteral("FONRO")}});
        });
    }
}

// Runs only for AL entities from 2022. It calls GravaEtapa directly, with no Etapa around it and
// no probe, so the 2022 detailed-source list is written at every run.
void TVerificacoesCadastro::AtualizaAL()
{
    if (UF != QLatin1String("AL") || Ano() < 2022)
        return;
    GravaEtapa({{lista(QStringLiteral("AL"), 2022, QStringLiteral("FONRO")), QStringLiteral("select * from fonro"),
                 QString()}});
}

// The blocks of SP to MS are in VerificacoesCadastro.SP.cpp, .MG.cpp, .RS.cpp,
// .MA.cpp and .MT.cpp.
