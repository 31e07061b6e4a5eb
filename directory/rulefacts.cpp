/*
 * Gathers a person's groups from two sides: the memberOf values of the person's own entry, and the
 * member lists of the groups the rules name. The constructor reads those lists up front, so
 * factsOf only looks things up. Both sides of a membership test go through normalizedDn, since DNs
 * are compared as plain strings.
 */
#include "rulefacts.h"

#include "directory.h"

namespace {

const QString MemberOf = QStringLiteral("memberOf");

}  // namespace

RuleFacts::RuleFacts(Directory& directory, const QList<TemplateRule>& rules)
    : m_attributes(attributesFor(rules))
{
    for (const TemplateRule& rule : rules) {
        if (rule.memberOf.isEmpty())
            continue;
        const QString group = normalizedDn(rule.memberOf);
        if (m_members.contains(group))
            continue;
        // Creates the set even for a group without members, so a later rule naming the same group
        // does not read it again.
        QSet<QString>& members = m_members[group];
        m_groupNames.insert(group, rule.memberOf);
        for (const QString& member : directory.groupMembers(rule.memberOf))
            members.insert(normalizedDn(member));
    }
}

QStringList RuleFacts::attributesFor(const QList<TemplateRule>& rules)
{
    QStringList names{MemberOf};
    for (const TemplateRule& rule : rules) {
        if (!rule.attribute.isEmpty() && !names.contains(rule.attribute, Qt::CaseInsensitive))
            names.append(rule.attribute);
    }
    return names;
}

PersonFacts RuleFacts::factsOf(const DirectoryEntry& entry) const
{
    PersonFacts facts;
    facts.dn = entry.dn;
    for (const QByteArray& group : entry.valuesOf(MemberOf))
        facts.groups.append(QString::fromUtf8(group));
    const QString dn = normalizedDn(entry.dn);
    // A group found both here and in memberOf is listed twice, perhaps in different spellings.
    for (auto group = m_members.cbegin(); group != m_members.cend(); ++group) {
        if (group.value().contains(dn))
            facts.groups.append(m_groupNames.value(group.key()));
    }
    for (const QString& attribute : m_attributes) {
        // Keys are lower case, so lookups must be too. An attribute without values still gets an
        // empty list.
        QStringList& values = facts.attributes[attribute.toLower()];
        for (const QByteArray& value : entry.valuesOf(attribute))
            values.append(QString::fromUtf8(value));
    }
    return facts;
}
