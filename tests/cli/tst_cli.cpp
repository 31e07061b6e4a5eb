#include "generatesignature.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "testsupport.h"
#include "unreachableservices.h"

#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Runs the real kvarelin-cli (built by CMake before this test) in temporary folders, with
// the real browser engine and LibreOffice, and compares what it writes with a direct run
// of the engine, which is what the window does on a click.

namespace {

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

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
    QProcess process;
    process.setProgram(QStringLiteral(KVARELIN_CLI));
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    process.start();
    CliRun run;
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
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

const QString TemplateText =
    u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\"></head>\n"
    u"<body><p><b>%username%</b>, %position%</p>\n"
    u"<p>Тел.: +7 (495) 123-45-67, внутр. %phone_int%</p>\n"
    u"<p>Моб.: %phone_mobile%</p><p><a href=\"mailto:x\">%email%</a></p></body></html>\n"_qs;

QByteArray utf8Template(const QString& charset = u"utf-8"_qs)
{
    return QByteArray("\xEF\xBB\xBF") + TemplateText.arg(charset).toUtf8();
}

QByteArray utf16LeTemplate()
{
    return QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE).encode(TemplateText.arg(u"utf-16"_qs));
}

const QString BlankMobile = u"+7"_qs + QString(14, u' ');

} // namespace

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
    void generateWritesTheSignatureSet();
    void generateFailsAfterANotice();
    void batchSkipsBadRows();
    void batchReadsExcelsSemicolonsAndMark();
    void batchWithoutLibreOfficeKeepsTheCopies();
    void warnsAboutTheWrittenFiles_data();
    void warnsAboutTheWrittenFiles();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

void TestCli::init()
{
    QVERIFY(!cliEnvironment().value(u"XDG_CACHE_HOME"_qs).isEmpty());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(u"cli"_qs));
    QVERIFY(QDir(m_dir->path()).mkpath(u"window"_qs));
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
        << QStringList{u"--name"_qs, u"Иванов Иван Петрович"_qs, u"--position"_qs, u"Инженер"_qs,
                       u"--email"_qs, u"ivanov@example.ru"_qs, u"--internal"_qs, u"012"_qs,
                       u"--mobile"_qs, u"8 912 345-67-89"_qs, u"--extra-mobile"_qs,
                       u"+7 (900) 111 22 33"_qs}
        << QStringList{u"Иванов Иван Петрович"_qs, u"Инженер"_qs, u"ivanov@example.ru"_qs,
                       u"012"_qs, u"+7 912 345 67 89"_qs, u"+7 900 111 22 33"_qs}
        << true;
    QTest::newRow("UTF-8, options left out")
        << utf8Template() << QStringList()
        << QStringList{QString(), QString(), QString(), u"000"_qs, BlankMobile, BlankMobile}
        << false;
    QTest::newRow("extra number ticked, blank; odd name")
        << utf8Template()
        << QStringList{u"--name"_qs, u"Ли #1 %20?"_qs, u"--mobile"_qs, u"9123456789"_qs,
                       u"--extra-mobile"_qs, QString()}
        << QStringList{u"Ли #1 %20?"_qs, QString(), QString(), u"000"_qs, u"+7 912 345 67 89"_qs,
                       BlankMobile}
        << true;
}

void TestCli::generateWritesWhatTheWindowWrites()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QStringList, options);
    QFETCH(QStringList, fields);
    QFETCH(bool, extraOn);

    const QString cliDir = path(u"cli"_qs);
    const QString windowDir = path(u"window"_qs);
    const QString templateName = u"office_template.htm"_qs;
    QVERIFY(writeBytes(cliDir + u'/' + templateName, templateBytes));
    QVERIFY(writeBytes(windowDir + u'/' + templateName, templateBytes));

    const CliRun run = runCli(QStringList{u"generate"_qs, u"--template"_qs, templateName} + options, cliDir);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.err.contains(u"error:"_qs), qPrintable(run.err));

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
    const CliRun run = runCli({u"generate"_qs, u"--name"_qs, u"Иванов Иван"_qs}, path(u"cli"_qs));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"error: Cannot open file \""_qs + QDir(path(u"cli"_qs)).filePath(u"cbb1"_qs)
                              + u"\". No such file or directory"_qs),
             qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(folderEntries(path(u"cli"_qs)), QStringList());
}

