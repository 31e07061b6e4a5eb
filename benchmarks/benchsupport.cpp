/*
 * Holds the inputs and the stopwatches of the benchmark programs. Bench hands out templates,
 * made-up people and folders below one work folder; the timing helpers turn a piece of work into
 * milliseconds or a median. Whole programs are timed from outside, as child processes: the window
 * until it can be seen, the batch until it ends, with its memory sampled on the way. batchStages
 * does a batch's work inside this process instead, one stage after another. Where a function takes
 * now, it keeps the two ways compared apart, with separate profiles and folders, so that neither
 * profits from what the other left behind.
 */
#include "benchsupport.h"

#include "console.h"
#include "csvreader.h"
#include "filltemplate.h"
#include "generatesignature.h"
#include "htmltotext.h"
#include "libreofficeconverter.h"
#include "libreofficepool.h"
#include "readfile.h"
#include "signatureset.h"
#include "stafflist.h"
#include "textbuffer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <sys/resource.h>
#include <vector>

void SilentHost::ShowNotice(const QString& text)
{
    QTextStream(stderr) << "notice: " << text << "\n";
}

// The leading :: picks the free function; without it the name would find this method, which would
// call itself without end.
QString FreshPagePlainText::HtmlToText(const QString& html)
{
    return ::HtmlToText(html);
}

Bench::Bench()
{
    // A run writes its preview copy into the current folder.
    QDir::setCurrent(folder(QStringLiteral("current")));
}

// Only names the path and creates nothing, unlike cache() and folder().
QString Bench::profile(bool now) const
{
    return m_work.filePath(now ? QStringLiteral("profile-now") : QStringLiteral("profile-before"));
}

QString Bench::cache(bool now) const
{
    return folder(now ? QStringLiteral("cache-now") : QStringLiteral("cache-before"));
}

// Asking again for the same name gives the same folder with whatever earlier runs left in it;
// nothing is emptied.
QString Bench::folder(const QString& name) const
{
    QDir(m_work.path()).mkpath(name);
    return m_work.filePath(name);
}

QString Bench::signatures() const
{
    return folder(QStringLiteral("signatures")) + u'/';
}

QString Bench::templateFolder() const
{
    return QDir(QStringLiteral(KVARELIN_SOURCE_DIR "/templates")).absolutePath();
}

// Bare file names, which templatePath() turns into full paths.
QStringList Bench::templates() const
{
    return QDir(templateFolder()).entryList({QStringLiteral("*template*.htm")});
}

QString Bench::templatePath(const QString& name) const
{
    return QDir(templateFolder()).filePath(name);
}

// The number n ends up in the full name alone; all other fields are the same for everyone.
TSignatureInput Bench::person(const QString& templateName, int n, bool makeFiles) const
{
    TSignatureInput input;
    input.TemplateName = templatePath(templateName);
    input.FullName = QStringLiteral("Иванов Иван Петрович %1").arg(n);
    input.Position = QStringLiteral("Ведущий инженер");
    input.Email = QStringLiteral("ivanov@example.ru");
    input.InternalNumber = QStringLiteral("123");
    input.Mobile = QStringLiteral("+7 912 345 67 89");
    input.ExtraMobile = QStringLiteral("+7 900 000 11 22");
    input.ExtraMobileOn = true;
    input.MakeFiles = makeFiles;
    return input;
}

