/*
 * Turns the configuration file into a RolloutConfig and stops at the first thing it cannot take.
 * ConfigReader loads the bytes once and hands them to both LineIndex, which keeps line numbers for
 * messages, and KeyFile, which holds the values. read() goes over the sections twice, first for
 * the directory and the templates, then for the rules, because a rule's template is looked up in
 * the folder that [Templates] may set. Errors in sections and values go through fail(), which puts
 * the file and the line before the text.
 */
#include "rolloutconfigfile.h"

#include "keyfile.h"
#include "readfile.h"
#include "reportableerror.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

const QString SystemConfigPath = QStringLiteral("/etc/kvarelin/kvarelin.conf");

namespace {

// The file's texts, translated in this context.
class RolloutConfigFile
{
    Q_DECLARE_TR_FUNCTIONS(RolloutConfigFile)
};

// The space belongs to the prefix: [Rules] and [Rule] do not match it and are refused as unknown
// sections.
const QString RulePrefix = QStringLiteral("Rule ");
const QString DirectorySection = QStringLiteral("Directory");
const QString TemplatesSection = QStringLiteral("Templates");
// What may follow "map-" in a [Directory] key. The same names are the English column titles
// staffColumnNamed() takes.
const QStringList MapFields{QStringLiteral("full_name"), QStringLiteral("position"),
                            QStringLiteral("email"),     QStringLiteral("internal"),
                            QStringLiteral("mobile"),    QStringLiteral("extra_mobile")};

// Where each section and key first stands, for messages: GKeyFile does not tell.
class LineIndex
{
public:
    // Throws for a line that is neither a section, a key nor a comment; GLib's own
    // message would not say which.
    LineIndex(const QByteArray& bytes, const QString& path)
    {
        const QList<QByteArray> lines = bytes.split('\n');
        QString group;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // trimmed() also drops the carriage return that CRLF line ends leave here; with it, a
            // section's line would not end with "]".
            const QString line = QString::fromUtf8(lines[i]).trimmed();
            const int number = int(i) + 1;
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                group = line.mid(1, line.size() - 2);
                m_lines.insert(group, number);
            } else if (line.contains(u'=') && !group.isEmpty()) {
                // A line break joins section and key because neither can hold one, so a key's
                // entry never collides with a section's. "map-email = mail" under [Directory] is
                // stored under "Directory", a line break and "map-email".
                m_lines.insert(group + u'\n' + line.section(u'=', 0, 0).trimmed(), number);
            } else {
                // A key above the first section also ends up here, since group is still empty.
                throw ReportableError(
                    RolloutConfigFile::tr("%1:%2: this line is neither a [section] nor "
                                          "key=value")
                        .arg(shownPath(path))
                        .arg(number));
            }
        }
    }

    // Gives 0 for a section that is not indexed; real lines start at 1.
    int of(const QString& group) const { return m_lines.value(group); }
    int of(const QString& group, const QString& key) const
    {
        // A key that is not indexed gets its section's line, so a message still points near the
        // place.
        return m_lines.value(group + u'\n' + key, of(group));
    }

private:
    // Sections by name, keys by section, a line break and the key; the first of each.
    QHash<QString, int> m_lines;
};

// Holds one loaded file and reads it section by section. The helpers that return std::optional
// give none for a missing key and call fail() for a wrong value, so their callers have only
// absence to handle.
class ConfigReader
{
public:
    // Members are initialised in the order of their declaration, so m_bytes must stay declared
    // before m_lines, which reads it. LineIndex runs before load(), so a line it cannot place is
    // reported with its number and not by the key file's parser.
    explicit ConfigReader(const QString& path)
        : m_path(path)
        , m_folder(QFileInfo(path).absolutePath())
        , m_bytes(readWholeFile(path))
        , m_lines(m_bytes, path)
    {
        m_file.load(m_bytes, path);
    }

