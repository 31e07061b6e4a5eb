#pragma once

#include "directory.h"

#include <QByteArray>
#include <QString>

struct ldap;

/** How to reach an LDAP server and who to be there. */
struct LdapSettings
{
    /** "ldap://host[:port]" or "ldaps://host[:port]". */
    QString url;
    /** Turns an ldap:// connection into TLS before anything is sent. */
    bool startTls = false;
    /** Certificates the server's must lead to; empty: the system's store. */
    QString caFile;
    /** Empty: anonymous; otherwise a simple bind with password. */
    QString bindDn;
    QByteArray password;
    /** Limit on connecting and on each answer awaited. */
    int timeoutSeconds = 10;
    /** Entries asked for per page of a search. */
    int pageSize = 1000;
};

/**
 * A directory reached over LDAP v3 through OpenLDAP's client library. Referrals are not
 * followed: Active Directory hands them out for partitions an anonymous or ordinary
 * reader cannot search anyway.
 */
class LdapDirectory : public Directory
{
public:
    /**
     * Connects, turns on TLS when asked, and binds when a bind DN is given. Throws
     * ReportableError naming the server and what went wrong (server unreachable, no
     * answer in time, certificate refused, wrong credentials).
     */
    explicit LdapDirectory(LdapSettings settings);
    ~LdapDirectory() override;
    LdapDirectory(const LdapDirectory&) = delete;
    LdapDirectory& operator=(const LdapDirectory&) = delete;

    QList<DirectoryEntry> searchPeople(const QString& base, const QString& filter,
                                       const QStringList& attributes) override;
    DirectoryEntry findPerson(const QString& base, const QString& filter, const QString& login,
                              const QStringList& attributes) override;

private:
    /** What the library was doing when a call failed; the message says it in the user's words. */
    enum class Step { StartTls, Bind, Search };

    /**
     * Throws the error for a call of the library that returned code; received is how many
     * entries a search had got when it was cut short.
     */
    [[noreturn]] void fail(int code, Step step, const QString& base = QString(),
                           const QString& filter = QString(), qsizetype received = 0) const;

    LdapSettings m_settings;
    ::ldap* m_ldap = nullptr;
};
