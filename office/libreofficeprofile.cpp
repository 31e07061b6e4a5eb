#include "libreofficeprofile.h"

#include "eventwait.h"
#include "interruption.h"
#include "superuser.h"
#include "waitlistener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <optional>

namespace {

// The texts of this file, translated in the context "LibreOfficeProfile".
class LibreOfficeProfileTexts
{
    Q_DECLARE_TR_FUNCTIONS(LibreOfficeProfile)
};

const QByteArray VersionItem =
    "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
    "oor:op=\"fuse\"><value>99.9</value></prop></item>\n";

const QByteArray ItemsEnd = "</oor:items>";

// What LibreOffice writes for a profile with one setting; it adds the rest at its first start.
QByteArray freshSettings()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           + VersionItem + ItemsEnd + "\n";
}

void recordVersion(const QString& profileFolder)
{
    const QString path = profileFolder + QStringLiteral("/user/registrymodifications.xcu");
    QByteArray settings;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        settings = file.readAll();
        if (settings.contains("\"ooSetupLastVersion\""))
            return;
        const qsizetype end = settings.lastIndexOf(ItemsEnd);
        if (end < 0)
            return;  // not a file this code understands: leave it to LibreOffice
        settings.insert(end, VersionItem);
    } else {
        if (!QDir().mkpath(QFileInfo(path).path()))
            return;
        settings = freshSettings();
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size())
        file.commit();
}

// How often a busy profile is looked at again while waiting for it.
constexpr std::chrono::milliseconds RetryInterval(100);
// A lock file is made empty and written a moment later: this long it may look empty.
constexpr std::chrono::milliseconds WritingTime(300);

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A lock file whose owner cannot be known, or that cannot be taken over when its owner is
// gone: what it is and what to do about it.
std::optional<QString> lockProblem(const QString& path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (info.isSymLink() && !info.exists())
        return LibreOfficeProfileTexts::tr(
                   "The LibreOffice profile lock \"%1\" is a link to \"%2\", which does not "
                   "exist. Remove the link if no Kvarelin program runs.")
            .arg(shown(path), shown(info.symLinkTarget()));
    if (!info.exists()) {
        if (folder.exists() && !folder.isWritable())
            return LibreOfficeProfileTexts::tr(
                       "The LibreOffice profile lock \"%1\" cannot be made: you may not write "
                       "to the folder \"%2\".")
                .arg(shown(path), shown(folder.absoluteFilePath()));
        return std::nullopt;
    }
    if (!folder.isWritable() || !info.isWritable())
        return LibreOfficeProfileTexts::tr(
                   "The LibreOffice profile lock \"%1\" may not be changed by you (it belongs to "
                   "%2). Remove it, or have it removed, if no Kvarelin program of that user runs.")
            .arg(shown(path), info.owner().isEmpty() ? LibreOfficeProfileTexts::tr("another user")
                                                     : info.owner());
    if (!info.isReadable())
        return LibreOfficeProfileTexts::tr(
                   "The LibreOffice profile lock \"%1\" cannot be read. Remove it if no Kvarelin "
                   "program runs.")
            .arg(shown(path));

    qint64 pid = 0;
    QString host;
    QString application;
    for (int look = 0;; ++look) {
        if (QLockFile(path).getLockInfo(&pid, &host, &application))
            break;
        if (!QFileInfo::exists(path))
            return std::nullopt;  // its owner just let it go
        if (look > 0)
            return QFileInfo(path).size() == 0
                       ? LibreOfficeProfileTexts::tr(
                             "The LibreOffice profile lock \"%1\" is empty. Remove it if no "
                             "Kvarelin program runs.")
                             .arg(shown(path))
                       : LibreOfficeProfileTexts::tr(
                             "The LibreOffice profile lock \"%1\" holds no owner this program "
                             "understands. Remove it if no Kvarelin program runs.")
                             .arg(shown(path));
        // It may be in the middle of being written.
        EventWait pause;
        pause.until([] { return false; }, QDeadlineTimer(WritingTime));
    }
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return LibreOfficeProfileTexts::tr(
                   "The LibreOffice profile lock \"%1\" was made by process %2 on the computer "
                   "\"%3\", so this computer cannot tell whether it is still in use. If no "
                   "Kvarelin program runs there, remove the file.")
            .arg(shown(path), QString::number(pid), host);
    return std::nullopt;
}

QString lockPathOf(const QString& profileFolder)
{
    return profileFolder + QStringLiteral(".lock");
}

