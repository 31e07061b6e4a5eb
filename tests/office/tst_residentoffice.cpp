// The LibreOffice kept running between conversions, with the real LibreOffice: it is
// replaced when it dies or hangs, and it never outlives the program that started it.

#include "browsertestmain.h"
#include "interruption.h"
#include "libreofficeconverter.h"
#include "officeprocesses.h"
#include "rtftext.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <signal.h>

using namespace std::chrono_literals;

namespace {

QString signature(const QString& name)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><p><b>%1</b></p>"
                          "<p>Тел.: +7 (495) 123-45-67</p></body></html>")
        .arg(name);
}

// The soffice.bin running on the profile folder.
QList<qint64> officesOn(const QString& profileFolder)
{
    const QString profileUrl = QUrl::fromLocalFile(profileFolder).toString(QUrl::FullyEncoded);
    QList<qint64> offices;
    for (const qint64 pid :
         processesWith(QStringLiteral("UserInstallation=") + profileUrl + u' ')) {
        if (processesWith(QStringLiteral("soffice.bin")).contains(pid))
            offices.append(pid);
    }
    return offices;
}

// The outcome's problem, or "made" when the job was done.
QString describe(const RtfOutcome& outcome)
{
    return outcome.made ? QStringLiteral("made") : outcome.problem;
}

}  // namespace

class TestResidentOffice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void delayedStartDuringTheFirstClick();
    void startPassesOverABrokenLockAndSaysSo();
    void killedOfficeIsReplacedForTheNextClick();
    void hangingOfficeJobHitsItsTimeLimit();
    void hangingStartCountsAgainstTheJob();
    void helperThatCannotRunLeavesTheJobToSoffice();
    void interruptionStopsTheOfficeAndRemovesTheCopies();
    void windowsGetOfficesOfTheirOwnThatDieWithThem();

private:
    // Writes a signature and returns the job that converts it.
    RtfJob job(const QString& name, const QString& fileName) const
    {
        const QString html = m_dir.filePath(fileName + QStringLiteral("_tmp.htm"));
        writeBytes(html, signature(name).toUtf8());
        return {html, m_dir.filePath(fileName + QStringLiteral(".rtf"))};
    }

    QTemporaryDir m_dir;
};

void TestResidentOffice::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!LibreOfficeConverter::officeHelper().isEmpty(), "kvarelin-office was not found");
}

// Regression test: the window asks for its office a moment after it opens; a click in that
// moment converted while the start came due on the same thread, which then waited for
// the click's conversion to finish: forever.
void TestResidentOffice::delayedStartDuringTheFirstClick()
{
    LibreOfficeSettings settings;
    settings.profileFolder = m_dir.filePath(QStringLiteral("delayed-profile"));
    LibreOfficeConverter converter(settings);
    converter.startInBackground(50ms);
    const RtfJob click = job(QStringLiteral("Быстрый Клик"), QStringLiteral("quick"));
    QCOMPARE(describe(converter.convertToRtf({click}).value(0)), QStringLiteral("made"));
    QCOMPARE(officesOn(settings.profileFolder).size(), 1);
}

// The office is started before anything is converted, so the start is where a profile
// lock that cannot be judged is passed over, and told.
void TestResidentOffice::startPassesOverABrokenLockAndSaysSo()
{
    QTemporaryDir cache;
    const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString profile = LibreOfficeConverter::defaultProfileFolder();
    QVERIFY(QDir().mkpath(QFileInfo(profile).path()));
    QVERIFY(writeBytes(LibreOfficeConverter::profileLockPath(profile), QByteArray()));

    QStringList notices;
    LibreOfficeSettings settings;
    settings.notice = [&notices](const QString& text) { notices.append(text); };
    LibreOfficeConverter converter(settings);
    converter.startInBackground();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("is empty"))
                 && notices.first().contains(profile + QStringLiteral("-2")),
             qPrintable(notices.first()));
    QTRY_COMPARE_WITH_TIMEOUT(officesOn(profile + QStringLiteral("-2")).size(), 1, 60000);
}

