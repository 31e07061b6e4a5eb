/*
 * Runs the command-line program as a separate process against an LDAP server filled with a small
 * office, then checks its output, exit code and the files it leaves. The server is started once
 * from officeEntries() and shared, while each test and data row gets a new folder with marked
 * templates in it. A test makes a home in that folder, builds a configuration, usually from
 * officeConfig(), and goes through sessionIn() and runCli(). The marker put into each template is
 * what later proves which one a signature was made from. Entries, rules and expected rows are tied
 * together by name and order, so a change to one usually needs a change to the others.
 */
#include "browsertestmain.h"
#include "clirun.h"
#include "programsfornobody.h"
#include "renderedpage.h"
#include "slapdserver.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <unistd.h>

// An office rolled out from one configuration file, against a real slapd: the rules give
// each person the template of their group, branch or department, the first that matches;
// the logon run writes the user's set quietly; a batch's report shows every signature in
// the browser engine; a bad configuration names its line and nothing is written.

namespace {

// Serves as the group id too, in the lchown() calls and in setgid().
constexpr uid_t User = 65534;  // nobody: the user a logon runs as
// These constants are built from one another, so they must stay in this order: within one source
// file they are initialised from top to bottom. officeConfig() spells some DNs out with
// DC=example,DC=ru, and its rules match only while the suffix names that same base.
const QString Suffix = SlapdServer::suffix();
const QString Staff = QStringLiteral("ou=Staff,") + Suffix;
const QString Branch = QStringLiteral("ou=Екатеринбург,") + Staff;
const QString Groups = QStringLiteral("ou=Groups,") + Suffix;
const QString Sales = QStringLiteral("cn=Продажи,") + Groups;
const QString Accounts = QStringLiteral("cn=Бухгалтерия,") + Groups;

using Attributes = QList<std::pair<QString, QByteArray>>;

// Takes the unit's name from its own DN, since an entry has to hold the value it is named by:
// "ou=Staff,dc=example,dc=ru" is cut at the first comma to "ou=Staff", then at "=" to "Staff". A
// name with a comma or an equals sign in it would be cut short.
LdapEntry unit(const QString& dn)
{
    return {dn,
            {{QStringLiteral("objectClass"), "organizationalUnit"},
             {QStringLiteral("ou"), dn.section(u',', 0, 0).section(u'=', 1).toUtf8()}}};
}

LdapEntry person(const QString& uid, const QString& name, const QString& unitDn,
                 const Attributes& more = {})
{
    // The second class lets an entry carry attributes that inetOrgPerson does not list, such as
    // memberOf and department, which some of the people need for their rules.
    Attributes attributes{{QStringLiteral("objectClass"), "inetOrgPerson"},
                          {QStringLiteral("objectClass"), "extensibleObject"},
                          {QStringLiteral("uid"), uid.toUtf8()},
                          {QStringLiteral("cn"), name.toUtf8()},
                          {QStringLiteral("sn"), name.section(u' ', 0, 0).toUtf8()},
                          {QStringLiteral("displayName"), name.toUtf8()},
                          {QStringLiteral("mail"), (uid + QStringLiteral("@example.ru")).toUtf8()}};
    return {QStringLiteral("uid=%1,%2").arg(uid, unitDn), attributes + more};
}

// Has to give the same DN as person() does: the groups list their members by it, and the tests
// expect it in the program's output.
QString personDn(const QString& uid, const QString& unitDn = Staff)
{
    return QStringLiteral("uid=%1,%2").arg(uid, unitDn);
}

// Sales as OpenLDAP keeps a group (groupOfNames) and as Active Directory does (memberOf);
// accounts as a groupOfUniqueNames.
QList<LdapEntry> officeEntries()
{
    // Units come before what lies under them, as LDAP adds an entry only below an existing parent.
    // Each person is there for one case: petrova fits two rules, belov has the group but the wrong
    // city, and nobody fits no rule and bears the login of the user the logon test runs as.
    return {
        unit(Staff),
        unit(Branch),
        unit(Groups),
        person(QStringLiteral("ivanov"), QStringLiteral("Иванов Иван"), Staff),
        person(QStringLiteral("petrova"), QStringLiteral("Петрова Анна"), Staff,
               {{QStringLiteral("memberOf"), "CN=Продажи, OU=Groups, DC=example, DC=ru"},
                {QStringLiteral("department"), QStringLiteral("ИТ").toUtf8()}}),
        person(QStringLiteral("smirnov"), QStringLiteral("Смирнов Олег"), Branch),
        person(QStringLiteral("kuznetsov"), QStringLiteral("Кузнецов Пётр"), Staff,
               {{QStringLiteral("department"), QStringLiteral("иТ").toUtf8()}}),
        person(QStringLiteral("orlova"), QStringLiteral("Орлова Вера"), Staff,
               {{QStringLiteral("l"), QStringLiteral("Москва").toUtf8()}}),
        person(QStringLiteral("belov"), QStringLiteral("Белов Илья"), Staff,
               {{QStringLiteral("l"), QStringLiteral("Тверь").toUtf8()}}),
        person(QStringLiteral("nobody"), QStringLiteral("Никто Никтович"), Staff),
        {Sales,
         {{QStringLiteral("objectClass"), "groupOfNames"},
          {QStringLiteral("cn"), QStringLiteral("Продажи").toUtf8()},
          {QStringLiteral("member"), personDn(QStringLiteral("ivanov")).toUtf8()}}},
        {Accounts,
         {{QStringLiteral("objectClass"), "groupOfUniqueNames"},
          {QStringLiteral("cn"), QStringLiteral("Бухгалтерия").toUtf8()},
          {QStringLiteral("uniqueMember"), personDn(QStringLiteral("orlova")).toUtf8()},
          {QStringLiteral("uniqueMember"), personDn(QStringLiteral("belov")).toUtf8()}}},
    };
}

// The rules of the office, in file order; each template says whose it is.
const QList<std::pair<QString, QString>> RuleTemplates{
    {QStringLiteral("Продажи"), QStringLiteral("sales_template.htm")},
    {QStringLiteral("Екатеринбург"), QStringLiteral("ekb_template.htm")},
    {QStringLiteral("ИТ"), QStringLiteral("it_template.htm")},
    {QStringLiteral("Бухгалтерия Москва"), QStringLiteral("accounts_template.htm")},
};
const QString DefaultTemplate = QStringLiteral("corporate_template.htm");

// Without KVARELIN_SOURCE_DIR the path begins at the root of the file system; init() then stops at
// its check that the template has content.
QString sourceTemplate()
{
    return qEnvironmentVariable("KVARELIN_SOURCE_DIR")
           + QStringLiteral("/templates/corporate_template.htm");
}

// The text that tells templates with otherwise equal content apart, such as
// "TEMPLATE:ekb_template.htm". The report test spells the same prefix out in the rows it expects,
// so both must change together.
QByteArray markerOf(const QString& templateName)
{
    return "TEMPLATE:" + templateName.toUtf8();
}

}  // namespace

