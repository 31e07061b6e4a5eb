/*
 * Sorts the text LibreOffice printed, line by line, into results per input and words fit for a
 * user, which are then appended to a message.
 */
#include "libreofficewords.h"

#include <QRegularExpression>

QStringList lineOfEachInput(const QString& output, qsizetype inputs)
{
    QStringList lines;
    for (const QString& line : output.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("convert "))
            || trimmed.startsWith(QStringLiteral("Error"), Qt::CaseInsensitive))
            lines.append(trimmed);
    }
    // With two inputs, one or three matching lines both give an empty list, so empty means the
    // outcome is unknown, not that nothing failed.
    return lines.size() == inputs ? lines : QStringList();
}

QString libreOfficeWords(const QString& output)
{
    // A frame of a backtrace: "/usr/lib/libreoffice/program/libmergedlo.so(+0x1a2b3c)..."
    static const QRegularExpression frame(
        QStringLiteral("\\.so(\\.\\d+)*\\(|\\(\\+0x[0-9a-f]+\\)"));
    QStringList words;
    for (const QString& line : output.split(u'\n')) {
        // Trimming also drops a carriage return, which would defeat the exact match on "Stack:"
        // and the check for repeats.
        const QString trimmed = line.trimmed();
        // Everything after the crash handler's first line is the backtrace.
        if (trimmed.startsWith(QStringLiteral("Fatal exception"))
            || trimmed == QStringLiteral("Stack:"))
            break;
        // "Error" lines are not skipped here, so they reach the user.
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("convert "))
            || trimmed.startsWith(QStringLiteral("Overwriting: "))
            || trimmed.startsWith(QStringLiteral("Warning: failed to launch javaldx"))
            || frame.match(trimmed).hasMatch() || words.contains(trimmed))
            continue;
        words.append(trimmed);
    }
    return words.join(u'\n');
}

QString withWords(const QString& message, const QString& output)
{
    // Output holding only progress lines yields no words, and the message then gets no trailing
    // line break.
    const QString words = libreOfficeWords(output);
    return words.isEmpty() ? message : message + u'\n' + words;
}
