#include "frame/GravaAlteracoes.h"

#include "frame/BaseDados.h"
#include "base/Mensagens.h"
#include "base/funcoes_texto.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/SQLConnection.h"

namespace {

// Begins the shared transaction unless it is already running on `conexao`.
void IniciaTransacaoGlobal(TSQLConnection &conexao)
{
    if (TRANSACAO_GLOBAL && TRANSACAO_GLOBAL->Active() && TRANSACAO_GLOBAL->Connection() == &conexao)
        return;
    // A handle left inactive (its connection was closed meanwhile) is ours
    // to free; an active one of another connection is not ours to end.
    if (TRANSACAO_GLOBAL && !TRANSACAO_GLOBAL->Active())
        delete TRANSACAO_GLOBAL;
    TRANSACAO_GLOBAL = conexao.BeginTransaction();
}

void DesfazTransacaoGlobal(TSQLConnection &conexao)
{
    if (TRANSACAO_GLOBAL && TRANSACAO_GLOBAL->Connection() == &conexao)
        conexao.RollbackIncompleteFreeAndNil(TRANSACAO_GLOBAL);
}

} // namespace

TResultadoGravacao GravaAlteracoes(TClientDataSet &cds, TSQLConnection &conexao, int &erros,
                                   const TOpcoesGravacao &opcoes)
{
    TResultadoGravacao resultado;
    if (cds.State() == dsEdit || cds.State() == dsInsert)
        cds.Post();

    IniciaTransacaoGlobal(conexao);
    try {
        if (cds.ChangeCount() > 0) {
            // The reasons of the failed rows are kept for the user; a handler
            // of the screen's own still runs first.
            const TReconcileErrorEvent doPrograma = cds.OnReconcileError;
            cds.OnReconcileError = [&](TClientDataSet &delta, EReconcileError &e, TUpdateKind kind,
                                       TReconcileAction &acao) {
                if (doPrograma)
                    doPrograma(delta, e, kind, acao);
                resultado.Motivos << e.Message();
            };
            try {
                erros = cds.ApplyUpdates(-1);
            } catch (...) {
                cds.OnReconcileError = doPrograma;
                throw;
            }
            cds.OnReconcileError = doPrograma;
            resultado.Aplicou = true;
        }
        if (erros == 0) {
            conexao.CommitFreeAndNil(TRANSACAO_GLOBAL);
            resultado.Gravou = true;
        } else {
            conexao.RollbackFreeAndNil(TRANSACAO_GLOBAL);
        }
    } catch (...) {
        DesfazTransacaoGlobal(conexao);
        throw;
    }

    if (resultado.Gravou && !opcoes.MensagemSucesso.isEmpty())
        MENSAGEM(opcoes.MensagemSucesso, mtInformation, {mbOK});
    if (!resultado.Gravou && opcoes.MostraFalha) {
        QString texto = QStringLiteral("Não foi possível gravar as alterações; nada foi gravado.");
        for (const QString &motivo : std::as_const(resultado.Motivos))
            texto += QUEBRA_LINHA() + motivo;
        MENSAGEM(texto, mtError, {mbOK});
    }
    return resultado;
}
