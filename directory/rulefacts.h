#pragma once

#include "templaterules.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Directory;
struct DirectoryEntry;

/**
 * What the template rules need to know of people, read from the directory: the members
 * of each group a rule names are read once, so that OpenLDAP's groupOfNames and
 * groupOfUniqueNames count as well as Active Directory's memberOf.
 */
class RuleFacts
{
public:
    RuleFacts(Directory& directory, const QList<TemplateRule>& rules);

    /** The attributes to ask for with each person: memberOf and those the rules name. */
    static QStringList attributesFor(const QList<TemplateRule>& rules);

    /** The person's DN, groups and the attributes the rules look at, as text. */
    PersonFacts factsOf(const DirectoryEntry& entry) const;

private:
    QStringList m_attributes;
    /** Normalised group DN -> normalised DNs of its members. */
    QHash<QString, QSet<QString>> m_members;
    /** The groups as the rules spell them, by normalised DN. */
    QHash<QString, QString> m_groupNames;
};
