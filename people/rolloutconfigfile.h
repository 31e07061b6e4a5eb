#pragma once

#include "rolloutconfig.h"

#include <QCoreApplication>
#include <QString>

/** The configuration file an installation reads when none is named. */
extern const QString SystemConfigPath;

/**
 * The configuration file to read: the one named (--config), else the KVARELIN_CONFIG
 * variable's, else SystemConfigPath when it exists; empty when there is none.
 */
QString configPathToRead(const QString& named);

/**
 * Reads an office's configuration: a key file in UTF-8 (GLib's GKeyFile) with the
 * sections [Directory], [Templates] and any number of [Rule <name>]. Throws
 * ReportableError naming the file and the line for anything it cannot take: a line that
 * is no key file's, an unknown section or key, a rule without a template or a condition,
 * a template that is not there, a malformed DN, a value of the wrong kind, a password file
 * other users may read.
 */
RolloutConfig readRolloutConfig(const QString& path);