// The file is named by its number of people and written once; later calls with the same number
// only find it there. Its content depends on nothing but that number, so runs can be compared.
QString Bench::staffList(int people) const
{
    const QString path = m_work.filePath(QStringLiteral("staff-%1.csv").arg(people));
    if (QFile::exists(path))
        return path;
    QByteArray csv =
        QStringLiteral("\uFEFFФИО;Должность;E-mail;Внутренний;Мобильный;Дополнительный\n").toUtf8();
    // Row 1234 gets the internal number 434 (100 + 1234 % 900) and the mobile 8 912 234-34-38, the
    // last pair from 1234 * 7 % 100. Those numbers repeat in a long list, but the name and the
    // address carry i itself and stay unique. The last column is left empty.
    for (int i = 0; i < people; ++i)
        csv +=
            QStringLiteral("Сотрудник Номер %1;Специалист;user%1@example.ru;%2;8 912 %3-%4-%5;\n")
                .arg(i)
                .arg(100 + i % 900, 3, 10, QLatin1Char('0'))
                .arg(i % 1000, 3, 10, QLatin1Char('0'))
                .arg(i % 100, 2, 10, QLatin1Char('0'))
                .arg(i * 7 % 100, 2, 10, QLatin1Char('0'))
                .toUtf8();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(csv);
    return path;
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Each run reports its own time, so it can do work before the clock starts, such as setting up
// services. Needs at least one run; an even number gives the upper of the two middle values, with
// 4 runs times[2].
double medianOfMeasured(int runs, const std::function<double()>& run)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times << run();
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double medianOf(int runs, const std::function<void()>& work)
{
    return medianOfMeasured(runs, [&] { return millisecondsOf(work); });
}

// Waits with the event loop running, so timers and background starts go on meanwhile, which a
// plain sleep would hold up. With 0 the loop is still entered and ends at the timer's first turn.
void processEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // The line starts with the averages over 1, 5 and 15 minutes; fields 0 to 2 keep those and
    // drop the process counts after them.
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// Asks xdotool again and again, for up to 30 seconds, and gives the id of the first visible window
// whose title matches, or an empty string.
QString shownWindowOf(QProcess& window)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && window.state() != QProcess::NotRunning) {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"), QStringLiteral("Кварелин")});
        search.waitForFinished();
        const QString found = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
        // The output is checked as well as the exit code, because a QProcess that never started
        // also reports a normal exit with code 0.
        if (search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0
            && !found.isEmpty())
            return found.section(u'\n', 0, 0);
        // The pause and the time xdotool itself takes set how finely the moment of showing can be
        // told.
        QThread::msleep(5);
    }
    return {};
}

// Milliseconds from just before the process is started to the first sight of its window, or -1 if
// none was seen. Closing the window comes after the clock is read and does not count.
double windowVisibleAfterStart(const QString& program, const QProcessEnvironment& environment,
                               const QString& folder)
{
    QProcess window;
    window.setProgram(program);
    window.setProcessEnvironment(environment);
    window.setWorkingDirectory(folder);
    window.setStandardOutputFile(QProcess::nullDevice());
    window.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    window.start();
    const double visible = shownWindowOf(window).isEmpty() ? -1 : timer.nsecsElapsed() / 1e6;
    // Closed as a user closes it, so that its office ends as it should.
    window.terminate();
    if (!window.waitForFinished(15000)) {
        // The second wait collects the killed process before its QProcess object is destroyed.
        window.kill();
        window.waitForFinished();
    }
    return visible;
}

