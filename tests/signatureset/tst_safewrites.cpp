#include "rtftext.h"
#include "testsupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

// The real kvarelin-cli writing signature sets where writing goes wrong: a full disk, links
// planted at the names it writes, a pipe for a template, a stale temporary copy, and a
// second run writing the same set at the same time.

namespace {

struct CliRun
{
    int exitCode = -1;
    QString err;
};

// The file's mode, owner and group; all zero when it cannot be read.
struct stat statusOf(const QString& path)
{
    struct stat status
    {
    };
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

const QByteArray Template = "\xEF\xBB\xBF<html><head><meta charset=\"utf-8\"></head><body>"
                            "<p><b>%username%</b></p><p>%position%</p></body></html>";

class TestSafeWrites : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fullDiskKeepsTheEarlierFiles();
    void linksAreReplacedNotFollowed();
    void pipeAsTemplateIsRefusedAtOnce();
    void templateThatIsNotTextIsRefused_data();
    void templateThatIsNotTextIsRefused();
    void staleTemporaryCopyIsNotConverted();
    void converterOutputThatIsNoRtfKeepsTheEarlierRtf();
    void twoRunsAtOnceLeaveOneWholeSet();
    void writeProtectedFilesAreKept();
    void filesGetTheUmasksModeOrKeepTheirOwn();

private:
    QProcess* startCli(const QStringList& arguments,
                       const std::function<void()>& childSetUp = nullptr);
    CliRun runCli(const QStringList& arguments, const std::function<void()>& childSetUp = nullptr);
    QStringList generate(const QString& templateName, const QString& position) const;
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QTemporaryDir m_cache;  // the LibreOffice profile stays warm across the cases
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void TestSafeWrites::init()
{
    m_processes.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("signatures")));
    QVERIFY(writeBytes(path(QStringLiteral("office_template.htm")), Template));
}

QProcess* TestSafeWrites::startCli(const QStringList& arguments,
                                   const std::function<void()>& childSetUp)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral(KVARELIN_CLI));
    process->setArguments(arguments);
    process->setWorkingDirectory(m_dir->path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_cache.path());
    process->setProcessEnvironment(environment);
    if (childSetUp)
        process->setChildProcessModifier(childSetUp);
    process->start();
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

CliRun TestSafeWrites::runCli(const QStringList& arguments, const std::function<void()>& childSetUp)
{
    QProcess* process = startCli(arguments, childSetUp);
    CliRun run;
    if (!process->waitForFinished(300000) || process->exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process->exitCode();
    run.err = QString::fromUtf8(process->readAllStandardError());
    return run;
}

QStringList TestSafeWrites::generate(const QString& templateName, const QString& position) const
{
    return {QStringLiteral("generate"),
            QStringLiteral("--template"),
            templateName,
            QStringLiteral("--name"),
            QStringLiteral("Иванов"),
            QStringLiteral("--position"),
            position,
            QStringLiteral("--files"),
            QStringLiteral("--no-open"),
            QStringLiteral("--signature-folder"),
            path(QStringLiteral("signatures"))};
}

// Regression test: a full disk cut the user's earlier signature to half a file.
void TestSafeWrites::fullDiskKeepsTheEarlierFiles()
{
    QCOMPARE(
        runCli(generate(QStringLiteral("office_template.htm"), QStringLiteral("Юрист"))).exitCode,
        0);
    const QString set = path(QStringLiteral("signatures/Ivanov"));
    const QByteArray html = readBytes(set + QStringLiteral(".htm"));
    const QByteArray text = readBytes(set + QStringLiteral(".txt"));
    const QByteArray preview = readBytes(path(QStringLiteral("Ivanov.htm")));
    QVERIFY(!html.isEmpty() && !text.isEmpty());

    // A new position long enough that no file of the set fits under the limit any more.
    const QString longPosition = QString(4000, u'Ю');
    const CliRun run = runCli(generate(QStringLiteral("office_template.htm"), longPosition), [] {
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    });
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(readBytes(set + QStringLiteral(".htm")), html);
    QCOMPARE(readBytes(set + QStringLiteral(".txt")), text);
    QCOMPARE(readBytes(path(QStringLiteral("Ivanov.htm"))), preview);
    // No half-written temporary file stays behind.
    for (const QString& folder : {m_dir->path(), path(QStringLiteral("signatures"))}) {
        for (const QString& entry : folderEntries(folder))
            QVERIFY2(!entry.startsWith(QStringLiteral(".kvarelin-")), qPrintable(entry));
    }
}

// Regression test: links planted at the names the program writes made it overwrite the
// files they pointed at.
void TestSafeWrites::linksAreReplacedNotFollowed()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("elsewhere")));
    const QStringList targets{QStringLiteral("Ivanov.htm"), QStringLiteral("signatures/Ivanov.htm"),
                              QStringLiteral("signatures/Ivanov_tmp.htm"),
                              QStringLiteral("signatures/Ivanov.txt"),
                              QStringLiteral("signatures/Ivanov.rtf")};
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString victim = path(QStringLiteral("elsewhere/file%1").arg(i));
        QVERIFY(writeBytes(victim, "precious"));
        QVERIFY(QFile::link(victim, path(targets[i])));
    }

    const CliRun run =
        runCli(generate(QStringLiteral("office_template.htm"), QStringLiteral("Юрист")));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    for (qsizetype i = 0; i < targets.size(); ++i)
        QCOMPARE(readBytes(path(QStringLiteral("elsewhere/file%1").arg(i))),
                 QByteArray("precious"));
    for (const QString& target : targets) {
        const QFileInfo written(path(target));
        if (target.endsWith(QStringLiteral("_tmp.htm"))) {
            QVERIFY(!written.exists() && !written.isSymLink());  // deleted once the RTF was made
            continue;
        }
        QVERIFY2(written.isFile() && !written.isSymLink(), qPrintable(target));
    }
    QVERIFY(readBytes(path(QStringLiteral("signatures/Ivanov.rtf"))).startsWith("{\\rtf"));
}

