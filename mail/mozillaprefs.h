#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

/**
 * A Thunderbird preferences file (prefs.js) read as Thunderbird reads a user's one: nothing
 * but user_pref("name", value); statements, whose value is a string in single or double
 * quotes (with the escapes \", \', \\, \n, \r, \xNN, \uNNNN), true, false or a 32-bit
 * integer, between comments of three kinds (#, // and C's block comments). A file with anything
 * else is refused as a whole, so that one the program does not understand is never
 * written back. Setting a value rewrites only that value's statements; every other byte
 * stays as it was.
 */
class MozillaPrefs
{
public:
    /**
     * Reads the file's bytes. Throws ReportableError naming the path and the line of the
     * first thing that is no setting.
     */
    MozillaPrefs(const QByteArray& bytes, const QString& path);

    /** The value the name ends up with (a later statement wins): QString, int or bool. */
    std::optional<QVariant> value(const QString& name) const;
    /** The string value of the name; the empty string when it has none or another type. */
    QString string(const QString& name) const;
    /** Every name the file sets, once each, in the order of their first statements. */
    QStringList names() const;

    /**
     * Gives the name the value (QString or bool): each of its statements is rewritten in
     * place; a name without one gets a new line after the last line whose setting starts
     * with nearPrefix, or at the end.
     */
    void set(const QString& name, const QVariant& value, const QString& nearPrefix);

    /** The file's bytes with the changes made. */
    const QByteArray& bytes() const { return m_bytes; }

    /** A setting as Thunderbird writes it: user_pref("name", value); */
    static QByteArray statement(const QString& name, const QVariant& value);

private:
    struct Setting
    {
        QString name;
        QVariant value;
        qsizetype begin;  // the statement's first byte
        qsizetype end;    // after its ";"
    };

    void parse();

    QString m_path;
    QByteArray m_bytes;
    QList<Setting> m_settings;
};
