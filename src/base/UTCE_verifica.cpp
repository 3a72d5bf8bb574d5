/*
 * Tells which state audit-court system applies by reading the EST, MEXER and PCASP columns of the
 * client query, which is opened on demand. The query comes from two pointers, and the one set
 * directly takes precedence over the default. Each TCE_ test that answers true also records the
 * system name in SISTEMA_TCE, and a false answer leaves that name as it was.
 */
#include "base/UTCE_verifica.h"

#include "platform/db/DataSet.h"
#include "platform/os/Exceptions.h"
#include "platform/os/SysUtils.h"

QString SISTEMA_TCE;

namespace {

TDataSet *g_qrCliente = nullptr;
TDataSet *g_qrClientePadrao = nullptr;

TDataSet &cliente()
{
    TDataSet *qrCliente = clientQuery();
    if (!qrCliente)
        throw Exception(QStringLiteral("Dados do cliente (CADCLI) não disponíveis: a base de dados não foi aberta."));
    // Opened on demand; an active query is read at its current row.
    if (!qrCliente->Active())
        qrCliente->Open();
    return *qrCliente;
}

QString estado()
{
    return cliente().FieldByName(QStringLiteral("EST"))->AsString();
}

int exercicio()
{
    // MEXER is stored as text and converted to the year here.
    return StrToInt(cliente().FieldByName(QStringLiteral("MEXER"))->AsString());
}

bool marca(bool resposta, const char *sistema)
{
    if (resposta)
        SISTEMA_TCE = QString::fromLatin1(sistema);
    return resposta;
}

// The stored state is upper-cased before the comparison, so "pr" matches PR.
bool estadoEh(const char *uf)
{
    return estado().toUpper() == QLatin1String(uf);
}

}  // namespace

void setClientQuery(TDataSet *qrCliente)
{
    g_qrCliente = qrCliente;
}

void setDefaultClientQuery(TDataSet *qrCliente)
{
    g_qrClientePadrao = qrCliente;
}

TDataSet *clientQuery()
{
    if (g_qrCliente)
        return g_qrCliente;
    return g_qrClientePadrao;
}

bool USA_PCASP()
{
    return cliente().FieldByName(QStringLiteral("PCASP"))->AsString() == QLatin1String("S");
}

bool TCE_PA() { return marca(estadoEh("PA"), "ECONTAS"); }

bool TCE_PR()
{
    // The year is checked first, so before 2012 SISTEMA_TCE keeps its former value even for a PR
    // client.
    if (exercicio() < 2012)
        return false;
    return marca(estadoEh("PR"), "SIMAM");
}

bool TCE_SP()
{
    if (exercicio() < 2006)
        return false;
    return marca(estadoEh("SP"), "AUDESP");
}

bool TCE_TO() { return marca(estadoEh("TO"), "SICAP"); }

bool TCE_AL()
{
    if (!estadoEh("AL"))
        return false;
    // AL chooses by year: SICAP before 2022, SIAP from 2022 on.
    return marca(true, exercicio() < 2022 ? "SICAP" : "SIAP");
}

bool TCE_PE() { return marca(estadoEh("PE"), "SAGRES"); }
bool TCE_PI() { return marca(estadoEh("PI"), "SAGRES"); }
bool TCE_SE() { return marca(estadoEh("SE"), "SAGRES"); }
bool TCE_GO() { return marca(estadoEh("GO"), "SAEPC"); }
// Compared as stored: a lower-case "mg" does not count.
bool TCE_MG() { return marca(estado() == QLatin1String("MG"), "SICOM"); }
bool TCE_MT() { return marca(estadoEh("MT"), "APLIC"); }
bool TCE_RS() { return marca(estadoEh("RS"), "SIAPC"); }
bool TCE_RO() { return marca(estadoEh("RO"), "SIGAP"); }
bool TCE_CE() { return marca(estadoEh("CE"), "SIM"); }
