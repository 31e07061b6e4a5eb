/*
 * Turns the command-line options and, when given, a rollout configuration into a DirectorySource
 * to search with. fileValues() rewrites the configuration as values keyed by option name,
 * OptionValues lays the parsed command line over them, and read() checks the merged result,
 * throwing at the first thing that does not fit. The constructor moves the password variable from
 * the environment into the object, so an instance has to exist before the command starts other
 * programs. addTo() comes before the parser parses, and parsing before isSet(),
 * refuseWithoutDirectory() or read().
 */
#include "directoryoptions.h"

#include "readfile.h"
#include "rolloutconfig.h"
#include "usageerror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

const QString DefaultPeopleFilter = QStringLiteral("(&(objectClass=person)(displayName=*))");
// The OID selects Active Directory's bitwise AND match, and 2 is the disabled flag of
// userAccountControl: 514 (512 + 2) matches and is negated away, 512 stays.
const QString ActiveDirectoryPeopleFilter =
    QStringLiteral("(&(objectCategory=person)(objectClass=user)(displayName=*)"
                   "(!(userAccountControl:1.2.840.113556.1.4.803:=2)))");

namespace {

const char* const PasswordVariable = "KVARELIN_LDAP_PASSWORD";

QString optionName(const QCommandLineOption& option)
{
    return QStringLiteral("--") + option.names().constLast();
}

// The options' values: the command line's, else the configuration file's.
class OptionValues
{
public:
    // Keeps a reference to the parser, which must outlive this object.
    OptionValues(const QCommandLineParser& parser, QHash<QString, QStringList> file)
        : m_parser(parser)
        , m_file(std::move(file))
    {
    }

    bool isSet(const QCommandLineOption& option) const
    {
        // The key is the option's last name, so the strings in fileValues() have to equal the
        // names the constructor gives; a mismatch would leave the file's value unnoticed.
        return m_parser.isSet(option) || m_file.contains(option.names().constLast());
    }
    // False when both places give the option, since the command line's value is then the one in
    // use.
    bool fromFile(const QCommandLineOption& option) const
    {
        return !m_parser.isSet(option) && m_file.contains(option.names().constLast());
    }
    QString value(const QCommandLineOption& option) const
    {
        // An option set nowhere gives an empty string, through an empty list from the hash; read()
        // relies on this when it tests for emptiness.
        return m_parser.isSet(option) ? m_parser.value(option)
                                      : m_file.value(option.names().constLast()).value(0);
    }
    // The file's first, so that an option given for the same field wins.
    QStringList values(const QCommandLineOption& option) const
    {
        return m_file.value(option.names().constLast()) + m_parser.values(option);
    }

private:
    const QCommandLineParser& m_parser;
    QHash<QString, QStringList> m_file;
};

// The configuration's directory by the names of the options; without a [Directory]
// section, the server and base OpenLDAP's ldap.conf gives.
QHash<QString, QStringList> fileValues(const RolloutConfig& config)
{
    QHash<QString, QStringList> values;
    const auto put = [&values](const char* option, const std::optional<QString>& value) {
        // An empty value counts as absent, so an empty filter in the configuration leads to the
        // default one, while an empty --filter is refused in read().
        if (value && !value->isEmpty())
            values.insert(QString::fromLatin1(option), {*value});
    };
    // ldap.conf serves only when the whole section is absent: a [Directory] without a base is not
    // completed from it, and read() then insists on --base.
    if (!config.directory) {
        const LdapDirectory::SystemDefaults defaults = LdapDirectory::systemDefaults();
        put("directory", defaults.url);
        put("base", defaults.base);
        return values;
    }
    const DirectoryConfig& directory = *config.directory;
    put("directory", directory.url);
    put("base", directory.base);
    put("filter", directory.filter);
    put("bind-dn", directory.bindDn);
    put("password-file", directory.passwordFile);
    put("ca-file", directory.caFile);
    // The null string is a placeholder: isSet() looks only for the key. A false setting therefore
    // inserts nothing, and no option on the command line turns a true one off.
    if (directory.startTls.value_or(false))
        values.insert(QStringLiteral("starttls"), {QString()});
    // Passed on as text, so that the file's numbers meet the same check in positiveNumber() as
    // typed ones; a 0 is refused there.
    if (directory.timeoutSeconds)
        put("timeout", QString::number(*directory.timeoutSeconds));
    if (directory.pageSize)
        put("page-size", QString::number(*directory.pageSize));
    if (!directory.maps.isEmpty())
        values.insert(QStringLiteral("map"), directory.maps);
    return values;
}

int positiveNumber(const OptionValues& parser, const QCommandLineOption& option, int fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    // The whole text must convert: "10s", "2.5" and "3000000000", too large for an int, fail
    // through ok, while "0" and "-5" convert and are caught by the second test.
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value <= 0)
        throw UsageError(
            //: %1 the option, %2 its value
            DirectoryOptions::tr("%1: \"%2\" is not a whole number above 0")
                .arg(optionName(option), parser.value(option)));
    return value;
}

