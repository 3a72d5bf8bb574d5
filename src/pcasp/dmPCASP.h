#pragma once
// The chart-of-accounts data module shared by the suite's programs. It
// holds a rules object of its own, which the main data module gives it at
// start-up.

#include "pcasp/PCASP.h"

#include <QObject>

class TCadCli;

class TdmPCASP : public QObject
{
public:
    explicit TdmPCASP(QObject *AOwner = nullptr);
    ~TdmPCASP() override;

    // The module's rules object; set by the main data module.
    IPCASPRef PCASP_OBJ;

    // The main data module's current-entity object (null before it exists).
    TCadCli *_CadCli() const;
};

// The one chart-of-accounts data module, created first at start-up; set
// by its constructor, cleared by its destructor.
extern TdmPCASP *dmPCASP;
