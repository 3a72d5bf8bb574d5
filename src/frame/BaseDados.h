#pragma once
// The main data module: the three Firebird connections (current exercise,
// next exercise, chart-of-accounts reference database), the client row, the
// CONFIG_RERI settings, the chart-of-accounts rules object, the current
// entity and the funding-source registry object.

#include "frame/BaseDados.ImprimeRelatorio.h"
#include "base/BaseDados.Rotinas.h"
#include "pcasp/PCASP.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/Application.h"

#include <QObject>
#include <memory>

class QWidget;
class IdmPrincipal;
class TCadCli;
class TVerificacoesCadastro;

class Tdm : public QObject
{
public:
    // Sets the global `dm` first (so the rules read through this module
    // while it is being created), then runs the creation steps; an
    // exception in them goes to the application's exception handler and
    // the module exists all the same. `application` receives the start-up
    // messages, termination requests and exceptions.
    explicit Tdm(QObject *AOwner = nullptr, TApplication &application = Application);
    ~Tdm() override;

    TSQLConnection Conexao;        // current exercise
    TSQLConnection ConexaoSeg;     // next exercise; opened on first use
    TSQLConnection ConexaoPCASP;   // reference database TCE_PCASP.FDB

    TSQLQuery qrCliente;           // "select * from cadcli", opened at creation

    TSQLDataSet sqlCliente;
    TDataSetProvider dspCliente;
    TClientDataSet cdsCliente;
    TDBPipeline ppCliente{QStringLiteral("Cliente"), &cdsCliente};   // entity name, address, CNPJ of report headers

    TSQLDataSet sqlLogo;
    TDataSetProvider dspLogo;
    TClientDataSet cdsLogo;
    TDBPipeline ppLogo{QStringLiteral("Logotipo"), &cdsLogo};        // the header logo

    TSQLDataSet SQLConfig_RERI;
    TDataSetProvider DspConfig_RERI;
    TClientDataSet CdsConfig_RERI;

    // cdsAux takes its rows from dspAux1.
    TSQLDataSet sqlAux;
    TDataSetProvider dspAux;
    TClientDataSet cdsAux;
    TSQLDataSet sqlAux1;
    TDataSetProvider dspAux1;
    TClientDataSet QrAux1;

    TSQLQuery QrPCasp;
    TDataSetProvider DspPcasp;
    TClientDataSet CdsPCasp;

    TSQLQuery qrAtu;

    // Extra condition of the funding-source relationship screen's query.
    QString FILTRO_TELA_STN;
    // Rules object of the current state and exercise.
    IPCASPRef PCASP_OBJ;
    // The current-entity object; null when creation stopped before it.
    TCadCli *Cadcli = nullptr;

    // The funding-source registry object, created on the first read and
    // kept; a failed creation raises and is tried again on the next read.
    TVerificacoesCadastro *clVerificacoesCadastro();

    // VALOR (trimmed) of the CONFIG_RERI row of a module and parameter;
    // empty when there is none.
    QString RETORNA_PARAMETRO(const QString &modulo, const QString &parametro);

    // The window's caption becomes the executable's version.
    void CaptionForm(QWidget *form);
    // A screen closing itself: as the main window's visible active child it
    // goes through the main window's exit button (which closes and frees
    // it); otherwise it is simply closed.
    void FECHA_FORM(QWidget *form);
    // The text without its dots.
    QString tiraponto(const QString &texto);

    // Provider event (no provider of this module uses it): FICHA keys the delta.
    void dspFichasBeforeUpdateRecord(TDataSetProvider &Sender, TDataSet &SourceDS, TClientDataSet &DeltaDS,
                                     TUpdateKind UpdateKind, bool &Applied);

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void ConexaoBeforeConnect(TSQLConnection &Sender);
    void ConexaoSegBeforeConnect(TSQLConnection &Sender);
    void ConexaoPCASPBeforeConnect(TSQLConnection &Sender);
    // Shows a start-up failure, asks the program to end and aborts the
    // connect that is under way.
    [[noreturn]] void FalhaInicializacao(const QString &mensagem);
    void ValidaExercicio(const QString &mexer);
    void ValidaLinhaUnicaCliente();

    std::unique_ptr<TVerificacoesCadastro> cVCad;
    std::unique_ptr<TCadCli> FDonoCadcli;  // owns what Cadcli points to
    TApplication &FApplication;
    std::unique_ptr<IdmPrincipal> FPrincipal;  // this module as the rules' data module sees it
    TComponentRegistration FRegConexao{QStringLiteral("dm"), QStringLiteral("Conexao"), &Conexao, FApplication};
    TComponentRegistration FRegConexaoSeg{QStringLiteral("dm"), QStringLiteral("ConexaoSeg"), &ConexaoSeg,
                                          FApplication};
    TComponentRegistration FRegConexaoPCASP{QStringLiteral("dm"), QStringLiteral("ConexaoPCASP"), &ConexaoPCASP,
                                            FApplication};
};

// The one main data module; set by its constructor, cleared by its destructor.
extern Tdm *dm;

// The transaction that the saving screens share on dm->Conexao; empty at start.
extern TDBXTransaction *TRANSACAO_GLOBAL;
// User name shown by the main window's status bar; nothing assigns it.
extern QString NOME_USUARIO;
// Entity code given to the registry object; nothing assigns it.
extern QString EMPRESA_VERIFICACAO;
