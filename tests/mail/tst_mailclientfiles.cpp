#include "desktopmailclients.h"
#include "evolutionsignatures.h"
#include "pastedsignature.h"
#include "testsupport.h"
#include "thunderbirdsignatures.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <grp.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The mail programs' own files, as the signature is connected in them: a home folder with
// Thunderbird profiles and Evolution sources, built in a temporary folder for each case,
// right ones and broken ones. The real programs reading the result are the command-line
// tests' part (tests/cli/tst_mailclients.cpp).

namespace {

const QString Address = QStringLiteral("ivanov@example.ru");

// prefs.js of a profile with two accounts, as Thunderbird writes it.
QByteArray prefsFile(const QString& firstAddress)
{
    return "// Mozilla User Preferences\n\n"
           "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
           "user_pref(\"mail.account.account1.server\", \"server1\");\n"
           "user_pref(\"mail.account.account2.identities\", \"id2,id3\");\n"
           "user_pref(\"mail.account.account2.server\", \"server2\");\n"
           "user_pref(\"mail.accountmanager.accounts\", \"account1,account2\");\n"
           "user_pref(\"mail.identity.id1.fullName\", \"Иванов Иван\");\n"
           "user_pref(\"mail.identity.id1.useremail\", \""
           + firstAddress.toUtf8()
           + "\");\n"
             "user_pref(\"mail.identity.id2.useremail\", \"petrov@example.ru\");\n"
             "user_pref(\"mail.identity.id3.sig_file\", \"/old/sig.htm\");\n"
             "user_pref(\"mail.identity.id3.useremail\", \"IVANOV@EXAMPLE.RU \");\n"
             "user_pref(\"mail.identity.id9.useremail\", \"ivanov@example.ru\");\n";
}

const QByteArray ProfilesIni = "[General]\nStartWithLastProfile=1\nVersion=2\n\n"
                               "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n"
                               "Default=1\n\n"
                               "[InstallFDC34C9F024745EB]\nDefault=abc.default\nLocked=1\n";

// An Evolution mail identity as Evolution 3.46 saves it.
QByteArray identitySource(const QString& address)
{
    return "[Data Source]\nDisplayName=" + address.toUtf8()
           + "\nEnabled=true\nParent=\n\n"
             "[Mail Composition]\nBcc=\nCc=\nDraftsFolder=\nReplyStyle=default\n\n"
             "[Mail Identity]\nAddress="
           + address.toUtf8()
           + "\nAliases=\nName=Иванов Иван\nOrganization=\nReplyTo=\nSignatureUid=none\n";
}

// The form for pasting stands out around the HTML it was made of: these cases are about the
// mail programs' files, which must hold that form. The form itself is made and shown in the
// real browser engine by tst_pastedsignature, and reaches the real mail programs in
// tst_mailclients; here the engine could not run in the forked user's process.
class MarkedPaste : public PastedSignatureMaker
{
public:
    QString pastedSignature(const QString& html) override { return paste(html); }
    static QString paste(const QString& html)
    {
        return QStringLiteral("<div class=\"pasted\">") + html + QStringLiteral("</div>");
    }
};

// File operations checked as an ordinary user's, for the calling thread, while it lives:
// root's rights would make a read-only folder writable.
class ScopedOrdinaryUser
{
public:
    ScopedOrdinaryUser()
    {
        if (::geteuid() == 0) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    ~ScopedOrdinaryUser()
    {
        if (::geteuid() == 0) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
};

}  // namespace

class TestMailClientFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void nothingSetUpGivesNoOutcome();
    void thunderbirdIdentitiesWithTheAddress();
    void sandboxedThunderbirdReadsACopyInItsProfile();
    void copiesHaveThePicturesInside();
    void thunderbirdBadInputChangesNothing_data();
    void thunderbirdBadInputChangesNothing();
    void evolutionIdentityWithTheAddress();
    void evolutionBadInputChangesNothing_data();
    void evolutionBadInputChangesNothing();
    void settingsBehindALinkAreWrittenThrough_data();
    void settingsBehindALinkAreWrittenThrough();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString profile() const { return path(QStringLiteral("home/.thunderbird/abc.default")); }
    QString sources() const { return path(QStringLiteral("config/evolution/sources")); }
    MailSignature signature() const;
    void makeThunderbird();
    void makeEvolution();