void TestResidentOffice::killedOfficeIsReplacedForTheNextClick()
{
    LibreOfficeSettings settings;
    settings.profileFolder = m_dir.filePath(QStringLiteral("killed-profile"));
    LibreOfficeConverter converter(settings);
    QVERIFY(converter.keepsOfficeRunning());

    const RtfJob first = job(QStringLiteral("Первый Клик"), QStringLiteral("first"));
    QCOMPARE(describe(converter.convertToRtf({first}).value(0)), QStringLiteral("made"));
    const QList<qint64> offices = officesOn(settings.profileFolder);
    QCOMPARE(offices.size(), 1);
    QCOMPARE(::kill(pid_t(offices.first()), SIGKILL), 0);
    QTRY_VERIFY(processGone(offices.first()));

    const RtfJob second = job(QStringLiteral("Второй Клик"), QStringLiteral("second"));
    QCOMPARE(describe(converter.convertToRtf({second}).value(0)), QStringLiteral("made"));
    QVERIFY(rtfText(readBytes(second.rtfPath)).contains(QStringLiteral("Второй Клик")));
    const QList<qint64> replaced = officesOn(settings.profileFolder);
    QCOMPARE(replaced.size(), 1);
    QVERIFY(replaced.first() != offices.first());
}

// A hang cannot be made to order inside LibreOffice; a stopped office (SIGSTOP) answers
// nothing, which is what the program sees of one.
void TestResidentOffice::hangingOfficeJobHitsItsTimeLimit()
{
    LibreOfficeSettings settings;
    settings.profileFolder = m_dir.filePath(QStringLiteral("hanging-profile"));
    settings.timeLimit = 3s;
    LibreOfficeConverter converter(settings);
    QCOMPARE(
        describe(converter.convertToRtf({job(QStringLiteral("Иванов"), QStringLiteral("warm"))})
                     .value(0)),
        QStringLiteral("made"));
    const QList<qint64> offices = officesOn(settings.profileFolder);
    QCOMPARE(offices.size(), 1);
    QCOMPARE(::kill(pid_t(offices.first()), SIGSTOP), 0);

    const RtfJob hung = job(QStringLiteral("Петров"), QStringLiteral("hung"));
    const QString problem = describe(converter.convertToRtf({hung}).value(0));
    QVERIFY2(problem.contains(QStringLiteral("within 3 seconds")), qPrintable(problem));
    QVERIFY(!QFileInfo::exists(hung.rtfPath));
    QTRY_VERIFY(processGone(offices.first()));

    const RtfJob next = job(QStringLiteral("Сидоров"), QStringLiteral("next"));
    QCOMPARE(describe(converter.convertToRtf({next}).value(0)), QStringLiteral("made"));
    QVERIFY(rtfText(readBytes(next.rtfPath)).contains(QStringLiteral("Сидоров")));
}