void TestCli::refusesABadCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QStringList generate{u"generate"_qs, u"--template"_qs, u"office_template.htm"_qs};
    QTest::newRow("short mobile")
        << generate + QStringList{u"--mobile"_qs, u"912 345 67"_qs}
        << u"error: --mobile: \"912 345 67\" is not a mobile number"_qs;
    QTest::newRow("extra mobile with a foreign code")
        << generate + QStringList{u"--extra-mobile"_qs, u"+44 20 7946 0958"_qs}
        << u"error: --extra-mobile: \"+44 20 7946 0958\" is not a mobile number"_qs;
    QTest::newRow("two-digit extension")
        << generate + QStringList{u"--internal"_qs, u"12"_qs}
        << u"error: --internal: \"12\" is not an extension"_qs;
    QTest::newRow("line break in the name")
        << generate + QStringList{u"--name"_qs, u"Иванов\nИван"_qs}
        << u"error: --name: a line break cannot go into a file name"_qs;
    QTest::newRow("control character in the position")
        << generate + QStringList{u"--position"_qs, u"Инженер\x1b[31m"_qs}
        << u"error: --position: the control character U+001B cannot go into a signature"_qs;
    QTest::newRow("unknown option")
        << generate + QStringList{u"--nmae"_qs, u"Иванов"_qs} << u"error: Unknown option 'nmae'."_qs;
    QTest::newRow("value missing")
        << QStringList{u"generate"_qs, u"--template"_qs} << u"error: Missing value after '--template'."_qs;
    QTest::newRow("unknown command") << QStringList{u"make"_qs} << u"error: unknown command \"make\""_qs;
    QTest::newRow("batch without --out")
        << QStringList{u"batch"_qs, u"staff.csv"_qs, u"--template"_qs, u"office_template.htm"_qs}
        << u"error: --out is required"_qs;
    QTest::newRow("staff list without a name column")
        << QStringList{u"batch"_qs, u"nameless.csv"_qs, u"--template"_qs, u"office_template.htm"_qs,
                       u"--out"_qs, u"out"_qs}
        << u"error: nameless.csv: the header (row 1) has no \"ФИО\" (full_name) column"_qs;
}

void TestCli::refusesABadCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const QString dir = path(u"cli"_qs);
    QVERIFY(writeBytes(dir + u"/office_template.htm"_qs, utf8Template()));
    QVERIFY(writeBytes(dir + u"/staff.csv"_qs, "full_name\nИванов Иван\n"));
    QVERIFY(writeBytes(dir + u"/nameless.csv"_qs, "Фамилия;Имя\nИванов;Иван\n"));
    const QStringList before = folderEntries(dir);

    const CliRun run = runCli(arguments, dir);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(folderEntries(dir), before);
}

