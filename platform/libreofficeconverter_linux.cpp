#include "libreofficeconverter.h"

#include "libreofficeprofile.h"
#include "processgroup.h"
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

// More files than this in one message would bury the message.
constexpr qsizetype MaxFilesNamed = 10;

// Linux allows a command line of 2 MB or more; this leaves room for the environment.
constexpr qsizetype MaxArgumentBytes = 512 * 1024;

// LibreOffice's launcher (soffice, oosplash) hands at most 253 arguments on to the office
// and drops the rest without a word: a run of a thousand files would convert the first
// 241 and succeed. Runs stay well below that, with room for the options.
constexpr qsizetype MaxFilesPerRun = 200;

// LibreOffice names its output after the input: the name up to its last dot, plus ".rtf"
// (a leading dot does not count: ".x" gives ".x.rtf").
QString OutputName(const QString& htmlPath)
{
    const QString name = QFileInfo(htmlPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".rtf");
}

QString FileUrl(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// One LibreOffice run writes all its outputs into one folder, so jobs whose outputs would
// share a name go to separate runs; the comparison ignores case so that this holds on any
// file system. A run also ends before its command line gets near the system's limit or
// the launcher's count of arguments.
// Usually there is one run.
QList<QList<RtfJob>> SplitIntoRuns(const QList<RtfJob>& jobs)
{
    struct Run
    {
        QList<RtfJob> jobs;
        QSet<QString> outputNames;
        qsizetype argumentBytes = 0;
    };
    QList<Run> runs;
    for (const RtfJob& job : jobs) {
        const QString name = OutputName(job.htmlPath).toCaseFolded();
        const qsizetype bytes = FileUrl(job.htmlPath).size() + 1;
        qsizetype run = 0;
        while (run < runs.size()
               && (runs[run].outputNames.contains(name)
                   || runs[run].argumentBytes + bytes > MaxArgumentBytes
                   || runs[run].jobs.size() >= MaxFilesPerRun))
            ++run;
        if (run == runs.size())
            runs.append(Run());
        runs[run].jobs.append(job);
        runs[run].outputNames.insert(name);
        runs[run].argumentBytes += bytes;
    }
    QList<QList<RtfJob>> jobsByRun;
    for (const Run& run : runs)
        jobsByRun.append(run.jobs);
    return jobsByRun;
}

// LibreOffice's own words about what went wrong, without its progress lines and warnings.
QString ErrorLines(const QString& output)
{
    QStringList errors;
    for (const QString& line : output.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("Error"), Qt::CaseInsensitive))
            errors.append(trimmed);
    }
    return errors.join(u'\n');
}

QString QuotedList(const QStringList& paths)
{
    QStringList quoted;
    for (qsizetype i = 0; i < paths.size() && i < MaxFilesNamed; ++i)
        quoted.append(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(paths[i])));
    QString list = quoted.join(QStringLiteral(", "));
    if (paths.size() > MaxFilesNamed)
        list += QStringLiteral(" and %1 more").arg(paths.size() - MaxFilesNamed);
    return list;
}

QString NotConvertedMessage(const QStringList& htmlPaths, const QString& output)
{
    QString said = ErrorLines(output);
    if (said.isEmpty())
        said = QStringLiteral("No RTF file was produced.");
    if (htmlPaths.size() == 1)
        return QStringLiteral("LibreOffice could not convert %1 to RTF: %2").arg(QuotedList(htmlPaths), said);
    return QStringLiteral("LibreOffice could not convert %1 files to RTF: %2.\n%3")
        .arg(htmlPaths.size())
        .arg(QuotedList(htmlPaths), said);
}

// Puts the converted file at its final path; empty when done, else what went wrong.
// The new file is written beside the target and renamed over it, so the target is
// replaced in one step (never missing, never half written) and is always a new file,
// even when the temporary folder is on another file system.
QString PutIntoPlace(const QString& converted, const QString& target)
{
    QFile source(converted);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("The converted RTF file \"%1\" could not be read: %2")
            .arg(QDir::toNativeSeparators(converted), source.errorString());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(source.readAll()) < 0 || !file.commit())
        return QStringLiteral("The RTF file \"%1\" could not be written: %2")
            .arg(QDir::toNativeSeparators(target), file.errorString());
    return {};
}

QString WithOutput(const QString& message, const QString& output)
{
    const QString trimmed = output.trimmed();
    return trimmed.isEmpty() ? message : message + u'\n' + trimmed;
}

} // namespace

LibreOfficeConverter::LibreOfficeConverter(LibreOfficeSettings settings)
    : m_settings(std::move(settings))
{
    if (m_settings.profileFolder.isEmpty())
        m_settings.profileFolder = DefaultProfileFolder();
}

QString LibreOfficeConverter::DefaultProfileFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/kvarelin/libreoffice-profile");
}

