#include "browsertestmain.h"
#include "clirun.h"
#include "evolutionregistry.h"
#include "mimemessage.h"
#include "renderedpage.h"
#include "smtplistener.h"
#include "testsupport.h"
#include "textbuffer.h"
#include "thunderbirdsession.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

// The real kvarelin-cli giving a signature set to the real mail programs of Debian's
// packages in a home folder the test makes: Thunderbird started headless on its profile
// and asked over its remote protocol what it now takes as the identities' signatures,
// Evolution's source registry on a private D-Bus session asked what it now holds.

namespace {

QString fromWindows1251(const QByteArray& bytes)
{
    return QStringDecoder("windows-1251").decode(bytes);
}

const QString Address = QStringLiteral("ivanov@example.ru");

// prefs.js of a profile with two accounts of an identity each, as Thunderbird writes it.
const QByteArray Prefs = "// Mozilla User Preferences\n\n"
                         "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
                         "user_pref(\"mail.account.account1.server\", \"server1\");\n"
                         "user_pref(\"mail.account.account2.identities\", \"id2\");\n"
                         "user_pref(\"mail.account.account2.server\", \"server2\");\n"
                         "user_pref(\"mail.accountmanager.accounts\", \"account1,account2\");\n"
                         "user_pref(\"mail.identity.id1.fullName\", \"Иванов Иван\");\n"
                         "user_pref(\"mail.identity.id1.useremail\", \"Ivanov@Example.RU\");\n"
                         "user_pref(\"mail.identity.id1.valid\", true);\n"
                         "user_pref(\"mail.identity.id2.fullName\", \"Петров Пётр\");\n"
                         "user_pref(\"mail.identity.id2.useremail\", \"petrov@example.ru\");\n"
                         "user_pref(\"mail.identity.id2.valid\", true);\n"
                         "user_pref(\"mail.server.server1.hostname\", \"Local Folders\");\n"
                         "user_pref(\"mail.server.server1.name\", \"Иванов\");\n"
                         "user_pref(\"mail.server.server1.type\", \"none\");\n"
                         "user_pref(\"mail.server.server1.userName\", \"nobody\");\n"
                         "user_pref(\"mail.server.server2.hostname\", \"Local Folders-1\");\n"
                         "user_pref(\"mail.server.server2.name\", \"Петров\");\n"
                         "user_pref(\"mail.server.server2.type\", \"none\");\n"
                         "user_pref(\"mail.server.server2.userName\", \"nobody\");\n";

// An Evolution mail identity as Evolution 3.46 saves it.
QByteArray evolutionIdentity(const QByteArray& address, const QByteArray& name)
{
    return "[Data Source]\nDisplayName=" + address
           + "\nEnabled=true\nParent=\n\n"
             "[Mail Composition]\nBcc=\nCc=\nReplyStyle=default\nSignImip=true\n\n"
             "[Mail Identity]\nAddress="
           + address + "\nAliases=\nName=" + name
           + "\nOrganization=\nReplyTo=\nSignatureUid=none\n\n"
             "[Mail Submission]\nSentFolder=folder://local/Sent\nTransportUid=\n";
}

// The key of Evolution's schema (org.gnome.evolution.mail, Evolution 3.44 and later) that
// says how its composer writes new messages.
const QByteArray EvolutionMailSchema =
    "<schemalist>\n"
    "  <enum id=\"org.gnome.evolution.mail.ContentEditorMode\">\n"
    "    <value nick=\"plain-text\" value=\"0\"/>\n"
    "    <value nick=\"html\" value=\"1\"/>\n"
    "    <value nick=\"markdown\" value=\"2\"/>\n"
    "    <value nick=\"markdown-plain-text\" value=\"3\"/>\n"
    "    <value nick=\"markdown-html\" value=\"4\"/>\n"
    "  </enum>\n"
    "  <schema id=\"org.gnome.evolution.mail\" path=\"/org/gnome/evolution/mail/\">\n"
    "    <key name=\"composer-mode\" enum=\"org.gnome.evolution.mail.ContentEditorMode\">\n"
    "      <default>'plain-text'</default>\n"
    "    </key>\n"
    "  </schema>\n"
    "</schemalist>\n";

// Opens Thunderbird's composer for a new HTML message from the identity, as the user's
// "Write" does: the composer puts the identity's signature into the message.
const QString ComposeScript = QStringLiteral(R"(
const { MailServices } = ChromeUtils.importESModule("resource:///modules/MailServices.sys.mjs");
const params = Cc["@mozilla.org/messengercompose/composeparams;1"]
    .createInstance(Ci.nsIMsgComposeParams);
params.type = Ci.nsIMsgCompType.New;
params.format = Ci.nsIMsgCompFormat.HTML;
params.identity = MailServices.accounts.getIdentity("id1");
const fields = Cc["@mozilla.org/messengercompose/composefields;1"]
    .createInstance(Ci.nsIMsgCompFields);
fields.to = "partner@example.org";
fields.subject = "Signature";
params.composeFields = fields;
MailServices.compose.OpenComposeWindowWithParams(null, params);
return true;)");

// Once the composer has loaded the message and every picture in it has loaded or failed:
// the message's text and each picture's address and width; null before.
const QString ComposedScript = QStringLiteral(R"(
const composer = Services.wm.getMostRecentWindow("msgcompose");
if (!composer || !composer.gMsgCompose || !composer.gLoadingComplete)
    return null;
const message = composer.GetCurrentEditorElement().contentDocument;
const images = [...message.images];
if (!images.every(image => image.complete))
    return null;
return {text: message.body.innerText,
        pictures: images.map(image => [image.getAttribute("src").slice(0, 40), image.naturalWidth])};
)");

// Every identity Thunderbird knows: key, address, whether it attaches a file, the file's
// path as Thunderbird resolves it, and the type its MIME service gives the file (the
// composer takes a text/html signature as HTML).
const QString IdentitiesScript =
    QStringLiteral("const { MailServices } = "
                   "ChromeUtils.importESModule(\"resource:///modules/MailServices.sys.mjs\");"
                   "const mime = Cc[\"@mozilla.org/mime;1\"].getService(Ci.nsIMIMEService);"
                   "return MailServices.accounts.allIdentities.map(i => "
                   "[i.key, i.email, i.attachSignature, i.signature ? i.signature.path : null,"
                   " i.signature ? mime.getTypeFromFile(i.signature) : null]);");

QStringList lines(const QString& text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// The user's prefs.js lines that are not the identity's.
QByteArrayList linesApartFrom(const QByteArray& prefs, const QByteArray& identity)
{
    QByteArrayList kept;
    for (const QByteArray& line : prefs.split('\n')) {
        if (!line.startsWith("user_pref(\"mail.identity." + identity + "."))
            kept << line;
    }
    return kept;
}

// Both in standards mode, as the preview and a reader's mail program show them.
QString inStandardsMode(QString html)
{
    if (html.startsWith(QChar(0xFEFF)))
        html.remove(0, 1);
    if (!html.trimmed().startsWith(QStringLiteral("<!doctype"), Qt::CaseInsensitive))
        html.prepend(QStringLiteral("<!DOCTYPE html>\n"));
    return html;
}

QString jsonString(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
           + QStringLiteral("[0]");
}

// The computed look of the first text that holds the words; empty when none does.
QString lookOf(RenderedPage& page, const QString& words)
{
    return page
        .evaluate(QStringLiteral(R"(((words) => {
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
        // A mail program may break a long line of its HTML between two words.
        if (!walker.currentNode.data.replace(/\s+/g, ' ').includes(words))
            continue;
        const style = getComputedStyle(walker.currentNode.parentElement);
        return [style.fontFamily, style.fontSize, style.color, style.fontWeight,
                style.fontStyle].join(' | ');
    }
    return '';
})(%1))")
                      .arg(jsonString(words)))
        .toString();
}

