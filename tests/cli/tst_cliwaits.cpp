#include "clirun.h"
#include "programsfornobody.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Runs the real kvarelin-cli against the signature folder's lock and with signals: a lock
// planted by hand is named at once with what to do, a wait says at once what it waits for,
// and a stop by signal ends the run with the shell's status for it and the folder free.

namespace {

// The system's environment with the program's caches in a folder of this test program's
// own, shared by its runs so that LibreOffice's profiles stay warm.
QProcessEnvironment cliEnvironment()
{
    static const QTemporaryDir cache;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    return environment;
}

const QByteArray TemplateBytes =
    "\xEF\xBB\xBF<html><head><meta charset=\"utf-8\"></head><body><p><b>%username%</b>, "
    "%position%</p><p>%email%</p></body></html>\n";

QStringList generateArguments()
{
    return {QStringLiteral("generate"),
            QStringLiteral("--template"),
            QStringLiteral("office_template.htm"),
            QStringLiteral("--name"),
            QStringLiteral("Иванов Иван"),
            QStringLiteral("--files"),
            QStringLiteral("--signature-folder"),
            QStringLiteral("sig"),
            QStringLiteral("--no-open"),
            QStringLiteral("--no-mail-client")};
}

// Root may write whatever it likes, so a lock that may not be read or written is shown to
// an ordinary user: the run drops to nobody.
constexpr uid_t Nobody = 65534;

// Reads standard error until the text shows up; false when the program ended or the wait
// ran out first.
bool waitForError(QProcess& process, const QString& text, QString& error)
{
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    while (!error.contains(text)) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(100);
        error += QString::fromUtf8(process.readAllStandardError());
    }
    return true;
}

// Waits for the end and keeps the rest of standard error; exit code -1 when it crashed or
// hung.
int finish(QProcess& process, QString& error)
{
    const bool ended = process.waitForFinished(600000);
    error += QString::fromUtf8(process.readAllStandardError());
    if (!ended || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitCode();
}

// A lock file as QLockFile writes it, with the first three of its lines.
QByteArray lockOf(qint64 pid, const QString& program, const QString& host)
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n';
}

// No process has this id: Linux's ids stop at 2^22.
constexpr qint64 EndedProcess = 4194305;

// The running program's id. Never 0: kill(0, …) would signal the test's whole process
// group, ctest and the shell that runs it among them.
pid_t runningProcess(const QProcess& process)
{
    const pid_t pid = pid_t(process.processId());
    return pid > 0 ? pid : EndedProcess;
}

}  // namespace

class TestCliWaits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void namesALockNoRunLeaves_data();
    void namesALockNoRunLeaves();
    void saysWhatItWaitsFor_data();
    void saysWhatItWaitsFor();
    void stopsWhileWaiting_data();
    void stopsWhileWaiting();
    void stopsABatchMidRun_data();
    void stopsABatchMidRun();
    void killedBatchLeavesNoProcessAndTheNextCleansUp();
    void processGroupStopsAtEveryStage_data();
    void processGroupStopsAtEveryStage();

private:
    void startCli(QProcess& process, const QStringList& arguments, bool asNobody = false,
                  bool ignoreHangUp = false, QProcessEnvironment environment = cliEnvironment(),
                  bool ownProcessGroup = false);
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString lockPath() const { return path(QStringLiteral("sig/.kvarelin.lock")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The programs where nobody reaches them, made at the first run as nobody.
    std::unique_ptr<ProgramsForNobody> m_forNobody;
};

void TestCliWaits::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("sig")));
    QVERIFY(writeBytes(path(QStringLiteral("office_template.htm")), TemplateBytes));
}

