#pragma once
// The program block: the application's data modules and main window,
// created in their fixed order, the message loop and the end of the run.

#include <memory>

class TdmPCASP;
class Tdm;
class TDMImg;
class TdmSIOPS;
class TdmLog;
class TfrmPrincipalSIOPS2022;
class TApplication;
class QtTranslations;

class TPrograma
{
public:
    // Installs Qt's Portuguese translations, sets the application's title
    // and the regional formats, puts the key-column rule in force, then
    // creates the chart-of-accounts data module, the main data module, the
    // image holder, the SIOPS data module, the log data module and the main
    // window, which becomes the application's main form. Each creation's
    // failure goes to the application's exception handler and the next one
    // still runs, unless the program was asked to end: then nothing more is
    // created. The wait window is up while the main data module connects.
    // `application` gets the title, the main form, the start-up messages and
    // the termination requests.
    explicit TPrograma(TApplication &application);
    TPrograma();
    // Frees them in the reverse order.
    ~TPrograma();
    TPrograma(const TPrograma &) = delete;
    TPrograma &operator=(const TPrograma &) = delete;

    // The message loop; returns when the main window closes or the program
    // is asked to end.
    void Run();

    std::unique_ptr<QtTranslations> traducoesQt;
    std::unique_ptr<TdmPCASP> dmPCASP;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<TDMImg> DMImg;
    std::unique_ptr<TdmSIOPS> dmSIOPS;
    std::unique_ptr<TdmLog> dmLog;
    std::unique_ptr<TfrmPrincipalSIOPS2022> frmPrincipalSIOPS2022;

private:
    TApplication &FApplication;
};
