#pragma once
// The save of the editing screens: the pending changes of a client data set
// applied inside the transaction that the screens share (TRANSACAO_GLOBAL of
// the main data module's unit), committed when no change failed and rolled
// back otherwise, and the user told how it went.

#include <QString>
#include <QStringList>

class TClientDataSet;
class TSQLConnection;

struct TOpcoesGravacao
{
    // Shown after a commit (information, OK button); empty: nothing.
    QString MensagemSucesso;
    // After a rollback, show the database's reasons for the failed rows.
    bool MostraFalha = true;
};

struct TResultadoGravacao
{
    bool Gravou = false;     // committed
    bool Aplicou = false;    // there were pending changes to apply
    QStringList Motivos;     // the database's reasons, one per failed row
};

// Posts a row being edited; makes TRANSACAO_GLOBAL an active transaction
// on `conexao` when it is not one; applies the pending changes with no
// error limit; commits when no error was reported, rolls back otherwise.
// `erros` carries the error count of the screen's last apply: it is only
// replaced when there were pending changes, so a save with nothing pending
// repeats the outcome of the one before. An exception after the
// transaction began rolls it back before it travels on; the rows that
// failed stay pending in the data set.
TResultadoGravacao GravaAlteracoes(TClientDataSet &cds, TSQLConnection &conexao, int &erros,
                                   const TOpcoesGravacao &opcoes = TOpcoesGravacao());