    std::optional<ScopedCodePage> m_codePage;  // a Linux desktop's, for the whole program
    std::unique_ptr<QTemporaryDir> m_dir;
    MarkedPaste m_maker;
};

void TestMailClientFiles::initTestCase()
{
    m_codePage.emplace("UTF-8");
}

void TestMailClientFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Open to the ordinary user the read-only cases act as.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner
                                                     | QFile::ExeOwner | QFile::ReadOther
                                                     | QFile::ExeOther));
    QVERIFY(QDir().mkpath(path(QStringLiteral("home/.local/share/kvarelin/signatures"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("config"))));
    // As the program writes it on a desktop whose code page is UTF-8.
    QVERIFY(writeBytes(signature().htmlPath, "\xEF\xBB\xBF<p>Иванов</p>\r\n"));
}

MailSignature TestMailClientFiles::signature() const
{
    return {path(QStringLiteral("home/.local/share/kvarelin/signatures/Ivanov_Ivan.htm")),
            QStringLiteral("Ivanov_Ivan"), QStringLiteral(" Ivanov@Example.ru")};
}

void TestMailClientFiles::makeThunderbird()
{
    QVERIFY(QDir().mkpath(profile()));
    QVERIFY(writeBytes(path(QStringLiteral("home/.thunderbird/profiles.ini")), ProfilesIni));
    QVERIFY(writeBytes(profile() + QStringLiteral("/prefs.js"), prefsFile(Address)));
}

void TestMailClientFiles::makeEvolution()
{
    QVERIFY(QDir().mkpath(sources()));
    QVERIFY(writeBytes(sources() + QStringLiteral("/1a2b.source"), identitySource(Address)));
    QVERIFY(writeBytes(sources() + QStringLiteral("/3c4d.source"),
                       identitySource(QStringLiteral("petrov@example.ru"))));
    QVERIFY(writeBytes(sources() + QStringLiteral("/system-calendar.source"),
                       "[Data Source]\nDisplayName=Personal\nEnabled=true\nParent=local-stub\n\n"
                       "[Calendar]\nBackendName=local\nColor=#becedd\nSelected=true\n"));
}

void TestMailClientFiles::nothingSetUpGivesNoOutcome()
{
    DesktopMailClients clients(path(QStringLiteral("home")), path(QStringLiteral("config")),
                               m_maker);
    QCOMPARE(clients.connectSignature(signature()).size(), 0);
    // GNOME keeps calendars as sources too: without a mail identity Evolution is not used.
    QVERIFY(QDir().mkpath(sources()));
    QVERIFY(writeBytes(sources() + QStringLiteral("/system-calendar.source"),
                       "[Data Source]\nDisplayName=Personal\n\n[Calendar]\nBackendName=local\n"));
    QCOMPARE(clients.connectSignature(signature()).size(), 0);
    QCOMPARE(folderEntries(sources()), QStringList{QStringLiteral("system-calendar.source")});
}