void TestCli::generateWritesTheSignatureSet()
{
    const QString dir = path(u"cli"_qs);
    QVERIFY(writeBytes(dir + u"/office_template.htm"_qs, utf8Template()));
    QVERIFY(QDir(dir).mkdir(u"signatures"_qs));
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(u"APPDATA"_qs, path(u"window"_qs));  // must stay untouched

    const CliRun run = runCli({u"generate"_qs, u"--template"_qs, u"office_template.htm"_qs,
                               u"--name"_qs, u"Иванов Иван"_qs, u"--email"_qs, u"i@example.ru"_qs,
                               u"--files"_qs, u"--no-open"_qs, u"--signature-folder"_qs,
                               dir + u"/signatures"_qs},
                              dir, environment);
    QCOMPARE(run.exitCode, 0);
    const QString set = dir + u"/signatures/Ivanov_Ivan"_qs;
    QCOMPARE(lines(run.out), (QStringList{dir + u"/Ivanov_Ivan.htm"_qs, set + u".htm"_qs,
                                          set + u".txt"_qs, set + u".rtf"_qs}));
    QCOMPARE(folderEntries(dir + u"/signatures"_qs),
             (QStringList{u"Ivanov_Ivan.htm"_qs, u"Ivanov_Ivan.rtf"_qs, u"Ivanov_Ivan.txt"_qs}));
    QVERIFY(readBytes(set + u".rtf"_qs).startsWith("{\\rtf"));
    QCOMPARE(readBytes(set + u".htm"_qs), readBytes(dir + u"/Ivanov_Ivan.htm"_qs));
    QVERIFY(readBytes(set + u".txt"_qs).contains(u"Иванов Иван"_qs.toUtf8()));
    QCOMPARE(folderEntries(path(u"window"_qs)), QStringList());
}

void TestCli::generateFailsAfterANotice()
{
    // Without LibreOffice the window shows "Не могу запустить MS Word" and leaves the
    // temporary copy; the command line goes on as the window does, but fails.
    const QString dir = path(u"cli"_qs);
    QVERIFY(writeBytes(dir + u"/office_template.htm"_qs, utf8Template()));
    QVERIFY(QDir(dir).mkdir(u"signatures"_qs));
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(u"PATH"_qs, path(u"window"_qs));  // an empty folder: no soffice there

    const CliRun run = runCli({u"generate"_qs, u"--template"_qs, u"office_template.htm"_qs,
                               u"--name"_qs, u"Иванов Иван"_qs, u"--files"_qs, u"--no-open"_qs,
                               u"--signature-folder"_qs, dir + u"/signatures"_qs},
                              dir, environment);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"warning: Не могу запустить MS Word"_qs), qPrintable(run.err));
    const QString set = dir + u"/signatures/Ivanov_Ivan"_qs;
    QCOMPARE(lines(run.out), (QStringList{dir + u"/Ivanov_Ivan.htm"_qs, set + u".htm"_qs,
                                          set + u".txt"_qs, set + u"_tmp.htm"_qs}));
}

