#pragma once
// The report data module. So far it holds what the funding-source
// relationship screen works on: the health expense records of the exercise
// with their federal funding-source code (cdsFichas), saved by record.

#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"

#include <QObject>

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

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void CriaCamposFichas();

    TdmSIOPS *FDmSIOPS = nullptr;
};