// The widths the page shows its pictures at, once they have loaded, in their order.
QList<int> pictureWidths(RenderedPage& page)
{
    page.pictures();  // waits for them
    QList<int> widths;
    const QVariantList shown =
        page.evaluate(
                QStringLiteral("[...document.images].map(i => i.getBoundingClientRect().width)"))
            .toList();
    for (const QVariant& width : shown)
        widths << qRound(width.toDouble());
    return widths;
}

QString firstLine(const QString& text)
{
    for (const QString& line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return {};
}

// Thunderbird sends from id1 through a mail server on the loopback port, always as HTML
// and plain text together, and never waits for a network it thinks is down.
QByteArray sendingPrefs(quint16 port)
{
    return "user_pref(\"mail.smtpservers\", \"smtp1\");\n"
           "user_pref(\"mail.smtp.defaultserver\", \"smtp1\");\n"
           "user_pref(\"mail.smtpserver.smtp1.type\", \"smtp\");\n"
           "user_pref(\"mail.smtpserver.smtp1.hostname\", \"127.0.0.1\");\n"
           "user_pref(\"mail.smtpserver.smtp1.port\", "
           + QByteArray::number(port)
           + ");\n"
             "user_pref(\"mail.smtpserver.smtp1.authMethod\", 1);\n"
             "user_pref(\"mail.smtpserver.smtp1.try_ssl\", 0);\n"
             "user_pref(\"mail.identity.id1.smtpServer\", \"smtp1\");\n"
             "user_pref(\"mail.identity.id1.fcc\", false);\n"
             "user_pref(\"mail.default_send_format\", 3);\n"
             "user_pref(\"network.manage-offline-status\", false);\n"
             "user_pref(\"offline.startup_state\", 2);\n";
}

// The message's HTML with each cid: picture as the data: URL of its part, so that the
// browser engine shows what a reader's mail program shows.
QString htmlWithParts(const QList<MimePart>& parts)
{
    QString html;
    for (const MimePart& part : parts) {
        if (part.type == "text/html")
            html = part.text();
    }
    for (const MimePart& part : parts) {
        if (!part.contentId.isEmpty())
            html.replace(QStringLiteral("cid:") + QString::fromLatin1(part.contentId),
                         QStringLiteral("data:") + QString::fromLatin1(part.type)
                             + QStringLiteral(";base64,")
                             + QString::fromLatin1(part.body.toBase64()));
    }
    return html;
}

}  // namespace

