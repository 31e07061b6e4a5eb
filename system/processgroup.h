#pragma once

#include "reportableerror.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

/** How a program run by runProcessGroup() ended. */
struct ProcessGroupOutcome
{
    enum class Ending {
        FailedToStart,  ///< the program is missing or cannot be executed
        Finished,       ///< it exited by itself; see exitCode
        Crashed,        ///< a signal ended it
        TimedOut,       ///< it ran past the time limit and was killed with all it started
    };

    Ending ending = Ending::FailedToStart;
    int exitCode = 0;
    /** What it wrote to standard output and standard error, interleaved. */
    QString output;
    /** Why it could not be started, as Qt tells it; empty otherwise. */
    QString startError;
};

/**
 * Runs the program in a process group of its own and waits until it ends or the time
 * limit passes. On timeout the whole group is killed, so helpers the program started
 * do not outlive it; so it is when a stop is asked for (Interrupted is thrown then).
 * While waiting, events are processed with user input held back.
 */
ProcessGroupOutcome runProcessGroup(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& environment,
                                    std::chrono::milliseconds timeLimit);

/** A program could not be executed; reason() is the system's own words for why. */
class ProgramNotStarted : public ReportableError
{
    Q_DECLARE_TR_FUNCTIONS(ProgramNotStarted)

public:
    ProgramNotStarted(const QString& program, const QString& reason);
    const QString& reason() const noexcept { return m_reason; }

private:
    QString m_reason;
};

/**
 * A program that runs beside this one, in a process group of its own, and answers in
 * lines on its standard output; what it writes to standard error is kept. When this
 * object goes, the whole group is killed: nothing the program started outlives it.
 * Holds no Qt object between calls, so a call may come from any thread with an event
 * dispatcher (the application's, a QThread's), one call at a time.
 */
class LineProcess
{
public:
    LineProcess();
    ~LineProcess();
    LineProcess(const LineProcess&) = delete;
    LineProcess& operator=(const LineProcess&) = delete;

    /**
     * Starts the program and returns at once; throws ProgramNotStarted when it could not
     * be executed. A program already running is killed first.
     */
    void start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment);
    /** True from a successful start() until the program is known to have ended. */
    bool isRunning();
    /** The process id (also the group's), 0 when none runs. */
    qint64 processId() const { return m_pid > 0 ? m_pid : 0; }

    /** Sends one line, the line end added; false when the program no longer reads. */
    bool writeLine(const QByteArray& line);
    /**
     * The next line of its standard output, without the line end. Nothing when the output
     * ended first (the program is gone) or the deadline passed; timedOut tells which.
     * Runs events meanwhile, user input held back; throws Interrupted on a stop request.
     */
    std::optional<QByteArray> readLine(QDeadlineTimer deadline, bool* timedOut = nullptr);
    /** A line it has written already, without waiting; never throws. */
    std::optional<QByteArray> lineWritten();
    /** What it wrote to standard error since the last call. */
    QByteArray takeErrorOutput();

    /**
     * Closes its standard input (a well-behaved program ends then), waits for it to end
     * until the deadline, and kills the group of whatever is left.
     */
    void stop(QDeadlineTimer deadline);
    /** Kills the whole group at once and collects the program. */
    void kill();

private:
    // Reads what is there without waiting; false once both outputs are closed.
    bool readAvailable();
    void closeDescriptors();

    int m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    int m_errors = -1;
    QByteArray m_outputBuffer;
    QByteArray m_errorBuffer;
};
