#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <utility>

/** One entry to load: its DN and its attribute values, text in UTF-8. */
struct LdapEntry
{
    QString dn;
    QList<std::pair<QString, QByteArray>> attributes;
};

/**
 * A real OpenLDAP server for one test: /usr/sbin/slapd on free loopback ports, with its
 * configuration and an mdb database in a temporary folder, the entries loaded by slapadd
 * before it starts. Runs as whoever runs the test, root or not. Schema: core, cosine,
 * inetorgperson and nis from /etc/ldap/schema, and Active Directory's sAMAccountName,
 * ipPhone, otherMobile, department and memberOf.
 */
class SlapdServer
{
public:
    struct Options
    {
        /** Entries one search may return; 0: no limit. Pages are no larger either. */
        int sizeLimit = 0;
        /** Whether a paged search may go on past sizeLimit, page by page. */
        bool pagesPastLimit = true;
        /** Also listen on ldaps:// and offer StartTLS, with a certificate for 127.0.0.1
         * made by openssl (see certificateFile()). */
        bool tls = false;
        /** slapd.conf lines for the whole server, before the database: "moduleload
         * ppolicy", "security ssf=1", "require authc". */
        QString serverConfiguration = {};
        /** slapd.conf lines of the database, after its own: "overlay ppolicy". */
        QString databaseConfiguration = {};
    };

    /** The suffix the database holds; its entry is loaded before the given ones. */
    static QString suffix() { return QStringLiteral("dc=example,dc=ru"); }

    /** Writes the configuration, loads the entries and starts the server. */
    explicit SlapdServer(const QList<LdapEntry>& entries, Options options);
    /** Stops the server (resuming it first when paused). */
    ~SlapdServer();
    SlapdServer(const SlapdServer&) = delete;
    SlapdServer& operator=(const SlapdServer&) = delete;

    /** Whether the server answers; errorText() says why not. */
    bool isRunning() const { return m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }

    /** "ldap://127.0.0.1:PORT". */
    QString url() const;
    /** "ldaps://127.0.0.1:PORT" when started with tls. */
    QString secureUrl() const;
    /** The server's self-signed certificate (PEM) when started with tls. */
    QString certificateFile() const;

    /** Stops the process in its tracks (SIGSTOP): connections are taken, never answered. */
    void pause();
    void resume();

    /** The entries as LDIF, values that are not plain ASCII in base64 as LDIF demands. */
    static QByteArray ldif(const QList<LdapEntry>& entries);

private:
    bool start(const QList<LdapEntry>& entries);
    bool run(const QString& program, const QStringList& arguments);

    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_slapd;
    int m_port = 0;
    int m_securePort = 0;
    bool m_paused = false;
    QString m_errorText;
};

/** A loopback port nothing listens on at the moment of the call. */
int freeLoopbackPort();
