// The PI block of the registry update: the group and application-group
// rebuilds of 2014 and 2018, with their cleanups and the renumbering of the
// group codes, and the lists of 2019 on.

#include "fontes/VerificacoesCadastro.h"

#include "base/Intercept.Tclientdataset.h"
#include "base/Mensagens.h"
#include "platform/db/Params.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

namespace {

// Builds a list name, e.g. pi(2019, "FONINDUSO") gives "PI_2019_FONINDUSO".
QString pi(int ramo, const char *tabela)
{
    return QStringLiteral("PI_%1_%2").arg(ramo).arg(QString::fromLatin1(tabela));
}

// Every table whose rows keep a group code, or a pair of application group
// and code, in use. A code any of them holds is never deleted.
const char *const kUsamGrupo[] = {"PPA_ACOES", "DESCON", "DESCON_DETALHE", "DESDIS", "DESORC", "EXTRA", "RECDIS", "RECORC"};
// The same tables as kUsamGrupo without PPA_ACOES.
const char *const kUsamAplicacao[] = {"DESCON", "DESCON_DETALHE", "DESDIS", "DESORC", "EXTRA", "RECDIS", "RECORC"};

// Appends one NOT EXISTS test per table, each with alias X. For example, with PPA_ACOES and DESCON
// and condition X.FONGRUPO = A.FONGRUPO, it yields two AND NOT EXISTS clauses. When n is zero it
// returns an empty string.
QString semUso(const char *const *tabelas, size_t n, const QString &condicao)
{
    QString texto;
    for (size_t i = 0; i < n; ++i)
        texto += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 X WHERE %2)").arg(QString::fromLatin1(tabelas[i]), condicao);
    return texto;
}

// Groups that no record uses.
QString s1()
{
    // The 1 = 1 gives semUso's leading AND something to follow.
    return QStringLiteral("DELETE FROM FONGRUPO A WHERE 1 = 1")
        + semUso(kUsamGrupo, std::size(kUsamGrupo), QStringLiteral("X.FONGRUPO = A.FONGRUPO"));
}

// Application codes that no record uses; `padrao` keeps to the groups' own codes.
QString s2s3(bool padrao)
{
    // With padrao false only the usage tests limit the delete.
    return QStringLiteral("DELETE FROM VINCODIGO A WHERE ") + (padrao ? QStringLiteral("PADRAO='S'") : QStringLiteral("1 = 1"))
        + semUso(kUsamAplicacao, std::size(kUsamAplicacao),
                 QStringLiteral("X.VINGRUPO = A.VINGRUPO AND X.VINCODIGO = A.VINCODIGO"));
}

// Application groups left without codes and used by no record.
QString s4()
{
    // Only groups with no codes left qualify, so this must run after s2s3 to catch groups that the
    // code deletion emptied.
    return QStringLiteral("DELETE FROM VINGRUPO A WHERE NOT EXISTS (SELECT 1 FROM VINCODIGO X WHERE X.VINGRUPO = A.VINGRUPO)")
        + semUso(kUsamAplicacao, std::size(kUsamAplicacao), QStringLiteral("X.VINGRUPO = A.VINGRUPO"));
}

QString sucesso(int ano)
{
    return QStringLiteral("TABELA DE FONTE DE RECURSO E CODIGO DE APLICAÇÃO FORAM ATUALIZADOS PARA A TABELA DO SAGRES %1!")
        .arg(ano);
}

}  // namespace

