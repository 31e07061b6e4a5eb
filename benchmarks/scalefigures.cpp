#include "scalefigures.h"

#include "benchsupport.h"
#include "generatesignature.h"
#include "processtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

constexpr int Tenths = 10;
// Often enough for tenths of a few seconds; each look costs a few file lookups.
constexpr int PlacedLookMilliseconds = 100;
// Reading every process's memory costs more: less often.
constexpr int MemoryLookMilliseconds = 500;

QTextStream out(stdout);

// The people of Bench::staffList(), by the base names their files get.
QStringList baseNamesOf(int people)
{
    QStringList names;
    names.reserve(people);
    for (int i = 0; i < people; ++i)
        names << baseNameFor(QStringLiteral("Сотрудник Номер %1").arg(i));
    return names;
}

// A batch puts people in place in their order: the count of those whose .rtf is there,
// found from the count known earlier with a few lookups rather than a folder listing.
int placedCount(const QString& folder, const QStringList& baseNames, int known)
{
    int low = known;
    int high = int(baseNames.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (QFileInfo::exists(folder + baseNames[middle] + QStringLiteral(".rtf")))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

struct ScaleRun
{
    bool ok = false;
    double milliseconds = 0;
    // When the first person was placed, and when each tenth was (index i: tenth i+1) with
    // how many were in place then; the last tenth ends with the last person.
    double firstPlaced = -1;
    int firstCount = 0;
    std::array<double, Tenths> tenthPlaced{};
    std::array<int, Tenths> tenthCount{};
    TreeMemory peak;
};

ScaleRun watchBatch(Bench& bench, int people)
{
    const QString folder = bench.folder(QStringLiteral("scale-%1").arg(people)) + u'/';
    const QStringList baseNames = baseNamesOf(people);
    ScaleRun run;
    run.tenthPlaced.fill(-1);
    QProcess batch;
    batch.setProgram(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kvarelin-cli")));
    batch.setArguments({QStringLiteral("batch"), bench.staffList(people),
                        QStringLiteral("--template"),
                        bench.templatePath(QStringLiteral("corporate_template.htm")),
                        QStringLiteral("--out"), folder});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), bench.cache(true));
    batch.setProcessEnvironment(environment);
    batch.setStandardOutputFile(QProcess::nullDevice());
    batch.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer timer;
    int placed = 0;
    double lookedAt = 0;
    const auto lookForPlaced = [&] {
        // A crossing is dated by the look before it, with the count then: people go into
        // place a part at a time, and rates between the starts of such bursts are fair.
        const int before = placed;
        placed = placedCount(folder, baseNames, placed);
        const double now = timer.nsecsElapsed() / 1e6;
        if (placed > 0 && run.firstPlaced < 0) {
            run.firstPlaced = lookedAt;
            run.firstCount = before;
        }
        for (int tenth = 0; tenth < Tenths; ++tenth) {
            if (run.tenthPlaced[tenth] < 0 && placed >= qint64(people) * (tenth + 1) / Tenths) {
                run.tenthPlaced[tenth] = tenth + 1 < Tenths ? lookedAt : now;
                run.tenthCount[tenth] = tenth + 1 < Tenths ? before : placed;
            }
        }
        lookedAt = now;
    };
    QEventLoop loop;
    QObject::connect(&batch, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer placedLook;
    QObject::connect(&placedLook, &QTimer::timeout, &loop, lookForPlaced);
    QTimer memoryLook;
    QObject::connect(&memoryLook, &QTimer::timeout, &loop, [&] {
        const TreeMemory now = treeMemory(batch.processId());
        if (now.pssKiB > run.peak.pssKiB)
            run.peak = now;
    });
    timer.start();
    batch.start();
    placedLook.start(PlacedLookMilliseconds);
    memoryLook.start(MemoryLookMilliseconds);
    if (batch.state() != QProcess::NotRunning)
        loop.exec();
    run.milliseconds = timer.nsecsElapsed() / 1e6;
    lookForPlaced();
    batch.waitForFinished();
    run.ok = batch.exitStatus() == QProcess::NormalExit && batch.exitCode() == 0;
    QDir(folder).removeRecursively();
    return run;
}

void line(const QString& what, const QString& figure)
{
    out << QStringLiteral("%1 %2\n").arg(what, -52).arg(figure);
    out.flush();
}

QString perPerson(double milliseconds, qint64 people)
{
    return QStringLiteral("%1 ms/person")
        .arg(milliseconds / std::max<qint64>(1, people), 0, 'f', 2);
}

void printRun(const ScaleRun& run, int people)
{
    line(QStringLiteral("whole run (exit status %1)")
             .arg(run.ok ? QStringLiteral("0") : QStringLiteral("not 0")),
         QStringLiteral("%1 s, %2")
             .arg(run.milliseconds / 1000, 0, 'f', 1)
             .arg(perPerson(run.milliseconds, people)));
    line(QStringLiteral("first person in place after"),
         QStringLiteral("%1 s").arg(run.firstPlaced / 1000, 0, 'f', 1));
    // The first tenth counts from the first person placed: the start (offices, the list)
    // would otherwise flatter the ratio.
    double from = run.firstPlaced;
    qint64 fromPerson = run.firstCount;
    QList<double> perTenth;
    for (int tenth = 0; tenth < Tenths; ++tenth) {
        const qint64 toPerson = run.tenthCount[tenth];
        const double to = run.tenthPlaced[tenth];
        if (from < 0 || to < 0) {
            line(QStringLiteral("tenth %1").arg(tenth + 1), QStringLiteral("not reached"));
            return;
        }
        perTenth << (to - from) / std::max<qint64>(1, toPerson - fromPerson);
        line(QStringLiteral("tenth %1 (people %2 to %3)")
                 .arg(tenth + 1)
                 .arg(fromPerson + 1)
                 .arg(toPerson),
             perPerson(to - from, toPerson - fromPerson));
        from = to;
        fromPerson = toPerson;
    }
    line(QStringLiteral("last tenth / first tenth"),
         QString::number(perTenth.last() / perTenth.first(), 'f', 2));
    line(QStringLiteral("peak memory, process tree (PSS/RSS sums)"),
         QStringLiteral("%1/%2 MB, %3 processes")
             .arg(run.peak.pssKiB / 1024)
             .arg(run.peak.rssKiB / 1024)
             .arg(run.peak.processes));
}

}  // namespace

QList<int> peopleCounts(const QString& list)
{
    QList<int> counts;
    for (const QString& part : list.split(u',')) {
        bool number = false;
        const int count = part.trimmed().toInt(&number);
        if (!number || count <= 0)
            return {};
        counts << count;
    }
    return counts;
}

void scaleFigures(Bench& bench, const QList<int>& peopleCounts)
{
    for (const int people : peopleCounts) {
        out << QStringLiteral("\n== kvarelin-cli batch of %1 people, corporate_template.htm ==\n")
                   .arg(people);
        bench.staffList(people);
        line(QStringLiteral("load average before"), loadAverage());
        printRun(watchBatch(bench, people), people);
        line(QStringLiteral("load average after"), loadAverage());
    }
}
