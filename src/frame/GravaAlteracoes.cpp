#include "frame/GravaAlteracoes.h"

#include "frame/BaseDados.h"
#include "base/Mensagens.h"
#include "base/funcoes_texto.h"
#include "platform/db/CancellableWork.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/SQLConnection.h"
#include "platform/os/Dialogs.h"
#include "platform/os/Exceptions.h"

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
    if (TRANSACAO_GLOBAL && TRANSACAO_GLOBAL->Connection() == &conexao) {
        conexao.RollbackIncompleteFreeAndNil(TRANSACAO_GLOBAL);
    } else if (TRANSACAO_GLOBAL && !TRANSACAO_GLOBAL->Active()) {
        // A link cut under the save closed the connection, which rolled the
        // transaction back and left the handle inactive: ours to free.
        delete TRANSACAO_GLOBAL;
        TRANSACAO_GLOBAL = nullptr;
    }
}

// Raised when the user abandoned the save, before the data set takes in
// anything of the apply.
class EGravacaoAbandonada : public EAbort
{
public:
    using EAbort::EAbort;
};

} // namespace

void TGravacaoEmAndamento::PerguntaAbandono()
{
    if (!FTrabalho || FAbandonada)
        return;
    if (MessageDlg(QStringLiteral("Há uma gravação em andamento. Deseja abandoná-la?"), mtConfirmation,
                   {mbYes, mbNo})
        != mrYes)
        return;
    // The save may have ended while the question was open.
    if (!FTrabalho)
        return;
    FAbandonada = true;
    FTrabalho->Cancel();
}

// The statements of one save on a thread of their own, the screen's
// controls that read the data set disabled meanwhile.
struct TGravacaoEmSegundoPlano
{
    TGravacaoEmSegundoPlano(TGravacaoEmAndamento &andamento, TSQLConnection &conexao,
                            const QList<QPointer<QWidget>> &bloqueados)
        : FAndamento(andamento), FTrabalho([&conexao] { return QList<TSQLConnection *>{&conexao}; })
    {
        // Under way before the controls go still: a control that loses the
        // focus now may ask the screen, which must know.
        FAndamento.FAbandonada = false;
        FAndamento.FTrabalho = &FTrabalho;
        for (const QPointer<QWidget> &w : bloqueados) {
            if (w && w->isEnabled()) {
                w->setEnabled(false);
                FBloqueados << w;
            }
        }
    }
    ~TGravacaoEmSegundoPlano()
    {
        FAndamento.FTrabalho = nullptr;
        for (const QPointer<QWidget> &w : std::as_const(FBloqueados)) {
            if (w)
                w->setEnabled(true);
        }
    }

    void Executa(const std::function<void()> &instrucoes)
    {
        try {
            FTrabalho.Run(instrucoes);
        } catch (...) {
            // A statement cut short by the abandonment fails; that is the
            // abandonment, not a failure of the save.
            if (!FAndamento.FAbandonada)
                throw;
        }
        FAndamento.FTrabalho = nullptr;
        if (FAndamento.FAbandonada)
            throw EGravacaoAbandonada(QStringLiteral("Gravação abandonada."));
    }

    TGravacaoEmAndamento &FAndamento;
    TCancellableWork FTrabalho;
    QList<QPointer<QWidget>> FBloqueados;
};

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
                if (opcoes.Andamento) {
                    TGravacaoEmSegundoPlano segundoPlano(*opcoes.Andamento, conexao, opcoes.Bloqueados);
                    erros = cds.ApplyUpdates(-1, [&](const std::function<void()> &instrucoes) {
                        segundoPlano.Executa(instrucoes);
                    });
                } else {
                    erros = cds.ApplyUpdates(-1);
                }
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
    } catch (const EGravacaoAbandonada &) {
        DesfazTransacaoGlobal(conexao);
        resultado.Abandonada = true;
    } catch (...) {
        DesfazTransacaoGlobal(conexao);
        throw;
    }

    if (resultado.Abandonada) {
        MENSAGEM(QStringLiteral("Gravação abandonada. Nenhuma alteração foi gravada."), mtInformation, {mbOK});
        return resultado;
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
