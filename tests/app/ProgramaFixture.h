#pragma once
// The program started as the executable starts it, on a fixture
// installation: the program's folder pointed at the installation, every
// dialog recorded and the main window shown.

#include "app/Programa.h"
#include "fixtures/Installation.h"
#include "fixtures/ProgramFolder.h"
#include "platform/os/Application.h"
#include "platform/os/Dialogs.h"

#include <QApplication>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class QWidget;

// Runs `usuario` on the modal window of class T that `abre` shows, while it
// is shown; a window that `usuario` leaves open is cancelled afterwards.
// False when no such window came up.
template <typename T>
bool NaJanela(const std::function<void()> &abre, const std::function<void(T *)> &usuario)
{
    QObject contexto;
    bool viu = false;
    QTimer::singleShot(0, &contexto, [&] {
        auto *janela = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!janela)
            return;
        viu = true;
        usuario(janela);
        if (janela->isVisible())
            janela->reject();
    });
    abre();
    return viu;
}

namespace fixtures {
class RowLock;
}

// A save that waits on another session's row lock, and the user's close
// meanwhile: the question and the message of an abandoned save.
inline const QString kPerguntaAbandono = QStringLiteral("Há uma gravação em andamento. Deseja abandoná-la?");
inline const QString kGravacaoAbandonada = QStringLiteral("Gravação abandonada. Nenhuma alteração foi gravada.");

// Runs `salva`, a save that waits on `bloqueio`; half a second into it,
// `usuario` acts (checks the screen, asks to close it). Should the save
// still wait 20 s on, the lock is rolled back so that the test fails
// rather than hangs. Returns the milliseconds from `usuario` to the end of
// the save (-1 when `usuario` did not run).
qint64 DuranteAGravacao(fixtures::RowLock &bloqueio, const std::function<void()> &usuario,
                        const std::function<void()> &salva);

class ProgramaTest : public ::testing::Test
{
protected:
    explicit ProgramaTest(int year = 2024, const QString &state = QStringLiteral("ES"));
    ~ProgramaTest() override;

    // Creates the modules and the main window and shows it.
    void inicia();
    // The dialogs shown so far, texts only.
    QStringList dialogos() const { return dialogs.texts(); }

public:
    // Saves a picture of the window under <build>/screenshots/.
    static void fotografa(QWidget *janela, const QString &nome);

protected:
    // The main window's visible child screen, if any.
    QWidget *telaAberta() const;

    fixtures::Installation inst;
    TDialogRecorder dialogs;
    QStringList erros;
    std::unique_ptr<TPrograma> programa;

private:
    fixtures::ProgramFolder pastaDoPrograma;
    TApplication::TExceptionEvent eventoAnterior;
};
