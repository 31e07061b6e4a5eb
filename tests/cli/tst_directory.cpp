/*
 * Starts the command-line program as a child process and holds its exit code, output lines and
 * written files against literal expectations. initTestCase() brings up four long-lived servers,
 * each accepting or refusing in its own way, and init() gives each data row a new working folder.
 * A function ending in _data only fills a table whose rows carry arguments and expected text, and
 * the function of the same name runs once for each row. The helpers at the top build directory
 * entries, environments and line lists, so that a row states no more than what differs. Exit code
 * 1 stands for work that failed and 2 for a command line that was refused.
 */
#include "bindrefusal.h"
#include "canonicalrtf.h"
#include "clirun.h"
#include "ldapdirectorylogon.h"
#include "slapdserver.h"
#include "stallingrelay.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <pty.h>
#include <pwd.h>
#include <unistd.h>

// The real kvarelin-cli reading people from real slapd servers that this test starts on
// loopback ports: the same people as a staff list give the same files, one person is
// found by login, a size limit is read past page by page, and every way of failing to
// reach the directory is a clear error that says what to change, in the user's language,
// within the time limit.

namespace {

// The program's caches, its LibreOffice profiles among them, in a folder of this test's
// own, kept for the whole run so that the profiles stay warm.
// Messages in English, as written, unless a test asks for another language.
QProcessEnvironment cliEnvironment()
{
    // Made on the first call and shared by the later ones; the folder goes away with its content
    // when the test program ends.
    static const QTemporaryDir cache;
    QProcessEnvironment environment =
        withLanguage(QProcessEnvironment::systemEnvironment(), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    // A password left in the shell that starts the tests would reach rows that set none. The row
    // "a bind DN without a password", for one, would then no longer see its error.
    environment.remove(QStringLiteral("KVARELIN_LDAP_PASSWORD"));
    return environment;
}

// The default environment is built anew at each call, so a test may alter its own copy without
// touching other runs. Nothing here sets a time limit; timeoutBoundsEveryWait() calls runProgram()
// itself for that reason.
CliRun runCli(const QStringList& arguments, const QString& workingDirectory,
              const QProcessEnvironment& environment = cliEnvironment())
{
    return runProgram(QStringLiteral(KVARELIN_CLI), arguments, workingDirectory, environment);
}

// Empty parts are dropped, so "3 written, 1 failed\n" gives a list of one and no output gives an
// empty list. Blank lines in the output therefore go unnoticed by the comparisons.
QStringList lines(const QString& text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// Keeps warnings and other text out of the count of errors. The pattern is the English prefix, so
// a Russian run has to be compared through lines() instead.
QStringList errorLines(const QString& text)
{
    return lines(text).filter(QRegularExpression(QStringLiteral("^error: ")));
}

// Without KVARELIN_SOURCE_DIR the path begins at the root, "/templates/...", and the first check
// of initTestCase() then stops the run and shows the path.
QString templatePath()
{
    return qEnvironmentVariable("KVARELIN_SOURCE_DIR")
           + QStringLiteral("/templates/corporate_template.htm");
}

// Looked up by user id in the system's account database, not taken from USER or LOGNAME. An id
// without an account gives an empty string, which initTestCase() rejects, since the name becomes
// the sAMAccountName of an entry.
QString currentUser()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// Both units lie directly under the suffix. A search based at People therefore finds one petrov,
// while a search based at the suffix finds two; rows choose their base by this.
const QString People = QStringLiteral("ou=Сотрудники,") + SlapdServer::suffix();
const QString Contractors = QStringLiteral("ou=Подрядчики,") + SlapdServer::suffix();
const QString ReaderDn = QStringLiteral("cn=reader,") + SlapdServer::suffix();
// The same bytes go into the reader's userPassword, the password file and the variable. The
// Cyrillic letters and the spaces must come through both ways unchanged, or the logon fails.
const QByteArray ReaderPassword = QStringLiteral("Пароль читателя 1").toUtf8();
// Active Directory's answer to a bind name that names no account as well as to a wrong
// password (Windows' ERROR_LOGON_FAILURE).
const QByteArray WrongNameOrPasswordDiagnostic =
    "80090308: LdapErr: DSID-0C090447, comment: AcceptSecurityContext error, data 52e, v3839";

using Attributes = QList<std::pair<QString, QByteArray>>;

// In the lists below a unit stands before the people under it, because an LDAP entry is added
// beneath a parent that already exists.
LdapEntry unit(const QString& dn, const QString& name)
{
    return {dn,
            {{QStringLiteral("objectClass"), "organizationalUnit"},
             {QStringLiteral("ou"), name.toUtf8()}}};
}

// A person as directories hold them: inetOrgPerson, with Active Directory's ipPhone,
// otherMobile and sAMAccountName beside.
LdapEntry person(const QString& dn, const QString& cn, const Attributes& more)
{
    // extensibleObject lets an entry carry attributes that inetOrgPerson does not list. The
    // surname, which inetOrgPerson requires, is the first word of the cn: "Иванов Иван" gives
    // "Иванов". Attributes are a list of pairs and not a map, so a name that occurs twice, as
    // otherMobile does for ivanov, becomes an attribute with two values in that order.
    Attributes attributes{{QStringLiteral("objectClass"), "inetOrgPerson"},
                          {QStringLiteral("objectClass"), "extensibleObject"},
                          {QStringLiteral("cn"), cn.toUtf8()},
                          {QStringLiteral("sn"), cn.section(u' ', 0, 0).toUtf8()}};
    return {dn, attributes + more};
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// People of ou=Сотрудники under the default filter, and others the batch must pass over.
QList<LdapEntry> companyEntries()
{
    // The batch tests count on this content: ivanov, kozlova, fyodorov and petrov are the four
    // people under People that the default filter takes, and fyodorov's mobile "12345" is refused,
    // which leaves three written and one failed. Adding a person here means adding one to
    // CompanyCsv and changing those counts. The length of jpegPhoto is given as 10 because a zero
    // byte inside it would otherwise end the value early.
    return {
        unit(People, QStringLiteral("Сотрудники")),
        unit(Contractors, QStringLiteral("Подрядчики")),
        {ReaderDn,
         {{QStringLiteral("objectClass"), "person"},
          {QStringLiteral("cn"), "reader"},
          {QStringLiteral("sn"), "reader"},
          {QStringLiteral("userPassword"), ReaderPassword}}},
        person(QStringLiteral("uid=ivanov,") + People, QStringLiteral("Иванов Иван"),
               {{QStringLiteral("uid"), "ivanov"},
                {QStringLiteral("displayName"), utf8(QStringLiteral("Иванов Иван Петрович"))},
                {QStringLiteral("title"), utf8(QStringLiteral("Ведущий инженер, «связь»"))},
                {QStringLiteral("mail"), "ivanov@example.ru"},
                {QStringLiteral("ipPhone"), "012"},
                {QStringLiteral("mobile"), "8 912 345-67-89"},
                {QStringLiteral("otherMobile"), "+7 (900) 111-22-33"},
                {QStringLiteral("otherMobile"), "8 900 000 00 00"}}),
        person(QStringLiteral("uid=kozlova,") + People, QStringLiteral("Козлова Мария"),
               {{QStringLiteral("uid"), "kozlova"},
                {QStringLiteral("displayName"), utf8(QStringLiteral("Козлова Мария"))},
                {QStringLiteral("title"), utf8(QStringLiteral("Юрист"))},
                {QStringLiteral("mail"), "kozlova@example.ru"},
                {QStringLiteral("otherMobile"), "9001112233"},
                {QStringLiteral("jpegPhoto"), QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)}}),
        person(QStringLiteral("uid=fyodorov,") + People, QStringLiteral("Фёдоров Пётр"),
               {{QStringLiteral("uid"), "fyodorov"},
                {QStringLiteral("displayName"), utf8(QStringLiteral("Фёдоров Пётр"))},
                {QStringLiteral("title"), utf8(QStringLiteral("Техник"))},
                {QStringLiteral("mobile"), "12345"}}),
        // Only a cn, as OpenLDAP and FreeIPA entries often are: not a person to the
        // default filter.
        person(QStringLiteral("uid=sidorov,") + People, QStringLiteral("Сидоров Сидор"),
               {{QStringLiteral("uid"), "sidorov"}, {QStringLiteral("roomNumber"), "101"}}),
        person(QStringLiteral("uid=petrov,") + People, QStringLiteral("Петров Павел"),
               {{QStringLiteral("uid"), "petrov"},
                {QStringLiteral("displayName"), utf8(QStringLiteral("Петров Павел"))},
                {QStringLiteral("title"), utf8(QStringLiteral("Менеджер"))},
                {QStringLiteral("ipPhone"), "345"},
                {QStringLiteral("mobile"), "+79001234567"}}),
        // The same login once more, outside the unit.
        person(QStringLiteral("uid=petrov,") + Contractors, QStringLiteral("Петров Пётр"),
               {{QStringLiteral("uid"), "petrov"},
                {QStringLiteral("displayName"), utf8(QStringLiteral("Петров Пётр"))}}),
        // Active Directory names its accounts by sAMAccountName, not uid.
        person(QStringLiteral("cn=Текущий Пользователь,") + Contractors,
               QStringLiteral("Текущий Пользователь"),
               {{QStringLiteral("sAMAccountName"), utf8(currentUser())},
                {QStringLiteral("displayName"), utf8(QStringLiteral("Текущий Пользователь"))},
                {QStringLiteral("title"), utf8(QStringLiteral("Администратор"))}}),
    };
}

// Readers of a server with slapd's password policy (Behera's draft, as Active Directory's
// account states are to it): one fine, one locked, one whose password has expired, one
// whose password an administrator has reset.
const QString PolicyDn = QStringLiteral("cn=policy,") + SlapdServer::suffix();

// Each of these readers has the same correct password, so a refused logon can come only from the
// account state passed in "more".
LdapEntry reader(const QString& name, const Attributes& more)
{
    Attributes attributes{{QStringLiteral("objectClass"), "person"},
                          {QStringLiteral("cn"), name.toUtf8()},
                          {QStringLiteral("sn"), name.toUtf8()},
                          {QStringLiteral("userPassword"), ReaderPassword}};
    return {QStringLiteral("cn=%1,").arg(name) + SlapdServer::suffix(), attributes + more};
}

// Has to build the same DN as reader() does; the rows use it both for --bind-dn and inside the
// expected message.
QString readerDn(const QString& name)
{
    return QStringLiteral("cn=%1,").arg(name) + SlapdServer::suffix();
}

QList<LdapEntry> policedEntries()
{
    // The policy's numbers decide the states below. Passwords last 86400 seconds, one day, so one
    // changed on 1 January 2000 has expired, and a grace limit of 0 allows no further logon with
    // it. pwdMustChange is what gives pwdReset its effect. The entry also has the class device
    // because pwdPolicy is an auxiliary class and an entry needs a structural one.
    return {
        {PolicyDn,
         {{QStringLiteral("objectClass"), "device"},
          {QStringLiteral("objectClass"), "pwdPolicy"},
          {QStringLiteral("cn"), "policy"},
          {QStringLiteral("pwdAttribute"), "userPassword"},
          {QStringLiteral("pwdMaxAge"), "86400"},
          {QStringLiteral("pwdGraceAuthNLimit"), "0"},
          {QStringLiteral("pwdLockout"), "TRUE"},
          {QStringLiteral("pwdMaxFailure"), "3"},
          {QStringLiteral("pwdMustChange"), "TRUE"}}},
        reader(QStringLiteral("reader"), {}),
        // Locked for good, as an administrator locks an account ("000001010000Z").
        reader(QStringLiteral("locked"),
               {{QStringLiteral("pwdAccountLockedTime"), "000001010000Z"}}),
        reader(QStringLiteral("expired"), {{QStringLiteral("pwdChangedTime"), "20000101000000Z"}}),
        reader(QStringLiteral("reset"), {{QStringLiteral("pwdReset"), "TRUE"}}),
        unit(People, QStringLiteral("Сотрудники")),
        person(QStringLiteral("uid=ivanov,") + People, QStringLiteral("Иванов Иван"),
               {{QStringLiteral("uid"), "ivanov"},
                {QStringLiteral("displayName"), utf8(QStringLiteral("Иванов Иван Петрович"))}}),
    };
}

// The same four people of ou=Сотрудники as a spreadsheet holds them.
const char* const CompanyCsv = "ФИО;Должность;E-mail;Внутренний;Мобильный;Дополнительный\n"
                               "Иванов Иван Петрович;\"Ведущий инженер, «связь»\";"
                               "ivanov@example.ru;012;8 912 345-67-89;+7 (900) 111-22-33\n"
                               "Козлова Мария;Юрист;kozlova@example.ru;;;9001112233\n"
                               "Фёдоров Пётр;Техник;;;12345;\n"
                               "Петров Павел;Менеджер;;345;+79001234567;\n";

}  // namespace

// Qt Test calls initTestCase() first, then for each test its _data function once, and init()
// before each row. The _data functions may therefore use the servers' addresses, but not m_dir or
// path(): at that time the folder is still the previous test's or not yet made. The servers are
// shared by the whole run, so a test must leave them as it found them.
class TestDirectory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void batchEqualsTheStaffList();
    void generateFindsOnePerson_data();
    void generateFindsOnePerson();
    void failsClearly_data();
    void failsClearly();
    void errorsNameTheFix_data();
    void errorsNameTheFix();
    void readsActiveDirectoryRefusals_data();
    void readsActiveDirectoryRefusals();
    void refusedLogonNamesNameAndPassword_data();
    void refusedLogonNamesNameAndPassword();
    void timeoutBoundsEveryWait_data();
    void timeoutBoundsEveryWait();
    void speaksTheUsersLanguage_data();
    void speaksTheUsersLanguage();
    void progressCountsEntries();
    void passwordReachesNoChild();
    void refusesABadCommandLine_data();
    void refusesABadCommandLine();
    void pagingReadsPastTheSizeLimit();

private:
    std::unique_ptr<SlapdServer> m_server;
    // One that takes nothing over an unencrypted connection (security ssf=1).
    std::unique_ptr<SlapdServer> m_tlsOnly;
    // One that lets no anonymous reader search (require authc), with a password policy.
    std::unique_ptr<SlapdServer> m_policed;
    // One that refuses every logon as Active Directory does, "data 52e".
    std::unique_ptr<QTemporaryDir> m_refusalDir;
    // Members are destroyed in reverse order, and the order here relies on it: the slapd that
    // sends its binds to the socket goes first, then this listener, then the folder that holds the
    // socket.
    std::unique_ptr<BindRefusal> m_refusal;
    // Answers each bind with the text given to m_refusal, even for the right name and password,
    // while its entries are the same as m_server's.
    std::unique_ptr<SlapdServer> m_activeDirectory;
    // Replaced by init() before each row, so files of one row cannot satisfy or disturb another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Joins strings and checks nothing, so it serves equally for files that a run has yet to
    // write.
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

void TestDirectory::initTestCase()
{
    // Stops here with the path in the message; otherwise nearly each later run would fail with its
    // own, less direct error.
    QVERIFY2(QFileInfo::exists(templatePath()), qPrintable(templatePath()));
    // The entry for the current user is found by this name; an empty one would make that row
    // meaningless.
    QVERIFY(!currentUser().isEmpty());
    // The first value is the limit of entries per search, which pagingReadsPastTheSizeLimit() sets
    // to 10, and the second concerns whether paging may read past it. The third is true for the
    // two servers whose certificate file the rows use.
    m_server = std::make_unique<SlapdServer>(companyEntries(), SlapdServer::Options{0, true, true});
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorText()));

