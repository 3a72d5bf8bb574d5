/*
 * Builds the database once per suite: the REL_DESPESA table with 100 rows in three sources and two
 * sub-functions each. Per test, SetUp opens one connection and wires two chains, SQL data set to
 * provider to client data set to pipeline, one for the listing and one for CADCLI. It then lays
 * out the grouped report over the listing pipeline. The listing's query is left open until abre,
 * which sets the WHERE part and opens cdsDespesa. TearDown closes both client data sets before
 * releasing the connection they read through.
 */
#include "RelatorioTeste.h"

#include <QString>

// Shared by every test in the suite; created in SetUpTestSuite and deleted in TearDownTestSuite.
fixtures::Installation *RelatorioTeste::inst = nullptr;

namespace {

const char *const kTabela =
    "CREATE TABLE REL_DESPESA ("
    " ID INTEGER NOT NULL PRIMARY KEY,"
    " FONTE VARCHAR(20), NOME_FONTE VARCHAR(60), SUBFUNCAO VARCHAR(3),"
    " CATEC VARCHAR(12), DESCRICAO VARCHAR(80), VALOR NUMERIC(15,2));";

}  // namespace

void RelatorioTeste::SetUpTestSuite()
{
    inst = new fixtures::Installation(2024, QStringLiteral("ES"));
    inst->exec(QString::fromLatin1(kTabela));
    // The ID decides the source: 1-40, 41-70 and 71-100. Descriptions carry the ID padded to three
    // digits, so ID 7 gives "Item 007 - Atenção Básica".
    for (int i = 1; i <= 100; ++i) {
        QString fonte, nome, descricao;
        if (i <= 40) {
            fonte = QStringLiteral("1.500.1002");
            nome = QStringLiteral("Receitas de Impostos - Saúde");
            descricao = QStringLiteral("Item %1 - Atenção Básica").arg(i, 3, 10, QLatin1Char('0'));
        } else if (i <= 70) {
            fonte = QStringLiteral("1.600.0000");
            nome = QStringLiteral("Transferências do SUS");
            descricao = QStringLiteral("Item %1 - Assistência Hospitalar").arg(i, 3, 10, QLatin1Char('0'));
        } else {
            fonte = QStringLiteral("2.659.0000");
            nome = QStringLiteral("Outros Recursos Vinculados à Saúde");
            descricao = QStringLiteral("Item %1 - Vigilância Sanitária").arg(i, 3, 10, QLatin1Char('0'));
        }
        // The first part of each source's block gets sub-function 301 (IDs 1-20, 41-55 and 71-85)
        // and the rest get 302.
        const bool primeiraSub = (i <= 20) || (i > 40 && i <= 55) || (i > 70 && i <= 85);
        inst->insert(QStringLiteral("REL_DESPESA"),
                     {{QStringLiteral("ID"), i},
                      {QStringLiteral("FONTE"), fonte},
                      {QStringLiteral("NOME_FONTE"), nome},
                      {QStringLiteral("SUBFUNCAO"), primeiraSub ? QStringLiteral("301") : QStringLiteral("302")},
                      {QStringLiteral("CATEC"), QStringLiteral("3190110%1").arg(i, 3, 10, QLatin1Char('0'))},
                      {QStringLiteral("DESCRICAO"), descricao},
                      {QStringLiteral("VALOR"), i == 50 ? -1234.56 : 100.0}});
    }
}

void RelatorioTeste::TearDownTestSuite()
{
    delete inst;
    inst = nullptr;
}

