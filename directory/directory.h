#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

/** One entry of a directory: its distinguished name and the values asked for. */
struct DirectoryEntry
{
    QString dn;
    /** Values by attribute name in lower case, in the order the server sent them. */
    QHash<QString, QList<QByteArray>> values;

    /** The attribute's values (text arrives as UTF-8); none when the entry lacks it. */
    QList<QByteArray> valuesOf(const QString& attribute) const
    {
        return values.value(attribute.toLower());
    }
};

/**
 * Where an organisation keeps its people: Active Directory, FreeIPA, OpenLDAP. Every call
 * throws ReportableError, in the user's language and naming the server, when the directory
 * cannot answer it.
 */
class Directory
{
public:
    virtual ~Directory() = default;

    /**
     * Every entry under base (the whole subtree) that matches filter, an LDAP search
     * filter, with the attributes named; all of them, however many pages the server
     * hands them out in, in the server's order.
     */
    virtual QList<DirectoryEntry> searchPeople(const QString& base, const QString& filter,
                                               const QStringList& attributes) = 0;

    /**
     * The one entry under base that matches filter and whose uid or sAMAccountName is
     * login, taken as a plain value (characters such as "*" match only themselves).
     * Throws when no entry or more than one matches.
     */
    virtual DirectoryEntry findPerson(const QString& base, const QString& filter,
                                      const QString& login, const QStringList& attributes) = 0;

    /**
     * The DNs a group lists as its members: member (groupOfNames, Active Directory's
     * groups) and uniqueMember (groupOfUniqueNames). None when there is no such entry.
     */
    virtual QStringList groupMembers(const QString& group) = 0;
};
