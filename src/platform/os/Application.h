#pragma once
// The application object: title, main form, termination request,
// process-pending-messages, the exception event through which every
// exception escaping an event handler passes, and the named components the
// program's handlers look up (the main data module's connections). It needs
// Qt Core only, so that the engines below the windows can use it; the
// window layer's Qt application (platform/ui/QtApplication.h) routes
// exceptions from Qt's event dispatch here.

#include "platform/os/Exceptions.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

class TSQLConnection;

class TApplication
{
public:
    TApplication() = default;
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    QString Title() const { return m_title; }
    void setTitle(const QString &title);

    // The window whose closing ends the program; Run shows it (its "show"
    // slot, so this layer needs no widgets).
    QObject *MainForm = nullptr;

    // Runs the message loop until the main form closes or Terminate is
    // called; returns at once when termination was asked before.
    void Run();
    // Asks the program to end: honoured when the message loop runs (at once
    // when it is running). A non-zero `exitCode` is the program's exit status
    // from then on (a failed start-up); a later request does not clear it.
    void Terminate(int exitCode = 0);
    bool Terminated() const { return m_terminated; }
    int ExitCode() const { return m_exitCode; }

    // Lets pending events (paint requests among them) be handled now.
    void ProcessMessages();

    // A message box owned by the application's window (see Dialogs.h).
    int MessageBox(const QString &text, const QString &caption, unsigned flags);

    // Exception event. An exception escaping an event handler comes here:
    // EAbort is dropped silently; any other goes to OnException when set,
    // else to ShowException. The program goes on in every case.
    using TExceptionEvent = std::function<void(QObject *sender, const Exception &E)>;
    TExceptionEvent OnException;
    void HandleException(QObject *sender, std::exception_ptr exception) noexcept;
    // The default report: the message in an error box captioned with the title.
    void ShowException(const Exception &E);

    // Runs one event handler; whatever it throws goes to HandleException.
    template <typename Handler>
    void HandleEvent(QObject *sender, Handler &&handler) noexcept
    {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            HandleException(sender, std::current_exception());
        }
    }

    // Components owned by named modules ("dm" owning "Conexao"). The owner
    // registers them while they exist; see TComponentRegistration.
    void RegisterConnection(const QString &owner, const QString &name, TSQLConnection *connection);
    void UnregisterConnection(TSQLConnection *connection);
    TSQLConnection *FindConnection(const QString &owner, const QString &name) const;

private:
    QString m_title;
    bool m_terminated = false;
    int m_exitCode = 0;
    bool m_running = false;
    QHash<QPair<QString, QString>, TSQLConnection *> m_connections;
};

// The program's one application object.
extern TApplication Application;

// Registers a connection under owner and name for as long as it lives.
class TComponentRegistration
{
public:
    TComponentRegistration(const QString &owner, const QString &name, TSQLConnection *connection,
                           TApplication &application = Application);
    ~TComponentRegistration();
    TComponentRegistration(const TComponentRegistration &) = delete;
    TComponentRegistration &operator=(const TComponentRegistration &) = delete;

private:
    TApplication &m_application;
    TSQLConnection *m_connection;
};

namespace ui_detail {

// The largest n such that the handler accepts the first n signal arguments,
// so a handler may ignore trailing arguments as with QObject::connect.
template <typename Handler, typename Tuple, std::size_t N>
constexpr bool acceptsFirst()
{
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::is_invocable_v<Handler &, std::tuple_element_t<I, Tuple>...>;
    }(std::make_index_sequence<N>{});
}

template <typename Handler, typename Tuple, std::size_t N = std::tuple_size_v<Tuple>>
constexpr std::size_t leadingArity()
{
    if constexpr (acceptsFirst<Handler, Tuple, N>() || N == 0)
        return N;
    else
        return leadingArity<Handler, Tuple, N - 1>();
}

template <typename Handler, typename Tuple, std::size_t... I>
void invokeLeading(Handler &handler, Tuple &arguments, std::index_sequence<I...>)
{
    handler(std::get<I>(arguments)...);
}

} // namespace ui_detail

// Connects a signal to a handler run through Application.HandleEvent, so an
// exception in the handler never travels through Qt's own code.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection OnEvent(Sender *sender, Signal signal, QObject *context, Handler handler)
{
    return QObject::connect(sender, signal, context, [sender, handler = std::move(handler)](auto &&...args) mutable {
        Application.HandleEvent(sender, [&] {
            auto arguments = std::forward_as_tuple(args...);
            constexpr std::size_t n = ui_detail::leadingArity<Handler, decltype(arguments)>();
            ui_detail::invokeLeading(handler, arguments, std::make_index_sequence<n>{});
        });
    });
}
