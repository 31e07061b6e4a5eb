#pragma once

#include <QString>
#include <QStringList>

/**
 * The sockets a LibreOffice on that profile listens on: the pipe named at its start
 * (--accept=pipe,name=...) and the one by which later offices on the same profile hand it
 * their work. An office that is killed leaves them behind for whoever started it to remove.
 */
QStringList libreOfficeSockets(const QString& pipeName, const QString& profileUrl);