void TestCliWaits::startCli(QProcess& process, const QStringList& arguments, bool asNobody,
                            bool ignoreHangUp, QProcessEnvironment environment,
                            bool ownProcessGroup)
{
    if (asNobody) {
        // Every folder the run touches open to nobody, its caches and home its own.
        for (const QString& folder : {m_dir->path(), path(QStringLiteral("sig"))})
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home")));
        QVERIFY(
            QFile::setPermissions(path(QStringLiteral("home")), QFileDevice::Permissions(0x7777)));
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home")));
    }
    process.setProgram(QStringLiteral(KVARELIN_CLI));
    if (asNobody && ::geteuid() == 0) {
        if (!m_forNobody)
            m_forNobody = std::make_unique<ProgramsForNobody>(QStringLiteral(KVARELIN_CLI));
        QVERIFY2(m_forNobody->isValid(), qPrintable(m_forNobody->errorText()));
        process.setProgram(m_forNobody->cli());
        environment = m_forNobody->environment(environment);
    }
    process.setArguments(arguments);
    process.setWorkingDirectory(m_dir->path());
    process.setProcessEnvironment(environment);
    process.setReadChannel(QProcess::StandardError);
    process.setChildProcessModifier([asNobody, ignoreHangUp, ownProcessGroup] {
        // As a shell starts a job: the terminal's signals go to the whole group.
        if (ownProcessGroup)
            ::setpgid(0, 0);
        // A test run started in the background by a shell without job control inherits
        // SIGINT ignored, which the program would keep.
        for (const int stop : {SIGINT, SIGTERM, SIGHUP})
            ::signal(stop, SIG_DFL);
        if (ignoreHangUp)
            ::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
        if (asNobody && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(99);
        }
    });
    process.start();
    QVERIFY(process.waitForStarted());
}

void TestCliWaits::namesALockNoRunLeaves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("asNobody");

    QTest::newRow("empty") << QStringLiteral("empty")
                           << QStringLiteral("is empty, so it names no program that holds the "
                                             "folder. If no Kvarelin is writing signatures into "
                                             "the folder, delete the file.")
                           << false;
    QTest::newRow("not a lock") << QStringLiteral("text")
                                << QStringLiteral("names no program that holds the folder.")
                                << false;
    QTest::newRow("dangling link")
        << QStringLiteral("dangling link")
        << QStringLiteral("is a symbolic link to \"/nonexistent/kvarelin.lock\", which does not "
                          "exist. Kvarelin makes its lock as a plain file: delete the link.")
        << false;
    QTest::newRow("folder") << QStringLiteral("folder")
                            << QStringLiteral("in the place of the signature folder's lock file, "
                                              "is not a plain file. Move it away or delete it.")
                            << false;
    // Reading it would hang: QLockFile reads a lock to judge it.
    QTest::newRow("pipe") << QStringLiteral("pipe")
                          << QStringLiteral("in the place of the signature folder's lock file, is "
                                            "not a plain file.")
                          << false;
    QTest::newRow("unreadable") << QStringLiteral("unreadable")
                                << QStringLiteral("cannot be read (Permission denied), so the "
                                                  "program that holds the folder is not known.")
                                << true;
    // Left by a program that has ended; the file must be written to be taken over.
    QTest::newRow("not writable")
        << QStringLiteral("read-only")
        << QStringLiteral("made by kvarelin (process %1), so Kvarelin could not take it over once "
                          "that program ends.")
               .arg(EndedProcess)
        << true;
}

