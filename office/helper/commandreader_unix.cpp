/*
 * Splits standard input into lines on a background thread and queues them under m_mutex for
 * next(), which blocks until one is there. End of input or a read error before "quit" ends the
 * whole process from that thread.
 */
#include "commandreader.h"

#include "officeprocess.h"
#include "officeprotocol.h"

#include <cerrno>
#include <unistd.h>

// m_thread is declared last, so the mutex, condition and queue exist before read() uses them.
CommandReader::CommandReader()
    : m_thread([this] { read(); })
{
}

CommandReader::~CommandReader()
{
    // The thread ends after "quit"; otherwise it ends the process itself.
    if (m_thread.joinable())
        m_thread.detach();
}

std::string CommandReader::next()
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait(lock, [this] { return !m_lines.empty(); });
    std::string line = std::move(m_lines.front());
    m_lines.pop_front();
    return line;
}

void CommandReader::read()
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            EmergencyStop::now();
        pending.append(buffer, size_t(got));
        size_t end;
        // One read may bring several lines or part of one: "a\nb" queues "a" and keeps "b" in
        // pending.
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            const bool quit = line == OfficeProtocol::Quit;
            {
                const std::lock_guard lock(m_mutex);
                m_lines.push_back(std::move(line));
            }
            m_arrived.notify_one();
            // After "quit" the office ends in its own time, whatever becomes of the input.
            if (quit)
                return;
        }
    }
}
