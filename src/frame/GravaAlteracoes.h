#pragma once
// The save of the editing screens: the pending changes of a client data set
// applied inside the transaction that the screens share (TRANSACAO_GLOBAL of
// the main data module's unit), committed when no change failed and rolled
// back otherwise, and the user told how it went.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class TCancellableWork;
class TClientDataSet;
class TSQLConnection;

// A save that a screen runs while it keeps answering: the statements go
// off the screen's thread, so a close asked while they wait (on another
// session's row lock) can abandon the save. The screen keeps one and
// hands it to GravaAlteracoes through TOpcoesGravacao.
class TGravacaoEmAndamento
{
public:
    bool EmAndamento() const { return FTrabalho != nullptr; }
    // For the screen's close (its close button, Esc, the close box) while a
    // save runs: asks whether to abandon it; Yes cancels the statement under
    // way. The screen stays either way: the save ends and says how it went.
    void PerguntaAbandono();

private:
    friend struct TGravacaoEmSegundoPlano;
    TCancellableWork *FTrabalho = nullptr;
    bool FAbandonada = false;
};

struct TOpcoesGravacao
{
    // Shown after a commit (information, OK button); empty: nothing.
    QString MensagemSucesso;
    // After a rollback, show the database's reasons for the failed rows.
    bool MostraFalha = true;
    // When given, the statements run off the calling thread and the save can
    // be abandoned through it; the controls listed are disabled meanwhile,
    // so that nothing reads or changes the data set being saved.
    TGravacaoEmAndamento *Andamento = nullptr;
    QList<QPointer<QWidget>> Bloqueados;
};

struct TResultadoGravacao
{
    bool Gravou = false;     // committed
    bool Aplicou = false;    // there were pending changes to apply
    QStringList Motivos;     // the database's reasons, one per failed row
    bool Abandonada = false; // the user abandoned it: rolled back, changes still pending
};

// Posts a row being edited; makes TRANSACAO_GLOBAL an active transaction
// on `conexao` when it is not one; applies the pending changes with no
// error limit; commits when no error was reported, rolls back otherwise.
// `erros` carries the error count of the screen's last apply: it is only
// replaced when there were pending changes, so a save with nothing pending
// repeats the outcome of the one before. An exception after the
// transaction began rolls it back before it travels on; the rows that
// failed stay pending in the data set. An abandoned save is rolled back,
// leaves every change pending and `erros` as it was, and says so.
TResultadoGravacao GravaAlteracoes(TClientDataSet &cds, TSQLConnection &conexao, int &erros,
                                   const TOpcoesGravacao &opcoes = TOpcoesGravacao());
