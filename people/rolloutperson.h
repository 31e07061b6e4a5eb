#pragma once

#include "rolloutconfig.h"
#include "signatureinput.h"

#include <QString>
#include <QStringList>

struct DirectoryEntry;
struct DirectorySource;
class RuleFacts;

/** A person of the directory as the configuration's rules see them. */
struct RolloutPerson
{
    QString dn;
    /** The values, read as a staff list's row; TemplateName the template chosen. */
    TSignatureInput input;
    TemplateChoice choice;
};

/** The attributes to ask for: the fields' and those the rules look at. */
QStringList rolloutAttributes(const DirectorySource& source, const RolloutConfig& config);

/**
 * The person of the entry: the values as a staff list's row would give them and the
 * template the rules choose. Throws ReportableError for a value the fields would not
 * take, and when no rule matches and the configuration has no default.
 */
RolloutPerson rolloutPersonOf(const DirectoryEntry& entry, const DirectorySource& source,
                              const RolloutConfig& config, const RuleFacts& facts);

/**
 * Finds the login's entry in the directory and reads it as rolloutPersonOf() does, its
 * errors named by the entry's DN. Throws ReportableError when the directory fails, no
 * entry or several have the login.
 */
RolloutPerson findRolloutPerson(const DirectorySource& source, const RolloutConfig& config,
                                const QString& login);
