/*
 * Keeps only the text of each outcome line, joined into one string.
 */
#include "mailclientnotice.h"

#include "mailclientlines.h"

#include <QStringList>

QString mailClientNotice(const QList<MailClientOutcome>& outcomes)
{
    QStringList lines;
    for (const MailClientLine& line : mailClientLines(outcomes))
        lines << line.text;
    // No lines give an empty string.
    return lines.join(u'\n');
}
