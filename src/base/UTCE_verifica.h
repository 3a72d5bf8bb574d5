#pragma once
// Which state audit-court system the client reports to, from its CADCLI row.

#include <QString>

class TDataSet;

// Name of the system of the last state test that answered true.
extern QString SISTEMA_TCE;

// The client query ("select * from cadcli") the tests read: the one set
// here, else the default one, which the main data module hands down (its
// qrCliente) while it exists. Without either the tests raise.
void setClientQuery(TDataSet *qrCliente);
void setDefaultClientQuery(TDataSet *qrCliente);
TDataSet *clientQuery();

bool USA_PCASP();
bool TCE_PA();
bool TCE_PR();
bool TCE_SP();
bool TCE_TO();
bool TCE_AL();
bool TCE_PE();
bool TCE_PI();
bool TCE_SE();
bool TCE_GO();
bool TCE_MG();
bool TCE_MT();
bool TCE_RS();
bool TCE_RO();
bool TCE_CE();