class TestMailClients : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void thunderbirdTakesTheSignature();
    void theRecipientSeesThePreview();
    void evolutionRegistryTakesTheSignature();
    void picturesReachTheMailPrograms();
    void withoutAppDataTheSetGoesToTheDataFolder();
    void aFailedRtfStillConnectsTheNewHtml();
    void batchAndNoMailClientLeaveThemAlone();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString home() const { return path(QStringLiteral("home")); }
    QString profile() const { return home() + QStringLiteral("/.thunderbird/abc.default"); }
    QString signatureFolder() const
    {
        return home() + QStringLiteral("/.local/share/kvarelin/signatures/");
    }
    QProcessEnvironment environment() const;
    CliRun generate(const QString& position, const QStringList& more = {},
                    const QString& templateName = QStringLiteral("word_cp1251_template.htm")) const;
    void makeThunderbirdProfile();

    std::unique_ptr<QTemporaryDir> m_dir;
    QTemporaryDir m_cache;    // LibreOffice's profile, warm across the cases
    QTemporaryDir m_runtime;  // the session's private folder, as a desktop has one
};

void TestMailClients::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(home()));
    QVERIFY(QDir().mkpath(path(QStringLiteral("work"))));
    // A template as Word saves it on a Russian Windows.
    QVERIFY(QFile::copy(qEnvironmentVariable("KVARELIN_SOURCE_DIR")
                            + QStringLiteral("/tests/fixtures/word_cp1251_template.htm"),
                        path(QStringLiteral("work/word_cp1251_template.htm"))));
}

// The user's session as a desktop has it: no APPDATA, the XDG folders at their defaults
// under the home folder.
QProcessEnvironment TestMailClients::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"APPDATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                             "DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_cache.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    return environment;
}

CliRun TestMailClients::generate(const QString& position, const QStringList& more,
                                 const QString& templateName) const
{
    return runProgram(QStringLiteral(KVARELIN_CLI),
                      QStringList{QStringLiteral("generate"), QStringLiteral("--template"),
                                  templateName, QStringLiteral("--name"),
                                  QStringLiteral("Иванов Иван"), QStringLiteral("--position"),
                                  position, QStringLiteral("--email"), Address,
                                  QStringLiteral("--files"), QStringLiteral("--no-open")}
                          + more,
                      path(QStringLiteral("work")), environment());
}

void TestMailClients::makeThunderbirdProfile()
{
    QVERIFY(QDir().mkpath(profile()));
    QVERIFY(writeBytes(home() + QStringLiteral("/.thunderbird/profiles.ini"),
                       "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\nDefault=1\n\n"
                       "[General]\nStartWithLastProfile=1\nVersion=2\n"));
    QVERIFY(writeBytes(profile() + QStringLiteral("/prefs.js"), Prefs));
}