void TestCliWaits::namesALockNoRunLeaves()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, asNobody);

    const QString lock = lockPath();
    if (kind == QStringLiteral("empty")) {
        QVERIFY(writeBytes(lock, QByteArray()));
    } else if (kind == QStringLiteral("text")) {
        QVERIFY(writeBytes(lock, "locked by Petrov, do not touch\n"));
    } else if (kind == QStringLiteral("dangling link")) {
        QVERIFY(QFile::link(QStringLiteral("/nonexistent/kvarelin.lock"), lock));
    } else if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir().mkdir(lock));
    } else if (kind == QStringLiteral("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    } else if (kind == QStringLiteral("unreadable")) {
        QVERIFY(writeBytes(
            lock, lockOf(EndedProcess, QStringLiteral("kvarelin"), QSysInfo::machineHostName())));
        QVERIFY(QFile::setPermissions(lock, QFileDevice::Permissions()));
    } else {
        QVERIFY(writeBytes(
            lock, lockOf(EndedProcess, QStringLiteral("kvarelin"), QSysInfo::machineHostName())));
        QVERIFY(QFile::setPermissions(lock, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    }
    const QStringList planted = folderEntries(path(QStringLiteral("sig")));

    QProcess process;
    startCli(process, generateArguments(), asNobody);
    QString error;
    QCOMPARE(finish(process, error), 1);
    QVERIFY2(error.contains(QStringLiteral("error: ")) && error.contains(message),
             qPrintable(error));
    QVERIFY2(error.contains(lock), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("note: Waiting")), qPrintable(error));
    // Nothing was written into the folder, and what stands in the lock's place stays.
    QCOMPARE(folderEntries(path(QStringLiteral("sig"))), planted);
    QVERIFY(QFileInfo(lock).isSymLink() || QFileInfo::exists(lock));
}

void TestCliWaits::saysWhatItWaitsFor_data()
{
    QTest::addColumn<bool>("otherMachine");

    QTest::newRow("a program on this machine") << false;
    QTest::newRow("a lock from another machine") << true;
}

// The wait is told at once, and the run goes on once the folder is free.
void TestCliWaits::saysWhatItWaitsFor()
{
    QFETCH(bool, otherMachine);

    const QString lock = lockPath();
    QLockFile held(lock);
    QString note;
    if (otherMachine) {
        QVERIFY(writeBytes(
            lock, lockOf(4242, QStringLiteral("kvarelin"), QStringLiteral("pc-17.local"))));
        note = QStringLiteral("note: Waiting for the signature folder \"%1/\": kvarelin (process "
                              "4242) on the computer \"pc-17.local\" holds it. Waiting at most 10 "
                              "minutes; if no Kvarelin runs on \"pc-17.local\" any more, delete "
                              "the file \"%2\".")
                   .arg(path(QStringLiteral("sig")), lock);
    } else {
        QVERIFY(held.tryLock(0));
        note = QStringLiteral("(process %1) is writing signatures into it. Waiting at most 10 "
                              "minutes.")
                   .arg(QCoreApplication::applicationPid());
    }

    QProcess process;
    startCli(process, generateArguments());
    QString error;
    QVERIFY2(waitForError(process, note, error), qPrintable(error));
    QCOMPARE(folderEntries(path(QStringLiteral("sig"))),
             QStringList{QStringLiteral(".kvarelin.lock")});

    if (otherMachine)
        QVERIFY(QFile::remove(lock));  // as the user is told to
    else
        held.unlock();
    QCOMPARE(finish(process, error), 0);
    QCOMPARE(error.count(QStringLiteral("note: ")), 1);
    QCOMPARE(folderEntries(path(QStringLiteral("sig"))),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf"),
                          QStringLiteral("Ivanov_Ivan.txt")}));
}

void TestCliWaits::stopsWhileWaiting_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("startedByNohup");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("name");

    QTest::newRow("SIGINT") << int(SIGINT) << false << 130 << QStringLiteral("SIGINT");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false << 143 << QStringLiteral("SIGTERM");
    QTest::newRow("SIGHUP") << int(SIGHUP) << false << 129 << QStringLiteral("SIGHUP");
    // A hang-up the program was started to ignore stays ignored; the terminate then stops it.
    QTest::newRow("SIGHUP under nohup, then SIGTERM")
        << int(SIGHUP) << true << 143 << QStringLiteral("SIGTERM");
}

void TestCliWaits::stopsWhileWaiting()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, startedByNohup);
    QFETCH(int, exitCode);
    QFETCH(QString, name);

    const QByteArray foreignLock =
        lockOf(4242, QStringLiteral("kvarelin"), QStringLiteral("pc-17.local"));
    QVERIFY(writeBytes(lockPath(), foreignLock));

    QProcess process;
    startCli(process, generateArguments(), false, startedByNohup);
    QString error;
    QVERIFY2(waitForError(process, QStringLiteral("note: Waiting"), error), qPrintable(error));
    QCOMPARE(::kill(runningProcess(process), signalNumber), 0);
    if (startedByNohup) {
        QVERIFY(!process.waitForFinished(1000));
        QCOMPARE(::kill(runningProcess(process), SIGTERM), 0);
    }
    QCOMPARE(finish(process, error), exitCode);
    QVERIFY2(error.contains(QStringLiteral("error: stopped by %1; the files of this run may be "
                                           "incomplete: run it again")
                                .arg(name)),
             qPrintable(error));
    // Another's lock is no run's to remove.
    QCOMPARE(readBytes(lockPath()), foreignLock);
    QCOMPARE(folderEntries(path(QStringLiteral("sig"))),
             QStringList{QStringLiteral(".kvarelin.lock")});
}

