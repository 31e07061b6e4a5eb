#include "templatesearch.h"

#include "userfolders.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

QStringList findTemplates(const QString& folder)
{
    // Without QDir::System: broken links, pipes and devices are no templates, and reading
    // a pipe would hang. QDir's name filters ignore case unless told otherwise.
    QDirIterator entries(folder, {QStringLiteral("*template*.htm")}, QDir::Files | QDir::Hidden);
    QStringList names;
    while (entries.hasNext()) {
        entries.next();
        names.append(entries.fileName());
    }
    return names;
}

bool findTemplateMatches(const QString& folder)
{
    QDirIterator entries(folder, {QStringLiteral("*template*.htm")},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return entries.hasNext();
}

QList<InstalledTemplate> findInstalledTemplates()
{
    QList<InstalledTemplate> found;
    QSet<QString> names;
    for (const QString& dataFolder : UserFolders::dataFolders()) {
        const QString folder = dataFolder + QStringLiteral("/kvarelin/templates");
        for (const QString& name : findTemplates(folder)) {
            if (names.contains(name))
                continue;
            names.insert(name);
            found.append({name, folder + u'/' + name});
        }
    }
    return found;
}