void TestMailClients::thunderbirdTakesTheSignature()
{
    makeThunderbirdProfile();
    const QString copy = profile() + QStringLiteral("/kvarelin-signatures/Ivanov_Ivan.htm");
    // Thunderbird writes its prefs.js its own way: the file the program then meets. While
    // it runs with an identity that does not attach the signature yet, the set is written
    // but the profile is left alone, and the line says why: Thunderbird would write its own
    // settings over it when it closes.
    {
        ThunderbirdSession thunderbird(profile(), environment());
        QVERIFY2(thunderbird.isReady(), qPrintable(thunderbird.errorText()));
        const CliRun running = generate(QStringLiteral("Инженер"));
        QCOMPARE(running.exitCode, 1);
        QCOMPARE(lines(running.err).size(), 1);
        QVERIFY2(running.err.startsWith(QStringLiteral(
                     "warning: Thunderbird: the signature was not connected. Thunderbird is "
                     "running with the profile \"default\"")),
                 qPrintable(running.err));
        QVERIFY(running.err.contains(QStringLiteral("Close Thunderbird")));
        // Thunderbird itself may write the file meanwhile; the program has not.
        QVERIFY(!readBytes(profile() + QStringLiteral("/prefs.js")).contains("kvarelin"));
        QVERIFY(!QFileInfo::exists(profile() + QStringLiteral("/prefs.js.kvarelin-backup")));
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(thunderbird.quit());
    }
    const QByteArray before = readBytes(profile() + QStringLiteral("/prefs.js"));
    QVERIFY(before.contains("// DO NOT EDIT THIS FILE."));
    QVERIFY(before.contains("\"Ivanov@Example.RU\""));

    const CliRun run = generate(QStringLiteral("Инженер"));
    QCOMPARE(run.exitCode, 0);
    const QString html = signatureFolder() + QStringLiteral("Ivanov_Ivan.htm");
    QVERIFY2(lines(run.out).contains(html), qPrintable(run.out));
    QCOMPARE(lines(run.err), QStringList{QStringLiteral("note: Thunderbird: the signature is now "
                                                        "used for ivanov@example.ru (default).")});
    // Only the identity's settings changed; the previous file is the backup.
    const QByteArray after = readBytes(profile() + QStringLiteral("/prefs.js"));
    QCOMPARE(linesApartFrom(after, "id1"), linesApartFrom(before, "id1"));
    QCOMPARE(readBytes(profile() + QStringLiteral("/prefs.js.kvarelin-backup")), before);

    // Thunderbird itself: the matching identity attaches the profile's copy, the other one
    // nothing.
    ThunderbirdSession thunderbird(profile(), environment());
    QVERIFY2(thunderbird.isReady(), qPrintable(thunderbird.errorText()));
    const QJsonValue identities = thunderbird.execute(IdentitiesScript);
    QVERIFY2(!identities.isUndefined(), qPrintable(thunderbird.errorText()));
    QCOMPARE(identities.toArray(),
             (QJsonArray{QJsonArray{QStringLiteral("id1"), QStringLiteral("Ivanov@Example.RU"),
                                    true, copy, QStringLiteral("text/html")},
                         QJsonArray{QStringLiteral("id2"), QStringLiteral("petrov@example.ru"),
                                    false, QJsonValue::Null, QJsonValue::Null}}));

    // While Thunderbird runs, a second run replaces only the copy the identity already
    // attaches: prefs.js stays Thunderbird's, and the next message has the new signature.
    const QByteArray running = readBytes(profile() + QStringLiteral("/prefs.js"));
    const CliRun second = generate(QStringLiteral("Ведущий инженер"));
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(lines(second.err),
             QStringList{QStringLiteral("note: Thunderbird: the signature for ivanov@example.ru is "
                                        "updated (default); a new message shows it.")});
    QCOMPARE(readBytes(profile() + QStringLiteral("/prefs.js")), running);
    QCOMPARE(readBytes(profile() + QStringLiteral("/prefs.js.kvarelin-backup")), before);
    QVERIFY(fromWindows1251(readBytes(html)).contains(QStringLiteral("Ведущий инженер")));
    QVERIFY2(thunderbird.execute(ComposeScript).toBool(), qPrintable(thunderbird.errorText()));
    QJsonValue composed;
    const QDeadlineTimer deadline(120000);
    do {
        QTest::qWait(500);
        composed = thunderbird.execute(ComposedScript);
    } while (composed.isNull() && !deadline.hasExpired());
    QVERIFY2(composed.isObject(), qPrintable(thunderbird.errorText()));
    QVERIFY2(
        composed[QStringLiteral("text")].toString().contains(QStringLiteral("Ведущий инженер")),
        qPrintable(composed[QStringLiteral("text")].toString()));
    QVERIFY(thunderbird.quit());
}