// The tests share only the server, and they only read from it. Whatever a run writes belongs in
// m_dir, so no test depends on what another left or on the order they run in.
class TestRollout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rulesChooseTheTemplate_data();
    void rulesChooseTheTemplate();
    void badConfigurationNamesTheLine_data();
    void badConfigurationNamesTheLine();
    void logonWritesTheUsersSetQuietly();
    void batchReportShowsEverySignature();
    void directoryRunsWriteNoPreview_data();
    void directoryRunsWriteNoPreview();

private:
    // Only joins the names; the file need not exist, and nothing is created.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    /** The office's configuration file with the text, in the test's folder. */
    QString writeConfig(const QByteArray& text,
                        const QString& name = QStringLiteral("office.conf"));
    /** The configuration of the office: the server, the templates and the rules. */
    QByteArray officeConfig() const;
    /** A home of its own for a run, and the environment of a session in it. */
    QProcessEnvironment sessionIn(const QString& home) const;
    // The function in before runs in the child just ahead of the program, which is how the logon
    // test gives up root without giving it up for the test itself.
    CliRun runCli(const QStringList& arguments, const QProcessEnvironment& environment,
                  const std::function<void()>& before = {},
                  const QString& program = QStringLiteral(KVARELIN_CLI)) const;

    // Lives from initTestCase() to the end of the test object, so its URL stays the same for every
    // configuration built from it.
    std::unique_ptr<SlapdServer> m_server;
    // Replaced by init(); the former folder is deleted with its object, along with all that a run
    // left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// When a check fails here, Qt Test runs none of the test functions, so they may take a running
