#include "clirun.h"
#include "generatesignature.h"
#include "loopbacklistener.h"
#include "programsfornobody.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "testsupport.h"
#include "unreachableservices.h"

#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

// Runs the real kvarelin-cli (built by CMake before this test) in temporary folders, with
// the real browser engine and LibreOffice, and compares what it writes with a direct run
// of the engine, which is what the window does on a click.

namespace {

// The system's environment with the program's caches, its LibreOffice profiles among
// them, in a folder of this test program's own: away from the user's home and from a
// running Kvarelin, and one for the whole run, so that the profiles stay warm.
QProcessEnvironment cliEnvironment()
{
    static const QTemporaryDir cache;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    return environment;
}

CliRun runCli(const QStringList& arguments, const QString& workingDirectory,
              const QProcessEnvironment& environment = cliEnvironment())
{
    return runProgram(QStringLiteral(KVARELIN_CLI), arguments, workingDirectory, environment);
}

QStringList lines(const QString& text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// What the window writes for the input: the click's run in a folder of its own.
QStringList windowRun(const TSignatureInput& input, const QString& folder)
{
    ScopedCurrentDir cwd(folder);
    RecordingHost host;
    UnreachableServices services;
    return GenerateSignature(input, host, services.services);
}

const QString TemplateText = QStringLiteral(
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\"></head>\n"
    "<body><p><b>%username%</b>, %position%</p>\n"
    "<p>Тел.: +7 (495) 123-45-67, внутр. %phone_int%</p>\n"
    "<p>Моб.: %phone_mobile%</p><p><a href=\"mailto:x\">%email%</a></p></body></html>\n");

QByteArray utf8Template(const QString& charset = QStringLiteral("utf-8"))
{
    return QByteArray("\xEF\xBB\xBF") + TemplateText.arg(charset).toUtf8();
}

QByteArray utf16LeTemplate()
{
    return QByteArray("\xFF\xFE")
           + QStringEncoder(QStringConverter::Utf16LE)
                 .encode(TemplateText.arg(QStringLiteral("utf-16")));
}

const QString blankMobile = QStringLiteral("+7") + QString(14, u' ');

// A real X server of the test's own, on a display number it picks itself.
class XServer
{
public:
    XServer()
    {
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    }
    ~XServer()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }

    /** ":N" once the server listens; empty when it did not start. */
    QString display()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return QString();
        }
        return u':' + QString::fromLatin1(m_process.readLine().trimmed());
    }

private:
    QProcess m_process;
};

}  // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void generateWritesWhatTheWindowWrites_data();
    void generateWritesWhatTheWindowWrites();
    void leftOutTemplateIsTheWindowsOne();
    void refusesABadCommandLine_data();
    void refusesABadCommandLine();
    void qtTakesNoOption_data();
    void qtTakesNoOption();
    void refusesArgumentsThatAreNotUtf8_data();
    void refusesArgumentsThatAreNotUtf8();
    void failsWhenStandardOutputCannotBeWritten_data();
    void failsWhenStandardOutputCannotBeWritten();
    void generateWritesTheSignatureSet();
    void generateFailsAfterANotice();
    void saysWhyTheFilesFailed_data();
    void saysWhyTheFilesFailed();
    void opensTheFolderByItsFullPath();
    void fetchesNothingATemplateNames();
    void longestNameGetsItsRtf();
    void batchSkipsBadRows();
    void batchReadsExcelsSemicolonsAndMark();
    void speaksTheUsersLanguage_data();
    void speaksTheUsersLanguage();
    void batchWithoutLibreOfficeKeepsTheCopies();
    void warnsAboutTheWrittenFiles_data();
    void warnsAboutTheWrittenFiles();
    void warnsAboutANulInTheTemplate();
    void warnsAboutWhatHidesTheSignature_data();
    void warnsAboutWhatHidesTheSignature();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

void TestCli::init()
{
    QVERIFY(!cliEnvironment().value(QStringLiteral("XDG_CACHE_HOME")).isEmpty());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("cli")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("window")));
}

void TestCli::generateWritesWhatTheWindowWrites_data()
{
    QTest::addColumn<QByteArray>("templateBytes");
    QTest::addColumn<QStringList>("options");
    // What the window's fields read for the same values.
    QTest::addColumn<QStringList>("fields");  // name, position, email, internal, mobile, extra
    QTest::addColumn<bool>("extraOn");

    QTest::newRow("UTF-16, every option")
        << utf16LeTemplate()
        << QStringList{QStringLiteral("--name"),         QStringLiteral("Иванов Иван Петрович"),
                       QStringLiteral("--position"),     QStringLiteral("Инженер"),
                       QStringLiteral("--email"),        QStringLiteral("ivanov@example.ru"),
                       QStringLiteral("--internal"),     QStringLiteral("012"),
                       QStringLiteral("--mobile"),       QStringLiteral("8 912 345-67-89"),
                       QStringLiteral("--extra-mobile"), QStringLiteral("+7 (900) 111 22 33")}
        << QStringList{QStringLiteral("Иванов Иван Петрович"), QStringLiteral("Инженер"),
                       QStringLiteral("ivanov@example.ru"),    QStringLiteral("012"),
                       QStringLiteral("+7 912 345 67 89"),     QStringLiteral("+7 900 111 22 33")}
        << true;
    QTest::newRow("UTF-8, options left out")
        << utf8Template() << QStringList()
        << QStringList{QString(),   QString(),  QString(), QStringLiteral("000"),
                       blankMobile, blankMobile}
        << false;
    QTest::newRow("extra number ticked, blank; odd name")
        << utf8Template()
        << QStringList{QStringLiteral("--name"),         QStringLiteral("Ли #1 %20?"),
                       QStringLiteral("--mobile"),       QStringLiteral("9123456789"),
                       QStringLiteral("--extra-mobile"), QString()}
        << QStringList{QStringLiteral("Ли #1 %20?"),
                       QString(),
                       QString(),
                       QStringLiteral("000"),
                       QStringLiteral("+7 912 345 67 89"),
                       blankMobile}
        << true;
}