// What a wait for one of the busy profiles is told as.
QString waitingText(const QStringList& busy, qint64 seconds)
{
    qint64 owner = 0;
    QString host;
    QString application;
    QLockFile(lockPathOf(busy.first())).getLockInfo(&owner, &host, &application);
    return busy.size() == 1
               ? LibreOfficeProfileTexts::tr(
                     "Waiting up to %n seconds for the LibreOffice profile \"%1\", which "
                     "another program (process %2) uses.",
                     nullptr, int(seconds))
                     .arg(shown(busy.first()), QString::number(owner))
               //: %1 how many profiles, %2 the first of them
               : LibreOfficeProfileTexts::tr(
                     "Waiting up to %n seconds for one of %1 LibreOffice profiles, which "
                     "other programs use (\"%2\" and the next ones).",
                     nullptr, int(seconds))
                     .arg(QString::number(busy.size()), shown(busy.first()));
}

// The folder's lock, taken when no other office holds it; null otherwise.
std::unique_ptr<QLockFile> lockIfFree(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(lockPathOf(folder));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    return nullptr;
}

}  // namespace

bool prepareLibreOfficeProfile(const QString& profileFolder)
{
    if (!QDir().mkpath(profileFolder))
        return false;
    // The office runs with the usual umask: the profile itself keeps others out.
    QFile::setPermissions(profileFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    recordVersion(profileFolder);
    return true;
}

void keepDesktopSettingsCacheIn(QProcessEnvironment& environment, const QString& privateFolder)
{
    if (!runningAsSuperUser())
        return;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), privateFolder);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), privateFolder);
}

HeldLibreOfficeProfile takeLibreOfficeProfile(const QStringList& folders, QDeadlineTimer deadline,
                                              const std::function<void(const QString&)>& notice)
{
    HeldLibreOfficeProfile held;
    QStringList busy;
    QStringList passedOver;  // what was wrong with the locks of folders not used
    // Takes the folder; the locks passed over on the way are told with the folder used.
    const auto take = [&](const QString& folder, std::unique_ptr<QLockFile> lock) {
        held.folder = folder;
        held.lock = std::move(lock);
        if (notice) {
            for (const QString& problem : passedOver)
                notice(problem + u' '
                       + LibreOfficeProfileTexts::tr("Another profile is used instead: \"%1\".")
                             .arg(shown(folder)));
        }
        return std::move(held);
    };
    for (const QString& folder : folders) {
        const QString path = lockPathOf(folder);
        // The lock lies beside the profile: its folder must be there first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (const std::optional<QString> problem = lockProblem(path)) {
            if (folders.size() == 1) {
                held.problem = *problem;
                return held;
            }
            passedOver.append(*problem);
            continue;
        }
        auto lock = std::make_unique<QLockFile>(path);
        lock->setStaleLockTime(0);
        if (lock->tryLock(0))
            return take(folder, std::move(lock));
        if (lock->error() != QLockFile::LockFailedError) {
            held.problem =
                LibreOfficeProfileTexts::tr("The LibreOffice profile lock \"%1\" cannot be made.")
                    .arg(shown(path));
            return held;
        }
        busy.append(folder);
    }
    if (busy.isEmpty()) {
        held.problem = passedOver.value(0);
        return held;
    }

    // Every usable profile serves a running office: wait for the first to come free.
    if (deadline.hasExpired()) {
        held.problem = LibreOfficeProfileTexts::tr(
                           "The LibreOffice profile \"%1\" is in use by another program.")
                           .arg(shown(busy.first()));
        return held;
    }
    const qint64 seconds = (deadline.remainingTime() + 999) / 1000;
    const QString waiting = waitingText(busy, seconds);
    // A wait like the signature folder's: the command line says it, the window shows its
    // busy cursor. Without a front end listening, the converter's own notice tells it.
    AnnouncedWait announced;
    if (Waits::listener())
        announced.start(waiting);
    else if (notice)
        notice(waiting);
    EventWait wait;
    for (;;) {
        for (const QString& folder : busy) {
            if (std::unique_ptr<QLockFile> lock = lockIfFree(folder))
                return take(folder, std::move(lock));
        }
        Interruption::throwIfRequested();
        if (deadline.hasExpired())
            break;
        wait.until([] { return false; },
                   QDeadlineTimer(std::min<qint64>(RetryInterval.count(),
                                                   std::max<qint64>(0, deadline.remainingTime()))));
    }
    held.problem =
        LibreOfficeProfileTexts::tr(
            "The LibreOffice profile \"%1\" stayed in use by another program for %n seconds.",
            nullptr, int(seconds))
            .arg(shown(busy.first()));
    return held;
}
