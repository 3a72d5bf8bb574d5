#include "app/Programa.h"

#include "app/UDMImg.h"
#include "frame/BaseDados.h"
#include "frame/Dados_Log.h"
#include "pcasp/dmPCASP.h"
#include "platform/db/KeyColumnRule.h"
#include "platform/ui/Application.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/UdmSIOPS.h"

#include <QLocale>

TPrograma::TPrograma()
{
    // Brazilian formats whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    KeyColumnRule::Install();
    Application.setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));

    Application.HandleEvent(nullptr, [this] { dmPCASP = std::make_unique<TdmPCASP>(); });
    Application.HandleEvent(nullptr, [this] { dm = std::make_unique<Tdm>(); });
    Application.HandleEvent(nullptr, [this] { DMImg = std::make_unique<TDMImg>(); });
    Application.HandleEvent(nullptr, [this] {
        dmSIOPS = std::make_unique<TdmSIOPS>();
        ::dmSIOPS = dmSIOPS.get();
    });
    Application.HandleEvent(nullptr, [this] { dmLog = std::make_unique<TdmLog>(); });
    Application.HandleEvent(nullptr, [this] {
        frmPrincipalSIOPS2022 = std::make_unique<TfrmPrincipalSIOPS2022>();
        ::frmPrincipalSIOPS2022 = frmPrincipalSIOPS2022.get();
        Application.MainForm = frmPrincipalSIOPS2022.get();
    });
}

TPrograma::~TPrograma()
{
    if (Application.MainForm == frmPrincipalSIOPS2022.get())
        Application.MainForm = nullptr;
    frmPrincipalSIOPS2022.reset();
    dmLog.reset();
    if (::dmSIOPS == dmSIOPS.get())
        ::dmSIOPS = nullptr;
    dmSIOPS.reset();
    DMImg.reset();
    dm.reset();
    dmPCASP.reset();
}

void TPrograma::Run()
{
    Application.Run();
}
