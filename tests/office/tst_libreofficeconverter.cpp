/*
 * Exercises the conversion of HTML signatures to RTF, partly with the installed LibreOffice and
 * partly with small shell scripts that play soffice and crash, hang or answer wrongly on demand. A
 * typical test writes input files, hands a list of jobs to a converter, folds the returned
 * outcomes into one string of problems and then reads the RTF files back as text. An empty problem
 * string means success, so a failed comparison prints the converter's own words. Tests on the real
 * office mostly share one profile folder, while tests with a script mostly build a temporary
 * folder of their own. Environment changes such as PATH or XDG_CACHE_HOME have to be in force
 * before the converter or its static path functions are called.
 */
#include "browsertestmain.h"
#include "codepage.h"
#include "libreofficeconverter.h"
#include "loopbacklistener.h"
#include "officeprocesses.h"
#include "reportableerror.h"
#include "rtftext.h"
#include "testsupport.h"
#include "waitlistener.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <QTest>
#include <QThread>
#include <chrono>
#include <mutex>
#include <optional>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Tests that replace PATH put this back in whole or in part, because the scripts still need
// ordinary tools such as sleep to be found.
const QString LocalPath = QStringLiteral("/usr/local/bin:/usr/bin:/bin");

// Both values go into one arg() call, which fills the places in a single pass: a "%2" inside the
// name would stay as it is. The page declares utf-8, so callers have to turn the result into bytes
// with toUtf8().
QString Signature(const QString& name, const QString& position)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta http-equiv=\"Content-Type\" "
                          "content=\"text/html; charset=utf-8\"></head><body>"
                          "<p><b>%1</b></p><p>%2</p><p>Тел.: +7 (495) 123-45-67</p></body></html>")
        .arg(name, position);
}

// Writes the file, making its folder first.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // QVERIFY leaves only the function it stands in. A failure here marks the test as failed, but
    // the calling test goes on with its next line.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY2(writeBytes(path, bytes), qPrintable(path));
}

// A stand-in for soffice: a shell script with the given body, executable.
void writeScript(const QString& path, const QByteArray& body)
{
    // The body runs under plain sh, so it must do without bash features such as arrays; a test
    // that needs those writes its own file.
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    // A file just written has no execute permission, and without it the script would count as an
    // unavailable program instead of a failing one.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Tells whether a path still leads to the same file: writing in place keeps the inode number,
// putting a new file over the old one changes it. Gives nullopt when stat fails, for example when
// nothing is at the path.
std::optional<ino_t> Inode(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status.st_ino;
}

// Every outcome's problem, one a line; empty when every job was made.
QString problemsOf(const QList<RtfOutcome>& outcomes)
{
    // The text of a job that was made is left out even if it has one, so callers can compare the
    // result with an empty string.
    QStringList problems;
    for (const RtfOutcome& outcome : outcomes) {
        if (!outcome.made)
            problems.append(outcome.problem);
    }
    return problems.join(u'\n');
}

// Sets just the two values that nearly every test varies; the time limit, the notice callback and
// the office mode keep their defaults until a test changes them. A null program leads to a search
// for soffice on PATH, and a null profile folder to the default profiles.
LibreOfficeSettings Settings(const QString& program, const QString& profileFolder)
{
    LibreOfficeSettings settings;
    settings.program = program;
    settings.profileFolder = profileFolder;
    return settings;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, calling a slot's "_data"
// partner first to fill its table of rows. Tests that write into the shared m_dir each keep to a
// subfolder of their own, so they can't meet each other's files; a new test there needs an unused
// name.
class TestLibreOfficeConverter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsSignature();
    void convertsSeveralJobsAndReplacesFiles();
    void convertsMoreFilesThanTheLauncherPassesOn();
    void officeIsReplacedAfterItsFiles_data();
    void officeIsReplacedAfterItsFiles();
    void conversionsAtOnceTakeTurnsOnTheProfile();
    void profileLockIsNeverTakenOverFromALiveOwner();
    void profileSkipsTheStartupSelfTest();
    void failedJobsAreReported();
    void copyDeclaresTheCharsetOfItsBytes();
    void picturesAreKeptOnce();
    void runThatBreaksOffCostsNoOtherFile();
    void unavailableProgram_data();
    void unavailableProgram();
    void failingProgram_data();
    void failingProgram();
    void hangingProgramIsStopped();
    void defaultProfileIsInCacheFolder();
    void nothingIsFetched_data();
    void nothingIsFetched();
    void rtfMustShowTheSignature_data();
    void rtfMustShowTheSignature();
    void longestNamesGetTheirRtf_data();
    void longestNamesGetTheirRtf();
    void profileLocksThatCannotBeJudged_data();
    void profileLocksThatCannotBeJudged();
    void busyProfileIsAnnouncedAndAnotherTaken();

private:
    // Real LibreOffice runs share one profile, so only the first starts cold.
    LibreOfficeConverter realConverter() const
    {
        // Every call gives a new converter with its own state, so what the tests share is the
        // profile folder on disk. The profile is a subfolder that doesn't exist at first: the
        // first run has to create it.
        return LibreOfficeConverter(
            Settings(QString(), m_profile.filePath(QStringLiteral("profile"))));
    }

    // Must outlive all the runs on it, which is why it belongs to the class and not to a test.
    QTemporaryDir m_profile;
    // Inputs and outputs of the tests on the real office, one subfolder a test.
    QTemporaryDir m_dir;
};

// A failure here keeps Qt Test from running the other slots, so a machine without soffice on PATH
// gets one clear failure at the start instead of a long row of confusing ones.
void TestLibreOfficeConverter::initTestCase()
{
    QVERIFY(m_profile.isValid());
    QVERIFY(m_dir.isValid());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty());
}

// The plain case from end to end: one UTF-8 page with Cyrillic text, one RTF at the asked path.
void TestLibreOfficeConverter::convertsSignature()
{
    const QString html = m_dir.filePath(QStringLiteral("sig/Ivanov_tmp.htm"));
    const QString rtf = m_dir.filePath(QStringLiteral("sig/Ivanov.rtf"));
    writeFile(
        html,
        Signature(QStringLiteral("Иванов Иван"), QStringLiteral("Менеджер по продажам")).toUtf8());

    // Comparing with an empty string instead of testing isEmpty() makes Qt Test print the reported
    // problems when the conversion fails.
    QCOMPARE(problemsOf(realConverter().convertToRtf({{html, rtf}})), QString());

    // The signature at the start is checked before the text, so that a plain copy of the HTML,
    // which holds the same names, can't pass for a conversion.
    const QByteArray bytes = readBytes(rtf);
    QVERIFY2(bytes.startsWith("{\\rtf1"), bytes.left(40).constData());
    const QString text = rtfText(bytes);
    QVERIFY2(text.contains(QStringLiteral("Иванов Иван")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Менеджер по продажам")));
    // LibreOffice names its output after the input, so Ivanov_tmp.htm would become Ivanov_tmp.rtf.
    // That name must not turn up beside the files asked for.
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("sig/Ivanov_tmp.rtf"))));
}

