#include "canonicalrtf.h"
#include "clirun.h"
#include "slapdserver.h"
#include "testsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// The real kvarelin-cli reading people from a real slapd that this test starts on a
// loopback port: the same people as a staff list give the same files, one person is
// found by login, a size limit is read past page by page, and every way of failing to
// reach the directory is a clear error.

namespace {

// The program's caches, its LibreOffice profiles among them, in a folder of this test's
// own, kept for the whole run so that the profiles stay warm.
QProcessEnvironment cliEnvironment()
{
    static const QTemporaryDir cache;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    environment.remove(QStringLiteral("KVARELIN_LDAP_PASSWORD"));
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

QStringList errorLines(const QString& text)
{
    return lines(text).filter(QRegularExpression(QStringLiteral("^error: ")));
}

QString templatePath()
{
    return qEnvironmentVariable("KVARELIN_SOURCE_DIR")
           + QStringLiteral("/templates/corporate_template.htm");
}

QString currentUser()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

const QString People = QStringLiteral("ou=Сотрудники,") + SlapdServer::suffix();
const QString Contractors = QStringLiteral("ou=Подрядчики,") + SlapdServer::suffix();
const QString ReaderDn = QStringLiteral("cn=reader,") + SlapdServer::suffix();
const QByteArray ReaderPassword = QStringLiteral("Пароль читателя 1").toUtf8();

using Attributes = QList<std::pair<QString, QByteArray>>;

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

// The same four people of ou=Сотрудники as a spreadsheet holds them.
const char* const CompanyCsv = "ФИО;Должность;E-mail;Внутренний;Мобильный;Дополнительный\n"
                               "Иванов Иван Петрович;\"Ведущий инженер, «связь»\";"
                               "ivanov@example.ru;012;8 912 345-67-89;+7 (900) 111-22-33\n"
                               "Козлова Мария;Юрист;kozlova@example.ru;;;9001112233\n"
                               "Фёдоров Пётр;Техник;;;12345;\n"
                               "Петров Павел;Менеджер;;345;+79001234567;\n";

}  // namespace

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
    void refusesABadCommandLine_data();
    void refusesABadCommandLine();
    void pagingReadsPastTheSizeLimit();

private:
    std::unique_ptr<SlapdServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

void TestDirectory::initTestCase()
{
    QVERIFY2(QFileInfo::exists(templatePath()), qPrintable(templatePath()));
    QVERIFY(!currentUser().isEmpty());
    m_server = std::make_unique<SlapdServer>(companyEntries(), SlapdServer::Options{0, true, true});
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorText()));
}

void TestDirectory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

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
    QCOMPARE(directory.exitCode, 1);
    QCOMPARE(lines(directory.out), QStringList{QStringLiteral("3 written, 1 failed")});
    QCOMPARE(lines(csv.out), lines(directory.out));
    QCOMPARE(errorLines(csv.err).size(), 1);
    QCOMPARE(errorLines(directory.err),
             QStringList{QStringLiteral("error: uid=fyodorov,") + People
                         + QStringLiteral(": attribute \"mobile\": \"12345\" is not a mobile "
                                          "number; give 10 digits, or 11 starting with 7 or 8, "
                                          "e.g. \"8 912 345-67-89\"")});

    const QStringList files = folderEntries(path(QStringLiteral("directory")));
    QCOMPARE(files.size(), 9);
    QCOMPARE(files, folderEntries(path(QStringLiteral("csv"))));
    for (const QString& file : files) {
        QByteArray bytes = readBytes(path(QStringLiteral("directory/")) + file);
        QByteArray csvBytes = readBytes(path(QStringLiteral("csv/")) + file);
        QVERIFY2(!bytes.isEmpty(), qPrintable(file));
        // LibreOffice orders its font and colour tables differently from run to run.
        if (file.endsWith(QStringLiteral(".rtf"))) {
            bytes = canonicalRtf(bytes);
            csvBytes = canonicalRtf(csvBytes);
        }
        QVERIFY2(bytes == csvBytes, qPrintable(file));
    }
    const QString text =
        QString::fromUtf8(readBytes(path(QStringLiteral("directory/Ivanov_Ivan_Petrovich.txt"))));
    QVERIFY2(text.contains(QStringLiteral("Ведущий инженер, «связь»")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("+7 900 111 22 33")), qPrintable(text));
}

void TestDirectory::generateFindsOnePerson_data()
{
    QTest::addColumn<QStringList>("directoryArguments");
    QTest::addColumn<QByteArray>("passwordVariable");
    // The options that make the same signature without the directory.
    QTest::addColumn<QStringList>("sameAs");

    const QString url = m_server->url();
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
    QTest::newRow("the current user by sAMAccountName, over StartTLS")
        << QStringList{QStringLiteral("--directory"), url,
                       QStringLiteral("--base"),      SlapdServer::suffix(),
                       QStringLiteral("--starttls"),  QStringLiteral("--ca-file"),
                       m_server->certificateFile()}
        << QByteArray()
        << QStringList{QStringLiteral("--name"), QStringLiteral("Текущий Пользователь"),
                       QStringLiteral("--position"), QStringLiteral("Администратор")};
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
}

