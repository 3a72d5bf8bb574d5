#pragma once
// The chart-of-accounts (PCASP) rules of one entity database: what depends
// on the entity's state and exercise year. Every datum is read through an
// IPCASPDataAccess; the object never writes.

#include "pcasp/PCASPDataAccess.h"
#include "pcasp/PCASPObjeto.h"

#include <QString>
#include <memory>

struct TDataPacket;
class TClientDataSet;

// The 27 federative units in alphabetical order of their codes.
enum TPCASPUF {
    UfAC, UfAL, UfAM, UfAP, UfBA, UfCE, UfDF, UfES, UfGO, UfMA, UfMG, UfMS, UfMT, UfPA,
    UfPB, UfPE, UfPI, UfPR, UfRJ, UfRN, UfRO, UfRR, UfRS, UfSC, UfSE, UfSP, UfTO
};

// Position of a state code in the list "AC" .. "TO" (the ordinal of its
// TPCASPUF value), without regard to case; -1 when absent.
int IndiceUF(const QString &UF);

// A funding-source group of FiltroGrupoFonte: 0 to 15 are the groups; 16
// asks for the union of the groups chosen in a control, 17 for filling a
// control with the group captions.
using TTipoGrupoFonte = quint8;

// The caption of a funding-source group; empty for 16, 17 and beyond.
QString RetornaDescricaoGrupoFonte(TTipoGrupoFonte Tipo);

// A revenue code cut to the length of a state's revenue table in a year.
class TCodre
{
public:
    explicit TCodre(const QString &Codre) : Codre(Codre) {}
    // Without dots, the first digits the state's table keeps in `_Exerc`;
    // a shorter code comes back whole.
    QString ToString(TPCASPUF Uf, const QString &_Exerc) const;

    QString Codre;
};

// An expense category split into its parts.
class TCatec
{
public:
    explicit TCatec(const QString &Value);
    // The dotted form.
    QString ToString() const;
    // The bare form of a state: the sub-detail, or the state's zero fill
    // when there is none (the year is not used).
    QString ToString(TPCASPUF Uf, const QString &_Exerc) const;

    QString Categoria;
    QString Grupo;
    QString Modalidade;
    QString Elemento;
    QString Desdobro;
    QString Subdesdobro;
};

// The accounts and account filters of a revenue code: V the patrimonial
// variation, C the accrual.
class IPCASPReceitaResult
{
public:
    virtual ~IPCASPReceitaResult() = default;
    virtual QString GetCONTA_BALCO_PATRIM_V() = 0;
    virtual QString GetCONTA_BALCO_PATRIM_C() = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_V() = 0;
    virtual QString GetFILTRO_BALCO_PATRIM_C() = 0;
    virtual void SetCONTA_BALCO_PATRIM_V(const QString &Value) = 0;
    virtual void SetCONTA_BALCO_PATRIM_C(const QString &Value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_V(const QString &Value) = 0;
    virtual void SetFILTRO_BALCO_PATRIM_C(const QString &Value) = 0;
};
using IPCASPReceitaResultRef = std::shared_ptr<IPCASPReceitaResult>;

class TPCASPReceitaResult : public IPCASPReceitaResult
{
public:
    QString GetCONTA_BALCO_PATRIM_V() override { return FCONTA_BALCO_PATRIM_V; }
    QString GetCONTA_BALCO_PATRIM_C() override { return FCONTA_BALCO_PATRIM_C; }
    QString GetFILTRO_BALCO_PATRIM_V() override { return FFILTRO_BALCO_PATRIM_V; }
    QString GetFILTRO_BALCO_PATRIM_C() override { return FFILTRO_BALCO_PATRIM_C; }
    void SetCONTA_BALCO_PATRIM_V(const QString &Value) override { FCONTA_BALCO_PATRIM_V = Value; }
    void SetCONTA_BALCO_PATRIM_C(const QString &Value) override { FCONTA_BALCO_PATRIM_C = Value; }
    void SetFILTRO_BALCO_PATRIM_V(const QString &Value) override { FFILTRO_BALCO_PATRIM_V = Value; }
    void SetFILTRO_BALCO_PATRIM_C(const QString &Value) override { FFILTRO_BALCO_PATRIM_C = Value; }

private:
    QString FCONTA_BALCO_PATRIM_V;
    QString FFILTRO_BALCO_PATRIM_V;
    QString FCONTA_BALCO_PATRIM_C;
    QString FFILTRO_BALCO_PATRIM_C;
};

// The debit and credit accounts and account filters of an expense category.
class IPCASPDespesaResult
{
public:
    virtual ~IPCASPDespesaResult() = default;
    virtual QString GetContaDebito() = 0;
    virtual QString GetFiltroDebito() = 0;
    virtual QString GetContaCredito() = 0;
    virtual QString GetFiltroCredito() = 0;
    virtual void SetContaDebito(const QString &Value) = 0;
    virtual void SetContaCredito(const QString &Value) = 0;
    virtual void SetFiltroDebito(const QString &Value) = 0;
    virtual void SetFiltroCredito(const QString &Value) = 0;
};
using IPCASPDespesaResultRef = std::shared_ptr<IPCASPDespesaResult>;

class TPCASPDespesaResult : public IPCASPDespesaResult
{
public:
    QString GetContaDebito() override { return FContaDebito; }
    QString GetFiltroDebito() override { return FFiltroDebito; }
    QString GetContaCredito() override { return FContaCredito; }
    QString GetFiltroCredito() override { return FFiltroCredito; }
    void SetContaDebito(const QString &Value) override { FContaDebito = Value; }
    void SetContaCredito(const QString &Value) override { FContaCredito = Value; }
    void SetFiltroDebito(const QString &Value) override { FFiltroDebito = Value; }
    void SetFiltroCredito(const QString &Value) override { FFiltroCredito = Value; }

private:
    QString FFiltroCredito;
    QString FFiltroDebito;
    QString FContaCredito;
    QString FContaDebito;
};

// The rules interface; its operations keep the interface's order.
class IPCASP
{
public:
    virtual ~IPCASP() = default;