void TestMailClientFiles::thunderbirdIdentitiesWithTheAddress()
{
    makeThunderbird();
    // Copies an earlier run made for a name no identity attaches any more, and a file of
    // the user's own beside them.
    const QString copies = profile() + QStringLiteral("/kvarelin-signatures/");
    QVERIFY(QDir().mkpath(copies));
    QVERIFY(writeBytes(copies + QStringLiteral("Ivanova_Anna.htm"), "<p>Иванова</p>"));
    QVERIFY(writeBytes(copies + QStringLiteral("notes.txt"), "mine"));
    const QByteArray before = prefsFile(Address);
    const std::optional<MailClientOutcome> outcome =
        ThunderbirdSignatures(path(QStringLiteral("home")), m_maker).connectSignature(signature());
    QVERIFY(outcome);
    QCOMPARE(outcome->client, QStringLiteral("Thunderbird"));
    QCOMPARE(outcome->address, QStringLiteral("Ivanov@Example.ru"));
    QCOMPARE(outcome->connected, QStringList{QStringLiteral("default")});
    QCOMPARE(outcome->problems, QStringList());

    // id1 and id3 have the address (id9 belongs to no account); each gets the three values
    // for the profile's copy, the path relative to the profile as Thunderbird reads it first.
    const QByteArray file = (copies + QStringLiteral("Ivanov_Ivan.htm")).toUtf8();
    const QByteArray relative = "[ProfD]kvarelin-signatures/Ivanov_Ivan.htm";
    QByteArray expected = before;
    expected.replace("\"Иванов Иван\");\nuser_pref(\"mail.identity.id1.useremail\", \""
                         + Address.toUtf8() + "\");\n",
                     "\"Иванов Иван\");\nuser_pref(\"mail.identity.id1.useremail\", \""
                         + Address.toUtf8()
                         + "\");\nuser_pref(\"mail.identity.id1.attach_signature\", true);\n"
                           "user_pref(\"mail.identity.id1.sig_file\", \""
                         + file + "\");\nuser_pref(\"mail.identity.id1.sig_file-rel\", \""
                         + relative + "\");\n");
    expected.replace("\"/old/sig.htm\"", "\"" + file + "\"");
    expected.replace("\"IVANOV@EXAMPLE.RU \");\n",
                     "\"IVANOV@EXAMPLE.RU \");\n"
                     "user_pref(\"mail.identity.id3.attach_signature\", true);\n"
                     "user_pref(\"mail.identity.id3.sig_file-rel\", \""
                         + relative + "\");\n");
    QCOMPARE(readBytes(profile() + QStringLiteral("/prefs.js")), expected);
    QCOMPARE(readBytes(profile() + QStringLiteral("/prefs.js.kvarelin-backup")), before);
    // The copy is the form made for pasting, in UTF-8; the unused copy is gone, the user's
    // file is not.
    QCOMPARE(readBytes(QString::fromUtf8(file)),
             MarkedPaste::paste(QStringLiteral("<p>Иванов</p>\r\n")).toUtf8());
    QCOMPARE(folderEntries(copies),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("notes.txt")}));

    // A second run finds everything in place and writes nothing, the backup included.
    QVERIFY(QFile::remove(profile() + QStringLiteral("/prefs.js.kvarelin-backup")));
    const std::optional<MailClientOutcome> again =
        ThunderbirdSignatures(path(QStringLiteral("home")), m_maker).connectSignature(signature());
    QCOMPARE(again->connected, QStringList{QStringLiteral("default")});
    QCOMPARE(readBytes(profile() + QStringLiteral("/prefs.js")), expected);
    QVERIFY(!QFile::exists(profile() + QStringLiteral("/prefs.js.kvarelin-backup")));

    // Another address: no identity, nothing written.
    MailSignature other = signature();
    other.email = QStringLiteral("sidorov@example.ru");
    const std::optional<MailClientOutcome> none =
        ThunderbirdSignatures(path(QStringLiteral("home")), m_maker).connectSignature(other);
    QVERIFY(none && none->connected.isEmpty() && none->problems.isEmpty());
    QCOMPARE(readBytes(profile() + QStringLiteral("/prefs.js")), expected);
}

void TestMailClientFiles::sandboxedThunderbirdReadsACopyInItsProfile()
{
    const QString snap = path(QStringLiteral("home/snap/thunderbird/common/.thunderbird"));
    QVERIFY(QDir().mkpath(snap + QStringLiteral("/x1.default")));
    QVERIFY(writeBytes(snap + QStringLiteral("/profiles.ini"),
                       "[Profile0]\nName=snap profile\nIsRelative=1\nPath=x1.default\n"));
    QVERIFY(writeBytes(snap + QStringLiteral("/x1.default/prefs.js"), prefsFile(Address)));

    const std::optional<MailClientOutcome> outcome =
        ThunderbirdSignatures(path(QStringLiteral("home")), m_maker).connectSignature(signature());
    QCOMPARE(outcome->connected, QStringList{QStringLiteral("snap profile")});
    const QString copy = snap + QStringLiteral("/x1.default/kvarelin-signatures/Ivanov_Ivan.htm");
    QCOMPARE(readBytes(copy), MarkedPaste::paste(QStringLiteral("<p>Иванов</p>\r\n")).toUtf8());
    const QByteArray prefs = readBytes(snap + QStringLiteral("/x1.default/prefs.js"));
    QVERIFY(
        prefs.contains("user_pref(\"mail.identity.id1.sig_file\", \"" + copy.toUtf8() + "\");"));
    QVERIFY(prefs.contains("user_pref(\"mail.identity.id1.sig_file-rel\", "
                           "\"[ProfD]kvarelin-signatures/Ivanov_Ivan.htm\");"));
}

