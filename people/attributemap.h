#pragma once

#include "stafflist.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <array>

struct DirectoryEntry;

/** A directory entry read as a row of a staff list, and where each value came from. */
struct DirectoryPerson
{
    StaffRow row;
    /** attribute "<name>" for each field. */
    FieldSources sources;
};

/**
 * Which directory attribute fills each field of a person. By default the attributes Active
 * Directory, FreeIPA and OpenLDAP's inetOrgPerson use: full_name ← displayName (cn when an
 * entry has none), position ← title, email ← mail, internal ← ipPhone, mobile ← mobile,
 * extra_mobile ← otherMobile.
 */
class AttributeMap
{
    Q_DECLARE_TR_FUNCTIONS(AttributeMap)

public:
    AttributeMap();

    /**
     * Takes "field=attribute" as --map gives it: the field by the staff list's column name
     * (full_name, position, email, internal, mobile, extra_mobile, or the Russian ones),
     * the attribute by its LDAP name; an empty attribute leaves the field unread. Throws
     * UsageError for anything else.
     */
    void assign(const QString& assignment);

    /** The attributes to ask the directory for. */
    QStringList attributes() const;

    /**
     * The entry's values, the first of each attribute (otherMobile often holds several).
     * Throws ReportableError naming the attribute for a value that is not UTF-8 text.
     */
    DirectoryPerson personFor(const DirectoryEntry& entry) const;

private:
    std::array<QString, 6> m_attributes;
    bool m_nameFallsBackToCn = true;
};
