#pragma once

#include <QStringList>

/**
 * "kvarelin-cli generate": one run as the window's save icon makes it, with the values
 * given as options. Prints the files written, one path a line, and warnings about them.
 * Takes the program's path and the arguments after the command; returns the exit code.
 * Throws UsageError for a bad command line and ReportableError for a failed run.
 */
int runGenerate(const QStringList& arguments);
