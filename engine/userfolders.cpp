#include "userfolders.h"

#include "reportableerror.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The texts of this file, translated in the context "UserFolders".
class UserFoldersTexts
{
    Q_DECLARE_TR_FUNCTIONS(UserFolders)
};

QString absoluteVariable(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

QString underHome(const char* variable, const QString& folder)
{
    const QString given = absoluteVariable(variable);
    if (!given.isEmpty())
        return given;
    return UserFolders::home() + folder;
}

}  // namespace

QString UserFolders::home()
{
    const QString home = absoluteVariable("HOME");
    if (home.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("HOME"))
            throw ReportableError(UserFoldersTexts::tr(
                "The environment variable HOME is not set, so the user's folders "
                "cannot be found. Set HOME to the user's home folder."));
        throw ReportableError(
            UserFoldersTexts::tr("The environment variable HOME holds \"%1\", which is no absolute "
                                 "path, so the user's folders cannot be found. Set HOME to the "
                                 "user's home folder.")
                .arg(qEnvironmentVariable("HOME")));
    }
    return home;
}

QString UserFolders::configHome()
{
    return underHome("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString UserFolders::dataHome()
{
    return underHome("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString UserFolders::cacheHome()
{
    return underHome("XDG_CACHE_HOME", QStringLiteral("/.cache"));
}

QStringList UserFolders::dataFolders()
{
    QStringList folders;
    try {
        folders << dataHome();
    } catch (const ReportableError&) {
        // Without a home, the shared folders alone are looked in.
    }
    QStringList shared;
    for (const QString& entry : qEnvironmentVariable("XDG_DATA_DIRS").split(u':')) {
        if (QDir::isAbsolutePath(entry))
            shared << QDir::cleanPath(entry);
    }
    if (shared.isEmpty())
        shared << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    for (const QString& folder : std::as_const(shared)) {
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}