void TestCli::generateWritesWhatTheWindowWrites()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QStringList, options);
    QFETCH(QStringList, fields);
    QFETCH(bool, extraOn);

    const QString cliDir = path(QStringLiteral("cli"));
    const QString windowDir = path(QStringLiteral("window"));
    const QString templateName = QStringLiteral("office_template.htm");
    QVERIFY(writeBytes(cliDir + u'/' + templateName, templateBytes));
    QVERIFY(writeBytes(windowDir + u'/' + templateName, templateBytes));

    const CliRun run =
        runCli(QStringList{QStringLiteral("generate"), QStringLiteral("--template"), templateName}
                   + options,
               cliDir);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.err.contains(QStringLiteral("error:")), qPrintable(run.err));

    TSignatureInput input;
    input.TemplateName = templateName;
    input.FullName = fields[0];
    input.Position = fields[1];
    input.Email = fields[2];
    input.InternalNumber = fields[3];
    input.Mobile = fields[4];
    input.ExtraMobile = fields[5];
    input.ExtraMobileOn = extraOn;
    const QStringList windowWritten = windowRun(input, windowDir);

    QCOMPARE(windowWritten.size(), 1);
    const QString fileName = QFileInfo(windowWritten[0]).fileName();
    QCOMPARE(lines(run.out), QStringList{QDir(cliDir).absoluteFilePath(fileName)});
    QCOMPARE(folderEntries(cliDir), folderEntries(windowDir));
    const QByteArray written = readBytes(windowWritten[0]);
    QVERIFY(!written.isEmpty());
    QCOMPARE(readBytes(QDir(cliDir).filePath(fileName)), written);
}

void TestCli::leftOutTemplateIsTheWindowsOne()
{
    // The window starts with "cbb1" in its template box; with no such file the run fails
    // with the engine's own error.
    const CliRun run = runCli(
        {QStringLiteral("generate"), QStringLiteral("--name"), QStringLiteral("Иванов Иван")},
        path(QStringLiteral("cli")));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("error: Cannot open file \"")
                              + QDir(path(QStringLiteral("cli"))).filePath(QStringLiteral("cbb1"))
                              + QStringLiteral("\". No such file or directory")),
             qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(folderEntries(path(QStringLiteral("cli"))), QStringList());
}

void TestCli::refusesABadCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList generate{QStringLiteral("generate"), QStringLiteral("--template"),
                               QStringLiteral("office_template.htm")};
    QTest::newRow("short mobile")
        << generate + QStringList{QStringLiteral("--mobile"), QStringLiteral("912 345 67")}
        << QStringLiteral("error: --mobile: \"912 345 67\" is not a mobile number");
    QTest::newRow("extra mobile with a foreign code")
        << generate
               + QStringList{QStringLiteral("--extra-mobile"), QStringLiteral("+44 20 7946 0958")}
        << QStringLiteral("error: --extra-mobile: \"+44 20 7946 0958\" is not a Russian number: "
                          "after \"+\" comes the country code");
    QTest::newRow("two-digit extension")
        << generate + QStringList{QStringLiteral("--internal"), QStringLiteral("12")}
        << QStringLiteral("error: --internal: \"12\" is not an extension");
    QTest::newRow("line break in the name")
        << generate + QStringList{QStringLiteral("--name"), QStringLiteral("Иванов\nИван")}
        << QStringLiteral("error: --name: a line break cannot go into a file name");
    QTest::newRow("control character in the position")
        << generate + QStringList{QStringLiteral("--position"), QStringLiteral("Инженер\x1b[31m")}
        << QStringLiteral(
               "error: --position: the control character U+001B cannot go into a signature");
    QTest::newRow("unknown option")
        << generate + QStringList{QStringLiteral("--nmae"), QStringLiteral("Иванов")}
        << QStringLiteral("error: Unknown option 'nmae'.");
    QTest::newRow("value missing")
        << QStringList{QStringLiteral("generate"), QStringLiteral("--template")}
        << QStringLiteral("error: Missing value after '--template'.");
    QTest::newRow("unknown command")
        << QStringList{QStringLiteral("make")} << QStringLiteral("error: unknown command \"make\"");
    QTest::newRow("batch without --out")
        << QStringList{QStringLiteral("batch"), QStringLiteral("staff.csv"),
                       QStringLiteral("--template"), QStringLiteral("office_template.htm")}
        << QStringLiteral("error: --out is required");
    QTest::newRow("staff list without a name column")
        << QStringList{QStringLiteral("batch"),      QStringLiteral("nameless.csv"),
                       QStringLiteral("--template"), QStringLiteral("office_template.htm"),
                       QStringLiteral("--out"),      QStringLiteral("out")}
        << QStringLiteral(
               "error: nameless.csv: the header (row 1) has no \"ФИО\" (full_name) column");
}

