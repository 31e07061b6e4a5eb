#include "libreofficeconverter.h"

#include "converterinput.h"
#include "interruption.h"
#include "libreofficeoutput.h"
#include "libreofficeprofile.h"
#include "libreofficeresident.h"
#include "libreofficewords.h"
#include "owneraccess.h"
#include "processgroup.h"
#include "replacefile.h"
#include "reportableerror.h"
#include "rtfpictures.h"
#include "superuser.h"
#include "userfolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {

// Linux allows a command line of 2 MB or more; this leaves room for the environment.
constexpr qsizetype MaxArgumentBytes = 512 * 1024;
// Runs in a row that made no RTF at all before LibreOffice counts as broken: not one
// file but the office itself fails (a damaged profile, a missing library).
constexpr int MaxFruitlessRuns = 3;
// A copy keeps its file's name where soffice names its output after it, unless the name
// is this long: LibreOffice makes names of its own from it (".~lock.<name>#") that must
// still fit the 255 bytes of a file name.
constexpr qsizetype MaxCopyNameBytes = 200;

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

// LibreOffice keeps the cache of extensions installed for all users in a folder shared by
// everyone (/var/spool/libreoffice on Debian), which the first office run as root makes
// root's. Pointed into the private profile, nothing outside it is made at all.
QString sharedPackagesCacheArgument(const QString& profileFolder)
{
    return QStringLiteral("-env:UNO_SHARED_PACKAGES_CACHE=") + fileUrl(profileFolder)
           + QStringLiteral("/shared-packages");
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
                               : LibreOfficeConverter::tr("No RTF file was produced.");
    //: %1 the file, %2 LibreOffice's words or why none was made
    return LibreOfficeConverter::tr("LibreOffice could not convert \"%1\" to RTF: %2")
        .arg(shown(htmlPath), reason);
}

// The file that made LibreOffice end still did so when converted alone from its simplest
// copy. exitCode < 0: a signal ended it.
QString brokeOffMessage(const QString& htmlPath, int exitCode, const QString& output)
{
    const QString message =
        exitCode < 0
            ? LibreOfficeConverter::tr("LibreOffice crashes on the file \"%1\", even with its "
                                       "markup simplified, and made no RTF from it.")
                  .arg(shown(htmlPath))
            //: %1 the file, %2 the exit code
            : LibreOfficeConverter::tr("LibreOffice ends with exit code %2 on the file \"%1\", "
                                       "even with its markup simplified, and made no RTF from "
                                       "it.")
                  .arg(shown(htmlPath))
                  .arg(exitCode);
    return withWords(message, output);
}

// What a run that ended badly says as a whole, LibreOffice's words below it.
QString runProblem(const ProcessGroupOutcome& outcome)
{
    if (outcome.ending == ProcessGroupOutcome::Ending::Crashed)
        return withWords(
            LibreOfficeConverter::tr("LibreOffice stopped unexpectedly while converting to RTF."),
            outcome.output);
    return withWords(
        LibreOfficeConverter::tr("LibreOffice ended with exit code %1 while converting to RTF.")
            .arg(outcome.exitCode),
        outcome.output);
}

QString timeoutMessage(std::chrono::seconds timeLimit)
{
    return LibreOfficeConverter::tr("LibreOffice did not finish the conversion to RTF within "
                                    "%n seconds and was stopped.",
                                    nullptr, int(timeLimit.count()));
}

