#include "replacefile.h"

#include "readfile.h"
#include "reportableerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts of this file, translated in the context "ReplaceFile".
class ReplaceFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(ReplaceFile)
};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void cannotCreate(const QString& path, int error)
{
    throw ReportableError(
        //: %1 the file, %2 the system's reason
        ReplaceFileTexts::tr("Cannot create file \"%1\". %2")
            .arg(shownPath(path), systemError(error)));
}

[[noreturn]] void cannotWrite(const QString& path, int error)
{
    throw ReportableError(
        //: %1 the file, %2 the system's reason
        ReplaceFileTexts::tr("Cannot write file \"%1\". %2")
            .arg(shownPath(path), systemError(error)));
}

// Write protection as rm and editors read it: the user may not write the file, or nobody
// may, as its mode has no write bit. The superuser may write anything, yet a file without
// a write bit is still one its owner asked to be left alone.
bool isWriteProtected(const QByteArray& path, const struct stat& status)
{
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The earlier file's owner, group and permissions, as far as the user may give them:
// anyone may keep their own group, only the superuser another owner. Set-id bits are not
// carried over to a file this program wrote.
void takeOwnerAndModeOf(int fd, const struct stat& earlier)
{
    if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), earlier.st_gid);
    (void)::fchmod(fd, earlier.st_mode & 0777);
}

[[noreturn]] void refuseWriteProtected(const QString& path)
{
    throw ReportableError(
        ReplaceFileTexts::tr("Cannot write file \"%1\". The file is write-protected.")
            .arg(shownPath(path)));
}

// What stands at the path now: a regular file there (not a link) is the earlier file, which
// is refused when write-protected; a folder can never be replaced by a file. True when
// there is an earlier regular file, whose status is then in `earlier`.
bool earlierFile(const QString& path, struct stat& earlier)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    if (::lstat(encodedPath.constData(), &earlier) != 0)
        return false;
    if (S_ISDIR(earlier.st_mode))
        cannotWrite(path, EISDIR);
    if (!S_ISREG(earlier.st_mode))
        return false;
    if (isWriteProtected(encodedPath, earlier))
        refuseWriteProtected(path);
    return true;
}

// Puts the folder's entries on the disk, so that a rename in it outlives a crash. A folder
// that cannot be opened or synced (some network file systems) is left to the system.
void syncFolderOf(const QString& path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    (void)::fsync(folder);
    ::close(folder);
}

// The new file beside the target, removed again unless it took the target's place.
class SiblingFile
{
public:
    // A file that replaces another starts private and gets the earlier one's owner and
    // mode once written; a new one is made as an editor makes it, 0666 less the umask (and
    // whatever default ACL the folder has).
    SiblingFile(const QString& target, bool replacing)
        : m_target(target)
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath()) + '/';
        static const char letters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            // Hidden, and short: the target's own name may already be as long as names can be.
            QByteArray name = folder + ".kvarelin-";
            for (int i = 0; i < 6; ++i)
                name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
            m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          replacing ? S_IRUSR | S_IWUSR : 0666);
            if (m_fd >= 0) {
                m_name = name;
                return;
            }
            if (errno != EEXIST)
                cannotCreate(target, errno);
        }
        cannotCreate(target, EEXIST);
    }

    ~SiblingFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    SiblingFile(const SiblingFile&) = delete;
    SiblingFile& operator=(const SiblingFile&) = delete;

    void write(const QByteArray& bytes)
    {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                cannotWrite(m_target, errno);
            data += written;
            left -= written;
        }
    }

    void takeOwnerAndMode(const struct stat& earlier) { takeOwnerAndModeOf(m_fd, earlier); }

    void replaceTarget(FileSync sync)
    {
        const int fd = m_fd;
        m_fd = -1;
        // Without this a file system that writes names before contents may leave an empty
        // file under the name after a crash.
        if (sync == FileSync::OnDisk && ::fsync(fd) != 0) {
            const int error = errno;
            ::close(fd);
            cannotWrite(m_target, error);
        }
        if (::close(fd) != 0)
            cannotWrite(m_target, errno);
        // Renaming replaces whatever stands at the path, a link included, in one step.
        if (::rename(m_name.constData(), QFile::encodeName(m_target).constData()) != 0)
            cannotWrite(m_target, errno);
        m_name.clear();
        if (sync == FileSync::OnDisk)
            syncFolderOf(m_target);
    }

private:
    QString m_target;
    QByteArray m_name;
    int m_fd = -1;
};

}  // namespace

void replaceFile(const QString& path, const QByteArray& bytes, FileSync sync)
{
    struct stat earlier
    {
    };
    // A link is replaced, never followed, so only a regular file at the path itself counts.
    const bool replacing = earlierFile(path, earlier);
    SiblingFile file(path, replacing);
    file.write(bytes);
    if (replacing)
        file.takeOwnerAndMode(earlier);
    file.replaceTarget(sync);
}

void replaceFileLike(const QString& path, const QByteArray& bytes, const QString& original,
                     FileSync sync)
{
    struct stat earlier
    {
    };
    const bool replacing = earlierFile(path, earlier);
    struct stat model
    {
    };
    const bool modelled =
        ::stat(QFile::encodeName(original).constData(), &model) == 0 && S_ISREG(model.st_mode);
    SiblingFile file(path, replacing || modelled);
    file.write(bytes);
    if (modelled)
        file.takeOwnerAndMode(model);
    else if (replacing)
        file.takeOwnerAndMode(earlier);
    file.replaceTarget(sync);
}

void checkReplaceable(const QString& path)
{
    struct stat earlier
    {
    };
    earlierFile(path, earlier);
}

void moveIntoPlace(const QString& written, const QString& path)
{
    struct stat earlier
    {
    };
    if (earlierFile(path, earlier)) {
        const int fd =
            ::open(QFile::encodeName(written).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            cannotWrite(path, errno);
        takeOwnerAndModeOf(fd, earlier);
        ::close(fd);
    }
    if (::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) != 0)
        cannotWrite(path, errno);
}