// Two of the inputs share a file name, which LibreOffice would give one output name.
void TestLibreOfficeConverter::convertsSeveralJobsAndReplacesFiles()
{
    // The third name adds a space and Cyrillic letters, which have to survive the way to
    // LibreOffice and back as part of a path.
    const QString first = m_dir.filePath(QStringLiteral("several/a/sig_tmp.htm"));
    const QString second = m_dir.filePath(QStringLiteral("several/b/sig_tmp.htm"));
    const QString third = m_dir.filePath(QStringLiteral("several/Сидоров 2.htm"));
    writeFile(first, Signature(QStringLiteral("Первый"), QStringLiteral("Юрист")).toUtf8());
    writeFile(second, Signature(QStringLiteral("Второй"), QStringLiteral("Кассир")).toUtf8());
    writeFile(third, Signature(QStringLiteral("Третий"), QStringLiteral("Курьер")).toUtf8());
    const QString out = m_dir.filePath(QStringLiteral("several/out/"));
    // Also creates the out folder, which the other two results need as well: the converter reports
    // a problem when the target folder doesn't exist.
    writeFile(out + QStringLiteral("first.rtf"), "old signature");
    // Has to be taken before the conversion, while the old file is still at the path.
    const std::optional<ino_t> oldFile = Inode(out + QStringLiteral("first.rtf"));

    QCOMPARE(problemsOf(realConverter().convertToRtf({{first, out + QStringLiteral("first.rtf")},
                                                      {second, out + QStringLiteral("second.rtf")},
                                                      {third, out + QStringLiteral("third.rtf")}})),
             QString());

    const struct
    {
        const char* file;
        QString name;
    } expected[] = {{"first.rtf", QStringLiteral("Первый")},
                    {"second.rtf", QStringLiteral("Второй")},
                    {"third.rtf", QStringLiteral("Третий")}};
    // Each result is matched with its own name, not just checked for being RTF. If sig_tmp.htm
    // from folder a and from folder b were mixed up, first.rtf would hold "Второй" and fail here.
    for (const auto& [file, name] : expected) {
        const QByteArray bytes = readBytes(out + QLatin1String(file));
        QVERIFY2(bytes.startsWith("{\\rtf1"), file);
        QVERIFY2(rtfText(bytes).contains(name), file);
    }
    // Exactly the three results: a leftover working file in the folder would raise the count.
    QCOMPARE(QDir(out).entryList(QDir::Files).size(), 3);
    // Replaced by a new file, not rewritten in place: a reader never sees half a file.
    QVERIFY(oldFile && Inode(out + QStringLiteral("first.rtf")) != oldFile);
}

// Regression test: LibreOffice's launcher passes at most 253 arguments to the office and
// drops the rest silently, so one run over 300 files converted only the first 241.
void TestLibreOfficeConverter::officeIsReplacedAfterItsFiles_data()
{
    QTest::addColumn<qsizetype>("filesPerOffice");
    QTest::addColumn<bool>("replaced");

    // With a limit of 2, the first call's two files use up the office, so the third file needs a
    // new one.
    QTest::addRow("after two files") << qsizetype(2) << true;
    // Zero means no limit: the third file has to go to the very same process.
    QTest::addRow("never") << qsizetype(0) << false;
}

// A resident office grows with the files it converted: after so many a fresh one takes
// over, on the same profile, and the files go on being made.
void TestLibreOfficeConverter::officeIsReplacedAfterItsFiles()
{
    // The limit becomes part of the profile path (replaced-2, replaced-0). The processes are
    // looked up by that path, so the rows must not share one, or an office left from one row would
    // be counted in the other.
    QFETCH(qsizetype, filesPerOffice);
    QFETCH(bool, replaced);
    const QString profile = m_dir.filePath(QStringLiteral("replaced-%1").arg(filesPerOffice));
    LibreOfficeSettings settings = Settings(QString(), profile);
    settings.filesPerOffice = filesPerOffice;
    // One converter serves both calls below, as the test is about what remains running between
    // them.
    LibreOfficeConverter converter(settings);
    // The converter is given result paths in this folder, so it has to exist before the first
    // call.
    QVERIFY(QDir().mkpath(profile + QStringLiteral("-out")));
    QList<RtfJob> jobs;
    for (const QString& name :
         {QStringLiteral("Первый"), QStringLiteral("Второй"), QStringLiteral("Третий")}) {
        const QString html = profile + QStringLiteral("-in/") + name + QStringLiteral(".htm");
        writeFile(html, Signature(name, QStringLiteral("Юрист")).toUtf8());
        jobs.append({html, profile + QStringLiteral("-out/") + name + QStringLiteral(".rtf")});
    }

    // Jobs 0 and 1 go first and reach the limit of 2 exactly; job 2 follows in a call of its own.
    QCOMPARE(problemsOf(converter.convertToRtf(jobs.mid(0, 2))), QString());
    // Taken between the calls. The list must not be empty, because the loop further down would
    // then compare nothing and pass.
    const QList<qint64> first = processesWith(profile);
    QVERIFY(!first.isEmpty());
    QCOMPARE(problemsOf(converter.convertToRtf(jobs.mid(2))), QString());
    const QList<qint64> second = processesWith(profile);
    QVERIFY(!second.isEmpty());
    // Every process of the first office is looked for after the second call. With the limit of 2
    // none may be left; with 0 all must still be there.
    for (const qint64 pid : first)
        QCOMPARE(second.contains(pid), !replaced);
    // The files are named after the person in them, so the base name of the HTML, such as
    // "Третий", is also the text to expect in its RTF.
    for (const RtfJob& job : jobs)
        QVERIFY(rtfText(readBytes(job.rtfPath)).contains(QFileInfo(job.htmlPath).baseName()));
}