// An office that never gets ready: its start counts against the job's time limit, and the
// job ends with it, instead of waiting for the start's own limit and then for soffice run
// in its place with a time limit of its own. A helper that hangs stands in for the office:
// a start cannot be made to hang to order.
void TestResidentOffice::hangingStartCountsAgainstTheJob()
{
    const QString helper = m_dir.filePath(QStringLiteral("hanging-helper"));
    // A command line no other process has: this test's own.
    const QString hang = QStringLiteral("sleep 4711.%1").arg(QCoreApplication::applicationPid());
    QVERIFY(writeBytes(helper, "#!/bin/sh\nexec " + hang.toUtf8() + "\n"));
    QVERIFY(QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const ScopedEnv hanging("KVARELIN_OFFICE_HELPER", QFile::encodeName(helper));
    LibreOfficeSettings settings;
    settings.profileFolder = m_dir.filePath(QStringLiteral("never-ready-profile"));
    settings.timeLimit = 3s;
    LibreOfficeConverter converter(settings);
    QVERIFY(converter.keepsOfficeRunning());

    QElapsedTimer took;
    took.start();
    const RtfJob stuck = job(QStringLiteral("Петров"), QStringLiteral("stuck"));
    const QString problem = describe(converter.convertToRtf({stuck}).value(0));
    QVERIFY2(problem.contains(QStringLiteral("within 3 seconds")), qPrintable(problem));
    QVERIFY2(took.elapsed() < 10000, qPrintable(QString::number(took.elapsed())));
    QVERIFY(!QFileInfo::exists(stuck.rtfPath));
    QTRY_COMPARE(processesWith(hang).size(), 0);
}

// A helper that cannot be executed (a file without the execute bit): the job is made by
// soffice run for it alone, and no office is left on the profile.
void TestResidentOffice::helperThatCannotRunLeavesTheJobToSoffice()
{
    const QString helper = m_dir.filePath(QStringLiteral("not-a-program"));
    QVERIFY(writeBytes(helper, "#!/bin/sh\nexit 0\n"));
    const ScopedEnv notRunnable("KVARELIN_OFFICE_HELPER", QFile::encodeName(helper));
    LibreOfficeSettings settings;
    settings.profileFolder = m_dir.filePath(QStringLiteral("no-helper-profile"));
    LibreOfficeConverter converter(settings);
    QVERIFY(converter.keepsOfficeRunning());

    const RtfJob alone = job(QStringLiteral("Сидоров"), QStringLiteral("alone"));
    QCOMPARE(describe(converter.convertToRtf({alone}).value(0)), QStringLiteral("made"));
    QVERIFY(rtfText(readBytes(alone.rtfPath)).contains(QStringLiteral("Сидоров")));
    QCOMPARE(officesOn(settings.profileFolder).size(), 0);
}

// A stop request (SIGTERM through the program's handler) during a conversion: the call
// ends with Interrupted, the office is gone and no copy of a signature is left in $TMPDIR.
void TestResidentOffice::interruptionStopsTheOfficeAndRemovesTheCopies()
{
    QTemporaryDir temporary;
    const ScopedEnv temporaryFolder("TMPDIR", temporary.path().toUtf8());
    LibreOfficeSettings settings;
    settings.profileFolder = m_dir.filePath(QStringLiteral("interrupted-profile"));
    LibreOfficeConverter converter(settings);
    converter.startInBackground();
    QTRY_COMPARE_WITH_TIMEOUT(officesOn(settings.profileFolder).size(), 1, 60000);
    const qint64 office = officesOn(settings.profileFolder).first();

    QList<RtfJob> jobs;
    for (int i = 0; i < 200; ++i)
        jobs.append(job(QStringLiteral("Сотрудник %1").arg(i), QStringLiteral("many%1").arg(i)));
    QTimer::singleShot(300, [] { Interruption::request(SIGTERM); });
    bool interrupted = false;
    try {
        converter.convertToRtf(jobs);
    } catch (const Interrupted& stop) {
        interrupted = stop.signalNumber() == SIGTERM;
    }
    Interruption::request(0);
    QVERIFY(interrupted);
    QTRY_VERIFY(processGone(office));
    QCOMPARE(folderEntries(temporary.path()).join(u' '), QString());
}

// Two windows opened at once each start an office in the background, on profiles of their
// own; killed with SIGKILL, they take their offices and the helpers with them.
void TestResidentOffice::windowsGetOfficesOfTheirOwnThatDieWithThem()
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("tmp")));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("run")));
    QVERIFY(QFile::setPermissions(home.filePath(QStringLiteral("run")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString profiles = home.filePath(QStringLiteral("cache/kvarelin/libreoffice-profile"));

    std::vector<std::unique_ptr<QProcess>> windows;
    for (int i = 0; i < 2; ++i) {
        windows.push_back(std::make_unique<QProcess>());
        windows.back()->setProcessEnvironment(environment);
        windows.back()->setWorkingDirectory(home.path());
        windows.back()->start(QStringLiteral(KVARELIN_WINDOW), {});
        QVERIFY(windows.back()->waitForStarted());
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        officesOn(profiles).size() + officesOn(profiles + QStringLiteral("-2")).size(), 2, 60000);
    QCOMPARE(officesOn(profiles).size(), 1);
    QCOMPARE(officesOn(profiles + QStringLiteral("-2")).size(), 1);
    const QList<qint64> helpers =
        processesWith(QStringLiteral("kvarelin-office --office")) + QList<qint64>();

    for (const auto& window : windows) {
        window->kill();  // SIGKILL: nothing of the program runs afterwards
        QVERIFY(window->waitForFinished());
    }
    QTRY_COMPARE(officesOn(profiles).size() + officesOn(profiles + QStringLiteral("-2")).size(), 0);
    // The helpers name their private folders on their command lines.
    QTRY_COMPARE(processesWith(home.filePath(QStringLiteral("tmp"))), QList<qint64>());
    // The offices' private folders went with them.
    QTRY_COMPARE(folderEntries(home.filePath(QStringLiteral("tmp"))).join(u' '), QString());
}

KVARELIN_BROWSER_TEST_MAIN(TestResidentOffice)

#include "tst_residentoffice.moc"
