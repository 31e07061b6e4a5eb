#include "processgroup.h"

#include "eventwait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Time to let the killed program go before giving up on it; SIGKILL is not refused.
constexpr int ReapMilliseconds = 10000;
constexpr unsigned long EndPollMilliseconds = 10;

void closeDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// True once the process has ended; it stays a zombie, so its id (and its group's) cannot
// be given to another process before it is collected.
bool hasEnded(int pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0
           && info.si_pid == pid;
}

}  // namespace

ProcessGroupOutcome runProcessGroup(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& environment,
                                    std::chrono::milliseconds timeLimit)
{
    const QDeadlineTimer deadline(timeLimit);
    ProcessGroupOutcome outcome;

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Runs in the child between fork and exec: the group id is then the child's pid. The
    // usual umask, whatever this program's, so that nothing it shares with others is made
    // private to it.
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::umask(022);
    });

    process.start();
    if (!process.waitForStarted(-1)) {
        outcome.ending = ProcessGroupOutcome::Ending::FailedToStart;
        outcome.startError = process.errorString();
        return outcome;
    }
    const qint64 group = process.processId();
    const auto killGroup = [&] {
        ::kill(-static_cast<pid_t>(group), SIGKILL);
        process.waitForFinished(ReapMilliseconds);
    };
    // However the wait ends (a stop request throws), nothing of the group is left running.
    auto killOnLeaving = qScopeGuard(killGroup);

    EventWait wait;
    QObject::connect(&process, &QProcess::finished, &wait, [&wait] { wait.wake(); });
    const bool ended =
        wait.until([&] { return process.state() == QProcess::NotRunning; }, deadline);
    killOnLeaving.dismiss();

    if (!ended) {
        killGroup();
        outcome.ending = ProcessGroupOutcome::Ending::TimedOut;
    } else if (process.exitStatus() == QProcess::CrashExit) {
        outcome.ending = ProcessGroupOutcome::Ending::Crashed;
    } else {
        outcome.ending = ProcessGroupOutcome::Ending::Finished;
        outcome.exitCode = process.exitCode();
    }
    outcome.output = QString::fromLocal8Bit(process.readAll());
    return outcome;
}

LineProcess::LineProcess() = default;

LineProcess::~LineProcess()
{
    kill();
}

ProgramNotStarted::ProgramNotStarted(const QString& program, const QString& reason)
    : ReportableError(tr("The program %1 could not be started: %2").arg(program, reason))
    , m_reason(reason)
{
}

void LineProcess::start(const QString& program, const QStringList& arguments,
                        const QProcessEnvironment& environment)
{
    kill();
    m_outputBuffer.clear();
    m_errorBuffer.clear();

    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<QByteArray> argumentBytes{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environmentBytes;
    for (const QString& variable : environment.toStringList())
        environmentBytes.push_back(variable.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& variable : environmentBytes)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Its standard input is a socket, so that writing to a program that is gone fails
    // with EPIPE (MSG_NOSIGNAL) instead of ending this program with SIGPIPE.
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    int report[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int* pair : {input, output, errors, report}) {
            closeDescriptor(pair[0]);
            closeDescriptor(pair[1]);
        }
    };
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0
        || ::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0
        || ::pipe2(report, O_CLOEXEC) != 0) {
        const int code = errno;
        closeAll();
        throw ProgramNotStarted(program, QString::fromLocal8Bit(std::strerror(code)));
    }

    const pid_t pid = ::fork();
    if (pid < 0) {
        const int code = errno;
        closeAll();
        throw ProgramNotStarted(program, QString::fromLocal8Bit(std::strerror(code)));
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(input[1], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        // Signals this program ignores or blocks must not reach the child so.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(argv[0], argv.data(), envp.data());
        const int code = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &code, sizeof code);
        ::_exit(127);
    }
    // Also set here, so that a kill of the group right after fork reaches the child.
    ::setpgid(pid, pid);
    closeDescriptor(input[1]);
    closeDescriptor(output[1]);
    closeDescriptor(errors[1]);
    closeDescriptor(report[1]);
    int code = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    closeDescriptor(report[0]);
    if (got == sizeof code) {
        ::waitpid(pid, nullptr, 0);
        closeAll();
        throw ProgramNotStarted(program, QString::fromLocal8Bit(std::strerror(code)));
    }
    m_pid = pid;
    m_input = input[0];
    m_output = output[0];
    m_errors = errors[0];
    for (const int descriptor : {m_output, m_errors})
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