// 300 jobs in a single call are more than one command line to the launcher can carry, so the
// converter has to get them across in another way or in portions.
void TestLibreOfficeConverter::convertsMoreFilesThanTheLauncherPassesOn()
{
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("many/out"))));
    QList<RtfJob> jobs;
    for (int i = 0; i < 300; ++i) {
        const QString html = m_dir.filePath(QStringLiteral("many/in/r%1_tmp.htm").arg(i));
        writeFile(html, QStringLiteral("<p>Строка %1</p>").arg(i).toUtf8());
        jobs.append({html, m_dir.filePath(QStringLiteral("many/out/r%1.rtf").arg(i))});
    }
    QCOMPARE(problemsOf(realConverter().convertToRtf(jobs)), QString());
    // Counting the files shows a loss even where no problem was reported, since dropped arguments
    // cause no error of their own.
    QCOMPARE(QDir(m_dir.filePath(QStringLiteral("many/out"))).entryList(QDir::Files).size(), 300);
    // Arguments are lost from the end of the list, so the last job, r299, is the one whose content
    // is worth reading.
    QVERIFY(rtfText(readBytes(jobs.last().rtfPath)).contains(QStringLiteral("Строка 299")));
}

// Regression test: two conversions at the same time on one profile (two windows, or a
// window and a script) made the second LibreOffice fail.
void TestLibreOfficeConverter::conversionsAtOnceTakeTurnsOnTheProfile()
{
    // Three jobs with separate files: the profile is the one thing the threads compete for.
    QList<RtfJob> jobs;
    for (int i = 0; i < 3; ++i) {
        const QString html = m_dir.filePath(QStringLiteral("together/r%1_tmp.htm").arg(i));
        writeFile(
            html,
            Signature(QStringLiteral("Сотрудник %1").arg(i), QStringLiteral("Кассир")).toUtf8());
        jobs.append({html, m_dir.filePath(QStringLiteral("together/r%1.rtf").arg(i))});
    }
    std::vector<std::unique_ptr<QThread>> threads;
    QStringList errors;
    std::mutex errorsMutex;
    for (const RtfJob& job : jobs) {
        // The job is captured by value, as the loop moves on while the thread is still running;
        // the rest is captured by reference and has to outlive the threads.
        threads.emplace_back(QThread::create([&, job] {
            const QString problems = problemsOf(realConverter().convertToRtf({job}));
            // Locked only after the conversion has returned. Taken earlier, the mutex itself would
            // make the conversions run one after another and the test would prove nothing about
            // the profile.
            const std::lock_guard lock(errorsMutex);
            if (!problems.isEmpty())
                errors.append(problems);
        }));
        threads.back()->start();
    }
    // All threads must have ended before the errors are read without the mutex, and before the
    // QThread objects and the captured locals are destroyed.
    for (const auto& thread : threads)
        thread->wait();
    // The checks are made here in the test's own thread; the workers merely collect text.
    QCOMPARE(errors.join(u'\n'), QString());
    for (const RtfJob& job : jobs)
        QVERIFY2(readBytes(job.rtfPath).startsWith("{\\rtf1"), qPrintable(job.rtfPath));
}

// Regression test: the profile lock kept Qt's 30-second stale time, so while one conversion
// ran longer than that a second program took the lock over and started a second office on
// the same profile. Here the owner (this test, alive throughout) holds the lock
// and makes it look an hour old; the converter must still wait for it, and never start.
void TestLibreOfficeConverter::profileLockIsNeverTakenOverFromALiveOwner()
{
    QTemporaryDir dir;
    const QString started = dir.filePath(QStringLiteral("started"));
    // The script leaves a marker file when it runs, which is how the test can tell that no office
    // was started.
    writeScript(dir.filePath(QStringLiteral("soffice")),
                QStringLiteral("touch '%1'").arg(started).toUtf8());
    const QString profile = dir.filePath(QStringLiteral("profile"));
    // The path comes from the converter itself, so the test and the converter are sure to compete
    // for the same file.
    QLockFile owner(LibreOfficeConverter::profileLockPath(profile));
    QVERIFY(owner.tryLock(0));
    // Opened for reading and writing without truncation: the owner's entry stays as it is and just
    // the time changes. An hour is far beyond the 30 seconds after which a lock would count as
    // stale by age.
    QFile lockFile(LibreOfficeConverter::profileLockPath(profile));
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    lockFile.close();

    LibreOfficeSettings settings = Settings(dir.filePath(QStringLiteral("soffice")), profile);
    // The owner doesn't let go during the call, so this limit is what ends the wait; a short one
    // keeps the test quick.
    settings.timeLimit = 3s;
    const QString html = dir.filePath(QStringLiteral("x.htm"));
    writeFile(html, "<p>x</p>");
    const QString problems = problemsOf(LibreOfficeConverter(settings).convertToRtf(
        {{html, dir.filePath(QStringLiteral("x.rtf"))}}));
    QVERIFY2(problems.contains(QStringLiteral("stayed in use by another program")),
             qPrintable(problems));
    QVERIFY(!QFileInfo::exists(started));
    QVERIFY(owner.isLocked());
}

// Needs a profile of its own, since the shared one has usually been through a first start already.
void TestLibreOfficeConverter::profileSkipsTheStartupSelfTest()
{
    // A new profile records a last-used version, and LibreOffice's own first start keeps it.
    QTemporaryDir profile;
    const QString html = m_dir.filePath(QStringLiteral("selftest/a_tmp.htm"));
    writeFile(html, Signature(QStringLiteral("Иванов"), QStringLiteral("Юрист")).toUtf8());
    // The outcome is dropped on purpose: the run serves to take the profile through LibreOffice's
    // first start, and what is judged afterwards is the settings file.
    LibreOfficeConverter(Settings(QString(), profile.filePath(QStringLiteral("p"))))
        .convertToRtf({{html, m_dir.filePath(QStringLiteral("selftest/a.rtf"))}});
    const QByteArray settings =
        readBytes(profile.filePath(QStringLiteral("p/user/registrymodifications.xcu")));
    QVERIFY2(settings.contains("\"ooSetupLastVersion\""), settings.left(200).constData());
    QVERIFY(settings.size() > 1000);  // LibreOffice wrote its own settings beside ours
}