void TestCli::refusesABadCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    QVERIFY(writeBytes(dir + QStringLiteral("/staff.csv"), "full_name\nИванов Иван\n"));
    QVERIFY(writeBytes(dir + QStringLiteral("/nameless.csv"), "Фамилия;Имя\nИванов;Иван\n"));
    const QStringList before = folderEntries(dir);

    const CliRun run = runCli(arguments, dir);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(folderEntries(dir), before);
}

void TestCli::qtTakesNoOption_data()
{
    QTest::addColumn<bool>("x11");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("written");  // empty: refused as an unknown option

    const QStringList name{QStringLiteral("--name"), QStringLiteral("Петров Пётр")};
    // Regression test: Qt's X11 plug-in took --name for itself, and the run wrote
    // DefaultSign.htm with exit status 0.
    for (const bool x11 : {true, false}) {
        const char* const display = x11 ? "X11 display" : "no display";
        QTest::addRow("%s: --name", display) << x11 << name << QStringLiteral("Petrov_Pyotr.htm");
        // Options of Qt's own: each is the command's to refuse, none changes the run.
        for (const QStringList& options :
             {QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")},
              QStringList{QStringLiteral("--display"), QStringLiteral(":0")},
              QStringList{QStringLiteral("-reverse")},
              QStringList{QStringLiteral("--style"), QStringLiteral("fusion")},
              QStringList{QStringLiteral("--session"), QStringLiteral("s1")}})
            QTest::addRow("%s: %s", display, qPrintable(options.first()))
                << x11 << options + name << QString();
    }
}

void TestCli::qtTakesNoOption()
{
    QFETCH(bool, x11);
    QFETCH(QStringList, options);
    QFETCH(QString, written);

    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    const QStringList arguments =
        QStringList{QStringLiteral("generate"), QStringLiteral("--template"),
                    QStringLiteral("office_template.htm")}
        + options;
    QProcessEnvironment environment = cliEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    std::optional<XServer> server;
    if (x11) {
        // Qt's X11 plug-in, whatever ctest chose.
        const QString display = server.emplace().display();
        QVERIFY(!display.isEmpty());
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Under the sanitizers: libxkbcommon-x11 hands strndup() a buffer without a final NUL,
        // which the strict string checks take for an overflow, and a library the X11
        // plug-in loads leaks where no suppression can name it. Every other check stays on.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!sanitizer.isEmpty())
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               sanitizer
                                   + QStringLiteral(":strict_string_checks=0:detect_leaks=0"));
    } else {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    const CliRun run = runCli(arguments, dir, environment);

    if (written.isEmpty()) {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("error: Unknown option")), qPrintable(run.err));
        QCOMPARE(folderEntries(dir), QStringList{QStringLiteral("office_template.htm")});
    } else {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(lines(run.out), QStringList{dir + u'/' + written});
        QCOMPARE(folderEntries(dir), (QStringList{written, QStringLiteral("office_template.htm")}));
    }
}

void TestCli::refusesArgumentsThatAreNotUtf8_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");

    // "Иванов" from a script saved in Windows-1251.
    QTest::newRow("name in Windows-1251") << QByteArray("\xC8\xE2\xE0\xED\xEE\xE2")
                                          << QStringLiteral("\\xC8\\xE2\\xE0\\xED\\xEE\\xE2");
    // A letter cut in two, as a byte-counting cut leaves it.
    QTest::newRow("last letter cut in two")
        << QByteArray("\xD0\x98\xD0\xB2\xD0") << QStringLiteral("Ив\\xD0");
}

// Such a value was turned into replacement characters: a file "I\uFFFD\uFFFD.htm".
void TestCli::refusesArgumentsThatAreNotUtf8()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);

    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    // QProcess takes text only: the shell's printf makes the bytes.
    QString octal;
    for (const char byte : name)
        octal +=
            u'\\' + QString::number(static_cast<unsigned char>(byte), 8).rightJustified(3, u'0');
    const CliRun run = runProgram(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec \"$0\" generate --template office_template.htm --name \"$(printf "
                        "'%1')\"")
             .arg(octal),
         QStringLiteral(KVARELIN_CLI)},
        dir, cliEnvironment());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(lines(run.err).filter(QStringLiteral("error:")),
             QStringList{QStringLiteral("error: argument 5 (\"%1\") is not UTF-8 "
                                        "text; give names and values in UTF-8")
                             .arg(shown)});
    QCOMPARE(folderEntries(dir), QStringList{QStringLiteral("office_template.htm")});
}

void TestCli::failsWhenStandardOutputCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("sizeLimit");  // else a full disk
    QTest::addColumn<QString>("reason");

    const QStringList generate{QStringLiteral("generate"), QStringLiteral("--template"),
                               QStringLiteral("office_template.htm"), QStringLiteral("--name"),
                               QStringLiteral("Иванов Иван")};
    const QString full = QStringLiteral("No space left on device");
    QTest::newRow("generate, disk full") << generate << false << full;
    QTest::newRow("version, disk full")
        << QStringList{QStringLiteral("--version")} << false << full;
    // The help is printed by stdio calls that keep no reason for their failure.
    QTest::newRow("batch help, disk full")
        << QStringList{QStringLiteral("batch"), QStringLiteral("--help")} << false << QString();
    QTest::newRow("generate, past the file size limit")
        << generate << true << QStringLiteral("File too large");
}

