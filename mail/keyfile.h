#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

typedef struct _GKeyFile GKeyFile;

/**
 * A freedesktop key file (INI-like: [Group], Key=Value, # comments) read and written by
 * GLib's GKeyFile, the reader the desktop's own programs use. Comments, translations and
 * the order of groups and keys survive a round trip; only what is set changes.
 */
class KeyFile
{
public:
    KeyFile();
    ~KeyFile();
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;

    /**
     * Takes the file's bytes. Throws ReportableError naming the path with GLib's own
     * words when they are no key file.
     */
    void load(const QByteArray& bytes, const QString& path);

    QStringList groups() const;
    bool hasGroup(const QString& group) const;
    /** The group's keys in file order; none for a missing group. */
    QStringList keys(const QString& group) const;
    /** The value as it stands in the file, no escapes read: paths of profiles.ini. */
    std::optional<QString> value(const QString& group, const QString& key) const;
    /** A string value with the key-file escapes (\s, \n, \t, \r, \\) read. */
    std::optional<QString> string(const QString& group, const QString& key) const;
    /** Sets a string value, escaped as the format needs; the group is made when missing. */
    void setString(const QString& group, const QString& key, const QString& value);

    /** The whole file as GLib writes it. */
    QByteArray data() const;

private:
    GKeyFile* m_file;
};
