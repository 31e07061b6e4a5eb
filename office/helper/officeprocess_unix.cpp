/*
 * Forks and executes the office, watches for its end and removes leftover files. start() records
 * the child in m_pid; ending(), waitForEnd() and kill() collect its exit status, which the kernel
 * hands out once, so the result is kept in m_ending and m_exitCode and m_pid goes back to -1. The
 * pid is mirrored in emergencyOffice so that EmergencyStop::now(), called from another thread, can
 * kill the office without touching the OfficeProcess object.
 */
#include "officeprocess.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <mutex>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> emergencyOffice{-1};
std::mutex leftoversMutex;
std::vector<std::string> leftovers;

std::string describe(int status)
{
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "exit " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

OfficeProcess::OfficeProcess(std::string program, std::vector<std::string> arguments,
                             std::vector<std::pair<std::string, std::string>> environment)
    : m_program(std::move(program))
    , m_arguments(std::move(arguments))
    , m_environment(std::move(environment))
{
}

OfficeProcess::~OfficeProcess()
{
    kill();
}

// Expects no office to be running, since m_pid is overwritten. A call after an earlier office
// ended starts afresh with the result fields cleared.
void OfficeProcess::start()
{
    m_exitCode = -1;
    m_ending.clear();
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    argv.push_back(m_program.data());
    for (std::string& argument : m_arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        bool replaced = false;
        // The '=' is part of the comparison, so setting TMPDIR replaces "TMPDIR=/tmp" but leaves a
        // variable such as "TMPDIR_OLD=/x" alone.
        for (const auto& [name, value] : m_environment)
            replaced = replaced || entry.compare(0, name.size() + 1, name + '=') == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    for (const auto& [name, value] : m_environment)
        environment.push_back(name + '=' + value);
    // The pointers are taken only once environment is complete, because a vector that grows moves
    // its strings and would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The child tells why exec failed through a pipe that exec closes.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw OfficeNotStarted(std::strerror(errno));
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int code = errno;
        ::close(report[0]);
        ::close(report[1]);
        throw OfficeNotStarted(std::strerror(code));
    }
    if (pid == 0) {
        ::close(report[0]);
        // Killed when the helper ends, for whatever reason; the helper may have ended
        // between fork and prctl already.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        // The usual mask: what the office makes outside its private folders stays readable
        // for everyone who shares it. Its pipe is still no one else's, as a socket without
        // write permission cannot be connected to.
        ::umask(022);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::close(devNull);
        }
        // What the office says goes where the helper's own messages go.
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execve(m_program.c_str(), argv.data(), envp.data());
        const int code = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(report[1]);
    // A successful exec closes the child's write end, so read returns 0 and code stays unused; a
    // failed one delivers its errno, such as ENOENT, as exactly sizeof code bytes.
    int code = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    m_pid = pid;
    if (got == sizeof code) {
        ::waitpid(pid, nullptr, 0);
        m_pid = -1;
        throw OfficeNotStarted(std::strerror(code));
    }
    EmergencyStop::setOffice(pid);
}

std::string OfficeProcess::ending()
{
    if (m_pid < 0)
        return m_ending;
    int status = 0;
    // With WNOHANG the call returns 0 while the office runs, and its pid once it has ended, which
    // also collects it.
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return {};
    EmergencyStop::setOffice(-1);
    m_pid = -1;
    // An exit with 81 gives m_exitCode 81 and the text "exit 81"; death by signal 11 gives -1 and
    // "signal 11".
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_ending = describe(status);
    return m_ending;
}

std::string OfficeProcess::waitForEnd(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // ending() collects an office that ended by itself, so m_pid is still set below only when the
    // deadline passed first.
    while (ending().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_pid >= 0)
        kill();
    return m_ending;
}

void OfficeProcess::kill()
{
    if (m_pid < 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    EmergencyStop::setOffice(-1);
    m_pid = -1;
    m_exitCode = -1;
    m_ending = describe(status);
}

void EmergencyStop::setOffice(int pid)
{
    emergencyOffice = pid;
}

void EmergencyStop::setLeftovers(std::vector<std::string> paths)
{
    const std::lock_guard lock(leftoversMutex);
    leftovers = std::move(paths);
}

void EmergencyStop::now()
{
    // The exchange hands the pid to one caller only, so a second thread arriving here does not
    // signal it again.
    const int pid = emergencyOffice.exchange(-1);
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        // The files go only once nothing writes to them any more.
        ::waitpid(pid, nullptr, 0);
    }
    {
        const std::lock_guard lock(leftoversMutex);
        for (const std::string& path : leftovers)
            removeTree(path);
    }
    ::_exit(0);
}

// FTW_DEPTH visits a folder's contents before the folder, which must be empty for remove() to
// succeed. FTW_PHYS keeps symbolic links from being followed, so only the link itself goes.
// Returning 0 continues the walk even after a failed remove().
void removeTree(const std::string& path)
{
    ::nftw(
        path.c_str(),
        [](const char* entry, const struct stat*, int, struct FTW*) {
            ::remove(entry);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

std::string pipeSocketPath(const std::string& pipeName)
{
    return "/tmp/OSL_PIPE_" + std::to_string(::getuid()) + '_' + pipeName;
}

std::string randomPipeName()
{
    unsigned char bytes[16] = {};
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += size_t(n);
        else if (errno != EINTR)
            break;
    }
    static const char digits[] = "0123456789abcdef";
    std::string name = "kvarelin_";
    // Each byte gives two digits, 0x3f becoming "3f", so the name is 9 + 32 = 41 characters long.
    for (const unsigned char byte : bytes) {
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}
