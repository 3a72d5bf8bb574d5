// The RS and GO blocks of the registry update. Neither has a handler of its
// own: a failure outside a row ends the whole update.

#include "fontes/VerificacoesCadastro.h"

#include "base/Intercept.Tclientdataset.h"

namespace {

// Builds an official list name from its parts, so ("RS", 2023, "FONGRUPO") gives
// "RS_2023_FONGRUPO".
QString lista(const char *uf, int ano, const char *tabela)
{
    return QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(uf)).arg(ano).arg(QString::fromLatin1(tabela));
}

}  // namespace

void TVerificacoesCadastro::AtualizaRS()
{
    if (UF != QLatin1String("RS"))
        return;
    const int ano = Ano();
    if (ano < 2023)
        return;
    // Every year from 2024 on uses the 2024 code list. For example, ano 2027 gives ramo 2024 and
    // the sentinel "0720".
    const int ramo = ano == 2023 ? 2023 : 2024;
    const QString marca = ramo == 2023 ? QStringLiteral("0502") : QStringLiteral("0720");
    Etapa([&] {
        // When the sentinel code is already in FONCODIGO, this branch's load has run before and
        // the step writes nothing.
        if (SondaLinha(QStringLiteral("SELECT FONCODIGO FROM FONCODIGO WHERE FONCODIGO = '") + marca + QStringLiteral("' ")))
            return;
        FechaAux();
        // The group list and the FONRO list stay at 2023 in every branch. Only the FONCODIGO list
        // follows ramo.
        GravaEtapa({{lista("RS", 2023, "FONGRUPO"), QStringLiteral("SELECT * FROM FONGRUPO"), QStringLiteral("FONGRUPO")},
                    {lista("RS", ramo, "FONCODIGO"), QStringLiteral("SELECT * FROM FONCODIGO"), QStringLiteral("FONCODIGO")},
                    {lista("RS", 2023, "FONRO"), QStringLiteral("SELECT * FROM FONRO"), QStringLiteral("FONRO")}},
                   marca);
    });
}

void TVerificacoesCadastro::AtualizaGO()
{
    if (UF != QLatin1String("GO"))
        return;
    const int ano = Ano();
    if (ano < 2021)
        return;
    // Only 2021 uses the 2021 lists; every year from 2022 on uses the 2022 ones.
    const int ramo = ano >= 2022 ? 2022 : 2021;
    Etapa([&] {
        // 2021 has no sentinel: its rows are written again at every run.
        if (ramo == 2022 && SondaLinha(QStringLiteral("SELECT * FROM FONCODIGO WHERE FONCODIGO = '95'")))
            return;
        FechaAux();
        // The group list is the 2021 one for both branches. The VINGRUPO entry is given no query
        // text, and only the 2022 branch passes a sentinel.
        GravaEtapa({{lista("GO", 2021, "FONGRUPO"), QStringLiteral("SELECT * FROM FONGRUPO"), QString()},
                    {lista("GO", ramo, "FONCODIGO"), QStringLiteral("SELECT * FROM FONCODIGO"), QString()},
                    {lista("GO", ramo, "VINGRUPO"), QString(), QString()}},
                   ramo == 2022 ? QStringLiteral("95") : QString());
    });
}
