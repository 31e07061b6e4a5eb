#pragma once

#include <QCommandLineParser>
#include <QString>

/**
 * The parser's help text with the usage line naming the program and the command
 * ("Usage: kvarelin-cli generate [options]"), since each command parses on its own.
 */
QString commandHelpText(const QCommandLineParser& parser, const QString& command);

/**
 * Parses the command's arguments (the program's path first, then what follows the
 * command). Throws UsageError with the parser's message, which names the option.
 */
void parseCommandLine(QCommandLineParser& parser, const QStringList& arguments);
