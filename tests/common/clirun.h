#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

/** How one run of a program ended: exitCode stays -1 when it crashed or did not end. */
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

/**
 * Runs the program to its end in the folder with the environment. A hang shows as a failed
 * run: even a batch with LibreOffice ends well within the wait, after which it is killed.
 */
inline CliRun runProgram(const QString& program, const QStringList& arguments,
                         const QString& workingDirectory, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    process.start();
    CliRun run;
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