// The processes whose environment holds the entry: a run's children inherit it.
QStringList processesWith(const QByteArray& entry)
{
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0)
            continue;
        const QList<QByteArray> environment =
            readBytes(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0');
        if (environment.contains(entry))
            found << pid + u' '
                         + QString::fromUtf8(readBytes(QStringLiteral("/proc/%1/cmdline").arg(pid))
                                                 .replace('\0', ' '));
    }
    return found;
}

// Kills whatever of a run is left when a test ends early, so that a failure leaves no
// LibreOffice or browser process of the run on the machine.
auto killLeftOf(const QByteArray& entry)
{
    return qScopeGuard([entry] {
        for (const QString& process : processesWith(entry)) {
            if (const int pid = process.section(u' ', 0, 0).toInt(); pid > 0)
                ::kill(pid_t(pid), SIGKILL);
        }
    });
}

void TestCliWaits::stopsABatchMidRun_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("twice");

    QTest::newRow("SIGINT") << SIGINT << QStringLiteral("SIGINT") << false;
    QTest::newRow("SIGTERM") << SIGTERM << QStringLiteral("SIGTERM") << false;
    QTest::newRow("SIGHUP") << SIGHUP << QStringLiteral("SIGHUP") << false;
    // Ctrl-C pressed twice: the second comes while the first cleans up.
    QTest::newRow("SIGINT twice") << SIGINT << QStringLiteral("SIGINT") << true;
}