// The output was lost while the run said it went well: a script reading the list of files
// written found it empty.
void TestCli::failsWhenStandardOutputCannotBeWritten()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, sizeLimit);
    QFETCH(QString, reason);

    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    // The redirect's file already stands at the limit, which the run's own files stay under.
    constexpr rlim_t Limit = 4096;
    const QString output = path(QStringLiteral("output.txt"));
    QVERIFY(writeBytes(output, QByteArray(Limit, 'x')));

    QProcess process;
    process.setProgram(QStringLiteral(KVARELIN_CLI));
    process.setArguments(arguments);
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(cliEnvironment());
    if (sizeLimit) {
        process.setStandardOutputFile(output, QIODevice::Append);
        process.setChildProcessModifier([] {
            const rlimit limit{Limit, Limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    } else {
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    }
    process.start();
    QVERIFY(process.waitForFinished(600000));
    // Not ended by SIGXFSZ half-way: the program reports the failed write itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(error.contains(QStringLiteral("error: cannot write to standard output")
                            + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)),
             qPrintable(error));
}

void TestCli::generateWritesTheSignatureSet()
{
    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("signatures")));
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("APPDATA"),
                       path(QStringLiteral("window")));  // must stay untouched
    // As a logon script runs it: no display, no session's runtime folder (Qt would say so
    // on standard error), and no --no-open either.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));

    const CliRun run =
        runCli({QStringLiteral("generate"), QStringLiteral("--template"),
                QStringLiteral("office_template.htm"), QStringLiteral("--name"),
                QStringLiteral("Иванов Иван"), QStringLiteral("--email"),
                QStringLiteral("i@example.ru"), QStringLiteral("--files"),
                QStringLiteral("--signature-folder"), dir + QStringLiteral("/signatures")},
               dir, environment);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());  // no folder to open, and nothing said about it
    const QString set = dir + QStringLiteral("/signatures/Ivanov_Ivan");
    QCOMPARE(lines(run.out),
             (QStringList{dir + QStringLiteral("/Ivanov_Ivan.htm"), set + QStringLiteral(".htm"),
                          set + QStringLiteral(".txt"), set + QStringLiteral(".rtf")}));
    QCOMPARE(folderEntries(dir + QStringLiteral("/signatures")),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf"),
                          QStringLiteral("Ivanov_Ivan.txt")}));
    QVERIFY(readBytes(set + QStringLiteral(".rtf")).startsWith("{\\rtf"));
    QCOMPARE(readBytes(set + QStringLiteral(".htm")),
             readBytes(dir + QStringLiteral("/Ivanov_Ivan.htm")));
    QVERIFY(
        readBytes(set + QStringLiteral(".txt")).contains(QStringLiteral("Иванов Иван").toUtf8()));
    QCOMPARE(folderEntries(path(QStringLiteral("window"))), QStringList());
}

void TestCli::generateFailsAfterANotice()
{
    // Without LibreOffice the window shows "Не могу запустить MS Word" and leaves the
    // temporary copy; the command line goes on as the window does, but fails.
    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("signatures")));
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       path(QStringLiteral("window")));  // an empty folder: no soffice there

    const CliRun run = runCli({QStringLiteral("generate"), QStringLiteral("--template"),
                               QStringLiteral("office_template.htm"), QStringLiteral("--name"),
                               QStringLiteral("Иванов Иван"), QStringLiteral("--files"),
                               QStringLiteral("--no-open"), QStringLiteral("--signature-folder"),
                               dir + QStringLiteral("/signatures")},
                              dir, environment);
    QCOMPARE(run.exitCode, 1);
    const QString set = dir + QStringLiteral("/signatures/Ivanov_Ivan");
    // The window's notice, then what lies behind it, as a batch tells it.
    QVERIFY2(run.err.contains(
                 QStringLiteral("warning: Не могу запустить MS Word\nwarning: LibreOffice was not "
                                "found: neither soffice nor libreoffice is on the PATH. The "
                                "temporary copy \"%1_tmp.htm\" is left in the folder.\n")
                     .arg(set)),
             qPrintable(run.err));
    QCOMPARE(lines(run.out),
             (QStringList{dir + QStringLiteral("/Ivanov_Ivan.htm"), set + QStringLiteral(".htm"),
                          set + QStringLiteral(".txt"), set + QStringLiteral("_tmp.htm")}));
}

void TestCli::saysWhyTheFilesFailed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("cause");  // %1: the run's directory

    const QString preview = QStringLiteral("Ошибка записи временного файла!");
    const QString folder =
        QStringLiteral("Ошибка сохранения, возможно папка%1/sig/ не существует!");
    QTest::newRow("preview copy, permission denied")
        << QStringLiteral("read-only directory") << preview
        << QStringLiteral("Cannot create file \"%1/Ivanov_Ivan.htm\". Permission denied");
    QTest::newRow("signature folder on a read-only file system")
        << QStringLiteral("read-only mount") << folder
        << QStringLiteral("Cannot create file \"%1/sig/Ivanov_Ivan.htm\". Read-only file system");
    QTest::newRow("signature folder on a full disk")
        << QStringLiteral("full mount") << folder
        << QStringLiteral("Cannot write file \"%1/sig/Ivanov_Ivan.htm\". No space left on device");
    // The folder is there: the notice's guess is wrong, and the cause says so.
    QTest::newRow("plain text of a frameset")
        << QStringLiteral("frameset") << folder
        << QStringLiteral("The plain text could not be made: The document has no body element. "
                          "The folder \"%1/sig/\" is there; only the plain text "
                          "\"%1/sig/Ivanov_Ivan.txt\" was not written.");
}

