#include "libreofficeconverter.h"

#include "converterinput.h"
#include "libreofficeprofile.h"
#include "libreofficewords.h"
#include "processgroup.h"
#include "replacefile.h"
#include "reportableerror.h"
#include "rtfpictures.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <climits>
#include <utility>

namespace {

// Linux allows a command line of 2 MB or more; this leaves room for the environment.
constexpr qsizetype MaxArgumentBytes = 512 * 1024;
// Runs in a row that made no RTF at all before LibreOffice counts as broken: not one
// file but the office itself fails (a damaged profile, a missing library).
constexpr int MaxFruitlessRuns = 3;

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

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The inputs of the next LibreOffice run, taken from the front of the queue. One run
// writes all its outputs into one folder, so inputs whose outputs would share a name wait
// for a later run; the comparison ignores case so that this holds on any file system.
// A run also ends before its command line gets near the system's limit or the
// launcher's count of arguments.
QList<qsizetype> nextRun(const QList<qsizetype>& queue, const QStringList& inputOfJob)
{
    QList<qsizetype> run;
    QSet<QString> names;
    qsizetype argumentBytes = 0;
    for (const qsizetype job : queue) {
        const QString name = outputName(inputOfJob[job]).toCaseFolded();
        const qsizetype bytes = fileUrl(inputOfJob[job]).size() + 1;
        if (names.contains(name) || (!run.isEmpty() && argumentBytes + bytes > MaxArgumentBytes))
            continue;
        if (run.size() >= LibreOfficeConverter::MaxFilesPerRun)
            break;
        run.append(job);
        names.insert(name);
        argumentBytes += bytes;
    }
    return run;
}

QString notConvertedMessage(const QString& htmlPath, const QString& said)
{
    const QString reason = said.startsWith(QStringLiteral("Error"), Qt::CaseInsensitive)
                               ? said
                               : QStringLiteral("No RTF file was produced.");
    return QStringLiteral("LibreOffice could not convert \"%1\" to RTF: %2")
        .arg(shown(htmlPath), reason);
}

// The file a run broke off on still did so when converted alone from its simplest copy.
QString brokeOffMessage(const QString& htmlPath, const ProcessGroupOutcome& outcome)
{
    const QString message =
        outcome.ending == ProcessGroupOutcome::Ending::Crashed
            ? QStringLiteral("LibreOffice аварийно завершается на файле «%1», даже когда его "
                             "разметка упрощена, и RTF из него не создан.")
                  .arg(shown(htmlPath))
            : QStringLiteral("LibreOffice завершается с кодом %2 на файле «%1», даже когда его "
                             "разметка упрощена, и RTF из него не создан.")
                  .arg(shown(htmlPath))
                  .arg(outcome.exitCode);
    return withWords(message, outcome.output);
}

// What a run that ended badly says as a whole, LibreOffice's words below it.
QString runProblem(const ProcessGroupOutcome& outcome)
{
    if (outcome.ending == ProcessGroupOutcome::Ending::Crashed)
        return withWords(
            QStringLiteral("LibreOffice stopped unexpectedly while converting to RTF."),
            outcome.output);
    return withWords(QStringLiteral("LibreOffice ended with exit code %1 while converting to RTF.")
                         .arg(outcome.exitCode),
                     outcome.output);
}

// Starts as RTF does and ends with the group the start opened (a file cut short does not).
bool isWholeRtf(const QByteArray& rtf)
{
    return rtf.startsWith("{\\rtf") && rtf.trimmed().endsWith('}');
}

// Puts the converted file at its final path; empty when done, else what went wrong.
// The new file is written beside the target and renamed over it, so the target is
// replaced in one step (never missing, never half written) and is always a new file,
// even when the temporary folder is on another file system. Each picture keeps one copy.
QString putIntoPlace(const QByteArray& rtf, const QString& target, const QString& said)
{
    // Whatever else the converter may leave under that name, only RTF replaces a signature.
    if (!isWholeRtf(rtf)) {
        const QString message = QStringLiteral("LibreOffice wrote no RTF for \"%1\": the file "
                                               "it made is not Rich Text Format.")
                                    .arg(shown(target));
        return said.isEmpty() ? message : message + u'\n' + said;
    }
    try {
        replaceFile(target, withoutPictureFallbacks(rtf));
    } catch (const ReportableError& error) {
        return QStringLiteral("The RTF file \"%1\" could not be written: %2")
            .arg(shown(target), error.text());
    }
    return {};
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
    QList<bool> answered(jobs.size(), false);
    const auto answer = [&](qsizetype job, const QString& problem) {
        outcomes[job] = problem.isEmpty() ? RtfOutcome::success() : RtfOutcome::failure(problem);
        answered[job] = true;
    };
    const auto failAll = [&](const QString& problem) {
        for (qsizetype job = 0; job < jobs.size(); ++job) {
            if (!answered[job])
                answer(job, problem);
        }
        return outcomes;
    };
    if (jobs.isEmpty())
        return outcomes;

    const QString program = this->program();
    if (program.isEmpty())
        throw WordProcessorUnavailable(QStringLiteral(
            "LibreOffice was not found: neither soffice nor libreoffice is on the PATH."));

    if (!prepareLibreOfficeProfile(m_settings.profileFolder))
        return failAll(QStringLiteral("The LibreOffice profile folder \"%1\" could not be created.")
                           .arg(shown(m_settings.profileFolder)));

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
                .arg(shown(m_settings.profileFolder))
                .arg(m_settings.timeLimit.count()));