// One call, three outcomes: a missing input, an output that cannot be put at its path,
// and a file that converts and is still delivered.
void TestLibreOfficeConverter::failedJobsAreReported()
{
    const QString missing = m_dir.filePath(QStringLiteral("failed/nowhere_tmp.htm"));
    const QString good = m_dir.filePath(QStringLiteral("failed/good_tmp.htm"));
    const QString homeless = m_dir.filePath(QStringLiteral("failed/homeless_tmp.htm"));
    writeFile(good, Signature(QStringLiteral("Хороший"), QStringLiteral("Пример")).toUtf8());
    writeFile(homeless, Signature(QStringLiteral("Бездомный"), QStringLiteral("Пример")).toUtf8());
    const QString goodRtf = m_dir.filePath(QStringLiteral("failed/good.rtf"));
    // The folder is left out deliberately. LibreOffice can convert the file, and the failure comes
    // afterwards, when the result is to be put at its path.
    const QString homelessRtf =
        m_dir.filePath(QStringLiteral("failed/no-such-folder/homeless.rtf"));

    const QList<RtfOutcome> outcomes = realConverter().convertToRtf(
        {{missing, m_dir.filePath(QStringLiteral("failed/nowhere.rtf"))},
         {good, goodRtf},
         {homeless, homelessRtf}});
    // Outcomes come one for each job and in the order of the jobs, which the indexes below rely
    // on. The size is checked first because a shorter list would be read past its end.
    QCOMPARE(outcomes.size(), 3);
    QVERIFY(!outcomes[0].made);
    // The text has to give the reason and, next, the file, so that a user with many signatures
    // knows which one to look at.
    QVERIFY2(outcomes[0].problem.contains(QStringLiteral("source file could not be loaded")),
             qPrintable(outcomes[0].problem));
    QVERIFY2(outcomes[0].problem.contains(QStringLiteral("nowhere_tmp.htm")),
             qPrintable(outcomes[0].problem));
    QVERIFY2(outcomes[1].made, qPrintable(outcomes[1].problem));
    QVERIFY(!outcomes[2].made);
    QVERIFY2(outcomes[2].problem.contains(QStringLiteral("could not be written")),
             qPrintable(outcomes[2].problem));
    // For a failed delivery it is the target path that is named, not the input.
    QVERIFY2(outcomes[2].problem.contains(homelessRtf), qPrintable(outcomes[2].problem));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("failed/nowhere.rtf"))));
    QVERIFY(rtfText(readBytes(goodRtf)).contains(QStringLiteral("Хороший")));
}

// LibreOffice trusts a charset declaration over the byte-order mark; the signature's own
// declaration may name another encoding than its bytes are in. A relative picture beside
// the file still reaches the RTF.
void TestLibreOfficeConverter::copyDeclaresTheCharsetOfItsBytes()
{
    // Stays in force for the whole test, as it is tied to this scope.
    const ScopedCodePage utf8("UTF-8");
    const QString folder = m_dir.filePath(QStringLiteral("charsets/"));
    // Takes the declared charset apart from the text; the caller picks the encoding of the bytes,
    // so the two can be made to disagree.
    const auto page = [](const QString& charset, const QString& text) {
        return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=%1\"></head><body><p>%2</p></body></html>")
            .arg(charset, text);
    };
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // QImage::save doesn't create folders, so this one has to be there first.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("logo_files")));
    QVERIFY(logo.save(folder + QStringLiteral("logo_files/logo.png")));

    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // The encoder puts out the text without a byte-order mark by default, which is why the case
    // below adds FF FE by hand.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    const QString cyrillic = QStringLiteral("Иванов Иван, ООО «Ромашка»");
    const QString accented = QStringLiteral("Café Müller, Señora Øster");
    // The first two declare a charset that their bytes contradict: "é" in UTF-8 is C3 A9, which
    // read as windows-1252 would show as "Ã©". In the third, declaration and bytes agree and there
    // is no mark, so a converter that assumed UTF-8 would spoil it. The fourth adds a picture by
    // relative path and must stay last, because the check at the end looks for the picture in the
    // last job.
    const QList<Case> cases = {
        {"utf16",
         "\xFF\xFE" + QByteArray(utf16.encode(page(QStringLiteral("windows-1251"), cyrillic))),
         cyrillic},
        {"utf8mark", "\xEF\xBB\xBF" + page(QStringLiteral("windows-1252"), accented).toUtf8(),
         accented},
        {"cp1251",
         CodePage::fromName("windows-1251").encode(page(QStringLiteral("windows-1251"), cyrillic)),
         cyrillic},
        {"picture",
         "\xEF\xBB\xBF"
             + page(QStringLiteral("utf-8"),
                    QStringLiteral("<img src=\"logo_files/logo.png\" width=40 height=20>")
                        + cyrillic)
                   .toUtf8(),
         cyrillic},
    };
    QList<RtfJob> jobs;
    for (const Case& c : cases) {
        const QString html = folder + QLatin1String(c.name) + QStringLiteral("_tmp.htm");
        writeFile(html, c.bytes);
        jobs.append({html, folder + QLatin1String(c.name) + QStringLiteral(".rtf")});
    }
    QCOMPARE(problemsOf(realConverter().convertToRtf(jobs)), QString());
    // Jobs were added in the order of the cases, so one index serves both lists.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString text = rtfText(readBytes(jobs[i].rtfPath));
        QVERIFY2(text.contains(cases[i].text),
                 qPrintable(QLatin1String(cases[i].name) + u' ' + text));
    }
    // This control word marks an embedded PNG: the relative path was resolved although LibreOffice
    // is given a copy of the page.
    QVERIFY(readBytes(jobs.last().rtfPath).contains("\\pngblip"));
}

// A logo of a few hundred kilobytes came out as a 30 MB RTF: LibreOffice stores each
// picture a second time as an uncompressed metafile for old readers.
void TestLibreOfficeConverter::picturesAreKeptOnce()
{
    // The colours change from pixel to pixel, so the PNG can't shrink to almost nothing; at x =
    // 300, y = 2 they are 44, 2 and 98. Uncompressed, 1200 by 800 pixels of three bytes are
    // 2,880,000 bytes, or 5,760,000 hexadecimal digits, which makes a second copy easy to notice
    // by size.
    QImage logo(1200, 800, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 251));
    }
    // Encoded in memory because the size of the PNG is needed later as the measure for the RTF.
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && logo.save(&buffer, "PNG"));
    const QString html = m_dir.filePath(QStringLiteral("picture/logo_tmp.htm"));
    const QString rtf = m_dir.filePath(QStringLiteral("picture/logo.rtf"));
    // The picture travels inside the page as a data address, so no file beside it is involved.
    writeFile(html, QByteArray("<p><img src=\"data:image/png;base64,") + png.toBase64()
                        + "\" width=\"120\" height=\"80\">Иванов Иван</p>");

    QCOMPARE(problemsOf(realConverter().convertToRtf({{html, rtf}})), QString());
    const QByteArray bytes = readBytes(rtf);
    // One picture group in all, and no "nonshppict" group, which is where RTF keeps the extra copy
    // for readers that don't know the newer form.
    QCOMPARE(bytes.count("\\pict"), 1);
    QVERIFY(!bytes.contains("nonshppict"));
    // The picture's bytes as hexadecimal digits, and little besides.
    QVERIFY2(
        bytes.size() < 2 * png.size() + 20000,
        qPrintable(QStringLiteral("%1 bytes from a PNG of %2").arg(bytes.size()).arg(png.size())));
    QVERIFY(rtfText(bytes).contains(QStringLiteral("Иванов Иван")));
}

