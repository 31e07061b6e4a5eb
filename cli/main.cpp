#include "batchcommand.h"
#include "browserengine.h"
#include "console.h"
#include "consolehost.h"
#include "generatecommand.h"
#include "interruption.h"
#include "logoncommand.h"
#include "programarguments.h"
#include "qtmessages.h"
#include "reportableerror.h"
#include "stopreport.h"
#include "stopsignals.h"
#include "translations.h"
#include "usageerror.h"
#include "waitlistener.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace {

// The program's texts outside its commands, translated in the context "KvarelinCli".
class KvarelinCli
{
    Q_DECLARE_TR_FUNCTIONS(KvarelinCli)
};

// The help of the program as a whole, a paragraph to a translation.
QString usage()
{
    const QStringList paragraphs{
        KvarelinCli::tr("Usage: kvarelin-cli <command> [options]\n"),
        KvarelinCli::tr(
            "Kvarelin without its window: fills an HTML e-mail signature template and writes the\n"
            "signature set (HTML, plain text, RTF) with the same engine as the window.\n"),
        //: The command names stay as they are
        KvarelinCli::tr(
            "Commands:\n"
            "  generate   one signature, as a click on the window's save icon makes it\n"
            "  batch      a signature set per person of a staff list (CSV) or the directory\n"
            "  logon      the logon script's run: the current user's signature set by the\n"
            "             office's configuration\n"),
        KvarelinCli::tr(
            "kvarelin-cli <command> --help tells more about a command.\n"
            "Works without a display: with neither DISPLAY nor WAYLAND_DISPLAY set (and no\n"
            "QT_QPA_PLATFORM), the browser engine runs offscreen.\n"),
    };
    return paragraphs.join(u'\n');
}

int runCommand(const QStringList& arguments)
{
    const QString command = arguments[1];
    // Each command parses its own options, behind the program's path.
    const QStringList rest = QStringList{arguments[0]} + arguments.mid(2);
    if (command == QStringLiteral("generate"))
        return runGenerate(rest);
    if (command == QStringLiteral("logon"))
        return runLogon(rest);
    return runBatch(rest);
}

// What needs neither a display nor the browser engine, whose start-up may talk on standard
// error, is answered before either exists: the help, the version, and a missing or unknown
// command. Returns the exit status, or -1 for a command to run.
int answerWithoutEngine(int argc, char* argv[])
{
    if (argc >= 2
        && (QByteArrayView(argv[1]) == "generate" || QByteArrayView(argv[1]) == "batch"
            || QByteArrayView(argv[1]) == "logon"))
        return -1;
    // A plain application object, which loads no platform plug-in, for the translations;
    // it is given no argument to take for itself.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    const Translations translations(Translations::userLocale());
    if (argc < 2) {
        printError(KvarelinCli::tr("no command given; run \"kvarelin-cli --help\""));
        return 2;
    }
    const QByteArrayView first(argv[1]);
    if (first == "--help" || first == "-h" || first == "help") {
        std::fputs(usage().toUtf8().constData(), stdout);
        return 0;
    }
    if (first == "--version" || first == "-v") {
        std::fputs("kvarelin-cli " KVARELIN_VERSION "\n", stdout);
        return 0;
    }
    printError(KvarelinCli::tr("unknown command \"%1\"; the commands are generate, batch and "
                               "logon (run \"kvarelin-cli --help\")")
                   .arg(QString::fromLocal8Bit(argv[1])));
    return 2;
}

// Runs the command and reports how it ended; returns the exit status.
int runReported(const QStringList& arguments)
{
    int status = 0;
    QString error;
    int stoppedBy = 0;  // the signal whose Interrupted cut the run short
    try {
        status = runCommand(arguments);
    } catch (const Interrupted& stop) {
        stoppedBy = stop.signalNumber();
    } catch (const UsageError& usage) {
        error = usage.text();
        status = 2;
    } catch (const ReportableError& reportable) {
        error = reportable.text();
        status = 1;
    } catch (const std::exception& exception) {
        // The program's own exceptions carry UTF-8 texts.
        error = QString::fromUtf8(exception.what());
        status = 1;
    }
    // A progress bar stays where it stands, showing how far the run got.
    finishStatusLine();
    // A stop ends the run as stopped, also when a wait took it for a failure or nothing
    // waited to notice it.
    if (const int signalNumber = stoppedBy ? stoppedBy : Interruption::requestedSignal()) {
        printError(stopReport(signalNumber, stoppedBy != 0));
        return stopExitStatus(signalNumber);
    }
    if (!error.isEmpty())
        printError(error);
    return status;
}

}  // namespace

int main(int argc, char* argv[])
{
    quietQtMessages();
    // Output that did not reach standard output (a full disk behind a redirect) fails the run.
    if (const int status = answerWithoutEngine(argc, argv); status >= 0) {
        const bool outputWritten = finishStandardOutput();
        return outputWritten || status != 0 ? status : 1;
    }
    StopSignals stopSignals;
    prepareBrowserEngine();
    // The browser engine needs a platform plug-in; without a display it renders offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its own options (-platform, -display, --name, -reverse...) out of the
    // arguments it is given, with the X11 plug-in the command's --name among them: it gets
    // the program's name alone, and the command every argument.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    QGuiApplication::setApplicationName(QStringLiteral("kvarelin-cli"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KVARELIN_VERSION));
    const Translations translations(Translations::userLocale());
    QStringList arguments;
    try {
        arguments = programArguments(argc, argv);
    } catch (const UsageError& error) {
        printError(error.text());
        return 2;
    }
    stopSignals.wakeEventLoop();
    ConsoleWaitListener waits;
    const ScopedWaitListener waitListener(waits);

    const int status = runReported(arguments);
    const bool outputWritten = finishStandardOutput();
    return outputWritten || status != 0 ? status : 1;
}