    QTemporaryDir work;
    if (!work.isValid())
        return failAll(
            QStringLiteral("A temporary folder for the RTF conversion could not be created: %1")
                .arg(work.errorString()));

    // LibreOffice reads a copy of each file made for the level the job is at (see
    // ConverterInputLevel), named as the file is, so that its output keeps the file's name.
    // A file that is not there goes to LibreOffice as it is, and LibreOffice says so.
    QList<ConverterInputLevel> level(jobs.size(), ConverterInputLevel::Tidy);
    QStringList input(jobs.size());
    QList<bool> copied(jobs.size(), false);
    const auto prepare = [&](qsizetype job) {
        const QString& original = jobs[job].htmlPath;
        input[job] = original;
        copied[job] = false;
        if (!QFileInfo::exists(original))
            return true;
        QFile file(original);
        if (!file.open(QIODevice::ReadOnly)) {
            answer(job, QStringLiteral("LibreOffice could not convert \"%1\" to RTF: %2")
                            .arg(shown(original), file.errorString()));
            return false;
        }
        const QString folder =
            work.filePath(QStringLiteral("input/%1-%2").arg(job).arg(static_cast<int>(level[job])));
        const QString copy = folder + u'/' + QFileInfo(original).fileName();
        const QString folderUrl = QUrl::fromLocalFile(QFileInfo(original).absolutePath() + u'/')
                                      .toString(QUrl::FullyEncoded);
        const QByteArray bytes =
            converterInput(decodeHtmlFile(file.readAll()), folderUrl, level[job]);
        QFile copyFile(copy);
        if (!QDir().mkpath(folder) || !copyFile.open(QIODevice::WriteOnly)
            || copyFile.write(bytes) != bytes.size() || !copyFile.flush()) {
            answer(job, QStringLiteral("A copy of \"%1\" for LibreOffice could not be written: %2")
                            .arg(shown(original), copyFile.errorString()));
            return false;
        }
        input[job] = copy;
        copied[job] = true;
        return true;
    };