void TestMailClients::theRecipientSeesThePreview()
{
    // The three samples, an Outlook signature whose look is in classes of its head, and
    // one of Outlook's with a picture.
    const QString source = qEnvironmentVariable("KVARELIN_SOURCE_DIR");
    const QStringList samples{QStringLiteral("corporate_template.htm"),
                              QStringLiteral("classic_template.htm"),
                              QStringLiteral("compact_template.htm")};
    const QStringList fixtures{QStringLiteral("outlook_styles_cp1251_template.htm"),
                               QStringLiteral("outlook_pictures_template.htm"),
                               QStringLiteral("outlook_pictures_template_files/image001.png"),
                               QStringLiteral("outlook_pictures_template_files/image002.png")};
    QVERIFY(QDir().mkpath(path(QStringLiteral("work/outlook_pictures_template_files"))));
    for (const QString& name : samples)
        QVERIFY(QFile::copy(source + QStringLiteral("/templates/") + name,
                            path(QStringLiteral("work/")) + name));
    for (const QString& name : fixtures)
        QVERIFY(QFile::copy(source + QStringLiteral("/tests/fixtures/") + name,
                            path(QStringLiteral("work/")) + name));

    SmtpListener smtp;
    QVERIFY(smtp.port() != 0);
    makeThunderbirdProfile();
    QVERIFY(writeBytes(profile() + QStringLiteral("/prefs.js"), Prefs + sendingPrefs(smtp.port())));
    const QStringList mobile{QStringLiteral("--mobile"), QStringLiteral("8 912 345-67-89")};
    // Connected before Thunderbird starts; with it running, each run replaces the copy.
    QCOMPARE(generate(QStringLiteral("Инженер"), mobile, samples[0]).exitCode, 0);
    ThunderbirdSession thunderbird(profile(), environment());
    QVERIFY2(thunderbird.isReady(), qPrintable(thunderbird.errorText()));

    for (const QString& name : samples + fixtures.mid(0, 2)) {
        const CliRun run = generate(QStringLiteral("Инженер"), mobile, name);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));

        // Written from the identity and sent, as the user's "Write" and "Send" do.
        const qsizetype sent = smtp.messages().size();
        QVERIFY2(thunderbird.execute(ComposeScript).toBool(), qPrintable(thunderbird.errorText()));
        QJsonValue composed;
        const QDeadlineTimer deadline(120000);
        do {
            QTest::qWait(500);
            composed = thunderbird.execute(ComposedScript);
        } while (composed.isNull() && !deadline.hasExpired());
        QVERIFY2(composed.isObject(), qPrintable(thunderbird.errorText()));
        QVERIFY(thunderbird
                    .execute(QStringLiteral("Services.wm.getMostRecentWindow(\"msgcompose\")"
                                            ".goDoCommand(\"cmd_sendNow\"); return true;"))
                    .toBool());
        while (smtp.messages().size() == sent && !deadline.hasExpired())
            QTest::qWait(200);
        QVERIFY2(smtp.messages().size() > sent, qPrintable(name));
        const QList<MimePart> parts = mimeParts(smtp.messages().last());

        // The received HTML beside the preview of the set's file: the same look.
        TextBuffer set;
        set.Load(signatureFolder() + QStringLiteral("Ivanov_Ivan.htm"));
        RenderedPage preview(inStandardsMode(set.GetText()),
                             QUrl::fromLocalFile(signatureFolder()));
        RenderedPage received(inStandardsMode(htmlWithParts(parts)), QUrl());
        QVERIFY(preview.isLoaded() && received.isLoaded());
        int compared = 0;
        for (const QString& words : {QStringLiteral("Иванов Иван"), QStringLiteral("Инженер"),
                                     QStringLiteral("912 345 67 89")}) {
            const QString look = lookOf(preview, words);
            if (look.isEmpty())
                continue;
            QCOMPARE(lookOf(received, words), look);
            ++compared;
        }
        QVERIFY2(compared >= 2, qPrintable(name));
        // Each picture is a part of the message, shown as wide as in the preview.
        const QList<int> widths = pictureWidths(preview);
        QCOMPARE(pictureWidths(received), widths);
        if (!widths.isEmpty())
            QVERIFY(std::any_of(parts.begin(), parts.end(),
                                [](const MimePart& part) { return !part.contentId.isEmpty(); }));

        // The plain text begins with the signature (after Thunderbird's own "-- "), no
        // title before it and no byte-order mark.
        QString plain;
        for (const MimePart& part : parts) {
            if (part.type == "text/plain")
                plain = part.text();
        }
        QVERIFY2(!plain.contains(QChar(0xFEFF)), qPrintable(name));
        QStringList plainLines = plain.trimmed().split(QStringLiteral("\r\n"));
        if (!plainLines.isEmpty() && plainLines.first().trimmed() == QStringLiteral("--"))
            plainLines.removeFirst();
        // Thunderbird writes bold text *so* in plain text.
        QString signatureStart = firstLine(plainLines.join(u'\n'));
        if (signatureStart.startsWith(u'*'))
            signatureStart.remove(u'*');
        QVERIFY2(signatureStart.startsWith(firstLine(preview.text())),
                 qPrintable(name + QStringLiteral(": ") + plain.left(200)));
    }
    QVERIFY(thunderbird.quit());
}