// A file the configuration names was checked as it was read: only its owner and group may
// read it, which the logon script of every user of the group needs.
QByteArray passwordFromFile(const QString& path)
{
    // The loop below takes off every CR and LF at the end, so a password ending in one cannot be
    // given by file. A file of nothing but line breaks comes out empty, which read() refuses.
    QByteArray password = readWholeFile(path);
    // "echo secret > file" leaves a line break the password does not hold.
    while (password.endsWith('\n') || password.endsWith('\r'))
        password.chop(1);
    return password;
}

// A password file others may read, named on the command line, is worth a word.
std::optional<QString> readersWarning(const QString& path)
{
    // Either bit is enough: mode 640 or 604 brings the warning, 600 does not.
    const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther;
    if (!(QFileInfo(path).permissions() & others))
        return std::nullopt;
    return DirectoryOptions::tr("%1: other users of this machine can read the password; chmod "
                                "600 keeps it yours")
        .arg(shownPath(path));
}

// Takes the password out of the environment, so that no program started later (LibreOffice,
// the browser engine's helpers) inherits it.
std::optional<QByteArray> takePasswordFromEnvironment()
{
    if (!qEnvironmentVariableIsSet(PasswordVariable))
        return std::nullopt;
    // A variable set to nothing gives an empty password, not nullopt, so read() calls it empty and
    // not missing. A DirectoryOptions built later in the process finds the variable gone.
    const QByteArray password = qgetenv(PasswordVariable);
    qunsetenv(PasswordVariable);
    return password;
}

}  // namespace

DirectoryOptions::DirectoryOptions()
    : m_directory(QStringLiteral("directory"),
                  tr("Reads the people from this LDAP server: ldap://server[:port] or "
                     "ldaps://server[:port] (Active Directory, FreeIPA, OpenLDAP); several, "
                     "separated by spaces, are tried in turn."),
                  tr("url"))
    , m_base(QStringLiteral("base"),
             tr("With --directory (required): where to look, the whole subtree, e.g. "
                "\"ou=Staff,dc=example,dc=ru\"."),
             tr("dn"))
    , m_filter(QStringLiteral("filter"),
               //: %1 the default LDAP filter
               tr("With --directory: which entries are people, an LDAP filter. Default: %1, the "
                  "entries with a display name. For Active Directory's enabled accounts only, "
                  "see kvarelin-cli batch --help.")
                   .arg(DefaultPeopleFilter),
               tr("filter"))
    , m_map(QStringLiteral("map"),
            tr("With --directory: takes a field from another attribute, e.g. --map "
               "internal=telephoneNumber; may be given more than once. Fields and their "
               "attributes: full_name displayName (cn when missing), position title, email "
               "mail, internal ipPhone, mobile mobile, extra_mobile otherMobile (the first of "
               "several). An empty attribute leaves the field empty."),
            tr("field=attribute"))
    , m_bindDn(QStringLiteral("bind-dn"),
               //: %1 the environment variable
               tr("With --directory: logs on as this entry (a simple bind; in Active Directory "
                  "also user@domain). Left out: anonymously. The password comes from "
                  "--password-file or the %1 variable, never from the command line.")
                   .arg(QString::fromLatin1(PasswordVariable)),
               tr("dn"))
    , m_passwordFile(QStringLiteral("password-file"),
                     tr("With --bind-dn: the file holding the password (a final line break is "
                        "not part of it)."),
                     tr("file"))
    , m_startTls(QStringLiteral("starttls"),
                 tr("With an ldap:// address: turns the connection into TLS (StartTLS) before "
                    "anything else is sent."))
    , m_caFile(QStringLiteral("ca-file"),
               tr("With ldaps:// or --starttls: the server's certificate must lead to one in "
                  "this PEM file instead of the system's store."),
               tr("file"))
    , m_timeout(QStringLiteral("timeout"),
                tr("With --directory: gives up connecting, setting up TLS, logging on or "
                   "waiting for a page of results after this many seconds each. Default: 10."),
                tr("seconds"))
    , m_pageSize(QStringLiteral("page-size"),
                 tr("With --directory: entries per page of results (default 1000, Active "
                    "Directory's largest); a server with a smaller page limit needs a smaller "
                    "one."),
                 tr("entries"))
    , m_environmentPassword(takePasswordFromEnvironment())
{
}

