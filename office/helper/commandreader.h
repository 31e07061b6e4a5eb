#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

/**
 * Reads the helper's commands from standard input on a thread of its own, so that the end
 * of input is seen even while the office keeps the main thread busy. Input that ends
 * before "quit" means the program that started the helper is gone (or let it go): the
 * office is stopped at once through EmergencyStop.
 */
class CommandReader
{
public:
    CommandReader();
    ~CommandReader();

    /** The next line, without its line end; waits for it. */
    std::string next();

private:
    void read();

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::string> m_lines;
    std::thread m_thread;
};