    // Version of the accounting events of the reference database.
    virtual int VersaoEvento() = 0;
    virtual bool VersaoEventoMinima(int Versao) = 0;
    virtual IPCASPDespesaResultRef RetornaDespesa(const QString &Catec) = 0;
    virtual IPCASPReceitaResultRef RetornaReceita(const QString &Codre) = 0;
    virtual bool UtilizaPCASP() = 0;
    virtual bool UtilizaPCASPDetalhado() = 0;
    virtual bool UtilizaPlanoPadrao() = 0;
    virtual QString UFReceita() = 0;
    virtual QString UFDespesa() = 0;
    virtual QString UFPlano() = 0;
    // The revenue code's structure of 2018 on, its levels and edit mask.
    virtual bool NovaEstruturaReceita() = 0;
    virtual int NiveisReceita() = 0;
    virtual QString MascaraReceita() = 0;
    // Edit mask of the federal (STN) funding-source code.
    virtual QString MascaraFonteSTN() = 0;
    virtual int DigitosSubdesdobro(const QString &UF) = 0;
    // Counterpart of a debit account in a fixed accounting event.
    virtual QString ContaPorEvento(const QString &Conta) = 0;
    virtual QVariant CamposChaveTCE(int Tipo, const QString &Modo) = 0;
    // Key fragments of the balance matrix: select items ("S"), joins ("L"),
    // grouping items ("G") and, by entity type, key columns ("A").
    virtual QVariant CamposChaveMSC(int Tipo, const QString &Modo) = 0;
    virtual QVariant CamposChaveMSCTipoEmpresa(int Tipo, const QString &Modo) = 0;
    // Stored contents of an auxiliary file; null when there is none.
    virtual QVariant RetornaArquivoAuxiliar(const QString &NomeArquivo) = 0;
    // SQL conditions over the funding-source columns of the caller's rows.
    virtual QString FiltroRecursoLivre(const QString &Alias) = 0;
    // Whether the category exists in the year's standard table.
    virtual bool PartesCatec(const QString &Catec, bool Analitica) = 0;
    // SQL condition on the category at the most detailed level that exists.
    virtual QString FiltroCatec(const QString &Catec, const QString &Desdobro) = 0;
    virtual QString FiltroCovidEmenda(const QString &Alias, quint8 Tipo, TPCASPObjeto Controle) = 0;
    virtual QString FiltroEducacaoSaude(const QString &Alias, quint8 Tipo, TPCASPObjeto Controle) = 0;
    virtual QString FiltroGrupoFonte(const QString &AliasAtual, const QString &AliasAnterior, TTipoGrupoFonte Tipo,
                                     TPCASPObjeto Controle) = 0;
    // Movement of the entity in a month (1 to 12), or an open daily book (0).
    virtual bool PossuiMovimentoMes(quint8 Mes, const QString &Empresa) = 0;
    // The complements a funding source admits, into a grid's pick list
    // (captions), a list of texts (codes) or a combo box (captions).
    virtual bool ListaComplementoFonte(TPCASPObjeto Destino, const QString &Fonte, const QString &Natureza,
                                       const QString &Funcao, const QString &Receita, int TipoEmpresa) = 0;
    virtual bool ListaComplementoPrevidencia(TPCASPObjeto Destino, const QString &Fonte, int TipoEmpresa) = 0;
    // The year's standard expense categories with descriptions (a TDataPacket).
    virtual QVariant DescricaoCatec() = 0;
    virtual bool CatecConsorcioMaterial(const QString &Catec) = 0;
    virtual bool UtilizaPadrao2022() = 0;
};

using IPCASPRef = std::shared_ptr<IPCASP>;

class TPCASP : public IPCASP
{
public:
    // Raises "Necessário informar o DB no construtor da classe “TPCASP” do
    // Projeto!" for a database with several entities when _DB is negative.
    TPCASP(const QString &Estado, const QString &Exercicio, IPCASPDataAccessRef DataAccess, int _DB);
    ~TPCASP() override;