    QList<qsizetype> queue;
    for (qsizetype job = 0; job < jobs.size(); ++job) {
        if (prepare(job))
            queue.append(job);
    }
    // A file LibreOffice made nothing from gets one more try from its simplest copy.
    const auto retryOrFail = [&](qsizetype job, const QString& problem) {
        if (copied[job] && level[job] == ConverterInputLevel::Tidy) {
            level[job] = ConverterInputLevel::Tableless;
            if (prepare(job))
                queue.append(job);
        } else {
            answer(job, problem);
        }
    };

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The headless plug-in: LibreOffice then never looks for a display.
    environment.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("svp"));

    const QString timeoutMessage =
        QStringLiteral(
            "LibreOffice did not finish the conversion to RTF within %1 seconds and was stopped.")
            .arg(m_settings.timeLimit.count());
    int runs = 0;
    int fruitlessRuns = 0;
    while (!queue.isEmpty()) {
        const QList<qsizetype> run = nextRun(queue, input);
        for (const qsizetype job : run)
            queue.removeOne(job);
        const QString outputFolder = work.filePath(QString::number(runs++));
        if (!QDir().mkpath(outputFolder))
            return failAll(QStringLiteral("The temporary folder \"%1\" could not be created.")
                               .arg(shown(outputFolder)));
        QStringList inputs;
        for (const qsizetype job : run)
            inputs.append(input[job]);

        if (deadline.hasExpired())
            return failAll(timeoutMessage);
        const ProcessGroupOutcome outcome =
            runProcessGroup(program, arguments(outputFolder, inputs), environment,
                            std::chrono::milliseconds(deadline.remainingTime()));
        switch (outcome.ending) {
        case ProcessGroupOutcome::Ending::FailedToStart:
            throw WordProcessorUnavailable(
                QStringLiteral("LibreOffice (%1) could not be started: %2")
                    .arg(program, outcome.startError));
        case ProcessGroupOutcome::Ending::TimedOut: return failAll(timeoutMessage);
        case ProcessGroupOutcome::Ending::Crashed:
        case ProcessGroupOutcome::Ending::Finished: break;
        }
        const bool brokeOff =
            outcome.ending == ProcessGroupOutcome::Ending::Crashed || outcome.exitCode != 0;

        // What LibreOffice said of each input, in order: a line per file it took on.
        const QStringList said = lineOfEachInput(outcome.output, inputs.size());
        QList<qsizetype> unfinished;
        QStringList saidOfUnfinished;
        for (qsizetype i = 0; i < run.size(); ++i) {
            const qsizetype job = run[i];
            QFile converted(QDir(outputFolder).filePath(outputName(input[job])));
            const QByteArray rtf =
                converted.open(QIODevice::ReadOnly) ? converted.readAll() : QByteArray();
            // An office that broke off may leave the file it was writing half done.
            if (!converted.exists() || (brokeOff && !isWholeRtf(rtf))) {
                unfinished.append(job);
                saidOfUnfinished.append(said.value(i));
            } else {
                answer(job, putIntoPlace(rtf, jobs[job].rtfPath, said.value(i)));
            }
        }
        fruitlessRuns = unfinished.size() < run.size() ? 0 : fruitlessRuns + 1;
        if (unfinished.isEmpty())
            continue;

        if (fruitlessRuns >= MaxFruitlessRuns) {
            for (qsizetype i = 0; i < unfinished.size(); ++i) {
                const qsizetype job = unfinished[i];
                answer(job, brokeOff
                                ? runProblem(outcome)
                                : notConvertedMessage(jobs[job].htmlPath, saidOfUnfinished[i]));
            }
            return failAll(brokeOff ? runProblem(outcome)
                                    : QStringLiteral("LibreOffice made no RTF file in %1 runs.")
                                          .arg(MaxFruitlessRuns));
        }
        if (brokeOff) {
            // LibreOffice takes the files in order, so it broke off on the first it made
            // nothing from; those after it were never tried and go again as they are.
            const qsizetype brokeOn = unfinished.takeFirst();
            queue = unfinished + queue;
            retryOrFail(brokeOn, brokeOffMessage(jobs[brokeOn].htmlPath, outcome));
        } else {
            for (qsizetype i = 0; i < unfinished.size(); ++i)
                retryOrFail(unfinished[i],
                            notConvertedMessage(jobs[unfinished[i]].htmlPath, saidOfUnfinished[i]));
        }
    }
    return outcomes;
}

QString LibreOfficeConverter::profileLockPath(const QString& profileFolder)
{
    return profileFolder + QStringLiteral(".lock");
}
