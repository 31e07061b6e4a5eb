// Prints Kvarelin's speed figures, each beside the way it was done before, measured in the
// same run: LibreOffice started for every conversion ("soffice per call") and a new hidden
// page for every plain text. Figures are printed, never checked; see benchmarks/run.sh.

#include "benchsupport.h"
#include "browserengine.h"
#include "codepage.h"
#include "console.h"
#include "csvreader.h"
#include "filltemplate.h"
#include "generatesignature.h"
#include "htmltotext.h"
#include "libreofficeconverter.h"
#include "libreofficepool.h"
#include "processtree.h"
#include "scalefigures.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "signatureset.h"
#include "stafflist.h"
#include "textbuffer.h"
#include "windowclick.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>

namespace {

constexpr int People = 1000;
// The window starts LibreOffice and its text page this long after it opens.
constexpr std::chrono::milliseconds WindowShowsFirst(600);

QTextStream out(stdout);

// What a run of the program looks like from the outside: the window, the command line.
QString program(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// The environment of a program run the way it was done before: no office helper.
QProcessEnvironment environmentFor(bool now, const QString& cache)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    if (!now)
        environment.insert(QStringLiteral("KVARELIN_OFFICE_HELPER"), QString());
    return environment;
}

void section(const QString& title)
{
    out << "\n== " << title << " ==\n"
        << QStringLiteral("%1 %2 %3\n")
               .arg(QString(), -52)
               .arg(QStringLiteral("now"), 12)
               .arg(QStringLiteral("before"), 12);
    out.flush();
}

void row(const QString& what, const QString& now, const QString& before)
{
    out << QStringLiteral("%1 %2 %3\n").arg(what, -52).arg(now, 12).arg(before, 12);
    out.flush();
}

QString ms(double milliseconds)
{
    return QStringLiteral("%1 ms").arg(milliseconds, 0, 'f', 1);
}

QString seconds(double milliseconds)
{
    return QStringLiteral("%1 s").arg(milliseconds / 1000, 0, 'f', 2);
}

// The click's services, as the window has them now or had them before.
struct Services
{
    Services(bool now, const QString& profile)
        : rtf(settings(now, profile))
    {
        if (now)
            plainText.emplace<WebEnginePlainTextConverter>();
        else
            plainText.emplace<FreshPagePlainText>();
    }

    static LibreOfficeSettings settings(bool now, const QString& profile)
    {
        LibreOfficeSettings settings;
        settings.profileFolder = profile;
        settings.keepOfficeRunning = now;
        return settings;
    }

    PlainTextConverter& text()
    {
        return std::visit([](auto& converter) -> PlainTextConverter& { return converter; },
                          plainText);
    }

