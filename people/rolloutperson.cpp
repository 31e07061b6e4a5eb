/*
 * Turns a directory entry into the input for a signature: the rules choose the template, the
 * attribute map gives the field values, and inputForStaffRow() checks those as it does a staff
 * list's. findRolloutPerson() fetches the entry for one login first; rolloutPersonOf() takes an
 * entry already fetched, which should have been asked for with rolloutAttributes() so that both
 * the map and the rules find their values.
 */
#include "rolloutperson.h"

#include "directoryoptions.h"
#include "ldapdirectory.h"
#include "reportableerror.h"
#include "rulefacts.h"
#include "stafflist.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The texts of the rules' choice, translated in this context.
class RolloutChoice
{
    Q_DECLARE_TR_FUNCTIONS(RolloutChoice)
};

}  // namespace

QStringList rolloutAttributes(const DirectorySource& source, const RolloutConfig& config)
{
    QStringList names = source.map.attributes();
    for (const QString& name : RuleFacts::attributesFor(config.rules)) {
        // LDAP attribute names ignore case, so "Mail" in a rule adds nothing when the map already
        // asks for "mail".
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

RolloutPerson rolloutPersonOf(const DirectoryEntry& entry, const DirectorySource& source,
                              const RolloutConfig& config, const RuleFacts& facts)
{
    RolloutPerson person;
    person.dn = entry.dn;
    person.choice = chooseTemplate(config, facts.factsOf(entry));
    if (person.choice.templatePath.isEmpty())
        throw ReportableError(
            //: %1 the configuration file
            RolloutChoice::tr("no rule of %1 matches, and its [Templates] names no default")
                .arg(QDir::toNativeSeparators(config.path)));
    const DirectoryPerson values = source.map.personFor(entry);
    person.input = inputForStaffRow(values.row, values.sources, person.choice.templatePath);
    return person;
}

RolloutPerson findRolloutPerson(const DirectorySource& source, const RolloutConfig& config,
                                const QString& login)
{
    LdapDirectory directory(source.connection);
    // Stands outside the try: errors of the search pass on unchanged, as there is no entry yet
    // whose DN could name them.
    const DirectoryEntry entry =
        directory.findPerson(source.base, source.filter, login, rolloutAttributes(source, config));
    const RuleFacts facts(directory, config.rules);
    try {
        return rolloutPersonOf(entry, source, config, facts);
    } catch (const ReportableError& error) {
        throw ReportableError(entry.dn + QStringLiteral(": ") + error.text());
    }
}
