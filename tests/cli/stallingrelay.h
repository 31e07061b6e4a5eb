#pragma once

#include <QString>

#include <atomic>
#include <thread>

/**
 * A loopback relay to a server that stops in the middle of what it sends: the client's
 * bytes reach the server in full, of the server's only the first `passed`, and then both
 * connections stay open without another byte, as a server that hangs halfway through a
 * TLS handshake leaves them. Runs in a thread of its own, so that the test may block.
 */
class StallingRelay
{
public:
    StallingRelay(int serverPort, int passed);
    ~StallingRelay();
    StallingRelay(const StallingRelay&) = delete;
    StallingRelay& operator=(const StallingRelay&) = delete;

    /** The loopback port it listens on; 0 when it could not listen. */
    int port() const { return m_port; }

private:
    void relay();

    int m_serverPort;
    int m_passed;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};
