#pragma once
// Audit logs: GRAVA_LOG writes one row of the legacy table LOG through a
// query the caller gives; the log data module TdmLog prepares the insert of
// the structure log LOG_DB on its own connection, knows the active user's
// name and CPF from SENHA and gives the per-user folder of "system.ini".

#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Application.h"

#include <QObject>
#include <QString>
#include <QVariant>

class TdmLog : public QObject
{
public:
    // Sets the global `dmLog`, then prepares the LOG_DB insert; its
    // connection stays closed. `application` receives the messages of a
    // failed connect.
    explicit TdmLog(QObject *AOwner = nullptr, TApplication &application = Application);
    ~TdmLog() override;

    TSQLConnection BDLog;
    TSQLDataSet sqlLog;     // the LOG_DB insert
    TSQLDataSet sqlAux;     // user look-ups
    TSQLDataSet sqlPesq;
    TDataSetProvider dspPesq;
    TClientDataSet cdsPesq;
    TSQLDataSet qrPK;       // primary-key columns of the table in :TABELA
    TSQLDataSet qrUnqIXU;   // columns of its "IXU_" unique constraints

    // Sets the text and parameters of the LOG_DB insert for the current
    // database structure (single- or multi-entity).
    void logEstruturaDB();
    // Identifies the active user from what is known (login, name, CPF),
    // looking the rest up in SENHA when the connection is open.
    void setUsuarioCPF(const QString &vRERI_Login, const QString &vRERI_Usuario, const QString &vRERI_UsuarioCPF);
    // The CPF of a user (null when unknown).
    QVariant getUsuarioCPF(const QString &Usuario, const QString &CPF);
    // Folder of "system.ini": the executable's, or the per-user copy's.
    QString camIniUsr();
    // The current entity's filter; empty without the main data module.
    QString FiltraDB(const QString &alias, const QString &palavra);
    QString GetEnvVarValue(const QString &nome);

    QString vUsuarioAtivo;
    QString vUsuarioCPF;

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void BDLogBeforeConnect(TSQLConnection &Sender);
    void BDLogAfterConnect(TSQLConnection &Sender);
    void sqlPesqBeforeOpen(TDataSet &DataSet);
    // " <filter> " of SENHA look-ups, on a multi-entity database only.
    QString filtroSenha();
    // First row of a SENHA look-up on BDLog; false when none.
    bool consultaSenha(const QString &sql);

    QString FCaminhoLOG;
    TSQLConnection *FCnxProjeto = nullptr;
    TApplication &FApplication;
};

// The one log data module; set by its constructor, cleared by its destructor.
extern TdmLog *dmLog;

// The executable's version; with a caption, caption + " (" + version + ")".
QString VERSAO_ARQUIVO(const QString &caption);

// Points the structure look-ups at another connection.
void DefineConexaoEstrutura(TSQLConnection *conexao);

// Writes one row of LOG through `query` (its connection and statement):
// action "I", "A", "E", "X", "P" or "AN", the table or kind, the code.
void GRAVA_LOG(TSQLQuery &query, const QString &acao, const QString &tipo, const QString &codigo);