// The window shows only its fixed notice; the command line says after it what the system
// answered and for which file, or which step failed.
void TestCli::saysWhyTheFilesFailed()
{
    QFETCH(QString, fault);
    QFETCH(QString, notice);
    QFETCH(QString, cause);

    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("sig")));
    QByteArray templateBytes = utf8Template();
    if (fault == QStringLiteral("frameset"))
        templateBytes = "<html><frameset cols=\"50%,50%\"><frame src=\"a.htm\"><frame "
                        "src=\"b.htm\"></frameset><!-- %username% --></html>";
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), templateBytes));
    QStringList arguments{QStringLiteral("generate"), QStringLiteral("--template"),
                          QStringLiteral("office_template.htm"), QStringLiteral("--name"),
                          QStringLiteral("Иванов Иван")};
    if (fault != QStringLiteral("read-only directory"))
        arguments << QStringLiteral("--files") << QStringLiteral("--signature-folder")
                  << QStringLiteral("sig") << QStringLiteral("--no-open")
                  << QStringLiteral("--no-mail-client");

    std::optional<ProgramsForNobody> forNobody;
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(cliEnvironment());
    process.setProgram(QStringLiteral(KVARELIN_CLI));
    if (fault == QStringLiteral("read-only directory")) {
        // The superuser may write anywhere: the run is then made by nobody.
        const bool superuser = ::geteuid() == 0;
        if (superuser) {
            for (const QString& folder : {m_dir->path(), dir})
                QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
            forNobody.emplace(QStringLiteral(KVARELIN_CLI));
            QVERIFY2(forNobody->isValid(), qPrintable(forNobody->errorText()));
            process.setProgram(forNobody->cli());
            process.setProcessEnvironment(forNobody->environment(cliEnvironment()));
        }
        QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x5555)));
        process.setArguments(arguments);
        process.setChildProcessModifier([superuser] {
            constexpr uid_t Nobody = 65534;
            if (superuser
                && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
                ::_exit(99);
        });
    } else if (fault.endsWith(QStringLiteral(" mount"))) {
        // A file system of the run's own, in a mount namespace that ends with it: read-only,
        // or one page large and already full.
        const QString mount =
            fault == QStringLiteral("read-only mount")
                ? QStringLiteral("mount -t tmpfs -o ro tmpfs sig || exit 97")
                : QStringLiteral("mount -t tmpfs -o size=4k tmpfs sig || exit 97; "
                                 "head -c 65536 /dev/zero > sig/filler 2>/dev/null");
        process.setProgram(QStringLiteral("unshare"));
        process.setArguments(
            QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                        QStringLiteral("--mount"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        mount + QStringLiteral("; exec \"$0\" \"$@\""),
                        QStringLiteral(KVARELIN_CLI)}
            + arguments);
    } else {
        process.setArguments(arguments);
    }
    process.start();
    if (!process.waitForFinished(600000))
        process.kill();
    const QString error = QString::fromUtf8(process.readAllStandardError());
    if (fault.endsWith(QStringLiteral(" mount"))
        && (process.exitCode() == 97 || process.error() == QProcess::FailedToStart))
        QSKIP(qPrintable(QStringLiteral("no mount namespace of our own: ") + error));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(error.contains(
                 QStringLiteral("warning: %1\nwarning: %2\n")
                     .arg(QString(notice).replace(QStringLiteral("%1"), dir), cause.arg(dir))),
             qPrintable(error));
}

// Nothing a template names elsewhere is fetched while its set is made, neither by the page
// that makes the plain text nor by LibreOffice: a tracking picture would learn of every
// signature, and a template could make the program call any address.
void TestCli::fetchesNothingATemplateNames()
{
    LoopbackListener listener;
    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("sig")));
    QVERIFY(
        writeBytes(dir + QStringLiteral("/remote_template.htm"), listener.signature().toUtf8()));
    const CliRun run = runCli({QStringLiteral("generate"), QStringLiteral("--template"),
                               QStringLiteral("remote_template.htm"), QStringLiteral("--name"),
                               QStringLiteral("Иванов Иван"), QStringLiteral("--files"),
                               QStringLiteral("--signature-folder"), QStringLiteral("sig"),
                               QStringLiteral("--no-open"), QStringLiteral("--no-mail-client")},
                              dir);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(listener.connections(), 0);
    QVERIFY(readBytes(dir + QStringLiteral("/sig/Ivanov_Ivan.rtf")).startsWith("{\\rtf"));
    // The signature keeps its links; only the program leaves them alone.
    QVERIFY(readBytes(dir + QStringLiteral("/sig/Ivanov_Ivan.htm"))
                .contains(listener.address().toUtf8()));
}

// LibreOffice cannot open a file whose name is as long as a set's names may be; it reads a
// copy with a short name of its own.
void TestCli::longestNameGetsItsRtf()
{
    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("sig")));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    // 247 bytes: with "_tmp.htm", the 255 a file name may have.
    const QString name = QString(247, u'x');
    const CliRun run = runCli({QStringLiteral("generate"), QStringLiteral("--template"),
                               QStringLiteral("office_template.htm"), QStringLiteral("--name"),
                               name, QStringLiteral("--files"),
                               QStringLiteral("--signature-folder"), QStringLiteral("sig"),
                               QStringLiteral("--no-open"), QStringLiteral("--no-mail-client")},
                              dir);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(readBytes(dir + QStringLiteral("/sig/") + name + QStringLiteral(".rtf"))
                .startsWith("{\\rtf"));
}