QString LibreOfficeConverter::Program() const
{
    if (!m_settings.program.isEmpty())
        return m_settings.program;
    QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return program;
}

QStringList LibreOfficeConverter::Arguments(const QString& outputFolder, const QStringList& inputs) const
{
    // Writer's own HTML import ("HTML (StarWriter)") makes a text document, which has an
    // RTF export; the default web import does not. Inputs go as file URLs, so that names
    // outside ASCII survive whatever locale LibreOffice runs in.
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + FileUrl(m_settings.profileFolder),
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
        arguments.append(FileUrl(input));
    return arguments;
}

void LibreOfficeConverter::ConvertToRtf(const QList<RtfJob>& jobs)
{
    if (jobs.isEmpty())
        return;

    const QString program = Program();
    if (program.isEmpty())
        throw WordProcessorUnavailable(
            "LibreOffice was not found: neither soffice nor libreoffice is on the PATH.");

    if (!PrepareLibreOfficeProfile(m_settings.profileFolder))
        throw ReportableError(QStringLiteral("The LibreOffice profile folder \"%1\" could not be created.")
                                  .arg(QDir::toNativeSeparators(m_settings.profileFolder)));

    // One profile serves one running office: a second Kvarelin (a window, a script) that
    // converts at the same time waits for this one instead of failing half-way.
    const QDeadlineTimer deadline(m_settings.timeLimit);
    QLockFile profileLock(m_settings.profileFolder + QStringLiteral(".lock"));
    if (!profileLock.tryLock(int(qMin<qint64>(deadline.remainingTime(), INT_MAX))))
        throw ReportableError(
            QStringLiteral("The LibreOffice profile \"%1\" stayed in use by another program for %2 seconds.")
                .arg(QDir::toNativeSeparators(m_settings.profileFolder))
                .arg(m_settings.timeLimit.count()));

    QTemporaryDir work;
    if (!work.isValid())
        throw ReportableError(QStringLiteral("A temporary folder for the RTF conversion could not be created: %1")
                                  .arg(work.errorString()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The headless plug-in: LibreOffice then never looks for a display.
    environment.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("svp"));

    const QString timeoutMessage =
        QStringLiteral("LibreOffice did not finish the conversion to RTF within %1 seconds and was stopped.")
            .arg(m_settings.timeLimit.count());
    QStringList problems;
    const QList<QList<RtfJob>> runs = SplitIntoRuns(jobs);
    for (qsizetype run = 0; run < runs.size(); ++run) {
        const QString outputFolder = work.filePath(QString::number(run));
        if (!QDir().mkpath(outputFolder))
            throw ReportableError(QStringLiteral("The temporary folder \"%1\" could not be created.")
                                      .arg(QDir::toNativeSeparators(outputFolder)));
        QStringList inputs;
        for (const RtfJob& job : runs[run])
            inputs.append(job.htmlPath);

        if (deadline.hasExpired())
            throw ReportableError(timeoutMessage);
        const ProcessGroupOutcome outcome =
            RunProcessGroup(program, Arguments(outputFolder, inputs), environment,
                            std::chrono::milliseconds(deadline.remainingTime()));
        switch (outcome.ending) {
        case ProcessGroupOutcome::Ending::FailedToStart:
            throw WordProcessorUnavailable(
                QStringLiteral("LibreOffice (%1) could not be started: %2").arg(program, outcome.startError).toStdString());
        case ProcessGroupOutcome::Ending::TimedOut:
            throw ReportableError(timeoutMessage);
        case ProcessGroupOutcome::Ending::Crashed:
            throw ReportableError(WithOutput(QStringLiteral("LibreOffice stopped unexpectedly while converting to RTF."),
                                             outcome.output));
        case ProcessGroupOutcome::Ending::Finished:
            break;
        }
        if (outcome.exitCode != 0)
            throw ReportableError(
                WithOutput(QStringLiteral("LibreOffice ended with exit code %1 while converting to RTF.").arg(outcome.exitCode),
                           outcome.output));

        QStringList notConverted;
        for (const RtfJob& job : runs[run]) {
            const QString converted = QDir(outputFolder).filePath(OutputName(job.htmlPath));
            if (!QFileInfo::exists(converted)) {
                notConverted.append(job.htmlPath);
                continue;
            }
            const QString problem = PutIntoPlace(converted, job.rtfPath);
            if (!problem.isEmpty())
                problems.append(problem);
        }
        if (!notConverted.isEmpty())
            problems.append(NotConvertedMessage(notConverted, outcome.output));
    }

    if (!problems.isEmpty()) {
        if (problems.size() > MaxFilesNamed) {
            const qsizetype more = problems.size() - MaxFilesNamed;
            problems.resize(MaxFilesNamed);
            problems.append(QStringLiteral("... and %1 more problems.").arg(more));
        }
        throw ReportableError(problems.join(u'\n'));
    }
}
