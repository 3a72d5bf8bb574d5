/*
 * Wires the report module's datasets: each query, provider and client dataset triple is linked to
 * the main connection, except the next-exercise revenue and expense triples, which use ConexaoSeg.
 * Every provider accepts command text. The health expense records get a fixed field list whose
 * FICHA field is the key for writes, and the provider re-marks FICHA as key on each delta record
 * before it is written. The SIOPS module is created in DataModuleCreate, run through
 * Application.HandleEvent, and the destructor closes every client dataset.
 */
#include "siops/UdmRelatorio.h"

#include "frame/BaseDados.h"
#include "platform/db/Field.h"
#include "platform/db/Triplo.h"
#include "platform/os/Application.h"
#include "engine/UdmSIOPS.h"

TdmRelatorio::TdmRelatorio(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("dmRelatorio"));
    LigaTriplo(sqlFichas, dspFichas, cdsFichas, &dm->Conexao, QStringLiteral("sqlFichas"),
               QStringLiteral("dspFichas"), QStringLiteral("cdsFichas"));
    dspFichas.Options = poAllowCommandText;
    // Updates locate the row by the key fields, so FICHA's pfInWhere and pfInKey flags are what
    // select the record written.
    dspFichas.UpdateMode = upWhereKeyOnly;
    dspFichas.BeforeUpdateRecord = [this](TDataSetProvider &sender, TDataSet &source, TClientDataSet &delta,
                                          TUpdateKind kind, bool &applied) {
        dspFichasBeforeUpdateRecord(sender, source, delta, kind, applied);
    };
    CriaCamposFichas();
    LigaTriplo(sqlReceita, dspReceita, cdsReceita, &dm->Conexao, QStringLiteral("sqlReceita"),
               QStringLiteral("dspReceita"), QStringLiteral("cdsReceita"));
    LigaTriplo(sqlDespesa, dspDespesa, cdsDespesa, &dm->Conexao, QStringLiteral("sqlDespesa"),
               QStringLiteral("dspDespesa"), QStringLiteral("cdsDespesa"));
    LigaTriplo(sqlReceitaSEG, dspReceitaSEG, cdsReceitaSEG, &dm->ConexaoSeg, QStringLiteral("sqlReceitaSEG"),
               QStringLiteral("dspReceitaSEG"), QStringLiteral("cdsReceitaSEG"));
    LigaTriplo(sqlDespesaSEG, dspDespesaSEG, cdsDespesaSEG, &dm->ConexaoSeg, QStringLiteral("sqlDespesaSEG"),
               QStringLiteral("dspDespesaSEG"), QStringLiteral("cdsDespesaSEG"));
    LigaTriplo(sqlRestos, dspRestos, cdsRestos, &dm->Conexao, QStringLiteral("sqlRestos"),
               QStringLiteral("dspRestos"), QStringLiteral("cdsRestos"));
    for (TDataSetProvider *dsp : {&dspReceita, &dspDespesa, &dspReceitaSEG, &dspDespesaSEG, &dspRestos})
        dsp->Options = poAllowCommandText;
    cdsXMLReceita.Name = QStringLiteral("cdsXMLReceita");
    cdsXMLDespesa.Name = QStringLiteral("cdsXMLDespesa");
    MontaRelatorios();
    Application.HandleEvent(this, [this] { DataModuleCreate(); });
}

TdmRelatorio::~TdmRelatorio()
{
    DataModuleDestroy();
}

void TdmRelatorio::CriaCamposFichas()
{
    struct Campo
    {
        const char *nome;
        TFieldType tipo;
        int tamanho;
    };
    // The third value is the size of string fields; integer and currency fields take 0.
    static const Campo campos[] = {
        {"FICHA", ftInteger, 0},         {"FONTE_STN", ftString, 10},      {"EMPRESA", ftInteger, 0},
        {"SUBFUNCAO", ftString, 3},      {"FUNCAO", ftString, 2},          {"TIPO", ftString, 2},
        {"DOTAC", ftCurrency, 0},        {"CATEC", ftString, 12},          {"NOME", ftString, 60},
        {"CODLO", ftString, 8},          {"CFPRO", ftString, 21},          {"COD_APLICACAO", ftString, 7},
        {"VINGRUPONOME", ftString, 40},  {"VINCODIGONOME", ftString, 40},  {"FONINDUSO", ftInteger, 0},
        {"FONGRUPO", ftString, 3},       {"FONCODIGO", ftString, 4},       {"FONCODIGODESC", ftString, 250},
        {"FONGRUPODESC", ftString, 70},
    };
    for (const Campo &c : campos)
        cdsFichas.AddField(QLatin1String(c.nome), c.tipo, c.tamanho);
    TField *ficha = cdsFichas.FieldByName(QStringLiteral("FICHA"));
    // Every record must have a FICHA, since it is what the written changes are located by.
    ficha->Required = true;
    ficha->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
}

void TdmRelatorio::DataModuleCreate()
{
    FDmSIOPS = new TdmSIOPS(this);
}

void TdmRelatorio::DataModuleDestroy()
{
    // A failure while closing is swallowed, so destruction never throws.
    try {
        cdsFichas.Close();
        for (TClientDataSet *cds : {&cdsReceita, &cdsDespesa, &cdsReceitaSEG, &cdsDespesaSEG, &cdsRestos,
                                    &cdsXMLReceita, &cdsXMLDespesa})
            cds->Close();
    } catch (...) {
    }
}

void TdmRelatorio::dspFichasBeforeUpdateRecord(TDataSetProvider &, TDataSet &, TClientDataSet &DeltaDS, TUpdateKind,
                                               bool &)
{
    // Sets the key flags on the delta's own FICHA field, for each record, so the update built from
    // the delta also uses FICHA as its key.
    DeltaDS.FieldByName(QStringLiteral("FICHA"))->ProviderFlags = pfInUpdate | pfInWhere | pfInKey;
}
