// The nineteen state blocks of the registry update, in the order in which
// ATUALIZA_FONTES runs them. Each tests the entity's state and year itself;
// a block whose catalogues the program does not carry yet does nothing.

#include "fontes/VerificacoesCadastro.h"

#include "frame/base/Intercept.Tclientdataset.h"

namespace {

QString lista(const QString &uf, int ano, const QString &tabela)
{
    return QStringLiteral("%1_%2_%3").arg(uf).arg(ano).arg(tabela);
}

}  // namespace

void TVerificacoesCadastro::AtualizaCE()
{
    if (UF != QLatin1String("CE"))
        return;
    const int ano = Ano();
    const QString onde = FiltraDB(QString(), QStringLiteral("where"));
    const QString e = FiltraDB(QString(), QStringLiteral("AND"));
    auto ce = [](int ramo, const char *tabela) { return lista(QStringLiteral("CE"), ramo, QString::fromLatin1(tabela)); };

    // Use indicators, written at every run of the years up to 2021.
    auto indicadores = [&] {
        Etapa([&] {
            GravaEtapa({{ce(2019, "FONINDUSO"), QStringLiteral("SELECT * FROM FONINDUSO ") + onde,
                         QStringLiteral("FONINDUSO")}});
        });
    };
    // A row probe; when its row is missing, the units (whole tables).
    auto etapa = [&](const QString &sonda, const QString &indiceSonda, const QList<TUnidadeCarga> &unidades,
                     const QString &marca) {
        Etapa([&] {
            AbreAux(sonda, indiceSonda);
            if (!CDSAUX->IsEmpty())
                return;
            GravaEtapa(unidades, marca);
        });
    };
    auto fonro = [&](int ramo) {
        return TUnidadeCarga{ce(ramo, "FONRO"), QStringLiteral("SELECT * FROM FONRO ") + onde, QStringLiteral("FONRO")};
    };
    auto fongrupo = [&](int ramo) {
        return TUnidadeCarga{ce(ramo, "FONGRUPO"), QStringLiteral("select * from fongrupo ") + onde, QString()};
    };

    if (ano == 2019) {
        indicadores();
        // The probed group and pair are not in the 2019 lists: these two
        // steps run at every 2019 run and rewrite the same rows.
        etapa(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '116'") + e, QStringLiteral("VINGRUPO"),
              {{ce(2019, "VINGRUPO"), QString(), QString()}}, QString());
        etapa(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = '040' ") + e,
              QStringLiteral("VINGRUPO;VINCODIGO"),
              {{ce(2019, "VINCODIGO"), QStringLiteral("SELECT * FROM VINCODIGO ") + onde,
                QStringLiteral("VINGRUPO;VINCODIGO")}},
              QString());
        etapa(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 1990000003 ") + e, QStringLiteral("FONRO"), {fonro(2019)},
              QStringLiteral("1990000003"));
    } else if (ano == 2022) {
        etapa(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 1500000000 ") + e, QStringLiteral("FONRO"), {fonro(2022)},
              QStringLiteral("1500000000"));
        etapa(QStringLiteral("select * from fongrupo where fongrupo = '500' ") + e, QString(), {fongrupo(2022)},
              QStringLiteral("500"));
    } else if (ano == 2023) {
        etapa(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 1502000000 ") + e, QStringLiteral("FONRO"), {fonro(2023)},
              QStringLiteral("1502000000"));
        etapa(QStringLiteral("select * from fongrupo where fongrupo = '502' ") + e, QString(), {fongrupo(2023)},
              QStringLiteral("502"));
    } else if (ano <= 2021) {
        indicadores();
        etapa(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '971'") + e, QStringLiteral("VINGRUPO"),
              {{ce(2020, "VINGRUPO"), QString(), QString()}}, QStringLiteral("971"));
        etapa(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = 1971000000 ") + e, QStringLiteral("FONRO"), {fonro(2020)},
              QStringLiteral("1971000000"));
    }
}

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
    auto etapa = [&](const QString &sonda, const QString &indiceSonda, const QList<TUnidadeCarga> &unidades,
                     const QString &marca) {
        Etapa([&] {
            AbreAux(sonda, indiceSonda);
            if (!CDSAUX->IsEmpty())
                return;
            GravaEtapa(unidades, marca);
        });
    };
    const TUnidadeCarga indicadores2019{rn(2019, "FONINDUSO"), QStringLiteral("SELECT * FROM FONINDUSO ") + onde,
                                        QStringLiteral("FONINDUSO")};
    // Use indicators, groups and source codes, whole tables, in this order.
    auto tabelas = [&](int ramoIndicadores, int ramo) {
        return QList<TUnidadeCarga>{
            {rn(ramoIndicadores, "FONINDUSO"), QStringLiteral("select * from foninduso ") + onde, QString()},
            {rn(ramo, "FONGRUPO"), QStringLiteral("SELECT * FROM FONGRUPO ") + onde, QStringLiteral("FONGRUPO")},
            {rn(ramo, "FONCODIGO"), QStringLiteral("SELECT * FROM FONCODIGO ") + onde, QStringLiteral("FONCODIGO")}};
    };

    if (ano == 2019) {
        Etapa([&] { GravaEtapa({indicadores2019}); });
        etapa(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '116' ") + e, QStringLiteral("VINGRUPO"),
              {{rn(2019, "VINGRUPO"), QString(), QString()}}, QStringLiteral("116"));
        etapa(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO = '116' AND VINCODIGO = '040' ") + e,
              QStringLiteral("VINGRUPO;VINCODIGO"),
              {{rn(2019, "VINCODIGO"), QStringLiteral("SELECT * FROM VINCODIGO ") + onde,
                QStringLiteral("VINGRUPO;VINCODIGO")}},
              QStringLiteral("116.040"));
    } else if (ano == 2020) {
        Etapa([&] { GravaEtapa({indicadores2019}); });
        etapa(QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '560' ") + e, QStringLiteral("VINGRUPO"),
              {{rn(2020, "VINGRUPO"), QStringLiteral("SELECT * FROM VINGRUPO ") + onde, QString()}},
              QStringLiteral("560"));
        etapa(QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO = '214' AND VINCODIGO = '210' ") + e,
              QStringLiteral("VINGRUPO;VINCODIGO"),
              {{rn(2020, "VINCODIGO"), QStringLiteral("SELECT * FROM VINCODIGO ") + onde,
                QStringLiteral("VINGRUPO;VINCODIGO")}},
              QStringLiteral("214.210"));
    } else if (ano == 2021) {
        Etapa([&] { GravaEtapa(tabelas(2019, 2021)); });
    } else if (ano == 2022) {
        Etapa([&] { GravaEtapa(tabelas(2022, 2022)); });
    } else {
        etapa(QStringLiteral("select fongrupo from fongrupo where fongrupo = '898' ") + e, QString(),
              tabelas(2022, 2023), QStringLiteral("898"));
    }
}