void RelatorioTeste::SetUp()
{
    // A failed assertion here ends SetUp, and gtest then skips the test body.
    ASSERT_TRUE(dir.isValid());
    // One connection per test serves both SQL data sets. It is released in TearDown only after the
    // client data sets are closed.
    conexao = inst->connect();
    sqlDespesa.setSQLConnection(conexao.get());
    dspDespesa.DataSet = &sqlDespesa;
    cdsDespesa.Name = QStringLiteral("cdsDespesa");
    cdsDespesa.SetProvider(&dspDespesa);
    ppDespesa.setDataSet(&cdsDespesa);

    sqlCliente.setSQLConnection(conexao.get());
    sqlCliente.setCommandText(QStringLiteral("SELECT * FROM CADCLI"));
    dspCliente.DataSet = &sqlCliente;
    cdsCliente.SetProvider(&dspCliente);
    // The client list is opened at once. cdsDespesa waits for abre, because its query depends on
    // the test's WHERE part.
    cdsCliente.Open();
    ppCliente.setDataSet(&cdsCliente);

    // The layout: A4 portrait, 10 mm margins; 190 mm of width.
    rel.Name = QStringLiteral("RelDespesa");
    rel.Margins = QMarginsF(10, 10, 10, 10);
    rel.DataPipeline = &ppDespesa;
    const QString formato = QStringLiteral("#,0.00;-#,0.00");

    rel.PageHeader.Height = 25;
    TReportElement &cliente = rel.PageHeader.AddDBText(&ppCliente, QStringLiteral("CLNT1"), QRectF(0, 0, 140, 7));
    cliente.Font.Size = 12;
    cliente.Font.Bold = true;
    rel.PageHeader.AddSystemVariable(TSystemVariable::PageNofM, QRectF(140, 0, 50, 7));
    rel.PageHeader.AddLabel(QStringLiteral("Despesas por Fonte e Subfunção"), QRectF(0, 10, 190, 8),
                            Qt::AlignHCenter | Qt::AlignVCenter)
        .Font.Size = 11;
    rel.PageHeader.AddLine(QRectF(0, 23, 190, 0));

    rel.ColumnHeader.Height = 8;
    // Every band uses the same three columns in millimetres: code 0-30, description 32-142 and
    // value 150-190, so values line up down the page.
    rel.ColumnHeader.AddLabel(QStringLiteral("Código"), QRectF(0, 0, 30, 8));
    rel.ColumnHeader.AddLabel(QStringLiteral("Descrição"), QRectF(32, 0, 110, 8));
    rel.ColumnHeader.AddLabel(QStringLiteral("Despesas"), QRectF(150, 0, 40, 4), Qt::AlignRight | Qt::AlignVCenter);
    rel.ColumnHeader.AddLabel(QStringLiteral("Empenhadas"), QRectF(150, 4, 40, 4), Qt::AlignRight | Qt::AlignVCenter);

    // The FONTE group is added before SUBFUNCAO, the same order as the query's ORDER BY, so
    // sub-function breaks fall inside each source. Passing the group to AddDBCalc ties that total
    // to the group.
    grupoFonte = &rel.AddGroup(QStringLiteral("FONTE"));
    grupoFonte->Header.Height = 6;
    grupoFonte->Header.AddDBText(&ppDespesa, QStringLiteral("FONTE"), QRectF(0, 0, 30, 6)).Font.Bold = true;
    grupoFonte->Header.AddDBText(&ppDespesa, QStringLiteral("NOME_FONTE"), QRectF(32, 0, 110, 6)).Font.Bold = true;
    grupoFonte->Header.AddDBCalc(&ppDespesa, QStringLiteral("VALOR"), QRectF(150, 0, 40, 6), grupoFonte)
        .DisplayFormat = formato;
    grupoFonte->Footer.Height = 6;
    grupoFonte->Footer.AddLabel(QStringLiteral("Total da Fonte"), QRectF(0, 0, 30, 6));
    grupoFonte->Footer.AddDBText(&ppDespesa, QStringLiteral("NOME_FONTE"), QRectF(32, 0, 110, 6));
    grupoFonte->Footer.AddDBCalc(&ppDespesa, QStringLiteral("VALOR"), QRectF(150, 0, 40, 6), grupoFonte)
        .DisplayFormat = formato;

    grupoSubfuncao = &rel.AddGroup(QStringLiteral("SUBFUNCAO"));
    grupoSubfuncao->Header.Height = 6;
    grupoSubfuncao->Header.AddDBText(&ppDespesa, QStringLiteral("SUBFUNCAO"), QRectF(0, 0, 30, 6));
    grupoSubfuncao->Header.AddDBCalc(&ppDespesa, QStringLiteral("VALOR"), QRectF(150, 0, 40, 6), grupoSubfuncao)
        .DisplayFormat = formato;
    grupoSubfuncao->Footer.Height = 6;
    grupoSubfuncao->Footer.AddLabel(QStringLiteral("Total da Subfunção"), QRectF(32, 0, 110, 6));
    grupoSubfuncao->Footer.AddDBCalc(&ppDespesa, QStringLiteral("VALOR"), QRectF(150, 0, 40, 6), grupoSubfuncao)
        .DisplayFormat = formato;

    rel.Detail.Height = 5;
    rel.Detail.AddDBText(&ppDespesa, QStringLiteral("CATEC"), QRectF(0, 0, 30, 5)).Mask =
        QStringLiteral("0.0.00.00.00.00");
    rel.Detail.AddDBText(&ppDespesa, QStringLiteral("DESCRICAO"), QRectF(32, 0, 110, 5));
    rel.Detail.AddDBText(&ppDespesa, QStringLiteral("VALOR"), QRectF(150, 0, 40, 5), Qt::AlignRight | Qt::AlignVCenter)
        .DisplayFormat = formato;

    rel.Summary.Height = 8;
    TReportElement &total = rel.Summary.AddLabel(QStringLiteral("TOTAL GERAL"), QRectF(32, 0, 110, 8));
    total.Font.Bold = true;
    // This AddDBCalc gets no group, unlike the group bands' totals.
    rel.Summary.AddDBCalc(&ppDespesa, QStringLiteral("VALOR"), QRectF(150, 0, 40, 8)).DisplayFormat = formato;

    rel.PageFooter.Height = 8;
    rel.PageFooter.AddLabel(QStringLiteral("Gerador de Arquivos - SIOPS"), QRectF(0, 2, 190, 6));
}

void RelatorioTeste::abre(const QString &where)
{
    // The where text goes between the table name and the ORDER BY, so a non-empty value must be a
    // whole WHERE clause; empty selects every row. The ordering keeps rows of one source and
    // sub-function together, as the groups need.
    sqlDespesa.setCommandText(QStringLiteral("SELECT * FROM REL_DESPESA ") + where
                              + QStringLiteral(" ORDER BY FONTE, SUBFUNCAO, ID"));
    cdsDespesa.Open();
}

void RelatorioTeste::TearDown()
{
    // The client data sets are closed before the connection they read through is released.
    cdsDespesa.Close();
    cdsCliente.Close();
    conexao.reset();
}
