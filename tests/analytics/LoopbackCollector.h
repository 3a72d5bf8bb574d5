#pragma once
// A small HTTP server on 127.0.0.1 that records the requests it receives
// and answers them as a test asks.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct CapturedRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray query;  // as received, still percent-encoded
    QList<std::pair<QByteArray, QByteArray>> headers;  // in the order received

    // The query split at "&" and at the first "=", values left encoded.
    QList<std::pair<QString, QString>> queryPairs() const;
    QString queryValue(const QString &name) const;
};

class LoopbackCollector
{
public:
    enum class Reply {
        NoContent,       // 204
        ServerError,     // 500 with a body
        DropConnection,  // closes the connection without answering
        Stall,           // answers nothing until the server stops
    };

    explicit LoopbackCollector(Reply reply = Reply::NoContent);
    ~LoopbackCollector();
    LoopbackCollector(const LoopbackCollector &) = delete;
    LoopbackCollector &operator=(const LoopbackCollector &) = delete;

    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    void setReply(Reply reply) { m_reply = reply; }

    // Waits until at least `count` requests have arrived or the limit has
    // passed; returns what has arrived.
    QList<CapturedRequest> waitFor(int count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    QList<CapturedRequest> requests() const;

private:
    void acceptLoop();
    void serve(int socket);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<Reply> m_reply;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    QList<CapturedRequest> m_requests;
    std::vector<std::thread> m_connections;
    std::thread m_acceptThread;
};
