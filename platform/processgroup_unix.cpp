#include "processgroup.h"

#include "eventwait.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <signal.h>
#include <unistd.h>

namespace {

// Time to let the killed program go before giving up on it; SIGKILL is not refused.
constexpr int ReapMilliseconds = 10000;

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
    // Runs in the child between fork and exec: the group id is then the child's pid.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    process.start();
    if (!process.waitForStarted(-1)) {
        outcome.ending = ProcessGroupOutcome::Ending::FailedToStart;
        outcome.startError = process.errorString();
        return outcome;
    }
    const qint64 group = process.processId();

    EventWait wait;
    QObject::connect(&process, &QProcess::finished, &wait, [&wait] { wait.wake(); });
    const bool ended =
        wait.until([&] { return process.state() == QProcess::NotRunning; }, deadline);

    if (!ended) {
        ::kill(-static_cast<pid_t>(group), SIGKILL);
        process.waitForFinished(ReapMilliseconds);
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