// Puts the converted file at its final path. Throws ReportableError saying what went wrong.
// The new file is written beside the target and renamed over it, so the target is
// replaced in one step (never missing, never half written) and is always a new file,
// even when the temporary folder is on another file system. Each picture keeps one copy.
void putIntoPlace(const QByteArray& rtf, const QString& target, const QString& said,
                  const QStringList& words)
{
    // Whatever else the converter may leave under that name, only RTF replaces a signature,
    // and only RTF that shows the signature.
    if (!isWholeRtf(rtf)) {
        const QString message = LibreOfficeConverter::tr("LibreOffice wrote no RTF for \"%1\": "
                                                         "the file it made is not Rich Text "
                                                         "Format.")
                                    .arg(shown(target));
        throw ReportableError(said.isEmpty() ? message : message + u'\n' + said);
    }
    if (!showsAnyOf(rtf, words)) {
        const QString message =
            LibreOfficeConverter::tr("LibreOffice wrote an RTF for \"%1\" that holds none of the "
                                     "signature's text.")
                .arg(shown(target));
        throw ReportableError(said.isEmpty() ? message : message + u'\n' + said);
    }
    try {
        const OwnerAccess access(target);
        replaceFile(target, withoutPictureFallbacks(rtf));
    } catch (const ReportableError& error) {
        throw ReportableError(
            LibreOfficeConverter::tr("The RTF file \"%1\" could not be written: %2")
                .arg(shown(target), error.text()));
    }
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What LibreOffice's exception says, without the source places it appends
// (" at /build/libreoffice-.../sfxbasemodel.cxx:3206").
QString refusalWords(const QString& text)
{
    const qsizetype place = text.indexOf(QStringLiteral(" at /"));
    return (place > 0 ? text.left(place) : text).trimmed();
}

// The copies hold people's signatures: a private folder, removed however the conversion
// ends. Throws ReportableError when it cannot be made.
std::unique_ptr<QTemporaryDir> makeWorkFolder()
{
    auto work =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kvarelin-rtf-XXXXXX"));
    if (!work->isValid())
        throw ReportableError(
            LibreOfficeConverter::tr(
                "A temporary folder for the RTF conversion could not be created: %1")
                .arg(work->errorString()));
    return work;
}

// What soffice runs with, keeping what it makes as it starts among the work's files.
QProcessEnvironment sofficeEnvironment(const QTemporaryDir& work)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The headless plug-in: LibreOffice then never looks for a display.
    environment.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("svp"));
    // Its own temporary files stay among ours and go with them, and so does the user
    // configuration folder it makes as it starts (~/.config, unless the one named exists):
    // its settings are in its profile.
    environment.insert(QStringLiteral("TMPDIR"), work.path());
    const QString configuration = work.filePath(QStringLiteral("config"));
    QDir().mkpath(configuration);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration);
    keepDesktopSettingsCacheIn(environment, work.path());
    return environment;
}

}  // namespace

// One job's HTML as LibreOffice reads it: copies made for the level the job is at (see
// ConverterInputLevel), each in a private folder.
struct LibreOfficeConverter::Job
{
    QString original;
    bool exists = false;
    QString html{};       // as the file was written
    QStringList words{};  // of its text, looked for in the RTF
    ConverterInputLevel level = ConverterInputLevel::Tidy;

    // Reads the original, when it is there. Throws ReportableError when it cannot be read.
    void read()
    {
        exists = QFileInfo::exists(original);
        if (!exists)
            return;
        QFile file(original);
        if (!file.open(QIODevice::ReadOnly))
            throw ReportableError(
                LibreOfficeConverter::tr("LibreOffice could not convert \"%1\" to RTF: %2")
                    .arg(shown(original), file.errorString()));
        html = decodeHtmlFile(file.readAll());
        words = htmlWords(html);
    }

    // Writes the copy at its level to the path. Throws ReportableError when it cannot.
    void writeCopy(const QString& copy) const
    {
        const QString folderUrl = QUrl::fromLocalFile(QFileInfo(original).absolutePath() + u'/')
                                      .toString(QUrl::FullyEncoded);
        const QByteArray bytes = converterInput(html, folderUrl, level);
        QFile copyFile(copy);
        if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !copyFile.open(QIODevice::WriteOnly)
            || copyFile.write(bytes) != bytes.size() || !copyFile.flush())
            throw ReportableError(
                //: %1 the file, %2 the system's reason
                LibreOfficeConverter::tr("A copy of \"%1\" for LibreOffice could not be "
                                         "written: %2")
                    .arg(shown(original), copyFile.errorString()));
    }
};

LibreOfficeConverter::LibreOfficeConverter(LibreOfficeSettings settings)
    : m_settings(std::move(settings))
{
}

LibreOfficeConverter::~LibreOfficeConverter() = default;