    RolloutConfig read()
    {
        RolloutConfig config;
        config.path = QFileInfo(m_path).absoluteFilePath();
        // Stands until [Templates] names another folder; without that section the rules look
        // beside the configuration file.
        config.templateFolder = m_folder;
        for (const QString& group : m_file.groups()) {
            if (group == DirectorySection)
                config.directory = readDirectory();
            else if (group == TemplatesSection)
                readTemplates(config);
            else if (!group.startsWith(RulePrefix)
                     || group.mid(RulePrefix.size()).trimmed().isEmpty())
                fail(m_lines.of(group),
                     RolloutConfigFile::tr("unknown section [%1]; the sections are [Directory], "
                                           "[Templates] and [Rule <name>]")
                         .arg(group));
        }
        // The rules name their templates in the folder, wherever [Templates] stands.
        for (const QString& group : m_file.groups()) {
            // The prefix alone is enough here: the first pass has refused a rule with a blank
            // name.
            if (group.startsWith(RulePrefix))
                config.rules.append(readRule(group, config.templateFolder));
        }
        return config;
    }

private:
    // Never returns, so callers may use a value after its check without an else. The text goes in
    // last, so a "%1" quoted in it from the file stays as it was typed.
    [[noreturn]] void fail(int line, const QString& text) const
    {
        //: %1 the configuration file, %2 the line, %3 what is wrong with it
        throw ReportableError(
            RolloutConfigFile::tr("%1:%2: %3").arg(shownPath(m_path)).arg(line).arg(text));
    }

    // With a prefix, a key that begins with it passes here whatever follows; readDirectory()
    // checks the rest of a "map-" key against MapFields.
    void refuseUnknownKeys(const QString& group, const QStringList& known,
                           const QString& prefix = QString()) const
    {
        QStringList names = known;
        if (!prefix.isEmpty())
            names.append(prefix + QStringLiteral("<field>"));
        for (const QString& key : m_file.keys(group)) {
            if (!known.contains(key) && (prefix.isEmpty() || !key.startsWith(prefix)))
                fail(m_lines.of(group, key),
                     //: %1 the key, %2 the section, %3 the keys it may have
                     RolloutConfigFile::tr("unknown key \"%1\" in [%2]; it takes %3")
                         .arg(key, group, names.join(QStringLiteral(", "))));
        }
    }

    // The value, trimmed; none for a missing key, an error for an empty one.
    std::optional<QString> text(const QString& group, const QString& key) const
    {
        const std::optional<QString> value = m_file.string(group, key);
        if (!value)
            return std::nullopt;
        // A key with nothing after "=" is an error and not a missing key, so callers can let an
        // empty string stand for "not given".
        if (value->trimmed().isEmpty())
            fail(m_lines.of(group, key), RolloutConfigFile::tr("%1 has no value").arg(key));
        return value->trimmed();
    }

    std::optional<QString> distinguishedName(const QString& group, const QString& key) const
    {
        const std::optional<QString> value = text(group, key);
        if (value && !isDistinguishedName(*value))
            fail(m_lines.of(group, key),
                 RolloutConfigFile::tr("%1: \"%2\" is not a distinguished name, such as "
                                       "OU=Staff,DC=example,DC=ru")
                     .arg(key, *value));
        return value;
    }

    std::optional<int> number(const QString& group, const QString& key) const
    {
        const std::optional<QString> value = text(group, key);
        if (!value)
            return std::nullopt;
        bool ok = false;
        // toInt() fails for text such as "30s" and for numbers an int cannot hold; 0 and negative
        // numbers are refused with them.
        const int result = value->toInt(&ok);
        if (!ok || result <= 0)
            fail(
                m_lines.of(group, key),
                RolloutConfigFile::tr("%1: \"%2\" is not a whole number above 0").arg(key, *value));
        return result;
    }

    // An existing file, relative to the configuration's folder.
    std::optional<QString> existingFile(const QString& group, const QString& key) const
    {
        const std::optional<QString> value = text(group, key);
        if (!value)
            return std::nullopt;
        // An absolute value stays as it is. For /etc/kvarelin/kvarelin.conf the value "ca.pem"
        // becomes /etc/kvarelin/ca.pem, whatever the working directory.
        const QString path = QDir(m_folder).absoluteFilePath(*value);
        if (!QFileInfo(path).isFile())
            fail(m_lines.of(group, key),
                 RolloutConfigFile::tr("%1: there is no file \"%2\"").arg(key, shownPath(path)));
        return path;
    }

