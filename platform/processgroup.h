#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>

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
 * do not outlive it. While waiting, events are processed with user input held back.
 */
ProcessGroupOutcome runProcessGroup(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& environment,
                                    std::chrono::milliseconds timeLimit);