void TestDirectory::generateFindsOnePerson()
{
    QFETCH(QStringList, directoryArguments);
    QFETCH(QByteArray, passwordVariable);
    QFETCH(QStringList, sameAs);

    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("directory")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("options")));
    // "echo ... > reader.pw": the line break is not part of the password.
    QVERIFY(writeBytes(path(QStringLiteral("directory/reader.pw")), ReaderPassword + '\n'));
    QVERIFY(QFile::setPermissions(path(QStringLiteral("directory/reader.pw")),
                                  QFile::ReadOwner | QFile::WriteOwner));
    QProcessEnvironment environment = cliEnvironment();
    if (!passwordVariable.isEmpty())
        environment.insert(QStringLiteral("KVARELIN_LDAP_PASSWORD"),
                           QString::fromUtf8(passwordVariable));
    const QStringList generate{QStringLiteral("generate"), QStringLiteral("--template"),
                               templatePath()};

    const CliRun directory =
        runCli(generate + directoryArguments, path(QStringLiteral("directory")), environment);
    QVERIFY2(directory.exitCode == 0, qPrintable(directory.err));
    QVERIFY2(!directory.err.contains(QStringLiteral("error:"))
                 && !directory.err.contains(QStringLiteral("warning:")),
             qPrintable(directory.err));
    const CliRun options = runCli(generate + sameAs, path(QStringLiteral("options")));
    QCOMPARE(options.exitCode, 0);

    const QStringList written = lines(options.out);
    QCOMPARE(written.size(), 1);
    const QString fileName = QFileInfo(written[0]).fileName();
    QCOMPARE(lines(directory.out),
             QStringList{QDir(path(QStringLiteral("directory"))).absoluteFilePath(fileName)});
    QCOMPARE(readBytes(path(QStringLiteral("directory/")) + fileName), readBytes(written[0]));
}

void TestDirectory::failsClearly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("passwordVariable");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("message");

    const QString url = m_server->url();
    const QStringList batch{QStringLiteral("batch"),
                            QStringLiteral("--template"),
                            templatePath(),
                            QStringLiteral("--out"),
                            QStringLiteral("out"),
                            QStringLiteral("--base"),
                            People};
    const QStringList generate{QStringLiteral("generate"), QStringLiteral("--template"),
                               templatePath(), QStringLiteral("--directory"), url};

    QTest::newRow("wrong password")
        << batch
               + QStringList{QStringLiteral("--directory"), url, QStringLiteral("--bind-dn"),
                             ReaderDn}
        << QByteArray("пароль") << false
        << QStringLiteral("error: Каталог %1: неверное имя или пароль для «%2» (Invalid "
                          "credentials)")
               .arg(url, ReaderDn);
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
        << QByteArray() << false
        << QStringLiteral("error: Каталог %1: базовый DN «ou=Нигде,%2» не найден (No such object)")
               .arg(url, SlapdServer::suffix());
    const QString closed = QStringLiteral("ldap://127.0.0.1:%1").arg(freeLoopbackPort());
    QTest::newRow("nothing listens")
        << batch + QStringList{QStringLiteral("--directory"), closed} << QByteArray() << false
        << QStringLiteral("error: Каталог %1: сервер недоступен (Can't contact LDAP server)")
               .arg(closed);
    QTest::newRow("server takes the connection and never answers")
        << batch
               + QStringList{QStringLiteral("--directory"), url, QStringLiteral("--timeout"),
                             QStringLiteral("2")}
        << QByteArray() << true
        << QStringLiteral("error: Каталог %1: сервер не ответил за 2 с (Timed out)").arg(url);
    QTest::newRow("certificate not in the system's store")
        << batch + QStringList{QStringLiteral("--directory"), url, QStringLiteral("--starttls")}
        << QByteArray() << false
        << QStringLiteral("error: Каталог %1: сертификат сервера не принят (").arg(url);
    QTest::newRow("a login that would match everyone unescaped")
        << generate
               + QStringList{QStringLiteral("--base"), SlapdServer::suffix(),
                             QStringLiteral("--login"), QStringLiteral("*)(uid=*")}
        << QByteArray() << false
        << QStringLiteral("error: Каталог %1: под «%2» нет человека с логином «*)(uid=*»")
               .arg(url, SlapdServer::suffix());
    QTest::newRow("a login of two people")
        << generate
               + QStringList{QStringLiteral("--base"), SlapdServer::suffix(),
                             QStringLiteral("--login"), QStringLiteral("petrov")}
        << QByteArray() << false
        << QStringLiteral("error: Каталог %1: логин «petrov» есть у 2 записей, а нужна одна: "
                          "uid=petrov,%2; uid=petrov,%3")
               .arg(url, People, Contractors);
    QTest::newRow("a number the window would not take")
        << generate
               + QStringList{QStringLiteral("--base"), People, QStringLiteral("--login"),
                             QStringLiteral("fyodorov")}
        << QByteArray() << false
        << QStringLiteral("error: uid=fyodorov,%1: attribute \"mobile\": \"12345\" is not a "
                          "mobile number")
               .arg(People);
    QTest::newRow("a value that is not text")
        << generate + QStringList{QStringLiteral("--base"),  People,
                                  QStringLiteral("--login"), QStringLiteral("kozlova"),
                                  QStringLiteral("--map"),   QStringLiteral("position=jpegPhoto")}
        << QByteArray() << false
        << QStringLiteral("error: uid=kozlova,%1: attribute \"jpegPhoto\": the value is not "
                          "UTF-8 text")
               .arg(People);
}

