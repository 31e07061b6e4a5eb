#pragma once

#include <QByteArray>
#include <QString>

#include <thread>

/**
 * Refuses every bind slapd passes to it through its sock overlay ("overlay sock",
 * "sockops bind", "socketpath" this socket) as Active Directory refuses a logon: result 49
 * (invalid credentials) with the given diagnostic text, "80090308: LdapErr: ..., data 52e,
 * v4563". Answers on a Unix socket in a thread of its own, so that the test may block.
 */
class BindRefusal
{
public:
    BindRefusal(const QString& socketPath, const QByteArray& diagnostic);
    ~BindRefusal();
    BindRefusal(const BindRefusal&) = delete;
    BindRefusal& operator=(const BindRefusal&) = delete;

    /** Whether it listens on the socket. */
    bool isListening() const { return m_thread.joinable(); }

private:
    void answer();

    QByteArray m_diagnostic;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};
