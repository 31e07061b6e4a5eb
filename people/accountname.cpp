/*
 * Strips the domain from a login, whichever side it stands on.
 */
#include "accountname.h"

QString accountName(const QString& login)
{
    QString name = login.section(u'@', 0, 0);
    if (const qsizetype slash = name.lastIndexOf(u'\\'); slash >= 0)
        name = name.mid(slash + 1);
    return name;
}
