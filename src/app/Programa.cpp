#include "app/Programa.h"

#include "app/UDMImg.h"
#include "frame/BaseDados.h"
#include "frame/Dados_Log.h"
#include "frame/base/funcoes.h"
#include "frame/uAppException.h"
#include "pcasp/dmPCASP.h"
#include "platform/db/KeyColumnRule.h"
#include "platform/os/Application.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "siops/engine/UdmSIOPS.h"

#include <QLocale>

TPrograma::TPrograma()
    : TPrograma(Application)
{
}

TPrograma::TPrograma(TApplication &application)
    : FApplication(application)
{
    // Brazilian formats whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    KeyColumnRule::Install();
    g_InstalaTratadorExcecaoHook = &INSTALA_TRATADOR_EXCECAO;
    FApplication.setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));

    FApplication.HandleEvent(nullptr, [this] { dmPCASP = std::make_unique<TdmPCASP>(); });
    FApplication.HandleEvent(nullptr, [this] { dm = std::make_unique<Tdm>(nullptr, FApplication); });
    FApplication.HandleEvent(nullptr, [this] { DMImg = std::make_unique<TDMImg>(); });
    FApplication.HandleEvent(nullptr, [this] {
        dmSIOPS = std::make_unique<TdmSIOPS>();
        ::dmSIOPS = dmSIOPS.get();
    });
    FApplication.HandleEvent(nullptr, [this] { dmLog = std::make_unique<TdmLog>(nullptr, FApplication); });
    FApplication.HandleEvent(nullptr, [this] {
        frmPrincipalSIOPS2022 = std::make_unique<TfrmPrincipalSIOPS2022>(nullptr, FApplication);
        ::frmPrincipalSIOPS2022 = frmPrincipalSIOPS2022.get();
        FApplication.MainForm = frmPrincipalSIOPS2022.get();
    });
}

TPrograma::~TPrograma()
{
    if (FApplication.MainForm == frmPrincipalSIOPS2022.get())
        FApplication.MainForm = nullptr;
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
    FApplication.Run();
}
