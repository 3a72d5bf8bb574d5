// Start-up under faults, with the program's own start: a silent server, a
// damaged database, and the executable itself ending with a failure status,
// also when a termination signal arrives while the failure box is open.

#include "ProgramaFixture.h"

#include "app/Programa.h"
#include "fixtures/Installation.h"
#include "fixtures/SilentServer.h"
#include "fixtures/SpecialFiles.h"
#include "frame/BaseDados.h"
#include "frame/UAguardeVista.h"
#include "base/System_log.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <memory>

namespace {

// What the user sees, in order: the wait window appearing and going, and
// each box (with whether the wait window was still up under it).
class Vista : public QObject
{
public:
    QStringList eventos;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (objeto->objectName() == QLatin1String("frmAguardeVista") && objeto->isWidgetType()) {
            if (evento->type() == QEvent::Show)
                eventos << QStringLiteral("aguarde visível");
            else if (evento->type() == QEvent::Hide)
                eventos << QStringLiteral("aguarde oculta");
        }
        return false;
    }
};

}  // namespace

TEST(InicioComFalhas, SilentServerShowsTheWaitWindowThenGivesUpNamingTheServer)
{
    fixtures::Installation inst;
    fixtures::SilentServer silencioso;
    ASSERT_TRUE(silencioso.listening());
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Servidor"), silencioso.host());
    inst.setIniValue(QStringLiteral("RERI"), QStringLiteral("Caminho_Base_Dados"), QStringLiteral("/dados/RERI_8/"));
    fixtures::ProgramFolder pasta(inst);

    Vista vista;
    qApp->installEventFilter(&vista);
    TDialogRecorder dialogs;
    const TDialogInterceptor gravador = SetDialogInterceptor(nullptr);
    SetDialogInterceptor([&](const TShownDialog &d) {
        vista.eventos << QStringLiteral("caixa") + (frmAguardeVista && frmAguardeVista->isVisible()
                                                        ? QStringLiteral(" sobre a espera")
                                                        : QString());
        return gravador(d);
    });
    TApplication app;
    QElapsedTimer relogio;
    relogio.start();
    {
        TPrograma programa(app);
        const qint64 segundos = relogio.elapsed() / 1000;
        qApp->removeEventFilter(&vista);
        // Bounded: the client's own default would wait three minutes.
        EXPECT_GE(segundos, 14);
        EXPECT_LT(segundos, 40);
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."
                                             "\r\rO servidor ")
                              + silencioso.host() + QStringLiteral(" não respondeu em 15 segundos.\rBase: ")
                              + silencioso.host() + QStringLiteral(":/dados/RERI_8/ARQ2024/RERI2024.FDB")});
        EXPECT_EQ(vista.eventos, (QStringList{QStringLiteral("aguarde visível"), QStringLiteral("aguarde oculta"),
                                              QStringLiteral("caixa")}));
        EXPECT_EQ(frmAguardeVista, nullptr);
        EXPECT_TRUE(app.Terminated());
        EXPECT_NE(app.ExitCode(), 0);
        EXPECT_FALSE(programa.frmPrincipalSIOPS2022);
    }
    SetDialogInterceptor(gravador);
}

TEST(InicioComFalhas, DamagedDatabaseGivesOneBoxAndNoMainWindow)
{
    fixtures::Installation inst;
    inst.releaseDatabases();
    QFile arquivo(inst.databasePath());
    ASSERT_TRUE(arquivo.resize(arquivo.size() / 2));
    fixtures::ProgramFolder pasta(inst);
    TDialogRecorder dialogs;
    TApplication app;
    QStringList erros;
    app.OnException = [&](QObject *, const Exception &e) { erros << e.Message(); };
    {
        TPrograma programa(app);
        ASSERT_EQ(dialogs.Shown.size(), 1) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(dialogs.Shown[0].Text.startsWith(
            QStringLiteral("Base de Dados do sistema não pôde ser aberta !!! O Sistema será finalizado.\r\rArquivo: ")
            + inst.databasePath() + QStringLiteral("\rMotivo: I/O error")))
            << dialogs.Shown[0].Text.toStdString();
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(app.Terminated());
        EXPECT_FALSE(programa.dmSIOPS || programa.dmLog || programa.frmPrincipalSIOPS2022);
        programa.Run();
    }
}