// Regression test: a pipe given as the template froze the program for good.
void TestSafeWrites::pipeAsTemplateIsRefusedAtOnce()
{
    const QString pipe = path(QStringLiteral("pipe_template.htm"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    for (const QString& name : {QStringLiteral("pipe_template.htm"), QStringLiteral("/dev/zero")}) {
        QProcess* process = startCli(generate(name, QStringLiteral("Юрист")));
        const bool ended = process->waitForFinished(60000);
        if (!ended)
            process->kill();
        QVERIFY2(ended, qPrintable(name));
        QCOMPARE(process->exitCode(), 1);
        const QString err = QString::fromUtf8(process->readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("not a regular file")), qPrintable(err));
    }
    QCOMPARE(folderEntries(path(QStringLiteral("signatures"))), QStringList());
}

void TestSafeWrites::templateThatIsNotTextIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");

    const QString logo = qEnvironmentVariable("KVARELIN_SOURCE_DIR")
                         + QStringLiteral("/tests/fixtures/img/logo.png");
    QTest::newRow("a picture") << readBytes(logo) << QStringLiteral("is not a text file");
    QByteArray utf32("\xFF\xFE\0\0", 4);
    for (const char c : QByteArrayView("<p>%username%</p>"))
        utf32 += QByteArray(1, c) + QByteArray(3, '\0');
    QTest::newRow("UTF-32") << utf32 << QStringLiteral("is in UTF-32");
}

// Regression test: a picture picked as the template gave a garbled signature, a UTF-32
// template an empty one; both replaced the earlier set.
void TestSafeWrites::templateThatIsNotTextIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(writeBytes(path(QStringLiteral("picked_template.htm")), bytes));
    QVERIFY(writeBytes(path(QStringLiteral("staff.csv")), "full_name\nИванов\n"));
    const QStringList before = folderEntries(m_dir->path());

    for (const QStringList& arguments :
         {generate(QStringLiteral("picked_template.htm"), QStringLiteral("Юрист")),
          QStringList{QStringLiteral("batch"), QStringLiteral("staff.csv"),
                      QStringLiteral("--template"), QStringLiteral("picked_template.htm"),
                      QStringLiteral("--out"), path(QStringLiteral("signatures"))}}) {
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("error: The file \"%1\" %2")
                                      .arg(path(QStringLiteral("picked_template.htm")), said)),
                 qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("warning:")), qPrintable(run.err));
    }
    QCOMPARE(folderEntries(m_dir->path()), before);
    QCOMPARE(folderEntries(path(QStringLiteral("signatures"))), QStringList());
}