    std::variant<WebEnginePlainTextConverter, FreshPagePlainText> plainText;
    LibreOfficeConverter rtf;
    NoFolderOpener opener;
    SignatureServices services{text(), rtf, opener};
};

void clickFigures(const Bench& bench)
{
    section(QStringLiteral("A click on the window's save icon, corporate_template.htm"));
    SilentHost host;
    const TSignatureInput input = bench.person(QStringLiteral("corporate_template.htm"), 0, true);
    QStringList cells[2];
    for (const bool now : {true, false}) {
        Services services(now, bench.profile(now));
        GenerateSignature(input, host, services.services, bench.signatures());  // warm
        cells[now ? 0 : 1] << ms(medianOf(now ? 15 : 7, [&] {
            GenerateSignature(input, host, services.services, bench.signatures());
        }));
    }
    row(QStringLiteral("click with the set, warm (median)"), cells[0][0], cells[1][0]);

    TextBuffer filled;
    filled.Load(input.TemplateName);
    const QString html = filled.GetText();
    WebEnginePlainTextConverter warm;
    warm.HtmlToText(html);
    row(QStringLiteral("HtmlToText, warm (median of 21)"),
        ms(medianOf(21, [&] { warm.HtmlToText(html); })),
        ms(medianOf(21, [&] { HtmlToText(html); })));

    // The window makes the office and the page ready as it opens; a person types for a
    // while before the first click, or clicks at once.
    for (const int typing : {2000, 0}) {
        QString figures[2];
        for (const bool now : {true, false}) {
            figures[now ? 0 : 1] = ms(medianOfMeasured(3, [&] {
                Services services(now, bench.profile(now));
                // As the window does it: once it and its preview have shown.
                if (now) {
                    services.rtf.startInBackground(WindowShowsFirst);
                    std::get<WebEnginePlainTextConverter>(services.plainText)
                        .prepareInBackground(WindowShowsFirst);
                }
                processEventsFor(typing);
                return millisecondsOf(
                    [&] { GenerateSignature(input, host, services.services, bench.signatures()); });
            }));
        }
        row(typing ? QStringLiteral("first click, %1 s after the window opens (median of 3)")
                         .arg(typing / 1000)
                   : QStringLiteral("first click at once after the window opens (median of 3)"),
            figures[0], figures[1]);
    }

    for (const QString& name : bench.templates()) {
        const TSignatureInput sample = bench.person(name, 1, true);
        QString figures[2];
        for (const bool now : {true, false}) {
            Services services(now, bench.profile(now));
            GenerateSignature(sample, host, services.services, bench.signatures());
            figures[now ? 0 : 1] = ms(medianOf(5, [&] {
                GenerateSignature(sample, host, services.services, bench.signatures());
            }));
        }
        row(QStringLiteral("  %1, warm (median of 5)").arg(name), figures[0], figures[1]);
    }
}

void windowFigures(const Bench& bench)
{
    section(QStringLiteral("The window, started as a program"));
    if (qEnvironmentVariableIsEmpty("DISPLAY")
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        row(QStringLiteral("window visible after start"), QStringLiteral("needs X"),
            QStringLiteral("(run.sh)"));
        return;
    }
    // The two ways take turns, so that neither always starts right after the other's
    // window (and its office) went away, nor always on a colder machine.
    QList<double> times[2];
    for (int i = 0; i < 5; ++i) {
        for (const bool now : {i % 2 == 0, i % 2 != 0}) {
            times[now ? 0 : 1] << windowVisibleAfterStart(program(QStringLiteral("kvarelin")),
                                                          environmentFor(now, bench.cache(now)),
                                                          bench.templateFolder());
        }
    }
    for (QList<double>& list : times)
        std::sort(list.begin(), list.end());
    row(QStringLiteral("window visible after start (median of 5)"), ms(times[0][2]),
        ms(times[1][2]));
}

void writeText(const QString& path, const char* text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

// A home as a Linux user has it, with Thunderbird's profile for the signature's address;
// a build that knows only Windows' signature folder gets that folder under APPDATA. The
// path of the .rtf a click makes.
QString prepareWindowHome(const QString& home, const QString& program,
                          QProcessEnvironment& environment)
{
    const QString profile = home + QStringLiteral("/.thunderbird/abc.default");
    QDir().mkpath(profile);
    writeText(home + QStringLiteral("/.thunderbird/profiles.ini"),
              "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\nDefault=1\n");
    writeText(profile + QStringLiteral("/prefs.js"),
              "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
              "user_pref(\"mail.account.account1.server\", \"server1\");\n"
              "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
              "user_pref(\"mail.identity.id1.useremail\", \"olga@example.ru\");\n"
              "user_pref(\"mail.identity.id1.valid\", true);\n"
              "user_pref(\"mail.server.server1.hostname\", \"Local Folders\");\n"
              "user_pref(\"mail.server.server1.type\", \"none\");\n");
    for (const char* variable : {"APPDATA", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("HOME"), home);
    QFile binary(program);
    if (binary.open(QIODevice::ReadOnly) && !binary.readAll().contains("kvarelin/signatures")) {
        const QString signatures = home + QStringLiteral("/AppData/Microsoft/Signatures");
        QDir().mkpath(signatures);
        environment.insert(QStringLiteral("APPDATA"), home + QStringLiteral("/AppData"));
        return signatures + QStringLiteral("/DefaultSign.rtf");
    }
    return home + QStringLiteral("/.local/share/kvarelin/signatures/DefaultSign.rtf");
}

// The median of the values, or -1 for none.
double medianOrNone(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void windowClickFigures(const Bench& bench, const QString& beforeBuild)
{
    section(QStringLiteral("The real window: a click on the save icon, the set ticked"));
    if (qEnvironmentVariableIsEmpty("DISPLAY")
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        row(QStringLiteral("click to the whole set in place"), QStringLiteral("needs X"),
            QStringLiteral("(run.sh)"));
        return;
    }
    out << "\"now\": this build, in a home without APPDATA and with a Thunderbird profile; "
           "\"before\": "
        << (beforeBuild.isEmpty() ? QStringLiteral("none given") : beforeBuild)
        << ". The first template listed, classic_template.htm.\n";
    // Two windows each, taking turns, so that neither always runs on a warmer machine.
    constexpr int Clicks = 6;  // the first of each window is left out: the office's first file
    constexpr int Rounds = 2;  // costs more
    QList<WindowClick> runs[2];
    for (int round = 0; round < Rounds; ++round) {
        for (const bool now : {round % 2 == 0, round % 2 != 0}) {
            const QString program = now ? QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("kvarelin"))
                                        : beforeBuild + QStringLiteral("/kvarelin");
            if (!now && beforeBuild.isEmpty())
                continue;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            const QString home =
                bench.folder(QStringLiteral("window-%1-%2")
                                 .arg(now ? QStringLiteral("now") : QStringLiteral("before"))
                                 .arg(round));
            const QString rtf = prepareWindowHome(home, program, environment);
            const QList<WindowClick> clicks =
                clickTheWindow(program, environment, bench.templateFolder(), rtf, Clicks);
            runs[now ? 0 : 1] << clicks.mid(1);
        }
    }
    // Each step by its name, a name told twice in a click counted apart.
    QStringList names;
    QHash<QString, QList<double>> values[2];
    QList<double> wholeSet[2];
    for (int side = 0; side < 2; ++side) {
        for (qsizetype i = 0; i < runs[side].size(); ++i) {
            wholeSet[side] << runs[side][i].toSetInPlace;
            QHash<QString, int> seen;
            for (const auto& [step, milliseconds] : runs[side][i].steps) {
                const int count = ++seen[step];
                const QString name =
                    count == 1 ? step : QStringLiteral("%1 (%2)").arg(step).arg(count);
                if (!names.contains(name))
                    names << name;
                values[side][name] << milliseconds;
            }
        }
    }
    const auto cell = [](double milliseconds) {
        return milliseconds < 0 ? QStringLiteral("-") : ms(milliseconds);
    };
    row(QStringLiteral("click to the whole set in place (median of %1)").arg(wholeSet[0].size()),
        cell(medianOrNone(wholeSet[0])),
        beforeBuild.isEmpty() ? QStringLiteral("(--before-build)")
                              : cell(medianOrNone(wholeSet[1])));
    for (const QString& name : names)
        row(QStringLiteral("  ") + name, cell(medianOrNone(values[0].value(name))),
            cell(medianOrNone(values[1].value(name))));
}

// The batch as it is now beside the way it was before: the same program with soffice per
// call, or, given a build folder, that build's own program.
struct BatchWays
{
    QString beforeBuild;

    QString program(bool now) const
    {
        return now || beforeBuild.isEmpty()
                   ? ::program(QStringLiteral("kvarelin-cli"))
                   : QDir(beforeBuild).filePath(QStringLiteral("kvarelin-cli"));
    }
    QProcessEnvironment environment(bool now, const Bench& bench) const
    {
        return environmentFor(now || !beforeBuild.isEmpty(), bench.cache(now));
    }
};

QString median(QList<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures.isEmpty() ? QString() : seconds(figures[figures.size() / 2]);
}

void batchFigures(Bench& bench, const BatchWays& ways)
{
    section(QStringLiteral("kvarelin-cli batch, %1 people, corporate_template.htm").arg(People));
    if (!ways.beforeBuild.isEmpty())
        out << "\"before\": " << ways.program(false) << "; medians of 3, taking turns\n";
    const QString templatePath = bench.templatePath(QStringLiteral("corporate_template.htm"));
    const QString staff = bench.staffList(People);
    QList<double> wall[2];
    QList<double> cpu[2];
    QList<double> small[2];
    QString memory[2];
    QString processes[2];
    for (const bool now : {true, false}) {
        // Profiles exist already for a user who ran a batch before.
        runBatch(ways.program(now), bench.staffList(120), templatePath,
                 bench.folder(QStringLiteral("warm-up")), ways.environment(now, bench));
    }
    // With an older build the two take turns, so that neither always runs on a busier machine.
    const int rounds = ways.beforeBuild.isEmpty() ? 1 : 3;
    for (int round = 0; round < rounds; ++round) {
        for (const bool now : {round % 2 == 0, round % 2 != 0}) {
            const int index = now ? 0 : 1;
            const BatchRun run = runBatch(
                ways.program(now), staff, templatePath,
                bench.folder(now ? QStringLiteral("batch-now") : QStringLiteral("batch-before")),
                ways.environment(now, bench));
            wall[index] << (run.ok ? run.milliseconds : qInf());
            cpu[index] << run.cpuMilliseconds;
            memory[index] =
                QStringLiteral("%1/%2 MB").arg(run.peak.pssKiB / 1024).arg(run.peak.rssKiB / 1024);
            processes[index] = QString::number(run.peak.processes);
            if (rounds > 1)
                small[index] << runBatch(ways.program(now), bench.staffList(10), templatePath,
                                         bench.folder(QStringLiteral("small")),
                                         ways.environment(now, bench))
                                    .milliseconds;
        }
    }
    row(QStringLiteral("batch wall time"), median(wall[0]), median(wall[1]));
    row(QStringLiteral("  CPU time of its process tree (user + system)"), median(cpu[0]),
        median(cpu[1]));
    // PSS counts a page shared by several processes (LibreOffice's libraries in both
    // offices) once; the RSS sum counts it in each.
    row(QStringLiteral("peak memory, process tree (PSS/RSS sums)"), memory[0], memory[1]);
    row(QStringLiteral("  processes in the tree at that peak"), processes[0], processes[1]);
    if (rounds > 1)
        row(QStringLiteral("batch of 10 people, wall time"), median(small[0]), median(small[1]));
}

void stageFigures(Bench& bench)
{
    section(QStringLiteral("The batch by stage, %1 people, one after another in this process")
                .arg(People));
    const StageTimes now = batchStages(bench, People, true);
    const StageTimes before = batchStages(bench, People, false);
    const QStringList names = {
        QStringLiteral("reading the staff list"),    QStringLiteral("filling the template"),
        QStringLiteral("writing .htm and _tmp.htm"), QStringLiteral("plain text (.txt)"),
        QStringLiteral("RTF, two offices"),          QStringLiteral("checks of the written files")};
    double sums[2] = {0, 0};
    for (qsizetype i = 0; i < names.size(); ++i) {
        row(names[i], seconds(now.milliseconds[i]), seconds(before.milliseconds[i]));
        sums[0] += now.milliseconds[i];
        sums[1] += before.milliseconds[i];
    }
    row(QStringLiteral("all stages one after another"), seconds(sums[0]), seconds(sums[1]));
}

}  // namespace

int main(int argc, char* argv[])
{
    prepareBrowserEngine();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();

    if (arguments.contains(QStringLiteral("--help"))) {
        out << "kvarelin-bench [--before-build DIR] [--window-click | --only-batch | --no-batch]\n"
               "kvarelin-bench --people N[,N...]\n"
               "Prints Kvarelin's speed figures; the window's need an X display "
               "(benchmarks/run.sh\n"
               "starts one). DIR: another build's folder, whose programs are timed beside these.\n";
        return 0;
    }
    Bench bench;
    if (!bench.isValid())
        return 1;
    // --people 10000,100000: only batches of that many people, each watched as it goes.
    const qsizetype peopleAt = arguments.indexOf(QStringLiteral("--people"));
    if (peopleAt >= 0) {
        const QList<int> counts = peopleCounts(arguments.value(peopleAt + 1));
        if (counts.isEmpty()) {
            QTextStream(stderr) << "--people needs counts, e.g. --people 10000,100000\n";
            return 2;
        }
        scaleFigures(bench, counts);
        return 0;
    }
    // --before-build DIR: the window's click and the batch beside that build's programs, the
    // batch rather than beside soffice per call; --only-batch: the batch figures alone.
    BatchWays ways;
    const qsizetype beforeAt = arguments.indexOf(QStringLiteral("--before-build"));
    if (beforeAt >= 0)
        ways.beforeBuild = arguments.value(beforeAt + 1);
    out << "Kvarelin's figures. \"now\": LibreOffice kept running and a warm text page; "
           "\"before\": soffice per call and a new page per plain text.\n"
        << "Load average at the start: " << loadAverage() << "\n";
    if (arguments.contains(QStringLiteral("--window-click"))) {
        windowClickFigures(bench, ways.beforeBuild);
        return 0;
    }
    const bool onlyBatch = arguments.contains(QStringLiteral("--only-batch"));
    if (!onlyBatch) {
        clickFigures(bench);
        windowFigures(bench);
        windowClickFigures(bench, ways.beforeBuild);
    }
    if (!arguments.contains(QStringLiteral("--no-batch"))) {
        batchFigures(bench, ways);
        stageFigures(bench);
    }
    out << "\nLoad average at the end: " << loadAverage() << "\n";
    return 0;
}
