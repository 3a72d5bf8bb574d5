#include "platform/db/CancellableWork.h"

#include "platform/db/SQLConnection.h"
#include "platform/os/Exceptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace {
// A cancel reaches only the statement running when it arrives: work that
// goes on to further statements (an apply of many rows) is cancelled again
// at this pace until it ends.
constexpr int kRepeatMs = 100;
} // namespace

TCancellableWork::TCancellableWork(std::function<QList<TSQLConnection *>()> connections)
    : m_connections(std::move(connections))
{
}

TCancellableWork::~TCancellableWork() = default;

void TCancellableWork::ForEachOpen(const std::function<void(TSQLConnection &)> &action)
{
    for (TSQLConnection *connection : m_connections()) {
        if (connection && connection->Connected())
            action(*connection);
    }
}

void TCancellableWork::Run(const std::function<void()> &work)
{
    std::exception_ptr failure;
    m_running = true;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        m_running = false;
        // Wakes the waiting loop below.
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    }));
    thread->start();
    while (m_running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    thread->wait();

    if (m_cancel) {
        const bool cut = m_cut;
        ForEachOpen([cut](TSQLConnection &c) {
            if (!cut) {
                c.ClearCancel();
                return;
            }
            try {
                c.Close();
            } catch (const Exception &) {
                // Its link is gone already; the next use opens it again.
            }
        });
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TCancellableWork::Cancel()
{
    if (m_cancel.exchange(true) || !m_running)
        return;
    ForEachOpen([](TSQLConnection &c) { c.CancelOperation(); });
    auto *repeat = new QTimer(this);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    connect(repeat, &QTimer::timeout, this, [this, repeat, clock] {
        if (!m_running) {
            repeat->deleteLater();
            return;
        }
        if (clock->elapsed() < CutAfterMs) {
            ForEachOpen([](TSQLConnection &c) { c.CancelOperation(); });
            return;
        }
        m_cut = true;
        ForEachOpen([](TSQLConnection &c) { c.AbortOperation(); });
        repeat->deleteLater();
    });
    repeat->start(kRepeatMs);
}
