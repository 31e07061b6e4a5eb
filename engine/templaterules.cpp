#include "templaterules.h"

#include <QRegularExpression>

namespace {

// The parts of a DN, split at the commas no backslash escapes.
QStringList dnParts(const QString& dn)
{
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < dn.size(); ++i) {
        const QChar c = dn[i];
        if (c == u'\\' && i + 1 < dn.size()) {
            part += c;
            part += dn[++i];
        } else if (c == u',' || c == u';') {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

// The parts in a form two spellings of one name share: spaces around "=" and the commas
// dropped, letter case folded.
QStringList normalizedParts(const QString& dn)
{
    QStringList parts;
    for (const QString& component : dnParts(dn)) {
        const qsizetype equals = component.indexOf(u'=');
        parts.append((component.left(equals).trimmed() + u'=' + component.mid(equals + 1).trimmed())
                         .toCaseFolded());
    }
    return parts;
}

}  // namespace

bool isDistinguishedName(const QString& text)
{
    // An attribute type, a name or a numeric OID, then "=" and a value that may be empty
    // only in theory: an empty one is a typing slip here.
    static const QRegularExpression part(
        QStringLiteral("^\\s*(?:[A-Za-z][A-Za-z0-9-]*|[0-9]+(?:\\.[0-9]+)+)\\s*=\\s*\\S.*$"));
    if (text.trimmed().isEmpty() || text.trimmed().endsWith(u'\\'))
        return false;
    for (const QString& component : dnParts(text)) {
        // A multi-valued part joins its values with "+".
        if (!part.match(component).hasMatch())
            return false;
    }
    return true;
}

QString normalizedDn(const QString& dn)
{
    return normalizedParts(dn).join(u',');
}

bool isUnder(const QString& dn, const QString& base)
{
    // Part by part: an escaped comma inside a value is no boundary.
    const QStringList entry = normalizedParts(dn);
    const QStringList top = normalizedParts(base);
    return entry.size() >= top.size() && entry.mid(entry.size() - top.size()) == top;
}

bool ruleMatches(const TemplateRule& rule, const PersonFacts& person)
{
    if (!rule.memberOf.isEmpty()) {
        const QString group = normalizedDn(rule.memberOf);
        bool member = false;
        for (const QString& name : person.groups)
            member = member || normalizedDn(name) == group;
        if (!member)
            return false;
    }
    if (!rule.under.isEmpty() && !isUnder(person.dn, rule.under))
        return false;
    if (!rule.attribute.isEmpty()) {
        const QStringList values = person.attributes.value(rule.attribute.toLower());
        bool holds = false;
        for (const QString& value : values)
            holds =
                holds || value.trimmed().compare(rule.value.trimmed(), Qt::CaseInsensitive) == 0;
        if (!holds)
            return false;
    }
    return !rule.memberOf.isEmpty() || !rule.under.isEmpty() || !rule.attribute.isEmpty();
}

const TemplateRule* firstMatchingRule(const QList<TemplateRule>& rules, const PersonFacts& person)
{
    for (const TemplateRule& rule : rules) {
        if (ruleMatches(rule, person))
            return &rule;
    }
    return nullptr;
}
