/*
 * Implements the program's single application object. It mirrors the title to the Qt application's
 * display name, runs a message loop that Run enters and Terminate leaves, dispatches exceptions
 * and keeps a registry of connections. Run and Terminate share the terminated, running and
 * exit-code state, so a Terminate called before Run makes Run return at once.
 * TComponentRegistration ties a connection's registration to its own lifetime.
 */
#include "platform/os/Application.h"

#include "platform/os/Dialogs.h"

#include <QMetaObject>
#include <QVariant>

TApplication Application;

void TApplication::setTitle(const QString &title)
{
    m_title = title;
    // A QGuiApplication's display name, reached through its property so that
    // this layer needs Qt Core only.
    if (QCoreApplication *app = QCoreApplication::instance();
        app && app->metaObject()->indexOfProperty("applicationDisplayName") >= 0)
        app->setProperty("applicationDisplayName", title);
}

void TApplication::Run()
{
    // Without a QCoreApplication there is no loop to run, and a program already asked to end never
    // shows its main form.
    if (m_terminated || !QCoreApplication::instance())
        return;
    if (MainForm)
        QMetaObject::invokeMethod(MainForm, "show", Qt::DirectConnection);
    m_running = true;
    QCoreApplication::exec();
    m_running = false;
    // The loop ends when the main form closes or when termination is asked.
    m_terminated = true;
}

void TApplication::Terminate(int exitCode)
{
    m_terminated = true;
    // A zero code never overwrites an earlier one: after Terminate(3) and then Terminate(), the
    // exit code is still 3.
    if (exitCode != 0)
        m_exitCode = exitCode;
    // Outside the loop only the flag is set, which Run later sees.
    if (m_running)
        QCoreApplication::exit(m_exitCode);
}

void TApplication::ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int TApplication::MessageBox(const QString &text, const QString &caption, unsigned flags)
{
    return ::MessageBox(text, caption, flags);
}

void TApplication::HandleException(QObject *sender, std::exception_ptr exception) noexcept
{
    // Our own exceptions go as they are; any other is given our base type so
    // that the handler sees one kind of object.
    auto dispatch = [&](const Exception &E) {
        if (dynamic_cast<const EAbort *>(&E))
            return;
        if (OnException)
            OnException(sender, E);
        else
            ShowException(E);
    };
    // The outer handlers catch whatever OnException or ShowException throws, which keeps the
    // noexcept promise; a failure while reporting that is dropped.
    try {
        try {
            std::rethrow_exception(exception);
        } catch (const Exception &E) {
            dispatch(E);
        } catch (const std::exception &e) {
            // The what() text is decoded with the local 8-bit encoding.
            dispatch(Exception(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            dispatch(Exception(QStringLiteral("Exceção desconhecida")));
        }
    } catch (const Exception &E) {
        // The exception event itself failed: show that failure rather than
        // lose both.
        try { ShowException(E); } catch (...) {}
    } catch (const std::exception &e) {
        try { ShowException(Exception(QString::fromLocal8Bit(e.what()))); } catch (...) {}
    } catch (...) {
    }
}

void TApplication::ShowException(const Exception &E)
{
    ::MessageBox(E.Message(), m_title, MB_OK | MB_ICONSTOP);
}

void TApplication::RegisterConnection(const QString &owner, const QString &name, TSQLConnection *connection)
{
    // Both parts are upper-cased, so ("DM", "conexao") finds what was registered as ("dm",
    // "Conexao"); registering the same pair again replaces the entry.
    m_connections.insert(qMakePair(owner.toUpper(), name.toUpper()), connection);
}

void TApplication::UnregisterConnection(TSQLConnection *connection)
{
    // Every entry mapping to this connection is removed, since one connection may be registered
    // under several names.
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (it.value() == connection)
            it = m_connections.erase(it);
        else
            ++it;
    }
}

TSQLConnection *TApplication::FindConnection(const QString &owner, const QString &name) const
{
    // Returns nullptr when nothing is registered under the pair.
    return m_connections.value(qMakePair(owner.toUpper(), name.toUpper()), nullptr);
}

TComponentRegistration::TComponentRegistration(const QString &owner, const QString &name,
                                               TSQLConnection *connection, TApplication &application)
    : m_application(application), m_connection(connection)
{
    m_application.RegisterConnection(owner, name, connection);
}

TComponentRegistration::~TComponentRegistration()
{
    m_application.UnregisterConnection(m_connection);
}