// One file that makes LibreOffice abort must not cost the files after it their RTF, and
// the one it aborts on is tried again from a copy without tables. The stand-in converts
// with the real LibreOffice file by file and aborts, as LibreOffice does, on a file that
// holds a table or the word "АВАРИЯ".
void TestLibreOfficeConverter::runThatBreaksOffCostsNoOtherFile()
{
    QTemporaryDir dir;
    // Found before the script is written and put into it as a full path. The script is called
    // soffice too, so a search by name from inside it could lead back to itself.
    const QString real = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString fake = dir.filePath(QStringLiteral("soffice"));
    writeFile(fake,
              QStringLiteral("#!/bin/bash\n"
                             "options=(); files=()\n"
                             "for a in \"$@\"; do\n"
                             "  case $a in file://*) files+=(\"$a\");; *) options+=(\"$a\");; "
                             "esac\n"
                             "done\n"
                             "for f in \"${files[@]}\"; do\n"
                             "  if grep -q -e '<table' -e 'АВАРИЯ' \"${f#file://}\"; then\n"
                             "    echo 'Fatal exception: Signal 6'; echo 'Stack:'\n"
                             "    echo '/usr/lib/libreoffice/program/libuno_sal.so.3(+0x3a5b2)'\n"
                             "    kill -ABRT $$\n"
                             "  fi\n"
                             "  '%1' \"${options[@]}\" \"$f\" || exit $?\n"
                             "done\n")
                  .arg(real)
                  .toUtf8());
    QFile(fake).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The order matters: "table" and "doomed" both break a run, and "last" stands behind them to
    // show that the work goes on. "table" can succeed from a copy without tables, while "doomed"
    // aborts on its text and fails either way.
    const QStringList names = {QStringLiteral("first"), QStringLiteral("table"),
                               QStringLiteral("doomed"), QStringLiteral("last")};
    const QStringList bodies = {
        QStringLiteral("<p>Первый</p>"),
        QStringLiteral("<table><tr><td>Табличный</td><td>Юрист</td></tr></table>"),
        QStringLiteral("<p>АВАРИЯ</p>"),
        QStringLiteral("<p>Последний</p>"),
    };
    QList<RtfJob> jobs;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString html = dir.filePath(names[i] + QStringLiteral("_tmp.htm"));
        writeFile(html, bodies[i].toUtf8());
        jobs.append({html, dir.filePath(names[i] + QStringLiteral(".rtf"))});
    }
    const QByteArray earlier = "{\\rtf1 earlier}";
    // Put where the doomed file's RTF would go, to show at the end that a failed job leaves an
    // existing result alone.
    writeFile(jobs[2].rtfPath, earlier);

    // The script starts the real LibreOffice, so it can use the profile that the other tests have
    // warmed up.
    LibreOfficeConverter converter(Settings(fake, m_profile.filePath(QStringLiteral("profile"))));
    const QList<RtfOutcome> outcomes = converter.convertToRtf(jobs);
    QCOMPARE(outcomes.size(), 4);
    // Index 2 is left out: that is the doomed file, looked at separately below.
    for (const qsizetype made : {0, 1, 3})
        QVERIFY2(outcomes[made].made, qPrintable(outcomes[made].problem));
    QVERIFY(rtfText(readBytes(jobs[0].rtfPath)).contains(QStringLiteral("Первый")));
    const QString table = rtfText(readBytes(jobs[1].rtfPath));
    // The words of both cells must be there: removing the table may cost the layout but not the
    // text.
    QVERIFY2(table.contains(QStringLiteral("Табличный")) && table.contains(QStringLiteral("Юрист")),
             qPrintable(table));
    QVERIFY(rtfText(readBytes(jobs[3].rtfPath)).contains(QStringLiteral("Последний")));

    // One sentence naming the file, no backtrace; the earlier RTF stays.
    const QString problem = outcomes[2].problem;
    QVERIFY(!outcomes[2].made);
    QVERIFY2(problem.startsWith(
                 QStringLiteral("LibreOffice crashes on the file \"%1\"").arg(jobs[2].htmlPath)),
             qPrintable(problem));
    // The script prints "Stack:" and a library path before it dies, so these checks would catch
    // output passed on unfiltered.
    QVERIFY2(!problem.contains(u'\n') && !problem.contains(QStringLiteral("Stack"))
                 && !problem.contains(QStringLiteral(".so")),
             qPrintable(problem));
    QCOMPARE(readBytes(jobs[2].rtfPath), earlier);
}

void TestLibreOfficeConverter::unavailableProgram_data()
{
    // Relative to the test's temporary folder, which doesn't exist yet when the rows are made.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("path");

    QTest::newRow("named program missing")
        << QStringLiteral("no-such-dir/soffice") << LocalPath.toUtf8();
    QTest::newRow("named program not executable")
        << QStringLiteral("plain/soffice") << LocalPath.toUtf8();
    // The word "empty" is a mark, not a path: the test replaces it with a folder that holds
    // nothing.
    QTest::newRow("nothing on PATH") << QString() << QByteArray("empty");
}

void TestLibreOfficeConverter::unavailableProgram()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, path);
    QTemporaryDir dir;
    // Written with writeFile and not writeScript, so it exists without execute permission, as the
    // second row needs.
    writeFile(dir.filePath(QStringLiteral("plain/soffice")), "#!/bin/sh\nexit 0\n");
    QDir(dir.path()).mkdir(QStringLiteral("empty"));
    const QString html = dir.filePath(QStringLiteral("x.htm"));
    writeFile(html, Signature(QStringLiteral("Имя"), QStringLiteral("Должность")).toUtf8());
    // Set before the converter is used, because the search for soffice reads PATH of this process.
    const ScopedEnv searchPath(
        "PATH", path == "empty" ? dir.filePath(QStringLiteral("empty")).toUtf8() : path);

    LibreOfficeConverter converter(Settings(program.isEmpty() ? QString() : dir.filePath(program),
                                            dir.filePath(QStringLiteral("profile"))));
    // Without a program no job can be tried, so the whole call throws; a list of outcomes is for
    // problems with single files.
    QVERIFY_THROWS_EXCEPTION(
        WordProcessorUnavailable,
        converter.convertToRtf({{html, dir.filePath(QStringLiteral("x.rtf"))}}));
}

