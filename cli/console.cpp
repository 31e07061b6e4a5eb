#include "console.h"

#include "reportableerror.h"
#include "signaturebatch.h"
#include "signaturecheck.h"
#include "signatureinput.h"
#include "signaturepictures.h"
#include "terminal.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstdio>

namespace {

// The console's texts, translated in the context "Console".
class ConsoleTexts
{
    Q_DECLARE_TR_FUNCTIONS(Console)
};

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

// The first failure to write standard output, as errno gave it; 0 while there was none.
int& standardOutputError()
{
    static int error = 0;
    return error;
}

void printTo(FILE* stream, const QString& text)
{
    clearStatusLine();
    write(stream, text + u'\n');
    if (std::fflush(stream) != 0 && stream == stdout && standardOutputError() == 0)
        standardOutputError() = errno;
    redrawStatusLine();
}

}  // namespace

void printLine(const QString& text)
{
    printTo(stdout, text);
}

void printWarning(const QString& text)
{
    //: Starts a line on standard error, as in GNU tools
    printTo(stderr, ConsoleTexts::tr("warning: %1").arg(text));
}

void printError(const QString& text)
{
    //: Starts a line on standard error, as in GNU tools
    printTo(stderr, ConsoleTexts::tr("error: %1").arg(text));
}

void printNote(const QString& text)
{
    //: Starts a line on standard error, as in GNU tools: what the run is doing
    printTo(stderr, ConsoleTexts::tr("note: %1").arg(text));
}

bool finishStandardOutput()
{
    int error = standardOutputError();
    if (std::fflush(stdout) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        printError(
            ConsoleTexts::tr("cannot write to standard output: %1").arg(qt_error_string(error)));
        return false;
    }
    // A failure met inside another stdio call leaves the stream's error mark but no reason.
    if (std::ferror(stdout)) {
        printError(ConsoleTexts::tr("cannot write to standard output"));
        return false;
    }
    return true;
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
            //: %1 the file, %2 why it could not be read
            printWarning(ConsoleTexts::tr("%1: could not be checked: %2").arg(shown, error.text()));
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

void warnAboutMissingPictures(const QString& source, const QList<MissingPicture>& pictures)
{
    const QString prefix = source.isEmpty() ? QString() : source + QStringLiteral(": ");
    for (const MissingPicture& picture : pictures)
        printWarning(prefix
                     + ConsoleTexts::tr("the signature is written without the picture \"%1\": %2")
                           .arg(picture.reference, picture.problem));
}

void warnAboutLostLetters(const QStringList& paths, const TSignatureInput& values)
{
    const QString htmlSuffix = QStringLiteral(".htm");
    const QString textSuffix = QStringLiteral(".txt");
    const QString mobile = values.ExtraMobileOn
                               ? values.Mobile + QStringLiteral(", ") + values.ExtraMobile
                               : values.Mobile;
    const QStringList inserted{values.FullName, values.Position, values.Email,
                               values.InternalNumber, mobile};
    for (const QString& path : paths) {
        const QString html = path.chopped(textSuffix.size()) + htmlSuffix;
        if (!path.endsWith(textSuffix) || !paths.contains(html))
            continue;
        const QString shown = QDir::toNativeSeparators(path);
        try {
            for (const QString& problem : checkLostLettersFile(path, html, inserted))
                printWarning(shown + QStringLiteral(": ") + problem);
        } catch (const ReportableError& error) {
            //: %1 the file, %2 why it could not be read
            printWarning(ConsoleTexts::tr("%1: could not be checked: %2").arg(shown, error.text()));
        }
    }
}

void warnAboutBatchItem(const BatchItem& item, const BatchItemOutcome& outcome)
{
    warnAboutSignatureFiles(outcome.files);
    warnAboutMissingPictures(item.source, outcome.missingPictures);
    if (item.input)
        warnAboutLostLetters(outcome.files, *item.input);
}