void TVerificacoesCadastro::AtualizaRR()
{
    if (UF != QLatin1String("RR"))
        return;
    const int ano = Ano();
    const QString onde = FiltraDB(QString(), QStringLiteral("where"));
    auto unidade = [&](int ramo, const QString &tabela, const QString &indice) {
        return TUnidadeCarga{lista(QStringLiteral("RR"), ramo, tabela),
                             QStringLiteral("SELECT * FROM ") + tabela + QLatin1Char(' ') + onde, indice};
    };

    // Years after 2023 take the latest catalogue, not the one of 2019 and 2020.
    if (ano >= 2022) {
        const int ramo = ano >= 2023 ? 2023 : 2022;
        const QString marca = ramo == 2023 ? QStringLiteral("605") : QStringLiteral("715");
        const QString sonda = ramo == 2023
            ? QStringLiteral("select fongrupo from fongrupo where fongrupo = '605' ") + FiltraDB(QString(), QStringLiteral("AND"))
            : QStringLiteral("SELECT FONGRUPO FROM FONGRUPO WHERE FONGRUPO = '715' ") + FiltraDB(QString(), QStringLiteral("and"));
        Etapa([&] {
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
        return;
    }
    if (ano >= 2019) {
        // 2021 has its own group list; 2019 and 2020 share one.
        const int ramo = ano == 2021 ? 2021 : 2019;
        Etapa([&] {
            GravaEtapa({unidade(ramo, QStringLiteral("FONINDUSO"), QStringLiteral("FONINDUSO"))});
            // The detailed sources follow from the year: the committed
            // resources, then the free resources of each of the five years before.
            AbreAux(QStringLiteral("SELECT * FROM FONRO ") + onde, QStringLiteral("FONRO"));
            GravaFonRo(QStringLiteral("0000"),
                       QStringLiteral("Recursos do Exercício Corrente ou Recursos de Exercícios Anteriores Comprometidos"));
            for (int i = 1; i <= 5; ++i)
                GravaFonRo(QString::number(ano - i),
                           QStringLiteral("Recursos de ") + QString::number(ano - i)
                               + QStringLiteral(" Não Comprometidos (Livres)"));
            FechaAux();
            GravaEtapa({unidade(ramo, QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO"))});
        });
        return;
    }
    if (ano == 2018)
        Etapa([&] { GravaEtapa({unidade(2018, QStringLiteral("FONGRUPO"), QStringLiteral("FONGRUPO"))}); });
}

void TVerificacoesCadastro::AtualizaPB() {}
void TVerificacoesCadastro::AtualizaPI() {}
void TVerificacoesCadastro::AtualizaTO() {}
void TVerificacoesCadastro::AtualizaSE() {}
void TVerificacoesCadastro::AtualizaBA() {}
void TVerificacoesCadastro::AtualizaAL() {}
void TVerificacoesCadastro::AtualizaSP() {}
void TVerificacoesCadastro::AtualizaPA() {}
void TVerificacoesCadastro::AtualizaPE() {}
void TVerificacoesCadastro::AtualizaMG() {}
void TVerificacoesCadastro::AtualizaRO() {}
void TVerificacoesCadastro::AtualizaRS() {}
void TVerificacoesCadastro::AtualizaGO() {}
void TVerificacoesCadastro::AtualizaMA() {}
void TVerificacoesCadastro::AtualizaMT() {}
void TVerificacoesCadastro::AtualizaMS() {}
