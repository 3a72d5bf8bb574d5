// The SP, PA and PE blocks of the registry update: the AUDESP source and
// application groups, and the detailed sources of ECONTAS and SAGRES.

#include "fontes/VerificacoesCadastro.h"

#include "base/Intercept.Tclientdataset.h"
#include "base/Mensagens.h"

#include <QSet>

namespace {

// The carriage-return character that splits the error messages below into lines.
const QChar CR(13);

// Builds an official list name such as "SP_2021_FONGRUPO" from its parts.
QString lista(const char *uf, int ano, const char *tabela)
{
    return QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(uf)).arg(ano).arg(QString::fromLatin1(tabela));
}

// The name a group or code had before the catalogue renames it, kept once.
const char *const kGuardaNomes[] = {"UPDATE VINGRUPO SET NOME_ANT= VINGRUPONOME WHERE NOME_ANT IS NULL ",
                                    "UPDATE VINCODIGO SET NOME_ANT= VINCODIGONOME WHERE NOME_ANT IS NULL "};

}  // namespace

void TVerificacoesCadastro::AtualizaSP()
{
    if (UF != QLatin1String("SP"))
        return;
    const int ano = Ano();
    if (ano < 2021)
        return;
    const QString mensagem = QStringLiteral(
        "Ocorreram problemas na atualização da tabela de FONTE DE RECURSO e CODIGO DE APLICAÇÃO de acordo com o AUDESP ");
    // 2021 and 2022 share the 2021 lists; every year from 2023 on uses the 2023 lists.
    const int ramo = ano >= 2023 ? 2023 : 2021;
    // Any exception raised inside the step is handed to ExecutaBloco with form A and the AUDESP
    // message.
    ExecutaBloco(TFormaErroBloco::A, mensagem, [&] {
        Etapa([&] {
            // The load is in place when both sentinel groups have their codes.
            const bool feito = ramo == 2023
                ? SondaLinha(QStringLiteral("SELECT VINGRUPO FROM VINCODIGO WHERE VINGRUPO = '690' "))
                    && SondaLinha(QStringLiteral("SELECT VINGRUPO FROM VINCODIGO WHERE VINGRUPO = '601' "))
                : SondaLinha(QStringLiteral("SELECT VINGRUPO FROM VINCODIGO WHERE VINGRUPO = '260' AND VINCODIGO = '701' "
                                            "AND VINCODIGONOME LIKE '%VAAF%' "))
                    && SondaLinha(QStringLiteral("SELECT VINGRUPO FROM VINCODIGO WHERE VINGRUPO = '800' AND VINCODIGO = "
                                                 "'000' AND VINCODIGONOME LIKE '%PARL.IND%' "));
            if (feito)
                return;
            FechaAux();

            const QString grupos = lista("SP", ramo, "FONGRUPO");
            // In the 2023 branch the whole group list goes through GravaEtapa. In the 2021 branch
            // only the rows whose code is not yet in FONGRUPO are written, row by row.
            if (ramo == 2023) {
                GravaEtapa({{grupos, QStringLiteral("select * from fongrupo"), QString()}});
            } else if (const auto l = ListaCompleta(grupos)) {
                // These years add the missing source groups and leave the
                // ones there as they are.
                const QStringList antes = LeCodigos(QStringLiteral("SELECT FONGRUPO FROM FONGRUPO"));
                // A hashed set of the codes already present, so each catalogue row is checked
                // without scanning the list again.
                const QSet<QString> presentes(antes.cbegin(), antes.cend());
                // GravaLinha runs between AbreAux and FechaAux on the same FONGRUPO query.
                AbreAux(QStringLiteral("select * from fongrupo"));
                for (const CatalogoFontes::Linha &linha : l->linhas)
                    if (!presentes.contains(l->codigo(linha)))
                        GravaLinha(*l, linha);
                FechaAux();
            }

            const QString aplicacoes = lista("SP", ramo, "VINGRUPO");
            // Without a complete application-group list the step stops here. The source groups are
            // already written by then, but no name is saved into NOME_ANT.
            if (!ListaCompleta(aplicacoes))
                return;
            // Both UPDATEs run before GravaEtapa, so NOME_ANT receives the names that were in
            // place before this load's rows go in.
            for (const char *comando : kGuardaNomes)
                ExecutaQrx(QString::fromUtf8(comando));
            // The sentinel passed is one of the groups that the check at the top of the step
            // probes: 601 for 2023 and 800 for 2021.
            GravaEtapa({{aplicacoes, QString(), QString()}}, ramo == 2023 ? QStringLiteral("601") : QStringLiteral("800"));
        });
    });
}

void TVerificacoesCadastro::AtualizaPA()
{
    if (UF != QLatin1String("PA"))
        return;
    // Errors are reported with form B and a message that ends with two carriage returns and
    // "ERRO:".
    ExecutaBloco(TFormaErroBloco::B,
                 QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o ECONTAS ! ")
                     + CR + CR + QStringLiteral("ERRO:"),
                 [this] {
                     const int ano = Ano();
                     int ramo = 0;
                     QString sonda;
                     QString marca;
                     // Each year picks a branch and a marker. 2019 and every year before 2018
                     // match no case and return without work. 2018 has no marker and probes the
                     // whole table instead.
                     if (ano == 2018) {
                         ramo = 2018;
                         sonda = QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO ");
                     } else if (ano == 2020) {
                         ramo = 2020;
                         marca = QStringLiteral("99999999");
                     } else if (ano == 2021) {
                         ramo = 2021;
                         marca = QStringLiteral("29400002");
                     } else if (ano == 2022) {
                         ramo = 2022;
                         marca = QStringLiteral("28990000");
                     } else if (ano >= 2023) {
                         ramo = 2023;
                         marca = QStringLiteral("25000000");
                     } else {
                         return;
                     }
                     // In the marker branches the probe counts only the FONRO equal to the marker.
                     // For example, 2021 gives "... WHERE FONRO = 29400002".
                     if (sonda.isEmpty())
                         sonda = QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO WHERE FONRO = ") + marca;
                     // Stays false when the probe skips the load, so the 2018 message appears only
                     // after a load made on this run.
                     bool limpo = false;
                     Etapa([&] {
                         // A nonzero count means the load is already in place (for 2018, that the
                         // table has any row), so nothing is written.
                         if (SondaContagem(sonda) != 0)
                             return;
                         limpo = GravaEtapa({{lista("PA", ramo, "FONRO"), QStringLiteral("select * from FONRO"), QString()}},
                                            marca);
                     });
                     // Said only when every row went in.
                     if (ramo == 2018 && limpo)
                         MENSAGEM(QStringLiteral("TABELA DE FONTE DE RECURSO FOI ATUALIZADA DE ACORDO COM O ECONTAS!"),
                                  mtInformation, TMsgDlgButtons{mbOK});
                 });
}

void TVerificacoesCadastro::AtualizaPE()
{
    if (UF != QLatin1String("PE"))
        return;
    ExecutaBloco(TFormaErroBloco::B,
                 QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o SAGRES ! ")
                     + CR + CR + QStringLiteral("ERRO:"),
                 [this] {
                     // PE has a list for 2021 only; every other year does nothing.
                     if (Ano() != 2021)
                         return;
                     Etapa([&] {
                         // Loads the list only into an empty FONRO table.
                         if (SondaContagem(QStringLiteral("SELECT CAST(COUNT(FONRO) AS INTEGER) Q FROM FONRO ")) != 0)
                             return;
                         GravaEtapa({{lista("PE", 2021, "FONRO"), QStringLiteral("SELECT * FROM FONRO"), QString()}});
                     });
                 });
}
