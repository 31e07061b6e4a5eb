#pragma once

#include "attributemap.h"
#include "ldapdirectory.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct RolloutConfig;

/** Where a command reads its people when they come from the directory. */
struct DirectorySource
{
    LdapSettings connection;
    QString base;
    QString filter;
    AttributeMap map;
    /** What the user should hear of the options, for the front end to tell as warnings. */
    QStringList warnings;
};

/** People who have a display name. */
extern const QString DefaultPeopleFilter;
/** Active Directory's user accounts with a display name, disabled ones left out. */
extern const QString ActiveDirectoryPeopleFilter;

/**
 * The options that point a command at the directory, the same for generate and batch:
 * --directory, --base, --filter, --map, --bind-dn, --password-file, --starttls,
 * --ca-file, --timeout, --page-size.
 */
class DirectoryOptions
{
    Q_DECLARE_TR_FUNCTIONS(DirectoryOptions)

public:
    /**
     * Takes the KVARELIN_LDAP_PASSWORD variable out of the process's environment, keeping
     * its value for read(): no program the command starts later (LibreOffice, the browser
     * engine's helpers) inherits the directory password, whether it is used or not.
     */
    DirectoryOptions();

    void addTo(QCommandLineParser& parser) const;

    /** Whether --directory was given. */
    bool isSet(const QCommandLineParser& parser) const;

    /**
     * Whether a directory is named: by --directory, else by the configuration's [Directory]
     * or, a configuration without one, by the url of OpenLDAP's ldap.conf.
     */
    bool isSet(const QCommandLineParser& parser, const RolloutConfig* config) const;

    /** Throws UsageError when an option of the directory is given without --directory. */
    void refuseWithoutDirectory(const QCommandLineParser& parser) const;

    /**
     * The source the options describe, --directory being given. The bind password comes
     * from --password-file (a trailing line break taken off) or else the
     * KVARELIN_LDAP_PASSWORD variable, never from the command line, which other users of
     * the machine can read. Throws UsageError for a missing --base, a value that cannot
     * be, a bind DN without a password or the reverse; ReportableError when the password
     * file cannot be read.
     */
    DirectorySource read(const QCommandLineParser& parser) const;

    /**
     * The same with the configuration's [Directory] (or, without one, ldap.conf's server
     * and base) under the options: an option given wins over the file's key of the same
     * name, and --map adds to the file's map-<field> keys.
     */
    DirectorySource read(const QCommandLineParser& parser, const RolloutConfig* config) const;

    /** The configuration's directory alone, as a program without options reads it. */
    static DirectorySource readConfig(const RolloutConfig& config);

    /**
     * The error for a search of the source that found no entry at all: a wrong base or
     * filter, or a server that shows an anonymous reader nothing.
     */
    static QString nobodyFound(const DirectorySource& source);

private:
    QCommandLineOption m_directory;
    QCommandLineOption m_base;
    QCommandLineOption m_filter;
    QCommandLineOption m_map;
    QCommandLineOption m_bindDn;
    QCommandLineOption m_passwordFile;
    QCommandLineOption m_startTls;
    QCommandLineOption m_caFile;
    QCommandLineOption m_timeout;
    QCommandLineOption m_pageSize;
    std::optional<QByteArray> m_environmentPassword;
};