// Regression test: a relative --signature-folder reached the file manager as "file:sig/".
void TestCli::opensTheFolderByItsFullPath()
{
    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("sig")));
    // No file manager can be watched here; what Qt hands to xdg-open on a desktop can.
    const QString bin = path(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString opened = path(QStringLiteral("opened.txt"));
    QVERIFY(writeBytes(
        bin + QStringLiteral("/xdg-open"),
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(opened).toUtf8()));
    QVERIFY(QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    XServer server;
    const QString display = server.display();
    QVERIFY(!display.isEmpty());
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.insert(QStringLiteral("PATH"),
                       bin + u':' + environment.value(QStringLiteral("PATH")));
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!sanitizer.isEmpty())  // see qtTakesNoOption()
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + QStringLiteral(":strict_string_checks=0:detect_leaks=0"));

    const CliRun run = runCli({QStringLiteral("generate"), QStringLiteral("--template"),
                               QStringLiteral("office_template.htm"), QStringLiteral("--name"),
                               QStringLiteral("Иванов Иван"), QStringLiteral("--files"),
                               QStringLiteral("--signature-folder"), QStringLiteral("sig"),
                               QStringLiteral("--no-mail-client")},
                              dir, environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // xdg-open runs detached: its line comes a little after the run.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(opened), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(readBytes(opened)),
                              QUrl::fromLocalFile(dir + QStringLiteral("/sig/")).toString() + u'\n',
                              10000);
}

void TestCli::batchSkipsBadRows()
{
    const QString dir = path(QStringLiteral("cli"));
    // The template sits in the output folder, where row 8's name would write over it.
    QVERIFY(QDir(dir).mkdir(QStringLiteral("out")));
    const QString templatePath = dir + QStringLiteral("/out/c2_template.htm");
    QVERIFY(writeBytes(templatePath, utf16LeTemplate()));
    // Rows 2 and 3 hold a separator, quotes and a line break in quoted cells; row 4 has a
    // number the window would not take; row 5 gives the file name of row 2 again, row 9
    // that of row 6, with a "%1" for the message; row 7 holds a NUL, which would end the
    // text. Row 10 has a comma outside quotes, row 11 lacks separators, and the file ends
    // inside a quoted cell of row 12, as a copy broken off leaves it: their cells no longer
    // line up with the columns.
    QVERIFY(writeBytes(
        dir + QStringLiteral("/staff.csv"),
        (QStringLiteral("full_name,Position,email,internal,mobile,extra_mobile\n"
                        "Иванов Иван,\"Инженер, \"\"главный\"\"\",i@x.ru,012,8 912 345-67-89,\n"
                        "Петров Пётр,\"Начальник\nотдела\",p@x.ru,,+7 (912) 000 11 22,89001112233\n"
                        "Сидоров Сидор,Техник,s@x.ru,000,12345,\n"
                        "Иванов Иван,Дубль,d@x.ru,000,,\n"
                        "Смирнова Анна %1,Бухгалтер,a@x.ru,345,,\n"
                        "Кузнецов Олег,Инж")
         + QChar(0)
         + QStringLiteral("енер,k@x.ru,,,\n"
                          "c2 template,Шаблон,t@x.ru,,,\n"
                          "смирнова анна %1,Дубль,d@x.ru,,,\n"
                          "Орлов, Олег,Инженер,o@x.ru,,,\n"
                          "Зайцев Захар,Инженер\n"
                          "Волков Виктор,\"Инж"))
            .toUtf8()));

    const CliRun run = runCli({QStringLiteral("batch"), QStringLiteral("staff.csv"),
                               QStringLiteral("--template"), QStringLiteral("out/c2_template.htm"),
                               QStringLiteral("--out"), QStringLiteral("out")},
                              dir);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(lines(run.out), QStringList{QStringLiteral("3 written, 8 failed")});
    const QStringList errors = lines(run.err).filter(QStringLiteral("error:"));
    QCOMPARE(
        errors,
        (QStringList{
            QStringLiteral("error: row 4: column \"mobile\": \"12345\" is not a mobile number; "
                           "give 10 digits, or 11 starting with 7 or 8, e.g. \"8 912 345-67-89\""),
            QStringLiteral("error: row 5: the files for \"Ivanov_Ivan\" (from \"Иванов Иван\") "
                           "would clash with those of row 2 (letter case aside)"),
            QStringLiteral("error: row 7: column \"Position\": the control character U+0000 cannot "
                           "go into a signature"),
            QStringLiteral("error: row 8: The signature file \"") + templatePath
                + QStringLiteral("\" is the template itself: the template was not written over."),
            QStringLiteral("error: row 9: the files for \"smirnova_anna_%1\" (from \"смирнова анна "
                           "%1\") would clash with those of row 6 (letter case aside)"),
            QStringLiteral("error: row 10: the row has 7 cells where the header has 6: a cell "
                           "holding the separator must be in quotes"),
            QStringLiteral("error: row 11: the row has 2 cells where the header has 6: the row is "
                           "cut short, or separators are missing"),
            QStringLiteral("error: row 12: the file ends inside a quoted cell of this row, which "
                           "has 2 cells where the header has 6: a closing quote (\") is missing, "
                           "or the file is cut short")}));
    QCOMPARE(readBytes(templatePath), utf16LeTemplate());

    QStringList expected{QStringLiteral("c2_template.htm")};
    for (const QString& base : {QStringLiteral("Ivanov_Ivan"), QStringLiteral("Petrov_Pyotr"),
                                QStringLiteral("Smirnova_Anna_%1")})
        expected << base + QStringLiteral(".htm") << base + QStringLiteral(".rtf")
                 << base + QStringLiteral(".txt");
    expected.sort();
    QCOMPARE(folderEntries(dir + QStringLiteral("/out")), expected);

    // Each set is what the window's run writes for the row's values.
    TSignatureInput input;
    input.TemplateName = QStringLiteral("office_template.htm");
    input.FullName = QStringLiteral("Иванов Иван");
    input.Position = QStringLiteral("Инженер, \"главный\"");
    input.Email = QStringLiteral("i@x.ru");
    input.InternalNumber = QStringLiteral("012");
    input.Mobile = QStringLiteral("+7 912 345 67 89");
    input.ExtraMobile = blankMobile;
    QVERIFY(writeBytes(path(QStringLiteral("window/office_template.htm")), utf16LeTemplate()));
    QCOMPARE(readBytes(dir + QStringLiteral("/out/Ivanov_Ivan.htm")),
             readBytes(windowRun(input, path(QStringLiteral("window"))).value(0)));

    input.FullName = QStringLiteral("Петров Пётр");
    input.Position = QStringLiteral("Начальник\nотдела");
    input.Email = QStringLiteral("p@x.ru");
    input.InternalNumber = QStringLiteral("000");
    input.Mobile = QStringLiteral("+7 912 000 11 22");
    input.ExtraMobile = QStringLiteral("+7 900 111 22 33");
    input.ExtraMobileOn = true;
    QCOMPARE(readBytes(dir + QStringLiteral("/out/Petrov_Pyotr.htm")),
             readBytes(windowRun(input, path(QStringLiteral("window"))).value(0)));
    QVERIFY(readBytes(dir + QStringLiteral("/out/Petrov_Pyotr.rtf")).startsWith("{\\rtf"));
}

