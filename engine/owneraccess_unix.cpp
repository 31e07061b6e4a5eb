#include "owneraccess.h"

#include "readfile.h"
#include "reportableerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <grp.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <stdlib.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// The texts of this file, translated in the context "OwnerAccess".
class OwnerAccessTexts
{
    Q_DECLARE_TR_FUNCTIONS(OwnerAccess)
};

}  // namespace

struct OwnerAccess::Rights
{
    uid_t user = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
};

namespace {

std::vector<gid_t> threadGroups()
{
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    if (count > 0)
        groups.resize(size_t(std::max(::getgroups(count, groups.data()), 0)));
    return groups;
}

// The kernel keeps ids and groups per thread; glibc's own setgroups() would change them for
// every thread of the process, so the system call is made directly.
bool setThreadGroups(const std::vector<gid_t>& groups)
{
    return ::syscall(SYS_setgroups, groups.size(), groups.data()) == 0;
}

// The groups the process started with: those root has while nothing was changed. Taken at
// the first access, before any thread changed its own.
const std::vector<gid_t>& processGroups()
{
    static const std::vector<gid_t> groups = threadGroups();
    return groups;
}

struct UserRights
{
    gid_t group;
    std::vector<gid_t> groups;
};

// A user's primary group and groups as the system lists them, looked up once per user.
UserRights rightsOf(uid_t user, gid_t fallbackGroup)
{
    static QMutex mutex;
    static QHash<uid_t, UserRights> known;
    const QMutexLocker lock(&mutex);
    if (const auto found = known.constFind(user); found != known.cend())
        return *found;
    UserRights rights{fallbackGroup, {fallbackGroup}};
    struct passwd entry
    {
    };
    struct passwd* result = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &result) == 0 && result) {
        rights.group = entry.pw_gid;
        int count = 64;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
            groups.resize(size_t(count));
            ::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count);
        }
        groups.resize(size_t(std::max(count, 0)));
        rights.groups = groups;
    }
    known.insert(user, rights);
    return rights;
}

bool apply(uid_t user, gid_t group, const std::vector<gid_t>& groups)
{
    // Root's rights first, so that the groups may be set whatever the thread had before.
    ::setfsuid(0);
    // Unchanged groups are not set again: a user namespace's root may not set them at all.
    if (groups != threadGroups() && !setThreadGroups(groups))
        return false;
    ::setfsgid(group);
    ::setfsuid(user);
    // Both calls answer the earlier id; asked with an invalid one they change nothing.
    return uid_t(::setfsuid(uid_t(-1))) == user && gid_t(::setfsgid(gid_t(-1))) == group;
}

// The place's owner, and the group of what made it theirs: a user the system has no entry
// for works with that group alone.
uid_t ownerOf(const QString& path, gid_t& group)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QByteArray way;
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = -1; i < parts.size(); ++i) {
        way = i < 0 ? QByteArray("/")
                    : way + (way.endsWith('/') ? "" : "/") + QFile::encodeName(parts[i]);
        struct stat status
        {
        };
        if (::lstat(way.constData(), &status) != 0)
            return 0;  // what is still to be made is made by whoever owns the way so far
        // A link root made leads where root meant it to: that place's owner counts too.
        if (status.st_uid == 0 && S_ISLNK(status.st_mode))
            ::stat(way.constData(), &status);
        if (status.st_uid != 0) {
            group = status.st_gid;
            return status.st_uid;
        }
    }
    return 0;
}

}  // namespace

OwnerAccess::OwnerAccess(const QString& place)
{
    if (::geteuid() != 0)
        return;
    processGroups();
    auto before = std::make_unique<Rights>(
        Rights{uid_t(::setfsuid(uid_t(-1))), gid_t(::setfsgid(gid_t(-1))), threadGroups()});
    // The way is looked at with root's rights: a folder hidden from the user this thread
    // works as must not pass for one of root's.
    bool applied = apply(0, ::getegid(), processGroups());
    gid_t ownerGroup = 0;
    const uid_t owner = applied ? ownerOf(place, ownerGroup) : 0;
    if (applied && owner != 0) {
        const UserRights rights = rightsOf(owner, ownerGroup);
        applied = apply(owner, rights.group, rights.groups);
    }
    if (!applied) {
        apply(before->user, before->group, before->groups);
        throw ReportableError(
            //: %1 a user's login name, %2 a file or folder
            OwnerAccessTexts::tr("Cannot work as the user %1, who owns \"%2\": the system "
                                 "refused to lend this program that user's rights.")
                .arg(userName(owner), shownPath(place)));
    }
    m_before = std::move(before);
}

OwnerAccess::~OwnerAccess()
{
    if (!m_before)
        return;
    apply(m_before->user, m_before->group, m_before->groups);
}

unsigned placeOwner(const QString& path)
{
    gid_t group = 0;
    if (::geteuid() != 0)
        return ownerOf(path, group);
    const OwnerAccess asRoot(QStringLiteral("/"));
    return ownerOf(path, group);
}

unsigned realPlaceOwner(const QString& path)
{
    gid_t group = 0;
    std::optional<OwnerAccess> asRoot;
    if (::geteuid() == 0)
        asRoot.emplace(QStringLiteral("/"));
    char* real =
        ::realpath(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), nullptr);
    if (!real)
        return ownerOf(path, group);
    const QString resolved = QFile::decodeName(real);
    ::free(real);
    return ownerOf(resolved, group);
}

QString userName(unsigned userId)
{
    struct passwd entry
    {
    };
    struct passwd* result = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid_t(userId), &entry, buffer.data(), buffer.size(), &result) == 0 && result)
        return QString::fromLocal8Bit(entry.pw_name);
    return QString::number(userId);
}

bool accessingAsSuperUser()
{
    return ::geteuid() == 0 && ::setfsuid(uid_t(-1)) == 0;
}