void TestMailClientFiles::copiesHaveThePicturesInside()
{
    makeThunderbird();
    makeEvolution();
    // The set as it is written from a template Outlook saved on a Russian Windows: in
    // Windows-1251, its picture in the folder beside it, also named by Outlook's VML.
    const QString folder = path(QStringLiteral("home/.local/share/kvarelin/signatures/"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("Ivanov_Ivan_files")));
    const QByteArray logo = readBytes(qEnvironmentVariable("KVARELIN_SOURCE_DIR")
                                      + QStringLiteral("/tests/fixtures/img/logo.png"));
    QVERIFY(writeBytes(folder + QStringLiteral("Ivanov_Ivan_files/image001.png"), logo));
    const QString html = QStringLiteral(
        "<html><head><meta http-equiv=Content-Type content=\"text/html; "
        "charset=windows-1251\"></head><body>\r\n"
        "<!--[if gte vml 1]><v:imagedata src=\"Ivanov_Ivan_files/image001.png\"/><![endif]-->"
        "<![if !vml]><img src=\"Ivanov_Ivan_files/image001.png\"><![endif]>\r\n"
        "<table><tr><td background=\"Ivanov_Ivan_files/image001.png\">Иванов Иван</td></tr>"
        "</table>\r\n"
        "<img src=\"https://example.ru/banner.png\"><img src=\"Ivanov_Ivan_files/image002.png\">"
        "\r\n</body></html>\r\n");
    QStringEncoder windows1251("windows-1251");
    const QByteArray set = windows1251.encode(html);
    QVERIFY(writeBytes(signature().htmlPath, set));

    const QList<MailClientOutcome> outcomes =
        DesktopMailClients(path(QStringLiteral("home")), path(QStringLiteral("config")), m_maker)
            .connectSignature(signature());
    QCOMPARE(outcomes.size(), 2);
    for (const MailClientOutcome& outcome : outcomes) {
        QCOMPARE(outcome.connected.size(), 1);
        QCOMPARE(outcome.problems, QStringList());
    }

    // What a reader is shown takes the picture inside, as Thunderbird gives a signature's
    // pictures; the VML, a remote picture and one that is not there stay as they are.
    const QString inside = QStringLiteral("\"data:image/png;filename=image001.png;base64,")
                           + QString::fromLatin1(logo.toBase64()) + u'"';
    QString expected = html;
    expected.replace(QStringLiteral("<img src=\"Ivanov_Ivan_files/image001.png\">"),
                     QStringLiteral("<img src=") + inside + u'>');
    expected.replace(QStringLiteral("background=\"Ivanov_Ivan_files/image001.png\""),
                     QStringLiteral("background=") + inside);
    // Thunderbird attaches a copy in its profile: the form made for pasting, in UTF-8.
    const QString copy = profile() + QStringLiteral("/kvarelin-signatures/Ivanov_Ivan.htm");
    QCOMPARE(readBytes(copy), MarkedPaste::paste(expected).toUtf8());
    const QByteArray prefs = readBytes(profile() + QStringLiteral("/prefs.js"));
    QVERIFY(
        prefs.contains("user_pref(\"mail.identity.id1.sig_file\", \"" + copy.toUtf8() + "\");"));
    QVERIFY(prefs.contains("user_pref(\"mail.identity.id1.sig_file-rel\", "
                           "\"[ProfD]kvarelin-signatures/Ivanov_Ivan.htm\");"));
    // Evolution keeps the same.
    QCOMPARE(readBytes(path(QStringLiteral("config/evolution/signatures/kvarelin-signature-1a2b"))),
             MarkedPaste::paste(expected).toUtf8());
    // The set itself stays as Outlook and the shared folder's readers expect it.
    QCOMPARE(readBytes(signature().htmlPath), set);
}

