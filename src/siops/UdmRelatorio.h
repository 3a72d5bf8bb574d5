#pragma once
// The report data module: the revenue and health expense reports by SIOPS
// code of a bimester (statements, sixth-bimester merges, four layouts), and
// what the funding-source relationship screen works on: the health expense
// records of the exercise with their federal funding-source code
// (cdsFichas), saved by record.

#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"
#include "platform/report/Report.h"

#include <QDateTime>
#include <QObject>
#include <memory>

class IPCASP;
class TdmSIOPS;

class TdmRelatorio : public QObject
{
public:
    // Makes its own SIOPS data module, as every window that owns one does.
    explicit TdmRelatorio(QObject *owner = nullptr);
    ~TdmRelatorio() override;

    // The health expense records; the provider writes DESDIS by FICHA.
    TSQLDataSet sqlFichas;
    TDataSetProvider dspFichas;
    TClientDataSet cdsFichas;

    // FICHA keys every change.
    void dspFichasBeforeUpdateRecord(TDataSetProvider &Sender, TDataSet &SourceDS, TClientDataSet &DeltaDS,
                                     TUpdateKind UpdateKind, bool &Applied);

    // What the caller sets before IMPRIMIR.
    QString relatorio;    // "Receita" or "Despesa"
    QString ANO;          // exercise year
    QString DTF_R;        // last day of the period, dd.mm.yyyy (revenue report)
    QString BIMESTRE;     // "1" to "6"
    QDateTime dataIni, dataFim;

    // Prints the report named by `relatorio` for the fields above.
    void IMPRIMIR();

    // Current exercise (parameters DATAINI, DATAFIM: the period's dates).
    TSQLDataSet sqlReceita;
    TDataSetProvider dspReceita;
    TClientDataSet cdsReceita;
    TSQLDataSet sqlDespesa;
    TDataSetProvider dspDespesa;
    TClientDataSet cdsDespesa;
    // Next exercise's budget (read-only) and the unpaid commitments at year end.
    TSQLDataSet sqlReceitaSEG;
    TDataSetProvider dspReceitaSEG;
    TClientDataSet cdsReceitaSEG;
    TSQLDataSet sqlDespesaSEG;
    TDataSetProvider dspDespesaSEG;
    TClientDataSet cdsDespesaSEG;
    TSQLDataSet sqlRestos;
    TDataSetProvider dspRestos;
    TClientDataSet cdsRestos;
    // The SIOPS code lists, loaded when a report first needs them.
    TClientDataSet cdsXMLReceita;
    TClientDataSet cdsXMLDespesa;

    TDBPipeline ppReceita{QStringLiteral("Receita"), &cdsReceita};
    TDBPipeline ppDespesa{QStringLiteral("Despesa"), &cdsDespesa};
    TDBPipeline ppAux{QStringLiteral("Aux")};
    TReport RelReceita;
    TReport RelDespesa;
    TReport RelReceitaSexto;
    TReport RelDespesaSexto;

    // Preview creation of the four reports: the period label.
    void RelDespesaPreviewFormCreate(TReport &report);

private:
    bool CheckUnrelatedAccounts(const QString &kind);
    void BuildFonteStnFilter();
    void PrintRevenueReport();
    void PrintExpenseReport();
    IPCASP *GetPCASP_OBJ();
    // Loads a code list unless it is loaded; false (the user told) when it is missing.
    bool CarregaLista(TClientDataSet &lista, const QString &arquivo);
    void cdsReceitaAfterOpen();
    void cdsDespesaAfterOpen();
    void MontaRelatorios();
    void MontaRelatorioReceita(TReport &rel, TDBPipeline &pipeline, bool sexto);
    void MontaRelatorioDespesa(TReport &rel, TDBPipeline &pipeline, bool sexto);
    void MontaCabecalho(TReport &rel, double largura);
    // Adds a row to cdsAux for a key without a current line.
    void NovaLinhaDespesa(const QString &catec, const QString &fonte, const QString &nomeFonte,
                          const QString &subfuncao, const QString &nomeSubfuncao, double restos, double seguinte);

    std::unique_ptr<TClientDataSet> cdsAux;
    // Unbinds and frees cdsAux when a sixth-bimester report ends, however it ends.
    struct TLiberaAux
    {
        TdmRelatorio *dm;
        ~TLiberaAux();
    };
    QString PARAMETRO_FONTE_TOTAL;

    void DataModuleCreate();
    void DataModuleDestroy();
    void CriaCamposFichas();

    TdmSIOPS *FDmSIOPS = nullptr;
};