// The executable: a failed start-up leaves its box open until OK; a
// termination signal then still ends it, and the status says it failed.
TEST(InicioComFalhas, ExecutableEndsOnASignalWhileTheFailureBoxIsOpenWithAFailureStatus)
{
    fixtures::Installation inst;
    inst.releaseDatabases();
    ASSERT_TRUE(QFile::remove(inst.iniPath()));
    const QString exe = inst.programDir() + QStringLiteral("gerador-siops");
    ASSERT_TRUE(QFile::copy(QStringLiteral(SIOPS_BINARY_DIR "/src/app/gerador-siops"), exe));

    QProcess programa;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    programa.setProcessEnvironment(env);
    programa.start(exe, {});
    ASSERT_TRUE(programa.waitForStarted(10000));
    // The box waits for the user: the program does not end by itself.
    EXPECT_FALSE(programa.waitForFinished(3000));
    ASSERT_EQ(programa.state(), QProcess::Running) << programa.readAllStandardError().toStdString();
    ::kill(pid_t(programa.processId()), SIGTERM);
    EXPECT_TRUE(programa.waitForFinished(20000));
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(programa.exitCode(), 0);
    if (programa.state() != QProcess::NotRunning) {
        programa.kill();
        programa.waitForFinished();
    }
}

// A RERI.INI that is there but is no settings file to read (a FIFO, a link
// to a device without end, a file far too large): one box naming it and
// what it is, then the program ends as when the file is missing; no module
// or main window is built on a configuration that was never read.
TEST(InicioComFalhas, ARERIINIThatCannotBeReadGivesOneBoxAndEndsTheProgram)
{
    struct Caso
    {
        const char *nome;
        std::function<void(const QString &)> prepara;
        const char *motivo;
    };
    std::unique_ptr<fixtures::Fifo> fifo;
    const Caso casos[] = {
        {"a FIFO",
         [&](const QString &ini) {
             fifo = std::make_unique<fixtures::Fifo>(ini);
             ASSERT_TRUE(fifo->created());
         },
         "não é um arquivo comum"},
        {"a link to /dev/zero", [](const QString &ini) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ini)); },
         "não é um arquivo comum"},
        {"a file of 200 MB",
         [](const QString &ini) {
             QFile f(ini);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[RERI]\nAno=2024\n");
             // Sparse: the size without the disk.
             ASSERT_TRUE(f.resize(200LL * 1024 * 1024));
         },
         "arquivo grande demais"},
    };
    fixtures::Installation inst;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray antes = [&] {
            QFile f(inst.iniPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_TRUE(QFile::remove(inst.iniPath()));
        c.prepara(inst.iniPath());
        {
            fixtures::ProgramFolder pasta(inst);
            TDialogRecorder dialogs;
            TApplication app;
            QStringList erros;
            app.OnException = [&](QObject *, const Exception &e) { erros << e.Message(); };
            TPrograma programa(app);
            EXPECT_EQ(dialogs.texts(),
                      QStringList{QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será "
                                                 "finalizado.\r\rNão foi possível ler o arquivo \"")
                                  + inst.iniPath() + QStringLiteral("\": ") + QString::fromUtf8(c.motivo)})
                << dialogs.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(app.Terminated());
            EXPECT_NE(app.ExitCode(), 0);
            EXPECT_FALSE(programa.dmSIOPS || programa.dmLog || programa.frmPrincipalSIOPS2022);
            // A program that did not end would wait for its user here.
            if (app.Terminated())
                programa.Run();
        }
        if (fifo) {
            EXPECT_FALSE(fifo->waited());
        }
        fifo.reset();
        ASSERT_TRUE(QFile::remove(inst.iniPath()));
        QFile f(inst.iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antes);
    }
}
