/*
 * Keeps one LDAP attribute name for each staff list column and uses that table in two directions:
 * attributes() lists what a search has to request, and personFor() turns an entry that came back
 * into a staff row. assign() changes the table, so it belongs before both, or the request and the
 * reading would not match. Values must decode as UTF-8, and each field carries a text naming its
 * attribute, for messages about the value. A shared flag lets cn stand in for the full name.
 */
#include "attributemap.h"

#include "directory.h"
#include "reportableerror.h"
#include "usageerror.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QString FallbackName = QStringLiteral("cn");

QString sourceFor(const QString& attribute)
{
    //: Where a value came from, in messages about the value: %1 an LDAP attribute's name
    return AttributeMap::tr("attribute \"%1\"").arg(attribute);
}

QString textOf(const QByteArray& value, const QString& attribute)
{
    // Stateless makes a sequence cut off at the end of the value an error; otherwise the decoder
    // would hold it back, waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(value);
    if (decoder.hasError())
        throw ReportableError(
            //: %1 where the value came from: attribute "name"
            AttributeMap::tr("%1: the value is not UTF-8 text; --map can take the field from "
                             "another attribute")
                .arg(sourceFor(attribute)));
    return text;
}

}  // namespace

// The order is that of StaffColumn, whose values index this array in assign() and personFor().
AttributeMap::AttributeMap()
    : m_attributes{QStringLiteral("displayName"), QStringLiteral("title"),
                   QStringLiteral("mail"),        QStringLiteral("ipPhone"),
                   QStringLiteral("mobile"),      QStringLiteral("otherMobile")}
{
}

void AttributeMap::assign(const QString& assignment)
{
    const qsizetype equals = assignment.indexOf(u'=');
    if (equals < 0)
        throw UsageError(
            tr("--map \"%1\": give field=attribute, e.g. --map internal=telephoneNumber")
                .arg(assignment));
    const QString field = assignment.left(equals).trimmed();
    const QString attribute = assignment.mid(equals + 1).trimmed();
    const std::optional<StaffColumn> column = staffColumnNamed(field);
    if (!column)
        throw UsageError(tr("--map \"%1\": \"%2\" is not a field; the fields are full_name, "
                            "position, email, internal, mobile and extra_mobile")
                             .arg(assignment, field));
    // An attribute description: a name or a numeric OID, with options such as ";lang-ru".
    static const QRegularExpression name(
        QStringLiteral("^(?:[A-Za-z][A-Za-z0-9-]*|[0-9]+(?:\\.[0-9]+)+)(?:;[A-Za-z0-9-]+)*$"));
    if (!attribute.isEmpty() && !name.match(attribute).hasMatch())
        throw UsageError(
            tr("--map \"%1\": \"%2\" is not an LDAP attribute name").arg(assignment, attribute));
    if (*column == StaffColumn::FullName) {
        if (attribute.isEmpty())
            throw UsageError(tr("--map \"%1\": the full name needs an attribute").arg(assignment));
        // Even full_name=displayName, the default spelled out, ends the fallback to cn.
        m_nameFallsBackToCn = false;
    }
    m_attributes[size_t(*column)] = attribute;
}

QStringList AttributeMap::attributes() const
{
    // LDAP attribute names ignore case, so Mail and mail are requested once.
    QStringList names;
    for (const QString& attribute : m_attributes) {
        if (!attribute.isEmpty() && !names.contains(attribute, Qt::CaseInsensitive))
            names.append(attribute);
    }
    if (m_nameFallsBackToCn && !names.contains(FallbackName, Qt::CaseInsensitive))
        names.append(FallbackName);
    return names;
}

DirectoryPerson AttributeMap::personFor(const DirectoryEntry& entry) const
{
    DirectoryPerson person;
    for (size_t i = 0; i < m_attributes.size(); ++i) {
        QString attribute = m_attributes[i];
        QList<QByteArray> values = entry.valuesOf(attribute);
        // When cn is missing too, the attribute stays displayName, and the source text names that
        // one.
        if (StaffColumn(i) == StaffColumn::FullName && values.isEmpty() && m_nameFallsBackToCn
            && !entry.valuesOf(FallbackName).isEmpty()) {
            attribute = FallbackName;
            values = entry.valuesOf(attribute);
        }
        person.sources[i] = sourceFor(attribute);
        if (!attribute.isEmpty() && !values.isEmpty())
            person.row.cell(StaffColumn(i)) = textOf(values.first(), attribute);
    }
    return person;
}
