#include "clirun.h"
#include "evolutionregistry.h"
#include "programsfornobody.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// The real kvarelin-cli run as root, as administrators run it (sudo, a logon script), and
// what such a run leaves for the other users of the machine: their LibreOffice, their home
// folders and their files. Then the odd environments people really have.

namespace {

constexpr uid_t User = 65534;   // nobody: the user whose home a root run writes in
constexpr uid_t Other = 65533;  // a second user, whose files no run of User's may touch
const QString Address = QStringLiteral("ivanov@example.ru");

const QByteArray Prefs = "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
                         "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
                         "user_pref(\"mail.identity.id1.useremail\", \"ivanov@example.ru\");\n";

QByteArray evolutionIdentity(const QByteArray& address)
{
    return "[Data Source]\nDisplayName=" + address
           + "\nEnabled=true\nParent=\n\n[Mail Identity]\nAddress=" + address
           + "\nName=Иванов Иван\nSignatureUid=none\n";
}

// Drops the child to the user before it starts, as su would.
std::function<void()> asUser(uid_t user)
{
    return [user] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(126);
    };
}

CliRun run(const QStringList& arguments, const QString& folder,
           const QProcessEnvironment& environment, const std::function<void()>& before = {},
           const QString& program = QStringLiteral(KVARELIN_CLI))
{
    return runProgram(program, arguments, folder, environment, 600000, before);
}

bool chownTree(const QString& path, uid_t user)
{
    if (::lchown(QFile::encodeName(path).constData(), user, user) != 0)
        return false;
    QDirIterator entries(path,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        if (::lchown(QFile::encodeName(entries.next()).constData(), user, user) != 0)
            return false;
    }
    return true;
}

// Every file and folder under the path (the path itself included) whose owner is not the
// user, links not followed.
QStringList notOwnedBy(const QString& path, uid_t user)
{
    QStringList found;
    QStringList all{path};
    QDirIterator entries(path,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        all << entries.next();
    for (const QString& entry : std::as_const(all)) {
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(entry).constData(), &status) != 0 || status.st_uid != user
            || status.st_gid != gid_t(user))
            found << entry;
    }
    return found;
}

// The files under the path whose content holds the bytes, links not followed.
QStringList holding(const QString& path, const QByteArray& bytes)
{
    QStringList found;
    QDirIterator entries(path, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString entry = entries.next();
        if (readBytes(entry).contains(bytes))
            found << entry;
    }
    return found;
}

mode_t modeOf(const QString& path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

}  // namespace

class TestRootRuns : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rootBatchLeavesLibreOfficeToEveryone();
    void rootRunInAUsersHomeLeavesTheUsersFiles();
    void nothingOfOthersIsReadOrWritten();
    void missingHome_data();
    void missingHome();
    void relativePathsAreIgnored();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString home() const { return path(QStringLiteral("home")); }
    QString templatePath() const
    {
        return qEnvironmentVariable("KVARELIN_SOURCE_DIR")
               + QStringLiteral("/tests/fixtures/word_cp1251_template.htm");
    }
    QProcessEnvironment environment(const QString& homeFolder) const;
    QStringList generate(const QString& position) const;
    CliRun runAsUser(const QStringList& arguments, const QString& homeFolder) const;
    void makeUsersHome();
    void skipUnlessRoot();

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The user's own run, from copies of the programs the user can reach wherever the build
// lies.
CliRun TestRootRuns::runAsUser(const QStringList& arguments, const QString& homeFolder) const
{
    const ProgramsForNobody programs(QStringLiteral(KVARELIN_CLI));
    if (!programs.isValid())
        return CliRun{-1, {}, programs.errorText()};
    return run(arguments, homeFolder, programs.environment(environment(homeFolder)), asUser(User),
               programs.cli());
}

void TestRootRuns::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Open to the users of the test, as /home is.
    QVERIFY(QFile::setPermissions(
        m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                           | QFileDevice::ReadOther | QFileDevice::ExeOther));
}

void TestRootRuns::skipUnlessRoot()
{
    if (::geteuid() != 0)
        QSKIP("what a run as root leaves for others is seen only when the test runs as root");
}

// A logon script's environment: the user's home, nothing else of the session.
QProcessEnvironment TestRootRuns::environment(const QString& homeFolder) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"APPDATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                             "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), homeFolder);
    return environment;
}

QStringList TestRootRuns::generate(const QString& position) const
{
    return {QStringLiteral("generate"),
            QStringLiteral("--template"),
            templatePath(),
            QStringLiteral("--name"),
            QStringLiteral("Иванов Иван"),
            QStringLiteral("--position"),
            position,
            QStringLiteral("--email"),
            Address,
            QStringLiteral("--files"),
            QStringLiteral("--no-open")};
}

