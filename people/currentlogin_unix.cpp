#include "currentlogin.h"

#include <QByteArray>
#include <QtGlobal>

#include <pwd.h>
#include <unistd.h>

QString currentLogin()
{
    // The account database is the authority; the environment speaks only when it has no entry
    // (a container started with an arbitrary user ID).
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    for (const char* name : {"LOGNAME", "USER"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return qEnvironmentVariable(name);
    }
    return QString();
}