    SlapdServer::Options tlsOnly{0, true, true};
    tlsOnly.serverConfiguration = QStringLiteral("security ssf=1");
    m_tlsOnly = std::make_unique<SlapdServer>(companyEntries(), tlsOnly);
    QVERIFY2(m_tlsOnly->isRunning(), qPrintable(m_tlsOnly->errorText()));

    SlapdServer::Options policed{0, true, false};
    // The module has to be loaded in the server's part before the database's part can name its
    // overlay. "require authc" refuses operations of a connection that has not logged on.
    policed.serverConfiguration = QStringLiteral("moduleload ppolicy\nrequire authc");
    // ppolicy_default names the entry that policedEntries() adds, so the two must keep the same
    // DN. With ppolicy_use_lockout slapd tells a reader that the account is locked; without it the
    // answer would be the same as for a wrong password, and the "locked reader" row could not tell
    // them apart.
    policed.databaseConfiguration =
        QStringLiteral("overlay ppolicy\nppolicy_default \"%1\"\nppolicy_use_lockout")
            .arg(PolicyDn);
    m_policed = std::make_unique<SlapdServer>(policedEntries(), policed);
    QVERIFY2(m_policed->isRunning(), qPrintable(m_policed->errorText()));

    m_refusalDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_refusalDir->isValid());
    // One path for both ends: the listener opens it and slapd's configuration below names it.
    const QString socket = m_refusalDir->filePath(QStringLiteral("binds"));
    m_refusal = std::make_unique<BindRefusal>(socket, WrongNameOrPasswordDiagnostic);
    // If nobody listened on the socket, a bind would fail for another reason than the one the
    // tests expect.
    QVERIFY(m_refusal->isListening());
    SlapdServer::Options activeDirectory{0, true, false};
    activeDirectory.serverConfiguration = QStringLiteral("moduleload back_sock");
    // "sockops bind" sends binds alone to the socket; other operations stay with the database.
    activeDirectory.databaseConfiguration =
        QStringLiteral("overlay sock\nsocketpath %1\nsockops bind").arg(socket);
    m_activeDirectory = std::make_unique<SlapdServer>(companyEntries(), activeDirectory);
    QVERIFY2(m_activeDirectory->isRunning(), qPrintable(m_activeDirectory->errorText()));
}

