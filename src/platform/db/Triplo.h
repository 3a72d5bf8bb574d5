#pragma once
// The usual wiring of a query for a client data set: the SQL data set on a
// connection, a provider over it and the client data set taking its rows
// from that provider, each under its component name.

#include "platform/db/ClientDataSet.h"
#include "platform/db/Provider.h"
#include "platform/db/SQLDataSet.h"

#include <QString>

class TSQLConnection;

// An empty name leaves that component unnamed; the client data set's
// provider name is the provider's.
inline void LigaTriplo(TSQLDataSet &sql, TDataSetProvider &dsp, TClientDataSet &cds, TSQLConnection *conexao,
                       const QString &nomeSql = QString(), const QString &nomeDsp = QString(),
                       const QString &nomeCds = QString())
{
    sql.Name = nomeSql;
    sql.setSQLConnection(conexao);
    dsp.Name = nomeDsp;
    dsp.DataSet = &sql;
    cds.Name = nomeCds;
    cds.ProviderName = nomeDsp;
    cds.SetProvider(&dsp);
}
