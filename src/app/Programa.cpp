#include "app/Programa.h"

#include "app/QtTranslations.h"
#include "app/UDMImg.h"
#include "frame/BaseDados.h"
#include "frame/Dados_Log.h"
#include "frame/UAguardeVista.h"
#include "base/funcoes.h"
#include "frame/uAppException.h"
#include "pcasp/dmPCASP.h"
#include "platform/db/KeyColumnRule.h"
#include "platform/os/Application.h"
#include "siops/UPrincipalSIOPS2022.h"
#include "engine/UdmSIOPS.h"

#include <QLabel>
#include <QLocale>

namespace {

// The wait window while the main data module connects; it is the one wait
// window of the program meanwhile, so a failure box can put it away first.
class AguardeInicio
{
public:
    AguardeInicio()
    {
        if (frmAguardeVista)
            return;
        FJanela = std::make_unique<TfrmAguardeVista>();
        FJanela->Lmens1->setText(QStringLiteral("Iniciando o sistema..."));
        frmAguardeVista = FJanela.get();
        FJanela->show();
        FJanela->repaint();
    }
    ~AguardeInicio()
    {
        if (FJanela && frmAguardeVista == FJanela.get())
            frmAguardeVista = nullptr;
    }
    AguardeInicio(const AguardeInicio &) = delete;
    AguardeInicio &operator=(const AguardeInicio &) = delete;

private:
    std::unique_ptr<TfrmAguardeVista> FJanela;
};

}  // namespace

TPrograma::TPrograma()
    : TPrograma(Application)
{
}

TPrograma::TPrograma(TApplication &application)
    : FApplication(application)
{
    // Qt's dialogs and menus in the program's language, from the first box on.
    traducoesQt = std::make_unique<QtTranslations>();
    // Brazilian formats whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    KeyColumnRule::Install();
    g_InstalaTratadorExcecaoHook = &INSTALA_TRATADOR_EXCECAO;
    FApplication.setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));

    // Once a step has asked the program to end (a database that cannot be
    // used, a termination signal), the later steps would only fail again,
    // each with a box of its own, or wait on the same server once more.
    auto passo = [this](auto &&criacao) {
        if (!FApplication.Terminated())
            FApplication.HandleEvent(nullptr, criacao);
    };
    passo([this] { dmPCASP = std::make_unique<TdmPCASP>(); });
    {
        // Connecting may take a while (a slow or silent server): the user
        // sees that the program is starting.
        AguardeInicio aguarde;
        passo([this] { dm = std::make_unique<Tdm>(nullptr, FApplication); });
    }
    passo([this] { DMImg = std::make_unique<TDMImg>(); });
    passo([this] {
        dmSIOPS = std::make_unique<TdmSIOPS>();
        ::dmSIOPS = dmSIOPS.get();
    });
    passo([this] { dmLog = std::make_unique<TdmLog>(nullptr, FApplication); });
    passo([this] {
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
    traducoesQt.reset();
}

void TPrograma::Run()
{
    FApplication.Run();
}
