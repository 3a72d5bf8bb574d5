/*
 * Starts the real program on a fixture installation and reads its windows for the tests. The
 * constructor routes every application exception into `erros`, and `inicia` then creates TPrograma
 * and shows its main window. The destructor destroys the program before it restores the earlier
 * exception handler. `DuranteAGravacao` schedules timed actions around a save that blocks.
 */
#include "ProgramaFixture.h"

#include "fixtures/RowLock.h"
#include "frame/BaseDados.h"
#include "base/System_log.h"
#include "siops/UPrincipalSIOPS2022.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>

ProgramaTest::ProgramaTest(int year, const QString &state)
    : inst(year, state)
    , pastaDoPrograma(inst)
{
    // The earlier handler is kept so that the destructor can put it back.
    eventoAnterior = Application.OnException;
    Application.OnException = [this](QObject *, const Exception &e) { erros << e.Message(); };
}

ProgramaTest::~ProgramaTest()
{
    // The program goes first, while the recording handler is still installed, so exceptions raised
    // as it shuts down still land in `erros`.
    programa.reset();
    Application.OnException = eventoAnterior;
}

void ProgramaTest::inicia()
{
    programa = std::make_unique<TPrograma>();
    if (programa->frmPrincipalSIOPS2022)
        programa->frmPrincipalSIOPS2022->show();
}

void ProgramaTest::fotografa(QWidget *janela, const QString &nome)
{
    const QString pasta = QStringLiteral(SIOPS_BINARY_DIR) + QStringLiteral("/screenshots/");
    QDir().mkpath(pasta);
    // Let a pending maximise and layout take effect first.
    QApplication::processEvents();
    janela->grab().save(pasta + nome + QStringLiteral(".png"));
}

QWidget *ProgramaTest::telaAberta() const
{
    if (!programa || !programa->frmPrincipalSIOPS2022)
        return nullptr;
    QMdiSubWindow *filho = programa->frmPrincipalSIOPS2022->FilhoAtivoVisivel();
    return filho ? filho->widget() : nullptr;
}

qint64 DuranteAGravacao(fixtures::RowLock &bloqueio, const std::function<void()> &usuario,
                        const std::function<void()> &salva)
{
    QObject contexto;
    QElapsedTimer relogio;
    // Both timers have the local `contexto` as parent, so neither can fire after this function
    // returns.
    QTimer::singleShot(500, &contexto, [&] {
        relogio.start();
        usuario();
    });
    QTimer::singleShot(20000, &contexto, [&] { bloqueio.rollback(); });
    salva();
    // Gives -1 when the save ended before the 500 ms timer fired, because `relogio` is then never
    // started.
    return relogio.isValid() ? relogio.elapsed() : -1;
}
