#pragma once

#include <QList>
#include <QString>

struct MailClientOutcome;

/** One line of the report on the mail programs, in the user's language. */
struct MailClientLine
{
    /** A mail program with the address was left without the signature. */
    bool problem = false;
    QString text;
};

/**
 * What the mail programs made of a signature set, as the window and the command line both
 * tell it: a line for each program where it is now used or updated, one for each problem,
 * one for a program that has no identity with the address, and one for a program that
 * writes plain text.
 */
QList<MailClientLine> mailClientLines(const QList<MailClientOutcome>& outcomes);
