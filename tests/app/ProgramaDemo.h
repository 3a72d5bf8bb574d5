#pragma once
// The program started on the demonstration installation as a new user
// starts it: the installation built in a temporary folder, the program's
// folder pointed at it and every dialog recorded.

#include "app/Programa.h"
#include "fixtures/Demo.h"
#include "fixtures/ProgramFolder.h"
#include "platform/os/Dialogs.h"
#include "siops/UPrincipalSIOPS2022.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ProgramaDemo : public ::testing::Test
{
protected:
    ProgramaDemo()
        : demo(fixtures::buildDemoInstallation(pasta.path() + QStringLiteral("/demo/"))), pastaDoPrograma(demo.folder)
    {
    }

    // Creates the program's modules and shows the main window; null when
    // the program did not get that far.
    TfrmPrincipalSIOPS2022 *inicia()
    {
        programa = std::make_unique<TPrograma>();
        TfrmPrincipalSIOPS2022 *w = programa->frmPrincipalSIOPS2022.get();
        if (w)
            w->show();
        return w;
    }

    QTemporaryDir pasta;
    fixtures::DemoInstallation demo;
    fixtures::ProgramFolder pastaDoPrograma;
    TDialogRecorder dialogs;
    std::unique_ptr<TPrograma> programa;  // ends before everything above
};