void TestMailClients::evolutionRegistryTakesTheSignature()
{
    // Two identities as Evolution 3.46 saves them, and one of its calendars.
    const QString sources = home() + QStringLiteral("/.config/evolution/sources/");
    QVERIFY(QDir().mkpath(sources));
    QVERIFY(writeBytes(sources + QStringLiteral("f3a1.source"),
                       evolutionIdentity("Ivanov@example.RU", "Иванов Иван")));
    QVERIFY(writeBytes(sources + QStringLiteral("b7c2.source"),
                       evolutionIdentity("petrov@example.ru", "Петров Пётр")));

    const QString bus = path(QStringLiteral("bus"));
    QVERIFY(QDir().mkpath(bus));
    EvolutionRegistry registry(bus, environment());
    QVERIFY2(registry.isRunning(), qPrintable(registry.errorText()));
    QVERIFY(registry.sources().value(QStringLiteral("f3a1")).contains("SignatureUid=none"));

    // Evolution's composer settings, as Evolution's schema keeps them (the test's copy of
    // its key, as Evolution itself is not installed here), in GLib's key-file backend:
    // plain text, as Debian's Evolution writes by default.
    QProcessEnvironment withSettings = environment();
    const QString schemas = path(QStringLiteral("schemas"));
    QVERIFY(QDir().mkpath(schemas));
    QVERIFY(writeBytes(schemas + QStringLiteral("/org.gnome.evolution.mail.gschema.xml"),
                       EvolutionMailSchema));
    QCOMPARE(QProcess::execute(QStringLiteral("glib-compile-schemas"), {schemas}), 0);
    withSettings.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"), schemas);
    withSettings.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    const auto generateWithSettings = [&] {
        return runProgram(QStringLiteral(KVARELIN_CLI),
                          {QStringLiteral("generate"), QStringLiteral("--template"),
                           QStringLiteral("word_cp1251_template.htm"), QStringLiteral("--name"),
                           QStringLiteral("Иванов Иван"), QStringLiteral("--position"),
                           QStringLiteral("Инженер"), QStringLiteral("--email"), Address,
                           QStringLiteral("--files"), QStringLiteral("--no-open")},
                          path(QStringLiteral("work")), withSettings);
    };
    const CliRun run = generateWithSettings();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(lines(run.err),
             (QStringList{QStringLiteral("note: Evolution: the signature is now used for "
                                         "ivanov@example.ru (Ivanov@example.RU)."),
                          QStringLiteral("note: Evolution writes new messages as plain text, "
                                         "where the signature arrives without its look and "
                                         "pictures: choose HTML in Edit → Preferences → "
                                         "Composer Preferences → \"Format\".")}));
    // The user's setting is the user's: nothing was written.
    const QString keyfile = home() + QStringLiteral("/.config/glib-2.0/settings/keyfile");
    QVERIFY(!QFileInfo::exists(keyfile));
    // In HTML, as the user may have set it, there is nothing to say.
    QVERIFY(writeBytes(keyfile, "[org/gnome/evolution/mail]\ncomposer-mode='html'\n"));
    QCOMPARE(lines(generateWithSettings().err).size(), 1);

    // The registry, running all along, takes up the new signature and the identity's link.
    const QString signatureUid = QStringLiteral("kvarelin-signature-f3a1");
    QMap<QString, QString> held;
    QDeadlineTimer deadline(60000);
    do {
        QTest::qWait(500);
        held = registry.sources();
    } while (
        !held.value(QStringLiteral("f3a1")).contains(QStringLiteral("SignatureUid=") + signatureUid)
        && !deadline.hasExpired());
    QVERIFY2(
        held.value(QStringLiteral("f3a1")).contains(QStringLiteral("SignatureUid=") + signatureUid),
        qPrintable(held.value(QStringLiteral("f3a1"))));
    QVERIFY2(
        held.value(signatureUid).contains(QStringLiteral("[Mail Signature]\nMimeType=text/html")),
        qPrintable(held.value(signatureUid)));
    QVERIFY(
        held.value(signatureUid).contains(QStringLiteral("DisplayName=Ivanov_Ivan (Kvarelin)")));
    QVERIFY(held.value(QStringLiteral("b7c2")).contains(QStringLiteral("SignatureUid=none")));
    // Its content is in UTF-8, as Evolution keeps signatures, declares no other charset,
    // and shown alone, as Evolution's composer shows it, looks as the preview of the set.
    const QByteArray content =
        readBytes(home() + QStringLiteral("/.config/evolution/signatures/") + signatureUid);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QVERIFY(QString(utf8.decode(content)).contains(u"Иванов Иван"));
    QVERIFY(!utf8.hasError());
    QVERIFY(!content.contains("charset"));
    TextBuffer set;
    set.Load(signatureFolder() + QStringLiteral("Ivanov_Ivan.htm"));
    RenderedPage preview(inStandardsMode(set.GetText()), QUrl::fromLocalFile(signatureFolder()));
    RenderedPage alone(inStandardsMode(QString::fromUtf8(content)), QUrl());
    QVERIFY(preview.isLoaded() && alone.isLoaded());
    for (const QString& words : {QStringLiteral("Иванов Иван"), QStringLiteral("Инженер")}) {
        QVERIFY(!lookOf(preview, words).isEmpty());
        QCOMPARE(lookOf(alone, words), lookOf(preview, words));
    }
}

