#include "stallingrelay.h"

#include "loopbackaddress.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// One client's connection and the relay's own to the server.
struct Pair
{
    int client = -1;
    int server = -1;
    int passedSoFar = 0;
    bool closed = false;
};

}  // namespace

StallingRelay::StallingRelay(int serverPort, int passed)
    : m_serverPort(serverPort)
    , m_passed(passed)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { relay(); });
}

StallingRelay::~StallingRelay()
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

void StallingRelay::relay()
{
    std::vector<Pair> pairs;
    char buffer[4096];
    for (;;) {
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const Pair& pair : pairs) {
            watched.push_back({pair.client, POLLIN, 0});
            // Past what it may pass, the server's bytes are left unread.
            watched.push_back({pair.passedSoFar < m_passed ? pair.server : -1, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0 || watched[0].revents)
            break;
        if (watched[1].revents & POLLIN) {
            Pair pair;
            pair.client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            pair.server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in server = loopbackAddress(m_serverPort);
            if (pair.client >= 0 && pair.server >= 0
                && ::connect(pair.server, reinterpret_cast<const sockaddr*>(&server), sizeof server)
                       == 0) {
                pairs.push_back(pair);
            } else {
                ::close(pair.client);
                ::close(pair.server);
            }
        }
        const size_t watchedPairs = (watched.size() - 2) / 2;
        for (size_t i = 0; i < watchedPairs; ++i) {
            Pair& pair = pairs[i];
            if (watched[2 + 2 * i].revents) {
                const ssize_t got = ::read(pair.client, buffer, sizeof buffer);
                if (got <= 0 || ::send(pair.server, buffer, size_t(got), MSG_NOSIGNAL) != got)
                    pair.closed = true;  // the client gave up
            }
            if (!pair.closed && watched[2 + 2 * i + 1].revents) {
                const size_t most =
                    size_t(std::min<int>(sizeof buffer, m_passed - pair.passedSoFar));
                const ssize_t got = ::read(pair.server, buffer, most);
                if (got <= 0 || ::send(pair.client, buffer, size_t(got), MSG_NOSIGNAL) != got)
                    pair.closed = true;
                else
                    pair.passedSoFar += int(got);
            }
        }
        for (Pair& pair : pairs) {
            if (pair.closed) {
                ::close(pair.client);
                ::close(pair.server);
            }
        }
        std::erase_if(pairs, [](const Pair& pair) { return pair.closed; });
    }
    for (const Pair& pair : pairs) {
        ::close(pair.client);
        ::close(pair.server);
    }
}
