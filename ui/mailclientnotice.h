#pragma once

#include <QList>
#include <QString>

struct MailClientOutcome;

/**
 * The window's notice of what the mail programs made of a signature set: a line for each
 * program where it is now used, one for each problem, and one for a program that has no
 * identity with the address.
 */
QString mailClientNotice(const QList<MailClientOutcome>& outcomes);
