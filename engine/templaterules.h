#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

/**
 * A rule of the configuration: the template a person gets when every condition it has
 * holds. At least one condition is set.
 */
struct TemplateRule
{
    /** The name after "Rule " in the section's title. */
    QString name;
    /** The line of the section's title, for messages. */
    int line = 0;
    QString templateName;
    /** The DN of a group the person belongs to; empty: no such condition. */
    QString memberOf;
    /** A DN the person's entry lies under; empty: no such condition. */
    QString under;
    /** An attribute that must hold value, letter case ignored; empty: no such condition. */
    QString attribute;
    QString value;
};

/** What the rules look at of a person's entry. */
struct PersonFacts
{
    QString dn;
    /** The DNs of the groups the person belongs to, directly. */
    QStringList groups;
    /** Text values by attribute name in lower case. */
    QHash<QString, QStringList> attributes;
};

/**
 * Whether text reads as a distinguished name: one or more "attribute=value" parts joined
 * by commas, a backslash escaping the next character.
 */
bool isDistinguishedName(const QString& text);

/**
 * The DN in a form two spellings of one name share: spaces around the separators
 * dropped, letter case folded. Escapes are kept as written.
 */
QString normalizedDn(const QString& dn);

/** Whether dn is base itself or lies under it. */
bool isUnder(const QString& dn, const QString& base);

/** Whether every condition of the rule holds for the person. */
bool ruleMatches(const TemplateRule& rule, const PersonFacts& person);

/** The first rule in order that matches the person, or nullptr. */
const TemplateRule* firstMatchingRule(const QList<TemplateRule>& rules, const PersonFacts& person);
