#pragma once
// The chart-of-accounts data module shared by the suite's programs. It
// holds a rules object of its own, which the main data module gives it at
// start-up, two data-set chains over the entity database (the valid
// expense categories and the state chart of accounts) and four helpers of
// the accounting module.

#include "pcasp/PCASP.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"

#include <QObject>

class TCadCli;
class TSQLConnection;
class TDataSet;

// What the module uses of the main data module, which lives above this
// library and hands itself over through this interface.
class IdmPrincipal
{
public:
    virtual ~IdmPrincipal() = default;
    virtual TSQLConnection &Conexao() = 0;            // entity database
    virtual TSQLConnection &ConexaoPCASP() = 0;       // reference database
    virtual TClientDataSet &cdsCliente() = 0;         // the CADCLI row
    virtual TDataSet &qrCliente() = 0;                // "select * from cadcli"
    virtual TClientDataSet &cdsAux() = 0;             // takes a command text
    virtual TClientDataSet &CdsPCasp() = 0;           // takes a command text, on ConexaoPCASP
    virtual QString RETORNA_PARAMETRO(const QString &modulo, const QString &parametro) = 0;
};

class TdmPCASP : public QObject
{
public:
    explicit TdmPCASP(QObject *AOwner = nullptr);
    ~TdmPCASP() override;

    // The main data module; the two chains take its entity connection.
    void DefinePrincipal(IdmPrincipal *principal);
    IdmPrincipal *Principal() const { return FPrincipal; }

    // The module's rules object; set by the main data module.
    IPCASPRef PCASP_OBJ;

    // The main data module's current-entity object (null before it exists).
    TCadCli *_CadCli() const;

    // The valid expense categories of the entity.
    TClientDataSet CdsValidaCatec;
    TDataSetProvider DspValidaCatec;
    TSQLDataSet QrValidaCatec;
    // The state chart of accounts.
    TClientDataSet CDSCONPLA_TCE;
    TDataSetProvider DSPCDSCONPLA_TCE;
    TSQLDataSet SQLCDSCONPLA_TCE;

    // Detailed funding sources (FONRO) in use.
    bool Usa_Fonro();
    // A budget record needs the detailed level of the MT audit court.
    bool AtivaNivelDetalha(const QString &varFicha);
    // The entity and reference databases are recent enough for the module.
    bool TABDEF_OK_PCASP(bool MSG);
    // The chart-of-accounts filter or account of a revenue ("R") or expense
    // ("D") code.
    QString RETORNA_FILTRO_PCASP(const QString &Tipo, const QString &tpfiltro, const QString &Codigo,
                                 const QString &_FichaReceitaDedutora);

    void QrValidaCatecBeforeOpen(TDataSet &DataSet);
    void SQLCDSCONPLA_TCEBeforeOpen(TDataSet &DataSet);
    void CdsValidaCatecReconcileError(TClientDataSet &DataSet, EReconcileError &E, TUpdateKind UpdateKind,
                                      TReconcileAction &Action);
    void CDSCONPLA_TCEReconcileError(TClientDataSet &DataSet, EReconcileError &E, TUpdateKind UpdateKind,
                                     TReconcileAction &Action);

private:
    QString FiltraDB(const QString &tpFiltro) const;
    // The main data module; raises when none was handed over.
    IdmPrincipal &principal() const;
    IdmPrincipal *FPrincipal = nullptr;
};

// The one chart-of-accounts data module, created first at start-up; set
// by its constructor, cleared by its destructor.
extern TdmPCASP *dmPCASP;