void DirectoryOptions::addTo(QCommandLineParser& parser) const
{
    parser.addOptions({m_directory, m_base, m_filter, m_map, m_bindDn, m_passwordFile, m_startTls,
                       m_caFile, m_timeout, m_pageSize});
}

bool DirectoryOptions::isSet(const QCommandLineParser& parser) const
{
    return parser.isSet(m_directory);
}

void DirectoryOptions::refuseWithoutDirectory(const QCommandLineParser& parser) const
{
    // Only the command line counts here: with a directory named just by the configuration, a lone
    // --filter would still throw.
    if (isSet(parser))
        return;
    for (const QCommandLineOption* option : {&m_base, &m_filter, &m_map, &m_bindDn, &m_passwordFile,
                                             &m_startTls, &m_caFile, &m_timeout, &m_pageSize}) {
        if (parser.isSet(*option))
            throw UsageError(tr("%1 needs --directory").arg(optionName(*option)));
    }
}

DirectorySource DirectoryOptions::read(const QCommandLineParser& parser) const
{
    return read(parser, nullptr);
}

DirectorySource DirectoryOptions::read(const QCommandLineParser& parser,
                                       const RolloutConfig* config) const
{
    // Without a configuration the hash is empty and ldap.conf is not consulted either, as that
    // fallback lies inside fileValues().
    const OptionValues values(parser, config ? fileValues(*config) : QHash<QString, QStringList>());
    DirectorySource source;
    LdapSettings& connection = source.connection;
    connection.url = values.value(m_directory).trimmed();
    const QStringList addresses = connection.url.split(u' ', Qt::SkipEmptyParts);
    bool secure = !addresses.isEmpty();
    for (const QString& address : addresses) {
        const bool plain = address.startsWith(QStringLiteral("ldap://"), Qt::CaseInsensitive);
        if (!plain && !address.startsWith(QStringLiteral("ldaps://"), Qt::CaseInsensitive))
            throw UsageError(tr("--directory: \"%1\" is not an LDAP address; give "
                                "ldap://server or ldaps://server")
                                 .arg(address));
        secure = secure && !plain;
    }
    if (addresses.isEmpty())
        throw UsageError(tr("--directory: the address is empty"));
    connection.startTls = values.isSet(m_startTls);
    if (connection.startTls && secure)
        throw UsageError(tr("--starttls: an ldaps:// connection is encrypted from the start"));

    source.base = values.value(m_base).trimmed();
    if (source.base.isEmpty())
        throw UsageError(tr("--base is required with --directory, e.g. --base "
                            "\"ou=Staff,dc=example,dc=ru\""));
    source.filter = values.isSet(m_filter) ? values.value(m_filter).trimmed() : DefaultPeopleFilter;
    if (source.filter.isEmpty())
        throw UsageError(tr("--filter: the filter is empty"));
    // A later assignment overwrites an earlier one for the same field: internal=ipPhone from the
    // file, then --map internal=telephoneNumber, leaves telephoneNumber.
    for (const QString& assignment : values.values(m_map))
        source.map.assign(assignment);

    if (values.isSet(m_caFile)) {
        connection.caFile = values.value(m_caFile);
        if (!QFileInfo(connection.caFile).isFile())
            throw UsageError(tr("--ca-file: there is no file \"%1\"").arg(connection.caFile));
        // Resolved against the current directory now, so the path keeps its meaning if the working
        // directory changes later.
        connection.caFile = QFileInfo(connection.caFile).absoluteFilePath();
    }
    // The member's own initial value goes in as the fallback, so the defaults live in
    // LdapSettings.
    connection.timeoutSeconds = positiveNumber(values, m_timeout, connection.timeoutSeconds);
    connection.pageSize = positiveNumber(values, m_pageSize, connection.pageSize);

    connection.bindDn = values.value(m_bindDn).trimmed();
    if (values.isSet(m_bindDn) && connection.bindDn.isEmpty())
        throw UsageError(tr("--bind-dn: the name is empty; leave the option out to read "
                            "anonymously"));
    // Without a bind DN the search is anonymous and the work ends here: a password from the
    // environment is ignored, a password file is refused.
    if (connection.bindDn.isEmpty()) {
        if (values.isSet(m_passwordFile))
            throw UsageError(tr("--password-file needs --bind-dn"));
        return source;
    }
    // The file wins over the environment variable, even when only the configuration names it.
    if (values.isSet(m_passwordFile)) {
        connection.passwordFile = values.value(m_passwordFile);
        connection.password = passwordFromFile(connection.passwordFile);
        if (!values.fromFile(m_passwordFile)) {
            if (const std::optional<QString> warning = readersWarning(connection.passwordFile))
                source.warnings << *warning;
        }
    } else if (m_environmentPassword) {
        connection.password = *m_environmentPassword;
    } else {
        throw UsageError(
            //: %1 the environment variable
            tr("--bind-dn needs a password: --password-file FILE or the %1 variable")
                .arg(QString::fromLatin1(PasswordVariable)));
    }
    // A simple bind with a name and no password is an anonymous one that reports success.
    if (connection.password.isEmpty())
        throw UsageError(tr("--bind-dn: the password is empty"));
    return source;
}

