#pragma once

#include "directory.h"
#include "quietbrokenpipe.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <memory>
#include <optional>

struct ldap;

/** How to reach an LDAP server and who to be there. */
struct LdapSettings
{
    /**
     * "ldap://host[:port]" or "ldaps://host[:port]"; several, separated by spaces, are
     * tried in turn, the next when a server cannot be reached or does not answer in time.
     */
    QString url;
    /** Turns an ldap:// connection into TLS before anything is sent. */
    bool startTls = false;
    /** Certificates the server's must lead to; empty: the system's store. */
    QString caFile;
    /** Empty: anonymous; otherwise a simple bind with password. */
    QString bindDn;
    QByteArray password;
    /**
     * Where the password came from, for a refused logon to name: the file as the user gave
     * it (--password-file); empty: the KVARELIN_LDAP_PASSWORD variable.
     */
    QString passwordFile;
    /**
     * Limit on each wait: connecting, the TLS handshake, the bind's answer and each page of
     * a search, whether over ldap://, StartTLS or ldaps://.
     */
    int timeoutSeconds = 10;
    /** Entries asked for per page of a search. */
    int pageSize = 1000;
};

/**
 * A directory reached over LDAP v3 through OpenLDAP's client library. Referrals are not
 * followed: Active Directory hands them out for partitions an anonymous or ordinary
 * reader cannot search anyway.
 *
 * Errors name the server and say what to change, in the user's language, with the
 * server's own words after it: an encrypted connection the server demands (--starttls or
 * ldaps://), a server that lets no anonymous reader search (--bind-dn), the state of the
 * reader's account when the server tells it (Active Directory's codes, slapd's password
 * policy), a wait past the time limit.
 */
class LdapDirectory : public Directory
{
    Q_DECLARE_TR_FUNCTIONS(LdapDirectory)

public:
    /**
     * Connects, turns on TLS when asked, and binds when a bind DN is given. Throws
     * ReportableError naming the server and what went wrong (server unreachable, no
     * answer in time, certificate refused, wrong credentials, an account that may not log
     * on).
     */
    explicit LdapDirectory(LdapSettings settings);
    ~LdapDirectory() override;
    LdapDirectory(const LdapDirectory&) = delete;
    LdapDirectory& operator=(const LdapDirectory&) = delete;

    QList<DirectoryEntry> searchPeople(const QString& base, const QString& filter,
                                       const QStringList& attributes) override;
    DirectoryEntry findPerson(const QString& base, const QString& filter, const QString& login,
                              const QStringList& attributes) override;
    QStringList groupMembers(const QString& group) override;

    /** What OpenLDAP's ldap.conf (and ~/.ldaprc) gives as the default server and base. */
    struct SystemDefaults
    {
        QString url;
        QString base;
    };
    /** The defaults as libldap reads them: LDAPCONF, /etc/ldap/ldap.conf, LDAPURI, LDAPBASE... */
    static SystemDefaults systemDefaults();

private:
    /** What the library was doing when a call failed; the message says it in the user's words. */
    enum class Step { Connect, StartTls, Bind, Search };

    /** A call of the library that did not succeed, and what is known about why. */
    struct Failure
    {
        Failure(int code, Step step, bool outOfTime)
            : code(code)
            , step(step)
            , outOfTime(outOfTime)
        {
        }

        int code;
        Step step;
        /** The call took the whole time limit, whatever the library calls its giving up. */
        bool outOfTime;
        /** slapd's password policy's word on a bind (LDAPPasswordPolicyError), or -1. */
        int passwordPolicyError = -1;
        QString base;
        QString filter;
        /** How many entries a search had got when it was cut short. */
        qsizetype received = 0;
    };

    /**
     * Connects to m_address, turns on TLS when asked and binds when a bind DN is given; when
     * another address follows, makes sure the server answers. What failed, or nothing.
     */
    std::optional<Failure> open(bool anotherAddressFollows);
    std::optional<Failure> bind();
    /** Whether the code says the server could not be reached or did not answer in time. */
    static bool isUnreachable(int code);
    [[noreturn]] void fail(const Failure& failure) const;
    QString reasonFor(const Failure& failure, const QString& diagnostic,
                      const QStringList& tlsTrace) const;
    QString logonReason(const Failure& failure, const QString& diagnostic) const;
    /** A refused name and password, naming where each came from. */
    QString wrongNameOrPassword() const;
    bool isEncrypted() const;
    ::ldap* handle() const { return m_connection.get(); }

    /** Closes the connection, even of a constructor that throws. */
    struct Unbind
    {
        void operator()(::ldap* ldap) const;
    };

    // First, so that it covers the whole life of the connection, its closing included.
    QuietBrokenPipe m_quietBrokenPipe;
    LdapSettings m_settings;
    /** The address of m_settings.url the connection is made to. */
    QString m_address;
    std::unique_ptr<::ldap, Unbind> m_connection;
};