namespace {

// CPU time of this program's children that were waited for, and theirs, in milliseconds.
double childrenCpuMilliseconds()
{
    // Seconds and microseconds are both brought to milliseconds: 2 s and 500000 µs make 2500. The
    // total grows over the life of this program, so runBatch takes the difference of two readings.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace

BatchRun runBatch(const QString& program, const QString& staffList, const QString& templatePath,
                  const QString& outFolder, const QProcessEnvironment& environment)
{
    BatchRun run;
    QProcess batch;
    batch.setProgram(program);
    batch.setArguments({QStringLiteral("batch"), staffList, QStringLiteral("--template"),
                        templatePath, QStringLiteral("--out"), outFolder});
    batch.setProcessEnvironment(environment);
    batch.setStandardOutputFile(QProcess::nullDevice());
    batch.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&batch, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer sampler;
    // Keeps the whole sample with the highest PSS, so the RSS and the process count reported
    // belong to that same moment and are not peaks of their own. A batch that ends before the
    // first tick at 100 ms leaves the peak at its initial value.
    QObject::connect(&sampler, &QTimer::timeout, &loop, [&] {
        const TreeMemory now = treeMemory(batch.processId());
        if (now.pssKiB > run.peak.pssKiB)
            run.peak = now;
    });
    const double cpuBefore = childrenCpuMilliseconds();
    QElapsedTimer timer;
    timer.start();
    batch.start();
    sampler.start(100);
    if (batch.state() != QProcess::NotRunning)
        loop.exec();
    run.milliseconds = timer.nsecsElapsed() / 1e6;
    batch.waitForFinished();
    // Children enter this total only once they have been waited for, so the second reading has to
    // follow the end of the batch.
    run.cpuMilliseconds = childrenCpuMilliseconds() - cpuBefore;
    run.ok = batch.exitStatus() == QProcess::NormalExit && batch.exitCode() == 0;
    return run;
}

// Takes each stage through all people before the next begins, so the times can be added up. The
// six slots are filled in the order in which stageFigures lists its names. Inputs, buffers, sets
// and jobs share one index per person, which must stay in step.
StageTimes batchStages(Bench& bench, int people, bool now)
{
    StageTimes times;
    const QString templatePath = bench.templatePath(QStringLiteral("corporate_template.htm"));
    const QString folder =
        bench.folder(now ? QStringLiteral("stages-now") : QStringLiteral("stages-before")) + u'/';
    const QString staffFile = bench.staffList(people);

    QList<TSignatureInput> inputs;
    times.milliseconds[0] = millisecondsOf([&] {
        const StaffList staff =
            readStaffList(parseCsv(readWholeFile(staffFile), staffFile), staffFile);
        for (const StaffRow& row : staff.rows)
            inputs.append(inputForStaffRow(row, staff, templatePath));
    });

    TextBuffer templateText;
    templateText.Load(templatePath);
    std::vector<TextBuffer> buffers;
    // Room is made before the clock starts, so the stage does not also pay for moving buffers as
    // the vector grows.
    buffers.reserve(size_t(inputs.size()));
    times.milliseconds[1] = millisecondsOf([&] {
        for (const TSignatureInput& input : inputs) {
            // Each person gets a copy of the template, which was read once outside the timing.
            buffers.emplace_back(templateText);
            FillTemplate(buffers.back(), input.FullName, input.Position, input.Email,
                         input.InternalNumber, input.Mobile, input.ExtraMobile,
                         input.ExtraMobileOn);
        }
    });

    std::vector<SignatureSet> sets;
    sets.reserve(size_t(inputs.size()));
    QList<RtfJob> jobs;
    times.milliseconds[2] = millisecondsOf([&] {
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            sets.emplace_back(folder, baseNameFor(inputs[i].FullName));
            sets.back().writeHtml(buffers[size_t(i)]);
            jobs.append(sets.back().rtfJob());
        }
    });

    // The converter is created inside the timed work, so its start counts towards this stage.
    times.milliseconds[3] = millisecondsOf([&] {
        WebEnginePlainTextConverter plainText;
        for (size_t i = 0; i < sets.size(); ++i)
            sets[i].writeText(buffers[i], plainText);
    });

    std::vector<std::unique_ptr<LibreOfficeConverter>> converters;
    // Each office gets a profile of its own, since LibreOffice locks a profile to one running
    // instance.
    for (int i = 1; i <= 2; ++i) {
        LibreOfficeSettings settings;
        settings.profileFolder = bench.profile(now) + QStringLiteral("-batch-%1").arg(i);
        settings.keepOfficeRunning = now;
        converters.push_back(std::make_unique<LibreOfficeConverter>(settings));
    }
    LibreOfficePool pool(std::move(converters));
    // Offices that a batch starts as it begins are ready by the time its RTF is due, and
    // profiles are made once: both ways start from used profiles and a started office.
    pool.convertToRtf(jobs.mid(0, 100));
    QList<RtfOutcome> outcomes;
    times.milliseconds[4] = millisecondsOf([&] { outcomes = pool.convertToRtf(jobs); });
    QStringList files;
    // Relies on the outcomes coming in the order of the jobs. Accepting the RTF and putting the
    // sets in place happen outside the clock, so no stage includes them.
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        try {
            // An exception for one person's RTF is dropped, so the loop goes on and that set is
            // still put in place with the rest.
            sets[size_t(i)].acceptRtf(outcomes[i]);
        } catch (const std::exception&) {
        }
        sets[size_t(i)].putInPlace();
        files += sets[size_t(i)].files();
    }

    // Runs last, over the files of all sets together, once they have been put in place.
    times.milliseconds[5] = millisecondsOf([&] { warnAboutSignatureFiles(files); });
    return times;
}
