/*
 * One detached thread waits with sigwait for SIGTERM, SIGINT and SIGHUP, which are blocked so no
 * other thread receives them. It then queues the current action to the application object's
 * thread. g_mutex guards g_onSignal, which both the installer and the queued call read. Only the
 * first install starts the thread; later ones only swap the action.
 */
#include "platform/os/TerminationSignals.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <csignal>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
std::function<void()> g_onSignal;

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void BlockTerminationSignals()
{
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void InstallTerminationSignals(std::function<void()> onSignal)
{
    std::lock_guard lock(g_mutex);
    const bool started = static_cast<bool>(g_onSignal);
    g_onSignal = std::move(onSignal);
    if (started)
        return;
    // The mask is set before the thread is created so the waiter inherits it; sigwait needs the
    // signals blocked.
    BlockTerminationSignals();
    std::thread([] {
        const sigset_t set = terminationSignals();
        for (;;) {
            int signalNumber = 0;
            if (sigwait(&set, &signalNumber) != 0)
                continue;
            // A signal arriving with no application object is dropped.
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [] {
                    std::function<void()> action;
                    {
                        // The action is copied and called outside the lock, so it may itself call
                        // InstallTerminationSignals without deadlocking.
                        std::lock_guard lock(g_mutex);
                        action = g_onSignal;
                    }
                    if (action)
                        action();
                }, Qt::QueuedConnection);
        }
    }).detach();
}