void TestLibreOfficeConverter::failingProgram_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("reported");

    // The script prints a variable from its environment. Finding "svp" in the report proves two
    // things at once: the converter starts the office with the windowless plug-in, and the
    // program's output reaches the user.
    QTest::newRow("exit code and output")
        << QByteArray("echo \"plug-in $SAL_USE_VCLPLUGIN\"; exit 3")
        << QStringList{QStringLiteral("exit code 3"), QStringLiteral("plug-in svp"),
                       QStringLiteral("x.htm")};
    // A death by signal has no exit code to report, so it is told as a crash on the file.
    QTest::newRow("killed by a signal")
        << QByteArray("kill -SEGV $$")
        << QStringList{QStringLiteral("crashes on the file"), QStringLiteral("x.htm")};
    // The loop remembers the previous argument, so when it comes to the one after --outdir it
    // stores that as the output folder. The script then writes HTML under an .rtf name and ends
    // with exit code 0: just a look at the content shows that this is no result.
    QTest::newRow("output that is no RTF")
        << QByteArray("out=; prev=\n"
                      "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n"
                      "echo '<html>Server error</html>' > \"$out/x.rtf\"\n"
                      "echo \"convert x.htm -> $out/x.rtf using filter : Rich Text Format\"")
        << QStringList{QStringLiteral("not Rich Text Format"), QStringLiteral("convert x.htm")};
    // Exit code 0 again, but no file. The program's own message is the sole hint at the cause, so
    // it has to be in the report.
    QTest::newRow("no output file")
        << QByteArray("echo 'Error: no export filter'; exit 0")
        << QStringList{QStringLiteral("Error: no export filter"), QStringLiteral("x.htm")};
}

void TestLibreOfficeConverter::failingProgram()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, reported);
    QTemporaryDir dir;
    writeScript(dir.filePath(QStringLiteral("soffice")), script);
    const QString html = dir.filePath(QStringLiteral("x.htm"));
    writeFile(html, "<p>x</p>");

    LibreOfficeConverter converter(
        Settings(dir.filePath(QStringLiteral("soffice")), dir.filePath(QStringLiteral("profile"))));
    const QString problems =
        problemsOf(converter.convertToRtf({{html, dir.filePath(QStringLiteral("x.rtf"))}}));
    QVERIFY(!problems.isEmpty());
    for (const QString& part : reported)
        QVERIFY2(problems.contains(part), qPrintable(problems));
    // Holds for every row: a failed run puts nothing at the target, not even the HTML from the
    // third row.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x.rtf"))));
}

// The stand-in is found on PATH as "soffice" and starts a helper, as the real one starts
// soffice.bin; both must be gone after the timeout.
void TestLibreOfficeConverter::hangingProgramIsStopped()
{
    QTemporaryDir dir;
    const QString helperPid = dir.filePath(QStringLiteral("helper.pid"));
    // The helper runs in the background, its process id goes to a file, and "wait" keeps the
    // script itself alive. Killing just the script would leave the sleep running.
    writeScript(dir.filePath(QStringLiteral("bin/soffice")),
                QStringLiteral("sleep 600 &\necho $! > '%1'\nwait").arg(helperPid).toUtf8());
    // The script's folder comes first so that it is found before an installed soffice; the usual
    // folders follow because the script needs sleep.
    const ScopedEnv searchPath("PATH",
                               (dir.filePath(QStringLiteral("bin")) + u':' + LocalPath).toUtf8());
    const QString html = dir.filePath(QStringLiteral("x.htm"));
    writeFile(html, "<p>x</p>");

    LibreOfficeSettings settings = Settings(QString(), dir.filePath(QStringLiteral("profile")));
    // Also the number expected in the message, "within 2 seconds".
    settings.timeLimit = 2s;
    LibreOfficeConverter converter(settings);
    const QString problems =
        problemsOf(converter.convertToRtf({{html, dir.filePath(QStringLiteral("x.rtf"))}}));
    QVERIFY2(problems.contains(QStringLiteral("within 2 seconds")), qPrintable(problems));
    // If the script hadn't come as far as writing the id, the conversion to a number fails and the
    // test stops here, instead of asking about process 0.
    bool ok = false;
    const qint64 pid = readBytes(helperPid).trimmed().toLongLong(&ok);
    QVERIFY(ok);
    // Asked repeatedly, since a killed process may take a moment to disappear. The helper would
    // sleep for 600 seconds, much longer than this waits, so its end can't be natural.
    QTRY_VERIFY(processGone(pid));
}

void TestLibreOfficeConverter::defaultProfileIsInCacheFolder()
{
    QTemporaryDir dir;
    // Cyrillic letters in the path, so that the address given to LibreOffice has to be
    // percent-encoded: "кэш" becomes %D0%BA%D1%8D%D1%88.
    const QString cache = dir.filePath(QStringLiteral("кэш"));
    // Has to come before defaultProfileFolder(), whose answer depends on it.
    const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.toUtf8());
    const QString profile = cache + QStringLiteral("/kvarelin/libreoffice-profile");
    QCOMPARE(LibreOfficeConverter::defaultProfileFolder(), profile);

    // The stand-in shows the arguments it was given.
    writeScript(dir.filePath(QStringLiteral("soffice")),
                "for a in \"$@\"; do echo \"[$a]\"; done; exit 1");
    const QString html = dir.filePath(QStringLiteral("x.htm"));
    writeFile(html, "<p>x</p>");
    // No profile is named here, which makes the converter choose the default one.
    LibreOfficeConverter converter(Settings(dir.filePath(QStringLiteral("soffice")), QString()));
    const QString problems =
        problemsOf(converter.convertToRtf({{html, dir.filePath(QStringLiteral("x.rtf"))}}));
    // The script puts each argument in square brackets and fails, so its output ends up in the
    // problem text. With the brackets in the expected string, the whole argument has to match and
    // not just a part of it.
    const QString expected = QStringLiteral("[-env:UserInstallation=%1]")
                                 .arg(QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded));
    QVERIFY2(problems.contains(expected), qPrintable(problems));
    QVERIFY(QFileInfo(profile).isDir());
}

void TestLibreOfficeConverter::nothingIsFetched_data()
{
    // The same demand is made on both ways of working, since a resident office and a soffice
    // started for each call are given their files differently.
    QTest::addColumn<bool>("keepOfficeRunning");
    QTest::newRow("resident office") << true;
    QTest::newRow("soffice per call") << false;
}

