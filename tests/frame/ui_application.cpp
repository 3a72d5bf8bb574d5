// The application object: exception event, event dispatch, termination,
// pending messages and the screen cursor.

#include "platform/db/SQLConnection.h"
#include "platform/os/Application.h"
#include "platform/ui/QtApplication.h"
#include "platform/os/Dialogs.h"
#include "platform/ui/Screen.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// One record per exception that reached the handler: who raised it, its class name and its
// message.
struct Caught
{
    QObject *sender = nullptr;
    QString className;
    QString message;
};

// Installs an exception event that records what reached it.
class RecordingHandler
{
public:
    // The previous OnException is saved and then replaced by a lambda that captures this, and the
    // destructor puts the old one back. The recorder must therefore live no longer than the
    // application it is attached to. By default it attaches to the global Application.
    explicit RecordingHandler(TApplication &app = Application) : m_app(app), m_previous(app.OnException)
    {
        m_app.OnException = [this](QObject *sender, const Exception &E) {
            caught.append({sender, E.ClassName(), E.Message()});
        };
    }
    ~RecordingHandler() { m_app.OnException = m_previous; }
    QList<Caught> caught;

private:
    TApplication &m_app;
    TApplication::TExceptionEvent m_previous;
};

class ThrowingObject : public QObject
{
public:
    // Only QEvent::User throws; every other event goes to the normal QObject handling.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw EConvertError(QStringLiteral("'abc' is not a valid integer value"));
        return QObject::event(e);
    }
};

// EAbort is dropped without reaching the handler, so four throws give three records. A
// std::runtime_error arrives as class "Exception" carrying its what() text, and a thrown int
// arrives with the fixed Portuguese "unknown exception" message.
TEST(ApplicationExceptionEvent, PassesEachKindToTheHandlerAndDropsAbort)
{
    TApplication app;
    RecordingHandler handler(app);
    QObject sender;
    app.HandleEvent(&sender, [] { throw EDatabaseError(QStringLiteral("Key violation")); });
    app.HandleEvent(&sender, [] { throw std::runtime_error("falhou"); });
    app.HandleEvent(&sender, [] { throw 42; });
    app.HandleEvent(&sender, [] { throw EAbort(); });
    ASSERT_EQ(handler.caught.size(), 3);
    EXPECT_EQ(handler.caught[0].sender, &sender);
    EXPECT_EQ(handler.caught[0].className, QStringLiteral("EDatabaseError"));
    EXPECT_EQ(handler.caught[0].message, QStringLiteral("Key violation"));
    EXPECT_EQ(handler.caught[1].className, QStringLiteral("Exception"));
    EXPECT_EQ(handler.caught[1].message, QStringLiteral("falhou"));
    EXPECT_EQ(handler.caught[2].message, QStringLiteral("Exceção desconhecida"));
}

// With no handler set, the message appears in an error box whose caption is the application title.
// EAbort shows nothing, so exactly one box appears.
TEST(ApplicationExceptionEvent, WithoutHandlerShowsTheMessageInAnErrorBox)
{
    TApplication app;
    app.setTitle(QStringLiteral("Gerador de Arquivos - SIOPS"));
    TDialogRecorder recorder;
    app.HandleEvent(nullptr, [] { throw Exception(QStringLiteral("Algo falhou")); });
    app.HandleEvent(nullptr, [] { throw EAbort(); });
    ASSERT_EQ(recorder.Shown.size(), 1);
    EXPECT_EQ(recorder.Shown[0].Caption, QStringLiteral("Gerador de Arquivos - SIOPS"));
    EXPECT_EQ(recorder.Shown[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(recorder.Shown[0].Text, QStringLiteral("Algo falhou"));
}

// When the handler itself throws, only the handler's message is shown, not the original one.
TEST(ApplicationExceptionEvent, AFailingHandlerHasItsOwnFailureShown)
{
    TApplication app;
    app.OnException = [](QObject *, const Exception &) { throw Exception(QStringLiteral("handler quebrou")); };
    TDialogRecorder recorder;
    app.HandleEvent(nullptr, [] { throw Exception(QStringLiteral("original")); });
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("handler quebrou")});
}

TEST(ApplicationEventDispatch, ExceptionInAnEventReachesTheHandlerAndTheProgramGoesOn)
{
    // The check relies on the running application object being a TQtApplication; with any other
    // type the test is skipped.
    if (!dynamic_cast<TQtApplication *>(QCoreApplication::instance()))
        GTEST_SKIP() << "the test program does not run on TQtApplication";
    RecordingHandler handler;
    ThrowingObject target;
    QEvent sent(QEvent::User);
    // One event is delivered at once by sendEvent, and one is queued and delivered by
    // processEvents. Both reach the handler through the global Application.
    QCoreApplication::sendEvent(&target, &sent);
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    ASSERT_EQ(handler.caught.size(), 2);
    EXPECT_EQ(handler.caught[0].sender, &target);
    EXPECT_EQ(handler.caught[0].className, QStringLiteral("EConvertError"));
    EXPECT_EQ(handler.caught[1].message, QStringLiteral("'abc' is not a valid integer value"));
}

