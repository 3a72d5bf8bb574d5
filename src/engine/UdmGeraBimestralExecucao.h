#pragma once
// A generation run kept off the calling thread, so that the caller's
// windows keep answering while a statement runs (or waits on a server that
// stopped answering) and the user can cancel it.

#include "platform/os/Exceptions.h"
#include "engine/ObservadorGeracao.h"
#include "engine/UdmGeraBimestral.h"
#include "platform/db/CancellableWork.h"

#include <QObject>

// Raised by a run when the user cancels it.
class EGeracaoCancelada : public EAbort
{
public:
    using EAbort::EAbort;
};

class TExecucaoGeracao : public QObject
{
public:
    // The run of `g` on `entrada`, reported to `observador` (may be null).
    TExecucaoGeracao(TdmGeraBimestral &g, const TEntradaGeracao &entrada, IObservadorGeracao *observador);
    ~TExecucaoGeracao() override;

    // Runs the generation on a thread of its own and returns when it ends,
    // processing the calling thread's events meanwhile. The observer's
    // events reach the calling thread in order, the run waiting for each.
    // A failure of the run is raised here; a cancelled run raises
    // EGeracaoCancelada.
    void Executa();

    // Asked from the calling thread while Executa runs (from an event it
    // processes): the statement under way is cancelled, and the run stops
    // at once or at its next event. A server that does not answer even the
    // cancel has its link cut (TCancellableWork::CutAfterMs); the connection
    // is then closed when the run ends, to be opened again on its next use.
    void Cancela();
    bool Cancelada() const { return FTrabalho.Cancelled(); }

private:
    class TObservadorRepassado;

    TdmGeraBimestral &FGeracao;
    TEntradaGeracao FEntrada;
    IObservadorGeracao *FObservador;
    TCancellableWork FTrabalho;
};