// Runs before each data row, not just once for a test function. Assigning the new folder deletes
// the former one with its files. Tests that end by checking for an empty folder depend on this
// fresh start.
void TestDirectory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Runs the batch twice in one folder, from the CSV file and from the directory, into "csv" and
// "directory", and then compares summaries, file names and contents. Since the two sources hold
// the same people, a difference can only come from how a source is read.
void TestDirectory::batchEqualsTheStaffList()
{
    const QString dir = m_dir->path();
    QVERIFY(writeBytes(path(QStringLiteral("staff.csv")), CompanyCsv));
    const QStringList common{QStringLiteral("--template"), templatePath()};

    const CliRun csv = runCli(QStringList{QStringLiteral("batch"), QStringLiteral("staff.csv"),
                                          QStringLiteral("--out"), QStringLiteral("csv")}
                                  + common,
                              dir);
    const CliRun directory =
        runCli(QStringList{QStringLiteral("batch"), QStringLiteral("--directory"), m_server->url(),
                           QStringLiteral("--base"), People, QStringLiteral("--out"),
                           QStringLiteral("directory")}
                   + common,
               dir);

    // Фёдоров's mobile fails both ways, named by row or by DN and attribute.
    QCOMPARE(csv.exitCode, 1);
    // Three people were written all the same: one failed person is enough for exit code 1, yet
    // does not stop the others.
    QCOMPARE(directory.exitCode, 1);
    QCOMPARE(lines(directory.out), QStringList{QStringLiteral("3 written, 1 failed")});
    // The line above has pinned the directory's summary, so this holds the CSV run to the same
    // literal text.
    QCOMPARE(lines(csv.out), lines(directory.out));
    // Only counted, because this error names a row of the file where the directory's error names a
    // DN and an attribute.
    QCOMPARE(errorLines(csv.err).size(), 1);
    QCOMPARE(errorLines(directory.err),
             QStringList{QStringLiteral("error: uid=fyodorov,") + People
                         + QStringLiteral(": attribute \"mobile\": \"12345\" is not a mobile "
                                          "number; give 10 digits, or 11 starting with 7 or 8, "
                                          "e.g. \"8 912 345-67-89\"")});

    const QStringList files = folderEntries(path(QStringLiteral("directory")));
    // Three files for each of the three people written. Fyodorov, whose number is refused, must
    // leave none, not even a part of his set.
    QCOMPARE(files.size(), 9);
    QCOMPARE(files, folderEntries(path(QStringLiteral("csv"))));
    for (const QString& file : files) {
        QByteArray bytes = readBytes(path(QStringLiteral("directory/")) + file);
        QByteArray csvBytes = readBytes(path(QStringLiteral("csv/")) + file);
        // Two empty files would compare equal and prove nothing.
        QVERIFY2(!bytes.isEmpty(), qPrintable(file));
        // LibreOffice orders its font and colour tables differently from run to run.
        if (file.endsWith(QStringLiteral(".rtf"))) {
            // Both sides have to pass through the same reordering; the other kinds of file are
            // compared byte for byte as they are.
            bytes = canonicalRtf(bytes);
            csvBytes = canonicalRtf(csvBytes);
        }
        QVERIFY2(bytes == csvBytes, qPrintable(file));
    }
    const QString text =
        QString::fromUtf8(readBytes(path(QStringLiteral("directory/Ivanov_Ivan_Petrovich.txt"))));
    // Equal files could still both lack a value, so two are looked for by their text. The title
    // has a comma and quotation marks.
    QVERIFY2(text.contains(QStringLiteral("Ведущий инженер, «связь»")), qPrintable(text));
    // "+7 (900) 111-22-33" is the first of ivanov's two otherMobile values, shown here in the
    // signature's own format.
    QVERIFY2(text.contains(QStringLiteral("+7 900 111 22 33")), qPrintable(text));
}

void TestDirectory::generateFindsOnePerson_data()
{
    // Arguments for "generate" that the test adds to the common ones. An empty password means that
    // the variable is not set at all.
    QTest::addColumn<QStringList>("directoryArguments");
    QTest::addColumn<QByteArray>("passwordVariable");
    // The options that make the same signature without the directory.
    QTest::addColumn<QStringList>("sameAs");

    const QString url = m_server->url();
    // Gives each field by hand in the second list. "012" has to keep its leading zero, so the
    // number must be handled as text.
    QTest::newRow("by uid, the first of two otherMobile")
        << QStringList{QStringLiteral("--directory"), url,
                       QStringLiteral("--base"),      People,
                       QStringLiteral("--login"),     QStringLiteral("ivanov")}
        << QByteArray()
        << QStringList{QStringLiteral("--name"),         QStringLiteral("Иванов Иван Петрович"),
                       QStringLiteral("--position"),     QStringLiteral("Ведущий инженер, «связь»"),
                       QStringLiteral("--email"),        QStringLiteral("ivanov@example.ru"),
                       QStringLiteral("--internal"),     QStringLiteral("012"),
                       QStringLiteral("--mobile"),       QStringLiteral("8 912 345-67-89"),
                       QStringLiteral("--extra-mobile"), QStringLiteral("+7 (900) 111-22-33")};
    // The title "Юрист" in the directory gives way to the --position option, and --internal fills
    // in a number that kozlova's entry does not have, while name and mail still come from the
    // directory. "reader.pw" is relative: the test writes it into the folder in which this run
    // works.
    QTest::newRow("options win; bound with a password file")
        << QStringList{QStringLiteral("--directory"),     url,
                       QStringLiteral("--base"),          People,
                       QStringLiteral("--login"),         QStringLiteral("kozlova"),
                       QStringLiteral("--bind-dn"),       ReaderDn,
                       QStringLiteral("--password-file"), QStringLiteral("reader.pw"),
                       QStringLiteral("--position"),      QStringLiteral("Главный юрист"),
                       QStringLiteral("--internal"),      QStringLiteral("777")}
        << QByteArray()
        << QStringList{QStringLiteral("--name"),         QStringLiteral("Козлова Мария"),
                       QStringLiteral("--position"),     QStringLiteral("Главный юрист"),
                       QStringLiteral("--email"),        QStringLiteral("kozlova@example.ru"),
                       QStringLiteral("--internal"),     QStringLiteral("777"),
                       QStringLiteral("--extra-mobile"), QStringLiteral("9001112233")};
    // Gives no --login, so the program has to take the login of the user running the test, and
    // that entry holds it in sAMAccountName and has no uid. The base is the suffix because the
    // entry lies under Contractors, outside People.
    QTest::newRow("the current user by sAMAccountName, over StartTLS")
        << QStringList{QStringLiteral("--directory"), url,
                       QStringLiteral("--base"),      SlapdServer::suffix(),
                       QStringLiteral("--starttls"),  QStringLiteral("--ca-file"),
                       m_server->certificateFile()}
        << QByteArray()
        << QStringList{QStringLiteral("--name"), QStringLiteral("Текущий Пользователь"),
                       QStringLiteral("--position"), QStringLiteral("Администратор")};
    // sidorov has no displayName, so the name must come from his cn, and the default filter is
    // replaced to let him through. The filter is given without its outer parentheses, which must
    // be accepted. --map takes the internal number from roomNumber, "101".
    QTest::newRow("ldaps, password in the variable, the cn and a mapped attribute")
        << QStringList{QStringLiteral("--directory"), m_server->secureUrl(),
                       QStringLiteral("--ca-file"),   m_server->certificateFile(),
                       QStringLiteral("--bind-dn"),   ReaderDn,
                       QStringLiteral("--base"),      People,
                       QStringLiteral("--filter"),    QStringLiteral("objectClass=inetOrgPerson"),
                       QStringLiteral("--map"),       QStringLiteral("internal=roomNumber"),
                       QStringLiteral("--login"),     QStringLiteral("sidorov")}
        << ReaderPassword
        << QStringList{QStringLiteral("--name"), QStringLiteral("Сидоров Сидор"),
                       QStringLiteral("--internal"), QStringLiteral("101")};
    // What the errors of such servers advise.
    QTest::newRow("StartTLS where the server takes only encrypted connections")
        << QStringList{QStringLiteral("--directory"),
                       m_tlsOnly->url(),
                       QStringLiteral("--starttls"),
                       QStringLiteral("--ca-file"),
                       m_tlsOnly->certificateFile(),
                       QStringLiteral("--base"),
                       People,
                       QStringLiteral("--login"),
                       QStringLiteral("petrov")}
        << QByteArray()
        << QStringList{QStringLiteral("--name"),     QStringLiteral("Петров Павел"),
                       QStringLiteral("--position"), QStringLiteral("Менеджер"),
                       QStringLiteral("--internal"), QStringLiteral("345"),
                       QStringLiteral("--mobile"),   QStringLiteral("+79001234567")};
    // Of several addresses, the next is tried when nothing listens at one.
    const QString closed = QStringLiteral("ldap://127.0.0.1:%1 ").arg(freeLoopbackPort());
    // "closed" ends with a space, which separates the two addresses in the single --directory
    // value. The logon has to take place on the connection that was made in the end: without it
    // this server would refuse the search.
    QTest::newRow("logged on at a second address, where no anonymous reader may search, under "
                  "a password policy")
        << QStringList{QStringLiteral("--directory"), closed + m_policed->url(),
                       QStringLiteral("--base"),      People,
                       QStringLiteral("--login"),     QStringLiteral("ivanov"),
                       QStringLiteral("--bind-dn"),   readerDn(QStringLiteral("reader"))}
        << ReaderPassword
        << QStringList{QStringLiteral("--name"), QStringLiteral("Иванов Иван Петрович")};
    // The same change of address without a logon, so a fault in the row above can be told from one
    // in moving on to the next address.
    QTest::newRow("anonymously at a second address")
        << QStringList{QStringLiteral("--directory"), closed + url,
                       QStringLiteral("--base"),      People,
                       QStringLiteral("--login"),     QStringLiteral("petrov")}
        << QByteArray()
        << QStringList{QStringLiteral("--name"),     QStringLiteral("Петров Павел"),
                       QStringLiteral("--position"), QStringLiteral("Менеджер"),
                       QStringLiteral("--internal"), QStringLiteral("345"),
                       QStringLiteral("--mobile"),   QStringLiteral("+79001234567")};
}

