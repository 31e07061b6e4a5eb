/*
 * Sets up a throwaway slapd and waits until it takes connections. The constructor calls start(),
 * which writes the certificate, schema, configuration and LDIF into the temporary folder, has
 * slapadd fill the database, and only then launches the server on ports from freeLoopbackPort().
 * Helper programs go through run(), which waits for them and keeps their output in m_errorText
 * when they fail. That text doubles as the state: isRunning() holds while it is empty, so a
 * successful start clears it. The destructor resumes a paused server before ending it.
 */
#include "slapdserver.h"

#include "loopbackaddress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString Slapd = QStringLiteral("/usr/sbin/slapd");
const QString Schema = QStringLiteral("/etc/ldap/schema/");

// Active Directory's attributes for people (department and memberOf among them, which Samba and
// FreeIPA keep too), under its own OIDs, matched as it matches them (letter case ignored).
// OpenLDAP's msuser.schema has them too, but without the matching rules a search by sAMAccountName
// needs.
const char* const ActiveDirectorySchema =
    "attributetype ( 1.2.840.113556.1.4.221 NAME 'sAMAccountName'\n"
    "  EQUALITY caseIgnoreMatch SUBSTR caseIgnoreSubstringsMatch\n"
    "  SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )\n"
    "attributetype ( 1.2.840.113556.1.4.721 NAME 'ipPhone'\n"
    "  EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )\n"
    "attributetype ( 1.2.840.113556.1.4.647 NAME 'otherMobile'\n"
    "  EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )\n"
    "attributetype ( 1.2.840.113556.1.2.141 NAME 'department'\n"
    "  EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )\n"
    "attributetype ( 1.2.840.113556.1.2.102 NAME 'memberOf'\n"
    "  EQUALITY distinguishedNameMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.12 )\n";

// A connection shows that somebody listens on the port, not who, so start() looks at slapd's state
// as well.
bool accepts(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopbackAddress(port);
    const bool connected =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

// LDIF takes a value as it stands only when it is plain ASCII that cannot be misread.
bool safeInLdif(const QByteArray& value)
{
    // Also guards front() and back() below, which need at least one byte.
    if (value.isEmpty())
        return true;
    // After "name:" a leading space would be skipped, a colon would announce base64 and "<" a URL;
    // a space at the end is easily lost.
    if (value.front() == ' ' || value.front() == ':' || value.front() == '<' || value.back() == ' ')
        return false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte == '\n' || byte == '\r' || byte > 0x7F)
            return false;
    }
    return true;
}

// The second colon marks base64: "example" under dc gives "dc: example", while the UTF-8 of
// "Пример" under o gives "o:: 0J/RgNC40LzQtdGA".
QByteArray ldifLine(const QByteArray& name, const QByteArray& value)
{
    return safeInLdif(value) ? name + ": " + value + '\n' : name + ":: " + value.toBase64() + '\n';
}

}  // namespace