void TestCli::batchReadsExcelsSemicolonsAndMark()
{
    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    QVERIFY(writeBytes(
        dir + QStringLiteral("/staff.csv"),
        QByteArray("\xEF\xBB\xBF")
            + QStringLiteral("ФИО;Должность;E-mail;Внутренний;Мобильный;Дополнительный\r\n"
                             "Иванов Иван;\"Инженер; связь\";i@x.ru;012;89123456789;\r\n"
                             "Козлова Мария;Юрист;m@x.ru;000;;9001112233\r\n")
                  .toUtf8()));

    const CliRun run = runCli({QStringLiteral("batch"), QStringLiteral("staff.csv"),
                               QStringLiteral("--template"), QStringLiteral("office_template.htm"),
                               QStringLiteral("--out"), QStringLiteral("out")},
                              dir);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(lines(run.out), QStringList{QStringLiteral("2 written, 0 failed")});
    QVERIFY2(!run.err.contains(QStringLiteral("error:"))
                 && !run.err.contains(QStringLiteral("warning:")),
             qPrintable(run.err));
    QCOMPARE(
        folderEntries(dir + QStringLiteral("/out")),
        (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf"),
                     QStringLiteral("Ivanov_Ivan.txt"), QStringLiteral("Kozlova_Mariya.htm"),
                     QStringLiteral("Kozlova_Mariya.rtf"), QStringLiteral("Kozlova_Mariya.txt")}));
    const QString text = QString::fromUtf8(readBytes(dir + QStringLiteral("/out/Ivanov_Ivan.txt")));
    QVERIFY2(text.contains(QStringLiteral("Иванов Иван, Инженер; связь")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Тел.: +7 (495) 123-45-67, внутр. 012")),
             qPrintable(text));
    const QString second =
        QString::fromUtf8(readBytes(dir + QStringLiteral("/out/Kozlova_Mariya.txt")));
    // The browser's text folds the blank first number's spaces into one.
    QVERIFY2(second.contains(QStringLiteral("Моб.: +7 , +7 900 111 22 33")), qPrintable(second));
}

void TestCli::speaksTheUsersLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QStringList>("errors");  // standard error, without the progress
    QTest::addColumn<QString>("summary");

    QTest::newRow("Russian")
        << QStringLiteral("ru_RU.UTF-8")
        << QStringLiteral("Записывает набор файлов подписи для каждого сотрудника из списка или "
                          "из каталога\nв одну папку:")
        << QStringList{QStringLiteral("предупреждение: staff.csv: столбец «Отдел» не используется"),
                       QStringLiteral("ошибка: строка 3: столбец «Мобильный»: «12345» — не номер "
                                      "мобильного; нужно 10 цифр или 11, начиная с 7 или 8, "
                                      "например «8 912 345-67-89»")}
        << QStringLiteral("записано: 1, с ошибками: 1");
    for (const QString& locale : {QStringLiteral("C"), QStringLiteral("en_US.UTF-8")})
        QTest::newRow(qPrintable(QStringLiteral("English, LANG=") + locale))
            << locale
            << QStringLiteral("Writes a signature set per person of a staff list, or of the "
                              "directory, into one\nfolder:")
            << QStringList{QStringLiteral("warning: staff.csv: the column \"Отдел\" is not used"),
                           QStringLiteral("error: row 3: column \"Мобильный\": \"12345\" is not "
                                          "a mobile number; give 10 digits, or 11 starting with 7 "
                                          "or 8, e.g. \"8 912 345-67-89\"")}
            << QStringLiteral("1 written, 1 failed");
}