// Generates one signature from the directory and one from plain options, each in its own folder,
// and compares the two .htm files. The second run knows nothing of the directory, so it serves as
// the expected result.
void TestDirectory::generateFindsOnePerson()
{
    QFETCH(QStringList, directoryArguments);
    QFETCH(QByteArray, passwordVariable);
    QFETCH(QStringList, sameAs);

    // The two runs must not share a folder: their files have the same names, and the second would
    // overwrite the first.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("directory")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("options")));
    // "echo ... > reader.pw": the line break is not part of the password.
    QVERIFY(writeBytes(path(QStringLiteral("directory/reader.pw")), ReaderPassword + '\n'));
    // Access for the owner alone, whatever the umask gives a new file.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("directory/reader.pw")),
                                  QFile::ReadOwner | QFile::WriteOwner));
    QProcessEnvironment environment = cliEnvironment();
    // An empty variable is not the same as an unset one, so it is left out when the row names no
    // password.
    if (!passwordVariable.isEmpty())
        environment.insert(QStringLiteral("KVARELIN_LDAP_PASSWORD"),
                           QString::fromUtf8(passwordVariable));
    // A run for a person of the directory writes no preview copy: the sets are compared,
    // each written where its run works.
    const QStringList generate{QStringLiteral("generate"),
                               QStringLiteral("--template"),
                               templatePath(),
                               QStringLiteral("--files"),
                               QStringLiteral("--no-open"),
                               QStringLiteral("--no-mail-client"),
                               QStringLiteral("--signature-folder"),
                               QStringLiteral(".")};

    // The signature folder is ".", so the working directory given here decides where the files go.
    const CliRun directory =
        runCli(generate + directoryArguments, path(QStringLiteral("directory")), environment);
    QVERIFY2(directory.exitCode == 0, qPrintable(directory.err));
    // Exit code 0 does not rule out that a value was passed over with a warning, so the text is
    // searched as well.
    QVERIFY2(!directory.err.contains(QStringLiteral("error:"))
                 && !directory.err.contains(QStringLiteral("warning:")),
             qPrintable(directory.err));
    // Uses the default environment, without a password, and needs --no-preview to write the same
    // set as the other run.
    const CliRun options = runCli(generate + sameAs + QStringList{QStringLiteral("--no-preview")},
                                  path(QStringLiteral("options")));
    QCOMPARE(options.exitCode, 0);

    const QStringList written = lines(options.out);
    // The program lists the files it wrote, one a line. With fewer, the index below would have
    // nothing to read.
    QCOMPARE(written.size(), 3);
    const QString fileName = QFileInfo(written[0]).fileName();
    QVERIFY(fileName.endsWith(QStringLiteral(".htm")));
    // value(0) gives an empty string when the list is empty, so a run that printed nothing fails
    // in this comparison and does not crash the test.
    QCOMPARE(lines(directory.out).value(0),
             QDir(path(QStringLiteral("directory"))).absoluteFilePath(fileName));
    // Only the .htm file is compared by its bytes. The RTF differs from run to run, and
    // batchEqualsTheStaffList() covers it after putting its tables in one order.
    QCOMPARE(readBytes(path(QStringLiteral("directory/")) + fileName), readBytes(written[0]));
}

// Each message is a beginning that the error line must have. Where it stops at an open
// parenthesis, the words that follow come from a library and can differ between systems.
void TestDirectory::failsClearly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("passwordVariable");
    QTest::addColumn<QString>("message");

    const QString url = m_server->url();
    // Already holds --base, which is why the row with a wrong base spells out its own list.
    const QStringList batch{QStringLiteral("batch"),
                            QStringLiteral("--template"),
                            templatePath(),
                            QStringLiteral("--out"),
                            QStringLiteral("out"),
                            QStringLiteral("--base"),
                            People};
    // The reverse of the list above: it holds the directory but no base, since the rows differ in
    // how wide they search.
    const QStringList generate{QStringLiteral("generate"), QStringLiteral("--template"),
                               templatePath(), QStringLiteral("--directory"), url};

    // The name is right and the password wrong. The message must still name both, and say that the
    // password came from the variable.
    QTest::newRow("wrong password")
        << batch
               + QStringList{QStringLiteral("--directory"), url, QStringLiteral("--bind-dn"),
                             ReaderDn}
        << QByteArray("пароль")
        << QStringLiteral("error: Directory %1: wrong bind name or password; check --bind-dn "
                          "\"%2\" and the password in the KVARELIN_LDAP_PASSWORD variable "
                          "(Invalid credentials)")
               .arg(url, ReaderDn);
    // "ou=Нигде" is under the suffix the server holds, so the answer is "No such object" for the
    // base itself, not an empty result.
    QTest::newRow("wrong base DN")
        << QStringList{QStringLiteral("batch"),
                       QStringLiteral("--template"),
                       templatePath(),
                       QStringLiteral("--out"),
                       QStringLiteral("out"),
                       QStringLiteral("--directory"),
                       url,
                       QStringLiteral("--base"),
                       QStringLiteral("ou=Нигде,") + SlapdServer::suffix()}
        << QByteArray()
        << QStringLiteral("error: Directory %1: the base DN \"ou=Нигде,%2\" was not found; "
                          "check --base (a server may also hide it from anonymous readers: then "
                          "log on with --bind-dn) (No such object)")
               .arg(url, SlapdServer::suffix());
    // A search that succeeds and finds nobody must be an error too; a batch that quietly wrote
    // nothing would look like success.
    QTest::newRow("a filter nobody matches")
        << batch
               + QStringList{QStringLiteral("--directory"), url, QStringLiteral("--filter"),
                             QStringLiteral("(uid=nobody)")}
        << QByteArray()
        << QStringLiteral("error: Directory %1: no entry under \"%2\" matches (uid=nobody); "
                          "check --base and --filter")
               .arg(url, People);
    // A port that was free a moment ago, so the connection is refused at once and there is no wait
    // for the time limit.
    const QString closed = QStringLiteral("ldap://127.0.0.1:%1").arg(freeLoopbackPort());
    QTest::newRow("nothing listens")
        << batch + QStringList{QStringLiteral("--directory"), closed} << QByteArray()
        << QStringLiteral("error: Directory %1: the server cannot be reached; check the address "
                          "and the port, and that the server is running (Can't contact LDAP "
                          "server)")
               .arg(closed);
    // The server's certificate is the one its certificateFile() vouches for, and this row leaves
    // out --ca-file.
    QTest::newRow("certificate not in the system's store")
        << batch + QStringList{QStringLiteral("--directory"), url, QStringLiteral("--starttls")}
        << QByteArray()
        << QStringLiteral("error: Directory %1: the server's certificate was not accepted; give "
                          "the certificate of the authority that issued it with --ca-file (")
               .arg(url);
    // Put as it is into a filter (uid=...), this login would give (uid=*)(uid=*), whose first part
    // matches everyone with a uid. Escaped, it is a plain string that no entry has, and the
    // message must show it as the user typed it.
    QTest::newRow("a login that would match everyone unescaped")
        << generate
               + QStringList{QStringLiteral("--base"), SlapdServer::suffix(),
                             QStringLiteral("--login"), QStringLiteral("*)(uid=*")}
        << QByteArray()
        << QStringLiteral("error: Directory %1: there is no person with the login \"*)(uid=*\" "
                          "under \"%2\"")
               .arg(url, SlapdServer::suffix());
    // Both units hold a uid=petrov and the base is the suffix. Picking one would risk another
    // person's signature, so both DNs are listed to help narrow the search.
    QTest::newRow("a login of two people")
        << generate
               + QStringList{QStringLiteral("--base"), SlapdServer::suffix(),
                             QStringLiteral("--login"), QStringLiteral("petrov")}
        << QByteArray()
        << QStringLiteral("error: Directory %1: 2 entries have the login \"petrov\", but one is "
                          "needed; narrow --base or --filter: uid=petrov,%2; uid=petrov,%3")
               .arg(url, People, Contractors);
    // The same entry fails in the batch. For a single person it ends the run, and the message
    // again names the DN and the attribute.
    QTest::newRow("a number the window would not take")
        << generate
               + QStringList{QStringLiteral("--base"), People, QStringLiteral("--login"),
                             QStringLiteral("fyodorov")}
        << QByteArray()
        << QStringLiteral("error: uid=fyodorov,%1: attribute \"mobile\": \"12345\" is not a "
                          "mobile number")
               .arg(People);
    // Maps the position to kozlova's photo. Its bytes are not valid UTF-8 and must not reach a
    // signature as garbled text.
    QTest::newRow("a value that is not text")
        << generate + QStringList{QStringLiteral("--base"),  People,
                                  QStringLiteral("--login"), QStringLiteral("kozlova"),
                                  QStringLiteral("--map"),   QStringLiteral("position=jpegPhoto")}
        << QByteArray()
        << QStringLiteral("error: uid=kozlova,%1: attribute \"jpegPhoto\": the value is not "
                          "UTF-8 text")
               .arg(People);
}

// Requires more than the message: one error line, nothing on standard output and no file or folder
// left behind. The batch rows pass "--out out", so the last check also means that the output
// folder is not made before the directory has been read.
void TestDirectory::failsClearly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, passwordVariable);
    QFETCH(QString, message);

    QProcessEnvironment environment = cliEnvironment();
    if (!passwordVariable.isEmpty())
        environment.insert(QStringLiteral("KVARELIN_LDAP_PASSWORD"),
                           QString::fromUtf8(passwordVariable));
    const CliRun run = runCli(arguments, m_dir->path(), environment);

    QCOMPARE(run.exitCode, 1);
    const QStringList errors = errorLines(run.err);
    // Checked before errors[0] is used, and it also keeps one cause from being reported twice.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(message), qPrintable(errors[0]));
    QCOMPARE(run.out, QString());
    QCOMPARE(folderEntries(m_dir->path()), QStringList());
}