int freeLoopbackPort()
{
    // Binding to port 0 lets the kernel choose a free port, and getsockname() tells which. The
    // socket is closed before the return so that the caller's server can bind the port. The result
    // is 0 when either call fails.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

// The dn line has to open each record and the blank line ends it. An attribute with several values
// is written as several lines of the same name, in the order given.
QByteArray SlapdServer::ldif(const QList<LdapEntry>& entries)
{
    QByteArray text;
    for (const LdapEntry& entry : entries) {
        text += ldifLine("dn", entry.dn.toUtf8());
        for (const auto& [name, value] : entry.attributes)
            text += ldifLine(name.toUtf8(), value);
        text += '\n';
    }
    return text;
}

SlapdServer::SlapdServer(const QList<LdapEntry>& entries, Options options)
    : m_options(options)
{
    // run() and start() may already have left a more exact message, so the general one is set only
    // when there is none.
    if (!m_dir.isValid())
        m_errorText = QStringLiteral("no temporary folder");
    else if (!start(entries) && m_errorText.isEmpty())
        m_errorText = QStringLiteral("slapd did not start");
}

SlapdServer::~SlapdServer()
{
    if (!m_slapd)
        return;
    // A stopped process does not act on SIGTERM until it is continued, and the wait below would
    // run its full ten seconds.
    resume();
    m_slapd->terminate();
    if (!m_slapd->waitForFinished(10000)) {
        m_slapd->kill();
        m_slapd->waitForFinished(5000);
    }
}

QString SlapdServer::url() const
{
    return QStringLiteral("ldap://127.0.0.1:%1").arg(m_port);
}

QString SlapdServer::secureUrl() const
{
    return QStringLiteral("ldaps://127.0.0.1:%1").arg(m_securePort);
}

QString SlapdServer::certificateFile() const
{
    return m_dir.filePath(QStringLiteral("certificate.pem"));
}

void SlapdServer::pause()
{
    // The flag changes only when the signal could be sent, so pausing twice or resuming a running
    // server does nothing.
    if (m_slapd && !m_paused && ::kill(pid_t(m_slapd->processId()), SIGSTOP) == 0)
        m_paused = true;
}

void SlapdServer::resume()
{
    if (m_slapd && m_paused && ::kill(pid_t(m_slapd->processId()), SIGCONT) == 0)
        m_paused = false;
}

bool SlapdServer::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Standard error joins standard output, so readAll() below puts both into the message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Success means that the program started, ended by itself within a minute and returned 0.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        m_errorText = QStringLiteral("%1 %2 failed: %3 %4")
                          .arg(program, arguments.join(u' '), process.errorString(),
                               QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool SlapdServer::start(const QList<LdapEntry>& entries)
{
    // The database folder must exist before slapadd runs, as the configuration names it and the
    // mdb backend does not create it.
    const QString folder = m_dir.path();
    if (!QDir(folder).mkdir(QStringLiteral("db")))
        return false;

    // Stays empty without tls, and then adds nothing to the configuration.
    QString tls;
    if (m_options.tls) {
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        // The key has no passphrase (-nodes), as nobody is there to type one. The address is also
        // given as subjectAltName, where clients look for it when they check the host.
        if (!run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                  key, QStringLiteral("-out"), certificateFile(), QStringLiteral("-days"),
                  QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                  QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")}))
            return false;
        tls = QStringLiteral("TLSCertificateFile %1\nTLSCertificateKeyFile %2\n")
                  .arg(certificateFile(), key);
    }
    // A sizeLimit of 3 with pagesPastLimit gives "limits * size.soft=3 size.hard=3 size.pr=3
    // size.prtotal=unlimited"; with 0 the line is left out.
    QString limits;
    if (m_options.sizeLimit > 0)
        // size.pr: pages up to the limit; prtotal: what a paged search may read in all,
        // by default no more than the limit.
        limits = QStringLiteral("limits * size.soft=%1 size.hard=%1 size.pr=%1%2\n")
                     .arg(m_options.sizeLimit)
                     .arg(m_options.pagesPastLimit ? QStringLiteral(" size.prtotal=unlimited")
                                                   : QString());
    // The order counts: what stands before "database" holds for the whole server, what follows
    // belongs to the database, so the two sets of extra lines go in at %6 and %7. slapd applies
    // the first access rule that matches, so the one for userPassword must precede the general
    // one: passwords serve to bind but cannot be read.
    const QString configuration =
        QStringLiteral("include %1core.schema\n"
                       "include %1cosine.schema\n"
                       "include %1inetorgperson.schema\n"
                       "include %1nis.schema\n"
                       "include %2/activedirectory.schema\n"
                       "modulepath /usr/lib/ldap\n"
                       "moduleload back_mdb\n"
                       "pidfile %2/slapd.pid\n"
                       "argsfile %2/slapd.args\n"
                       "%3"
                       "%6\n"
                       "database mdb\n"
                       "suffix \"%4\"\n"
                       "directory %2/db\n"
                       "maxsize 67108864\n"
                       "%5"
                       "%7\n"
                       "access to attrs=userPassword by anonymous auth by * none\n"
                       "access to * by * read\n")
            .arg(Schema, folder, tls, suffix(), limits, m_options.serverConfiguration,
                 m_options.databaseConfiguration);
    const QString configurationFile = m_dir.filePath(QStringLiteral("slapd.conf"));
    const QString ldifFile = m_dir.filePath(QStringLiteral("entries.ldif"));
    QFile schema(m_dir.filePath(QStringLiteral("activedirectory.schema")));
    if (!schema.open(QIODevice::WriteOnly) || schema.write(ActiveDirectorySchema) < 0)
        return false;
    // The three files are closed before slapadd starts, as buffered text would not be on disk yet.
    schema.close();
    QFile conf(configurationFile);
    QFile data(ldifFile);
    // The suffix entry is the parent of the others and has to be loaded ahead of them.
    const LdapEntry top{suffix(),
                        {{QStringLiteral("objectClass"), "dcObject"},
                         {QStringLiteral("objectClass"), "organization"},
                         {QStringLiteral("dc"), "example"},
                         {QStringLiteral("o"), QStringLiteral("Пример").toUtf8()}}};
    if (!conf.open(QIODevice::WriteOnly) || conf.write(configuration.toUtf8()) < 0
        || !data.open(QIODevice::WriteOnly)
        || data.write(ldif(QList<LdapEntry>{top} + entries)) < 0)
        return false;
    conf.close();
    data.close();
    // slapadd writes the database files directly, without a server, so it must finish before slapd
    // opens them.
    if (!run(QStringLiteral("/usr/sbin/slapadd"),
             {QStringLiteral("-q"), QStringLiteral("-f"), configurationFile, QStringLiteral("-l"),
              ldifFile}))
        return false;

    // Another program may take a free port between the look and slapd's bind: try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Ports are drawn afresh for each attempt, since the last ones may be what made it fail.
        m_port = freeLoopbackPort();
        QString listeners = QStringLiteral("ldap://127.0.0.1:%1/").arg(m_port);
        if (m_options.tls) {
            m_securePort = freeLoopbackPort();
            listeners += QStringLiteral(" ldaps://127.0.0.1:%1/").arg(m_securePort);
        }
        m_slapd = std::make_unique<QProcess>();
        m_slapd->setProcessChannelMode(QProcess::MergedChannels);
        // -d 0 keeps it in the foreground, a child of this test, quiet.
        m_slapd->start(Slapd, {QStringLiteral("-h"), listeners, QStringLiteral("-f"),
                               configurationFile, QStringLiteral("-d"), QStringLiteral("0")});
        // A program that cannot be launched at all would fail the same way again, so there is no
        // further attempt.
        if (!m_slapd->waitForStarted(10000)) {
            m_errorText = Slapd + QStringLiteral(": ") + m_slapd->errorString();
            m_slapd.reset();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        // Asks every 20 ms for up to 20 seconds, and stops early when slapd exits, as it does when
        // it cannot bind its port.
        while (m_slapd->state() == QProcess::Running && !accepts(m_port)
               && waited.elapsed() < 20000)
            QThread::msleep(20);
        // The loop ends on success, exit or timeout alike, so both conditions are asked again.
        // Clearing the text removes what an earlier attempt left, or isRunning() would deny a
        // server that works.
        if (m_slapd->state() == QProcess::Running && accepts(m_port)) {
            m_errorText.clear();
            return true;
        }
        m_slapd->kill();
        m_slapd->waitForFinished(5000);
        // Read after the process has ended, so that its last words are included. Dropping the
        // object afterwards leaves the destructor nothing to stop when the last attempt fails too.
        m_errorText = QStringLiteral("slapd: ") + QString::fromLocal8Bit(m_slapd->readAll());
        m_slapd.reset();
    }
    return false;
}