void TestMailClients::picturesReachTheMailPrograms()
{
    // A signature Outlook saved on a Russian Windows, its pictures in the folder beside it:
    // image001.png for Outlook's VML, image002.png for every other reader.
    const QString fixtures =
        qEnvironmentVariable("KVARELIN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/");
    const QString pictures = QStringLiteral("outlook_pictures_template_files/");
    QVERIFY(QDir().mkpath(path(QStringLiteral("work/")) + pictures));
    for (const QString& name :
         {QStringLiteral("outlook_pictures_template.htm"),
          pictures + QStringLiteral("image001.png"), pictures + QStringLiteral("image002.png")})
        QVERIFY(QFile::copy(fixtures + name, path(QStringLiteral("work/")) + name));
    const QByteArray picture = readBytes(fixtures + pictures + QStringLiteral("image002.png"));
    makeThunderbirdProfile();
    const QString sources = home() + QStringLiteral("/.config/evolution/sources/");
    QVERIFY(QDir().mkpath(sources));
    QVERIFY(writeBytes(sources + QStringLiteral("f3a1.source"),
                       evolutionIdentity("ivanov@example.ru", "Иванов Иван")));

    const CliRun run =
        generate(QStringLiteral("Инженер"), {}, QStringLiteral("outlook_pictures_template.htm"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(lines(run.err).size(), 2);

    // Evolution's registry holds the signature; its content, shown with no folder to lead
    // from, as Evolution's composer shows it, has every picture.
    const QString bus = path(QStringLiteral("bus"));
    QVERIFY(QDir().mkpath(bus));
    {
        EvolutionRegistry registry(bus, environment());
        QVERIFY2(registry.isRunning(), qPrintable(registry.errorText()));
        const QMap<QString, QString> held = registry.sources();
        QVERIFY(held.value(QStringLiteral("f3a1"))
                    .contains(QStringLiteral("SignatureUid=kvarelin-signature-f3a1")));
        QVERIFY(held.value(QStringLiteral("kvarelin-signature-f3a1"))
                    .contains(QStringLiteral("MimeType=text/html")));
    }
    const QString content = QString::fromUtf8(readBytes(
        home() + QStringLiteral("/.config/evolution/signatures/kvarelin-signature-f3a1")));
    RenderedPage page(content, QUrl());
    QVERIFY(page.isLoaded());
    QVERIFY(page.text().contains(QStringLiteral("Иванов Иван")));
    const QList<RenderedPage::Picture> shown = page.pictures();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].naturalWidth == QImage::fromData(picture).width(),
             qPrintable(shown[0].reference.left(60)));

    // Thunderbird's composer puts the signature into a new message from the identity with
    // its picture shown, letters and all, and a draft saved of it carries the picture.
    ThunderbirdSession thunderbird(profile(), environment());
    QVERIFY2(thunderbird.isReady(), qPrintable(thunderbird.errorText()));
    QVERIFY2(thunderbird.execute(ComposeScript).toBool(), qPrintable(thunderbird.errorText()));
    QJsonValue composed;
    const QDeadlineTimer deadline(120000);
    do {
        QTest::qWait(500);
        composed = thunderbird.execute(ComposedScript);
    } while (composed.isNull() && !deadline.hasExpired());
    QVERIFY2(composed.isObject(), qPrintable(thunderbird.errorText()));
    QVERIFY(composed[QStringLiteral("text")].toString().contains(QStringLiteral("Иванов Иван")));
    const QJsonArray images = composed[QStringLiteral("pictures")].toArray();
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0][1].toInt(), QImage::fromData(picture).width());

    QVERIFY(thunderbird
                .execute(QStringLiteral("Services.wm.getMostRecentWindow(\"msgcompose\")"
                                        ".goDoCommand(\"cmd_saveAsDraft\"); return true;"))
                .toBool());
    // The picture is a part of the message, which the HTML shows by its Content-ID.
    static const QRegularExpression part(
        QStringLiteral("Content-Type: image/png; name=\"image002.png\"\r?\n"
                       "(?:[A-Za-z-]+: [^\r\n]*\r?\n)*\r?\n([A-Za-z0-9+/=\r\n]+)"));
    const QString drafts = profile() + QStringLiteral("/Mail/Local Folders/Drafts");
    QByteArray draft;
    QRegularExpressionMatch match;
    do {
        QTest::qWait(500);
        draft = readBytes(drafts);
        match = part.match(QString::fromLatin1(draft));
    } while (!match.hasMatch() && !deadline.hasExpired());
    QVERIFY2(match.hasMatch(), draft.constData());
    QCOMPARE(QByteArray::fromBase64(match.captured(1).toLatin1()), picture);
    QVERIFY(draft.contains("src=\"cid:"));
    QVERIFY(thunderbird.quit());
}

