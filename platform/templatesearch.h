#pragma once

#include <QString>
#include <QStringList>

/**
 * The names (without the folder) of the files in the folder that match "*template*.htm",
 * letter case ignored, hidden and read-only files included, in the order the file system
 * lists them. Folders are never listed, whatever their names; a link to a file counts as
 * the file. A missing or unreadable folder gives an empty list.
 */
QStringList findTemplates(const QString& folder);

/**
 * Whether any entry of the folder matches "*template*.htm" (letter case ignored), whatever
 * it is: a folder, a pipe or a broken link counts too.
 */
bool findTemplateMatches(const QString& folder);
