#pragma once
// A server on the loopback interface that takes every connection, counts it
// and closes it at once: a database there never opens, every attempt to
// reach one shows in the count, and no attempt waits for a timeout.

#include <QString>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class ContadorConexoes
{
public:
    ContadorConexoes()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t tamanho = sizeof endereco;
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0 || ::listen(s, 16) != 0
            || ::getsockname(s, reinterpret_cast<sockaddr *>(&endereco), &tamanho) != 0) {
            if (s >= 0)
                ::close(s);
            return;
        }
        m_socket = s;
        m_porta = ntohs(endereco.sin_port);
        m_fio = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_socket, nullptr, nullptr);
                if (c < 0) {
                    if (m_parar)
                        return;
                    continue;
                }
                ++m_conexoes;
                ::close(c);
            }
        });
    }

    ~ContadorConexoes()
    {
        m_parar = true;
        if (m_socket >= 0) {
            ::shutdown(m_socket, SHUT_RDWR);
            if (m_fio.joinable())
                m_fio.join();
            ::close(m_socket);
        }
    }

    ContadorConexoes(const ContadorConexoes &) = delete;
    ContadorConexoes &operator=(const ContadorConexoes &) = delete;

    bool ouvindo() const { return m_socket >= 0; }
    int conexoes() const { return m_conexoes; }
    // "127.0.0.1/<port>", as a Firebird location names a server on a port.
    QString servidor() const { return QStringLiteral("127.0.0.1/%1").arg(m_porta); }

private:
    int m_socket = -1;
    int m_porta = 0;
    std::atomic<int> m_conexoes{0};
    std::atomic<bool> m_parar{false};
    std::thread m_fio;
};