TEST(ApplicationEventDispatch, SignalHandlersConnectedThroughOnEventReportTheirExceptions)
{
    RecordingHandler handler;
    QPushButton button;
    int after = 0;
    // The first slot throws on every click, yet the second slot still runs each time: two clicks
    // give two records and after == 2.
    OnEvent(&button, &QPushButton::clicked, &button, [](bool) { throw Exception(QStringLiteral("no clique")); });
    OnEvent(&button, &QPushButton::clicked, &button, [&] { ++after; });
    button.click();
    button.click();
    ASSERT_EQ(handler.caught.size(), 2);
    EXPECT_EQ(handler.caught[0].sender, &button);
    EXPECT_EQ(handler.caught[0].message, QStringLiteral("no clique"));
    EXPECT_EQ(after, 2);
}

TEST(ApplicationTermination, AskedBeforeRunEndsRunAtOnce)
{
    TApplication app;
    QWidget mainForm;
    app.MainForm = &mainForm;
    // Terminate before Run makes Run return without showing the main form.
    app.Terminate();
    app.Run();
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(mainForm.isVisible());
}

TEST(ApplicationTermination, AskedInsideTheLoopEndsIt)
{
    TApplication app;
    QWidget mainForm;
    app.MainForm = &mainForm;
    bool shownWhileRunning = false;
    // A zero-delay timer fires only once Run's loop is running, so it sees the form as already
    // shown.
    QTimer::singleShot(0, [&] {
        shownWhileRunning = mainForm.isVisible();
        app.Terminate();
    });
    app.Run();
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_TRUE(app.Terminated());
}

TEST(ApplicationTermination, ClosingTheMainFormEndsTheLoop)
{
    // Top-level widgets left by earlier tests are hidden, so the only window on screen is this
    // main form.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    TApplication app;
    QWidget mainForm;
    app.MainForm = &mainForm;
    bool failSafe = false;
    // The close is tied to mainForm as its context object, so the timer is dropped if the form is
    // destroyed first.
    QTimer::singleShot(0, &mainForm, [&] { mainForm.close(); });
    // The fail-safe belongs to this test: a timer left pending would end
    // some later test's event loop through a destroyed application object.
    QTimer failSafeTimer;
    failSafeTimer.setSingleShot(true);
    QObject::connect(&failSafeTimer, &QTimer::timeout, [&] {
        failSafe = true;
        app.Terminate();
    });
    // Five seconds is the limit: if closing the form does not end the loop, the fail-safe ends it
    // and the test fails on failSafe.
    failSafeTimer.start(5000);
    app.Run();
    EXPECT_FALSE(failSafe);
    EXPECT_FALSE(mainForm.isVisible());
}

TEST(ApplicationMessages, ProcessMessagesDeliversPendingEvents)
{
    class Counter : public QObject
    {
    public:
        int received = 0;
        bool event(QEvent *e) override
        {
            if (e->type() == QEvent::User) {
                ++received;
                return true;
            }
            return QObject::event(e);
        }
    } counter;
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    // A posted event only waits in the queue; it is counted once ProcessMessages delivers it.
    EXPECT_EQ(counter.received, 0);
    Application.ProcessMessages();
    EXPECT_EQ(counter.received, 1);
}

TEST(ScreenCursor, SqlWaitShowsTheWaitCursorAndDefaultRemovesIt)
{
    // The test needs no override cursor at the start. Setting the wait cursor twice and the
    // default once removes it, so repeated waits do not pile up.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Screen.setCursor(crSQLWait);
    Screen.setCursor(crSQLWait);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(Screen.Cursor(), crSQLWait);
    Screen.setCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Screen.Cursor(), crDefault);
}

TEST(ConnectionRegistry, ARegistrationLastsAsLongAsItsOwner)
{
    TApplication app;
    TSQLConnection conexao;
    {
        // Lookup ignores case: "DM"/"CONEXAO" finds the "dm"/"Conexao" entry. The entry disappears
        // when the registration object goes out of scope.
        TComponentRegistration registration(QStringLiteral("dm"), QStringLiteral("Conexao"), &conexao, app);
        EXPECT_EQ(app.FindConnection(QStringLiteral("DM"), QStringLiteral("CONEXAO")), &conexao);
        EXPECT_EQ(app.FindConnection(QStringLiteral("dm"), QStringLiteral("ConexaoSeg")), nullptr);
    }
    EXPECT_EQ(app.FindConnection(QStringLiteral("dm"), QStringLiteral("Conexao")), nullptr);
}

} // namespace
