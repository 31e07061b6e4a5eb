#pragma once

#include <QList>
#include <QString>

struct MailClientOutcome;

/**
 * The window's notice of what the mail programs made of a signature set: the lines the
 * command line prints too (mailClientLines()), one under the other.
 */
QString mailClientNotice(const QList<MailClientOutcome>& outcomes);
