// The program as a separate process: a termination signal from the system
// (log-out, shutdown, kill) ends it through its own message loop, closing
// the databases, instead of leaving it running or hung in the engine.

#include "fixtures/Installation.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

TEST(SinaisDoSistema, TerminationSignalEndsTheProgramCleanly)
{
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    inst.releaseDatabases();
    // The program looks for RERI.INI beside its executable.
    const QString exe = inst.programDir() + QStringLiteral("gerador-siops");
    ASSERT_TRUE(QFile::copy(QStringLiteral(SIOPS_BINARY_DIR "/src/app/gerador-siops"), exe));

    for (int signalNumber : {SIGTERM, SIGINT}) {
        QProcess programa;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        programa.setProcessEnvironment(env);
        programa.start(exe, {});
        ASSERT_TRUE(programa.waitForStarted(10000));
        // Start-up opens the databases; the signal must also work once it has.
        QThread::msleep(2500);
        ASSERT_EQ(programa.state(), QProcess::Running) << programa.readAllStandardError().toStdString();
        ::kill(pid_t(programa.processId()), signalNumber);
        EXPECT_TRUE(programa.waitForFinished(30000)) << "signal " << signalNumber;
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), 0);
        if (programa.state() != QProcess::NotRunning) {
            programa.kill();
            programa.waitForFinished();
        }
    }
}
