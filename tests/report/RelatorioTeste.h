#pragma once
// A 100-line expense listing on a real exercise database: three funding
// sources, two sub-functions in each, one line of -1.234,56, accented
// descriptions; the layout groups it by source and sub-function with group
// sums in headers and footers (the source's footer names its source), a
// grand total and "Página N de M".
//
// The rows (all 100,00 except line 50):
//   lines  1-20  source 1.500.1002 sub-function 301    lines 21-40 the same source, 302
//   lines 41-55  source 1.600.0000 sub-function 301    lines 56-70 the same source, 302
//   lines 71-85  source 2.659.0000 sub-function 301    lines 86-100 the same source, 302

#include "fixtures/Installation.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/report/Report.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class RelatorioTeste : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Opens the listing with `where` ("" for every line) and lays the report out over it.
    void abre(const QString &where = QString());
    QString saida(const QString &name) const { return dir.filePath(name); }

    static fixtures::Installation *inst;

    QTemporaryDir dir;
    std::unique_ptr<TSQLConnection> conexao;
    TSQLDataSet sqlDespesa;
    TDataSetProvider dspDespesa;
    TClientDataSet cdsDespesa;
    TSQLDataSet sqlCliente;
    TDataSetProvider dspCliente;
    TClientDataSet cdsCliente;
    TDBPipeline ppDespesa{QStringLiteral("Despesa")};
    TDBPipeline ppCliente{QStringLiteral("Cliente")};
    TReport rel;
    TReportGroup *grupoFonte = nullptr;
    TReportGroup *grupoSubfuncao = nullptr;
};