QString LibreOfficeConverter::defaultProfileFolder()
{
    // The office runs with the program's own rights. Run as root in another user's home (a
    // logon script), it must leave nothing of root's there: it keeps root's own profile.
    QString cache;
    try {
        cache = UserFolders::cacheHome();
    } catch (const ReportableError&) {
        if (!runningAsSuperUser())
            throw;
    }
    if (runningAsSuperUser() && (cache.isEmpty() || placeOwner(cache) != 0))
        cache = superUserHome() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/kvarelin/libreoffice-profile");
}

QString LibreOfficeConverter::profileLockPath(const QString& profileFolder)
{
    return profileFolder + QStringLiteral(".lock");
}

QString LibreOfficeConverter::officeHelper()
{
    if (qEnvironmentVariableIsSet("KVARELIN_OFFICE_HELPER"))
        return qEnvironmentVariable("KVARELIN_OFFICE_HELPER");
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const QString& path :
         {programFolder.filePath(QStringLiteral("kvarelin-office")),
          programFolder.filePath(QStringLiteral(KVARELIN_OFFICE_HELPER_FROM_PROGRAMS))}) {
        const QFileInfo helper(path);
        if (helper.isFile() && helper.isExecutable())
            return helper.canonicalFilePath();
    }
    return {};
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

QString LibreOfficeConverter::residentOfficeProgram(const QString& program) const
{
    if (!m_settings.keepOfficeRunning || officeHelper().isEmpty())
        return {};
    // soffice and libreoffice are links to LibreOffice's launcher script, which starts
    // soffice.bin beside it; any other program can only be run as soffice is.
    const QFileInfo launcher(QFileInfo(program).canonicalFilePath());
    const QFileInfo office(launcher.fileName() == QStringLiteral("soffice.bin")
                               ? launcher.filePath()
                               : launcher.dir().filePath(QStringLiteral("soffice.bin")));
    const bool launcherName = launcher.fileName() == QStringLiteral("soffice")
                              || launcher.fileName() == QStringLiteral("soffice.bin");
    return launcherName && office.isFile() && office.isExecutable() ? office.filePath() : QString();
}

QStringList LibreOfficeConverter::profileFolders() const
{
    if (!m_settings.profileFolder.isEmpty())
        return {m_settings.profileFolder};
    const QString base = defaultProfileFolder();
    QStringList folders{base};
    for (int i = 2; i <= DefaultProfileCount; ++i)
        folders.append(base + QStringLiteral("-%1").arg(i));
    return folders;
}

std::unique_ptr<HeldLibreOfficeProfile>
LibreOfficeConverter::takeProfile(QDeadlineTimer deadline,
                                  const std::function<void(const QString&)>& notice) const
{
    // One profile serves one running office: a second Kvarelin (a window, a script) that
    // converts at the same time takes another profile, or waits for this one.
    auto held = std::make_unique<HeldLibreOfficeProfile>(
        takeLibreOfficeProfile(profileFolders(), deadline, notice));
    if (!held->lock)
        throw ReportableError(held->problem);
    if (!prepareLibreOfficeProfile(held->folder))
        throw ReportableError(tr("The LibreOffice profile folder \"%1\" could not be created.")
                                  .arg(shown(held->folder)));
    return held;
}

void LibreOfficeConverter::holdProfile(QDeadlineTimer deadline,
                                       const std::function<void(const QString&)>& notice)
{
    if (!m_profile)
        m_profile = takeProfile(deadline, notice);
}

bool LibreOfficeConverter::keepsOfficeRunning() const
{
    return !residentOfficeProgram(program()).isEmpty();
}

