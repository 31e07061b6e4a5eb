#include "commandhelp.h"

#include "usageerror.h"

#include <QCoreApplication>

QString commandHelpText(const QCommandLineParser& parser, const QString& command)
{
    // Qt names the program by the path it was started with; the usage line reads better
    // with the plain name, the way the other messages name it.
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    const qsizetype options = text.indexOf(QStringLiteral(" [options]"));
    if (text.startsWith(usage) && options > 0)
        text.replace(usage.size(), options - usage.size(),
                     QCoreApplication::applicationName() + u' ' + command);
    return text;
}

void parseCommandLine(QCommandLineParser& parser, const QStringList& arguments)
{
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText());
}