// The help, a row's error, a warning and the summary, in the language the locale asks for.
void TestCli::speaksTheUsersLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, help);
    QFETCH(QStringList, errors);
    QFETCH(QString, summary);
    const QProcessEnvironment environment = withLanguage(cliEnvironment(), locale);
    const QString dir = path(QStringLiteral("cli"));

    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    QVERIFY(writeBytes(dir + QStringLiteral("/staff.csv"),
                       QStringLiteral("ФИО,Отдел,Мобильный\n"
                                      "Иванов Иван,Связь,8 912 345-67-89\n"
                                      "Петров Пётр,Склад,12345\n")
                           .toUtf8()));

    const CliRun helpRun =
        runCli({QStringLiteral("batch"), QStringLiteral("--help")}, dir, environment);
    QCOMPARE(helpRun.exitCode, 0);
    QVERIFY2(helpRun.out.contains(help), qPrintable(helpRun.out));
    const CliRun run = runCli({QStringLiteral("batch"), QStringLiteral("staff.csv"),
                               QStringLiteral("--template"), QStringLiteral("office_template.htm"),
                               QStringLiteral("--out"), QStringLiteral("out")},
                              dir, environment);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(lines(run.err), errors);
    QCOMPARE(lines(run.out), QStringList{summary});
}

void TestCli::batchWithoutLibreOfficeKeepsTheCopies()
{
    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), utf8Template()));
    QVERIFY(writeBytes(dir + QStringLiteral("/staff.csv"), "full_name\nIvanov\nPetrov\n"));
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       path(QStringLiteral("window")));  // an empty folder: no soffice there

    const CliRun run = runCli({QStringLiteral("batch"), QStringLiteral("staff.csv"),
                               QStringLiteral("--template"), QStringLiteral("office_template.htm"),
                               QStringLiteral("--out"), QStringLiteral("out")},
                              dir, environment);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err.count(QStringLiteral("Не могу запустить MS Word")), 1);
    QCOMPARE(lines(run.out), QStringList{QStringLiteral("0 written, 2 failed")});
    QCOMPARE(folderEntries(dir + QStringLiteral("/out")),
             (QStringList{QStringLiteral("Ivanov.htm"), QStringLiteral("Ivanov.txt"),
                          QStringLiteral("Ivanov_tmp.htm"), QStringLiteral("Petrov.htm"),
                          QStringLiteral("Petrov.txt"), QStringLiteral("Petrov_tmp.htm")}));
}

void TestCli::warnsAboutTheWrittenFiles_data()
{
    QTest::addColumn<QByteArray>("templateBytes");
    QTest::addColumn<QString>("warning");

    QTest::newRow("name twice") << QByteArray("\xEF\xBB\xBF<p>%username%</p><p>%username%</p>")
                                << QStringLiteral("the placeholder %username% is left unfilled");
    QTest::newRow("charset of another encoding")
        << utf8Template(QStringLiteral("windows-1251"))
        << QStringLiteral(
               "the HTML declares charset \"windows-1251\", but the file is written in utf-8");
}

void TestCli::warnsAboutTheWrittenFiles()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QString, warning);

    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), templateBytes));
    const CliRun run = runCli({QStringLiteral("generate"), QStringLiteral("--template"),
                               QStringLiteral("office_template.htm"), QStringLiteral("--name"),
                               QStringLiteral("Иванов Иван")},
                              dir);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(QStringLiteral("warning: ") + dir
                              + QStringLiteral("/Ivanov_Ivan.htm: ") + warning),
             qPrintable(run.err));
    QCOMPARE(run.err.count(QStringLiteral("warning:")), 1);
}

// The text ends at a NUL, so everything after it is silently left out of every signature.
void TestCli::warnsAboutANulInTheTemplate()
{
    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"),
                       QByteArray("\xEF\xBB\xBF<p>%username%</p>\n<p>\0%position%</p>", 39)));
    const CliRun run = runCli({QStringLiteral("generate"), QStringLiteral("--template"),
                               QStringLiteral("office_template.htm"), QStringLiteral("--name"),
                               QStringLiteral("Иванов Иван")},
                              dir);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(QStringLiteral("warning: office_template.htm: the template holds a "
                                             "NUL character on line 2")),
             qPrintable(run.err));
}

void TestCli::warnsAboutWhatHidesTheSignature_data()
{
    QTest::addColumn<QByteArray>("templateBytes");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QStringList>("warnings");  // file name in the folder: warning

    QTest::newRow("plain text empty though the body has text")
        << QByteArray("\xEF\xBB\xBF<html><body><div style=\"display:none\"><b>%username%</b>"
                      "</div></body></html>")
        << QStringLiteral("Юрист")
        << QStringList{QStringLiteral(
               "Ivanov_Ivan.txt: the plain text is empty, though the HTML's body has text")};
}

// The run goes on and ends as it would: the warnings name the written files.
void TestCli::warnsAboutWhatHidesTheSignature()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QString, position);
    QFETCH(QStringList, warnings);

    const QString dir = path(QStringLiteral("cli"));
    QVERIFY(writeBytes(dir + QStringLiteral("/office_template.htm"), templateBytes));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("sig")));
    const CliRun run =
        runCli({QStringLiteral("generate"), QStringLiteral("--template"),
                QStringLiteral("office_template.htm"), QStringLiteral("--name"),
                QStringLiteral("Иванов Иван"), QStringLiteral("--position"), position,
                QStringLiteral("--files"), QStringLiteral("--signature-folder"),
                QStringLiteral("sig"), QStringLiteral("--no-open")},
               dir);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    for (const QString& warning : warnings)
        QVERIFY2(
            run.err.contains(QStringLiteral("warning: ") + dir + QStringLiteral("/sig/") + warning),
            qPrintable(run.err));
    QVERIFY(QFileInfo::exists(dir + QStringLiteral("/sig/Ivanov_Ivan.rtf")));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