    DirectoryConfig readDirectory() const;
    void readTemplates(RolloutConfig& config) const;
    TemplateRule readRule(const QString& group, const QString& folder) const;
    QString templatePath(const QString& group, const QString& key, const QString& folder) const;

    QString m_path;
    QString m_folder;
    QByteArray m_bytes;
    LineIndex m_lines;
    KeyFile m_file;
};

// No key is demanded here, so an empty [Directory] section passes. Values that are given are
// checked for their form or, for files, on disk; no server is contacted.
DirectoryConfig ConfigReader::readDirectory() const
{
    const QString& group = DirectorySection;
    refuseUnknownKeys(group,
                      {QStringLiteral("url"), QStringLiteral("base"), QStringLiteral("filter"),
                       QStringLiteral("bind-dn"), QStringLiteral("password-file"),
                       QStringLiteral("ca-file"), QStringLiteral("starttls"),
                       QStringLiteral("timeout"), QStringLiteral("page-size")},
                      QStringLiteral("map-"));
    DirectoryConfig directory;
    directory.url = text(group, QStringLiteral("url"));
    for (const QString& address :
         directory.url.value_or(QString()).split(u' ', Qt::SkipEmptyParts)) {
        if (!address.startsWith(QStringLiteral("ldap://"), Qt::CaseInsensitive)
            && !address.startsWith(QStringLiteral("ldaps://"), Qt::CaseInsensitive))
            fail(m_lines.of(group, QStringLiteral("url")),
                 RolloutConfigFile::tr("url: \"%1\" is not an LDAP address; give ldap://server "
                                       "or ldaps://server")
                     .arg(address));
    }
    directory.base = distinguishedName(group, QStringLiteral("base"));
    directory.filter = text(group, QStringLiteral("filter"));
    directory.caFile = existingFile(group, QStringLiteral("ca-file"));
    directory.timeoutSeconds = number(group, QStringLiteral("timeout"));
    directory.pageSize = number(group, QStringLiteral("page-size"));
    if (const std::optional<QString> startTls = text(group, QStringLiteral("starttls"))) {
        // Just these two lower-case spellings count; "True", "yes" and "1" are refused. Without
        // the key, startTls keeps what DirectoryConfig gave it.
        if (*startTls != QStringLiteral("true") && *startTls != QStringLiteral("false"))
            fail(
                m_lines.of(group, QStringLiteral("starttls")),
                RolloutConfigFile::tr("starttls: \"%1\" is neither true nor false").arg(*startTls));
        directory.startTls = *startTls == QStringLiteral("true");
    }
    // The bind DN may be Active Directory's user@domain as well as a DN.
    directory.bindDn = text(group, QStringLiteral("bind-dn"));
    directory.passwordFile = existingFile(group, QStringLiteral("password-file"));
    // The logon script of every user may need to read it; the rest of the world not.
    if (directory.passwordFile
        && (QFileInfo(*directory.passwordFile).permissions() & QFile::ReadOther))
        fail(m_lines.of(group, QStringLiteral("password-file")),
             RolloutConfigFile::tr("password-file: every user of this machine can read \"%1\"; "
                                   "chmod o-r keeps it to its owner and group")
                 .arg(shownPath(*directory.passwordFile)));
    for (const QString& key : m_file.keys(group)) {
        if (!key.startsWith(QStringLiteral("map-")))
            continue;
        // 4 is the length of "map-": the line "map-email = mail" ends as the entry "email=mail".
        const QString field = key.mid(4);
        if (!MapFields.contains(field))
            fail(m_lines.of(group, key),
                 RolloutConfigFile::tr("%1: \"%2\" is not a field; the fields are %3")
                     .arg(key, field, MapFields.join(QStringLiteral(", "))));
        // Read with string() and not text(), so an empty value is not refused here: "map-email="
        // gives "email=".
        directory.maps.append(field + u'='
                              + m_file.string(group, key).value_or(QString()).trimmed());
    }
    return directory;
}