// server for granted.
void TestRollout::initTestCase()
{
    m_server = std::make_unique<SlapdServer>(officeEntries(), SlapdServer::Options{});
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorText()));
}

// Qt Test calls this before every data row as well, so each row starts with new templates and no
// home folder.
void TestRollout::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Open to the users of the test, as /etc and /usr/local/share are.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner
                                                     | QFile::ExeOwner | QFile::ReadOther
                                                     | QFile::ExeOther));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("templates")));
    const QByteArray corporate = readBytes(sourceTemplate());
    // An empty read would otherwise show up only later, as templates that hold a marker and no
    // signature.
    QVERIFY(!corporate.isEmpty());
    // The report test accepts a picture only at a natural width of 32, so the icon has to stay
    // that wide. It lies beside the templates because they name it by a relative path.
    QVERIFY(QFile::copy(qEnvironmentVariable("KVARELIN_SOURCE_DIR")
                            + QStringLiteral("/ui/icons/kvarelin-32.png"),
                        path(QStringLiteral("templates/logo.png"))));
    QStringList names{DefaultTemplate};
    for (const auto& [rule, name] : RuleTemplates)
        names.append(name);
    for (const QString& name : names) {
        QByteArray text = corporate;
        const qsizetype body = text.indexOf("<body");
        // Puts the marker first in the body, behind the end of its opening tag: with "<body>" at
        // 100 the ">" is at 105 and the text goes in at 106. Standing first is what lets the
        // report test expect each signature's text to begin with it.
        text.insert(text.indexOf('>', body) + 1,
                    "<p>" + markerOf(name) + "</p><img src=\"logo.png\" alt=\"\">");
        QVERIFY(writeBytes(path(QStringLiteral("templates/") + name), text));
    }
}

// Gives back the path of the written file, or an empty string if writing failed. The folder
// matters as well as the text: the tests expect relative names in the configuration to be found
// beside this file.
QString TestRollout::writeConfig(const QByteArray& text, const QString& name)
{
    const QString file = path(name);
    return writeBytes(file, text) ? file : QString();
}

QByteArray TestRollout::officeConfig() const
{
    // Other tests edit this text, so its shape counts: one keeps only what follows from
    // "[Templates]" on, another replaces the "base=" line to add keys to [Directory]. The rules
    // differ on purpose from the entries in letter case, as with "москва" against "Москва", and in
    // the spacing of DNs, so that a plain comparison of strings would not pass.
    return "[Directory]\n"
           "url="
           + m_server->url().toUtf8() + "\nbase=" + Suffix.toUtf8()
           + "\n\n[Templates]\nfolder=templates\ndefault=corporate_template.htm\n\n"
             "[Rule Продажи]\ntemplate=sales_template.htm\n"
             "member-of=CN=Продажи,OU=Groups,DC=example,DC=ru\n\n"
             "[Rule Екатеринбург]\ntemplate=ekb_template.htm\n"
             "under=OU=Екатеринбург,OU=Staff,DC=example,DC=ru\n\n"
             "[Rule ИТ]\ntemplate=it_template.htm\nattribute=department\nvalue=ИТ\n\n"
             "# Both conditions: the group, and the city.\n"
             "[Rule Бухгалтерия Москва]\ntemplate=accounts_template.htm\n"
             "member-of="
           + Accounts.toUtf8() + "\nattribute=l\nvalue=москва\n";
}