// Unlike failsClearly(), these rows are compared in full, including the server's own words in
// parentheses at the end.
void TestDirectory::errorsNameTheFix_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("bindDn");  // empty: anonymous
    QTest::addColumn<QString>("message");

    const QStringList batch{QStringLiteral("batch"),
                            QStringLiteral("--template"),
                            templatePath(),
                            QStringLiteral("--out"),
                            QStringLiteral("out"),
                            QStringLiteral("--base"),
                            People};
    const QStringList tlsOnly{QStringLiteral("--directory"), m_tlsOnly->url()};
    const QStringList policed{QStringLiteral("--directory"), m_policed->url()};
    // Filled with the address for each row before the rest is joined on. In the rows below the
    // second .arg() belongs to the literal right before it, so the reader's DN cannot land in the
    // address's place.
    const QString prefix = QStringLiteral("error: Directory %1: ");

    // Active Directory's plain ldap:// refusal, in slapd's words.
    const QString encrypted =
        prefix.arg(m_tlsOnly->url())
        + QStringLiteral("the server accepts only encrypted connections; add --starttls, or give "
                         "an ldaps:// address (Confidentiality required: confidentiality "
                         "required)");
    // The server refuses the search here and the bind in the next row. Both must lead to the same
    // advice, whichever operation was the first to be refused.
    QTest::newRow("TLS required, reading anonymously") << batch + tlsOnly << QString() << encrypted;
    QTest::newRow("TLS required, logging on") << batch + tlsOnly << ReaderDn << encrypted;
    // Here the address and the base are right and only the logon is missing, so the advice is
    // about --bind-dn and where its password can come from.
    QTest::newRow("no anonymous search")
        << batch + policed << QString()
        << prefix.arg(m_policed->url())
               + QStringLiteral("the server lets no anonymous reader search; log on with "
                                "--bind-dn (and --password-file or KVARELIN_LDAP_PASSWORD) "
                                "(Server is unwilling to perform: authentication required)");
    // The result code is "Invalid credentials", as for a wrong password; the policy's own answer,
    // "Account locked", makes the difference. A message that blamed the password would send the
    // user the wrong way.
    QTest::newRow("locked reader")
        << batch + policed << readerDn(QStringLiteral("locked"))
        << prefix.arg(m_policed->url())
               + QStringLiteral("the account \"%1\" is locked; an administrator can unlock it (a "
                                "lock after too many wrong passwords also ends by itself after a "
                                "while) (Invalid credentials; Account locked)")
                     .arg(readerDn(QStringLiteral("locked")));
    // Again "Invalid credentials" with a state beside it: pwdChangedTime is older than the
    // policy's one day and no grace logon is left.
    QTest::newRow("expired password")
        << batch + policed << readerDn(QStringLiteral("expired"))
        << prefix.arg(m_policed->url())
               + QStringLiteral("the password of \"%1\" has expired; set a new one (Invalid "
                                "credentials; Password expired)")
                     .arg(readerDn(QStringLiteral("expired")));
    // The parentheses hold no "Invalid credentials": slapd accepts this bind and reports the state
    // in its password policy response. A program that looked at the bind's result alone would go
    // on and fail later with a less helpful error.
    QTest::newRow("password reset by an administrator")
        << batch + policed << readerDn(QStringLiteral("reset"))
        << prefix.arg(m_policed->url())
               + QStringLiteral("the password of \"%1\" must be changed before the account can "
                                "be used; set a new one (Password must be changed)")
                     .arg(readerDn(QStringLiteral("reset")));
}

void TestDirectory::errorsNameTheFix()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, bindDn);
    QFETCH(QString, message);

    QProcessEnvironment environment = cliEnvironment();
    // The password is the correct one in each row that logs on, so the errors are about the
    // account or the connection. Rows that read anonymously get neither the option nor the
    // variable.
    if (!bindDn.isEmpty()) {
        // QFETCH gave this function its own copy, so the table's row stays as it was.
        arguments += QStringList{QStringLiteral("--bind-dn"), bindDn};
        environment.insert(QStringLiteral("KVARELIN_LDAP_PASSWORD"),
                           QString::fromUtf8(ReaderPassword));
    }
    const CliRun run = runCli(arguments, m_dir->path(), environment);
    QCOMPARE(run.exitCode, 1);
    // Compares the whole list, so a second error line fails the test as surely as a wrong word.
    QCOMPARE(errorLines(run.err), QStringList{message});
    QCOMPARE(folderEntries(m_dir->path()), QStringList());
}

void TestDirectory::readsActiveDirectoryRefusals_data()
{
    QTest::addColumn<QString>("diagnostic");
    // The enumeration is carried as an int, which Qt Test can print when two values differ.
    QTest::addColumn<int>("refusal");

    // As Windows Server and Samba AD word a refused simple bind.
    const QString windows =
        QStringLiteral("80090308: LdapErr: DSID-0C09044E, comment: AcceptSecurityContext error, "
                       "data %1, v4563");
    // Each of these rows puts a code in the place after "data"; the rest of the sentence stays the
    // same, so the code alone must decide the answer.
    QTest::newRow("disabled") << windows.arg(QStringLiteral("533"))
                              << int(LogonRefusal::AccountDisabled);
    QTest::newRow("locked out") << windows.arg(QStringLiteral("775"))
                                << int(LogonRefusal::AccountLocked);
    QTest::newRow("password expired")
        << windows.arg(QStringLiteral("532")) << int(LogonRefusal::PasswordExpired);
    QTest::newRow("password must change")
        << windows.arg(QStringLiteral("773")) << int(LogonRefusal::PasswordMustChange);
    QTest::newRow("account expired")
        << windows.arg(QStringLiteral("701")) << int(LogonRefusal::AccountExpired);
    // Another DSID and another ending than the Windows text above: neither may matter to the
    // reading.
    QTest::newRow("Samba, wrong name or password")
        << QStringLiteral("80090308: LdapErr: DSID-0C0903A9, comment: AcceptSecurityContext "
                          "error, data 52e, v1db1")
        << int(LogonRefusal::WrongNameOrPassword);
    // The code is hexadecimal, so "52E" and "52e" are the same number and must be read alike.
    QTest::newRow("Windows Server 2003, upper-case code")
        << QStringLiteral("80090308: LdapErr: DSID-0C090334, comment: AcceptSecurityContext "
                          "error, data 52E, vece")
        << int(LogonRefusal::WrongNameOrPassword);
    // Has the same "data" part but code 0 and a different comment. Reading it as an account state
    // would blame the reader for what the server demands of the connection.
    QTest::newRow("signing required: no account state")
        << QStringLiteral("00002028: LdapErr: DSID-0C090259, comment: The server requires binds "
                          "to turn on integrity checking if SSL\\TLS are not already active on "
                          "the connection, data 0, v4563")
        << int(LogonRefusal::Unknown);
}

// Calls the parser directly, without a server or a child process, because slapd's policy does not
// produce these texts itself.
void TestDirectory::readsActiveDirectoryRefusals()
{
    QFETCH(QString, diagnostic);
    QFETCH(int, refusal);
    QCOMPARE(int(logonRefusalInDiagnostic(diagnostic)), refusal);
}

// Active Directory says "data 52e" for a mistyped bind name too, and slapd's refusal tells
// neither apart: the message names both, and where the password came from.
void TestDirectory::refusedLogonNamesNameAndPassword_data()
{
    QTest::addColumn<bool>("activeDirectory");
    QTest::addColumn<QString>("bindDn");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("reason");

    // Still holds a %1 for the bind name, which each row fills in.
    const QString variable =
        QStringLiteral("wrong bind name or password; check --bind-dn \"%1\" and the password "
                       "in the KVARELIN_LDAP_PASSWORD variable");
    // Quotes the path as it was typed, relative to the working directory, so it must match the
    // argument that the test below passes.
    const QString file =
        QStringLiteral("wrong bind name or password; check --bind-dn \"%1\" and the password "
                       "in --password-file \"keys/reader.pw\"");
    // Two letters swapped from "reader"; no entry in companyEntries() has this DN.
    const QString mistyped = QStringLiteral("cn=raeder,") + SlapdServer::suffix();
    QTest::addRow("Active Directory, password file")
        << true << mistyped << true << file.arg(mistyped);
    // Name and password are both right here, yet m_activeDirectory refuses every bind. It shows
    // that the message depends on the server's answer and on where the password came from.
    QTest::addRow("Active Directory, password variable")
        << true << ReaderDn << false << variable.arg(ReaderDn);
    // slapd answers a bind to a DN that does not exist with "Invalid credentials" and does not say
    // that the name is unknown, so the message cannot be more definite either.
    QTest::addRow("slapd, a name of no entry") << false << mistyped << true << file.arg(mistyped);
}