void TestCli::batchSkipsBadRows()
{
    const QString dir = path(u"cli"_qs);
    // The template sits in the output folder, where row 8's name would write over it.
    QVERIFY(QDir(dir).mkdir(u"out"_qs));
    const QString templatePath = dir + u"/out/c2_template.htm"_qs;
    QVERIFY(writeBytes(templatePath, utf16LeTemplate()));
    // Rows 2 and 3 hold a separator, quotes and a line break in quoted cells; row 4 has a
    // number the window would not take; row 5 gives the file name of row 2 again, row 9
    // that of row 6, with a "%1" for the message; row 7 holds a NUL, which would end the
    // text.
    QVERIFY(writeBytes(dir + u"/staff.csv"_qs,
                       (u"full_name,Position,email,internal,mobile,extra_mobile\n"
                        u"Иванов Иван,\"Инженер, \"\"главный\"\"\",i@x.ru,012,8 912 345-67-89,\n"
                        u"Петров Пётр,\"Начальник\nотдела\",p@x.ru,,+7 (912) 000 11 22,89001112233\n"
                        u"Сидоров Сидор,Техник,s@x.ru,000,12345,\n"
                        u"Иванов Иван,Дубль,d@x.ru,000,,\n"
                        u"Смирнова Анна %1,Бухгалтер,a@x.ru,345,,\n"
                        u"Кузнецов Олег,Инж"_qs + QChar(0) + u"енер,k@x.ru,,,\n"
                        u"c2 template,Шаблон,t@x.ru,,,\n"
                        u"смирнова анна %1,Дубль,d@x.ru,,,\n"_qs).toUtf8()));

    const CliRun run = runCli({u"batch"_qs, u"staff.csv"_qs, u"--template"_qs,
                               u"out/c2_template.htm"_qs, u"--out"_qs, u"out"_qs},
                              dir);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(lines(run.out), QStringList{u"3 written, 5 failed"_qs});
    const QStringList errors = lines(run.err).filter(u"error:"_qs);
    QCOMPARE(errors,
             (QStringList{u"error: row 4: column \"mobile\": \"12345\" is not a mobile number; "
                          u"give 10 digits, or 11 starting with 7 or 8, e.g. \"8 912 345-67-89\""_qs,
                          u"error: row 7: column \"Position\": the control character U+0000 cannot "
                          u"go into a signature"_qs,
                          u"error: row 5: the files for \"Ivanov_Ivan\" (from \"Иванов Иван\") "
                          u"would clash with those of row 2 (letter case aside)"_qs,
                          u"error: row 8: Файл подписи \""_qs + templatePath
                              + u"\" совпадает с шаблоном: шаблон не перезаписан"_qs,
                          u"error: row 9: the files for \"smirnova_anna_%1\" (from \"смирнова анна "
                          u"%1\") would clash with those of row 6 (letter case aside)"_qs}));
    QCOMPARE(readBytes(templatePath), utf16LeTemplate());

    QStringList expected{u"c2_template.htm"_qs};
    for (const QString& base : {u"Ivanov_Ivan"_qs, u"Petrov_Pyotr"_qs, u"Smirnova_Anna_%1"_qs})
        expected << base + u".htm"_qs << base + u".rtf"_qs << base + u".txt"_qs;
    expected.sort();
    QCOMPARE(folderEntries(dir + u"/out"_qs), expected);

    // Each set is what the window's run writes for the row's values.
    TSignatureInput input;
    input.TemplateName = u"office_template.htm"_qs;
    input.FullName = u"Иванов Иван"_qs;
    input.Position = u"Инженер, \"главный\""_qs;
    input.Email = u"i@x.ru"_qs;
    input.InternalNumber = u"012"_qs;
    input.Mobile = u"+7 912 345 67 89"_qs;
    input.ExtraMobile = BlankMobile;
    QVERIFY(writeBytes(path(u"window/office_template.htm"_qs), utf16LeTemplate()));
    QCOMPARE(readBytes(dir + u"/out/Ivanov_Ivan.htm"_qs),
             readBytes(windowRun(input, path(u"window"_qs)).value(0)));

    input.FullName = u"Петров Пётр"_qs;
    input.Position = u"Начальник\nотдела"_qs;
    input.Email = u"p@x.ru"_qs;
    input.InternalNumber = u"000"_qs;
    input.Mobile = u"+7 912 000 11 22"_qs;
    input.ExtraMobile = u"+7 900 111 22 33"_qs;
    input.ExtraMobileOn = true;
    QCOMPARE(readBytes(dir + u"/out/Petrov_Pyotr.htm"_qs),
             readBytes(windowRun(input, path(u"window"_qs)).value(0)));
    QVERIFY(readBytes(dir + u"/out/Petrov_Pyotr.rtf"_qs).startsWith("{\\rtf"));
}