// Sets HOME but does not create the folder; the caller makes it before the run.
QProcessEnvironment TestRollout::sessionIn(const QString& home) const
{
    // The tests compare English messages with Cyrillic names in them, so the run needs a UTF-8
    // locale that brings no language of its own.
    QProcessEnvironment environment =
        withLanguage(QProcessEnvironment::systemEnvironment(), QStringLiteral("C.UTF-8"));
    // Any of these inherited from whoever runs the tests could send files outside the home that
    // the tests look into, or bring in a configuration, a password or a server of theirs.
    for (const char* name : {"APPDATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                             "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY",
                             "KVARELIN_CONFIG", "KVARELIN_LDAP_PASSWORD", "LDAPCONF"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    // No ldap.conf of the machine's own: a test names its own.
    environment.insert(QStringLiteral("LDAPNOINIT"), QStringLiteral("1"));
    return environment;
}

CliRun TestRollout::runCli(const QStringList& arguments, const QProcessEnvironment& environment,
                           const std::function<void()>& before, const QString& program) const
{
    // The home is the working directory too, so a file the program drops where it was started
    // turns up in the home, where the tests look for it.
    return runProgram(program, arguments, environment.value(QStringLiteral("HOME")), environment,
                      600000, before);
}

void TestRollout::rulesChooseTheTemplate_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("dn");
    QTest::addColumn<QString>("rule");  // empty: the default
    QTest::addColumn<bool>("fromLdapConf");

    QTest::addRow("a member of an OpenLDAP group")
        << "ivanov" << personDn(QStringLiteral("ivanov")) << "Продажи" << false;
    // Her department would also fit the later rule "ИТ", so this row fails if the order of the
    // rules is lost. The group entry does not list her: only her memberOf value counts, and it has
    // spaces after its commas that the rule lacks.
    QTest::addRow("memberOf as Active Directory has it; the first of two rules wins")
        << "petrova" << personDn(QStringLiteral("petrova")) << "Продажи" << false;
    QTest::addRow("under the branch's unit")
        << "smirnov" << personDn(QStringLiteral("smirnov"), Branch) << "Екатеринбург" << false;
    // The entry holds "иТ" and the rule "ИТ", so letter case has to be ignored beyond ASCII.
    QTest::addRow("the attribute, letter case aside")
        << "kuznetsov" << personDn(QStringLiteral("kuznetsov")) << "ИТ" << false;
    QTest::addRow("a groupOfUniqueNames and the city: both conditions hold")
        << "orlova" << personDn(QStringLiteral("orlova")) << "Бухгалтерия Москва" << false;
    // belov is in the same group as orlova, but his city is Тверь; a rule satisfied by one
    // condition alone would give him the accounts template.
    QTest::addRow("the group without the city: the default")
        << "belov" << personDn(QStringLiteral("belov")) << "" << false;
    QTest::addRow("no rule: the default")
        << "nobody" << personDn(QStringLiteral("nobody")) << "" << false;
    // Expects the same as the branch row above, so the only thing that differs is where the server
    // and base come from.
    QTest::addRow("the server and base of ldap.conf, as the file names none")
        << "smirnov" << personDn(QStringLiteral("smirnov"), Branch) << "Екатеринбург" << true;
}

// A dry run says which entry, rule and template, and writes nothing.
void TestRollout::rulesChooseTheTemplate()
{
    QFETCH(QString, login);
    QFETCH(QString, dn);
    QFETCH(QString, rule);
    QFETCH(bool, fromLdapConf);

    const QString home = path(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment environment = sessionIn(home);
    QByteArray config = officeConfig();
    if (fromLdapConf) {
        // Drops the [Directory] section, which stands first, and keeps the templates and rules as
        // they are.
        config = config.mid(config.indexOf("[Templates]"));
        QVERIFY(writeBytes(path(QStringLiteral("ldap.conf")),
                           "URI " + m_server->url().toUtf8() + "\nBASE " + Suffix.toUtf8() + "\n"));
        // Has to be removed, not set to 0: the LDAP library looks only at whether the variable is
        // there, and while it is, ldap.conf is not read.
        environment.remove(QStringLiteral("LDAPNOINIT"));
        environment.insert(QStringLiteral("LDAPCONF"), path(QStringLiteral("ldap.conf")));
    }
    environment.insert(QStringLiteral("KVARELIN_CONFIG"), writeConfig(config));

    const CliRun run = runCli(
        {QStringLiteral("logon"), QStringLiteral("--login"), login, QStringLiteral("--dry-run")},
        environment);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.err, QString());
    // The default stays unless a rule bears the name in the row: "Екатеринбург" gives
    // ekb_template.htm, while the empty string equals no rule's name.
    QString templateName = DefaultTemplate;
    for (const auto& [name, file] : RuleTemplates) {
        if (name == rule)
            templateName = file;
    }
    // The whole output is compared, so an extra line fails as well. The full template path shows
    // that "folder=templates" was taken from the configuration's folder, not from the home the
    // program runs in.
    QCOMPARE(run.out,
             QStringLiteral("entry: %1\nrule: %2\ntemplate: %3\n")
                 .arg(dn, rule.isEmpty() ? QStringLiteral("none matches; the default") : rule,
                      path(QStringLiteral("templates/") + templateName)));
    QCOMPARE(folderEntries(home), QStringList());
}

void TestRollout::badConfigurationNamesTheLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    const QByteArray templates = "[Templates]\nfolder=templates\ndefault=corporate_template.htm\n";
    QTest::addRow("a line of no key file") << templates + "# rules\nsales_template.htm\n"
                                           << 5 << "this line is neither a [section] nor key=value";
    QTest::addRow("an unknown section") << templates + "\n[Rules]\n"
                                        << 5
                                        << "unknown section [Rules]; the sections are [Directory], "
                                           "[Templates] and [Rule <name>]";
    QTest::addRow("an unknown key")
        << "[Directory]\nurl=ldap://127.0.0.1\nbsae=dc=example,dc=ru\n" + templates << 3
        << "unknown key \"bsae\" in [Directory]; it takes url, base, filter, bind-dn, "
           "password-file, ca-file, starttls, timeout, page-size, map-<field>";
    QTest::addRow("a rule without a template")
        << templates + "[Rule Продажи]\nmember-of=CN=Sales,DC=example,DC=ru\n"
        << 4 << "the rule \"Продажи\" names no template; give template=<file>";
    QTest::addRow("a rule without a condition")
        << templates + "\n[Rule Все]\ntemplate=sales_template.htm\n"
        << 5 << "the rule \"Все\" has no condition; give member-of, under, or attribute and value";
    QTest::addRow("a rule's template that is not there")
        << templates + "[Rule ИТ]\nattribute=department\nvalue=ИТ\ntemplate=itt_template.htm\n"
        << 7 << "template: the template \"itt_template.htm\" is not in \"DIR/templates\"";
    QTest::addRow("a malformed DN")
        << templates + "[Rule Екатеринбург]\ntemplate=ekb_template.htm\nunder=Екатеринбург\n"
        << 6
        << "under: \"Екатеринбург\" is not a distinguished name, such as "
           "OU=Staff,DC=example,DC=ru";
    // Here the line is that of the attribute left without its value, 6, and not the heading's, 4.
    QTest::addRow("an attribute without a value")
        << templates + "[Rule ИТ]\ntemplate=it_template.htm\nattribute=department\n"
        << 6 << "the rule \"ИТ\" has an attribute but no value";
    QTest::addRow("a password file everyone may read")
        << "[Directory]\nurl=ldap://127.0.0.1\nbind-dn=reader@example.ru\n"
           "password-file=open.pw\n"
               + templates
        << 4
        << "password-file: every user of this machine can read \"DIR/open.pw\"; chmod o-r "
           "keeps it to its owner and group";
}