void TestDirectory::refusedLogonNamesNameAndPassword()
{
    QFETCH(bool, activeDirectory);
    QFETCH(QString, bindDn);
    QFETCH(bool, fromFile);
    QFETCH(QString, reason);

    // Both operands are members of the same type, so the choice yields a reference and neither
    // unique_ptr is copied or moved.
    const QString url = (activeDirectory ? m_activeDirectory : m_server)->url();
    QStringList arguments{QStringLiteral("batch"),
                          QStringLiteral("--template"),
                          templatePath(),
                          QStringLiteral("--out"),
                          QStringLiteral("out"),
                          QStringLiteral("--directory"),
                          url,
                          QStringLiteral("--base"),
                          People,
                          QStringLiteral("--bind-dn"),
                          bindDn};
    QProcessEnvironment environment = cliEnvironment();
    // The run works in "work" and not in the test's folder itself, so that "keys/reader.pw" is
    // found from there.
    const QString work = path(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/keys")));
    if (fromFile) {
        const QString passwordFile = work + QStringLiteral("/keys/reader.pw");
        // The line break at the end must be cut off when the file is read. Here a mistake in that
        // would go unseen, as the logon fails anyway; generateFindsOnePerson() is the test that
        // notices it.
        QVERIFY(writeBytes(passwordFile, ReaderPassword + '\n'));
        QVERIFY(QFile::setPermissions(passwordFile, QFile::ReadOwner | QFile::WriteOwner));
        arguments +=
            QStringList{QStringLiteral("--password-file"), QStringLiteral("keys/reader.pw")};
    } else {
        environment.insert(QStringLiteral("KVARELIN_LDAP_PASSWORD"),
                           QString::fromUtf8(ReaderPassword));
    }
    const CliRun run = runCli(arguments, work, environment);
    QCOMPARE(run.exitCode, 1);
    // m_activeDirectory adds the diagnostic text after the result's name, while slapd by itself
    // adds none, so the parentheses differ by server.
    const QString words = activeDirectory ? QStringLiteral("Invalid credentials: ")
                                                + QString::fromLatin1(WrongNameOrPasswordDiagnostic)
                                          : QStringLiteral("Invalid credentials");
    // The three values are filled in by one call, which does not search text it has already
    // inserted for further place markers.
    QCOMPARE(errorLines(run.err),
             QStringList{QStringLiteral("error: Directory %1: %2 (%3)").arg(url, reason, words)});
}

// Each row stops the server at a different step: the first answer in clear, the StartTLS request,
// the TLS handshake, or the middle of that handshake.
void TestDirectory::timeoutBoundsEveryWait_data()
{
    QTest::addColumn<QStringList>("directoryArguments");
    // The address that the error must quote. It also stands in the arguments, and the test
    // rewrites both when a relay comes between.
    QTest::addColumn<QString>("url");
    // 0: the server stops (SIGSTOP) before it answers. Else a relay passes this many bytes
    // of its answers and no more: the server stops in the middle of its TLS handshake.
    QTest::addColumn<int>("cutAfter");

    const QString certificate = m_server->certificateFile();
    QTest::newRow("ldap://") << QStringList{QStringLiteral("--directory"), m_server->url()}
                             << m_server->url() << 0;
    QTest::newRow("StartTLS") << QStringList{QStringLiteral("--directory"), m_server->url(),
                                             QStringLiteral("--starttls"),
                                             QStringLiteral("--ca-file"), certificate}
                              << m_server->url() << 0;
    // A server that stops during the TLS handshake once kept a core busy for good.
    QTest::newRow("ldaps://") << QStringList{QStringLiteral("--directory"), m_server->secureUrl(),
                                             QStringLiteral("--ca-file"), certificate}
                              << m_server->secureUrl() << 0;
    // With --bind-dn the first operation is a logon and not a search, though the server is silent
    // from the handshake on.
    QTest::newRow("ldaps://, logging on")
        << QStringList{QStringLiteral("--directory"), m_server->secureUrl(),
                       QStringLiteral("--ca-file"),   certificate,
                       QStringLiteral("--bind-dn"),   ReaderDn}
        << m_server->secureUrl() << 0;
    // Part of the server's handshake arrived: the library then waited in one read for good.
    QTest::newRow("ldaps://, handshake cut off")
        << QStringList{QStringLiteral("--directory"), m_server->secureUrl(),
                       QStringLiteral("--ca-file"),   certificate,
                       QStringLiteral("--bind-dn"),   ReaderDn}
        << m_server->secureUrl() << 200;
    // The server's short answer to the StartTLS request counts towards the 200 bytes, so the cut
    // still falls in the handshake that follows it.
    QTest::newRow("StartTLS, handshake cut off")
        << QStringList{QStringLiteral("--directory"), m_server->url(), QStringLiteral("--starttls"),
                       QStringLiteral("--ca-file"), certificate}
        << m_server->url() << 200;
}

// Lets the program meet a server that falls silent and requires the timeout error, soon enough.
// The time is measured around the whole run, so several waits one after another may not each take
// the full limit.
void TestDirectory::timeoutBoundsEveryWait()
{
    QFETCH(QStringList, directoryArguments);
    QFETCH(QString, url);
    QFETCH(int, cutAfter);

    // In seconds. The expected message below has "3 s" written out, so the two change together.
    const int timeout = 3;
    QProcessEnvironment environment = cliEnvironment();
    // Set for each row, although only the rows with --bind-dn need it.
    environment.insert(QStringLiteral("KVARELIN_LDAP_PASSWORD"), QString::fromUtf8(ReaderPassword));
    // Lives until the end of the function, so the relay stays there for the whole run; it is left
    // empty when the server itself is paused.
    std::optional<StallingRelay> relay;
    if (cutAfter > 0) {
        // The colon is part of what is replaced: with the server on port 40001 and the relay on
        // 40002, ":40001" becomes ":40002", and the same digits elsewhere in an argument are left
        // alone. The certificate still fits, because it is issued for a host and not for a port.
        const QString serverPort = QStringLiteral(":%1").arg(QUrl(url).port());
        relay.emplace(QUrl(url).port(), cutAfter);
        QVERIFY(relay->port() > 0);
        url.replace(serverPort, QStringLiteral(":%1").arg(relay->port()));
        directoryArguments.replaceInStrings(serverPort, QStringLiteral(":%1").arg(relay->port()));
    } else {
        // Stopped, the server's system still takes connections; nothing answers on them.
        m_server->pause();
    }
    QElapsedTimer waited;
    waited.start();
    // Killed when still running well past the time it has; a run that spins never ends.
    const CliRun run = runProgram(
        QStringLiteral(KVARELIN_CLI),
        QStringList{QStringLiteral("batch"), QStringLiteral("--template"), templatePath(),
                    QStringLiteral("--out"), QStringLiteral("out"), QStringLiteral("--base"),
                    People, QStringLiteral("--timeout"), QString::number(timeout)}
            + directoryArguments,
        m_dir->path(), environment, (timeout + 10) * 1000);
    const qint64 elapsed = waited.elapsed();
    // Comes before the first check, because a failed check returns from the function at once and
    // would leave the shared server stopped for the tests that follow. Rows with a relay come here
    // too, though the server was not paused for them.
    m_server->resume();

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(errorLines(run.err).size(), 1);
    QVERIFY2(errorLines(run.err)[0].startsWith(
                 QStringLiteral("error: Directory %1: the server did not answer within 3 s; "
                                "check that it is running, or give it longer with --timeout (")
                     .arg(url)),
             qPrintable(run.err));
    // The program has its 3 seconds and 2 more to start and end, 5000 ms in all. A run that hung
    // until it was killed after 13 seconds fails here or sooner.
    QVERIFY2(elapsed < (timeout + 2) * 1000, qPrintable(QString::number(elapsed)));
}

// Each row is a set of NAME=value pairs as a shell would hold them. The order of precedence they
// check is LC_ALL, then LC_MESSAGES, then LANG, with LANGUAGE ahead unless the locale is C.
void TestDirectory::speaksTheUsersLanguage_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("russian");

    QTest::newRow("Russian") << QStringList{QStringLiteral("LANG=ru_RU.UTF-8")} << true;
    QTest::newRow("English") << QStringList{QStringLiteral("LANG=en_US.UTF-8")} << false;
    QTest::newRow("C") << QStringList{QStringLiteral("LANG=C")} << false;
    QTest::newRow("LC_ALL before LANG")
        << QStringList{QStringLiteral("LANG=C.UTF-8"), QStringLiteral("LC_ALL=ru_RU.UTF-8")}
        << true;
    QTest::newRow("LC_MESSAGES before LANG")
        << QStringList{QStringLiteral("LANG=en_US.UTF-8"),
                       QStringLiteral("LC_MESSAGES=ru_RU.UTF-8")}
        << true;
    // The list is separated by colons, and "ru" comes first, so it wins over the English of LANG.
    QTest::newRow("LANGUAGE's first choice")
        << QStringList{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LANGUAGE=ru:en")}
        << true;
    // As gettext's programs: "LANG=C program" asks for the messages as written.
    QTest::newRow("C whatever LANGUAGE says")
        << QStringList{QStringLiteral("LANG=C"), QStringLiteral("LANGUAGE=ru")} << false;
}

void TestDirectory::speaksTheUsersLanguage()
{
    QFETCH(QStringList, variables);
    QFETCH(bool, russian);

    // Starts without the language settings of cliEnvironment(), so the variables of the row decide
    // alone; LANG is removed besides.
    QProcessEnvironment environment = withLanguage(cliEnvironment(), QString());
    environment.remove(QStringLiteral("LANG"));
    // Split at the first "=": the name is the part before it and the value is all that follows.
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));

    const QString closed = QStringLiteral("ldap://127.0.0.1:%1").arg(freeLoopbackPort());
    const CliRun failed =
        runCli({QStringLiteral("batch"), QStringLiteral("--template"), templatePath(),
                QStringLiteral("--out"), QStringLiteral("out"), QStringLiteral("--directory"),
                closed, QStringLiteral("--base"), People},
               m_dir->path(), environment);
    QCOMPARE(failed.exitCode, 1);
    // Compares all lines of standard error. errorLines() would find nothing in the Russian run, as
    // its lines begin with "ошибка: ". The LDAP library's own words in parentheses stay English in
    // both languages.
    QCOMPARE(lines(failed.err),
             QStringList{
                 (russian ? QStringLiteral("ошибка: Каталог %1: сервер недоступен; проверьте адрес "
                                           "и порт и что сервер работает (Can't contact LDAP "
                                           "server)")
                          : QStringLiteral("error: Directory %1: the server cannot be reached; "
                                           "check the address and the port, and that the server "
                                           "is running (Can't contact LDAP server)"))
                     .arg(closed)});

    // The help, Qt's own words in it included.
    const CliRun help =
        runCli({QStringLiteral("batch"), QStringLiteral("--help")}, m_dir->path(), environment);
    QCOMPARE(help.exitCode, 0);
    // The usage line comes first and has both a word from Qt and one from the program's own
    // description, so a missing translation of either shows.
    const QStringList helpLines = lines(help.out);
    QVERIFY(!helpLines.isEmpty());
    QCOMPARE(helpLines[0], russian
                               ? QStringLiteral("Использование: kvarelin-cli batch [параметры] "
                                                "STAFF.csv")
                               : QStringLiteral("Usage: kvarelin-cli batch [options] STAFF.csv"));
    // The gap between the option and its description is matched by " +", since its width depends
    // on the longest option in the list.
    const QRegularExpression timeoutHelp(
        russian ? QStringLiteral("--timeout <секунды> +С --directory: бросает подключение")
                : QStringLiteral("--timeout <seconds> +With --directory: gives up connecting"));
    QVERIFY2(timeoutHelp.match(help.out).hasMatch(), qPrintable(help.out));

    // This message is made by Qt's parser, so it turns Russian only if Qt's own translation is
    // loaded as well. A misspelled option is a bad command line, hence exit code 2.
    const CliRun unknown =
        runCli({QStringLiteral("batch"), QStringLiteral("--tiemout")}, m_dir->path(), environment);
    QCOMPARE(unknown.exitCode, 2);
    QCOMPARE(lines(unknown.err),
             QStringList{russian ? QStringLiteral("ошибка: Неизвестный параметр «tiemout».")
                                 : QStringLiteral("error: Unknown option 'tiemout'.")});
}

