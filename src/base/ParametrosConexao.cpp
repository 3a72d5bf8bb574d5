/*
 * Fills connection parameters in two layers: the driver and credentials first, then the defaults
 * shared by the suite's connections on top of them.
 */
#include "base/ParametrosConexao.h"

#include "platform/db/SQLConnection.h"

void CredenciaisConexao(TSQLConnection &conexao)
{
    conexao.DriverName = QStringLiteral("Firebird");
    conexao.LoginPrompt = false;
    TConnectionParams &p = conexao.Params;
    // The driver is set both as the connection's property and as a parameter.
    p.setValue(QStringLiteral("DriverName"), QStringLiteral("Firebird"));
    p.setValue(QStringLiteral("User_Name"), QStringLiteral("ZMQXZUT4"));
    p.setValue(QStringLiteral("Password"), QStringLiteral("qelt"));
    p.setValue(QStringLiteral("SQLDialect"), QStringLiteral("3"));
}

void ParametrosConexaoPadrao(TSQLConnection &conexao)
{
    // The credentials are set first, so every connection given the defaults also gets the driver,
    // user and dialect.
    CredenciaisConexao(conexao);
    TConnectionParams &p = conexao.Params;
    p.setValue(QStringLiteral("RoleName"), QStringLiteral("RoleName"));
    p.setValue(QStringLiteral("LocaleCode"), QStringLiteral("0000"));
    p.setValue(QStringLiteral("BlobSize"), QStringLiteral("-1"));
    p.setValue(QStringLiteral("CommitRetain"), QStringLiteral("False"));
    p.setValue(QStringLiteral("IsolationLevel"), QStringLiteral("ReadCommitted"));
    p.setValue(QStringLiteral("Trim Char"), QStringLiteral("False"));
}