void LibreOfficeConverter::startInBackground(std::chrono::milliseconds delay)
{
    if (delay.count() > 0) {
        m_delayedStart = std::make_unique<QObject>();
        QTimer::singleShot(delay, m_delayedStart.get(), [this] { startInBackground(); });
        return;
    }
    if (m_converting)
        return;
    const std::lock_guard lock(m_mutex);
    const QString office = residentOfficeProgram(program());
    if (office.isEmpty())
        return;
    std::optional<OwnerAccess> access;
    try {
        access.emplace(profileFolders().constFirst());
    } catch (const ReportableError&) {
        return;  // the first conversion tells why no profile can be had
    }
    // No wait here: a busy profile is waited for by the first conversion. A lock passed
    // over is told now, as the first conversion will not take a profile again.
    try {
        holdProfile(QDeadlineTimer(0), m_settings.notice);
    } catch (const ReportableError&) {
        return;
    }
    if (!m_office)
        m_office = std::make_unique<ResidentLibreOffice>(officeHelper(), office, m_profile->folder);
    m_office->start();
}

QList<RtfOutcome> LibreOfficeConverter::convertToRtf(const QList<RtfJob>& jobs)
{
    const std::lock_guard lock(m_mutex);
    m_converting = true;
    const auto converted = qScopeGuard([this] { m_converting = false; });
    if (jobs.isEmpty())
        return {};
    // The office's own files are those of its profile's owner, whoever's files it converts.
    std::optional<OwnerAccess> access;
    try {
        access.emplace(profileFolders().constFirst());
    } catch (const ReportableError& error) {
        return QList<RtfOutcome>(jobs.size(), RtfOutcome::failure(error.text()));
    }
    const QString program = this->program();
    if (program.isEmpty())
        throw WordProcessorUnavailable(
            tr("LibreOffice was not found: neither soffice nor libreoffice is on the PATH."));
    // A job's time limit covers the office's start, and soffice run in its place, as well.
    const QDeadlineTimer firstJob(m_settings.timeLimit);
    if (const QString office = residentOfficeProgram(program); !office.isEmpty()) {
        if (std::optional<QList<RtfOutcome>> outcomes = convertInOffice(jobs, office, firstJob))
            return *outcomes;
        // The office does not start this way: soffice may still convert, or say why not.
    }
    // soffice converts several files in one run and one time limit: what is left of the first
    // job's is enough only for that job alone.
    return convertInRuns(jobs, program,
                         jobs.size() == 1 ? firstJob : QDeadlineTimer(m_settings.timeLimit));
}

ResidentLibreOffice& LibreOfficeConverter::officeForNextFile(const QString& officeProgram)
{
    if (m_settings.filesPerOffice > 0 && m_officeFiles >= m_settings.filesPerOffice) {
        m_office.reset();  // ends it first: the new one takes its profile
        m_office =
            std::make_unique<ResidentLibreOffice>(officeHelper(), officeProgram, m_profile->folder);
        m_officeFiles = 0;
    }
    ++m_officeFiles;
    return *m_office;
}