namespace {

struct TerminalRun
{
    // Remains -1 when no terminal could be opened, or when the program was killed or crashed, so a
    // comparison with 0 fails in each of these cases.
    int exitCode = -1;
    QString out;
    // What the program wrote on its standard error, a terminal.
    QString terminal;
};

// Gives the program one end of a pseudo-terminal as its standard error and reads the other end
// while it runs, so that it behaves as for a user at a terminal. Standard output stays an ordinary
// pipe and is collected by QProcess.
TerminalRun runWithTerminal(const QStringList& arguments, const QString& workingDirectory,
                            const QProcessEnvironment& environment)
{
    TerminalRun run;
    int terminal = -1;
    int side = -1;
    // On failure the result is returned as it was made, with exit code -1.
    if (::openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0)
        return run;
    // Only the program's standard error: LibreOffice and the others it starts keep no copy,
    // so that the terminal ends when the program does.
    ::fcntl(side, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    QProcess process;
    process.setProgram(QStringLiteral(KVARELIN_CLI));
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    // Runs in the child after QProcess has set up its own channels and before the program starts,
    // so it replaces the pipe that QProcess gave it. The copy made by dup2() does not inherit the
    // close-on-exec flag of "side", which is why standard error stays open in the program.
    process.setChildProcessModifier([side] { ::dup2(side, STDERR_FILENO); });
    process.start();
    ::close(side);
    QByteArray shown;
    // Takes what is there and returns: the descriptor does not block, so read() gives -1 when
    // nothing waits, and likewise once the other end is closed.
    const auto readTerminal = [&] {
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::read(terminal, buffer, sizeof buffer)) > 0)
            shown.append(buffer, count);
    };
    QElapsedTimer waited;
    waited.start();
    // Wakes every 100 ms to empty the terminal. Its buffer is small, and a program that filled it
    // would stop in its next write and never finish. The limit is ten minutes.
    while (!process.waitForFinished(100) && waited.elapsed() < 600000)
        readTerminal();
    // Fetches what was written between the last pass of the loop and the program's end, which is
    // where the final "done" line is to be expected.
    readTerminal();
    ::close(terminal);
    // Still running means that the ten minutes are over; the other case is a crash. Neither gives
    // a usable exit code, so the caller gets -1 and empty texts.
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.terminal = QString::fromUtf8(shown);
    return run;
}

}  // namespace

void TestDirectory::progressCountsEntries()
{
    const QStringList batch{QStringLiteral("batch"), QStringLiteral("--template"), templatePath(),
                            QStringLiteral("--out"), QStringLiteral("out")};
    // The filter leaves one person, so the count is known to be 1/1.
    const TerminalRun directory = runWithTerminal(
        batch
            + QStringList{QStringLiteral("--directory"), m_server->url(), QStringLiteral("--base"),
                          People, QStringLiteral("--filter"), QStringLiteral("(uid=petrov)")},
        m_dir->path(), cliEnvironment());
    QCOMPARE(directory.exitCode, 0);
    // Looks for a part of the text, because the bar is drawn more than once and the terminal keeps
    // each drawing. The "]" ties the count to the end of the bar.
    QVERIFY2(directory.terminal.contains(QStringLiteral("] 1/1 entries, done")),
             qPrintable(directory.terminal));
    // The same batch again into the same "out" folder, so it also has to accept files that are
    // already there.
    const TerminalRun russian = runWithTerminal(
        batch
            + QStringList{QStringLiteral("--directory"), m_server->url(), QStringLiteral("--base"),
                          People, QStringLiteral("--filter"), QStringLiteral("(uid=petrov)")},
        m_dir->path(), withLanguage(cliEnvironment(), QStringLiteral("ru_RU.UTF-8")));
    QCOMPARE(russian.exitCode, 0);
    QVERIFY2(russian.terminal.contains(QStringLiteral("] записи: 1/1, готово")),
             qPrintable(russian.terminal));

    // The name is the only column, which is enough for a staff list. One row is counted, as
    // "строки" (rows), where the directory's people are counted as "записи" (entries).
    QVERIFY(writeBytes(path(QStringLiteral("staff.csv")), "ФИО\nПетров Павел\n"));
    const TerminalRun staffList =
        runWithTerminal(batch + QStringList{QStringLiteral("staff.csv")}, m_dir->path(),
                        withLanguage(cliEnvironment(), QStringLiteral("ru_RU.UTF-8")));
    QCOMPARE(staffList.exitCode, 0);
    QVERIFY2(staffList.terminal.contains(QStringLiteral("] строки: 1/1, готово")),
             qPrintable(staffList.terminal));
}

