#pragma once

#include <QStringList>

/**
 * "kvarelin-cli batch STAFF.csv --template T --out DIR": a signature set per row of a
 * staff list. Bad rows are reported with their row number and skipped. Takes the
 * program's path and the arguments after the command; returns the exit code (0 every
 * row written, 1 a row failed). Throws UsageError for a bad command line or staff list
 * and ReportableError when the batch cannot start.
 */
int runBatch(const QStringList& arguments);