void TestMailClientFiles::thunderbirdBadInputChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named");  // the file the message names

    QTest::newRow("profiles.ini that is no key file")
        << QStringLiteral("profiles.ini garbage") << QStringLiteral("profiles.ini");
    QTest::newRow("a profile without a path")
        << QStringLiteral("profiles.ini no path") << QStringLiteral("profiles.ini");
    QTest::newRow("prefs.js with a line Thunderbird does not write")
        << QStringLiteral("unknown line") << QStringLiteral("prefs.js");
    // Reading a pipe would wait for ever.
    QTest::newRow("prefs.js that is a pipe")
        << QStringLiteral("pipe") << QStringLiteral("prefs.js");
    // The profile's copy is made first, and cannot be.
    QTest::newRow("a read-only profile")
        << QStringLiteral("read-only") << QStringLiteral("kvarelin-signatures");
    QTest::newRow("an unreadable profile")
        << QStringLiteral("unreadable") << QStringLiteral("prefs.js");
    // Refused before the backup or a copy is made in the profile.
    QTest::newRow("a write-protected prefs.js in a writable profile")
        << QStringLiteral("write-protected") << QStringLiteral("prefs.js");
}

void TestMailClientFiles::thunderbirdBadInputChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, named);
    makeThunderbird();
    const QString ini = path(QStringLiteral("home/.thunderbird/profiles.ini"));
    const QString prefs = profile() + QStringLiteral("/prefs.js");
    if (fault == QStringLiteral("profiles.ini garbage"))
        QVERIFY(writeBytes(ini, ProfilesIni + "this is not a key file\n"));
    if (fault == QStringLiteral("profiles.ini no path"))
        QVERIFY(writeBytes(ini, "[Profile0]\nName=default\nIsRelative=1\n"));
    if (fault == QStringLiteral("unknown line"))
        QVERIFY(writeBytes(prefs, prefsFile(Address) + "pref(\"x\", 1);\n"));
    if (fault == QStringLiteral("pipe")) {
        QVERIFY(QFile::remove(prefs));
        QCOMPARE(::mkfifo(QFile::encodeName(prefs).constData(), 0644), 0);
    }
    const QFile::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // prefs.js itself could be written: the backup beside it cannot.
    const QFile::Permissions everyoneWrites =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther;
    if (fault == QStringLiteral("read-only")) {
        QVERIFY(QFile::setPermissions(prefs, everyoneWrites));
        QVERIFY(QFile::setPermissions(profile(), readOnly));
    }
    if (fault == QStringLiteral("unreadable"))
        QVERIFY(QFile::setPermissions(prefs, QFile::WriteOwner));
    if (fault == QStringLiteral("write-protected")) {
        QVERIFY(QFile::setPermissions(profile(), readOnly | QFile::WriteOwner | QFile::WriteOther));
        QVERIFY(QFile::setPermissions(prefs, QFile::ReadOwner | QFile::ReadOther));
        // Left by every Thunderbird that ran with the profile.
        QVERIFY(writeBytes(profile() + QStringLiteral("/.parentlock"), ""));
    }
    const QStringList entries = folderEntries(profile());
    const QByteArray iniBefore = readBytes(ini);
    const QByteArray prefsBefore =
        fault == QStringLiteral("pipe") ? QByteArray() : readBytes(prefs);

    std::optional<MailClientOutcome> outcome;
    {
        const ScopedOrdinaryUser user;
        outcome = ThunderbirdSignatures(path(QStringLiteral("home")), m_maker)
                      .connectSignature(signature());
    }
    QFile::setPermissions(profile(), readOnly | QFile::WriteOwner);
    QFile::setPermissions(prefs, QFile::ReadOwner | QFile::WriteOwner);

    QVERIFY(outcome);
    QCOMPARE(outcome->connected, QStringList());
    QCOMPARE(outcome->problems.size(), 1);
    QVERIFY2(outcome->problems[0].contains(named), qPrintable(outcome->problems[0]));
    QCOMPARE(folderEntries(profile()), entries);
    QCOMPARE(readBytes(ini), iniBefore);
    if (fault != QStringLiteral("pipe"))
        QCOMPARE(readBytes(prefs), prefsBefore);
}

