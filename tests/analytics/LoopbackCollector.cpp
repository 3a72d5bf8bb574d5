#include "LoopbackCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

QList<std::pair<QString, QString>> CapturedRequest::queryPairs() const
{
    QList<std::pair<QString, QString>> pairs;
    // An empty query returns no pairs here, because splitting it would give one empty item and so
    // one pair with an empty key.
    if (query.isEmpty())
        return pairs;
    for (const QByteArray &item : query.split('&')) {
        // Splits at the first '=' only, so "nota=a=b" gives key "nota" and value "a=b". An item
        // with no '=' becomes a key with a null value. The Latin-1 conversion keeps percent
        // escapes as plain text.
        const int eq = item.indexOf('=');
        if (eq < 0)
            pairs.append({QString::fromLatin1(item), QString()});
        else
            pairs.append({QString::fromLatin1(item.left(eq)), QString::fromLatin1(item.mid(eq + 1))});
    }
    return pairs;
}

QString CapturedRequest::queryValue(const QString &name) const
{
    // The first matching key wins. A missing key and a key without '=' both give a null QString,
    // which tests compare as empty.
    for (const auto &[key, value] : queryPairs()) {
        if (key == name)
            return value;
    }
    return {};
}

LoopbackCollector::LoopbackCollector(Reply reply)
    : m_reply(reply)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port. getsockname below reads back the chosen port so
    // that baseUrl reports it.
    address.sin_port = 0;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0)
        throw std::runtime_error("bind/listen");
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The thread starts last, after m_port is set. It captures this, which is why copying is
    // deleted.
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackCollector::~LoopbackCollector()
{
    m_stopping = true;
    // The accept thread is joined first so that no new connection thread can be added while the
    // list is emptied and joined.
    m_acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard guard(m_lock);
        // The swap happens under the lock, but the joins happen outside it, because serving
        // threads need m_lock to record their requests.
        connections.swap(m_connections);
    }
    for (std::thread &t : connections)
        t.join();
    ::close(m_listener);
}

QString LoopbackCollector::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void LoopbackCollector::acceptLoop()
{
    while (!m_stopping) {
        pollfd p{m_listener, POLLIN, 0};
        // The 50 ms timeout lets the loop notice m_stopping even when no client connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        std::lock_guard guard(m_lock);
        m_connections.emplace_back([this, socket] { serve(socket); });
    }
}

void LoopbackCollector::serve(int socket)
{
    QByteArray data;
    char buffer[4096];
    // Reads only up to the blank line that ends the headers, and no body is read. The loop also
    // ends when the peer closes, on a receive error, or when the server stops.
    while (!data.contains("\r\n\r\n") && !m_stopping) {
        pollfd p{socket, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        data.append(buffer, n);
    }

    // If the terminator never arrived, indexOf gives -1 and left(-1) returns the whole buffer, so
    // partial data is still parsed. Splitting at '\n' and trimming removes the '\r'.
    const QList<QByteArray> lines = data.left(data.indexOf("\r\n\r\n")).split('\n');
    // A connection that sent nothing is not recorded, but it still gets the chosen reply below.
    if (!lines.isEmpty() && !lines.first().trimmed().isEmpty()) {
        CapturedRequest request;
        // For example, "GET /g/collect?v=2&tid=X HTTP/1.1" gives method GET, path /g/collect and
        // query v=2&tid=X.
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const int question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        std::lock_guard guard(m_lock);
        m_requests.append(request);
        m_arrived.notify_all();
    }

    // The reply is read only after the request has been recorded, so a setReply made after waitFor
    // returns can still change how this request is answered.
    switch (m_reply.load()) {
    case Reply::NoContent: {
        // Sending sizeof answer - 1 bytes leaves out the terminating NUL. MSG_NOSIGNAL keeps a
        // client that has already closed from raising SIGPIPE.
        static const char answer[] = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(socket, answer, sizeof answer - 1, MSG_NOSIGNAL);
        break;
    }
    case Reply::ServerError: {
        static const char answer[] =
            "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\nConnection: close\r\n\r\nfalha";
        ::send(socket, answer, sizeof answer - 1, MSG_NOSIGNAL);
        break;
    }
    case Reply::DropConnection:
        break;
    case Reply::Stall:
        // Stall holds the connection open until the destructor sets m_stopping, so destruction
        // waits up to about 20 ms more per stalled connection.
        while (!m_stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        break;
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

QList<CapturedRequest> LoopbackCollector::waitFor(int count, std::chrono::milliseconds limit)
{
    std::unique_lock guard(m_lock);
    // On timeout it still returns whatever has arrived, as a copy, so callers must check the size
    // themselves.
    m_arrived.wait_for(guard, limit, [&] { return m_requests.size() >= count; });
    return m_requests;
}

QList<CapturedRequest> LoopbackCollector::requests() const
{
    std::lock_guard guard(m_lock);
    return m_requests;
}
