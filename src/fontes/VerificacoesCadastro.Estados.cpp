// The nineteen state blocks of the registry update, in the order in which
// ATUALIZA_FONTES runs them. Each tests the entity's state and year itself;
// a block whose catalogues the program does not carry yet does nothing.

#include "fontes/VerificacoesCadastro.h"

#include "frame/Intercept.Tclientdataset.h"

namespace {

QString lista(const QString &uf, int ano, const QString &tabela)
{
    return QStringLiteral("%1_%2_%3").arg(uf).arg(ano).arg(tabela);
}

}  // namespace

void TVerificacoesCadastro::AtualizaCE() {}
void TVerificacoesCadastro::AtualizaRN() {}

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