// The user's home with Thunderbird and Evolution set up for the address, all of it the
// user's, private files private, as the programs make them.
void TestRootRuns::makeUsersHome()
{
    const QString profile = home() + QStringLiteral("/.thunderbird/abc.default");
    QVERIFY(QDir().mkpath(profile));
    QVERIFY(writeBytes(home() + QStringLiteral("/.thunderbird/profiles.ini"),
                       "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n"));
    QVERIFY(writeBytes(profile + QStringLiteral("/prefs.js"), Prefs));
    QVERIFY(QFile::setPermissions(profile + QStringLiteral("/prefs.js"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString sources = home() + QStringLiteral("/.config/evolution/sources");
    QVERIFY(QDir().mkpath(sources));
    QVERIFY(writeBytes(sources + QStringLiteral("/identity1.source"),
                       evolutionIdentity(Address.toUtf8())));
    QVERIFY(QFile::setPermissions(sources + QStringLiteral("/identity1.source"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(chownTree(home(), User));
    QVERIFY(QFile::setPermissions(home(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner));
}

// Regression test: one batch as root made LibreOffice's shared extension cache private, and
// every other user's LibreOffice aborted from then on.
void TestRootRuns::rootBatchLeavesLibreOfficeToEveryone()
{
    skipUnlessRoot();
    const QString cache =
        QFileInfo(QStringLiteral("/usr/lib/libreoffice/share/uno_packages")).canonicalFilePath()
        + QStringLiteral("/cache");
    if (!QFileInfo(cache).isDir())
        QSKIP("LibreOffice's shared extension folder is not where Debian puts it");
    // The shared folder as the office finds it on a machine where root never ran it; put
    // back as it was afterwards.
    const QString shared = cache + QStringLiteral("/uno_packages");
    const QString aside = cache + QStringLiteral("/uno_packages.kvarelin-test");
    const bool existed = QFileInfo::exists(shared);
    if (existed)
        QVERIFY(QFile::rename(shared, aside));
    const auto restore = qScopeGuard([&] {
        QDir(shared).removeRecursively();
        if (existed)
            QFile::rename(aside, shared);
    });

    QVERIFY(writeBytes(path(QStringLiteral("staff.csv")),
                       "ФИО,Должность,E-mail\nИванов Иван,Инженер,ivanov@example.ru\n"));
    QVERIFY(QFile::copy(templatePath(), path(QStringLiteral("word_cp1251_template.htm"))));
    const QStringList batch{QStringLiteral("batch"),
                            QStringLiteral("--template"),
                            path(QStringLiteral("word_cp1251_template.htm")),
                            QStringLiteral("--out"),
                            QStringLiteral("out"),
                            path(QStringLiteral("staff.csv"))};
    // An administrator's umask may well be 077.
    const QString rootHome = path(QStringLiteral("root"));
    QVERIFY(QDir().mkpath(rootHome));
    const CliRun rootRun = run(batch, rootHome, environment(rootHome), [] { ::umask(077); });
    QCOMPARE(rootRun.exitCode, 0);
    QVERIFY(QFileInfo::exists(rootHome + QStringLiteral("/out/Ivanov_Ivan.rtf")));
    QVERIFY2(!QFileInfo::exists(shared),
             qPrintable(QStringLiteral("the office made the shared folder %1, mode %2")
                            .arg(shared)
                            .arg(modeOf(shared), 0, 8)));

    makeUsersHome();
    const CliRun userRun = runAsUser(batch, home());
    QVERIFY2(userRun.exitCode == 0, qPrintable(userRun.err));
    QVERIFY(QFileInfo::exists(home() + QStringLiteral("/out/Ivanov_Ivan.rtf")));
}

// A logon script run as root writes the user's signature: everything new in the home is
// the user's, backups keep the private files' modes, and the user's own next run and
// Evolution's registry, run as the user, read it all.
void TestRootRuns::rootRunInAUsersHomeLeavesTheUsersFiles()
{
    skipUnlessRoot();
    makeUsersHome();
    const CliRun rootRun =
        run(generate(QStringLiteral("Инженер")), home(), environment(home()), [] { ::umask(077); });
    QVERIFY2(rootRun.exitCode == 0, qPrintable(rootRun.err));
    QVERIFY(QFileInfo::exists(home()
                              + QStringLiteral("/.local/share/kvarelin/signatures/"
                                               "Ivanov_Ivan.rtf")));
    QVERIFY(QFileInfo::exists(home() + QStringLiteral("/Ivanov_Ivan.htm")));
    QVERIFY2(notOwnedBy(home(), User).isEmpty(), qPrintable(notOwnedBy(home(), User).join(u' ')));
    const QString profile = home() + QStringLiteral("/.thunderbird/abc.default");
    QVERIFY(readBytes(profile + QStringLiteral("/prefs.js")).contains("sig_file"));
    QCOMPARE(modeOf(profile + QStringLiteral("/prefs.js.kvarelin-backup")), mode_t(0600));
    QCOMPARE(modeOf(home()
                    + QStringLiteral("/.config/evolution/sources/"
                                     "identity1.source.kvarelin-backup")),
             mode_t(0600));

    const CliRun userRun = runAsUser(generate(QStringLiteral("Ведущий инженер")), home());
    QVERIFY2(userRun.exitCode == 0, qPrintable(userRun.err));
    // The template is Word's, in Windows-1251, and so is the set.
    QVERIFY(QStringDecoder("windows-1251")
                .decode(readBytes(home()
                                  + QStringLiteral("/.local/share/kvarelin/signatures/"
                                                   "Ivanov_Ivan.txt")))
                .
                operator QString()
                .contains(QStringLiteral("Ведущий инженер")));

    const QString bus = home() + QStringLiteral("/bus");
    QVERIFY(QDir().mkpath(bus));
    QVERIFY(chownTree(bus, User));
    QProcessEnvironment session = environment(home());
    const EvolutionRegistry registry(bus, session, asUser(User));
    QVERIFY2(registry.isRunning(), qPrintable(registry.errorText()));
    const QMap<QString, QString> sources = registry.sources();
    QVERIFY(sources.value(QStringLiteral("identity1"))
                .contains(QStringLiteral("SignatureUid=kvarelin-signature-identity1")));
    QVERIFY(sources.contains(QStringLiteral("kvarelin-signature-identity1")));
}

// Run as root in the user's home, a link of the user's reaches only what the user may
// read, and a profile of another user that the home's lists is left alone: nothing of
// theirs is read, copied or written.
void TestRootRuns::nothingOfOthersIsReadOrWritten()
{
    skipUnlessRoot();
    makeUsersHome();
    // Root's secrets, in a folder everyone may pass.
    const QByteArray secret = "user_pref(\"mail.identity.id1.useremail\", \"ivanov@example.ru\");"
                              "// ROOT-SECRET\n"
                              "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
                              "user_pref(\"mail.account.account1.identities\", \"id1\");\n";
    const QString secretPrefs = path(QStringLiteral("secret-prefs.js"));
    const QString secretSource = path(QStringLiteral("secret.source"));
    QVERIFY(writeBytes(secretPrefs, secret));
    QVERIFY(writeBytes(secretSource, evolutionIdentity(Address.toUtf8()) + "# ROOT-SECRET\n"));
    for (const QString& file : {secretPrefs, secretSource})
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString profile = home() + QStringLiteral("/.thunderbird/abc.default");
    const QString identity = home() + QStringLiteral("/.config/evolution/sources/identity1.source");
    for (const auto& [link, target] :
         {std::pair{profile + QStringLiteral("/prefs.js"), secretPrefs},
          std::pair{identity, secretSource}}) {
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(target, link));
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), User, User), 0);
    }

    // Another user's profiles with the address: one named by an absolute path, one behind
    // a link of the user's.
    QStringList others;
    for (const QString& name : {QStringLiteral("other-absolute"), QStringLiteral("other-linked")}) {
        const QString folder = path(name);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(folder + QStringLiteral("/prefs.js"), Prefs));
        QVERIFY(chownTree(folder, Other));
        others << folder;
    }
    QVERIFY(QFile::link(others[1], home() + QStringLiteral("/.thunderbird/linked")));
    QCOMPARE(
        ::lchown(QFile::encodeName(home() + QStringLiteral("/.thunderbird/linked")).constData(),
                 User, User),
        0);
    QVERIFY(writeBytes(home() + QStringLiteral("/.thunderbird/profiles.ini"),
                       "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n\n"
                       "[Profile1]\nName=absolute\nIsRelative=0\nPath="
                           + QFile::encodeName(others[0])
                           + "\n\n[Profile2]\nName=linked\nIsRelative=1\nPath=linked\n"));

    const CliRun rootRun = run(generate(QStringLiteral("Инженер")), home(), environment(home()));
    QCOMPARE(rootRun.exitCode, 1);  // a program with the address was left without it
    QVERIFY(rootRun.err.contains(QStringLiteral("\"absolute\"")));
    QVERIFY(rootRun.err.contains(QStringLiteral("\"linked\"")));

    QCOMPARE(readBytes(secretPrefs), secret);
    QCOMPARE(modeOf(secretPrefs), mode_t(0600));
    QVERIFY2(holding(home(), "ROOT-SECRET").isEmpty(),
             qPrintable(holding(home(), "ROOT-SECRET").join(u' ')));
    QVERIFY(QFileInfo(profile + QStringLiteral("/prefs.js")).isSymLink());
    QVERIFY(QFileInfo(identity).isSymLink());
    for (const QString& folder : std::as_const(others)) {
        QCOMPARE(folderEntries(folder), QStringList{QStringLiteral("prefs.js")});
        QCOMPARE(readBytes(folder + QStringLiteral("/prefs.js")), Prefs);
    }
    QVERIFY2(notOwnedBy(home(), User).isEmpty(), qPrintable(notOwnedBy(home(), User).join(u' ')));
}

void TestRootRuns::missingHome_data()
{
    QTest::addColumn<std::optional<QByteArray>>("homeVariable");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString unset = QStringLiteral("error: The environment variable HOME is not set, so the "
                                         "user's folders cannot be found.");
    QTest::addRow("HOME unset") << std::optional<QByteArray>() << QStringList() << 1 << unset;
    QTest::addRow("HOME empty") << std::optional<QByteArray>("") << QStringList() << 1 << unset;
    QTest::addRow("HOME relative")
        << std::optional<QByteArray>("home") << QStringList() << 1
        << QStringLiteral("error: The environment variable HOME holds \"home\", which is no "
                          "absolute path");
    // Everything the run needs given, it needs no home.
    QTest::addRow("HOME unset, every folder given")
        << std::optional<QByteArray>()
        << QStringList{QStringLiteral("--signature-folder"), QStringLiteral("signatures"),
                       QStringLiteral("--no-mail-client")}
        << 0 << QString();
}

void TestRootRuns::missingHome()
{
    QFETCH(std::optional<QByteArray>, homeVariable);
    QFETCH(QStringList, more);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const QString work = path(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/signatures")));
    QProcessEnvironment environment = this->environment(QString());
    environment.remove(QStringLiteral("HOME"));
    if (homeVariable)
        environment.insert(QStringLiteral("HOME"), QString::fromUtf8(*homeVariable));
    // LibreOffice's profile is the one folder a run with its files always needs.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    const CliRun result = run(generate(QStringLiteral("Инженер")) + more, work, environment);
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Nothing at the top of the system, nothing beside the current directory.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/.local/share/kvarelin")));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/home")));
    if (exitCode == 0)
        QVERIFY(QFileInfo::exists(work + QStringLiteral("/signatures/Ivanov_Ivan.rtf")));
}

