#include "mailclientlines.h"

#include "mailclients.h"

#include <QCoreApplication>

namespace {

// The lines' texts, translated in this context.
class MailClientLines
{
    Q_DECLARE_TR_FUNCTIONS(MailClientLines)
};

}  // namespace

QList<MailClientLine> mailClientLines(const QList<MailClientOutcome>& outcomes)
{
    QList<MailClientLine> lines;
    for (const MailClientOutcome& outcome : outcomes) {
        const QString address = outcome.address;
        //: %1 the mail program, %2 the address, %3 its profiles or identities
        if (!outcome.connected.isEmpty())
            lines.append({false, MailClientLines::tr("%1: the signature is now used for %2 (%3).")
                                     .arg(outcome.client, address,
                                          outcome.connected.join(QStringLiteral(", ")))});
        //: %1 the mail program, %2 the address, %3 its profiles
        if (!outcome.updated.isEmpty())
            lines.append(
                {false,
                 MailClientLines::tr("%1: the signature for %2 is updated (%3); a new message "
                                     "shows it.")
                     .arg(outcome.client, address, outcome.updated.join(QStringLiteral(", ")))});
        //: %1 the mail program, %2 why, a whole sentence
        for (const QString& problem : outcome.problems)
            lines.append({true, MailClientLines::tr("%1: the signature was not connected. %2")
                                    .arg(outcome.client, problem)});
        if (outcome.connected.isEmpty() && outcome.updated.isEmpty()
            && outcome.problems.isEmpty()) {
            if (address.isEmpty())
                lines.append({false, MailClientLines::tr(
                                         "%1: the signature was not connected, as no address "
                                         "was given.")
                                         .arg(outcome.client)});
            else
                lines.append({false, MailClientLines::tr(
                                         "%1: the signature was not connected, as no identity "
                                         "has the address %2.")
                                         .arg(outcome.client, address)});
        }
        if (outcome.composesPlainText && !outcome.connected.isEmpty())
            lines.append({false, MailClientLines::tr(
                                     "%1 writes new messages as plain text, where the signature "
                                     "arrives without its look and pictures: choose HTML in "
                                     "Edit → Preferences → Composer Preferences → \"Format\".")
                                     .arg(outcome.client)});
    }
    return lines;
}