void TestDirectory::failsClearly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, passwordVariable);
    QFETCH(bool, paused);
    QFETCH(QString, message);

    QProcessEnvironment environment = cliEnvironment();
    if (!passwordVariable.isEmpty())
        environment.insert(QStringLiteral("KVARELIN_LDAP_PASSWORD"),
                           QString::fromUtf8(passwordVariable));
    if (paused)
        m_server->pause();
    const CliRun run = runCli(arguments, m_dir->path(), environment);
    m_server->resume();

    QCOMPARE(run.exitCode, 1);
    const QStringList errors = errorLines(run.err);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith(message), qPrintable(errors[0]));
    QCOMPARE(run.out, QString());
    QCOMPARE(folderEntries(m_dir->path()), QStringList());
}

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

    QTest::newRow("no base") << batch + QStringList{QStringLiteral("--directory"), url}
                             << QStringLiteral("error: --base is required with --directory");
    QTest::newRow("a bind DN without a password")
        << fromDirectory + QStringList{QStringLiteral("--bind-dn"), ReaderDn}
        << QStringLiteral("error: --bind-dn needs a password: --password-file FILE or the "
                          "KVARELIN_LDAP_PASSWORD variable");
    QTest::newRow("a field the staff list does not have")
        << fromDirectory + QStringList{QStringLiteral("--map"), QStringLiteral("phone=ipPhone")}
        << QStringLiteral("error: --map \"phone=ipPhone\": \"phone\" is not a field");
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
    QTest::newRow("a staff list and the directory")
        << fromDirectory + QStringList{QStringLiteral("staff.csv")}
        << QStringLiteral("error: batch takes a staff list or --directory, not both");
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
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

void TestDirectory::pagingReadsPastTheSizeLimit()
{
    const QString unit = QStringLiteral("ou=Склад,") + SlapdServer::suffix();
    QList<LdapEntry> entries{{unit,
                              {{QStringLiteral("objectClass"), "organizationalUnit"},
                               {QStringLiteral("ou"), utf8(QStringLiteral("Склад"))}}}};
    const int people = 25;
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
    search.start(QStringLiteral("ldapsearch"),
                 {QStringLiteral("-x"), QStringLiteral("-LLL"), QStringLiteral("-H"), server.url(),
                  QStringLiteral("-b"), unit, QStringLiteral("(displayName=*)"),
                  QStringLiteral("dn")});
    QVERIFY(search.waitForFinished(60000));
    QCOMPARE(search.exitCode(), 4);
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
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("сервер не принял поиск страницами по 1000 "
                                                 "записей")),
             qPrintable(refused.err));

    const CliRun run = runCli(
        batch + QStringList{QStringLiteral("--page-size"), QStringLiteral("10")}, m_dir->path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(lines(run.out), QStringList{QStringLiteral("25 written, 0 failed")});
    const QStringList files = folderEntries(path(QStringLiteral("out")));
    QCOMPARE(files.size(), 3 * people);
    QCOMPARE(files.filter(QRegularExpression(QStringLiteral("_Nomer_[0-9]+\\.rtf$"))).size(),
             people);

    // A server that caps paged searches at the limit too leaves the batch short: an error,
    // never a batch missing people.
    const SlapdServer capped(entries, SlapdServer::Options{10, false, false});
    QVERIFY2(capped.isRunning(), qPrintable(capped.errorText()));
    QStringList cappedBatch = batch;
    cappedBatch[cappedBatch.indexOf(server.url())] = capped.url();
    cappedBatch[cappedBatch.indexOf(QStringLiteral("out"))] = QStringLiteral("capped");
    const CliRun cut =
        runCli(cappedBatch + QStringList{QStringLiteral("--page-size"), QStringLiteral("10")},
               m_dir->path());
    QCOMPARE(cut.exitCode, 1);
    QCOMPARE(errorLines(cut.err),
             QStringList{QStringLiteral("error: Каталог %1: сервер отдал лишь 10 записей и "
                                        "упёрся в свой предел числа записей на поиск (Size "
                                        "limit exceeded)")
                             .arg(capped.url())});
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("capped"))));
}

QTEST_GUILESS_MAIN(TestDirectory)
#include "tst_directory.moc"