// Each mistake names the file and its line, and nothing is written.
void TestRollout::badConfigurationNamesTheLine()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, message);
    // The replacement minds letter case, so "[Directory]" in a message is left alone. A new
    // message must not hold "DIR" in capitals for any other purpose.
    message.replace(QStringLiteral("DIR"), m_dir->path());

    QVERIFY(writeBytes(path(QStringLiteral("open.pw")), "secret\n"));
    // Mode 0604: reading by others is the one thing wrong with this file. It is made for every
    // row, though only the last one names it.
    QVERIFY(QFile::setPermissions(path(QStringLiteral("open.pw")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QString home = path(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    const QString config = writeConfig(text);
    // This is no dry run, so the empty home checked at the end means that the mistake stopped a
    // run that would otherwise write.
    const CliRun run = runCli({QStringLiteral("logon"), QStringLiteral("--config"), config,
                               QStringLiteral("--login"), QStringLiteral("ivanov")},
                              sessionIn(home));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The message goes in last, so a percent sign in it could not be taken for a place to fill. A
    // full line reads like "error: DIR/office.conf:5: unknown section [Rules]; ...", with the real
    // folder for DIR.
    QCOMPARE(run.err, QStringLiteral("error: %1:%2: %3\n").arg(config).arg(line).arg(message));
    QCOMPARE(folderEntries(home), QStringList());
}

// The logon line of a session's autostart: no argument, the current user's login, the set
// written and given to Thunderbird, nothing printed and nothing left in the home but the
// XDG folders.
void TestRollout::logonWritesTheUsersSetQuietly()
{
    // Both handing files to another user and changing to that user in the child need root.
    if (::geteuid() != 0)
        QSKIP("the logon runs as another user (nobody) only when the test runs as root");
    const QString home = path(QStringLiteral("home"));
    const QString profile = home + QStringLiteral("/.thunderbird/abc.default");
    QVERIFY(QDir().mkpath(profile));
    QVERIFY(writeBytes(home + QStringLiteral("/.thunderbird/profiles.ini"),
                       "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n"));
    // Thunderbird's chain from account to identity to address. The address has to equal the mail
    // that person() gives "nobody", as this is how the signature finds its identity id1.
    QVERIFY(writeBytes(profile + QStringLiteral("/prefs.js"),
                       "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
                       "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
                       "user_pref(\"mail.identity.id1.useremail\", \"nobody@example.ru\");\n"));
    // The test made all of this as root; unless it is handed over, the run could neither create
    // folders in the home nor change the profile.
    for (const QString& entry : {home, home + QStringLiteral("/.thunderbird"), profile,
                                 home + QStringLiteral("/.thunderbird/profiles.ini"),
                                 profile + QStringLiteral("/prefs.js")})
        QVERIFY(::lchown(QFile::encodeName(entry).constData(), User, User) == 0);
    // The build may lie where nobody cannot pass.
    const ProgramsForNobody programs(QStringLiteral(KVARELIN_CLI));
    QVERIFY2(programs.isValid(), qPrintable(programs.errorText()));
    QProcessEnvironment environment = programs.environment(sessionIn(home));
    environment.insert(QStringLiteral("KVARELIN_CONFIG"), writeConfig(officeConfig()));

    // No login is given, so the program has to find it from the user it runs as. That user is
    // called nobody, which is why the directory has an entry with this uid.
    const CliRun run = runCli(
        {QStringLiteral("logon")}, environment,
        [] {
            // The groups go first and the user last, because after setuid() the process no longer
            // has the right to change its groups. On failure the child leaves by _exit(), which
            // skips the exit handlers copied from the test process, and the code 126 fails the
            // check below.
            if (::setgroups(0, nullptr) != 0 || ::setgid(User) != 0 || ::setuid(User) != 0)
                ::_exit(126);
        },
        programs.cli());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QString());

    const QString set = home + QStringLiteral("/.local/share/kvarelin/signatures/Nikto_Niktovich");
    // The entry nobody fits no rule, so the default template's marker is the right one. The file
    // name is the display name "Никто Никтович" in Latin letters, joined by an underscore.
    QVERIFY(readBytes(set + QStringLiteral(".htm")).contains(markerOf(DefaultTemplate)));
    QVERIFY(QFileInfo::exists(set + QStringLiteral(".txt")));
    QVERIFY(QFileInfo::exists(set + QStringLiteral(".rtf")));
    const QByteArray prefs = readBytes(profile + QStringLiteral("/prefs.js"));
    QVERIFY2(prefs.contains("mail.identity.id1.sig_file") && prefs.contains(".htm"),
             prefs.constData());
    QDir top(home);
    // Without QDir::Hidden the list would leave out names that begin with a dot, and those are the
    // very ones to check. The four folders are allowed, not required.
    const QStringList left = top.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : left)
        QVERIFY2(QStringList({QStringLiteral(".thunderbird"), QStringLiteral(".local"),
                              QStringLiteral(".cache"), QStringLiteral(".config")})
                     .contains(entry),
                 qPrintable(entry));
}

// A batch by the rules, and its report as the browser engine shows it: a row per person,
// the failed one first, each signature shown with the template its rule chose.
void TestRollout::batchReportShowsEverySignature()
{
    const QString home = path(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    const QString out = path(QStringLiteral("out"));
    // Only a few of the office, and one whose number no field takes.
    const QByteArray config = officeConfig().replace("base=" + Suffix.toUtf8(),
                                                     "base=" + Suffix.toUtf8()
                                                         + "\nfilter=(|(uid=ivanov)(uid=smirnov)"
                                                           "(uid=kuznetsov)(uid=belov))\n"
                                                           "map-internal=l");
    // The edited configuration picks four people and reads the internal number from "l", the city.
    // Only belov of the four has one, and "Тверь" is no number, so he fails and the other three do
    // not.
    const CliRun run =
        runCli({QStringLiteral("batch"), QStringLiteral("--config"), writeConfig(config),
                QStringLiteral("--out"), out, QStringLiteral("--report")},
               sessionIn(home));
    // One failure makes the exit code 1, although the other three signatures are written.
    QCOMPARE(run.exitCode, 1);  // belov's city is no extension
    QCOMPARE(run.out, QStringLiteral("3 written, 1 failed\n"));
    QVERIFY2(
        run.err.contains(
            QStringLiteral("error: %1: attribute \"l\": ").arg(personDn(QStringLiteral("belov")))),
        qPrintable(run.err));
    // The order matters further down: entry i is compared with rule i of RuleTemplates, with
    // people[i] and with row i + 1 of the report.
    const QList<std::pair<QString, QString>> written{
        {QStringLiteral("Ivanov_Ivan"), QStringLiteral("sales_template.htm")},
        {QStringLiteral("Smirnov_Oleg"), QStringLiteral("ekb_template.htm")},
        {QStringLiteral("Kuznetsov_Pyotr"), QStringLiteral("it_template.htm")}};
    for (const auto& [base, templateName] : written)
        QVERIFY2(
            readBytes(out + u'/' + base + QStringLiteral(".htm")).contains(markerOf(templateName)),
            qPrintable(base));

    RenderedPage page(out + QStringLiteral("/index.html"));
    QVERIFY(page.isLoaded());
    // Each frame loads as it comes into view; the page's are all in view.
    const QString readRows = QStringLiteral(R"((() => {
        const rows = [...document.querySelectorAll('tbody tr')];
        const frames = rows.map(row => row.querySelector('iframe'));
        if (frames.some(frame => frame && !(frame.contentDocument
                && frame.contentDocument.readyState === 'complete'
                && frame.contentDocument.body && frame.contentDocument.body.innerText
                && [...frame.contentDocument.images].every(image => image.complete))))
            return '';
        const pictured = frame => [...frame.contentDocument.images].every(
            image => image.naturalWidth === 32) ? ' pictured' : ' without pictures';
        return rows.map((row, i) => row.className + '|' + row.cells[1].innerText + '|'
            + (frames[i] ? frames[i].contentDocument.body.innerText.replace(/\s+/g, ' ')
                + pictured(frames[i]) : row.cells[3].innerText)).join('\n');
    })())");
    QString rows;
    // The script gives an empty string until every frame and its images have loaded, so empty
    // means not ready yet, and the wait ends after a minute. A broken image also counts as
    // complete; its natural width, which is not 32, is what gives it away.
    QVERIFY(QTest::qWaitFor([&] { return !(rows = page.evaluate(readRows).toString()).isEmpty(); },
                            60000));
    // One line per row, as class, rule and content, for example
    // "written|Продажи|TEMPLATE:sales_template.htm ... pictured". White space inside a signature
    // has been folded to single spaces, so its own line breaks do not split a row.
    const QStringList shown = rows.split(u'\n');
    QCOMPARE(shown.size(), 4);
    // The failure says why, as the console does.
    QVERIFY2(shown[0].startsWith(QStringLiteral("failed|(default)|attribute \"l\": ")),
             qPrintable(shown[0]));
    const QStringList people{QStringLiteral("Иванов Иван"), QStringLiteral("Смирнов Олег"),
                             QStringLiteral("Кузнецов Пётр")};
    // The failed person takes row 0, so the written ones begin at 1: for i = 1 the rule
    // "Екатеринбург" and ekb_template.htm are looked for in shown[2].
    for (int i = 0; i < written.size(); ++i) {
        const QString rule = RuleTemplates.value(i).first;
        // The space after the template's name marks where it ends, so a longer name that merely
        // begins the same does not pass.
        QVERIFY2(shown[i + 1].startsWith(
                     QStringLiteral("written|%1|TEMPLATE:%2 ").arg(rule, written[i].second)),
                 qPrintable(shown[i + 1]));
        QVERIFY2(shown[i + 1].contains(people[i]), qPrintable(shown[i + 1]));
        QVERIFY2(shown[i + 1].endsWith(QStringLiteral(" pictured")), qPrintable(shown[i + 1]));
    }
}