std::optional<QList<RtfOutcome>> LibreOfficeConverter::convertInOffice(const QList<RtfJob>& jobs,
                                                                       const QString& officeProgram,
                                                                       QDeadlineTimer firstJob)
{
    QList<RtfOutcome> outcomes;
    std::unique_ptr<QTemporaryDir> workFolder;
    try {
        holdProfile(firstJob, m_settings.notice);
        workFolder = makeWorkFolder();
    } catch (const ReportableError& error) {
        return QList<RtfOutcome>(jobs.size(), RtfOutcome::failure(error.text()));
    }
    if (!m_office)
        m_office =
            std::make_unique<ResidentLibreOffice>(officeHelper(), officeProgram, m_profile->folder);
    const QTemporaryDir& work = *workFolder;

    // A stop request ends the office at once, wherever it finds this call.
    auto stopOnInterruption = qScopeGuard([this] { m_office->kill(); });
    for (qsizetype index = 0; index < jobs.size(); ++index) {
        Interruption::throwIfRequested();
        const RtfJob& rtfJob = jobs[index];
        Job job{rtfJob.htmlPath};
        try {
            job.read();
        } catch (const ReportableError& error) {
            outcomes.append(RtfOutcome::failure(error.text()));
            continue;
        }
        if (!job.exists) {
            // As soffice says it of a file it cannot find.
            outcomes.append(RtfOutcome::failure(notConvertedMessage(
                job.original, QStringLiteral("Error: source file could not be loaded"))));
            continue;
        }
        const QDeadlineTimer deadline =
            index == 0 ? firstJob : QDeadlineTimer(m_settings.timeLimit);
        QString problem;
        for (;;) {
            problem.clear();  // a try that failed before this one is no failure of this one
            const QString name = QStringLiteral("%1-%2").arg(index).arg(int(job.level));
            const QString copy = work.filePath(name + QStringLiteral(".htm"));
            const QString rtf = work.filePath(name + QStringLiteral(".rtf"));
            try {
                job.writeCopy(copy);
            } catch (const ReportableError& error) {
                problem = error.text();
                break;
            }
            const ResidentAnswer answer =
                officeForNextFile(officeProgram).convert(copy, rtf, deadline);
            QFile::remove(copy);
            const bool lastTry = job.level == ConverterInputLevel::Tableless;
            switch (answer.kind) {
            case ResidentAnswer::Kind::Done:
                try {
                    putIntoPlace(readAll(rtf), rtfJob.rtfPath, QString(), job.words);
                } catch (const ReportableError& error) {
                    problem = error.text();
                }
                QFile::remove(rtf);
                break;
            case ResidentAnswer::Kind::Refused:
                problem = tr("LibreOffice could not convert \"%1\" to RTF: %2")
                              .arg(shown(job.original), refusalWords(answer.text));
                break;
            case ResidentAnswer::Kind::OfficeEnded: {
                // "exit 3", or "signal 6" and anything else: a crash.
                const QString how = answer.text;
                const int exitCode =
                    how.startsWith(QStringLiteral("exit ")) ? how.mid(5).toInt() : -1;
                problem = brokeOffMessage(job.original, exitCode, answer.output);
                break;
            }
            case ResidentAnswer::Kind::TimedOut:
                problem = timeoutMessage(m_settings.timeLimit);
                break;
            case ResidentAnswer::Kind::Unavailable:
                stopOnInterruption.dismiss();
                if (outcomes.isEmpty())
                    return std::nullopt;
                // Started once, it no longer does: the files left go the other way.
                outcomes.append(convertInRuns(
                    jobs.mid(index), QString(),
                    index == jobs.size() - 1 ? deadline : QDeadlineTimer(m_settings.timeLimit)));
                return outcomes;
            }
            // A file the office made nothing of, or ended on, gets one more try from its
            // simplest copy; a file that timed out would only time out again.
            const bool retry = !lastTry
                               && (answer.kind == ResidentAnswer::Kind::Refused
                                   || answer.kind == ResidentAnswer::Kind::OfficeEnded);
            if (!retry)
                break;
            job.level = ConverterInputLevel::Tableless;
        }
        outcomes.append(problem.isEmpty() ? RtfOutcome::success() : RtfOutcome::failure(problem));
    }
    stopOnInterruption.dismiss();
    return outcomes;
}

