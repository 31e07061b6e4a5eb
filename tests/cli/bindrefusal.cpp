#include "bindrefusal.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

BindRefusal::BindRefusal(const QString& socketPath, const QByteArray& diagnostic)
    : m_diagnostic(diagnostic)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return;
    std::memcpy(address.sun_path, path.constData(), path.size());
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0
        || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_thread = std::thread([this] { answer(); });
}

BindRefusal::~BindRefusal()
{
    if (m_thread.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
        m_thread.join();
    }
    for (const int descriptor : {m_listener, m_wake[0], m_wake[1]})
        if (descriptor >= 0)
            ::close(descriptor);
}

void BindRefusal::answer()
{
    const QByteArray reply = "RESULT\ncode: 49\nmatched: \ninfo: " + m_diagnostic + "\n\n";
    for (;;) {
        pollfd watched[] = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 || watched[0].revents)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // The request ends with an empty line; what it asks does not matter.
        QByteArray request;
        char buffer[1024];
        while (!request.contains("\n\n")) {
            const ssize_t received = ::read(connection, buffer, sizeof buffer);
            if (received <= 0)
                break;
            request.append(buffer, received);
        }
        [[maybe_unused]] const ssize_t written =
            ::write(connection, reply.constData(), reply.size());
        ::close(connection);
    }
}
