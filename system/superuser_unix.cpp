#include "superuser.h"

#include <QFile>

#include <pwd.h>
#include <unistd.h>
#include <vector>

bool runningAsSuperUser()
{
    return ::geteuid() == 0;
}

QString superUserHome()
{
    struct passwd entry
    {
    };
    struct passwd* result = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(0, &entry, buffer.data(), buffer.size(), &result) == 0 && result
        && entry.pw_dir && entry.pw_dir[0] == '/')
        return QFile::decodeName(entry.pw_dir);
    return QStringLiteral("/root");
}