void TestRollout::directoryRunsWriteNoPreview_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("--no-preview") << QStringList{
        QStringLiteral("--name"), QStringLiteral("Иванов Иван"), QStringLiteral("--no-preview")};
    // "URL" is filled in by the test from the running server. The login leads to the same person
    // as the name in the other row, so both rows expect the same file names.
    QTest::addRow("--directory") << QStringList{
        QStringLiteral("--directory"), QStringLiteral("URL"),   QStringLiteral("--base"), Suffix,
        QStringLiteral("--login"),     QStringLiteral("ivanov")};
}

// A run for someone of the directory, or one asked not to, leaves no copy where it runs.
void TestRollout::directoryRunsWriteNoPreview()
{
    QFETCH(QStringList, arguments);
    // Replaces the letters wherever they occur in an argument, so no other argument may contain
    // "URL".
    arguments.replaceInStrings(QStringLiteral("URL"), m_server->url());
    const QString home = path(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    const CliRun run = runCli(QStringList{QStringLiteral("generate"), QStringLiteral("--template"),
                                          path(QStringLiteral("templates/") + DefaultTemplate),
                                          QStringLiteral("--files"), QStringLiteral("--no-open"),
                                          QStringLiteral("--no-mail-client")}
                                  + arguments,
                              sessionIn(home));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString folder = home + QStringLiteral("/.local/share/kvarelin/signatures/");
    // The program prints the files it wrote, one to a line; the empty part after the last line
    // break is skipped, as it would fail the check on the folder.
    const QStringList written = run.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(written.contains(folder + QStringLiteral("Ivanov_Ivan.htm")));
    for (const QString& file : written)
        QVERIFY2(file.startsWith(folder), qPrintable(file));
    // Looks at the disk as well, since a copy left in the working directory, here the home, might
    // not be among the printed names.
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/Ivanov_Ivan.htm")));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included here, after the class.
KVARELIN_BROWSER_TEST_MAIN(TestRollout)
#include "tst_rollout.moc"