// LibreOffice fetched what a signature names (a tracking picture saw every signature
// made): the copy it converts names nothing elsewhere, and the RTF still holds the text.
void TestLibreOfficeConverter::nothingIsFetched()
{
    QFETCH(bool, keepOfficeRunning);
    LoopbackListener listener;
    const QString html = m_dir.filePath(QStringLiteral("remote/Ivanov_tmp.htm"));
    const QString rtf = m_dir.filePath(QStringLiteral("remote/Ivanov.rtf"));
    writeFile(html, listener.signature().toUtf8());

    LibreOfficeSettings settings =
        Settings(QString(), m_profile.filePath(QStringLiteral("profile")));
    settings.keepOfficeRunning = keepOfficeRunning;
    QCOMPARE(problemsOf(LibreOfficeConverter(settings).convertToRtf({{html, rtf}})), QString());
    // No connection may have arrived at all. The text check after it is needed as a counterweight:
    // an RTF that had lost the whole signature would have fetched nothing either.
    QCOMPARE(listener.connections(), 0);
    const QString text = rtfText(readBytes(rtf));
    QVERIFY2(text.contains(QStringLiteral("Иванов Иван"))
                 && text.contains(QStringLiteral("123-45-67")),
             qPrintable(text));
}

void TestLibreOfficeConverter::rtfMustShowTheSignature_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<bool>("made");

    // The same empty RTF is judged by what went in: here there was text and none of it came out.
    QTest::newRow("text lost") << QByteArray("<p>Иванов Иван</p><p>Юрист</p>") << false;
    // With no text in the signature there is none to lose, so an RTF without text is accepted.
    QTest::newRow("a signature of pictures alone")
        << QByteArray("<p><img src=\"logo.png\" alt=\"\"></p>") << true;
}

// A converter may answer with well-formed RTF that shows nothing of the signature (this
// stand-in writes an empty document): that must not replace the signature.
void TestLibreOfficeConverter::rtfMustShowTheSignature()
{
    QFETCH(QByteArray, html);
    QFETCH(bool, made);
    QTemporaryDir dir;
    // Backslashes are halved twice: four in this source are two in the script, and printf turns
    // those into one, giving {\rtf1\ansi{\fonttbl{\f0 Arial;}}\par}. "Arial" is a font name and
    // not shown text. The document is stored as x.htm.rtf and as x.rtf, so the test doesn't depend
    // on which of the two the converter reads.
    writeScript(
        dir.filePath(QStringLiteral("soffice")),
        "out=; prev=\n"
        "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; done\n"
        "printf '{\\\\rtf1\\\\ansi{\\\\fonttbl{\\\\f0 Arial;}}\\\\par}' > \"$out/x.htm.rtf\"\n"
        "cp \"$out/x.htm.rtf\" \"$out/x.rtf\"");
    const QString input = dir.filePath(QStringLiteral("x.htm"));
    writeFile(input, html);
    const QByteArray earlier = "{\\rtf1 earlier signature}";
    // An RTF from before at the target, to see whether the empty one replaces it.
    writeFile(dir.filePath(QStringLiteral("x.rtf")), earlier);

    LibreOfficeConverter converter(
        Settings(dir.filePath(QStringLiteral("soffice")), dir.filePath(QStringLiteral("profile"))));
    const QString problems =
        problemsOf(converter.convertToRtf({{input, dir.filePath(QStringLiteral("x.rtf"))}}));
    // For pictures alone, success is all there is to check; the earlier file may be replaced in
    // that case.
    if (made) {
        QCOMPARE(problems, QString());
        return;
    }
    QVERIFY2(problems.startsWith(QStringLiteral("LibreOffice wrote an RTF for")),
             qPrintable(problems));
    QVERIFY2(problems.contains(QStringLiteral("holds none of the signature's text")),
             qPrintable(problems));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("x.rtf"))), earlier);
}

void TestLibreOfficeConverter::longestNamesGetTheirRtf_data()
{
    // The way a file name reaches LibreOffice differs between the modes, so the longest name is
    // tried in both.
    QTest::addColumn<bool>("keepOfficeRunning");
    QTest::newRow("resident office") << true;
    QTest::newRow("soffice per call") << false;
}

// Regression test: base names of 240 bytes and more passed the name check but failed
// inside LibreOffice. The longest a set may have is 247 bytes ("<base>_tmp.htm" is 255).
void TestLibreOfficeConverter::longestNamesGetTheirRtf()
{
    QFETCH(bool, keepOfficeRunning);
    QTemporaryDir dir;
    // The letter takes one byte in UTF-8, so 247 characters are 247 bytes; with the 8 of
    // "_tmp.htm" the input fills the 255 bytes that common Linux file systems allow. Any further
    // ending added to that name would be too long.
    const QString base = QString(247, u'I');
    const QString html = dir.filePath(base + QStringLiteral("_tmp.htm"));
    const QString rtf = dir.filePath(base + QStringLiteral(".rtf"));
    writeFile(html, Signature(QStringLiteral("Иванов Иван"), QStringLiteral("Юрист")).toUtf8());

    LibreOfficeSettings settings =
        Settings(QString(), m_profile.filePath(QStringLiteral("profile")));
    settings.keepOfficeRunning = keepOfficeRunning;
    QCOMPARE(problemsOf(LibreOfficeConverter(settings).convertToRtf({{html, rtf}})), QString());
    QVERIFY(rtfText(readBytes(rtf)).contains(QStringLiteral("Иванов Иван")));
}

void TestLibreOfficeConverter::profileLocksThatCannotBeJudged_data()
{
    QTest::addColumn<QByteArray>("lock");  // the lock file's bytes; "->x": a link to x
    QTest::addColumn<QString>("named");

    QTest::newRow("empty") << QByteArray() << QStringLiteral("is empty");
    QTest::newRow("not a lock") << QByteArray("garbage\n") << QStringLiteral("holds no owner");
    // The folder "gone" isn't created, so the link has no target: a plain check for existence says
    // no, although the name is taken.
    QTest::newRow("a link to nowhere")
        << QByteArray("->gone/profile.lock") << QStringLiteral("which does not exist");
    // The three lines are those of a QLockFile: process id, program and computer. Whether process
    // 4242 lives can't be found out from here when the computer is another one.
    QTest::newRow("another computer") << QByteArray("4242\nkvarelin-cli\nother-computer\n")
                                      << QStringLiteral("on the computer \"other-computer\"");
}