    int VersaoEvento() override;
    bool VersaoEventoMinima(int Versao) override;
    IPCASPDespesaResultRef RetornaDespesa(const QString &Catec) override;
    IPCASPReceitaResultRef RetornaReceita(const QString &Codre) override;
    bool UtilizaPCASP() override;
    bool UtilizaPCASPDetalhado() override;
    bool UtilizaPlanoPadrao() override;
    QString UFReceita() override;
    QString UFDespesa() override;
    QString UFPlano() override;
    bool NovaEstruturaReceita() override;
    int NiveisReceita() override;
    QString MascaraReceita() override;
    QString MascaraFonteSTN() override;
    int DigitosSubdesdobro(const QString &UF) override;
    QString ContaPorEvento(const QString &Conta) override;
    QVariant CamposChaveTCE(int Tipo, const QString &Modo) override;
    QVariant CamposChaveMSC(int Tipo, const QString &Modo) override;
    QVariant CamposChaveMSCTipoEmpresa(int Tipo, const QString &Modo) override;
    QVariant RetornaArquivoAuxiliar(const QString &NomeArquivo) override;
    QString FiltroRecursoLivre(const QString &Alias) override;
    bool PartesCatec(const QString &Catec, bool Analitica) override;
    QString FiltroCatec(const QString &Catec, const QString &Desdobro) override;
    QString FiltroCovidEmenda(const QString &Alias, quint8 Tipo, TPCASPObjeto Controle) override;
    QString FiltroEducacaoSaude(const QString &Alias, quint8 Tipo, TPCASPObjeto Controle) override;
    QString FiltroGrupoFonte(const QString &AliasAtual, const QString &AliasAnterior, TTipoGrupoFonte Tipo,
                             TPCASPObjeto Controle) override;
    bool PossuiMovimentoMes(quint8 Mes, const QString &Empresa) override;
    bool ListaComplementoFonte(TPCASPObjeto Destino, const QString &Fonte, const QString &Natureza,
                               const QString &Funcao, const QString &Receita, int TipoEmpresa) override;
    bool ListaComplementoPrevidencia(TPCASPObjeto Destino, const QString &Fonte, int TipoEmpresa) override;
    QVariant DescricaoCatec() override;
    bool CatecConsorcioMaterial(const QString &Catec) override;
    bool UtilizaPadrao2022() override;

    // Digits of the expense sub-detail of a state (2 outside the 27 codes).
    static int DigitosSubdesdobroUF(const QString &UF);

    // Read by the MG key-field builders; empty for every other state.
    const QString &FiltroFonte() const { return FFiltroFonte; }
    bool PCASPAtivo() const { return FPCASPAtivo; }

private:
    void CarregaPadroesEstado();
    bool ConsultaUtilizaPCASP();
    // Fills the standard-category cache on first use.
    void CarregaCatecPadrao();
    QString FiltraDB(const QString &ALIAS, const QString &TPFILTRO) const;
    static QString SomenteNumeros(const QString &Texto);
    int Ano() const;   // FExercicio as an integer; raises EConvertError

    // One statement on the entity or the reference database.
    TDataPacket Dados(const QString &sql);
    TDataPacket DadosPCASP(const QString &sql);

    IPCASPDataAccessRef FDataAccess;
    bool FPCASPAtivo = false;
    QString FExercicio;
    int FDB = -1;
    // Cache of the year's standard expense categories, filled on first use.
    std::unique_ptr<TClientDataSet> _CdsNMSC;
    QString FEstado;
    QString FFiltroFonte;
    bool FUtilizaPcasp = false;
    bool FUtilizaPlanoPadrao = false;
    bool FCunsultaUtilizaPcasp = true;
    QString F_UF_RECEITA;
    QString F_UF_DESPESA;
    QString F_UF_PLANO;
};