void TestCli::batchReadsExcelsSemicolonsAndMark()
{
    const QString dir = path(u"cli"_qs);
    QVERIFY(writeBytes(dir + u"/office_template.htm"_qs, utf8Template()));
    QVERIFY(writeBytes(dir + u"/staff.csv"_qs,
                       QByteArray("\xEF\xBB\xBF")
                           + u"ФИО;Должность;E-mail;Внутренний;Мобильный;Дополнительный\r\n"
                             u"Иванов Иван;\"Инженер; связь\";i@x.ru;012;89123456789;\r\n"
                             u"Козлова Мария;Юрист;m@x.ru;000;;9001112233\r\n"_qs.toUtf8()));

    const CliRun run = runCli({u"batch"_qs, u"staff.csv"_qs, u"--template"_qs,
                               u"office_template.htm"_qs, u"--out"_qs, u"out"_qs},
                              dir);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(lines(run.out), QStringList{u"2 written, 0 failed"_qs});
    QVERIFY2(!run.err.contains(u"error:"_qs) && !run.err.contains(u"warning:"_qs), qPrintable(run.err));
    QCOMPARE(folderEntries(dir + u"/out"_qs),
             (QStringList{u"Ivanov_Ivan.htm"_qs, u"Ivanov_Ivan.rtf"_qs, u"Ivanov_Ivan.txt"_qs,
                          u"Kozlova_Mariya.htm"_qs, u"Kozlova_Mariya.rtf"_qs, u"Kozlova_Mariya.txt"_qs}));
    const QString text = QString::fromUtf8(readBytes(dir + u"/out/Ivanov_Ivan.txt"_qs));
    QVERIFY2(text.contains(u"Иванов Иван, Инженер; связь"_qs), qPrintable(text));
    QVERIFY2(text.contains(u"Тел.: +7 (495) 123-45-67, внутр. 012"_qs), qPrintable(text));
    const QString second = QString::fromUtf8(readBytes(dir + u"/out/Kozlova_Mariya.txt"_qs));
    // The browser's text folds the blank first number's spaces into one.
    QVERIFY2(second.contains(u"Моб.: +7 , +7 900 111 22 33"_qs), qPrintable(second));
}

void TestCli::batchWithoutLibreOfficeKeepsTheCopies()
{
    const QString dir = path(u"cli"_qs);
    QVERIFY(writeBytes(dir + u"/office_template.htm"_qs, utf8Template()));
    QVERIFY(writeBytes(dir + u"/staff.csv"_qs, "full_name\nIvanov\nPetrov\n"));
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(u"PATH"_qs, path(u"window"_qs));  // an empty folder: no soffice there

    const CliRun run = runCli({u"batch"_qs, u"staff.csv"_qs, u"--template"_qs,
                               u"office_template.htm"_qs, u"--out"_qs, u"out"_qs},
                              dir, environment);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err.count(u"Не могу запустить MS Word"_qs), 1);
    QCOMPARE(lines(run.out), QStringList{u"0 written, 2 failed"_qs});
    QCOMPARE(folderEntries(dir + u"/out"_qs),
             (QStringList{u"Ivanov.htm"_qs, u"Ivanov.txt"_qs, u"Ivanov_tmp.htm"_qs, u"Petrov.htm"_qs,
                          u"Petrov.txt"_qs, u"Petrov_tmp.htm"_qs}));
}

void TestCli::warnsAboutTheWrittenFiles_data()
{
    QTest::addColumn<QByteArray>("templateBytes");
    QTest::addColumn<QString>("warning");

    QTest::newRow("name twice")
        << QByteArray("\xEF\xBB\xBF<p>%username%</p><p>%username%</p>")
        << u"the placeholder %username% is left unfilled"_qs;
    QTest::newRow("charset of another encoding")
        << utf8Template(u"windows-1251"_qs)
        << u"the HTML declares charset \"windows-1251\", but the file is written in utf-8"_qs;
}

void TestCli::warnsAboutTheWrittenFiles()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QString, warning);

    const QString dir = path(u"cli"_qs);
    QVERIFY(writeBytes(dir + u"/office_template.htm"_qs, templateBytes));
    const CliRun run = runCli({u"generate"_qs, u"--template"_qs, u"office_template.htm"_qs,
                               u"--name"_qs, u"Иванов Иван"_qs},
                              dir);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(u"warning: "_qs + dir + u"/Ivanov_Ivan.htm: "_qs + warning),
             qPrintable(run.err));
    QCOMPARE(run.err.count(u"warning:"_qs), 1);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