void TVerificacoesCadastro::AtualizaPI()
{
    if (UF != QLatin1String("PI"))
        return;
    // Form A, with a message that has no line breaks or error label appended.
    ExecutaBloco(TFormaErroBloco::A,
                 QStringLiteral("Ocorreram problemas na atualização da tabela de FONTE DE RECURSO de acordo com o SAGRES "),
                 [this] {
        const int ano = Ano();
        // Wraps one unit in EtapaSeFaltar, so each list is probed and loaded on its own.
        auto etapa = [&](const QString &sonda, const QString &indice, const TUnidadeCarga &unidade, const QString &marca) {
            EtapaSeFaltar(sonda, indice, {unidade}, marca);
        };
        const TUnidadeCarga usos2019{pi(2019, "FONINDUSO"), QStringLiteral("select * from foninduso"), QString()};
        auto grupos = [](int ramo) {
            return TUnidadeCarga{pi(ramo, "FONGRUPO"), QStringLiteral("select * from fongrupo"), QString()};
        };
        // Application-group units carry no query; source units carry the table name "FONRO".
        auto aplicacoes = [](int ramo) { return TUnidadeCarga{pi(ramo, "VINGRUPO"), QString(), QString()}; };
        auto fontes = [](int ramo) {
            return TUnidadeCarga{pi(ramo, "FONRO"), QStringLiteral("SELECT * FROM FONRO"), QStringLiteral("FONRO")};
        };

        if (ano == 2014 || ano == 2018) {
            // 2014 probes for any default application code; 2018 probes for group 960. Either one
            // present skips the rebuild.
            const QString contagem = ano == 2014
                ? QStringLiteral("SELECT CAST(COUNT(VINCODIGO) AS INTEGER) Q FROM VINCODIGO WHERE PADRAO='S' ")
                : QStringLiteral("SELECT CAST(COUNT(FONGRUPO) AS INTEGER) Q FROM FONGRUPO WHERE FONGRUPO='960' ");
            if (SondaContagem(contagem) != 0)
                return;
            // Nothing is deleted or renumbered unless both lists can follow.
            const bool gruposCompletos = ListaCompleta(pi(ano, "FONGRUPO")).has_value();
            const bool aplicacoesCompletas = ListaCompleta(pi(ano, "VINGRUPO")).has_value();
            if (!gruposCompletos || !aplicacoesCompletas)
                return;

            // Deletions run in the order groups, then codes, then emptied application groups,
            // because s4 depends on the codes removed by s2s3.
            Conexao->ExecuteDirect(s1());
            if (ano == 2014) {
                Conexao->ExecuteDirect(s2s3(true));
            } else {
                try {
                    // If group 540 holds codes, s2s3(false) deletes every unused code; otherwise
                    // only the unused PADRAO='S' codes are deleted. An exception here skips this
                    // delete but s4 still runs.
                    const bool usado = SondaContagem(QStringLiteral(
                                           "SELECT CAST(COUNT(VINCODIGO) AS INTEGER) Q FROM VINCODIGO WHERE VINGRUPO='540' "))
                        > 0;
                    Conexao->ExecuteDirect(s2s3(!usado));
                } catch (const Exception &) {
                    // This cleanup is optional: the rebuild goes on without it.
                }
            }
            Conexao->ExecuteDirect(s4());

            // Group codes get three digits; the records that use a code
            // follow it in the same transaction.
            bool limpo = true;
            QList<QPair<QString, QString>> trocas;
            // Collects each rename once, e.g. "7" becomes "007". Codes that are already three
            // digits, or longer, produce no entry.
            Etapa([&] {
                AbreAux(QStringLiteral("select * from fongrupo"));
                for (CDSAUX->First(); !CDSAUX->Eof(); CDSAUX->Next()) {
                    const QString velho = CDSAUX->FieldByName(QStringLiteral("FONGRUPO"))->AsString();
                    const QString novo = QStringLiteral("%1").arg(StrToInt(velho), 3, 10, QLatin1Char('0'));
                    if (novo != velho && !trocas.contains(qMakePair(velho, novo)))
                        trocas.append(qMakePair(velho, novo));
                }
            });
            for (const auto &[velho, novo] : trocas) {
                // Each code gets its own transaction covering FONGRUPO and every kUsamGrupo table.
                // A failure rolls back that code alone, records VErros, clears limpo and moves on
                // to the next code.
                TDBXTransaction *td = Conexao->BeginTransaction();
                try {
                    // QuotedStr turns the codes into SQL literals for the UPDATE texts.
                    const QString de = QuotedStr(velho);
                    const QString para = QuotedStr(novo);
                    Conexao->ExecuteDirect(QStringLiteral("UPDATE FONGRUPO SET FONGRUPO = %1 WHERE FONGRUPO = %2").arg(para, de));
                    for (const char *tabela : kUsamGrupo)
                        Conexao->ExecuteDirect(QStringLiteral("UPDATE %1 SET FONGRUPO = %2 WHERE FONGRUPO = %3")
                                                   .arg(QString::fromLatin1(tabela), para, de));
                    Conexao->CommitFreeAndNil(td);
                } catch (const Exception &e) {
                    Conexao->RollbackIncompleteFreeAndNil(td);
                    VErros = QStringLiteral("Erro :") + e.Message();
                    limpo = false;
                }
            }

            // The lists are loaded with no marker. The success message appears only when the load
            // and every rename succeeded.
            Etapa([&] { limpo = GravaEtapa({grupos(ano), aplicacoes(ano)}) && limpo; });
            if (limpo)
                MENSAGEM(sucesso(ano), mtInformation, TMsgDlgButtons{mbOK});
            return;
        }
        if (ano == 2019) {
            bool limpo = true;
            // Here limpo comes from GravaEtapa alone, and the message is shown as a warning.
            Etapa([&] { limpo = GravaEtapa({usos2019, grupos(2019), aplicacoes(2019)}); });
            if (limpo)
                MENSAGEM_OK(sucesso(2019), mtWarning);
            return;
        }
        if (ano == 2020 || ano == 2021) {
            // The 2019 usage list is reloaded in 2020 and 2021 whenever usage 2 is missing.
            etapa(QStringLiteral("select * from foninduso where foninduso = 2"), QString(), usos2019, QStringLiteral("2"));
            if (ano == 2020) {
                etapa(QStringLiteral("select * from fongrupo where fongrupo = '550' "), QString(), grupos(2020),
                      QStringLiteral("550"));
                // The 2020 application groups come from the 2019 list.
                etapa(QStringLiteral("select * from vingrupo where vingrupo = '170' "), QString(), aplicacoes(2019),
                      QStringLiteral("170"));
                // The FONRO probes also pass "FONRO" as the index argument.
                etapa(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '9130' "), QStringLiteral("FONRO"), fontes(2020),
                      QStringLiteral("9130"));
            } else {
                Etapa([&] {
                    // The 2021 groups are skipped only when both 118 and 129 exist with VAAT in
                    // their descriptions.
                    const bool vaat118 = SondaLinha(
                        QStringLiteral("select * from fongrupo where fongrupo = '118' and FONGRUPODESC LIKE '%VAAT%' "));
                    if (vaat118
                        && SondaLinha(QStringLiteral(
                            "select * from fongrupo where fongrupo = '129' and FONGRUPODESC LIKE '%VAAT%' ")))
                        return;
                    GravaEtapa({grupos(2021)}, QStringLiteral("129"));
                });
                etapa(QStringLiteral("select * from vingrupo where vingrupo = '118' "), QString(), aplicacoes(2021),
                      QStringLiteral("118"));
                etapa(QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '2100' "), QStringLiteral("FONRO"), fontes(2021),
                      QStringLiteral("2100"));
            }
            return;
        }
        if (ano >= 2022) {
            // Years from 2023 on use the 2023 group and source lists, while usage and application
            // groups stay at 2022. For example, 2024 probes group '605' and source '7000'.
            const int ramo = ano == 2022 ? 2022 : 2023;
            etapa(QStringLiteral("select * from foninduso where foninduso = 9"), QString(),
                  {pi(2022, "FONINDUSO"), QStringLiteral("select * from foninduso"), QString()}, QStringLiteral("9"));
            etapa(ramo == 2022 ? QStringLiteral("select * from fongrupo where fongrupo = '604' ")
                               : QStringLiteral("select * from fongrupo where fongrupo = '605' "),
                  QString(), grupos(ramo), ramo == 2022 ? QStringLiteral("604") : QStringLiteral("605"));
            etapa(QStringLiteral("select * from vingrupo where vingrupo = '999' "), QString(), aplicacoes(2022),
                  QStringLiteral("999"));
            etapa(ramo == 2022 ? QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '1111' ")
                               : QStringLiteral("SELECT * FROM FONRO WHERE FONRO = '7000' "),
                  QStringLiteral("FONRO"), fontes(ramo), ramo == 2022 ? QStringLiteral("1111") : QStringLiteral("7000"));
        }
    });
}
