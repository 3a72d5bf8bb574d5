#pragma once
// Work on databases kept off the calling thread, so that the caller's
// windows keep answering while a statement runs or waits (on another
// session's row lock, on a server that stopped answering) and the user can
// cancel it through the client library.

#include <QList>
#include <QObject>
#include <atomic>
#include <functional>

class TSQLConnection;

class TCancellableWork : public QObject
{
public:
    // The connections whose statements a cancel stops: those open when the
    // cancel is asked.
    explicit TCancellableWork(std::function<QList<TSQLConnection *>()> connections);
    ~TCancellableWork() override;

    // Runs `work` on a thread of its own and returns when it ends,
    // processing the calling thread's events meanwhile (even when the
    // program is asked to quit: the work may be waiting for one of them).
    // A failure of the work is raised here. After a cancel, a link that was
    // cut is closed, to be opened again on its next use; otherwise a cancel
    // that found no statement is dropped, so that it stops no later one.
    void Run(const std::function<void()> &work);

    // Asked from the calling thread while Run waits (from an event it
    // processes): the statement under way is cancelled, and so is every
    // statement the work starts until it ends. A server that does not
    // answer even the cancel has its link cut after CutAfterMs.
    void Cancel();
    bool Cancelled() const { return m_cancel; }
    bool Running() const { return m_running; }

    static inline int CutAfterMs = 3000;

private:
    void ForEachOpen(const std::function<void(TSQLConnection &)> &action);

    std::function<QList<TSQLConnection *>()> m_connections;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_running{false};
    bool m_cut = false;
};
