#include "libreofficeconverter.h"

#include "libreofficeprofile.h"
#include "processgroup.h"
#include "replacefile.h"
#include "reportableerror.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <climits>
#include <utility>

namespace {

// Linux allows a command line of 2 MB or more; this leaves room for the environment.
constexpr qsizetype MaxArgumentBytes = 512 * 1024;

// LibreOffice names its output after the input: the name up to its last dot, plus ".rtf"
// (a leading dot does not count: ".x" gives ".x.rtf").
QString outputName(const QString& htmlPath)
{
    const QString name = QFileInfo(htmlPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".rtf");
}

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// One LibreOffice run writes all its outputs into one folder, so jobs whose outputs would
// share a name go to separate runs; the comparison ignores case so that this holds on any
// file system. A run also ends before its command line gets near the system's limit or
// the launcher's count of arguments.
// Usually there is one run.
QList<QList<qsizetype>> splitIntoRuns(const QList<RtfJob>& jobs)
{
    struct Run
    {
        QList<qsizetype> jobs;
        QSet<QString> outputNames;
        qsizetype argumentBytes = 0;
    };
    QList<Run> runs;
    for (qsizetype index = 0; index < jobs.size(); ++index) {
        const RtfJob& job = jobs[index];
        const QString name = outputName(job.htmlPath).toCaseFolded();
        const qsizetype bytes = fileUrl(job.htmlPath).size() + 1;
        qsizetype run = 0;
        while (run < runs.size()
               && (runs[run].outputNames.contains(name)
                   || runs[run].argumentBytes + bytes > MaxArgumentBytes
                   || runs[run].jobs.size() >= LibreOfficeConverter::MaxFilesPerRun))
            ++run;
        if (run == runs.size())
            runs.append(Run());
        runs[run].jobs.append(index);
        runs[run].outputNames.insert(name);
        runs[run].argumentBytes += bytes;
    }
    QList<QList<qsizetype>> jobsByRun;
    for (const Run& run : runs)
        jobsByRun.append(run.jobs);
    return jobsByRun;
}

// LibreOffice writes one line per input it takes on, in order: "convert <in> -> <out> using
// filter : ..." for a file it converted, "Error: ..." for one it could not. The lines are
// paired with the inputs only when their count matches, so that a stray line never pins
// one file's error on another.
QStringList lineOfEachInput(const QString& output, qsizetype inputs)
{
    QStringList lines;
    for (const QString& line : output.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("convert "))
            || trimmed.startsWith(QStringLiteral("Error"), Qt::CaseInsensitive))
            lines.append(trimmed);
    }
    return lines.size() == inputs ? lines : QStringList();
}

QString notConvertedMessage(const QString& htmlPath, const QString& said)
{
    const QString reason = said.startsWith(QStringLiteral("Error"), Qt::CaseInsensitive)
                               ? said
                               : QStringLiteral("No RTF file was produced.");
    return QStringLiteral("LibreOffice could not convert \"%1\" to RTF: %2")
        .arg(QDir::toNativeSeparators(htmlPath), reason);
}

// Puts the converted file at its final path; empty when done, else what went wrong.
// The new file is written beside the target and renamed over it, so the target is
// replaced in one step (never missing, never half written) and is always a new file,
// even when the temporary folder is on another file system.
QString putIntoPlace(const QString& converted, const QString& target)
{
    QFile source(converted);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("The converted RTF file \"%1\" could not be read: %2")
            .arg(QDir::toNativeSeparators(converted), source.errorString());
    const QByteArray rtf = source.readAll();
    // Whatever else the converter may leave under that name, only RTF replaces a signature.
    if (!rtf.startsWith("{\\rtf"))
        return QStringLiteral("LibreOffice wrote no RTF for \"%1\": the file it made is not "
                              "Rich Text Format.")
            .arg(QDir::toNativeSeparators(target));
    try {
        replaceFile(target, rtf);
    } catch (const ReportableError& error) {
        return QStringLiteral("The RTF file \"%1\" could not be written: %2")
            .arg(QDir::toNativeSeparators(target), error.text());
    }
    return {};
}

QString withOutput(const QString& message, const QString& output)
{
    const QString trimmed = output.trimmed();
    return trimmed.isEmpty() ? message : message + u'\n' + trimmed;
}

}  // namespace

LibreOfficeConverter::LibreOfficeConverter(LibreOfficeSettings settings)
    : m_settings(std::move(settings))
{
    if (m_settings.profileFolder.isEmpty())
        m_settings.profileFolder = defaultProfileFolder();
}

QString LibreOfficeConverter::defaultProfileFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/kvarelin/libreoffice-profile");
}

QString LibreOfficeConverter::program() const
{
    if (!m_settings.program.isEmpty())
        return m_settings.program;
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return program;
}

QStringList LibreOfficeConverter::arguments(const QString& outputFolder,
                                            const QStringList& inputs) const
{
    // Writer's own HTML import ("HTML (StarWriter)") makes a text document, which has an
    // RTF export; the default web import does not. Inputs go as file URLs, so that names
    // outside ASCII survive whatever locale LibreOffice runs in.
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + fileUrl(m_settings.profileFolder),
        QStringLiteral("--headless"),
        QStringLiteral("--invisible"),
        QStringLiteral("--nologo"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--infilter=HTML (StarWriter)"),
        QStringLiteral("--convert-to"),
        QStringLiteral("rtf:Rich Text Format"),
        QStringLiteral("--outdir"),
        outputFolder,
    };
    for (const QString& input : inputs)
        arguments.append(fileUrl(input));
    return arguments;
}

