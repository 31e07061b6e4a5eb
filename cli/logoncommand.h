#pragma once

#include <QStringList>

/**
 * "kvarelin-cli logon": the logon script's run. Finds the current login in the directory
 * the office's configuration names, picks the template by its rules, writes the signature
 * set into the signature folder and connects the mail programs; says nothing when all went
 * well. Takes the program's path and the arguments after the command; returns the exit
 * code. Throws UsageError for a bad command line and ReportableError for a failed run.
 */
int runLogon(const QStringList& arguments);
