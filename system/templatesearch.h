#pragma once

#include <QList>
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

/** A template found in the program's data folders. */
struct InstalledTemplate
{
    QString name;  // the file name, as the selector lists it
    QString path;  // where it lies
};

/**
 * The templates of the kvarelin/templates/ folder of every data folder, the freedesktop
 * way: $XDG_DATA_HOME's (the user's own, ~/.local/share by default) first, then each of
 * $XDG_DATA_DIRS in its order (/usr/local/share, where an administrator puts the
 * company's, and /usr/share, where the package puts its samples, by default). Within a
 * folder as findTemplates() lists them; a name found again in a later folder is left out.
 */
QList<InstalledTemplate> findInstalledTemplates();
