// Times the generation run on the sample templates: without the signature set, the
// plain-text conversion alone, and with the whole set (LibreOffice included).

#include "browserengine.h"
#include "codepage.h"
#include "generatesignature.h"
#include "htmltotext.h"
#include "libreofficeconverter.h"
#include "signaturehost.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "textbuffer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <sys/resource.h>

namespace {

// Stands in for the window during a run: notices go to stderr, so they never mix with the table on
// stdout, and Navigate does nothing, so no preview is loaded within the timed work.
class SilentHost : public SignatureHost
{
public:
    void ShowNotice(const QString& text) override
    {
        QTextStream(stderr) << "notice: " << text << "\n";
    }
    void Navigate(const QUrl&) override {}
};

class NoFolderOpener : public FolderOpener
{
public:
    void openFolder(const QString&) override {}
};

// Milliseconds of one measured series. first and second keep the order in which the runs took
// place, so a cold start stays visible beside the median, which covers all runs, those two
// included.
struct Figures
{
    double first = 0;
    double second = 0;
    double median = 0;
    int runs = 0;
};

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Runs work the given number of times, at least once, since the median reads an element of the
// list. With 21 runs it is times[10], the eleventh smallest; with 5 it is times[2].
Figures measure(int runs, const std::function<void()>& work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times << millisecondsOf(work);
    Figures figures;
    figures.runs = runs;
    // Read before the sort below, which loses the order of the runs. With a single run, value(1)
    // gives 0 for second.
    figures.first = times.value(0);
    figures.second = times.value(1);
    std::sort(times.begin(), times.end());
    figures.median = times[times.size() / 2];
    return figures;
}

// The widths match those of the heading printed in main, so a change here needs the same one
// there. The negative width pads on the right, which puts the names at the left edge.
QString row(const QString& what, const Figures& f)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(what, -44)
        .arg(f.first, 10, 'f', 1)
        .arg(f.second, 10, 'f', 1)
        .arg(f.median, 10, 'f', 1)
        .arg(f.runs, 5);
}

// Linux gives ru_maxrss in KiB. For RUSAGE_CHILDREN it is the largest single child that has ended
// and been waited for, not a sum over the children.
long peakKilobytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char* argv[])
{
    // This and the platform choice come before QGuiApplication, which reads QT_QPA_PLATFORM as it
    // is constructed. Without an X or Wayland display the offscreen platform lets the program run
    // all the same.
    prepareBrowserEngine();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QString templates = QDir(QStringLiteral(KVARELIN_SOURCE_DIR "/templates")).absolutePath();
    const int quickRuns = 21;
    const int setRuns = 5;

    // Takes everything the runs write: APPDATA, the current folder and the office profile all lie
    // in it. Declared before the converters, it is removed only after they are destroyed.
    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("appdata/Microsoft/Signatures"));
    qputenv("APPDATA", work.filePath(QStringLiteral("appdata")).toUtf8());
    QDir::setCurrent(work.path());
    CodePage::overrideSystem(CodePage::fromName("windows-1251"));

    SilentHost host;
    WebEnginePlainTextConverter plainText;
    // A fresh profile: the first run with the set shows the cold start users see once.
    LibreOfficeConverter rtf({QString(), work.filePath(QStringLiteral("libreoffice-profile"))});
    NoFolderOpener opener;
    SignatureServices services{plainText, rtf, opener};

    QTextStream out(stdout);
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("milliseconds"), -44)
               .arg(QStringLiteral("first"), 10)
               .arg(QStringLiteral("second"), 10)
               .arg(QStringLiteral("median"), 10)
               .arg(QStringLiteral("runs"), 5);
    out.flush();

    for (const QString& name : QDir(templates).entryList({QStringLiteral("*template*.htm")})) {
        // Made anew for each template, so MakeFiles, set further down for the last measurement,
        // does not carry over into the next template's run without the set.
        TSignatureInput input;
        input.TemplateName = QDir(templates).filePath(name);
        input.FullName = QStringLiteral("Иванов Иван Петрович");
        input.Position = QStringLiteral("Ведущий инженер");
        input.Email = QStringLiteral("ivanov@example.ru");
        input.InternalNumber = QStringLiteral("123");
        input.Mobile = QStringLiteral("+7 912 345 67 89");
        input.ExtraMobile = QStringLiteral("+7 900 000 11 22");
        input.ExtraMobileOn = true;

        out << name << "\n";
        out << row(QStringLiteral("  run without the signature set"),
                   measure(quickRuns, [&] { GenerateSignature(input, host, services); }))
            << "\n";
        out.flush();

        // The text is loaded once, outside the timing, and goes to the converter just as it stands
        // in the template, with none of the fields of input put in.
        TextBuffer filled;
        filled.Load(input.TemplateName);
        const QString html = filled.GetText();
        out << row(QStringLiteral("  HtmlToText alone"),
                   measure(quickRuns, [&] { HtmlToText(html); }))
            << "\n";
        out.flush();

        input.MakeFiles = true;
        out << row(QStringLiteral("  run with the signature set"),
                   measure(setRuns, [&] { GenerateSignature(input, host, services); }))
            << "\n";
        out.flush();
    }

    out << QStringLiteral("peak memory: this process %1 MiB, largest child (LibreOffice) %2 MiB\n")
               .arg(peakKilobytes(RUSAGE_SELF) / 1024.0, 0, 'f', 1)
               .arg(peakKilobytes(RUSAGE_CHILDREN) / 1024.0, 0, 'f', 1);
    return 0;
}