// The folder must be settled before the default template is looked up, since templatePath()
// resolves the name in config.templateFolder. The folder itself is relative to the configuration's
// folder.
void ConfigReader::readTemplates(RolloutConfig& config) const
{
    const QString& group = TemplatesSection;
    refuseUnknownKeys(group, {QStringLiteral("folder"), QStringLiteral("default")});
    if (const std::optional<QString> folder = text(group, QStringLiteral("folder"))) {
        config.templateFolder = QDir(m_folder).absoluteFilePath(*folder);
        if (!QFileInfo(config.templateFolder).isDir())
            fail(m_lines.of(group, QStringLiteral("folder")),
                 RolloutConfigFile::tr("folder: there is no folder \"%1\"")
                     .arg(shownPath(config.templateFolder)));
    }
    // templatePath() expects the key to be there, so its presence is tested first. A key with an
    // empty value still goes on and is refused by text().
    if (m_file.string(group, QStringLiteral("default")))
        config.defaultTemplate =
            templatePath(group, QStringLiteral("default"), config.templateFolder);
}

// An empty string in the rule means that the condition is not given. This is unambiguous because
// text() refuses empty values, so emptiness can come only from a missing key.
TemplateRule ConfigReader::readRule(const QString& group, const QString& folder) const
{
    refuseUnknownKeys(group, {QStringLiteral("template"), QStringLiteral("member-of"),
                              QStringLiteral("under"), QStringLiteral("attribute"),
                              QStringLiteral("value")});
    TemplateRule rule;
    rule.name = group.mid(RulePrefix.size()).trimmed();
    rule.line = m_lines.of(group);
    if (!m_file.string(group, QStringLiteral("template")))
        fail(rule.line, RolloutConfigFile::tr("the rule \"%1\" names no template; give "
                                              "template=<file>")
                            .arg(rule.name));
    rule.templateName = templatePath(group, QStringLiteral("template"), folder);
    rule.memberOf = distinguishedName(group, QStringLiteral("member-of")).value_or(QString());
    rule.under = distinguishedName(group, QStringLiteral("under")).value_or(QString());
    rule.attribute = text(group, QStringLiteral("attribute")).value_or(QString());
    // A value may be empty only by mistake: it would match no one.
    rule.value = text(group, QStringLiteral("value")).value_or(QString());
    // True when just one of the two is empty: they go together or not at all. The message points
    // at the line of the one that is there, since the other has none.
    if (rule.attribute.isEmpty() != rule.value.isEmpty())
        fail(m_lines.of(group, rule.attribute.isEmpty() ? QStringLiteral("value")
                                                        : QStringLiteral("attribute")),
             rule.attribute.isEmpty()
                 ? RolloutConfigFile::tr("the rule \"%1\" has a value but no attribute")
                       .arg(rule.name)
                 : RolloutConfigFile::tr("the rule \"%1\" has an attribute but no value")
                       .arg(rule.name));
    // value needs no test of its own: after the check above it is empty exactly when attribute is.
    if (rule.memberOf.isEmpty() && rule.under.isEmpty() && rule.attribute.isEmpty())
        fail(rule.line, RolloutConfigFile::tr("the rule \"%1\" has no condition; give member-of, "
                                              "under, or attribute and value")
                            .arg(rule.name));
    return rule;
}

// Both callers make sure that the key exists, so value_or() never falls back. The full path is
// returned, while the message gives the name as written and the folder.
QString ConfigReader::templatePath(const QString& group, const QString& key,
                                   const QString& folder) const
{
    const QString name = text(group, key).value_or(QString());
    const QString path = QDir(folder).absoluteFilePath(name);
    if (!QFileInfo(path).isFile())
        fail(m_lines.of(group, key),
             //: %1 the key, %2 the template's name, %3 the templates' folder
             RolloutConfigFile::tr("%1: the template \"%2\" is not in \"%3\"")
                 .arg(key, name, shownPath(folder)));
    return path;
}

}  // namespace

// A path that was named or set in the variable is returned without looking whether the file
// exists, so a mistyped one is not quietly replaced by the system's file. An empty variable counts
// as unset.
QString configPathToRead(const QString& named)
{
    if (!named.isEmpty())
        return named;
    if (!qEnvironmentVariableIsEmpty("KVARELIN_CONFIG"))
        return qEnvironmentVariable("KVARELIN_CONFIG");
    return QFileInfo::exists(SystemConfigPath) ? SystemConfigPath : QString();
}

RolloutConfig readRolloutConfig(const QString& path)
{
    return ConfigReader(path).read();
}
