#include "console.h"

#include "reportableerror.h"
#include "signaturecheck.h"
#include "terminal.h"

#include <QDir>

#include <cstdio>

namespace {

// The status line now on the terminal; empty when none is shown.
QString& statusLine()
{
    static QString line;
    return line;
}

void write(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void clearStatusLine()
{
    if (!statusLine().isEmpty()) {
        write(stderr, QStringLiteral("\r\x1b[K"));
        std::fflush(stderr);
    }
}

void redrawStatusLine()
{
    if (!statusLine().isEmpty()) {
        write(stderr, statusLine());
        std::fflush(stderr);
    }
}

void printTo(FILE* stream, const QString& text)
{
    clearStatusLine();
    write(stream, text + u'\n');
    std::fflush(stream);
    redrawStatusLine();
}

}  // namespace

void printLine(const QString& text)
{
    printTo(stdout, text);
}

void printWarning(const QString& text)
{
    printTo(stderr, QStringLiteral("warning: ") + text);
}

void printError(const QString& text)
{
    printTo(stderr, QStringLiteral("error: ") + text);
}

void printNote(const QString& text)
{
    printTo(stderr, QStringLiteral("note: ") + text);
}

bool statusLineWanted()
{
    return standardErrorIsTerminal();
}

void showStatusLine(const QString& text)
{
    clearStatusLine();
    statusLine() = text;
    redrawStatusLine();
}

void finishStatusLine()
{
    if (statusLine().isEmpty())
        return;
    write(stderr, QStringLiteral("\n"));
    std::fflush(stderr);
    statusLine().clear();
}

void warnAboutSignatureFiles(const QStringList& paths)
{
    const QString htmlSuffix = QStringLiteral(".htm");
    const QString textSuffix = QStringLiteral(".txt");
    for (const QString& path : paths) {
        if (!path.endsWith(htmlSuffix) && !path.endsWith(textSuffix))
            continue;
        const QString shown = QDir::toNativeSeparators(path);
        try {
            QStringList problems = checkSignatureFile(path);
            // The plain text is looked at beside the HTML it was made from.
            const QString html = path.chopped(textSuffix.size()) + htmlSuffix;
            if (path.endsWith(textSuffix) && paths.contains(html))
                problems += checkPlainTextFile(path, html);
            for (const QString& problem : problems)
                printWarning(shown + QStringLiteral(": ") + problem);
        } catch (const ReportableError& error) {
            printWarning(shown + QStringLiteral(": could not be checked: ") + error.text());
        }
    }
}

void warnAboutTemplate(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    try {
        for (const QString& problem : checkTemplateFile(path))
            printWarning(shown + QStringLiteral(": ") + problem);
    } catch (const ReportableError&) {
        // The run itself reports a template it cannot read.
    }
}