// Puts a script named soffice in front of the real one on the PATH. It saves its environment to a
// file and then becomes the real LibreOffice, so the run still does its work while the test sees
// what a child was given.
void TestDirectory::passwordReachesNoChild()
{
    // LibreOffice, as the program finds it on the PATH, writes down what it inherits.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("bin")));
    // Searched on the test's own PATH, before "bin" is put in front of the program's. The script
    // therefore holds the full path of the real program and cannot call itself.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QVERIFY(!office.isEmpty());
    const QString inherited = path(QStringLiteral("soffice.environment"));
    // ">" starts the file anew each time, so it holds the environment of the latest start. "exec"
    // hands over the process, and "$@" in quotes keeps arguments with spaces whole.
    QVERIFY(writeBytes(path(QStringLiteral("bin/soffice")),
                       QStringLiteral("#!/bin/sh\nenv > '%1'\nexec '%2' \"$@\"\n")
                           .arg(inherited, office)
                           .toUtf8()));
    // Without the execute permission the search on the PATH would pass over the script and find
    // the real program.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("bin/soffice")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("signatures")));
    QProcessEnvironment environment = cliEnvironment();
    // path() only joins text, so "bin:" gives the folder's full path with the separator already
    // behind it. The old PATH has to follow, as the script itself needs "env".
    environment.insert(QStringLiteral("PATH"),
                       path(QStringLiteral("bin:")) + environment.value(QStringLiteral("PATH")));
    // The logon needs this variable, so a run that succeeds shows that the program did have the
    // password which its child must not see.
    environment.insert(QStringLiteral("KVARELIN_LDAP_PASSWORD"), QString::fromUtf8(ReaderPassword));

    const CliRun run =
        runCli({QStringLiteral("generate"), QStringLiteral("--template"), templatePath(),
                QStringLiteral("--files"), QStringLiteral("--no-open"),
                QStringLiteral("--no-mail-client"), QStringLiteral("--signature-folder"),
                path(QStringLiteral("signatures")), QStringLiteral("--directory"), m_server->url(),
                QStringLiteral("--base"), People, QStringLiteral("--login"),
                QStringLiteral("petrov"), QStringLiteral("--bind-dn"), ReaderDn},
               m_dir->path(), environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The RTF is LibreOffice's work; its presence shows that the script passed the call on.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("signatures/Petrov_Pavel.rtf"))));
    const QString seen = QString::fromUtf8(readBytes(inherited));
    // Guards the two checks below: if the script had not run, the text would be empty and they
    // would pass for no reason.
    QVERIFY2(seen.contains(QStringLiteral("\nPATH=")), qPrintable(seen));
    QVERIFY2(!seen.contains(QStringLiteral("KVARELIN_LDAP_PASSWORD")), qPrintable(seen));
    // Looks for the value as well, in case it is handed on under another name.
    QVERIFY(!seen.contains(QString::fromUtf8(ReaderPassword)));
}

// The command line must be refused before anything is opened or connected to: the template "t.htm"
// is not in the folder and the address is not that of a server of this test. An attempt to use
// either would end in another message.
void TestDirectory::refusesABadCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString url = QStringLiteral("ldap://127.0.0.1:1");
    const QStringList batch{QStringLiteral("batch"), QStringLiteral("--template"),
                            QStringLiteral("t.htm"), QStringLiteral("--out"),
                            QStringLiteral("out")};
    const QStringList fromDirectory =
        batch + QStringList{QStringLiteral("--directory"), url, QStringLiteral("--base"), People};

    // The base is not guessed from the server, so leaving it out is an error of its own.
    QTest::newRow("no base") << batch + QStringList{QStringLiteral("--directory"), url}
                             << QStringLiteral("error: --base is required with --directory");
    // Depends on cliEnvironment() removing the variable; with one inherited, the bind DN would
    // have its password.
    QTest::newRow("a bind DN without a password")
        << fromDirectory + QStringList{QStringLiteral("--bind-dn"), ReaderDn}
        << QStringLiteral("error: --bind-dn needs a password: --password-file FILE or the "
                          "KVARELIN_LDAP_PASSWORD variable");
    // The left side of --map is a field of the staff list and the right side an attribute.
    // "ipPhone" is a good attribute, so the error has to be about "phone".
    QTest::newRow("a field the staff list does not have")
        << fromDirectory + QStringList{QStringLiteral("--map"), QStringLiteral("phone=ipPhone")}
        << QStringLiteral("error: --map \"phone=ipPhone\": \"phone\" is not a field");
    // StartTLS turns a plain connection into an encrypted one, so it cannot be used on a
    // connection that begins with TLS.
    QTest::newRow("StartTLS inside ldaps")
        << batch
               + QStringList{QStringLiteral("--directory"), QStringLiteral("ldaps://127.0.0.1:1"),
                             QStringLiteral("--base"), People, QStringLiteral("--starttls")}
        << QStringLiteral("error: --starttls: an ldaps:// connection is encrypted from the start");
    QTest::newRow("not an LDAP address")
        << batch
               + QStringList{QStringLiteral("--directory"), QStringLiteral("dc1.example.ru"),
                             QStringLiteral("--base"), People}
        << QStringLiteral("error: --directory: \"dc1.example.ru\" is not an LDAP address");
    // Two sources at once: the program must not choose one of them silently.
    QTest::newRow("a staff list and the directory")
        << fromDirectory + QStringList{QStringLiteral("staff.csv")}
        << QStringLiteral("error: batch takes a staff list or --directory, not both");
    // An option that would have no effect is refused, as it suggests that the user meant to read
    // the directory.
    QTest::newRow("a directory option without the directory")
        << batch + QStringList{QStringLiteral("staff.csv"), QStringLiteral("--base"), People}
        << QStringLiteral("error: --base needs --directory");
    QTest::newRow("a login without the directory")
        << QStringList{QStringLiteral("generate"), QStringLiteral("--login"),
                       QStringLiteral("ivanov")}
        << QStringLiteral("error: --login needs --directory");
}

void TestDirectory::refusesABadCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const CliRun run = runCli(arguments, m_dir->path());
    QCOMPARE(run.exitCode, 2);
    // The expected texts may be only the beginning of a line, so a list of fields or a hint may
    // follow them.
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

// Uses two servers of its own with a limit of 10 entries. One lets a paged search go past the
// limit and the other counts all pages together. The first must give all 25 people, the second an
// error and no files.
void TestDirectory::pagingReadsPastTheSizeLimit()
{
    // Hides the function unit() in this scope, so the entry for the unit is written out below.
    const QString unit = QStringLiteral("ou=Склад,") + SlapdServer::suffix();
    QList<LdapEntry> entries{{unit,
                              {{QStringLiteral("objectClass"), "organizationalUnit"},
                               {QStringLiteral("ou"), utf8(QStringLiteral("Склад"))}}}};
    // More than two pages of 10: the server gives 10, 10 and 5, so the program has to carry on
    // from a page that is neither the first nor the last.
    const int people = 25;
    // Each person gets a different displayName, since file names are made from it and equal names
    // would make the count of files uncertain. The internal numbers run from 100 to 124.
    for (int i = 0; i < people; ++i)
        entries.append(person(
            QStringLiteral("uid=worker%1,").arg(i) + unit, QStringLiteral("Кладовщик %1").arg(i),
            {{QStringLiteral("uid"), QStringLiteral("worker%1").arg(i).toUtf8()},
             {QStringLiteral("displayName"), utf8(QStringLiteral("Кладовщик Номер %1").arg(i))},
             {QStringLiteral("ipPhone"), QByteArray::number(100 + i)}}));
    const SlapdServer server(entries, SlapdServer::Options{10, true, false});
    QVERIFY2(server.isRunning(), qPrintable(server.errorText()));

    // Without paging the server stops at its limit (ldapsearch: exit status 4).
    QProcess search;
    // Checks the server before the program: if the limit had no effect, the batch below would
    // succeed even without paging.
    search.start(QStringLiteral("ldapsearch"),
                 {QStringLiteral("-x"), QStringLiteral("-LLL"), QStringLiteral("-H"), server.url(),
                  QStringLiteral("-b"), unit, QStringLiteral("(displayName=*)"),
                  QStringLiteral("dn")});
    QVERIFY(search.waitForFinished(60000));
    // The exit status is the LDAP result code, and 4 is sizeLimitExceeded.
    QCOMPARE(search.exitCode(), 4);
    // One "dn:" for each entry received. A DN with Cyrillic letters is printed in Base64 after
    // "dn::", which still contains "dn:" once, and Base64 has no colon of its own. The unit has no
    // displayName and is not among them.
    QCOMPARE(search.readAllStandardOutput().count("dn:"), 10);

    const QStringList batch{QStringLiteral("batch"),
                            QStringLiteral("--template"),
                            templatePath(),
                            QStringLiteral("--out"),
                            QStringLiteral("out"),
                            QStringLiteral("--directory"),
                            server.url(),
                            QStringLiteral("--base"),
                            unit};
    // This server takes pages no larger than its limit, and says so.
    const CliRun refused = runCli(batch, m_dir->path());
    // No --page-size was given, so the program asked for its default of 1000, far above the limit
    // of 10. It must fail and name the option, not carry on with less.
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("the server refused a paged search of 1000 "
                                                 "entries a page (perhaps more than its limit); "
                                                 "give a smaller --page-size")),
             qPrintable(refused.err));

    const CliRun run = runCli(
        batch + QStringList{QStringLiteral("--page-size"), QStringLiteral("10")}, m_dir->path());
    QCOMPARE(run.exitCode, 0);
    // All 25 came through, though no single search without pages could give more than 10.
    QCOMPARE(lines(run.out), QStringList{QStringLiteral("25 written, 0 failed")});
    const QStringList files = folderEntries(path(QStringLiteral("out")));
    // Three files a person, 75 in all; a name used twice would show as a smaller number.
    QCOMPARE(files.size(), 3 * people);
    // Counts the RTF files by themselves, so that a surplus of one kind cannot make up for a
    // missing one.
    QCOMPARE(files.filter(QRegularExpression(QStringLiteral("_Nomer_[0-9]+\\.rtf$"))).size(),
             people);

    // A server that caps paged searches at the limit too leaves the batch short: an error,
    // never a batch missing people.
    const SlapdServer capped(entries, SlapdServer::Options{10, false, false});
    QVERIFY2(capped.isRunning(), qPrintable(capped.errorText()));
    QStringList cappedBatch = batch;
    // The arguments are found by their whole value, so the address and the folder must each be in
    // the list exactly as searched for.
    cappedBatch[cappedBatch.indexOf(server.url())] = capped.url();
    // Another folder, because "out" is full from the run before and could not show whether this
    // run wrote anything.
    cappedBatch[cappedBatch.indexOf(QStringLiteral("out"))] = QStringLiteral("capped");
    const CliRun cut =
        runCli(cappedBatch + QStringList{QStringLiteral("--page-size"), QStringLiteral("10")},
               m_dir->path());
    QCOMPARE(cut.exitCode, 1);
    // The count in the message is what arrived before the stop, one page of 10. The page size was
    // acceptable this time, so the advice is about the limit and a narrower search.
    QCOMPARE(errorLines(cut.err),
             QStringList{QStringLiteral("error: Directory %1: the server gave only 10 entries and "
                                        "stopped at its limit of entries per search; its "
                                        "administrator can raise the limit for this reader, or "
                                        "narrow the search with --base or --filter (Size limit "
                                        "exceeded)")
                             .arg(capped.url())});
    // Ten complete people had been read, and still not even the folder is made: the search has to
    // end well before writing starts.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("capped"))));
}

// Runs with QCoreApplication, so no display is needed. The .moc file is included after it because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDirectory)
#include "tst_directory.moc"
