#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

/** How one run of a program ended: exitCode stays -1 when it crashed or did not end. */
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

/**
 * The environment with messages asked for in the locale's language as a session sets it:
 * LANG alone ("ru_RU.UTF-8", "C.UTF-8"), LC_ALL, LC_MESSAGES and LANGUAGE unset.
 */
inline QProcessEnvironment withLanguage(QProcessEnvironment environment, const QString& locale)
{
    for (const char* const variable : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("LANG"), locale);
    return environment;
}

/**
 * Runs the program to its end in the folder with the environment. A hang shows as a failed
 * run: even a batch with LibreOffice ends well within the wait (ten minutes unless a test
 * bounds it more closely), after which it is killed. inChild runs in the child before the
 * program starts (dropping to another user, a umask).
 */
inline CliRun runProgram(const QString& program, const QStringList& arguments,
                         const QString& workingDirectory, const QProcessEnvironment& environment,
                         int waitMilliseconds = 600000, const std::function<void()>& inChild = {})
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start();
    CliRun run;
    if (!process.waitForFinished(waitMilliseconds)
        || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