bool DirectoryOptions::isSet(const QCommandLineParser& parser, const RolloutConfig* config) const
{
    // fileValues() drops an empty url, so a [Directory] with an empty one does not count as naming
    // a directory.
    return isSet(parser) || (config && fileValues(*config).contains(QStringLiteral("directory")));
}

DirectorySource DirectoryOptions::readConfig(const RolloutConfig& config)
{
    // Stands for an empty command line. The options are still registered and parse() still called,
    // because QCommandLineParser warns when asked about an unknown option or before parsing; the
    // one list element is taken as the program's name.
    QCommandLineParser parser;
    const DirectoryOptions options;
    options.addTo(parser);
    parser.parse({QStringLiteral("kvarelin")});
    return options.read(parser, &config);
}

// The bind DN tells whether the search was anonymous; only then does the text suggest logging on.
QString DirectoryOptions::nobodyFound(const DirectorySource& source)
{
    //: %1 the server, %2 the base DN, %3 the LDAP filter
    return source.connection.bindDn.isEmpty()
               ? tr("Directory %1: no entry under \"%2\" matches %3; check --base and --filter "
                    "(a server may also show anonymous readers nothing: then log on with "
                    "--bind-dn)")
                     .arg(source.connection.url, source.base, source.filter)
               : tr("Directory %1: no entry under \"%2\" matches %3; check --base and --filter")
                     .arg(source.connection.url, source.base, source.filter);
}
