#pragma once
// The chart-of-accounts (PCASP) rules of one entity database: what depends
// on the entity's state and exercise year. Every datum is read through an
// IPCASPDataAccess; the object never writes.

#include "pcasp/PCASPDataAccess.h"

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

// The rules interface. Operations are declared in the order of the
// interface as the rule sets that define them are built.
class IPCASP
{
public:
    virtual ~IPCASP() = default;

    virtual bool UtilizaPlanoPadrao() = 0;
    virtual QString UFReceita() = 0;
    virtual QString UFDespesa() = 0;
    virtual QString UFPlano() = 0;
    virtual int DigitosSubdesdobro(const QString &UF) = 0;
    virtual QVariant CamposChaveTCE(int Tipo, const QString &Modo) = 0;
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

    bool UtilizaPlanoPadrao() override;
    QString UFReceita() override;
    QString UFDespesa() override;
    QString UFPlano() override;
    int DigitosSubdesdobro(const QString &UF) override;
    QVariant CamposChaveTCE(int Tipo, const QString &Modo) override;
    bool UtilizaPadrao2022() override;

    // Read by the MG key-field builders; empty for every other state.
    const QString &FiltroFonte() const { return FFiltroFonte; }
    bool PCASPAtivo() const { return FPCASPAtivo; }

    // CNPJ digits of the MG entity whose funding source was kept in the
    // journal's group and code columns up to 2017.
    static const char *const CNPJ_FONTE_GRUPO_CODIGO_MG;

private:
    void CarregaPadroesEstado();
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