// Variables and settings that name a folder relative to wherever the program happens to
// start are passed over, as XDG Base Directory and Thunderbird pass them over.
void TestRootRuns::relativePathsAreIgnored()
{
    const QString work = path(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/abc.default")));
    QVERIFY(writeBytes(work + QStringLiteral("/abc.default/prefs.js"), Prefs));
    QVERIFY(QDir().mkpath(home() + QStringLiteral("/.thunderbird")));
    QVERIFY(writeBytes(home() + QStringLiteral("/.thunderbird/profiles.ini"),
                       "[Profile0]\nName=default\nIsRelative=0\nPath=abc.default\n"));
    const QString sources = home() + QStringLiteral("/.config/evolution/sources");
    QVERIFY(QDir().mkpath(sources));
    QVERIFY(writeBytes(sources + QStringLiteral("/identity1.source"),
                       evolutionIdentity(Address.toUtf8())));

    QProcessEnvironment environment = this->environment(home());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    const CliRun result = run(generate(QStringLiteral("Инженер")), work, environment);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(readBytes(work + QStringLiteral("/abc.default/prefs.js")), Prefs);
    QCOMPARE(folderEntries(work),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("abc.default")}));
    QVERIFY(QFileInfo::exists(home()
                              + QStringLiteral("/.local/share/kvarelin/signatures/"
                                               "Ivanov_Ivan.htm")));
    QVERIFY(readBytes(sources + QStringLiteral("/identity1.source"))
                .contains("SignatureUid=kvarelin-signature-identity1"));
}

QTEST_GUILESS_MAIN(TestRootRuns)
#include "tst_rootruns.moc"