// Regression test: when this run could not write the temporary copy, the word processor
// turned the copy an earlier run had left into the RTF.
void TestSafeWrites::staleTemporaryCopyIsNotConverted()
{
    QVERIFY(writeBytes(path(QStringLiteral("signatures/Ivanov_tmp.htm")), "<p>Старая подпись</p>"));
    // A folder where the .htm belongs: this run cannot write the HTML, nor the copy after it.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("signatures/Ivanov.htm")));

    const CliRun run =
        runCli(generate(QStringLiteral("office_template.htm"), QStringLiteral("Юрист")));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Ivanov_tmp.htm")), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("signatures/Ivanov.rtf"))));
}

// A converter that leaves something other than RTF under the output name (this stand-in
// writes HTML there) must not replace the earlier signature.
void TestSafeWrites::converterOutputThatIsNoRtfKeepsTheEarlierRtf()
{
    const QString fake = path(QStringLiteral("bin/soffice"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("bin")));
    QVERIFY(writeBytes(
        fake, "#!/bin/sh\n"
              "out=; prev=; names=\n"
              "for a in \"$@\"; do\n"
              "  [ \"$prev\" = --outdir ] && out=$a\n"
              "  case $a in file://*) n=$(basename \"$a\"); names=\"$names ${n%.*}\";; esac\n"
              "  prev=$a\n"
              "done\n"
              "for n in $names; do echo '<html>no rtf</html>' > \"$out/$n.rtf\"; done\n"));
    QVERIFY(QFile(fake).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray earlier = "{\\rtf1 earlier signature}";
    QVERIFY(writeBytes(path(QStringLiteral("signatures/Ivanov.rtf")), earlier));

    QStringList arguments =
        generate(QStringLiteral("office_template.htm"), QStringLiteral("Юрист"));
    const QByteArray searchPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))) + ':' + searchPath);
    const CliRun run = runCli(arguments);
    qputenv("PATH", searchPath);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("not Rich Text Format")), qPrintable(run.err));
    QCOMPARE(readBytes(path(QStringLiteral("signatures/Ivanov.rtf"))), earlier);
}

// Two runs of one name at once (a window and a logon script) end with one whole set.
void TestSafeWrites::twoRunsAtOnceLeaveOneWholeSet()
{
    QVERIFY(writeBytes(path(QStringLiteral("second_template.htm")),
                       QByteArray(Template).replace("<b>", "<b>Второй ")));
    QProcess* first =
        startCli(generate(QStringLiteral("office_template.htm"), QStringLiteral("Первый")));
    QProcess* second =
        startCli(generate(QStringLiteral("second_template.htm"), QStringLiteral("Второй")));
    QVERIFY(first->waitForFinished(300000) && second->waitForFinished(300000));
    QCOMPARE(first->exitCode(), 0);
    QCOMPARE(second->exitCode(), 0);

    const QString set = path(QStringLiteral("signatures/Ivanov"));
    const QString html = QString::fromUtf8(readBytes(set + QStringLiteral(".htm")));
    const QString text = QString::fromUtf8(readBytes(set + QStringLiteral(".txt")));
    const QString rtf = rtfText(readBytes(set + QStringLiteral(".rtf")));
    const QString winner = html.contains(QStringLiteral("Второй Иванов"))
                               ? QStringLiteral("Второй")
                               : QStringLiteral("Первый");
    QVERIFY2(html.contains(QStringLiteral("<p>") + winner + QStringLiteral("</p>")),
             qPrintable(html));
    QVERIFY2(text.contains(winner + QStringLiteral("\r\n")), qPrintable(text));
    QVERIFY2(rtf.contains(winner), qPrintable(rtf));
    QVERIFY(!QFileInfo::exists(set + QStringLiteral("_tmp.htm")));
}

