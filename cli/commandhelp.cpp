#include "commandhelp.h"

#include "usageerror.h"

#include <QCoreApplication>

QString commandHelpText(const QCommandLineParser& parser, const QString& command)
{
    // Qt names the program by the path it was started with; the usage line reads better
    // with the plain name, the way the other messages name it.
    QString text = parser.helpText();
    // The parser's own words, in the language Qt's translation gives them (the context is
    // no literal, so that they stay out of the program's catalogues).
    const char* const parserContext = "QCommandLineParser";
    const QString usage = QCoreApplication::translate(parserContext, "Usage: %1").arg(QString());
    const qsizetype options =
        text.indexOf(u' ' + QCoreApplication::translate(parserContext, "[options]"));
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