QStringList LibreOfficeConverter::arguments(const QString& profileFolder,
                                            const QString& outputFolder,
                                            const QStringList& inputs) const
{
    // Writer's own HTML import ("HTML (StarWriter)") makes a text document, which has an
    // RTF export; the default web import does not. Inputs go as file URLs, so that names
    // outside ASCII survive whatever locale LibreOffice runs in.
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + fileUrl(profileFolder),
        sharedPackagesCacheArgument(profileFolder),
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

// The jobs of one convertInRuns() call: the copy of each that LibreOffice reads, the jobs
// still to run, and each job's outcome once it has one.
class LibreOfficeConverter::SofficeRuns
{
public:
    SofficeRuns(const QList<RtfJob>& jobs, const QTemporaryDir& work)
        : m_jobs(jobs)
        , m_work(work)
        , m_outcomes(jobs.size())
        , m_answered(jobs.size(), false)
        , m_job(jobs.size())
        , m_input(jobs.size())
        , m_copied(jobs.size(), false)
    {
        for (qsizetype index = 0; index < jobs.size(); ++index) {
            m_job[index].original = jobs[index].htmlPath;
            try {
                m_job[index].read();
            } catch (const ReportableError& error) {
                fail(index, error.text());
                continue;
            }
            if (prepare(index))
                m_queue.append(index);
        }
    }

    bool done() const { return m_queue.isEmpty(); }
    QList<RtfOutcome> outcomes() const { return m_outcomes; }

    // The outcomes, with the problem for every job still without one.
    QList<RtfOutcome> failAll(const QString& problem)
    {
        for (qsizetype job = 0; job < m_jobs.size(); ++job) {
            if (!m_answered[job])
                fail(job, problem);
        }
        return m_outcomes;
    }

    // The jobs of the next soffice run, taken off the queue, with the files it reads.
    QList<qsizetype> takeNextRun(QStringList& inputs)
    {
        const QList<qsizetype> run = nextRun(m_queue, m_input);
        inputs.clear();
        for (const qsizetype index : run) {
            m_queue.removeOne(index);
            inputs.append(m_input[index]);
        }
        return run;
    }

    // Takes what one soffice run made of its jobs: each RTF is put in place, a file it made
    // nothing from goes round again or fails. The problem to fail the rest with when
    // soffice made nothing in too many runs in a row.
    std::optional<QString> takeRun(const QList<qsizetype>& run, const QString& outputFolder,
                                   const ProcessGroupOutcome& outcome)
    {
        const bool brokeOff =
            outcome.ending == ProcessGroupOutcome::Ending::Crashed || outcome.exitCode != 0;
        // What LibreOffice said of each input, in order: a line per file it took on.
        const QStringList said = lineOfEachInput(outcome.output, run.size());
        QList<qsizetype> unfinished;
        QStringList saidOfUnfinished;
        for (qsizetype i = 0; i < run.size(); ++i) {
            const qsizetype index = run[i];
            QFile converted(QDir(outputFolder).filePath(outputName(m_input[index])));
            const QByteArray rtf =
                converted.open(QIODevice::ReadOnly) ? converted.readAll() : QByteArray();
            // An office that broke off may leave the file it was writing half done.
            if (!converted.exists() || (brokeOff && !isWholeRtf(rtf))) {
                unfinished.append(index);
                saidOfUnfinished.append(said.value(i));
            } else {
                try {
                    putIntoPlace(rtf, m_jobs[index].rtfPath, said.value(i), m_job[index].words);
                    m_outcomes[index] = RtfOutcome::success();
                    m_answered[index] = true;
                } catch (const ReportableError& error) {
                    fail(index, error.text());
                }
            }
        }
        m_fruitlessRuns = unfinished.size() < run.size() ? 0 : m_fruitlessRuns + 1;
        if (unfinished.isEmpty())
            return std::nullopt;
        if (m_fruitlessRuns >= MaxFruitlessRuns) {
            for (qsizetype i = 0; i < unfinished.size(); ++i) {
                const qsizetype index = unfinished[i];
                fail(index, brokeOff
                                ? runProblem(outcome)
                                : notConvertedMessage(m_jobs[index].htmlPath, saidOfUnfinished[i]));
            }
            return brokeOff
                       ? runProblem(outcome)
                       : tr("LibreOffice made no RTF file in %n runs.", nullptr, MaxFruitlessRuns);
        }
        if (brokeOff) {
            // LibreOffice takes the files in order, so it broke off on the first it made
            // nothing from; those after it were never tried and go again as they are.
            const qsizetype brokeOn = unfinished.takeFirst();
            m_queue = unfinished + m_queue;
            const int exitCode =
                outcome.ending == ProcessGroupOutcome::Ending::Crashed ? -1 : outcome.exitCode;
            retryOrFail(brokeOn,
                        brokeOffMessage(m_jobs[brokeOn].htmlPath, exitCode, outcome.output));
        } else {
            for (qsizetype i = 0; i < unfinished.size(); ++i)
                retryOrFail(unfinished[i], notConvertedMessage(m_jobs[unfinished[i]].htmlPath,
                                                               saidOfUnfinished[i]));
        }
        return std::nullopt;
    }

private:
    void fail(qsizetype job, const QString& problem)
    {
        m_outcomes[job] = RtfOutcome::failure(problem);
        m_answered[job] = true;
    }

    // LibreOffice reads a copy of each file, named as the file is (soffice names its output
    // after it) unless the name is too long. A file that is not there goes to LibreOffice
    // as it is, and LibreOffice says so. False when the copy could not be written.
    bool prepare(qsizetype index)
    {
        Job& current = m_job[index];
        m_input[index] = current.original;
        m_copied[index] = false;
        if (!current.exists)
            return true;
        const QString folder =
            m_work.filePath(QStringLiteral("input/%1-%2").arg(index).arg(int(current.level)));
        const QString name = QFileInfo(current.original).fileName();
        const QString copy =
            folder + u'/'
            + (name.toUtf8().size() <= MaxCopyNameBytes ? name
                                                        : QStringLiteral("%1.htm").arg(index));
        try {
            current.writeCopy(copy);
        } catch (const ReportableError& error) {
            fail(index, error.text());
            return false;
        }
        m_input[index] = copy;
        m_copied[index] = true;
        return true;
    }

    // A file LibreOffice made nothing from gets one more try from its simplest copy.
    void retryOrFail(qsizetype index, const QString& problem)
    {
        if (m_copied[index] && m_job[index].level == ConverterInputLevel::Tidy) {
            m_job[index].level = ConverterInputLevel::Tableless;
            if (prepare(index))
                m_queue.append(index);
        } else {
            fail(index, problem);
        }
    }

    const QList<RtfJob>& m_jobs;
    const QTemporaryDir& m_work;
    QList<RtfOutcome> m_outcomes;
    QList<bool> m_answered;
    QList<Job> m_job;
    QStringList m_input;
    QList<bool> m_copied;
    QList<qsizetype> m_queue;
    int m_fruitlessRuns = 0;
};

QList<RtfOutcome> LibreOfficeConverter::convertInRuns(const QList<RtfJob>& jobs,
                                                      const QString& givenProgram,
                                                      QDeadlineTimer deadline)
{
    const QString program = givenProgram.isEmpty() ? this->program() : givenProgram;
    // A profile this converter holds for its resident office is used as it is.
    std::unique_ptr<HeldLibreOfficeProfile> callProfile;
    std::unique_ptr<QTemporaryDir> work;
    try {
        if (!m_profile)
            callProfile = takeProfile(deadline, m_settings.notice);
        work = makeWorkFolder();
    } catch (const ReportableError& error) {
        return QList<RtfOutcome>(jobs.size(), RtfOutcome::failure(error.text()));
    }
    const QString profileFolder = m_profile ? m_profile->folder : callProfile->folder;
    SofficeRuns runs(jobs, *work);
    const QProcessEnvironment environment = sofficeEnvironment(*work);
    const QString timedOut = timeoutMessage(m_settings.timeLimit);
    for (int count = 0; !runs.done(); ++count) {
        QStringList inputs;
        const QList<qsizetype> run = runs.takeNextRun(inputs);
        const QString outputFolder = work->filePath(QString::number(count));
        if (!QDir().mkpath(outputFolder))
            return runs.failAll(
                tr("The temporary folder \"%1\" could not be created.").arg(shown(outputFolder)));
        if (deadline.hasExpired())
            return runs.failAll(timedOut);
        const ProcessGroupOutcome outcome =
            runProcessGroup(program, arguments(profileFolder, outputFolder, inputs), environment,
                            std::chrono::milliseconds(deadline.remainingTime()));
        switch (outcome.ending) {
        case ProcessGroupOutcome::Ending::FailedToStart:
            throw WordProcessorUnavailable(
                //: %1 the program, %2 the system's reason
                tr("LibreOffice (%1) could not be started: %2").arg(program, outcome.startError));
        case ProcessGroupOutcome::Ending::TimedOut: return runs.failAll(timedOut);
        case ProcessGroupOutcome::Ending::Crashed:
        case ProcessGroupOutcome::Ending::Finished: break;
        }
        if (const std::optional<QString> problem = runs.takeRun(run, outputFolder, outcome))
            return runs.failAll(*problem);
    }
    return runs.outcomes();
}