void TestMailClientFiles::evolutionIdentityWithTheAddress()
{
    makeEvolution();
    // Evolution cannot load a broken file either, which cannot be the identity looked for.
    QVERIFY(writeBytes(sources() + QStringLiteral("/broken.source"), "[Data Source\n"));
    const QByteArray petrov = readBytes(sources() + QStringLiteral("/3c4d.source"));
    EvolutionSignatures evolution(path(QStringLiteral("config")), m_maker);
    const std::optional<MailClientOutcome> outcome = evolution.connectSignature(signature());
    QVERIFY(outcome);
    QCOMPARE(outcome->client, QStringLiteral("Evolution"));
    QCOMPARE(outcome->connected, QStringList{Address});
    QCOMPARE(outcome->problems, QStringList());

    const QString uid = QStringLiteral("kvarelin-signature-1a2b");
    // The form for pasting, as Evolution saves its signatures: UTF-8, whatever the set's
    // encoding, without a byte-order mark.
    QCOMPARE(readBytes(path(QStringLiteral("config/evolution/signatures/")) + uid),
             MarkedPaste::paste(QStringLiteral("<p>Иванов</p>\r\n")).toUtf8());
    QCOMPARE(readBytes(sources() + u'/' + uid + QStringLiteral(".source")),
             QByteArray("[Data Source]\nDisplayName=Ivanov_Ivan (Kvarelin)\nEnabled=true\n"
                        "Parent=\n\n[Mail Signature]\nMimeType=text/html\n"));
    QByteArray identity = identitySource(Address);
    identity.replace("SignatureUid=none", "SignatureUid=" + uid.toUtf8());
    QCOMPARE(readBytes(sources() + QStringLiteral("/1a2b.source")), identity);
    QCOMPARE(readBytes(sources() + QStringLiteral("/1a2b.source.kvarelin-backup")),
             identitySource(Address));
    QCOMPARE(readBytes(sources() + QStringLiteral("/3c4d.source")), petrov);

    // Again with another text: the same signature gets it, the identity is not written.
    QVERIFY(QFile::remove(sources() + QStringLiteral("/1a2b.source.kvarelin-backup")));
    QVERIFY(writeBytes(signature().htmlPath, "\xEF\xBB\xBF<p>Иванов, директор</p>\r\n"));
    QCOMPARE(evolution.connectSignature(signature())->connected, QStringList{Address});
    QCOMPARE(readBytes(path(QStringLiteral("config/evolution/signatures/")) + uid),
             MarkedPaste::paste(QStringLiteral("<p>Иванов, директор</p>\r\n")).toUtf8());
    QVERIFY(!QFile::exists(sources() + QStringLiteral("/1a2b.source.kvarelin-backup")));
}

void TestMailClientFiles::evolutionBadInputChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("problem");  // a part of the one problem; empty: none at all

    QTest::newRow("a broken identity with the address")
        << QStringLiteral("broken identity") << QStringLiteral("1a2b.source");
    QTest::newRow("a read-only sources folder")
        << QStringLiteral("read-only") << QStringLiteral("kvarelin-signature-1a2b.source");
    // Refused before Evolution's signature folder, the content or the backup is made.
    QTest::newRow("a write-protected identity in a writable folder")
        << QStringLiteral("write-protected") << QStringLiteral("sources/1a2b.source");
}

