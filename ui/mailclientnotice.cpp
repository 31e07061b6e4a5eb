#include "mailclientnotice.h"

#include "mailclients.h"

#include <QStringList>

QString mailClientNotice(const QList<MailClientOutcome>& outcomes)
{
    QStringList lines;
    for (const MailClientOutcome& outcome : outcomes) {
        if (!outcome.connected.isEmpty())
            lines << QStringLiteral("%1: подпись подключена для адреса %2 (%3).")
                         .arg(outcome.client, outcome.address,
                              outcome.connected.join(QStringLiteral(", ")));
        for (const QString& problem : outcome.problems)
            lines << QStringLiteral("%1: подпись не подключена. %2").arg(outcome.client, problem);
        if (!outcome.connected.isEmpty() || !outcome.problems.isEmpty())
            continue;
        if (outcome.address.isEmpty())
            lines << QStringLiteral("%1: подпись не подключена: не указан E-mail.")
                         .arg(outcome.client);
        else
            lines << QStringLiteral("%1: подпись не подключена: нет учётной записи с адресом %2.")
                         .arg(outcome.client, outcome.address);
    }
    return lines.join(u'\n');
}