void TestMailClients::withoutAppDataTheSetGoesToTheDataFolder()
{
    // No mail program set up: the set alone, in the folder made for it, and not a word.
    const CliRun run = generate(QStringLiteral("Инженер"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(lines(run.out), (QStringList{path(QStringLiteral("work/Ivanov_Ivan.htm")),
                                          signatureFolder() + QStringLiteral("Ivanov_Ivan.htm"),
                                          signatureFolder() + QStringLiteral("Ivanov_Ivan.txt"),
                                          signatureFolder() + QStringLiteral("Ivanov_Ivan.rtf")}));
}

void TestMailClients::aFailedRtfStillConnectsTheNewHtml()
{
    // The earlier RTF is write-protected: the new .htm goes into place all the same, and the
    // mail program must show that one, not keep the one before.
    makeThunderbirdProfile();
    QVERIFY(QDir().mkpath(signatureFolder()));
    const QString rtf = signatureFolder() + QStringLiteral("Ivanov_Ivan.rtf");
    QVERIFY(writeBytes(rtf, "{\\rtf1 old}"));
    QVERIFY(QFile::setPermissions(rtf, QFile::ReadOwner | QFile::ReadOther));

    const CliRun run = generate(QStringLiteral("Инженер"));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("note: Thunderbird: the signature is now used for "
                                             "ivanov@example.ru (default).")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Ivanov_Ivan.rtf")), qPrintable(run.err));
    QCOMPARE(readBytes(rtf), QByteArray("{\\rtf1 old}"));
    const QString html = signatureFolder() + QStringLiteral("Ivanov_Ivan.htm");
    QVERIFY(fromWindows1251(readBytes(html)).contains(QStringLiteral("Инженер")));
    const QString copy = profile() + QStringLiteral("/kvarelin-signatures/Ivanov_Ivan.htm");
    QVERIFY(readBytes(profile() + QStringLiteral("/prefs.js"))
                .contains("\"mail.identity.id1.sig_file\", \"" + copy.toUtf8() + "\""));
    QVERIFY(QString::fromUtf8(readBytes(copy)).contains(QStringLiteral("Инженер")));
}

void TestMailClients::batchAndNoMailClientLeaveThemAlone()
{
    makeThunderbirdProfile();
    const CliRun run = generate(QStringLiteral("Инженер"), {QStringLiteral("--no-mail-client")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(readBytes(profile() + QStringLiteral("/prefs.js")), Prefs);

    // A batch writes other people's sets: the user's own mail program is none of its business.
    QVERIFY(writeBytes(path(QStringLiteral("work/staff.csv")),
                       "ФИО;Должность;E-mail\nИванов Иван;Инженер;ivanov@example.ru\n"));
    const CliRun batch =
        runProgram(QStringLiteral(KVARELIN_CLI),
                   {QStringLiteral("batch"), QStringLiteral("--template"),
                    QStringLiteral("word_cp1251_template.htm"), QStringLiteral("--out"),
                    path(QStringLiteral("batch")), QStringLiteral("staff.csv")},
                   path(QStringLiteral("work")), environment());
    QVERIFY2(batch.exitCode == 0, qPrintable(batch.err));
    QVERIFY(QFile::exists(path(QStringLiteral("batch/Ivanov_Ivan.htm"))));
    QCOMPARE(readBytes(profile() + QStringLiteral("/prefs.js")), Prefs);
    QCOMPARE(folderEntries(profile()), QStringList{QStringLiteral("prefs.js")});
}

KVARELIN_BROWSER_TEST_MAIN(TestMailClients)
#include "tst_mailclients.moc"
