#include "pcasp/dmPCASP.h"

#include "frame/base/classe.cadcli.h"

TdmPCASP *dmPCASP = nullptr;

TdmPCASP::TdmPCASP(QObject *AOwner)
    : QObject(AOwner)
{
    setObjectName(QStringLiteral("dmPCASP"));
    // As the platform's form creation does, the global names the module
    // before its creation code runs.
    dmPCASP = this;
}

TdmPCASP::~TdmPCASP()
{
    if (dmPCASP == this)
        dmPCASP = nullptr;
}

TCadCli *TdmPCASP::_CadCli() const
{
    return currentCadCli();
}