bool LineProcess::isRunning()
{
    return m_pid > 0 && !hasEnded(m_pid);
}

bool LineProcess::writeLine(const QByteArray& line)
{
    if (m_input < 0)
        return false;
    const QByteArray bytes = line + '\n';
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::send(m_input, bytes.constData() + written,
                                 size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

bool LineProcess::readAvailable()
{
    char buffer[16384];
    for (auto [descriptor, target] :
         {std::pair{&m_output, &m_outputBuffer}, std::pair{&m_errors, &m_errorBuffer}}) {
        while (*descriptor >= 0) {
            const ssize_t got = ::read(*descriptor, buffer, sizeof buffer);
            if (got > 0) {
                target->append(buffer, got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                closeDescriptor(*descriptor);
            break;
        }
    }
    return m_output >= 0;
}

std::optional<QByteArray> LineProcess::readLine(QDeadlineTimer deadline, bool* timedOut)
{
    if (timedOut)
        *timedOut = false;
    bool open = readAvailable();
    if (!m_outputBuffer.contains('\n') && open) {
        EventWait wait;
        // Made for this wait in this thread, and gone before a descriptor is closed.
        std::optional<QSocketNotifier> outputReady;
        std::optional<QSocketNotifier> errorsReady;
        outputReady.emplace(qintptr(m_output), QSocketNotifier::Read);
        if (m_errors >= 0)
            errorsReady.emplace(qintptr(m_errors), QSocketNotifier::Read);
        // Reading may close a descriptor: its notifier goes first.
        const auto onReady = [&] {
            const int output = m_output;
            const int errors = m_errors;
            outputReady->setEnabled(false);
            if (errorsReady)
                errorsReady->setEnabled(false);
            open = readAvailable();
            if (m_output == output && output >= 0)
                outputReady->setEnabled(true);
            if (errorsReady && m_errors == errors && errors >= 0)
                errorsReady->setEnabled(true);
            wait.wake();
        };
        QObject::connect(&*outputReady, &QSocketNotifier::activated, &wait, onReady);
        if (errorsReady)
            QObject::connect(&*errorsReady, &QSocketNotifier::activated, &wait, onReady);
        if (!wait.until([&] { return m_outputBuffer.contains('\n') || !open; }, deadline)) {
            if (timedOut)
                *timedOut = true;
            return std::nullopt;
        }
    }
    return lineWritten();
}

std::optional<QByteArray> LineProcess::lineWritten()
{
    readAvailable();
    const qsizetype end = m_outputBuffer.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray line = m_outputBuffer.left(end);
    m_outputBuffer.remove(0, end + 1);
    return line;
}

QByteArray LineProcess::takeErrorOutput()
{
    readAvailable();
    return std::exchange(m_errorBuffer, QByteArray());
}

void LineProcess::stop(QDeadlineTimer deadline)
{
    if (m_pid <= 0)
        return;
    closeDescriptor(m_input);
    while (!hasEnded(m_pid) && !deadline.hasExpired()) {
        // Its outputs are read meanwhile, so that a full pipe never holds it back.
        readAvailable();
        QThread::msleep(EndPollMilliseconds);
    }
    kill();
}

void LineProcess::kill()
{
    if (m_pid > 0) {
        // The group goes first, while the program (even ended, not yet collected) keeps
        // its id from being reused.
        ::kill(-m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    closeDescriptors();
}

void LineProcess::closeDescriptors()
{
    readAvailable();
    closeDescriptor(m_input);
    closeDescriptor(m_output);
    closeDescriptor(m_errors);
}