// A lock whose owner cannot be known was waited for in silence until the time limit. With
// one profile it is named at once with what to do; among the default profiles it is passed
// over, and said so.
void TestLibreOfficeConverter::profileLocksThatCannotBeJudged()
{
    QFETCH(QByteArray, lock);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString started = dir.filePath(QStringLiteral("started"));
    // The stand-in shows the arguments it was given.
    writeScript(dir.filePath(QStringLiteral("soffice")),
                QStringLiteral("touch '%1'; for a in \"$@\"; do echo \"[$a]\"; done; exit 1")
                    .arg(started)
                    .toUtf8());
    const QString cache = dir.filePath(QStringLiteral("cache"));
    const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.toUtf8());
    // Asked for after the cache folder was redirected, so the prepared lock lands in the temporary
    // folder and not in the user's own cache.
    const QString profile = LibreOfficeConverter::defaultProfileFolder();
    const QString lockPath = LibreOfficeConverter::profileLockPath(profile);
    QVERIFY(QDir().mkpath(QFileInfo(lockPath).path()));
    // The arrow is two characters long; mid(2) leaves the path the link is to point at.
    if (lock.startsWith("->"))
        QVERIFY(QFile::link(dir.filePath(QString::fromUtf8(lock.mid(2))), lockPath));
    else
        writeFile(lockPath, lock);
    const QString html = dir.filePath(QStringLiteral("x.htm"));
    writeFile(html, "<p>x</p>");

    // One profile named: the problem at once, and no office started.
    LibreOfficeSettings settings = Settings(dir.filePath(QStringLiteral("soffice")), profile);
    QElapsedTimer elapsed;
    // The time limit keeps its default in this test. One minute is a wide margin for an answer
    // that should come at once, even on a slow machine.
    elapsed.start();
    QString problems = problemsOf(LibreOfficeConverter(settings).convertToRtf(
        {{html, dir.filePath(QStringLiteral("x.rtf"))}}));
    QVERIFY2(elapsed.elapsed() < 60000, "the lock was waited for");
    // Three parts make the message useful: what is wrong with the lock, which file it is, and that
    // it can be removed.
    QVERIFY2(problems.contains(named) && problems.contains(lockPath)
                 && problems.contains(QStringLiteral("remove"), Qt::CaseInsensitive),
             qPrintable(problems));
    QVERIFY(!QFileInfo::exists(started));

    // The default profiles: the next one is used, and the notice names the lock.
    QStringList notices;
    // The same settings without a named profile: now there are others to turn to.
    settings.profileFolder.clear();
    settings.notice = [&notices](const QString& text) { notices.append(text); };
    problems = problemsOf(LibreOfficeConverter(settings).convertToRtf(
        {{html, dir.filePath(QStringLiteral("x.rtf"))}}));
    // The script's bracket closes right after "-2", so this is the second default profile and not
    // a longer name that begins the same way.
    QVERIFY2(problems.contains(QStringLiteral("-env:UserInstallation=%1-2]")
                                   .arg(QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded))),
             qPrintable(problems));
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(named) && notices.first().contains(profile + u'-' + u'2'),
             qPrintable(notices.first()));
}

// Every default profile in use but one: the next free one is taken without a word. With
// only one profile and that in use, the wait is announced at once with its limit.
void TestLibreOfficeConverter::busyProfileIsAnnouncedAndAnotherTaken()
{
    QTemporaryDir dir;
    writeScript(dir.filePath(QStringLiteral("soffice")),
                "for a in \"$@\"; do echo \"[$a]\"; done; exit 1");
    const ScopedEnv cacheHome("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    const QString profile = LibreOfficeConverter::defaultProfileFolder();
    // QLockFile doesn't create folders, and the first lock is taken before the converter has had a
    // chance to make one.
    QVERIFY(QDir().mkpath(QFileInfo(profile).path()));
    // This test process is the owner and stays alive, so the lock is a valid one that merely has
    // to be waited for or avoided.
    QLockFile owner(LibreOfficeConverter::profileLockPath(profile));
    QVERIFY(owner.tryLock(0));
    const QString html = dir.filePath(QStringLiteral("x.htm"));
    writeFile(html, "<p>x</p>");

    QStringList notices;
    LibreOfficeSettings settings = Settings(dir.filePath(QStringLiteral("soffice")), QString());
    // Keeps the two calls that really wait short, and is the number looked for in their messages.
    settings.timeLimit = 2s;
    settings.notice = [&notices](const QString& text) { notices.append(text); };
    QString problems = problemsOf(LibreOfficeConverter(settings).convertToRtf(
        {{html, dir.filePath(QStringLiteral("x.rtf"))}}));
    QVERIFY2(problems.contains(QStringLiteral("libreoffice-profile-2]")), qPrintable(problems));
    // Passing over a profile in ordinary use is no event for the user, in contrast to a lock whose
    // owner can't be judged.
    QCOMPARE(notices, QStringList());

    // Naming the busy profile takes the choice away, so the converter has to wait until its limit
    // and then give up.
    settings.profileFolder = profile;
    problems = problemsOf(LibreOfficeConverter(settings).convertToRtf(
        {{html, dir.filePath(QStringLiteral("x.rtf"))}}));
    QVERIFY2(problems.contains(QStringLiteral("stayed in use by another program")),
             qPrintable(problems));
    QCOMPARE(notices.size(), 1);
    // The notice names the limit, the profile and the process that holds it, which is the test's
    // own process id here.
    QVERIFY2(notices.first().contains(QStringLiteral("Waiting up to 2 seconds"))
                 && notices.first().contains(profile)
                 && notices.first().contains(QString::number(QCoreApplication::applicationPid())),
             qPrintable(notices.first()));

    // With a front end listening (the window's busy cursor, the command line's note) the
    // wait is told to it, begun and ended, instead of as a notice.
    struct Listener : WaitListener
    {
        QStringList heard;
        void waitStarted(const QString& text) override { heard << text; }
        void waitEnded() override { heard << QStringLiteral("ended"); }
    } listener;
    {
        // Listening lasts for this block, so it covers exactly one conversion, and the listener
        // outlives it.
        const ScopedWaitListener listening(listener);
        problemsOf(LibreOfficeConverter(settings).convertToRtf(
            {{html, dir.filePath(QStringLiteral("x.rtf"))}}));
    }
    // One start and one end. A wait that runs out must be ended too, or a busy cursor would stay
    // on the screen.
    QCOMPARE(listener.heard.size(), 2);
    QVERIFY2(listener.heard[0].contains(QStringLiteral("Waiting up to 2 seconds")),
             qPrintable(listener.heard[0]));
    QCOMPARE(listener.heard[1], QStringLiteral("ended"));
    // Still the one notice from the call before: a wait told to the listener isn't announced a
    // second time.
    QCOMPARE(notices.size(), 1);
}

// The class is declared in this source file and uses Q_OBJECT, so the moc output has to be
// included after the class, as the next line does.
KVARELIN_BROWSER_TEST_MAIN(TestLibreOfficeConverter)

#include "tst_libreofficeconverter.moc"