// A stop in the middle of a batch with the real LibreOffice: the batch ends as stopped, says
// how far it got, and leaves every person's set whole (all from the earlier batch or all
// from this one), the folder free, no temporary file in it or in $TMPDIR, no lock of
// LibreOffice's profiles, and no process. What a run killed outright left in the folder is
// gone too.
void TestCliWaits::stopsABatchMidRun()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, name);
    QFETCH(bool, twice);
    QByteArray staff = "ФИО;Должность;E-mail\n";
    constexpr int People = 40;
    QStringList bases;
    for (int i = 0; i < People; ++i) {
        staff += QStringLiteral("Сотрудник Номер %1;Инженер;user%1@example.ru\n").arg(i).toUtf8();
        bases << QStringLiteral("Sotrudnik_Nomer_%1").arg(i);
    }
    QVERIFY(writeBytes(path(QStringLiteral("staff.csv")), staff));
    const QStringList batch{QStringLiteral("batch"),      QStringLiteral("staff.csv"),
                            QStringLiteral("--template"), QStringLiteral("office_template.htm"),
                            QStringLiteral("--out"),      QStringLiteral("sig")};
    // The earlier batch, from a template that says which it was in every file.
    QVERIFY(writeBytes(path(QStringLiteral("office_template.htm")),
                       QByteArray(TemplateBytes).replace("<p>%email%", "<p>EARLIER %email%")));
    QProcess earlier;
    startCli(earlier, batch);
    QString error;
    QCOMPARE(finish(earlier, error), 0);

    QVERIFY(writeBytes(path(QStringLiteral("office_template.htm")),
                       QByteArray(TemplateBytes).replace("<p>%email%", "<p>LATER %email%")));
    // A private folder as a run killed with SIGKILL leaves it, someone's signature inside.
    QVERIFY(QDir().mkpath(path(QStringLiteral("sig/.kvarelin-Ab12Cd"))));
    QVERIFY(writeBytes(path(QStringLiteral("sig/.kvarelin-Ab12Cd/Sotrudnik_Nomer_0.htm")),
                       TemplateBytes));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("tmp")));
    const QByteArray marker = "KVARELIN_TEST_RUN=" + QUuid::createUuid().toByteArray();
    QProcess process;
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    // As in a desktop session: else Qt makes its runtime folder in $TMPDIR.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("runtime")));
    QVERIFY(QFile::setPermissions(path(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    environment.insert(QString::fromLatin1(marker.split('=').first()),
                       QString::fromLatin1(marker.split('=').last()));
    const auto leftOver = killLeftOf(marker);
    startCli(process, batch, false, false, environment);
    // The batch writes every HTML file first, then the plain text while LibreOffice makes the
    // RTF; the sets wait in private folders until all three are made.
    const QDeadlineTimer deadline(std::chrono::minutes(2));
    const auto plainTextWritten = [this] {
        const QDir folder(path(QStringLiteral("sig")));
        for (const QString& set :
             folder.entryList({QStringLiteral(".kvarelin-*")}, QDir::Dirs | QDir::Hidden)) {
            if (QFileInfo::exists(folder.filePath(set + QStringLiteral("/Sotrudnik_Nomer_0.txt"))))
                return true;
        }
        return false;
    };
    while (!plainTextWritten()) {
        QVERIFY2(!deadline.hasExpired() && process.state() != QProcess::NotRunning,
                 "the batch never got to the plain text");
        QTest::qWait(20);
    }
    QVERIFY(QFileInfo::exists(lockPath()));
    const pid_t pid = runningProcess(process);
    QCOMPARE(::kill(pid, signalNumber), 0);
    if (twice) {
        // Without handling events meanwhile, the program is not reaped even when it has
        // ended already, so the id still names it.
        ::usleep(50000);
        ::kill(pid, signalNumber);
    }

    error.clear();
    const int status = finish(process, error);
    QVERIFY2(status == 128 + signalNumber, qPrintable(QString::number(status) + u' ' + error));
    // How far it got, when the stop cut the batch short rather than finding it at its end.
    const QRegularExpression report(
        QStringLiteral("error: stopped by %2 (before any of the %1 people was done; their "
                       "signature files are as they were: run the batch again|after \\d+ of %1 "
                       "people; every other person's signature files are as they were: run the "
                       "batch again|; the files of this run may be incomplete: run it again)")
            .arg(People)
            .arg(name));
    QVERIFY2(report.match(error).hasMatch(), qPrintable(error));

    // Each person's three files are from one batch.
    for (const QString& base : bases) {
        QStringList versions;
        for (const QString& suffix :
             {QStringLiteral(".htm"), QStringLiteral(".txt"), QStringLiteral(".rtf")}) {
            const QByteArray bytes = readBytes(path(QStringLiteral("sig/") + base + suffix));
            versions << (bytes.contains("EARLIER") ? QStringLiteral("earlier")
                         : bytes.contains("LATER") ? QStringLiteral("later")
                                                   : QStringLiteral("none"));
        }
        QVERIFY2(versions.count(versions.first()) == 3
                     && versions.first() != QStringLiteral("none"),
                 qPrintable(base + QStringLiteral(": ") + versions.join(u' ')));
    }
    // Nothing but the sets: no temporary copy, no private folder, no lock.
    for (const QString& entry : folderEntries(path(QStringLiteral("sig"))))
        QVERIFY2(bases.contains(QFileInfo(entry).completeBaseName()), qPrintable(entry));
    QCOMPARE(folderEntries(path(QStringLiteral("tmp"))), QStringList());
    const QDir cache(cliEnvironment().value(QStringLiteral("XDG_CACHE_HOME"))
                     + QStringLiteral("/kvarelin"));
    QCOMPARE(cache.entryList({QStringLiteral("*.lock")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
    // The browser engine's helpers and LibreOffice end with the program.
    QTRY_VERIFY2_WITH_TIMEOUT(processesWith(marker).isEmpty(),
                              qPrintable(processesWith(marker).join(u'\n')), 10000);
}

// SIGKILL leaves no clean-up to the program: LibreOffice and the browser engine's helpers
// go with it all the same, and the next run into the folder takes away the private folders
// it left there.
void TestCliWaits::killedBatchLeavesNoProcessAndTheNextCleansUp()
{
    QByteArray staff = "ФИО;Должность;E-mail\n";
    for (int i = 0; i < 40; ++i)
        staff += QStringLiteral("Сотрудник Номер %1;Инженер;user%1@example.ru\n").arg(i).toUtf8();
    QVERIFY(writeBytes(path(QStringLiteral("staff.csv")), staff));
    const QStringList batch{QStringLiteral("batch"),      QStringLiteral("staff.csv"),
                            QStringLiteral("--template"), QStringLiteral("office_template.htm"),
                            QStringLiteral("--out"),      QStringLiteral("sig")};
    const QByteArray marker = "KVARELIN_TEST_RUN=" + QUuid::createUuid().toByteArray();
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QString::fromLatin1(marker.split('=').first()),
                       QString::fromLatin1(marker.split('=').last()));
    const auto leftOver = killLeftOf(marker);
    QProcess process;
    startCli(process, batch, false, false, environment);
    // Killed once its offices run and its sets wait in private folders.
    const QDeadlineTimer deadline(std::chrono::minutes(2));
    const auto midRun = [&] {
        return !processesWith(marker).filter(QStringLiteral("soffice.bin")).isEmpty()
               && !QDir(path(QStringLiteral("sig")))
                       .entryList({QStringLiteral(".kvarelin-*")}, QDir::Dirs | QDir::Hidden)
                       .isEmpty();
    };
    while (!midRun()) {
        QVERIFY2(!deadline.hasExpired() && process.state() != QProcess::NotRunning,
                 "the batch never got under way");
        QTest::qWait(20);
    }
    QCOMPARE(::kill(runningProcess(process), SIGKILL), 0);
    QVERIFY(process.waitForFinished());
    QTRY_VERIFY2_WITH_TIMEOUT(processesWith(marker).isEmpty(),
                              qPrintable(processesWith(marker).join(u'\n')), 15000);

    QProcess next;
    startCli(next, batch);
    QString error;
    QCOMPARE(finish(next, error), 0);
    for (const QString& entry : folderEntries(path(QStringLiteral("sig"))))
        QVERIFY2(!entry.startsWith(QStringLiteral(".kvarelin-")), qPrintable(entry));
}

void TestCliWaits::processGroupStopsAtEveryStage_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("ignored");

    QTest::newRow("start-up") << QStringLiteral("start-up") << SIGINT << false;
    QTest::newRow("office starting") << QStringLiteral("office starting") << SIGINT << false;
    QTest::newRow("plain text") << QStringLiteral("plain text") << SIGINT << false;
    QTest::newRow("RTF") << QStringLiteral("RTF") << SIGINT << false;
    QTest::newRow("placing files") << QStringLiteral("placing files") << SIGINT << false;
    // A hang-up the program was started to ignore (nohup) leaves the batch to go on whole,
    // the browser engine's helpers included.
    QTest::newRow("plain text, SIGHUP under nohup")
        << QStringLiteral("plain text") << SIGHUP << true;
}

// Ctrl-C in a terminal signals the program's whole process group, and whatever of the run
// shares it. At each stage of a batch the program then ends promptly as stopped (at
// start-up, before it handles signals, the signal may end it outright), with every
// person's set whole or absent, and nothing left behind: no process, private folder,
// temporary file or profile lock.
void TestCliWaits::processGroupStopsAtEveryStage()
{
    QFETCH(QString, stage);
    QFETCH(int, signalNumber);
    QFETCH(bool, ignored);
    QByteArray staff = "ФИО;Должность;E-mail\n";
    constexpr int People = 40;
    QStringList bases;
    for (int i = 0; i < People; ++i) {
        staff += QStringLiteral("Сотрудник Номер %1;Инженер;user%1@example.ru\n").arg(i).toUtf8();
        bases << QStringLiteral("Sotrudnik_Nomer_%1").arg(i);
    }
    QVERIFY(writeBytes(path(QStringLiteral("staff.csv")), staff));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("tmp")));
    const QByteArray marker = "KVARELIN_TEST_RUN=" + QUuid::createUuid().toByteArray();
    QProcessEnvironment environment = cliEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    // As in a desktop session: else Qt makes its runtime folder in $TMPDIR.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("runtime")));
    QVERIFY(QFile::setPermissions(path(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    environment.insert(QString::fromLatin1(marker.split('=').first()),
                       QString::fromLatin1(marker.split('=').last()));
    const auto leftOver = killLeftOf(marker);
    QProcess process;
    startCli(process,
             {QStringLiteral("batch"), QStringLiteral("staff.csv"), QStringLiteral("--template"),
              QStringLiteral("office_template.htm"), QStringLiteral("--out"),
              QStringLiteral("sig")},
             false, ignored, environment, true);

    const QDir folder(path(QStringLiteral("sig")));
    // A file of the run's private folders, or one put in place.
    const auto made = [&folder](const QString& suffix) {
        for (const QString& set :
             folder.entryList({QStringLiteral(".kvarelin-*")}, QDir::Dirs | QDir::Hidden)) {
            if (!QDir(folder.filePath(set)).entryList({u'*' + suffix}, QDir::Files).isEmpty())
                return true;
        }
        return false;
    };
    const auto reached = [&] {
        if (stage == QStringLiteral("office starting"))
            return !processesWith(marker).filter(QStringLiteral("kvarelin-office")).isEmpty();
        if (stage == QStringLiteral("plain text"))
            return made(QStringLiteral(".txt"));
        if (stage == QStringLiteral("RTF"))
            return made(QStringLiteral(".rtf"));
        if (stage == QStringLiteral("placing files"))
            return !folder.entryList({QStringLiteral("*.htm")}, QDir::Files).isEmpty();
        return true;
    };
    const QDeadlineTimer deadline(std::chrono::minutes(2));
    while (!reached()) {
        QVERIFY2(!deadline.hasExpired() && process.state() != QProcess::NotRunning,
                 qPrintable(QStringLiteral("the batch never got to: ") + stage));
        QThread::msleep(2);
    }
    QCOMPARE(::kill(-runningProcess(process), signalNumber), 0);

    // Promptly: a stop takes a fraction of a second, a batch this small a few; a browser
    // engine helper gone behind the program's back costs a page's time limit of 30 s.
    const bool ended = process.waitForFinished(25000);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(ended, qPrintable(stage + QStringLiteral(" still runs: ") + error));
    if (ignored) {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(process.exitCode() == 0, qPrintable(error));
    } else if (process.exitStatus() == QProcess::CrashExit) {
        QCOMPARE(stage, QStringLiteral("start-up"));
        QCOMPARE(process.exitCode(), signalNumber);
    } else {
        // Placing may be over before the signal comes.
        const int status = process.exitCode();
        QVERIFY2(status == 128 + signalNumber
                     || (stage == QStringLiteral("placing files") && status == 0),
                 qPrintable(QString::number(status) + u' ' + error));
    }

    QTRY_VERIFY2_WITH_TIMEOUT(processesWith(marker).isEmpty(),
                              qPrintable(processesWith(marker).join(u'\n')), 10000);
    for (const QString& base : bases) {
        int files = 0;
        for (const QString& suffix :
             {QStringLiteral(".htm"), QStringLiteral(".txt"), QStringLiteral(".rtf")})
            files += QFileInfo::exists(folder.filePath(base + suffix)) ? 1 : 0;
        QVERIFY2(files == 0 || files == 3, qPrintable(base));
        if (ignored)
            QCOMPARE(files, 3);
    }
    for (const QString& entry : folderEntries(folder.path()))
        QVERIFY2(bases.contains(QFileInfo(entry).completeBaseName()), qPrintable(entry));
    QCOMPARE(folderEntries(path(QStringLiteral("tmp"))), QStringList());
    const QDir cache(cliEnvironment().value(QStringLiteral("XDG_CACHE_HOME"))
                     + QStringLiteral("/kvarelin"));
    QCOMPARE(cache.entryList({QStringLiteral("*.lock")}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

QTEST_GUILESS_MAIN(TestCliWaits)
#include "tst_cliwaits.moc"
