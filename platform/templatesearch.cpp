#include "templatesearch.h"

#include <QDir>
#include <QDirIterator>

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