QList<RtfOutcome> LibreOfficeConverter::convertToRtf(const QList<RtfJob>& jobs)
{
    QList<RtfOutcome> outcomes(jobs.size());
    if (jobs.isEmpty())
        return outcomes;
    const auto failAll = [&outcomes](const QString& problem) {
        for (RtfOutcome& outcome : outcomes) {
            if (!outcome.made && outcome.problem.isEmpty())
                outcome = RtfOutcome::failure(problem);
        }
        return outcomes;
    };

    const QString program = this->program();
    if (program.isEmpty())
        throw WordProcessorUnavailable(QStringLiteral(
            "LibreOffice was not found: neither soffice nor libreoffice is on the PATH."));

    if (!prepareLibreOfficeProfile(m_settings.profileFolder))
        return failAll(QStringLiteral("The LibreOffice profile folder \"%1\" could not be created.")
                           .arg(QDir::toNativeSeparators(m_settings.profileFolder)));

    // One profile serves one running office: a second Kvarelin (a window, a script) that
    // converts at the same time waits for this one instead of failing half-way. The lock
    // is never taken over while its owner lives, however long a conversion takes.
    const QDeadlineTimer deadline(m_settings.timeLimit);
    QLockFile profileLock(profileLockPath(m_settings.profileFolder));
    profileLock.setStaleLockTime(0);
    if (!profileLock.tryLock(int(qMin<qint64>(deadline.remainingTime(), INT_MAX))))
        return failAll(
            QStringLiteral(
                "The LibreOffice profile \"%1\" stayed in use by another program for %2 seconds.")
                .arg(QDir::toNativeSeparators(m_settings.profileFolder))
                .arg(m_settings.timeLimit.count()));

    QTemporaryDir work;
    if (!work.isValid())
        return failAll(
            QStringLiteral("A temporary folder for the RTF conversion could not be created: %1")
                .arg(work.errorString()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The headless plug-in: LibreOffice then never looks for a display.
    environment.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("svp"));

    const QString timeoutMessage =
        QStringLiteral(
            "LibreOffice did not finish the conversion to RTF within %1 seconds and was stopped.")
            .arg(m_settings.timeLimit.count());
    const QList<QList<qsizetype>> runs = splitIntoRuns(jobs);
    for (qsizetype run = 0; run < runs.size(); ++run) {
        const QString outputFolder = work.filePath(QString::number(run));
        if (!QDir().mkpath(outputFolder))
            return failAll(QStringLiteral("The temporary folder \"%1\" could not be created.")
                               .arg(QDir::toNativeSeparators(outputFolder)));
        QStringList inputs;
        for (const qsizetype job : runs[run])
            inputs.append(jobs[job].htmlPath);

        if (deadline.hasExpired())
            return failAll(timeoutMessage);
        const ProcessGroupOutcome outcome =
            runProcessGroup(program, arguments(outputFolder, inputs), environment,
                            std::chrono::milliseconds(deadline.remainingTime()));
        QString runProblem;
        switch (outcome.ending) {
        case ProcessGroupOutcome::Ending::FailedToStart:
            throw WordProcessorUnavailable(
                QStringLiteral("LibreOffice (%1) could not be started: %2")
                    .arg(program, outcome.startError));
        case ProcessGroupOutcome::Ending::TimedOut: runProblem = timeoutMessage; break;
        case ProcessGroupOutcome::Ending::Crashed:
            runProblem = withOutput(
                QStringLiteral("LibreOffice stopped unexpectedly while converting to RTF."),
                outcome.output);
            break;
        case ProcessGroupOutcome::Ending::Finished:
            if (outcome.exitCode != 0)
                runProblem = withOutput(
                    QStringLiteral("LibreOffice ended with exit code %1 while converting to RTF.")
                        .arg(outcome.exitCode),
                    outcome.output);
            break;
        }

        // What LibreOffice said of each input, in order: a line per file it took on.
        const QStringList said = lineOfEachInput(outcome.output, inputs.size());
        for (qsizetype i = 0; i < runs[run].size(); ++i) {
            const qsizetype job = runs[run][i];
            const QString converted = QDir(outputFolder).filePath(outputName(jobs[job].htmlPath));
            if (QFileInfo::exists(converted)) {
                const QString problem = putIntoPlace(converted, jobs[job].rtfPath);
                outcomes[job] =
                    problem.isEmpty() ? RtfOutcome::success() : RtfOutcome::failure(problem);
            } else if (!runProblem.isEmpty()) {
                outcomes[job] = RtfOutcome::failure(runProblem);
            } else {
                outcomes[job] =
                    RtfOutcome::failure(notConvertedMessage(jobs[job].htmlPath, said.value(i)));
            }
        }
    }
    return outcomes;
}

QString LibreOfficeConverter::profileLockPath(const QString& profileFolder)
{
    return profileFolder + QStringLiteral(".lock");
}
