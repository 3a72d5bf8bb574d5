/*
 * Runs SQL text on one of two connections and hands back the whole answer as a client data set's
 * data packet. An instance uses the connections passed to its constructor and falls back, one by
 * one, to the process-wide defaults set by DefineConexoesPadrao. An instance built without
 * connections therefore needs those defaults set before its first call. Each call builds its own
 * dataset, provider and client set, so calls share no state besides the two default pointers.
 */
#include "pcasp/PCASPDataAccess.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"
#include "platform/db/Triplo.h"
#include "platform/os/Exceptions.h"

namespace {

// These are read at every call, not copied at construction, so changing them also changes where
// existing instances without their own connections send their next query.
TSQLConnection *g_conexaoPadrao = nullptr;
TSQLConnection *g_conexaoPCASPPadrao = nullptr;

}  // namespace

void TPCASPDataRERI::DefineConexoesPadrao(TSQLConnection *conexao, TSQLConnection *conexaoPCASP)
{
    g_conexaoPadrao = conexao;
    g_conexaoPCASPPadrao = conexaoPCASP;
}

TPCASPDataRERI::TPCASPDataRERI(TSQLConnection *Fdconexao, TSQLConnection *FdconexaoPCASP)
    : _conexao(Fdconexao)
    , _conexaoPCASP(FdconexaoPCASP)
{
}

TSQLConnection *TPCASPDataRERI::conexao() const
{
    if (_conexao)
        return _conexao;
    return g_conexaoPadrao;
}

TSQLConnection *TPCASPDataRERI::conexaoPCASP() const
{
    if (_conexaoPCASP)
        return _conexaoPCASP;
    return g_conexaoPCASPPadrao;
}

void TPCASPDataRERI::RetornaDadosPCASP(const QVariant &SQL, QVariant &Data)
{
    executa(conexaoPCASP(), SQL, Data);
}

void TPCASPDataRERI::RetornaDados(const QVariant &SQL, QVariant &Data)
{
    executa(conexao(), SQL, Data);
}

// The provider's poAllowCommandText is what lets CommandText on the client set replace the query.
// Data is written only after Open returns, so an exception from Open leaves Data as the caller
// passed it and is not caught here.
void TPCASPDataRERI::executa(TSQLConnection *conexao, const QVariant &SQL, QVariant &Data)
{
    // Without a connection (no main data module) nothing is run.
    if (!conexao)
        return;

    TSQLDataSet sql;
    TDataSetProvider dsp;
    TClientDataSet cds;
    LigaTriplo(sql, dsp, cds, conexao);
    dsp.Options = poIncFieldProps | poAutoRefresh | poPropogateChanges | poAllowCommandText;
    dsp.UpdateMode = upWhereKeyOnly;

    cds.Close();
    cds.CommandText = SQL.toString();
    cds.Open();
    Data = QVariant::fromValue(cds.Data());
    cds.Close();
}

QString CelulaPrimeiraLinha(const TDataPacket &dados, const char *campo)
{
    const int i = dados.FieldIndex(QString::fromLatin1(campo));
    if (dados.Rows.isEmpty() || i < 0)
        return QString();
    const QVariant &v = dados.Rows.first().Values.value(i);
    return v.isNull() ? QString() : v.toString();
}
