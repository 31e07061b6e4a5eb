#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

/** The office program could not be executed; what() is the system's reason. */
class OfficeNotStarted : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * LibreOffice's office program (soffice.bin), started by the helper in its own process
 * group, with the usual umask 022 whatever the helper's. It never
 * outlives the helper: the kernel kills it when the helper ends, however that happens.
 * One office at a time per helper.
 */
class OfficeProcess
{
public:
    /** The program, its arguments and the environment variables to set for it. */
    OfficeProcess(std::string program, std::vector<std::string> arguments,
                  std::vector<std::pair<std::string, std::string>> environment);
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    /** Starts the office; throws OfficeNotStarted when it could not be executed. */
    void start();
    /** How the office ended ("exit 81", "signal 11"), or empty while it runs. Never waits. */
    std::string ending();
    /** The exit code when ending() is "exit N", else -1. */
    int exitCode() const { return m_exitCode; }
    /** Waits up to the limit for the office to end by itself, else kills it; how it ended. */
    std::string waitForEnd(std::chrono::milliseconds limit);
    /** Kills the office and collects it. */
    void kill();

private:
    std::string m_program;
    std::vector<std::string> m_arguments;
    std::vector<std::pair<std::string, std::string>> m_environment;
    int m_pid = -1;
    int m_exitCode = -1;
    std::string m_ending;
};

/**
 * What the helper does when the program that started it is gone: the office is killed
 * and its private folder and pipe removed, then the helper ends. Safe to call from any
 * thread; the main thread may be waiting for the office at the time.
 */
namespace EmergencyStop {
/** The office to kill; -1 when none runs. */
void setOffice(int pid);
/** Files and folders to remove. */
void setLeftovers(std::vector<std::string> paths);
[[noreturn]] void now();
}  // namespace EmergencyStop

/** Removes a file, or a folder with everything in it; quietly does nothing when it is gone. */
void removeTree(const std::string& path);

/** Where LibreOffice puts the pipe of that name: /tmp/OSL_PIPE_<uid>_<name>. */
std::string pipeSocketPath(const std::string& pipeName);

/** A name no other office on the machine uses, and nobody can guess. */
std::string randomPipeName();
