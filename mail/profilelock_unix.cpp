#include "profilelock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The "lock" link Thunderbird leaves beside ".parentlock": "address:+pid" from one that
// holds the fcntl() lock as well, "address:pid" from one on a file system without such
// locks. The first kind tells nothing where fcntl() locks work: the lock itself does.
bool linkNamesARunningThunderbird(const QString& folder, bool fcntlLocksWork)
{
    char target[256];
    const ssize_t length = ::readlink(
        QFile::encodeName(folder + QStringLiteral("/lock")).constData(), target, sizeof target);
    if (length <= 0 || length == sizeof target)
        return false;
    const QByteArray text(target, length);
    QByteArray pid = text.mid(text.lastIndexOf(':') + 1);
    if (pid.startsWith('+')) {
        if (fcntlLocksWork)
            return false;
        pid.remove(0, 1);
    }
    bool isNumber = false;
    const long number = pid.toLong(&isNumber);
    if (!isNumber || number <= 0)
        return true;  // a form Thunderbird does not write: better left alone
    return ::kill(pid_t(number), 0) == 0 || errno == EPERM;
}

}  // namespace

ProfileLock::ProfileLock(const QString& profileFolder)
{
    const QByteArray path = QFile::encodeName(profileFolder + QStringLiteral("/.parentlock"));
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // with l_start and l_len 0: the whole file, as Thunderbird locks it
    bool fcntlLocksWork = false;

    m_descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (m_descriptor >= 0) {
        if (::fcntl(m_descriptor, F_SETLK, &lock) == 0) {
            fcntlLocksWork = true;
        } else if (errno == EAGAIN || errno == EACCES) {
            fcntlLocksWork = true;
            m_heldByThunderbird = true;
        }
    } else if (const int reader = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
               reader >= 0) {
        // A profile this user may not write to can still be asked who holds it.
        if (::fcntl(reader, F_GETLK, &lock) == 0) {
            fcntlLocksWork = true;
            m_heldByThunderbird = lock.l_type != F_UNLCK;
        }
        ::close(reader);
    }
    if (!m_heldByThunderbird)
        m_heldByThunderbird = linkNamesARunningThunderbird(profileFolder, fcntlLocksWork);
    if (m_heldByThunderbird && m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

ProfileLock::~ProfileLock()
{
    // Closing the file gives the lock up.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}