// Regression test: a signature the user had made read-only was silently replaced. As the
// superuser, whom modes do not bind, a file without any write bit counts as read-only too.
void TestSafeWrites::writeProtectedFilesAreKept()
{
    const QStringList arguments =
        generate(QStringLiteral("office_template.htm"), QStringLiteral("Юрист"));
    QCOMPARE(runCli(arguments).exitCode, 0);
    const QStringList kept{path(QStringLiteral("Ivanov.htm")),
                           path(QStringLiteral("signatures/Ivanov.htm"))};
    QList<QByteArray> earlier;
    for (const QString& file : kept) {
        earlier << readBytes(file);
        QVERIFY(
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    const CliRun run =
        runCli(generate(QStringLiteral("office_template.htm"), QStringLiteral("Бухгалтер")));
    QCOMPARE(run.exitCode, 1);
    // The messages a file that cannot be written gets: the preview copy's, the folder's.
    QVERIFY2(run.err.contains(QStringLiteral("warning: Ошибка записи временного файла!")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("warning: Ошибка сохранения, возможно папка")
                              + path(QStringLiteral("signatures/"))),
             qPrintable(run.err));
    for (qsizetype i = 0; i < kept.size(); ++i) {
        QCOMPARE(readBytes(kept[i]), earlier[i]);
        QCOMPARE(statusOf(kept[i]).st_mode & 0777, mode_t(0444));
    }

    // The RTF alone protected: it is found once LibreOffice has made the new one, which is
    // then dropped; the HTML and the plain text go into place, the copy stays to be looked at.
    for (const QString& file : kept)
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    const QString rtf = path(QStringLiteral("signatures/Ivanov.rtf"));
    const QByteArray earlierRtf = readBytes(rtf);
    QVERIFY(QFile::setPermissions(rtf, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const CliRun third =
        runCli(generate(QStringLiteral("office_template.htm"), QStringLiteral("Кассир")));
    QCOMPARE(third.exitCode, 1);
    QVERIFY2(third.err.contains(QStringLiteral("error: Cannot write file \"%1\". The file is "
                                               "write-protected.")
                                    .arg(rtf)),
             qPrintable(third.err));
    QCOMPARE(readBytes(rtf), earlierRtf);
    QVERIFY(readBytes(kept[1]).contains(QStringLiteral("Кассир").toUtf8()));
    QCOMPARE(folderEntries(path(QStringLiteral("signatures"))),
             (QStringList{QStringLiteral("Ivanov.htm"), QStringLiteral("Ivanov.rtf"),
                          QStringLiteral("Ivanov.txt"), QStringLiteral("Ivanov_tmp.htm")}));
}

// New files are made as an editor makes them, with the mode the user's umask gives: a umask
// of 077 keeps everyone's name and telephone from other local users. A file that is
// replaced keeps its mode, and its owner where the user may give it (the superuser may).
void TestSafeWrites::filesGetTheUmasksModeOrKeepTheirOwn()
{
    const QStringList arguments =
        generate(QStringLiteral("office_template.htm"), QStringLiteral("Юрист"));
    QCOMPARE(runCli(arguments, [] { ::umask(077); }).exitCode, 0);
    const QStringList files{QStringLiteral("Ivanov.htm"), QStringLiteral("signatures/Ivanov.htm"),
                            QStringLiteral("signatures/Ivanov.txt"),
                            QStringLiteral("signatures/Ivanov.rtf")};
    for (const QString& file : files)
        QVERIFY2((statusOf(path(file)).st_mode & 0777) == 0600, qPrintable(file));

    const QString text = path(QStringLiteral("signatures/Ivanov.txt"));
    const QString html = path(QStringLiteral("signatures/Ivanov.htm"));
    QCOMPARE(::chmod(QFile::encodeName(text).constData(), 0640), 0);
    const bool superuser = ::geteuid() == 0;
    const uid_t nobody = 65534;
    if (superuser)
        QCOMPARE(::chown(QFile::encodeName(html).constData(), nobody, nobody), 0);
    QCOMPARE(runCli(generate(QStringLiteral("office_template.htm"), QStringLiteral("Бухгалтер")),
                    [] { ::umask(022); })
                 .exitCode,
             0);
    QCOMPARE(statusOf(text).st_mode & 0777, mode_t(0640));
    QVERIFY(QString::fromUtf8(readBytes(text)).contains(QStringLiteral("Бухгалтер")));
    if (superuser) {
        const struct stat status = statusOf(html);
        QCOMPARE(status.st_uid, nobody);
        QCOMPARE(status.st_gid, gid_t(nobody));
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
    }
}

}  // namespace

QTEST_GUILESS_MAIN(TestSafeWrites)
#include "tst_safewrites.moc"