void TestMailClientFiles::evolutionBadInputChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, problem);
    makeEvolution();
    if (fault == QStringLiteral("broken identity"))
        QVERIFY(writeBytes(sources() + QStringLiteral("/1a2b.source"),
                           identitySource(Address) + "no key file line\n"));
    const QFile::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    const QString signatures = path(QStringLiteral("config/evolution/signatures"));
    if (fault == QStringLiteral("read-only")) {
        QVERIFY(QFile::setPermissions(sources() + QStringLiteral("/1a2b.source"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                          | QFile::WriteOther));
        QVERIFY(QFile::setPermissions(sources(), readOnly));
        // The content can be written, its source cannot: the content must go again.
        QVERIFY(QDir().mkpath(signatures));
        QVERIFY(
            QFile::setPermissions(signatures, readOnly | QFile::WriteOwner | QFile::WriteOther));
    }
    if (fault == QStringLiteral("write-protected")) {
        QVERIFY(QFile::setPermissions(sources(), readOnly | QFile::WriteOwner | QFile::WriteOther));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("config/evolution")),
                                      readOnly | QFile::WriteOwner | QFile::WriteOther));
        QVERIFY(QFile::setPermissions(sources() + QStringLiteral("/1a2b.source"),
                                      QFile::ReadOwner | QFile::ReadOther));
    }
    const QStringList entries = folderEntries(sources());
    QMap<QString, QByteArray> before;
    for (const QString& name : entries)
        before[name] = readBytes(sources() + u'/' + name);

    std::optional<MailClientOutcome> outcome;
    {
        const ScopedOrdinaryUser user;
        outcome = EvolutionSignatures(path(QStringLiteral("config")), m_maker)
                      .connectSignature(signature());
    }
    QFile::setPermissions(sources(), readOnly | QFile::WriteOwner);

    QVERIFY(outcome);
    QCOMPARE(outcome->connected, QStringList());
    if (problem.isEmpty()) {
        QCOMPARE(outcome->problems, QStringList());
    } else {
        QCOMPARE(outcome->problems.size(), 1);
        QVERIFY2(outcome->problems[0].contains(problem), qPrintable(outcome->problems[0]));
    }
    QCOMPARE(folderEntries(sources()), entries);
    for (const QString& name : entries)
        QCOMPARE(readBytes(sources() + u'/' + name), before[name]);
    // Nor is a signature left behind for an identity that does not use it.
    QCOMPARE(folderEntries(signatures), QStringList());
    if (fault != QStringLiteral("read-only"))
        QVERIFY(!QFileInfo::exists(signatures));
}

void TestMailClientFiles::settingsBehindALinkAreWrittenThrough_data()
{
    QTest::addColumn<bool>("superuser");
    QTest::newRow("as the user") << false;
    QTest::newRow("as the superuser") << true;
}

// Settings kept elsewhere (a dotfile repository, another disk) and linked into place: the
// mail programs write through the link, and so does the user's run. A run of the superuser
// (a logon script run as root) replaces the link instead: the user could point it at any
// file of the system.
void TestMailClientFiles::settingsBehindALinkAreWrittenThrough()
{
    QFETCH(bool, superuser);
    const bool root = ::geteuid() == 0;
    if (superuser && !root)
        QSKIP("the superuser's case needs root");
    makeThunderbird();
    makeEvolution();
    const QString prefs = profile() + QStringLiteral("/prefs.js");
    const QString identity = sources() + QStringLiteral("/1a2b.source");
    QVERIFY(QDir().mkpath(path(QStringLiteral("dotfiles"))));
    QMap<QString, QByteArray> kept;
    for (const QString& file : {prefs, identity}) {
        const QString target = path(QStringLiteral("dotfiles/")) + QFileInfo(file).fileName();
        QVERIFY(QFile::rename(file, target));
        QVERIFY(QFile::link(target, file));
        kept[target] = readBytes(target);
    }

    const auto connect = [this] {
        DesktopMailClients clients(path(QStringLiteral("home")), path(QStringLiteral("config")),
                                   m_maker);
        const QList<MailClientOutcome> outcomes = clients.connectSignature(signature());
        return outcomes.size() == 2
               && std::all_of(outcomes.begin(), outcomes.end(),
                              [](const MailClientOutcome& outcome) {
                                  return outcome.problems.isEmpty() && !outcome.connected.isEmpty();
                              });
    };
    if (superuser || !root) {
        QVERIFY(connect());
    } else {
        // The user's own run: everything theirs, and a process that is them.
        QDirIterator files(m_dir->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            QCOMPARE(::lchown(QFile::encodeName(files.next()).constData(), 65534, 65534), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
            ::_exit(connect() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0,
                 qPrintable(QString::number(status)));
    }

    for (const QString& file : {prefs, identity}) {
        QCOMPARE(QFileInfo(file).isSymLink(), !superuser);
        QVERIFY(readBytes(file).contains("kvarelin"));
        QVERIFY(QFileInfo::exists(file + QStringLiteral(".kvarelin-backup")));
    }
    for (auto target = kept.cbegin(); target != kept.cend(); ++target)
        QCOMPARE(readBytes(target.key()) == target.value(), superuser);
    QVERIFY(readBytes(prefs).contains("Ivanov_Ivan.htm"));
    QVERIFY(readBytes(identity).contains("SignatureUid=kvarelin-signature-1a2b"));
}

QTEST_GUILESS_MAIN(TestMailClientFiles)
#include "tst_mailclientfiles.moc"
