/*
 * Prints messages while keeping at most one status line on standard error. The text of that line
 * is shared state: each message erases it, prints itself and draws it again, so the two never mix
 * on a row. FinishStatusLine ends this cycle by moving below the line and forgetting its text.
 */
#include "console.h"

#include "reportableerror.h"
#include "signaturecheck.h"

#include <QDir>

#include <cstdio>
#include <unistd.h>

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
        // The carriage return goes to the first column, and the escape sequence erases from there
        // to the end of the row.
        write(stderr, u"\r\x1b[K"_qs);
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
    // Flushed before the redraw, since stdout may be buffered and its text could otherwise land
    // after the status line.
    std::fflush(stream);
    redrawStatusLine();
}

} // namespace

void PrintLine(const QString& text)
{
    printTo(stdout, text);
}

void PrintWarning(const QString& text)
{
    printTo(stderr, u"warning: "_qs + text);
}

void PrintError(const QString& text)
{
    printTo(stderr, u"error: "_qs + text);
}

bool StatusLineWanted()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void ShowStatusLine(const QString& text)
{
    clearStatusLine();
    statusLine() = text;
    redrawStatusLine();
}

void FinishStatusLine()
{
    if (statusLine().isEmpty())
        return;
    write(stderr, u"\n"_qs);
    std::fflush(stderr);
    // With the text forgotten, later messages neither erase nor redraw the finished line.
    statusLine().clear();
}

void WarnAboutSignatureFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!path.endsWith(u".htm"_qs) && !path.endsWith(u".txt"_qs))
            continue;
        const QString shown = QDir::toNativeSeparators(path);
        try {
            for (const QString& problem : CheckSignatureFile(path))
                PrintWarning(shown + u": "_qs + problem);
        } catch (const ReportableError& error) {
            // A file that cannot be checked costs one warning, and the loop goes on.
            PrintWarning(shown + u": could not be checked: "_qs + error.text());
        }
    }
}
